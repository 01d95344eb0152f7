// A played day on the fixed clock, driven only by the pointer as a player
// drives it: the hive's bee, a seed bag and a flower place clicked to plant,
// the watering, five nectars through the funnel into the ordered jar, the
// jar's and the order's pay, the jar's round on the belt, and the flower's
// end with a seed sent back to its bag.

#include <string>

#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "game/DayFixture.h"
#include "support/FieldPointer.h"

namespace {

class DayEndToEndTest : public DayFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AddBelt();
    // A quick daisy worth 20: one watering, a short growth, one blooming of five nectars, no extra seed.
    AddData("Scripts/Flowers/flower_01.tsc",
            Lines({"sp \"NameText\" \"FLOWER_01\"", "sp \"ScaleFactor\" 1", "sp \"CompostNeed\" 0",
                   "sp \"WaterNeed\" 1", "sp \"RewaterNeed\" 0", "sp \"Nectars\" 5", "sp \"NectarMidTime\" 1",
                   "sp \"ExtraSeedChance\" 0", "sp \"Value\" 20", "sp \"GrowTime\" 1", "sp \"WaterTime\" 30",
                   "sp \"WaterMidTime\" 0.5", "sp \"Bloomings\" 1"}));
    AddData("Scripts/Bugs/bee.tsc",
            Lines({"sp \"Model\" \"Bugs/bee\"", "sp \"AnimIdle\" \"Bugs/bee_idle\"", "sp \"CanFly\" 1",
                   "sp \"Radius\" 2", "sp \"Mass\" 1", "sp \"Speed\" 40", "sp \"Acceleration\" 200",
                   "sp \"DirectionFactor\" 6", "sp \"MaxHealth\" 1"}));
    AddData("Models/Bugs/bee.t3dt", RefBox("grab", 0, 0, 1));
    // Each item with the node the bees fly to; the bag where the camera sees it.
    const char* const items[][5] = {{"hive_b", "hive", "hive", "ref_hive", "40 -40 0"},
                                    {"bag_b", "seed", "sack", "ref_sack", "25 0 0"},
                                    {"tap_b", "faucet", "tap", "ref_tap", "40 -60 0"},
                                    {"funnel_b", "funnel", "funnel", "ref_funnel", "-30 10 0"}};
    std::string owned;
    for (const auto& item : items) {
      AddData(std::string("Models/items/") + item[2] + ".t3dt", RefBox(item[3], 0, 0, -3));
      const std::string itemClass = std::string("sp \"ItemClass\" \"") + item[1] + "\"";
      const std::string model = std::string("sp \"Model\" \"items/") + item[2] + "\"";
      const std::string at = std::string("sp \"Position\" ") + item[4];
      AddData(std::string("Scripts/Items/") + item[0] + ".tsc",
              Lines({"sp \"WorldID\" \"belt\"", itemClass.c_str(), model.c_str(), at.c_str(), "sp \"ItemLevel\" 0",
                     "sp \"RefSize\" 4"}));
      owned += std::string("SetItemState ") + item[0] + " 3\r\n";
    }
    owned += "SetItemState meter_belt 3\r\n";
    // In the camera's view: the bed to plant, and a seed place where a dropped seed lands.
    std::string world = Belt();
    world += "SpawnEntity \"bed\" \"FLOWER\"\r\n> \"bed\"\r\n\tsp \"Position\" -10 -15 0\r\n\t<\r\n"
             "SpawnEntity \"seedplace\" \"WAYPOINT\"\r\n> \"seedplace\"\r\n\tsp \"Position\" -30 -25 0\r\n"
             "\tsp \"IsSeedPlace\" 1\r\n\t<\r\n";
    AddData("Worlds/belt.tsc", world);
    AddData("Scripts/Levels/playday.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"belt\"", "sp \"DayTime\" 600", "sp \"MoneyGoal\" 100",
                   "sp \"MoneyExpert\" 200", "setorderwait 1 1", "OrderSetup 0 0 -1 -1 90 100 10 10",
                   "setorder 0 100", "Script \"waitforload\"", "Script \"addseed 0 2\"", "Script \"start\"",
                   "Script \"starttimer\""}));
    AddUser("profile0.tsc", "sp \"PlayerName\" \"Ann\"\r\n" + owned);
    AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
    Start();
    LoadAndPlay("LoadLevel playday");
    platform.GetFiles().ClearCalls();
  }

  ceItem* Item(const char* name) const { return dynamic_cast<ceItem*>(World()->FindEntity(name)); }
  ceFlower* Bed() const { return dynamic_cast<ceFlower*>(World()->FindEntity("bed")); }

  bool ClickAt(const cVector& at, const cBody* expected, int32_t button = 0) {
    return hand.ClickAt(at, expected, button);
  }
  bool Click(cBody* target) { return hand.Click(target); }
  int Bees() const {
    int n = 0;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) n += dynamic_cast<ceBug*>(World()->GetChild(i)) != nullptr;
    return n;
  }
  // Every bee has its class from the job thread.
  bool BeesLoaded() const {
    for (int32_t i = 0; i < World()->GetChildCount(); ++i)
      if (auto* bee = dynamic_cast<ceBug*>(World()->GetChild(i)); bee && !bee->IsClassLoaded()) return false;
    return true;
  }
  ceCollectible* DroppedSeed() const {
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* c = dynamic_cast<ceCollectible*>(World()->GetChild(i));
      if (c && c->GetClass() == ceCollectible::kSeedPacket && c->IsClickable()) return c;
    }
    return nullptr;
  }
  cFieldHand hand{[this](float seconds) { StepAfterJobs(seconds); }};
  std::string TextStarting(const std::string& start) const {
    for (const std::string& text : Texts())
      if (text.rfind(start, 0) == 0) return text;
    return std::string();
  }
  bool ShowsText(const std::string& start) const { return !TextStarting(start).empty(); }
};

TEST_F(DayEndToEndTest, APlayerPlantsWatersFillsTheOrderedJarAndSendsTheLastSeedHome) {
  ceItem* bag = Item("bag_b");
  ceFlower* bed = Bed();
  ceJar* jar = JarOf(0);
  ASSERT_TRUE(bag && bed && jar && Item("hive_b") && Item("tap_b") && Item("funnel_b"));
  EXPECT_EQ(jar->GetName(), "jar_1");

  // The day starts: the owned hive sends out its bee, whose class the job
  // thread loads before it can work, and the order comes. The pointer rests
  // in the middle while the camera glides to its place.
  Ui()->SetMouseMax(cRenderer::Get()->GetVirtualWidth(), 1200);
  Ui()->SetMousePosition(static_cast<int16_t>(cRenderer::Get()->GetVirtualWidth() / 2), 600);
  ASSERT_TRUE(PlayUntil([&] { return Bees() == 1 && BeesLoaded() && Hud()->GetMode() == cGameInterface::kModeDay; },
                        0.05f, 10.0f));
  ASSERT_TRUE(PlayUntil([&] { return jar->GetState() == ceJar::kAtFillingSpot; }, 0.05f, 20.0f));
  EXPECT_EQ(jar->GetFlowerIndex(), 0);
  EXPECT_EQ(bag->GetSeeds(), 2);

  // The bag, then the place: the bee fetches a packet and plants it.
  ASSERT_TRUE(Click(bag));
  EXPECT_EQ(World()->GetSelectedSeedKind(), 0);
  ASSERT_TRUE(Click(bed));
  EXPECT_EQ(bed->GetState(), ceFlower::kPlanned);
  ASSERT_TRUE(PlayUntil([&] { return bed->GetState() == ceFlower::kSeedling; }, 0.05f, 20.0f));
  EXPECT_EQ(bag->GetSeeds(), 1);
  EXPECT_EQ(bed->GetFlowerIndex(), 0);
  // The seed kept in hand would plant again; the right button lets go of it.
  ASSERT_TRUE(ClickAt(bed->GetDetector(0)->GetPosition(), nullptr, 2));
  EXPECT_EQ(World()->GetSelectedSeedKind(), -1);

  // Once it thirsts, a click sends the bee with water; it grows and blooms.
  ASSERT_TRUE(PlayUntil([&] { return bed->NeedsWaterAndFree(); }, 0.05f, 5.0f));
  ASSERT_TRUE(Click(bed));
  ASSERT_NE(bed->GetWorkerBee(), nullptr);
  ASSERT_TRUE(PlayUntil([&] { return bed->GetState() == ceFlower::kBlooming; }, 0.05f, 30.0f));

  // Five rounds: a nectar waits, a click, the bee takes it to the funnel, the jar gains a portion.
  const float before = Level()->GetProperty("LevelMoney");
  for (int round = 1; round <= 5; ++round) {
    ASSERT_TRUE(PlayUntil([&] { return bed->GetNectar() != nullptr; }, 0.05f, 10.0f)) << round;
    ASSERT_TRUE(Click(bed)) << round;
    ASSERT_NE(bed->GetWorkerBee(), nullptr) << round;
    if (round < 5) {
      ASSERT_TRUE(PlayUntil([&] { return jar->GetPortionCount() == round; }, 0.05f, 30.0f)) << round;
    }
  }
  // The fifth fills it: the jar pays 20 with its line, the order its bonus with its own.
  bool drooped = false;
  ASSERT_TRUE(PlayUntil([&] {
    drooped = drooped || bed->GetState() == ceFlower::kDrooping;
    return Level()->GetProperty("Stat_CompletedOrders") == 1.0f;
  }, 0.05f, 30.0f));
  EXPECT_EQ(Heard("sfx/event_jar"), 1);
  EXPECT_EQ(Heard("sfx/event_completed"), 1);
  EXPECT_TRUE(ShowsText("Full\n#Ca#ca$#C0#c020")) << "the jar's line";
  const std::string order = TextStarting("Done\n#Ca#ca$#C0#c0");
  ASSERT_FALSE(order.empty()) << "the order's line";
  const int bonus = std::stoi(order.substr(std::string("Done\n#Ca#ca$#C0#c0").size()));
  EXPECT_GE(bonus, 10) << "the order's bonus and what is left of its time bonus";
  EXPECT_EQ(Level()->GetProperty("LevelMoney") - before, 20.0f + static_cast<float>(bonus));
  EXPECT_EQ(BonusSpots(), 1);

  // The jar goes out to the belt's end, and the next order brings it back
  // empty; meanwhile the flower droops and withers, and drops its seed.
  bool left = false;
  ceCollectible* seed = nullptr;
  ASSERT_TRUE(PlayUntil([&] {
    left = left || jar->GetState() == ceJar::kLeaving;
    drooped = drooped || bed->GetState() == ceFlower::kDrooping;
    seed = DroppedSeed();
    return left && jar->GetState() == ceJar::kAtFillingSpot && bed->GetState() == ceFlower::kWithered && seed &&
           seed->GetFlightState() == ceCollectible::kAtRest;
  }, 0.05f, 40.0f));
  EXPECT_EQ(jar->GetPortionCount(), 0);
  EXPECT_EQ(Level()->GetProperty("Stat_AllOrders"), 2.0f);
  EXPECT_TRUE(drooped);

  // A click sends the seed back to its bag.
  ASSERT_TRUE(ClickAt(seed->GetPosition(), seed));
  EXPECT_EQ(seed->GetTarget(), bag);
  ASSERT_TRUE(PlayUntil([&] { return bag->GetSeeds() == 2; }, 0.05f, 3.0f));
  EXPECT_EQ(DroppedSeed(), nullptr);
}

}  // namespace
