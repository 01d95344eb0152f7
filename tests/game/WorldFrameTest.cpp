// The world's frame: fixed steps with the carried remainder, pausing, the
// removal of killed entities; what the pointer picks and what a press does;
// the camera's placement by the pointer; and the level's world commands.

#include <utility>

#include "WorldFixture.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceTextHolder.h"
#include "graphics/cLayer.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"

namespace {

// Counts the times it is given.
class cProbe : public cBody {
 public:
  void Update(float t, float dt) override {
    calls.emplace_back(t, dt);
    cBody::Update(t, dt);
  }
  std::vector<std::pair<float, float>> calls;
};

class WorldFrameTest : public WorldFixture {
 protected:
  // A world set up by hand, without a load: its fixed entities and, given
  // its lines, a level.
  cGameWorld& Bare(std::initializer_list<const char*> level = {}, bool withLevel = true) {
    Start();
    cGameWorld* world = World();
    world->CreateBodyClasses();
    if (withLevel) {
      game->SetLevel(TNEW cLevel());
      for (const char* line : level) ExecuteLine(game->GetLevel(), line);
    }
    world->CreateParticlePresets();
    world->Setup();
    return *world;
  }
};

TEST_F(WorldFrameTest, EntitiesStepInFixedStepsAndOnlyTheFirstOfAFrameSeesItsTime) {
  cGameWorld& world = Bare({}, false);
  auto* probe = TNEW cProbe();
  probe->SetName("probe");
  world.AddChild(probe);
  using tCalls = std::vector<std::pair<float, float>>;

  world.Update(0.035f, 0.035f);
  EXPECT_EQ(probe->calls, (tCalls{{0.01f, 0.035f}, {0.01f, 0.0f}, {0.01f, 0.0f}}));
  EXPECT_NEAR(world.GetAccumulator(), 0.005f, 1e-5f);
  EXPECT_EQ(world.GetProperty("Steps"), 3.0f) << "the steps simulated, as the host reads them";

  // Too long a frame moves nothing on, but the models see it.
  probe->calls.clear();
  world.Update(0.25f, 0.25f);
  EXPECT_EQ(probe->calls, (tCalls{{0.0f, 0.25f}}));
  EXPECT_NEAR(world.GetAccumulator(), 0.005f, 1e-5f);
  EXPECT_EQ(world.GetProperty("Steps"), 3.0f);
  // The count is the world's own: never set from outside, never saved with the world.
  Run("GameWorld/sp Steps 100");
  EXPECT_EQ(world.GetProperty("Steps"), 3.0f);
  EXPECT_EQ(std::string(world.SaveProperties().GetText()).find("Steps"), std::string::npos);

  // Paused, no time passes, yet contacts are still found.
  auto* a = dynamic_cast<ceJar*>(world.SpawnEntity("a", "JAR"));
  auto* b = dynamic_cast<ceJar*>(world.SpawnEntity("b", "JAR"));
  a->SetPosition(0.5f, 0.0f, 0.0f);
  world.SetPaused(true);
  probe->calls.clear();
  world.Update(0.05f, 0.05f);
  for (const auto& call : probe->calls) EXPECT_EQ(call, (std::pair<float, float>{0.0f, 0.0f}));
  EXPECT_FALSE(probe->calls.empty());
  EXPECT_GT(a->GetContactCount() + b->GetContactCount(), 0);
  EXPECT_TRUE(world.GetLayer()->IsPaused());
  world.SetPaused(false);

  // A killed entity is marked in the next frame with time and goes in the one after.
  cBody* gone = world.SpawnEntity("gone", "WAYPOINT");
  gone->Kill();
  world.Update(0.02f, 0.02f);
  EXPECT_TRUE(gone->IsRemovalPending());
  EXPECT_NE(world.FindEntity("gone"), nullptr);
  world.Update(0.02f, 0.02f);
  EXPECT_EQ(world.FindEntity("gone"), nullptr);
  EXPECT_FALSE(world.GetLayer()->IsPaused());
}

TEST_F(WorldFrameTest, ThePickingRayMarksWhatLiesUnderThePointerAndPressesActOnIt) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  cGameWorld* world = World();
  // The meadow has no conveyor: its jars would stand in the ray's way at the origin.
  for (int32_t i = -1; i < cGameWorld::kConveyorJars; ++i) world->GetJar(i)->SetPosition(0.0f, 0.0f, 5000.0f);
  ASSERT_NO_FATAL_FAILURE(PointAtAndSettle(160, 120));
  ceMouseRayCast* ray = world->GetRayCast();
  EXPECT_TRUE(ray->IsInGroup("Helpers"));
  // A detector sphere of the rose, where the ray runs just past its start.
  cVector along;
  VectorSubtract(along, ray->GetEnd(), ray->GetPosition());
  VectorScale(along, along, 0.05f);
  VectorAdd(along, along, ray->GetPosition());
  auto* rose = dynamic_cast<ceFlower*>(world->FindEntity("rose"));
  ceMouseDetectorSphere* sphere = rose->GetDetector(0);
  ASSERT_NE(sphere, nullptr);
  ASSERT_EQ(sphere->GetOwner(), rose);
  sphere->SetRadius(8.0f);
  // The place sets its spheres about itself, both 1 above an empty place:
  // the ray passes 5 to the side of their centre, through A and past B.
  cVector side;
  VectorSubtract(side, ray->GetEnd(), ray->GetPosition());
  VectorCross(side, side, cVector{0.0f, 0.0f, 1.0f});
  VectorNormalize(side);
  VectorScale(side, side, 5.0f);
  VectorAdd(along, along, side);
  rose->SetPosition(along.x, along.y, along.z + 1.0f);
  Step(0.02f);
  Step(0.02f);
  ASSERT_EQ(world->GetHoveredPick(), sphere);
  EXPECT_TRUE(sphere->IsHovered());
  EXPECT_EQ(world->GetHoveredEntity(), rose);

  // Another sender, a release and the wheel do nothing; a left press clicks.
  world->OnEvent(Hud(), kEventMouseDown, 1, 0.0f, 0.0f, 0);
  world->OnEvent(Hud(), kEventMouseUp, 0, 0.0f, 0.0f, 0);
  world->OnEvent(Hud(), kEventWheel, 0, 120.0f, 0.0f, 0);
  world->OnEvent(Hud(), kEventKeyDown, 0, 57.0f, 0.0f, 0);
  EXPECT_FALSE(sphere->IsClicked());
  // Every other event is the HUD's: its START button's click in the shop starts the day.
  Hud()->SetMode(cGameInterface::kModeShop);
  world->OnEvent(Hud()->GetStartButton(), kEventClick, 0, 0.0f, 0.0f, 0);
  EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeDay);
  world->OnEvent(Hud(), kEventMouseDown, 0, 0.0f, 0.0f, 0);
  EXPECT_TRUE(sphere->WasClicked());

  // A right press with a seed kind in hand only lets go of it; the next calls the rose's bee back.
  ceBug* bee = world->SpawnBug("bee", "bee", 0, "wp0");
  ASSERT_NE(bee, nullptr);
  bee->QueueCommand(10, rose);
  bee->QueueCommand(9, nullptr);
  bee->QueueCommand(13, rose);
  rose->SetState(3);
  rose->SetWorkerBee(bee);
  world->SelectSeedKind(1);
  world->OnEvent(Hud(), kEventMouseDown, 0, 2.0f, 0.0f, 0);
  EXPECT_EQ(world->GetSelectedSeedKind(), -1);
  EXPECT_EQ(bee->GetQueueLength(), 3);
  world->OnEvent(Hud(), kEventMouseDown, 0, 2.0f, 0.0f, 0);
  ASSERT_EQ(bee->GetQueueLength(), 1);
  EXPECT_EQ(bee->GetCommand(0).state, 9);
  EXPECT_EQ(rose->GetWorkerBee(), nullptr);

  // The hovered pick goes with its body.
  world->DespawnEntity("MouseDetector");
  EXPECT_EQ(world->GetHoveredPick(), nullptr);
  EXPECT_EQ(ray->GetPickedBody(), nullptr);
}

TEST_F(WorldFrameTest, TheCameraFollowsThePointerByTheTable) {
  struct sCase {
    const char* config;  // the window: 320 x 200 is 1920 units across, 320 x 240 1600
    int16_t px, py;
    float width;
    bool menu;
    cVector lookAt, eye;
    float sway;
  };
  const sCase cases[] = {
      {"screensize 320 200", 160, 100, 280.0f, false, {-10.0f, 2.0f, -10.0f}, {-42.0f, 38.0f, -56.0f}, 0.0f},
      {"screensize 320 240", 160, 120, 300.0f, false, {-13.333f, 12.0f, -10.0f}, {-48.667f, 44.667f, -56.0f}, 0.0f},
      {"screensize 320 240", 20, 20, 300.0f, false, {20.723f, -8.833f, -10.0f}, {-64.152f, 65.5f, -39.333f}, 0.0f},
      {"screensize 320 240", 300, 220, 300.0f, false, {-59.346f, 15.125f, -10.0f}, {-51.679f, 41.542f, -58.5f}, 0.0f},
      {"screensize 320 240", 60, 180, 300.0f, true, {4.6875f, -7.5f, -5.0f}, {-34.0625f, 55.5f, -70.0f}, 15.0f},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " at " + std::to_string(c.px) + ", " + std::to_string(c.py));
    TearDown();
    AddUser("config.tsc", Lines({c.config, "fullscreen 0"}));
    cGameWorld& world = Bare({c.menu ? "menumode 1" : "menumode 0", "start"});
    world.SetProperty("Width", c.width);
    Ui()->SetMousePosition(c.px, c.py);
    world.Update(0.0f, 0.0f);
    ceCamera* camera = world.GetCamera();
    EXPECT_EQ(camera->GetMode(), ceCamera::kModeLookAt);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((&camera->GetLookAtTarget().x)[i], (&c.lookAt.x)[i], 0.002f) << i;
      EXPECT_NEAR((&camera->GetEye().x)[i], (&c.eye.x)[i], 0.002f) << i;
    }
    EXPECT_FLOAT_EQ(camera->GetSwayStrength(), c.sway);
    EXPECT_FLOAT_EQ(camera->GetSwayMaximum(), 10.0f);
  }

  // The shop places the camera as the menus do.
  Hud()->SetMode(cGameInterface::kModeShop);
  ExecuteLine(game->GetLevel(), "menumode 0");
  World()->Update(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(World()->GetCamera()->GetSwayStrength(), 15.0f);

  // Before the start the camera is the script's; while editing the editor's.
  TearDown();
  cGameWorld& world = Bare();
  ceCamera* camera = world.GetCamera();
  const cVector eye = camera->GetEye();
  Ui()->SetMousePosition(10, 10);
  world.Update(0.0f, 0.0f);
  EXPECT_EQ(camera->GetMode(), ceCamera::kModeLookAt);
  EXPECT_FLOAT_EQ(camera->GetEye().x, eye.x);
  world.SetEditing(true);
  world.Update(0.0f, 0.0f);
  EXPECT_EQ(camera->GetMode(), ceCamera::kModeHold);

  // Without a level nothing touches the camera.
  TearDown();
  cGameWorld& alone = Bare({}, false);
  alone.GetCamera()->SetMode(7);
  alone.Update(0.02f, 0.02f);
  EXPECT_EQ(alone.GetCamera()->GetMode(), 7);
}

TEST_F(WorldFrameTest, TheLevelMovesTheCameraMakesActorsAndShowsScreenTexts) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  cGameWorld* world = World();
  cLevel* level = game->GetLevel();
  ceCamera* camera = world->GetCamera();
  const cVector wp0{10.0f, 20.0f, -5.0f};

  camera->SetSway(15.0f, 0.075f, 5.0f, 10.0f);
  ExecuteLine(level, "cam jump wp0 1");
  EXPECT_TRUE(Near(camera->GetEye(), wp0));
  EXPECT_TRUE(Near(camera->GetPosition(), wp0));
  EXPECT_FLOAT_EQ(camera->GetSwayStrength(), 0.0f);
  ExecuteLine(level, "camt jump wp0 0");
  EXPECT_TRUE(Near(camera->GetLookAtTarget(), wp0));
  EXPECT_FALSE(Near(camera->GetLookAtPoint(), wp0));
  ExecuteLine(level, "cam glide wp1 2");
  ExecuteLine(level, "cam pan nowhere 2");
  EXPECT_FALSE(camera->IsMoving()) << "only a pan to a waypoint moves";
  ExecuteLine(level, "cam pan wp1 2");
  EXPECT_TRUE(camera->IsMoving());
  // A skipped scene leaves the camera where it was going.
  level->StartSkip();
  ASSERT_TRUE(level->IsSkipping());
  ExecuteLine(level, "endskip");
  EXPECT_FALSE(level->IsSkipping());
  EXPECT_FALSE(camera->IsMoving());
  EXPECT_TRUE(Near(camera->GetEye(), world->FindEntity("wp1")->GetPosition()));

  ExecuteLine(level, "actor create bee0 bee wp0");
  auto* actor = dynamic_cast<ceBug*>(world->FindEntity("bee0"));
  ASSERT_NE(actor, nullptr);
  EXPECT_TRUE(actor->IsActor());
  EXPECT_TRUE(actor->GetBugClass().IsEmpty()) << "the class comes with its job";
  ASSERT_TRUE(StepUntil([&] { return actor->IsClassLoaded(); }));
  EXPECT_EQ(actor->GetBugClass(), "bee");
  EXPECT_EQ(actor->GetPlayerID(), 0);
  EXPECT_TRUE(Near(actor->GetPosition(), wp0));
  ExecuteLine(level, "actor say bee0 GUI_NONE 2");
  EXPECT_FLOAT_EQ(actor->GetSpeechTime(), 10.0f) << "a short line shows for the fallback time";
  ExecuteLine(level, "actor flyto bee0 wp1 5");
  EXPECT_EQ(actor->GetBugState(), ceBug::kFlyToWayPoint);
  EXPECT_FLOAT_EQ(actor->GetFlyToSpeed(), 5.0f);
  ExecuteLine(level, "actor destroy nobody");
  ExecuteLine(level, "actor destroy bee0");
  EXPECT_TRUE(actor->IsDead());

  ExecuteLine(level, "guitext 0 GUI_NONE 64 10 20 ffff0000 ff00ff00 3");
  auto* text = dynamic_cast<ceTextHolder*>(world->FindEntity("Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->IsInWorld());
  EXPECT_EQ(text->GetStyle(), 4);
  EXPECT_TRUE(Near(text->GetTextPosition(), {10.0f, 620.0f, 0.0f})) << "half of 1600 units, less 800";
  EXPECT_TRUE(Near(text->GetVelocity(), {8.0f, 0.0f, 0.0f}));
  EXPECT_EQ(text->GetFont(), "menufont_02");
  EXPECT_FLOAT_EQ(text->GetHoldTime(), 3.0f);
  EXPECT_EQ(text->GetColor(), 0xFFFF0000u);
  EXPECT_TRUE(text->IsAutoHide());
  const auto holders = [] { return cInterpreter::GetInstance()->GetGroup("TextHolders")->GetCount(); };
  const int32_t shown = holders();
  ExecuteLine(level, "guitext 2 GUI_NONE");
  EXPECT_EQ(holders(), shown + 1) << "a text of one line comes whole";
  ExecuteLine(level, "guitext 5 GUI_NONE");
  EXPECT_EQ(holders(), shown + 1);

  ExecuteLine(level, "addseed 0 3");
  EXPECT_EQ(dynamic_cast<ceItem*>(world->FindEntity("bag_meadow"))->GetSeeds(), 3) << "the first bag of the kind";
  EXPECT_TRUE(level->IsSeedAvailable(0));
  // However many a script gives, the count stops at the largest there is.
  for (int i = 0; i < 2; ++i) ExecuteLine(level, "addseed 0 2147483647");
  EXPECT_EQ(dynamic_cast<ceItem*>(world->FindEntity("bag_meadow"))->GetSeeds(), 2147483647);
  ExecuteLine(level, "addseed 12 3");
}

}  // namespace
