// The bees at work in a running world on the fixed clock: water fetched at
// the faucet and poured, compost carried from the bin, nectar taken to the
// funnel, an empty seed bag, rain, and a save in the middle of it all.

#include <cmath>
#include <string>

#include "entities/ceAnimated.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"

namespace {

// Plays whole errands of two bees, a plain and a strong one, through the running game rather than
// by calling the bees' steps directly. SetUp writes scripts and models for bees, props and items
// and then loads the level. Bed puts a flower straight into a thirsty state, Give queues a fetch
// and deliver pair on the bee that scores best, and PlayUntil steps the world until a condition
// holds or its time runs out. Entities are found by name, because loading a save replaces the
// objects and leaves older pointers useless.
class BeeWorkTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Both bees get the same numbers and differ only in model, so when one is preferred for a task
    // it is due to its class and not to its speed or health.
    const auto script = [](const std::string& model) {
      const std::string line = "sp \"Model\" \"Bugs/" + model + "\"";
      return Lines({line.c_str(), "sp \"AnimIdle\" \"Bugs/bee_idle\"", "sp \"CanFly\" 1", "sp \"Radius\" 2",
                    "sp \"Mass\" 1", "sp \"Speed\" 40", "sp \"Acceleration\" 200", "sp \"DirectionFactor\" 6",
                    "sp \"MaxHealth\" 1"});
    };
    AddData("Scripts/Bugs/bee.tsc", script("bee"));
    AddData("Scripts/Bugs/bee_strong.tsc", script("bee_strong"));
    // The bees carry on "grab", just under them; the cans pour from "water_pos".
    for (const char* bee : {"bee", "bee_strong"}) AddData(std::string("Models/Bugs/") + bee + ".t3dt", RefBox("grab", 0, 0, 1));
    for (const char* can : {"can_small", "can_big"}) {
      AddData(std::string("Models/Props/") + can + ".t3dt", RefBox("water_pos", 0, -1, 1));
      // The cans need an animation as well as a model, since a test asks whether the can's pouring
      // animation is still playing.
      AddData(std::string("Models/Props/") + can + ".tant", BugAnimation());
    }
    AddData("Models/Props/compost_bag_carry.t3dt", RefBox("compos_bag_a.down", 0, 0, 1));
    AddData("Models/Props/compost_bag_carry.tant", BugAnimation());
    // The four ref nodes lie 40 units out in four directions, the tap at -x, the bin at +y, the
    // funnel at +x and the sack at -y, so each errand leads a bee to a different side of the
    // meadow.
    AddData("Models/items/tap.t3dt", RefBox("ref_tap", -40, 0, -3));
    AddData("Models/items/bin.t3dt", RefBox("ref_bin", 0, 40, -3));
    AddData("Models/items/funnel.t3dt", RefBox("ref_funnel", 40, 0, -3));
    AddData("Models/items/sack.t3dt", RefBox("ref_sack", 0, -40, -3));
    // Each row holds the script's name, the item class and the model's name.
    const char* const items[][3] = {
        {"tap_m", "faucet", "tap"}, {"bin_m", "bin", "bin"}, {"funnel_m", "funnel", "funnel"}, {"sack_m", "seed", "sack"}};
    for (const auto& item : items) {
      const std::string itemClass = std::string("sp \"ItemClass\" \"") + item[1] + "\"";
      const std::string model = std::string("sp \"Model\" \"items/") + item[2] + "\"";
      AddData(std::string("Scripts/Items/") + item[0] + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", itemClass.c_str(), model.c_str(), "sp \"ItemLevel\" 1"}));
    }
    // The data has to be complete before this point, because the level load below spawns its items
    // from these scripts.
    Start();
    LoadAndPlay("LoadLevel fixture");
  }

  ceItem* Item(const char* name) const { return dynamic_cast<ceItem*>(World()->FindEntity(name)); }
  ceBug* Bug(const char* name) const { return dynamic_cast<ceBug*>(World()->FindEntity(name)); }
  ceFlower* Flower(const char* name) const { return dynamic_cast<ceFlower*>(World()->FindEntity(name)); }

  // A growing flower that wants water, or compost, from now.
  ceFlower* Bed(const char* name, float x, float y, bool compost) {
    auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity(name, "FLOWER"));
    flower->SetFlowerIndex(1, false);
    flower->SetPosition(x, y, 0.0f);
    // These are the properties a save writes, so the flower takes up its state at once instead of
    // growing into it: two waterings left, one compost or none, and its water timers as given.
    ExecuteLine(flower, "sp \"Save_State\" 2");
    ExecuteLine(flower, "sp \"Save_WateringsLeft\" 2");
    ExecuteLine(flower, compost ? "sp \"Save_CompostLeft\" 1" : "sp \"Save_CompostLeft\" 0");
    ExecuteLine(flower, "sp \"Save_WaterTimer\" 50");
    ExecuteLine(flower, "sp \"Save_WaterTimerMax\" 50");
    ExecuteLine(flower, "sp \"Save_WaterMidTimer\" 0");
    return flower;
  }
  // The task pair goes to the best bee, as a flower gives it.
  ceBug* Give(int32_t fetch, int32_t deliver, ceFlower* flower) {
    // The choice is made for the delivering command, not for the fetch before it.
    ceBug* bee = ceBug::ChooseWorkerBee(deliver);
    if (!bee) return nullptr;
    // Nectar is fetched at the flower and delivered to the funnel, so here the flower is the
    // target of the first command. In the other pairs the fetch has no target and the flower
    // belongs to the second.
    if (fetch == 13) {
      bee->QueueCommand(13, flower);
      bee->QueueCommand(14, nullptr);
    } else {
      bee->QueueCommand(fetch, nullptr);
      bee->QueueCommand(deliver, flower);
    }
    // The flower must know its bee, or a later ReleaseWorkerBee would have no one to call off.
    flower->SetWorkerBee(bee);
    return bee;
  }
  // Both bees resting at their base.
  void SpawnBees() {
    World()->SpawnBug("bee", "bee", 1, "");
    World()->SpawnBug("strong", "bee_strong", 2, "");
    // State 2 is idle at the base. A new bug first waits for its class job on the job thread, so
    // the test steps until both have settled.
    ASSERT_TRUE(StepUntil([&] { return Bug("bee")->GetBugState() == 2 && Bug("strong")->GetBugState() == 2; }));
  }
  static std::vector<std::pair<int32_t, std::string>> Queue(const ceBug* bee) {
    // The running command comes first and the waiting ones follow. Targets are given by name, so
    // that a queue taken before a save can be compared with one of the newly loaded objects.
    std::vector<std::pair<int32_t, std::string>> out{{bee->GetBugState(), Name(bee->GetCommandTarget())}};
    for (int32_t i = 0; i < bee->GetQueueLength(); ++i)
      out.emplace_back(bee->GetCommand(i).state, Name(bee->GetCommand(i).target));
    return out;
  }
  static std::string Name(const cBody* body) { return body ? body->GetName().GetText() : "-"; }
};

TEST_F(BeeWorkTest, TheStrongBeeWatersThreeFlowersOnOneTripAndASaveContinuesTheWork) {
  ceItem* bin = Item("bin_m");
  ASSERT_TRUE(Item("tap_m") && bin && Item("funnel_m"));
  ASSERT_NE(Item("tap_m")->GetRefNode(), nullptr);
  bin->SetCompostBags(2);
  SpawnBees();
  ceFlower* a = Bed("A", 20.0f, 20.0f, false);
  ceFlower* b = Bed("B", -20.0f, 20.0f, false);
  ceFlower* c = Bed("C", 20.0f, -20.0f, false);
  ceFlower* d = Bed("D", -20.0f, -20.0f, true);
  ceFlower* e = Bed("E", 0.0f, -30.0f, false);
  auto* nectar = dynamic_cast<ceCollectible*>(World()->SpawnEntity("nectar", "COLLECTIBLE"));
  nectar->SetClass(ceCollectible::kNectar);
  nectar->SetPosition(0.0f, -30.0f, -4.0f);
  e->SetNectar(nectar);
  ceBug* strong = Bug("strong");
  ceBug* bee = Bug("bee");
  // The strong bee has to win each time although its queue grows with every pair, or the three
  // waterings would not share one trip.
  for (ceFlower* f : {a, b, c}) EXPECT_EQ(Give(9, 10, f), strong);
  EXPECT_EQ(Give(11, 12, d), bee);
  EXPECT_EQ(Give(13, 14, e), bee);

  // One faucet trip, three waterings; the save falls in the middle of them.
  int fills = 0, lastWater = 0;
  bool pouring = false, carriedOnGrab = false;
  float lastTimer = 0.0f, startedAt = 0.0f, deliveredAt = 0.0f;
  int lastLeft = 2;
  // Looks everything up by name on each call, so the same lambda goes on working after the load. A
  // rise in the water amount counts as one visit to the faucet, and a timer that leaves 0 marks
  // the start of a pour.
  const auto watch = [&] {
    ceBug* s = Bug("strong");
    // A watering starts at 2 s and delivers as its timer passes 1.5 s.
    if (lastTimer == 0.0f && s->GetWaterTimer() > 0.0f && startedAt == 0.0f) startedAt = s->GetWaterTimer();
    lastTimer = s->GetWaterTimer();
    if (ceFlower* first = Flower("A"); first && first->GetWateringsLeft() < lastLeft && deliveredAt == 0.0f)
      deliveredAt = s->GetWaterTimer();
    if (ceFlower* first = Flower("A")) lastLeft = first->GetWateringsLeft();
    if (s->GetWaterAmount() > lastWater) ++fills;
    lastWater = s->GetWaterAmount();
    if (s->GetWaterTimer() > 0.0f && s->GetWaterEmitter().GetRate() == 120.0f) pouring = true;
    ceBug* w = Bug("bee");
    if (ceCollectible* carried = w->GetCollectible(); carried && w->GetBugState() == 14) {
      const cVector grab = w->GetBugModel()->FindNode("grab")->GetWorldPosition();
      // The distance is squared, so 9 means less than 3 units between the drop and the node it
      // hangs on.
      carriedOnGrab = carriedOnGrab || VectorDistanceSquared(carried->GetEndPosition(), grab) < 9.0f;  // a frame apart
    }
  };
  ASSERT_TRUE(PlayUntil([&] {
    watch();
    return a->GetWateringsLeft() == 1;
  }, 0.02f, 60.0f));
  EXPECT_EQ(fills, 1);
  // One filling serves three flowers, so 2 remain after the first.
  EXPECT_EQ(strong->GetWaterAmount(), 2);
  EXPECT_TRUE(pouring) << "the can's spout feeds the water emitter";
  EXPECT_GE(Heard("sfx/item_can_water"), 1);
  EXPECT_FLOAT_EQ(startedAt, 2.0f);
  EXPECT_LE(deliveredAt, 1.5f);
  // The timer runs down by 0.02 a step, so the first value at or below 1.5 lies above 1.48; the
  // bound leaves a little room for rounding.
  EXPECT_GT(deliveredAt, 1.47f);
  // Taken before the load, since this bee object does not outlive it.
  const auto strongTasks = Queue(strong);
  Run("SaveWorld mid");
  LoadAndPlay("LoadWorld mid");
  strong = Bug("strong");
  ASSERT_NE(strong, nullptr);
  EXPECT_EQ(strong->GetBugClass(), "bee_strong");
  EXPECT_EQ(strong->GetWaterAmount(), 2);
  EXPECT_EQ(Queue(strong), strongTasks) << "the same tasks with the same targets";

  ASSERT_TRUE(PlayUntil([&] {
    watch();
    // From here on the flowers are found by name, as the pointers a to e belong to the world
    // before the load.
    return Flower("C")->GetWateringsLeft() == 1 && Flower("B")->GetWateringsLeft() == 1 &&
           Bug("bee")->GetBugState() == 2 && Bug("strong")->GetBugState() == 2;
  }, 0.05f, 120.0f));
  EXPECT_EQ(fills, 1) << "no second trip to the faucet";
  EXPECT_EQ(Bug("strong")->GetWaterAmount(), 0);
  EXPECT_EQ(Flower("D")->GetCompostLeft(), 0);
  EXPECT_EQ(Item("bin_m")->GetCompostBags(), 1);
  EXPECT_EQ(Bug("bee")->GetCompostAmount(), 0);
  EXPECT_TRUE(carriedOnGrab) << "the nectar rode on the grab node";
  EXPECT_EQ(Bug("bee")->GetCollectible(), nullptr);
  EXPECT_EQ(Flower("E")->GetNectar(), nullptr);
  // Launched into the funnel, the drop is on its way there or already a jar's portion.
  bool atFunnel = false;
  for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
    auto* collectible = dynamic_cast<ceCollectible*>(World()->GetChildBody(i));
    atFunnel = atFunnel || (collectible && collectible->GetTarget() == Item("funnel_m"));
    auto* jar = dynamic_cast<ceJar*>(World()->GetChildBody(i));
    atFunnel = atFunnel || (jar && jar->GetPortionCount() > 0);
  }
  EXPECT_TRUE(atFunnel) << "the nectar was launched into the funnel";
}

TEST_F(BeeWorkTest, AnEmptyBagDropsThePlantingsAndRainUsesUpTheWaterings) {
  SpawnBees();
  ceBug* bee = Bug("bee");
  ceItem* bag = Item("sack_m");
  ASSERT_TRUE(bag && bag->GetRefNode());
  // The planned places have their bee and their queue, but the bag has nothing to give when the
  // bee arrives.
  bag->SetSeeds(0);
  ceFlower* a = Bed("A", 20.0f, 20.0f, false);
  ceFlower* p = Bed("P", 10.0f, 0.0f, false);
  ceFlower* q = Bed("Q", -10.0f, 0.0f, false);
  for (ceFlower* place : {p, q}) {
    place->SetState(ceFlower::kPlanned);
    place->SetWorkerBee(bee);
  }
  // Two planting pairs, 6 and 8, stand around a watering pair, 9 and 10. The empty bag must drop
  // the second planting at the back too and leave the watering between them.
  for (const auto& [state, target] : std::vector<std::pair<int32_t, cBody*>>{
           {6, bag}, {8, p}, {9, nullptr}, {10, a}, {6, bag}, {8, q}})
    bee->QueueCommand(state, target);
  ASSERT_TRUE(PlayUntil([&] { return p->GetState() == ceFlower::kEmpty; }, 0.05f, 60.0f));
  EXPECT_EQ(q->GetState(), ceFlower::kEmpty);
  EXPECT_EQ(q->GetWorkerBee(), nullptr);
  EXPECT_EQ(bee->GetCollectible(), nullptr);
  // The bee has gone idle but still has the sack as its target, while the watering waits.
  EXPECT_EQ(Queue(bee), (std::vector<std::pair<int32_t, std::string>>{{2, "sack_m"}, {9, "-"}, {10, "A"}}));

  // In rain the queued waterings go by without water: the rain waters the flowers itself.
  platform.GetFiles().ClearCalls();
  ExecuteLine(game->GetLevel(), "sp \"Save_RainTimer\" 5");
  ASSERT_TRUE(game->GetLevel()->IsRaining());
  ASSERT_TRUE(PlayUntil([&] { return bee->GetQueueLength() == 0 && bee->IsAvailable(); }, 0.05f, 60.0f));
  EXPECT_EQ(bee->GetWaterAmount(), 0);
  EXPECT_EQ(Heard("sfx/item_can_water"), 0) << "no can was poured";
}

TEST_F(BeeWorkTest, AWateringOrACompostingCalledOffStopsWhereItIs) {
  Item("bin_m")->SetCompostBags(2);
  SpawnBees();
  // Called off in the middle, with nothing more to do: the bee goes home with
  // its timer and its emitters stopped, whatever it still carries.
  struct sCase {
    int32_t fetch, deliver;
    bool compost;
  };
  for (const sCase c : {sCase{9, 10, false}, sCase{11, 12, true}}) {
    SCOPED_TRACE(c.deliver);
    ceFlower* flower = Bed(c.compost ? "D" : "A", 20.0f, 20.0f, c.compost);
    ceBug* bee = Give(c.fetch, c.deliver, flower);
    ASSERT_NE(bee, nullptr);
    // Composting runs on the same timer as watering, so one wait serves both cases.
    ASSERT_TRUE(PlayUntil([&] { return bee->GetWaterTimer() > 0.0f; }, 0.02f, 60.0f));
    Step(0.02f);
    flower->ReleaseWorkerBee();
    EXPECT_EQ(bee->GetBugState(), ceBug::kReturnToBase);
    for (int i = 0; i < 25; ++i) Step(0.02f);
    // The pour began at 2 s and about half a second has passed, so a watering that had merely gone
    // on would still show about 1.5 here.
    EXPECT_FLOAT_EQ(bee->GetWaterTimer(), 0.0f);
    for (cpeSimplePointEmitter* emitter : {&bee->GetWaterEmitter(), &bee->GetCompostEmitter(), &bee->GetSparkleEmitter()})
      EXPECT_FLOAT_EQ(emitter->GetRate(), 0.0f);
    ceAnimated* can = bee->GetBugClass().Equals("bee_strong") ? bee->GetBigCan() : bee->GetSmallCan();
    if (!c.compost) {
      EXPECT_FALSE(can->GetModel()->IsAnimationPlaying()) << "the can stops pouring";
    }
    // Removing the flower also frees its name, for "A" is spawned again below and must be found
    // under exactly that name.
    World()->RemoveEntity(flower);
    ASSERT_TRUE(PlayUntil([&] { return bee->GetBugState() == ceBug::kIdleAtBase; }, 0.05f, 30.0f));
  }

  // With a second watering queued, the next flower is watered only once the bee is over it.
  ceFlower* a = Bed("A", 20.0f, 20.0f, false);
  // 80 units from the first flower, far enough to tell a pour at the old place from one at the
  // new.
  ceFlower* b = Bed("B", -60.0f, 20.0f, false);
  ceBug* strong = Give(9, 10, a);
  ASSERT_EQ(Give(9, 10, b), strong);
  ASSERT_TRUE(PlayUntil([&] { return strong->GetWaterTimer() > 0.0f; }, 0.02f, 60.0f));
  Step(0.02f);
  a->ReleaseWorkerBee();
  float startedAway = -1.0f;
  ASSERT_TRUE(PlayUntil([&] {
    // Keeps only the first moment the timer runs after the call-off. Had the old timer not been
    // stopped, this would catch it near the first flower, far beyond the 10 units allowed below.
    if (strong->GetWaterTimer() > 0.0f && startedAway < 0.0f) {
      // The point 10 above the flower, as up is -z.
      const cVector over = {-60.0f, 20.0f, -10.0f};
      startedAway = std::sqrt(VectorDistanceSquared(strong->cPhysicsEntity::GetPosition(), over));
    }
    return b->GetWateringsLeft() < 2;
  }, 0.02f, 60.0f));
  EXPECT_GE(startedAway, 0.0f);
  EXPECT_LE(startedAway, 10.0f) << "the pour started over the flower";
  EXPECT_EQ(a->GetWateringsLeft(), 2) << "the watering called off gave nothing";
}

}  // namespace
