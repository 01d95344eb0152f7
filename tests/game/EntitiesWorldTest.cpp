// The entities in a loaded world: a yard with three conveyor paths, seed and
// hiding places, a ground, a turning prop, grass and its light; picking
// through the interface, a dropped packet's flight, a flash, a floating
// text, and the world written and read back.

#include "WorldFixture.h"
#include "entities/ceAnimated.h"
#include "entities/ceCollectible.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cFoliage.h"
#include "platform/headless/cHeadlessDevice.h"

namespace {

using tNames = std::vector<std::string>;

// Writes a small world as script text, loads it and takes its entities through one long test:
// picking, a packet's flight, a flash, a floating text, then saving and loading again. The stages
// share one world and their order matters. The packet dropped early on is what the save must hold,
// and the detector sphere and a text holder are still there at saving so that their absence from
// the file means something. The waypoints are read as strings before and after, and the two lists
// must match.
class EntitiesWorldTest : public WorldFixture {
 protected:
  // Only lays out the files. The test starts the game itself, after it has put its own window size
  // in the user's config.
  void SetUp() override {
    WorldFixture::SetUp();
    AddData("Scripts/Levels/yard.tsc", Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"yard\"", "Script \"start\""}));
    AddData("Models/grounds/yard.t3dt", BugModel());
    AddData("Models/props/mill.t3dt", BugModel());
    AddData("Models/props/mill_turn.tant", BugAnimation());
    AddData("Worlds/yard.tsc", Yard());
  }

  // Collects the spawn lines and the property blocks apart and writes all the spawns first. A
  // block may then name an entity whose own block comes later, as jar1_start does when it connects
  // to jar1_fill.
  static std::string Yard() {
    std::vector<std::string> lines = {"SpawnEntity \"light\" \"LIGHT\"", "SpawnEntity \"ground\" \"STATIC\"",
                                      "SpawnEntity \"mill\" \"ANIMATED\"", "SpawnEntity \"grass\" \"FOLIAGECONTROL\""};
    std::vector<std::string> blocks = {"> \"ground\"", "\tsp \"Model\" \"grounds/yard\"", "\t<", "",
                                       "> \"mill\"",   "\tsp \"Animation\" \"props/mill_turn\"",
                                       "\tsp \"Model\" \"props/mill\"",
                                       "\tsp \"Position\" 40 -20 0",
                                       "\t<",
                                       "",
                                       "> \"grass\"",
                                       "\tsp \"Shape\" 1",
                                       "\tsp \"ShapeParam0\" 60",
                                       "\tsp \"Count\" 200",
                                       "\t<",
                                       ""};
    // Each conveyor path: its start, its filling spot and the end of the belt.
    for (int slot = 1; slot <= 3; ++slot) {
      // Path 1 lies at y 10, path 2 at 20 and path 3 at 30. Starts get the waypoint IDs 1 to 3 and
      // filling spots 4 to 6; the belt's ends get none.
      const std::string s = std::to_string(slot);
      const std::string y = std::to_string(slot * 10);
      for (const char* part : {"start", "fill", "end"}) lines.push_back("SpawnEntity \"jar" + s + "_" + part + "\" \"WAYPOINT\"");
      blocks.insert(blocks.end(), {"> \"jar" + s + "_start\"", "\tConnectTo \"jar" + s + "_fill\"",
                                   "\tsp \"JarWaypointID\" " + s, "\tsp \"Position\" -60 " + y + " 0", "\t<", "",
                                   "> \"jar" + s + "_fill\"", "\tConnectTo \"jar" + s + "_end\"",
                                   "\tsp \"JarWaypointID\" " + std::to_string(slot + 3),
                                   "\tsp \"Position\" -30 " + y + " 0", "\t<", "", "> \"jar" + s + "_end\"",
                                   "\tsp \"Position\" 0 " + y + " 0", "\t<", ""});
    }
    const float seedPlaces[2][2] = {{-20.0f, -5.0f}, {25.0f, 15.0f}};
    for (int i = 0; i < 2; ++i) {
      const std::string name = "seed_" + std::to_string(i);
      lines.push_back("SpawnEntity \"" + name + "\" \"WAYPOINT\"");
      blocks.insert(blocks.end(), {"> \"" + name + "\"", "\tsp \"IsSeedPlace\" 1",
                                   "\tsp \"Position\" " + std::to_string(seedPlaces[i][0]) + " " +
                                       std::to_string(seedPlaces[i][1]) + " 0",
                                   "\t<", ""});
    }
    for (int i = 0; i < 4; ++i) {
      const std::string name = "hidden_" + std::to_string(i);
      lines.push_back("SpawnEntity \"" + name + "\" \"START\"");
      // The last hiding place has the value 2 where the others have 1, so the world holds both.
      blocks.insert(blocks.end(), {"> \"" + name + "\"", "\tsp \"IsHidden\" " + std::string(i == 3 ? "2" : "1"),
                                   "\tsp \"Position\" " + std::to_string(10 * i) + " -40 0", "\t<", ""});
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    text += "\r\n";
    for (const std::string& line : blocks) text += line + "\r\n";
    return text;
  }

  // Gives a marker for a file that is not there, so that a failed check can be told from an empty
  // file.
  std::string Data(const std::string& name) {
    std::string bytes;
    if (!platform.GetFiles().GetFile(("Data/" + name).c_str(), bytes)) return "<missing>";
    return bytes;
  }
  // Takes each spawn command up to its CR LF. If the last line has no line end, the rest of the
  // text is taken and the search stops.
  static tNames SpawnLines(const std::string& text) {
    tNames out;
    size_t at = 0;
    while ((at = text.find("SpawnEntity ", at)) != std::string::npos) {
      const size_t end = text.find("\r\n", at);
      out.push_back(text.substr(at, end - at));
      at = end;
    }
    return out;
  }
  // What the reload must give back of every waypoint: its flags and where its path goes.
  std::vector<std::string> WayPointsRead() {
    // The lines keep the group's order, so a reload that registers the waypoints in another order
    // fails the comparison too. The line of jar1_start ends in "1 jar1_fill"; a path's end shows
    // "-" for its next point.
    std::vector<std::string> out;
    cGroup* waypoints = cInterpreter::GetInstance()->GetGroup("WayPoints");
    for (int32_t i = 0; i < waypoints->GetCount(); ++i) {
      auto* w = dynamic_cast<ceWayPoint*>(waypoints->GetMember(i));
      const cBody* next = w->GetNextOnPath();
      out.push_back(std::string(w->GetName().GetText()) + " " + std::to_string(w->IsSeedPlace()) + " " +
                    std::to_string(w->IsHidden()) + " " + std::to_string(w->GetJarWaypointID()) + " " +
                    (next ? next->GetName().GetText() : "-"));
    }
    return out;
  }
};

TEST_F(EntitiesWorldTest, AYardLoadsPicksFliesFlashesShowsItsTextsAndSavesWhatCanBeMadeAgain) {
  // Replaces the fixture's config before Start reads it. At 320 by 200 the pointer position used
  // below, 160 and 100, is the middle of the window.
  AddUser("config.tsc", Lines({"screensize 320 200", "fullscreen 0"}));
  Start();
  LoadAndPlay("LoadLevel yard");
  cGameWorld* world = World();
  ASSERT_EQ(world->GetWorldName(), "yard");
  ASSERT_NE(world->GetCamera(), nullptr);
  ASSERT_NE(world->GetRayCast(), nullptr);
  EXPECT_EQ(world->FindEntity("Camera"), world->GetCamera());
  EXPECT_EQ(world->FindEntity("GameRayCast"), world->GetRayCast());
  auto* grass = dynamic_cast<cFoliage*>(world->GetFoliageBody()->GetModel(0));
  EXPECT_EQ(grass->GetBladeCount(), 200);
  auto* mill = dynamic_cast<ceAnimated*>(world->FindEntity("mill"));
  ASSERT_NE(mill, nullptr);
  EXPECT_TRUE(mill->GetModel()->IsAnimationPlaying());
  EXPECT_GT(dynamic_cast<ceStatic*>(world->FindEntity("ground"))->GetModel()->GetNodeCount(), 0);
  // Slots count from 0 and waypoint IDs from 1, so slot 1 starts at jar2_start, whose y is 20.
  EXPECT_EQ(ceWayPoint::FindJarStart(1), world->FindEntity("jar2_start"));
  EXPECT_EQ(world->GetJar(1)->GetPosition().y, 20.0f) << "the conveyor jar waits at its path's start";

  // The pointer over a detector sphere: hovered after one step, clicked by a press on the field.
  Ui()->SetMousePosition(160, 100);
  // A few frames let the ray follow the pointer before its two ends are read.
  for (int i = 0; i < 5; ++i) Step(0.02f);
  ceMouseRayCast* ray = world->GetRayCast();
  cVector along;
  VectorSubtract(along, ray->GetEnd(), ray->GetPosition());
  // Puts the sphere's centre on the ray itself, a twentieth of the way from its start to its end,
  // so that the ray is sure to cross it.
  VectorScale(along, along, 0.05f);
  VectorAdd(along, along, ray->GetPosition());
  auto* sphere = dynamic_cast<ceMouseDetectorSphere*>(world->SpawnEntity("MouseDetector", "MOUSEDETECTORSPHERE"));
  // The sphere only detects: the world reports its owner, the mill, as the hovered entity.
  sphere->SetOwner(world->FindEntity("mill"));
  sphere->SetRadius(6.0f);
  sphere->SetPosition(along);
  sphere->UpdateBounds();  // its box follows it at once, as its owner's update would have it
  EXPECT_FALSE(sphere->IsHovered());
  world->Update(0.01f, 0.01f);
  EXPECT_TRUE(sphere->IsHovered());
  EXPECT_EQ(world->GetHoveredEntity(), mill);
  // Press and release go to the interface, and the sphere is asked about the click only after a
  // frame has run.
  Ui()->OnMouseDown(0);
  Ui()->OnMouseUp(0);
  Step(0.02f);
  EXPECT_TRUE(sphere->WasClicked());

  // A dropped packet flies in an arc to the seed place nearest its mark.
  auto* packet = dynamic_cast<ceCollectible*>(world->SpawnEntity("seed_dropped", "COLLECTIBLE"));
  packet->SetClass(ceCollectible::kSeedPacket);
  packet->SetSubIndex(1);
  packet->SetPosition(-30.0f, 0.0f, -50.0f);
  // In the plane the squared distance from the mark is 125 to seed_0 and 2600 to seed_1. The
  // difference in height is the same for both, so it does not change the choice.
  ceWayPoint* place = ceWayPoint::FindNearestSeedPlace({-25.0f, 5.0f, -50.0f});
  ASSERT_EQ(place, world->FindEntity("seed_0"));
  packet->Launch(packet->GetPosition(), place->GetPosition(), nullptr, 1.5f, ceCollectible::kArc);
  packet->SetDropped(true);
  packet->SetClickable(true);
  // Up is negative z, so the highest point is the smallest value seen.
  float highest = 0.0f;
  // 40 steps of 0.05 s make 2 s, which leaves the 1.5 s flight half a second to spare.
  for (int i = 0; i < 40; ++i) {
    Step(0.05f);
    if (packet->GetPosition().z < highest) highest = packet->GetPosition().z;
  }
  EXPECT_EQ(packet->GetFlightState(), ceCollectible::kAtRest);
  EXPECT_TRUE(Near(packet->GetPosition(), place->GetPosition()));
  EXPECT_LT(highest, -50.0f) << "it rose above its start on the way";

  // The explosion light flashes where it is put; the renderer fades it with its range.
  ceLight* flash = world->GetExplosionLight();
  flash->SetPosition(0.0f, 0.0f, -10.0f);
  flash->Flash(ceLight::kFlashQuickRise, 0xFFFFC080u, 1.5f, 300.0f, 1.5f);
  Step(0.05f);
  Step(0.05f);
  ASSERT_EQ(flash->GetLightData().m_Kind, cLight::kPoint);
  // Read right after the last frame and before another one, since the range changes as the flash
  // fades and must match what the device was given.
  const float range = flash->GetLightData().m_Radius;
  // The device holds other lights as well, so it is enough that one point light has the falloff of
  // this range: 0.1 divided by the range, about 0.00033 at 300.
  bool lit = false;
  for (const sDeviceLight& light : platform.GetRender().GetDevice()->GetState().lights)
    lit = lit || (light.type == eLightType::Point && std::abs(light.attenuation2 - 0.1f / range) < 1e-7f);
  EXPECT_TRUE(lit);
  // Together with the two frames before, 1.6 s have gone by, more than the 1.5 s given to the
  // flash.
  for (int i = 0; i < 30; ++i) Step(0.05f);
  EXPECT_EQ(flash->GetLightData().m_Kind, cLight::kOff);

  // A floating text drifts up and is gone after its five seconds.
  auto* money = dynamic_cast<ceTextHolder*>(world->SpawnEntity("money", "TEXTHOLDER"));
  money->Show(true, ceTextHolder::kFade, 1.0f, 3.0f, 1.0f, true, {0.0f, 0.0f, -20.0f}, "+$25", 4.0f, 0xFFFFE000u,
              0xFFFF8000u);
  money->SetVelocity({0.0f, 0.0f, -5.0f});
  // 2.5 s at 5 units a second lift the text by 12.5, from -20 to -32.5. The tolerance is less than
  // one frame's drift of 0.25.
  for (int i = 0; i < 50; ++i) Step(0.05f);
  EXPECT_NEAR(money->GetPosition().z, -32.5f, 0.1f);
  // 52 more frames bring its age to 5.1 s, just past 1 + 3 + 1.
  for (int i = 0; i < 52; ++i) Step(0.05f);
  EXPECT_EQ(world->FindEntity("money"), nullptr);

  // The save: what a world file makes, and no helper.
  auto* hint = dynamic_cast<ceTextHolder*>(world->SpawnEntity("hint", "TEXTHOLDER"));
  // The money text is gone by now, so this one stands in the world for the check that no text
  // holder is saved.
  hint->Show(true, ceTextHolder::kArrow, 0.0f, 0.0f, 1.0f, false, {}, "HINT", 3.0f, 0xFFFFFFFFu, 0xFFFFFFFFu);
  const std::vector<std::string> before = WayPointsRead();
  Run("SaveWorld yard_saved");
  const std::string saved = Data("Worlds/yard_saved.tsc");
  const tNames spawned = SpawnLines(saved);
  // The quotes make the search match a whole type name, and at least one spawn line must carry
  // each.
  for (const char* type : {"\"WAYPOINT\"", "\"START\"", "\"STATIC\"", "\"ANIMATED\"", "\"FOLIAGECONTROL\"",
                           "\"COLLECTIBLE\""}) {
    bool found = false;
    for (const std::string& line : spawned) found = found || line.find(type) != std::string::npos;
    EXPECT_TRUE(found) << type;
  }
  // Searched without quotes and through the whole file, so that a helper may not show up in a
  // property block either.
  for (const char* type : {"MOUSEDETECTORSPHERE", "TEXTHOLDER", "CAMERA", "PARTICLEHOLDER", "MOUSERAYCAST"})
    EXPECT_EQ(saved.find(type), std::string::npos) << type;
  EXPECT_NE(saved.find("SpawnEntity \"seed_dropped\" \"COLLECTIBLE\""), std::string::npos);

  // This replaces the world, so the entities are looked up again through World() and none of the
  // earlier pointers is used.
  LoadAndPlay("LoadWorld yard_saved");
  EXPECT_EQ(WayPointsRead(), before);
  auto* back = dynamic_cast<ceCollectible*>(World()->FindEntity("seed_dropped"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetSubIndex(), 1);
  EXPECT_TRUE(back->IsClickable());
  EXPECT_TRUE(dynamic_cast<ceAnimated*>(World()->FindEntity("mill"))->GetModel()->IsAnimationPlaying());
}

}  // namespace
