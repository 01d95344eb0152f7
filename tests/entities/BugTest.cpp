// Bugs in a running world: their class set on the job thread, their saves,
// queue and job scores, the frame's timers and flight, their looks and the
// speed effects.

#include <cmath>
#include <limits>

#include "core/cJob.h"
#include "entities/ceAnimated.h"
#include "entities/ceBug.h"
#include "entities/ceFlower.h"
#include "entities/ceMouseRayCast.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cSkin.h"
#include "graphics/cSprite.h"
#include "support/cJobBlocker.h"

namespace {

// A bee's model with the file materials the class scripts replace.
std::string EyedModel() {
  // Five subsets of one triangle each share three vertices. Their materials are, in order, skin,
  // Eye, eye, glass and Wing, so a test can tell by position which ones were replaced, and the two
  // spellings show that case does not matter.
  return Lines({"*BONE Body", "*PARENT Scene_Root", "*MESH Skin", "*PARENT Body", "*VERTICES 3", "0 0 0", "1 0 0",
                "0 1 0", "*INDICES 5", "0 1 2", "0 2 1", "1 2 0", "1 0 2", "2 1 0", "*CLUSTER skin", "0",
                "*CLUSTER Eye", "1", "*CLUSTER eye", "2", "*CLUSTER glass", "3", "*CLUSTER Wing", "4", "*DEFORMERS",
                "Body", "*WEIGHTS", "1", "1", "1"});
}

// Checks single rules of a bug in a world that runs, mostly by setting its state and stepping a
// few frames. A bug's class is set by a job on another thread, so Block parks that thread on a job
// of the fixture's own and Release lets the waiting jobs run; between the two a test can look at a
// bug whose class is still pending. Bee spawns a bug and waits until its class is there. Queue
// lists the waiting commands with their targets, without the one that is running.
class BugTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The three classes differ in model and acceleration, 100, 80 and 120, so the acceleration a
    // bug ends up with tells whose script it came from.
    const auto script = [](const std::string& model, const std::string& acceleration) {
      const std::string modelLine = "sp \"Model\" \"Bugs/" + model + "\"";
      const std::string accelerationLine = "sp \"Acceleration\" " + acceleration;
      return Lines({modelLine.c_str(), "sp \"AnimIdle\" \"Bugs/bee_idle\"", "sp \"AnimIdle2\" \"0\"",
                    "sp \"CanFly\" 1", "sp \"Radius\" 2", "sp \"Mass\" 1", "sp \"Speed\" 30",
                    accelerationLine.c_str(), "sp \"DirectionFactor\" 4", "sp \"MaxHealth\" 3"});
    };
    AddData("Scripts/Bugs/bee.tsc", script("bee", "100"));
    AddData("Scripts/Bugs/bee_strong.tsc", script("bee_strong", "80"));
    AddData("Scripts/Bugs/bee_smart.tsc", script("bee_smart", "120"));
    // No script names this model; a test gives it to a bee through the "Model" property.
    AddData("Models/Bugs/eyed.t3dt", EyedModel());
    for (const char* prop : {"can_small", "can_big", "compost_bag_carry"}) {
      AddData(std::string("Models/Props/") + prop + ".t3dt", BugModel());
      AddData(std::string("Models/Props/") + prop + ".tant", BugAnimation());
    }
    Start();
    LoadAndPlay("LoadLevel fixture");
  }
  void TearDown() override {
    // Must come before the base class takes the world down: a test that ended early may still hold
    // the job thread, and nothing else would let it go.
    blocker.released = true;
    WorldFixture::TearDown();
  }
  // The job thread held until Release.
  void Block() {
    // One blocker serves several rounds in a test, so both flags are reset before it is queued
    // again. A released flag left over from the last round would let it run straight through.
    blocker.started = false;
    blocker.released = false;
    cJobHandler::GetInstance()->AddJob(&blocker, 0, "Block");
    // Waits until the blocker is really running, so that jobs added afterwards are sure to stay
    // behind it.
    ASSERT_TRUE(StepUntil([&] { return blocker.started.load(); }));
  }
  void Release() {
    blocker.released = true;
    // An empty queue means that the class jobs added since Block have been worked off as well.
    StepUntil([] { return cJobHandler::GetInstance()->GetQueueLength() == 0; });
  }
  ceBug* Bee(const char* name, const char* bugClass = "bee") {
    ceBug* bee = World()->SpawnBug(name, bugClass, 0, "");
    // Stepping is needed, as the class arrives from the job thread and not from SpawnBug itself.
    EXPECT_TRUE(bee && StepUntil([&] { return bee->IsClassLoaded(); }));
    return bee;
  }
  ceFlower* Flower(const char* name, int32_t state) {
    auto* flower = static_cast<ceFlower*>(World()->SpawnEntity(name, "FLOWER"));
    flower->SetState(state);
    return flower;
  }
  static std::vector<std::pair<int32_t, cBody*>> Queue(const ceBug* bee) {
    std::vector<std::pair<int32_t, cBody*>> out;
    for (int32_t i = 0; i < bee->GetQueueLength(); ++i) out.emplace_back(bee->GetCommand(i).state, bee->GetCommand(i).target);
    return out;
  }

  cJobBlocker blocker;
};

TEST_F(BugTest, ASpawnedBugWaitsForItsClassJobAndTakesItsHealthAndBobFromIt) {
  Block();
  ceBug* bee = World()->SpawnBug("bee1", "bee", 0, "");
  ASSERT_NE(bee, nullptr);
  EXPECT_EQ(bee->GetBugState(), ceBug::kStart) << "the model is built";
  for (int i = 0; i < 5; ++i) Step(0.05f);
  EXPECT_FALSE(bee->IsClassLoaded());
  // Until its class is there the bug's frame does nothing, so five frames leave the timer at 0.
  EXPECT_FLOAT_EQ(bee->GetInternalTimer(), 0.0f);
  EXPECT_EQ(bee->GetBugState(), ceBug::kStart);
  Release();
  ASSERT_TRUE(bee->IsClassLoaded());
  EXPECT_EQ(bee->GetBugClass(), "bee");
  EXPECT_TRUE(bee->IsWorker());
  EXPECT_FLOAT_EQ(bee->GetHealth(), 3.0f);
  EXPECT_GE(bee->GetRandomFactor(), 0.75f);
  // The factor and the phase are random, so only their ranges can be checked: 0.75 up to 1.5, and
  // one full turn, with 6.2832 just above two pi.
  EXPECT_LT(bee->GetRandomFactor(), 1.5f);
  EXPECT_GE(bee->GetRandomPhase(), 0.0f);
  EXPECT_LT(bee->GetRandomPhase(), 6.2832f);
  EXPECT_FLOAT_EQ(bee->GetSavedAcceleration(), 100.0f);
  ASSERT_GT(bee->GetBugModel()->GetNodeCount(), 0) << "the script loaded the model";
  Step(0.05f);
  EXPECT_GT(bee->GetInternalTimer(), 0.0f);

  // A bee with a class keeps working with it until the new class's job starts.
  Block();
  // With true the change goes through the job thread, with false it is done when the call returns,
  // as the "ant" below shows.
  bee->SetBugClass("bee_strong", true);
  Step(0.05f);
  EXPECT_TRUE(bee->IsClassLoaded());
  EXPECT_EQ(bee->GetBugClass(), "bee");
  Release();
  EXPECT_EQ(bee->GetBugClass(), "bee_strong");
  EXPECT_FALSE(bee->IsActor());

  // A class without a script is no error: the bug keeps what it had.
  bee->SetBugClass("ant", false);
  // The name changes and with it the worker status, yet the bug counts as loaded, so it does not
  // wait for a script that never comes.
  EXPECT_EQ(bee->GetBugClass(), "ant");
  EXPECT_FALSE(bee->IsWorker());
  EXPECT_TRUE(bee->IsClassLoaded());

  // A bug that goes before its class job runs takes the job with it, as do
  // the bugs of a world that is cleared.
  Block();
  World()->SpawnBug("gone", "bee", 0, "");
  World()->SpawnBug("cleared", "bee_smart", 0, "");
  // The blocker itself is one of the three.
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 3);
  World()->DespawnEntity("gone");
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 2);
  // Takes the second bug's job along, so that Release does not run a job for a bug that no longer
  // exists.
  World()->RemoveAllEntities();
  Release();
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 0);
}

TEST_F(BugTest, ASaveHoldsTheClassAndQueueAndAReloadRestoresThemWithoutTheScript) {
  ceBug* bee = Bee("bee1");
  const cString empty = bee->Save(cString(), true);
  // Searching backwards from position 0 only matches at the start, so this is a test for the
  // prefix. Without commands the class line is followed at once by the blank line.
  EXPECT_EQ(std::string(empty.GetText()).rfind("SetBugClass \"bee\"\r\n\r\nsp \"", 0), 0u) << empty.GetText();

  ceFlower* a = Flower("A", ceFlower::kPlanned);
  bee->QueueCommand(8, a);
  bee->QueueCommand(9, nullptr);
  bee->SetProperty("Save_Returning", 1.0f);
  bee->SetProperty("Save_PlayerID", 4.0f);
  // Set a second time on purpose, because setting the player id clears it.
  bee->SetProperty("Save_Returning", 1.0f);
  ExecuteLine(bee, "sp \"TextColorTop\" \"FF8040\"");
  EXPECT_EQ(bee->GetStringProperty("TextColorTop"), "ff8040");
  bee->SpeedUp(10.0f);
  const cString text = bee->Save(cString(), true);
  EXPECT_EQ(std::string(text.GetText()).rfind("SetBugClass \"bee\"\r\nQueue 8 A\r\nQueue 9 null\r\n\r\n", 0), 0u);

  auto* copy = static_cast<ceBug*>(World()->SpawnEntity("bee2", "BUG"));
  ASSERT_NE(copy, nullptr);
  RunLines(copy, text);
  // Saving the copy gives the same text again, which covers every saved property at once. It has
  // to be compared before the next line adds a command to the copy.
  EXPECT_EQ(std::string(copy->Save(cString(), true).GetText()), text.GetText());
  // A name that no entity has is queued with a null target rather than refused.
  ExecuteLine(copy, "Queue 8 nowhere");
  EXPECT_TRUE(copy->IsClassLoaded());
  EXPECT_EQ(copy->GetBugClass(), "bee");
  EXPECT_TRUE(copy->IsWorker());
  EXPECT_EQ(Queue(copy), (std::vector<std::pair<int32_t, cBody*>>{{8, a}, {9, nullptr}, {8, nullptr}}));
  EXPECT_EQ(copy->GetPlayerID(), 4);
  EXPECT_TRUE(copy->IsReturning()) << "the player id comes first, so it clears nothing";
  EXPECT_FLOAT_EQ(copy->GetSpeedUpTimer(), 10.0f);
  // The class's own pace is kept beside the current one: 100 stays saved while the speed-up makes
  // 400 of it. If only the 400 came back, the end of the speed-up could not restore 100.
  EXPECT_FLOAT_EQ(copy->GetSavedAcceleration(), 100.0f);
  EXPECT_FLOAT_EQ(copy->GetAcceleration(), 400.0f);
  EXPECT_GT(copy->GetBugModel()->GetNodeCount(), 0) << "the model comes back from its name";

  // A new class restarts a speed-up at 45 s at the new class's pace.
  bee->SetBugClass("bee_strong", false);
  EXPECT_FLOAT_EQ(bee->GetSpeedUpTimer(), 45.0f);
  // Four times the strong class's 80, and not four times the old 100 or 400.
  EXPECT_FLOAT_EQ(bee->GetAcceleration(), 320.0f);
  EXPECT_FLOAT_EQ(bee->GetDirectionFactor(), 10.0f);
}

TEST_F(BugTest, ASavedNameOfAnEntityOfAnotherClassIsDroppedFromWhatTheBugCarriesAndEats) {
  ceBug* bee = Bee("bee1");
  Flower("F", ceFlower::kPlanned);
  World()->SpawnEntity("C", "COLLECTIBLE");
  World()->SpawnEntity("bag", "ITEM");
  struct sCase {
    const char* property;
    const char* name;
    bool kept;
  };
  // Maps the saved property to the pointer it fills, so that one loop can check all three.
  const auto held = [bee](const std::string& property) -> cBody* {
    if (property == "Save_CollectibleID") return bee->GetCollectible();
    return property == "Save_TargetSeedID" ? bee->GetTargetSeed() : bee->GetTargetFlower();
  };
  // For each property a fitting name comes before the wrong ones. A refused name must therefore
  // also clear what the bug held, or the pointer of the earlier row would still be there.
  for (const sCase& c : {sCase{"Save_CollectibleID", "C", true}, sCase{"Save_CollectibleID", "F", false},
                         sCase{"Save_CollectibleID", "bag", false}, sCase{"Save_TargetSeedID", "C", true},
                         sCase{"Save_TargetSeedID", "bee1", false}, sCase{"Save_TargetFlowerID", "F", true},
                         sCase{"Save_TargetFlowerID", "C", false}, sCase{"Save_TargetFlowerID", "bag", false}}) {
    SCOPED_TRACE(std::string(c.property) + " " + c.name);
    ExecuteLine(bee, cString("sp \"") + c.property + "\" \"" + c.name + "\"");
    EXPECT_EQ(held(c.property), c.kept ? World()->FindEntity(c.name) : nullptr);
    // The message names the property, the entity and the class that was expected. Each refused
    // pair occurs once in the table, so a count of 1 means it was logged once.
    const std::string line = std::string("Cannot restore ") + c.property + " '" + c.name + "'. It is not a " +
                             (std::string(c.property) == "Save_TargetFlowerID" ? "flower." : "collectible.");
    EXPECT_EQ(CountHolding(line), c.kept ? 0 : 1);
  }
}

TEST_F(BugTest, ASaveNamesTheClassAPendingJobSetsAndAnyClassReadsBackAsWritten) {
  ceBug* trained = Bee("trained");
  // Saved before their class jobs ran: a new bee, and a bee on its way to a new class.
  Block();
  ceBug* fresh = World()->SpawnBug("fresh", "bee", 0, "");
  ASSERT_NE(fresh, nullptr);
  // The bee still is a plain "bee" at this point and the new class waits behind the blocker.
  trained->SetBugClass("bee_smart", true);
  // The save must name the class that is on its way. If it wrote the current one, the training
  // would be lost, and the fresh bee would come back without a class.
  for (const auto& [bug, bugClass] : {std::pair{fresh, "bee"}, std::pair{trained, "bee_smart"}}) {
    const cString text = bug->Save(cString(), true);
    EXPECT_EQ(std::string(text.GetText()).rfind("SetBugClass \"" + std::string(bugClass) + "\"\r\n", 0), 0u)
        << text.GetText();
    auto* copy = static_cast<ceBug*>(World()->SpawnEntity(cString("copy_") + bugClass, "BUG"));
    RunLines(copy, text);
    // The job thread is still held here, so reading a save has set the class without a job.
    EXPECT_EQ(copy->GetBugClass(), bugClass);
    EXPECT_TRUE(copy->IsWorker()) << "a bee comes back a worker";
  }
  Release();
  EXPECT_EQ(trained->GetBugClass(), "bee_smart");

  // A class with a blank or a comma, and none at all, read back as they were.
  int copies = 0;
  // The quotes in the saved line have to keep a blank and a comma together, and an empty name must
  // not swallow the line that follows it.
  for (const char* bugClass : {"bee", "bee strong, new", ""}) {
    SCOPED_TRACE(bugClass);
    ExecuteLine(trained, cString("SetBugClass \"") + bugClass + "\"");
    ASSERT_EQ(trained->GetBugClass(), bugClass);
    auto* copy = static_cast<ceBug*>(World()->SpawnEntity("read" + cString::FromInt(copies++, 0), "BUG"));
    RunLines(copy, trained->Save(cString(), true));
    EXPECT_EQ(copy->GetBugClass(), bugClass);
  }
}

TEST_F(BugTest, JobScoresFollowTheBeesStateQueueAndClass) {
  ceBug* bee = Bee("bee1");
  ceBug* strong = Bee("bee2", "bee_strong");
  ceBug* smart = Bee("bee3", "bee_smart");
  ceFlower* flower = Flower("F", 3);
  struct sCase {
    const char* what;
    ceBug* bug;
    int32_t state, water, kind;
    bool queued, spedUp;
    float score;
  };
  // An idle plain bee scores 5. Two loads of water raise a watering to 7, the strong class raises
  // one to 8, the smart class raises gathering to 9, and a speed-up raises planting, watering,
  // composting and gathering to 13 but leaves training at 4. The last row has 3 loads of water and
  // still scores 5, since water only counts for tasks that use it.
  const sCase cases[] = {
      {"idle, empty queue", bee, 2, 0, 10, false, false, 5.0f},
      {"idle with water", bee, 2, 2, 10, false, false, 7.0f},
      {"busy", bee, 9, 0, 10, false, false, 0.0f},
      {"a watering pair queued", bee, 2, 1, 10, true, false, 5.0f - 2.0f + 2.0f + 1.0f + 1.0f},
      {"strong waters", strong, 2, 0, 10, false, false, 8.0f},
      {"smart waters", smart, 5, 0, 10, false, false, 4.0f},
      {"smart gathers", smart, 2, 0, 13, false, false, 9.0f},
      {"strong plants", strong, 2, 1, 8, false, false, 3.0f},
      {"compost", bee, 2, 0, 12, false, false, 5.0f},
      {"sped up plants", bee, 2, 0, 8, false, true, 13.0f},
      {"sped up waters", bee, 2, 0, 10, false, true, 13.0f},
      {"sped up composts", bee, 2, 0, 12, false, true, 13.0f},
      {"sped up gathers", bee, 2, 0, 13, false, true, 13.0f},
      {"sped up trains", bee, 2, 0, 15, false, true, 4.0f},
      {"smart trains", smart, 2, 0, 15, false, false, 2.0f},
      {"only the common part", bee, 2, 3, 9, false, false, 5.0f},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share three bugs, so the queue is emptied first. Each command taken also changes
    // the bug's state, which is why the state is set only after this loop.
    while (c.bug->NextCommand()) {
    }
    c.bug->SetBugState(c.state);
    c.bug->SetWaterAmount(c.water);
    if (c.queued) {
      c.bug->QueueCommand(9, nullptr);
      c.bug->QueueCommand(10, flower);
    }
    if (c.spedUp) c.bug->SpeedUp(5.0f);
    EXPECT_FLOAT_EQ(c.bug->JobScore(c.kind), c.score);
    // Ends the speed-up by hand, or its bonus would reach the next case with the same bee.
    if (c.spedUp) c.bug->SetProperty("Save_SpeedUpTimer", 0.0f);
  }

  // Of equal scores the bee earlier in "Bugs" gets the task; a pest never does.
  for (ceBug* b : {bee, strong, smart}) {
    b->SetBugState(2);
    b->SetWaterAmount(0);
  }
  EXPECT_EQ(ceBug::ChooseWorkerBee(12), bee);
  // The strong bee's 8 beats the plain bee's 5, though the plain one comes earlier in the list.
  EXPECT_EQ(ceBug::ChooseWorkerBee(10), strong);
  EXPECT_EQ(ceBug::ChooseWorkerBee(13), smart);
  // Without a worker among them the choice is null, even though all three are idle.
  for (ceBug* b : {bee, strong, smart}) b->SetBugClass("ant", false);
  EXPECT_EQ(ceBug::ChooseWorkerBee(10), nullptr);
}

TEST_F(BugTest, CommandsAreTakenInOrderAndCancelledWithTheirTargets) {
  ceBug* bee = Bee("bee1");
  bee->SetBugState(2);
  ceFlower* a = Flower("A", ceFlower::kPlanned);
  ceFlower* b = Flower("B", ceFlower::kPlanned);
  ceFlower* f = Flower("F", 3);
  cBody* bag = World()->SpawnEntity("bag", "ITEM");
  for (ceFlower* place : {a, b}) place->SetWorkerBee(bee);
  bee->QueueCommand(6, bag);
  bee->QueueCommand(8, a);
  bee->QueueCommand(9, nullptr);
  bee->QueueCommand(10, f);
  bee->QueueCommand(6, bag);
  bee->QueueCommand(8, b);
  // Both bag and planting pairs go, the one in front and the one at the back, while the watering
  // pair between them keeps its order. The places are given up too: they turn empty and forget
  // their bee, so they can be planned anew.
  bee->DropPlantingCommands();
  EXPECT_EQ(Queue(bee), (std::vector<std::pair<int32_t, cBody*>>{{9, nullptr}, {10, f}}));
  for (ceFlower* place : {a, b}) {
    EXPECT_EQ(place->GetState(), ceFlower::kEmpty);
    EXPECT_EQ(place->GetWorkerBee(), nullptr);
  }

  // A flower cancelled while its watering pair waits leaves the fetch.
  bee->PushCommandFront(bag);
  bee->QueueCommand(10, f);
  // The queue is now 6, 9, 10, 10 with the flower in both watering commands. Both go and the fetch
  // stays, as it has no target of its own.
  bee->CancelTarget(f, false);
  EXPECT_EQ(Queue(bee), (std::vector<std::pair<int32_t, cBody*>>{{6, bag}, {9, nullptr}}));
  bee->CancelTarget(a, true);
  EXPECT_EQ(bee->GetQueueLength(), 2) << "a target the bee never had changes nothing";
  ASSERT_TRUE(bee->NextCommand());
  EXPECT_EQ(bee->GetBugState(), 6);
  EXPECT_EQ(bee->GetCommandTarget(), bag);
  // The bag is the target of the running command here, not of a waiting one, so cancelling it has
  // to start the next.
  bee->CancelTarget(bag, false);
  EXPECT_EQ(bee->GetBugState(), 9) << "the current target gone, the next command runs";
  // An empty queue gives false and leaves the running state alone; only NextCommandOrReturn sends
  // the bee home.
  EXPECT_FALSE(bee->NextCommand());
  EXPECT_EQ(bee->GetBugState(), 9);
  bee->NextCommandOrReturn();
  EXPECT_EQ(bee->GetBugState(), ceBug::kReturnToBase);

  // A flower that leaves the world leaves every queue first; the current
  // command about it ends.
  ceBug* other = Bee("bee2");
  // The two bees cover both places a flower can be held: here it is only in waiting commands,
  // while the other bee is already working on it.
  bee->QueueCommand(12, f);
  bee->QueueCommand(10, f);
  other->QueueCommand(13, f);
  other->QueueCommand(14, nullptr);
  ASSERT_TRUE(other->NextCommand());
  // The queues may not keep a pointer to the flower once it is gone, so its leaving has the effect
  // of a cancel on each bee.
  World()->DespawnEntity("F");
  EXPECT_EQ(bee->GetQueueLength(), 0);
  EXPECT_EQ(Queue(other), (std::vector<std::pair<int32_t, cBody*>>{}));
  EXPECT_EQ(other->GetBugState(), 14) << "the next command runs";
  // A command whose target is missing when its turn comes is skipped.
  for (ceBug* bug : {bee, other}) {
    while (bug->NextCommand()) {
    }
    bug->SetBugState(ceBug::kIdleAtBase);
    // A wait left over from earlier commands would use up the few frames below.
    bug->SetProperty("Save_Wait", 0.0f);
  }
  // These three commands need a flower. Without one they are passed over, and the bee ends up free
  // instead of stuck on the first.
  bee->QueueCommand(10, nullptr);
  bee->QueueCommand(8, nullptr);
  bee->QueueCommand(12, nullptr);
  for (int i = 0; i < 4; ++i) Step(0.05f);  // a frame each
  EXPECT_EQ(bee->GetQueueLength(), 0);
  EXPECT_TRUE(bee->IsAvailable());
}

TEST_F(BugTest, TheFrameRunsTimersOnlyOnItsFirstCallAndFliesHighUntilNearTheTarget) {
  ceBug* bee = Bee("bee1");
  bee->SetWaterAmount(0);
  bee->SpeedUp(5.0f);
  bee->SetProperty("Save_Wait", 2.0f);
  Step(0.05f);
  const float speedUp = bee->GetSpeedUpTimer(), wait = bee->GetWait();
  const int32_t state = bee->GetBugState();
  // The second argument carries the frame's time and is 0 on the later calls of the same frame.
  // Timers that ran on each call would go too fast by the number of steps in a frame.
  bee->Update(0.01f, 0.0f);
  EXPECT_FLOAT_EQ(bee->GetSpeedUpTimer(), speedUp);
  EXPECT_FLOAT_EQ(bee->GetWait(), wait);
  EXPECT_EQ(bee->GetBugState(), state);
  bee->SetProperty("Save_SpeedUpTimer", 0.0f);
  bee->SetProperty("Save_Wait", 0.0f);

  // 40 units away and 10 lower: cruise 25 above the target, then settle on it.
  bee->SetPosition(0.0f, 0.0f, 0.0f);
  // Z grows downward, so the base at 10 is lower than the start. The cruising height of 25 above
  // it is 10 - 25 = -15, which is where the lower bound of -15.01 comes from.
  bee->SetBasePosition({40.0f, 0.0f, 10.0f});
  bee->SetBugState(ceBug::kReturnToBase);
  float highest = 0.0f, zWhenNear = 0.0f;
  bool near = false;
  // At most 12 seconds, and the loop ends as soon as the bee arrives.
  for (int i = 0; i < 600 && bee->GetBugState() == ceBug::kReturnToBase; ++i) {
    Step(0.02f);
    const cVector p = bee->cPhysicsEntity::GetPosition();
    const float dx = 40.0f - p.x;
    // 225 is 15 squared: near means within 15 units on the ground, whatever the height.
    if (!near && dx * dx + p.y * p.y < 225.0f) {
      near = true;
      zWhenNear = p.z;
    }
    // The highest point is the smallest z. It is only followed while the bee is far, so the
    // descent has no part in it.
    if (!near) highest = std::min(highest, p.z);
  }
  EXPECT_LT(highest, -5.0f) << "it climbed toward 25 above the target";
  EXPECT_GE(highest, -15.01f);
  ASSERT_TRUE(near);
  // Still above its starting height when it comes near, so the descent is left for the last 15
  // units.
  EXPECT_LT(zWhenNear, 0.0f);
  EXPECT_EQ(bee->GetBugState(), ceBug::kIdleAtBase) << "arrived";
  EXPECT_NEAR(bee->cPhysicsEntity::GetPosition().z, 10.0f, 4.0f);
}

TEST_F(BugTest, APointerOnABugLightsItUpAndOnlyAPestShowsItsMarker) {
  ceBug* bee = Bee("bee1");
  bee->SetBugState(ceBug::kInTraining);
  Ui()->SetMousePosition(160, 120);
  Step(0.05f);
  // Held where the picking ray runs just past its start, as the camera settles.
  ceMouseRayCast* ray = World()->GetRayCast();
  // A larger radius than the script's 2 makes the thin ray sure to hit.
  bee->SetRadius(8.0f);
  // Places the bee a twentieth of the way along the ray. This is worked out anew each step,
  // because the ray still shifts while the camera settles.
  const auto underPointer = [&] {
    cVector along;
    VectorSubtract(along, ray->GetEnd(), ray->GetPosition());
    VectorScale(along, along, 0.05f);
    VectorAdd(along, along, ray->GetPosition());
    bee->SetPosition(along);
    Step(0.05f);
  };
  // Stops at the first step that shows any light, so the value checked next belongs to exactly one
  // step.
  for (int i = 0; i < 10 && bee->GetHighlight() == 0.0f; ++i) underPointer();
  ASSERT_EQ(World()->GetHoveredEntity(), bee);
  // One step of 0.05 s is a fifth of the quarter second a full highlight takes; four more bring it
  // to 1.
  EXPECT_FLOAT_EQ(bee->GetHighlight(), 0.2f);
  for (int i = 0; i < 4; ++i) underPointer();
  EXPECT_FLOAT_EQ(bee->GetHighlight(), 1.0f) << "a quarter second under the pointer";
  EXPECT_FALSE(bee->GetTargetMarker()->IsVisible()) << "a worker shows no marker";

  // The "ant" is no worker, which is what makes the marker appear under the same pointer.
  bee->SetBugClass("ant", false);
  underPointer();
  EXPECT_TRUE(bee->GetTargetMarker()->IsVisible());
  EXPECT_FLOAT_EQ(bee->GetTargetMarker()->GetWidth(), 15.0f);
  EXPECT_EQ(bee->GetTargetMarker()->GetColor(), 0xA0FFFFFFu);

  bee->SetPosition(500.0f, 500.0f, 0.0f);
  Step(0.05f);  // the pick is the last step's
  ASSERT_NE(World()->GetHoveredEntity(), bee);
  for (int i = 0; i < 9; ++i) Step(0.05f);
  // The first step away still used the old pick, so fading starts with the nine steps after it.
  // Each takes 0.05 / 0.5 = 0.1, which leaves 0.1 here and nothing after the tenth.
  EXPECT_GT(bee->GetHighlight(), 0.0f);
  Step(0.05f);
  EXPECT_FLOAT_EQ(bee->GetHighlight(), 0.0f) << "half a second to fade";
  EXPECT_FALSE(bee->GetTargetMarker()->IsVisible());
}

TEST_F(BugTest, ShadowMaterialsAndCarriedPropsFollowTheBug) {
  ceBug* bee = Bee("bee1");
  // The shadow fades as a flyer rises (up is -z), and lies on the ground.
  // A height a save wrote as no number or beyond every float gives a shadow at an end.
  const float huge = std::numeric_limits<float>::infinity();
  // Higher than the fading range gives 0 and lower than the ground 255. The last three rows are
  // heights that cannot be turned into a whole number as they are, so they must be limited before
  // the conversion.
  for (const auto& [z, alpha] :
       {std::pair{-20.0f, 100u}, {-60.0f, 0u}, {40.0f, 255u}, {std::nanf(""), 0u}, {-huge, 0u}, {huge, 255u}}) {
    bee->SetPosition(5.0f, 6.0f, z);
    bee->SetBugState(ceBug::kInTraining);
    Step(0.02f);
    Step(0.02f);
    EXPECT_EQ(bee->GetShadow()->GetColor() >> 24, alpha) << z;
    // Only the alpha may change, the colour itself stays black.
    EXPECT_EQ(bee->GetShadow()->GetColor() & 0xFFFFFFu, 0u);
  }
  bee->SetPosition(5.0f, 6.0f, -20.0f);
  bee->HideShadow();
  // Setting a class loads the script and model again, which must not bring the shadow back.
  bee->SetBugClass("bee", false);
  EXPECT_FALSE(bee->GetShadow()->IsVisible()) << "hidden for good";

  // "Material2" dresses the eyes and glass only.
  ExecuteLine(bee, "sp \"Model\" \"Bugs/eyed\"");
  ExecuteLine(bee, "sp \"Material0\" \"SYSTEM/lighted\"");
  ExecuteLine(bee, "sp \"Material2\" \"SYSTEM/blended\"");
  cSkin* skin = cAnimatedObject::SkinOf(bee->GetBugModel()->FindNode("Skin"));
  ASSERT_NE(skin, nullptr);
  std::vector<std::string> names;
  // Read in subset order, so the expected list shows the three middle ones replaced and the skin
  // and wing left with "Material0".
  for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) names.push_back(skin->GetSubsetMaterial(s)->GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"SYSTEM/lighted", "SYSTEM/blended", "SYSTEM/blended", "SYSTEM/blended",
                                             "SYSTEM/lighted"}));
  EXPECT_EQ(bee->GetStringProperty("Material2"), "SYSTEM/blended");
  // An empty name, as a save writes one the class never gave, dresses nothing.
  for (const char* line : {"sp \"Material0\" \"\"", "sp \"Material2\" \"\""}) ExecuteLine(bee, line);
  std::vector<std::string> kept;
  for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) kept.push_back(skin->GetSubsetMaterial(s)->GetName().GetText());
  EXPECT_EQ(kept, names);
  // An empty name is not even looked up, so loading a save does not fill the log with messages
  // about it.
  EXPECT_EQ(CountHolding("Material '' not found."), 0);

  // A strong bee shows the big can with water and no can with compost.
  ceBug* strong = Bee("bee2", "bee_strong");
  ASSERT_TRUE(strong->GetSmallCan() && strong->GetBigCan() && strong->GetCompostBag());
  // The props are made for the bug and leave with it, so they are not saved as entities of their
  // own.
  EXPECT_FALSE(strong->GetBigCan()->IsSaveable());
  strong->SetBugState(ceBug::kInTraining);
  Step(0.02f);
  // With nothing to carry both cans are suspended. The checks below then change one amount at a
  // time, so each shows which load brings out which prop.
  EXPECT_TRUE(strong->GetBigCan()->IsSuspended() && strong->GetSmallCan()->IsSuspended());
  strong->SetWaterAmount(3);
  Step(0.02f);
  EXPECT_FALSE(strong->GetBigCan()->IsSuspended());
  EXPECT_TRUE(strong->GetSmallCan()->IsSuspended());
  strong->SetWaterAmount(0);
  strong->SetCompostAmount(1);
  Step(0.02f);
  EXPECT_TRUE(strong->GetBigCan()->IsSuspended() && strong->GetSmallCan()->IsSuspended());

  // The props leave the world with their bug.
  const auto cans = [&] {
    int n = 0;
    // Names that are taken get changed when the next bug's props are spawned, so the props are
    // counted by the start of the name.
    for (const std::string& name : ChildNames()) n += name.rfind("can_big", 0) == 0;  // a taken name is raised
    return n;
  };
  // Each bee has a big can of its own, even the plain bee that pours from the small one.
  EXPECT_EQ(cans(), 2);
  World()->DespawnEntity("bee2");
  Step(0.02f);
  Step(0.02f);
  EXPECT_EQ(cans(), 1) << "only the first bee's";
}

TEST_F(BugTest, SpeedUpsAndSlowDownsClearEachOtherAndEndBackAtTheClassPace) {
  ceBug* bee = Bee("bee1");
  bee->SpeedUp(30.0f);
  bee->SpeedUp(20.0f);
  // The shorter speed-up does not cut the longer one, and the acceleration stays at 4 times 100: a
  // second call that multiplied again would give 1600.
  EXPECT_FLOAT_EQ(bee->GetSpeedUpTimer(), 30.0f);
  EXPECT_FLOAT_EQ(bee->GetAcceleration(), 400.0f);
  EXPECT_FLOAT_EQ(bee->GetDirectionFactor(), 10.0f);
  bee->SetWeedTarget(true);
  bee->SlowDown();
  // A slow-down ends the speed-up first and then starts from the class's pace, 100 / 2 = 50, not
  // from the 400 it had a moment ago.
  EXPECT_FALSE(bee->IsSpedUp());
  EXPECT_FALSE(bee->IsWeedTarget());
  EXPECT_FLOAT_EQ(bee->GetSlowDownTimer(), 20.0f);
  EXPECT_FLOAT_EQ(bee->GetAcceleration(), 50.0f);
  EXPECT_FLOAT_EQ(bee->GetDirectionFactor(), 3.0f);
  EXPECT_EQ(Hud()->GetWaitingMessage(), "HINT_BOX_WEED");

  cSkin* skin = cAnimatedObject::SkinOf(bee->GetBugModel()->FindNode("Skin"));
  ASSERT_NE(skin, nullptr);
  // The tint blends in over time, so 1.2 s pass before the colour is compared exactly.
  for (int i = 0; i < 12; ++i) Step(0.1f);
  EXPECT_EQ(skin->GetColor(), 0xFFCF30FFu);
  EXPECT_GT(bee->GetSmokeEmitter().GetRate(), 0.0f) << "a slowed bee smokes";
  EXPECT_FLOAT_EQ(bee->GetSpeedUpEmitter().GetRate(), 0.0f);
  // The slow-down lasts 20 s and 1.2 s are gone, so about 188 steps are needed and 200 is only a
  // limit.
  for (int i = 0; i < 200 && bee->IsSlowedDown(); ++i) Step(0.1f);
  EXPECT_FALSE(bee->IsSlowedDown());
  // Both values come back from what the class gave, not by undoing the halving.
  EXPECT_FLOAT_EQ(bee->GetAcceleration(), 100.0f);
  EXPECT_FLOAT_EQ(bee->GetDirectionFactor(), 4.0f);
  for (int i = 0; i < 12; ++i) Step(0.1f);
  EXPECT_EQ(skin->GetColor(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(bee->GetSmokeEmitter().GetRate(), 0.0f);

  // A sped-up bee leaves a trail; a slow-down loaded from a save tints at once.
  bee->SpeedUp(1.0f);
  Step(0.1f);
  EXPECT_GT(bee->GetSpeedUpEmitter().GetRate(), 19.0f);
  // Sets only the timer, as a load does, without SlowDown being called. The tint therefore has to
  // follow from the timer itself.
  bee->SetProperty("Save_SlowDownTimer", 5.0f);
  for (int i = 0; i < 12; ++i) Step(0.1f);
  EXPECT_EQ(skin->GetColor(), 0xFFCF30FFu);

  // The world's particle holders leave: every emitter lets go of its system
  // at once, and smokes and bursts make nothing.
  cpeSimplePointEmitter* emitters[] = {&bee->GetWaterEmitter(), &bee->GetSmokeEmitter(), &bee->GetSpeedUpEmitter(),
                                       &bee->GetCompostEmitter(), &bee->GetSparkleEmitter()};
  // Each emitter feeds one system before the holders go, so the zeros that follow are a real
  // change.
  for (cpeSimplePointEmitter* emitter : emitters) EXPECT_EQ(emitter->GetSystemCount(), 1);
  for (const char* holder : {"ps_spark", "ps_smoke", "ps_gravityspark", "ps_compost"}) World()->DespawnEntity(holder);
  for (cpeSimplePointEmitter* emitter : emitters) EXPECT_EQ(emitter->GetSystemCount(), 0);
  for (int i = 0; i < 5; ++i) Step(0.1f);
  // There are no checks from here on: a burst, a trail and a hit must simply run through while
  // there is no system left to take their particles.
  bee->SpeedUp(1.0f);
  for (int i = 0; i < 5; ++i) Step(0.1f);
  bee->Hit(1.0f, false);
  Step(0.1f);
}

}  // namespace
