// The entities the game's catalogues hold: item prototypes with the player's
// item states, flower kinds with their scripts, and the light record; the
// camera's glide and turn, and the flags of waypoints and starts.

#include <chrono>
#include <cmath>
#include <thread>

#include "entities/ceCamera.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceLight.h"
#include "entities/ceStart.h"
#include "entities/ceStatic.h"
#include "game/GameFixture.h"
#include "graphics/cAnimatedObject.h"

namespace {

// Adds to GameFixture only the wait for a flower's background jobs. Script data goes in before the
// object that reads it is loaded, and nearly all the entities are plain locals that a test drives
// by hand, so no world update moves them in between.
class EntitiesTest : public GameFixture {
 protected:
  // Until the flower's jobs have run on the job thread; false after a minute
  // of real time, which a busy machine never needs but a lost job would.
  static bool JobsDone(const ceFlower& flower) {
    // A steady clock keeps the limit a true minute even if the system time is changed during the
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (flower.GetPendingJobs() > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The count is read once more after the loop, so a job that ends just as the time runs out
    // still counts as done.
    return flower.GetPendingJobs() == 0;
  }
};

TEST_F(EntitiesTest, AnItemsScriptSetsItUpAndGivesTheCurrentPlayerItsFirstState) {
  AddData("Scripts/Items/tap.tsc", Lines({"sp \"ItemClass\" \"faucet\"", "sp \"WorldID\" \"all\"", "sp \"ItemLevel\" 2",
                                          "sp \"Model\" \"items/tap\"", "sp \"Upgrade\" \"tap_2\""}));
  AddData("Scripts/Items/well.tsc", Lines({"sp \"ItemClass\" \"faucet\"", "sp \"Price\" 90"}));
  AddData("Scripts/Items/gym.tsc", Lines({"sp \"ItemClass\" \"gym\"", "sp \"Price\" 90", "sp \"Locked\" 1"}));
  Start();
  ceItem prototype;
  // The log's length is the check on the script's lines: a line that Load complained about would
  // make it grow.
  const size_t logged = Log().size();
  prototype.Load("tap");
  EXPECT_EQ(Log().size(), logged) << "every property of the script is the item's";
  EXPECT_EQ(prototype.GetItemName(), "tap");
  EXPECT_TRUE(prototype.IsLoaded());
  EXPECT_EQ(prototype.GetStringProperty("ItemClass"), "faucet");
  EXPECT_EQ(prototype.GetStringProperty("WorldID"), "all");
  EXPECT_FLOAT_EQ(prototype.GetProperty("ItemLevel"), 2.0f);

  // The profile is chosen only after the prototype has loaded, so the table below starts without
  // any state left by that first load.
  game->SetProfile("profile0");
  cProfile* profile = game->GetProfile();
  struct sCase {
    const char* item;
    int32_t before;
    int32_t after;
  };
  // The numbers are the item's state in the profile before and after Load. Tap has neither price
  // nor lock, so 0 and 2 both become 3, while 1 stays. Well has a price, so 0 becomes 2. Gym has
  // the same price as well, yet its 0 stays 0, which shows that the lock outranks the price.
  const sCase cases[] = {
      {"tap", 0, 3},  {"tap", 2, 3},  {"tap", 1, 1},  {"tap", 3, 3},  // free: owned, unless replaced
      {"well", 0, 2}, {"well", 1, 1}, {"well", 3, 3},                 // with a price: offered
      {"gym", 0, 0},  {"gym", 2, 2},                                  // locked: left alone
  };
  for (const sCase& c : cases) {
    profile->SetItemState(c.item, c.before);
    // A fresh item for each row, made after the state is set, because it is Load that reads the
    // old state and writes the new one.
    ceItem item;
    item.BuildModel();
    item.Load(c.item);
    EXPECT_EQ(profile->GetItemState(c.item), c.after) << c.item << " from " << c.before;
  }
}

TEST_F(EntitiesTest, WithoutAPlayerAnItemTouchesNoProfile) {
  Start();
  ASSERT_EQ(game->GetProfile(), nullptr);
  ceItem item;
  // The script must still run without a profile; only the step that records the player's state
  // falls away.
  item.Load("seedbag_0");
  EXPECT_EQ(item.GetStringProperty("ItemClass"), "seed");
  EXPECT_EQ(User("profile0.tsc"), "<missing>");
}

TEST_F(EntitiesTest, AFlowerKindRunsItsScriptAndKeepsItsColourAsHex) {
  AddData("Scripts/Flowers/flower_03.tsc", Lines({"sp \"Color\" \"00FF8040\"", "sp \"GrowTime\" 12", "sp \"Nectars\" 4",
                                                  "sp \"Model\" \"flowers/flower_03\""}));
  Start();
  ceFlower flower;
  const size_t logged = Log().size();
  // Index 2 reads flower_03, as the file numbers start at one. With false the script has run by
  // the time the call returns, so the checks below need no JobsDone.
  flower.SetFlowerIndex(2, false);
  EXPECT_EQ(Log().size(), logged);
  EXPECT_EQ(flower.GetFlowerIndex(), 2);
  EXPECT_TRUE(flower.IsReady());
  EXPECT_EQ(flower.GetColor(), 0x00FF8040u);
  // Read back as text, the colour is lower-case hex without its leading zeros: 00FF8040 becomes
  // ff8040.
  EXPECT_EQ(flower.GetStringProperty("Color"), "ff8040");
  EXPECT_FLOAT_EQ(flower.GetProperty("GrowTime"), 12.0f);
  EXPECT_EQ(flower.GetStringProperty("Model"), "flowers/flower_03");
  EXPECT_EQ(flower.GetType(), "FLOWER");
}

TEST_F(EntitiesTest, AWeedPlantedOnTheJobThreadIsHeardAtOnce) {
  AddData("Scripts/Flowers/flower_09.tsc", Lines({"sp \"WaterNeed\" 2"}));
  Start();
  ceFlower flower;
  platform.GetFiles().ClearCalls();
  flower.SetFlowerIndex(ceFlower::kWeed, true);
  bool heard = false;
  // The sound is recognised by the lookup of its file. This comes before the wait for the job, so
  // the lookup must already have happened by then.
  for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
    heard = heard || std::string(call.path.GetText()).find("Data/Audio/sfx/gui_plant.ogg") != std::string::npos;
  EXPECT_TRUE(heard);
  // The job fills in the flower on another thread, so its index and properties are read only once
  // no job is pending.
  ASSERT_TRUE(JobsDone(flower)) << "the weed's job";
  EXPECT_EQ(flower.GetFlowerIndex(), ceFlower::kWeed);
  EXPECT_FLOAT_EQ(flower.GetProperty("WaterNeed"), 2.0f);

  // Any other kind is planted without a sound of its own.
  platform.GetFiles().ClearCalls();
  flower.SetFlowerIndex(1, true);
  for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
    EXPECT_EQ(std::string(call.path.GetText()).find("gui_plant"), std::string::npos);
  ASSERT_TRUE(JobsDone(flower)) << "the kind's job";
  EXPECT_EQ(flower.GetFlowerIndex(), 1);
}

TEST_F(EntitiesTest, ALightIsADirectionalWhiteLightAboveTheGround) {
  Start();
  ceLight light;
  EXPECT_EQ(light.GetType(), "LIGHT");
  EXPECT_EQ(light.GetLightData().m_Kind, cLight::kDirectional);
  EXPECT_EQ(light.GetLightData().m_Color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(light.GetLightData().m_Intensity, 1.0f);
  EXPECT_FLOAT_EQ(light.GetPosition().z, -1.0f);
  // The spawned light belongs to the caller, hence the delete below.
  cBody* spawned = light.Spawn("Lamp");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->GetName(), "Lamp");
  EXPECT_NE(dynamic_cast<ceLight*>(spawned), nullptr);
  delete spawned;

  // Its record shines along the body's direction.
  light.SetDirection({0.0f, 3.0f, 4.0f});
  light.Update(0.0f, 0.0f);
  EXPECT_NEAR(light.GetLightData().m_Direction.y, 0.6f, 1e-6f);
  EXPECT_NEAR(light.GetLightData().m_Direction.z, 0.8f, 1e-6f);
}

TEST_F(EntitiesTest, TheCameraMovesInTimeAndTurnsToItsLookAtPoint) {
  Start();
  ceCamera camera;
  EXPECT_FLOAT_EQ(camera.GetPosition().z, -25.0f);
  EXPECT_FALSE(camera.IsCollidable());
  camera.MoveTo({10.0f, 0.0f, -25.0f}, 2.0f);
  // A hundred steps of 0.01 s are one second of the two, so the eye is halfway to 10. The next
  // hundred must land on the end itself, despite the rounding in the summed steps.
  for (int i = 0; i < 100; ++i) camera.Update(0.01f, 0.0f);
  EXPECT_NEAR(camera.GetEye().x, 5.0f, 1e-3f);
  for (int i = 0; i < 100; ++i) camera.Update(0.01f, 0.0f);
  EXPECT_FLOAT_EQ(camera.GetEye().x, 10.0f);
  EXPECT_FALSE(camera.IsMoving());
  camera.MoveLookAtTo({1.0f, 2.0f, 3.0f}, 5.0f);
  // Ends the five-second move at once, with no update in between.
  camera.FinishMoves();
  EXPECT_FLOAT_EQ(camera.GetLookAtTarget().z, 3.0f);
  EXPECT_FALSE(camera.IsMoving());
  // The eye has moved to 10 while the body's own position stayed at 0: the two are separate.
  EXPECT_FLOAT_EQ(camera.GetPosition().x, 0.0f) << "mode 0 holds the camera";

  camera.SetSway(15.0f, 0.075f, 5.0f, 10.0f);
  camera.SetMode(ceCamera::kModeLookAt);
  for (int i = 0; i < 50; ++i) camera.Update(0.01f, 0.0f);
  EXPECT_GT(VectorLength(camera.GetSwayOffset()), 0.0f);
  camera.SetSway(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(VectorLength(camera.GetSwayOffset()), 0.0f) << "cleared at once";

  // Straight below it looks down (pitch 0); level along +y it looks ahead with no yaw.
  struct sCase {
    cVector target;
    float pitch, yaw;
  };
  // The camera starts at z -25 and up is -z. The first target shares its x and y, so it lies
  // straight below; the second shares its z, so the view is level and the pitch is a quarter turn.
  for (const sCase& c : {sCase{{0.0f, 0.0f, 100.0f}, 0.0f, 0.0f}, sCase{{0.0f, 1000.0f, -25.0f}, 1.5707963f, 0.0f}}) {
    ceCamera look;
    look.SetMode(ceCamera::kModeLookAt);
    look.SetLookAt(c.target, true);
    look.Update(0.01f, 0.0f);
    EXPECT_NEAR(look.GetAngles().x, c.pitch, 2e-3f);
    EXPECT_NEAR(look.GetAngles().y, c.yaw, 2e-3f);
    // The view's third column is the direction it looks in.
    const cMatrix& m = look.GetLocalMatrix();
    const cVector view{m.m[2], m.m[6], m.m[10]};
    cVector to;
    VectorSubtract(to, c.target, look.GetPosition());
    VectorNormalize(to);
    // Two unit vectors have a dot product of 1 only when they point the same way, so this catches
    // a matrix that disagrees with the angles.
    EXPECT_NEAR(VectorDot(view, to), 1.0f, 1e-3f);
  }
}

TEST_F(EntitiesTest, WaypointFlagsAndStartNumbersAreWholeNumbersAndPropsTakeTheirModelByName) {
  Start();
  ceStart start;
  EXPECT_EQ(start.GetType(), "START");
  // The fraction is cut off, not rounded: 2.7 gives 2, and the property reads back as 2.
  start.SetProperty("SideID", 2.7f);
  EXPECT_EQ(start.GetSideID(), 2);
  EXPECT_FLOAT_EQ(start.GetProperty("SideID"), 2.0f);
  start.SetProperty("IsBugStart", 2.9f);
  // Cutting 0.5 would give 0, yet the flag must be set: here anything other than zero counts as
  // true.
  start.SetProperty("IsSeedPlace", 0.5f);
  EXPECT_EQ(start.IsBugStart(), 2);
  EXPECT_TRUE(start.IsSeedPlace());
  start.BuildModel();
  for (const char* group : {"Starts", "Nulls", "WayPoints"}) EXPECT_TRUE(start.IsInGroup(group)) << group;

  AddData("Models/rock.t3dt", BugModel());
  ceStatic rock;
  rock.BuildModel();
  // The model is already built and empty; setting the property is what loads the nodes.
  rock.SetStringProperty("Model", "rock");
  EXPECT_GT(rock.GetModel()->GetNodeCount(), 0);
  // The name "0" stands for no model and empties the one that was loaded.
  rock.SetStringProperty("Model", "0");
  EXPECT_EQ(rock.GetModel()->GetNodeCount(), 0);
  EXPECT_FALSE(rock.GetModel()->IsSaveable()) << "made again from the property";
}

}  // namespace
