// What collectibles do at the end of their flights: a nectar drop at the
// funnel becomes a jar's portion and falls into it, a packet at a flower
// place goes, a clicked packet flies back to its bag and puts its seed back.

#include "entities/ceCollectible.h"
#include "entities/ceItem.h"
#include "game/DayFixture.h"

namespace {

// Flies collectibles by hand in steps of a hundredth of a second and checks the very step on which
// a flight ends. SetUp registers the model and the item scripts before it spawns the bag and the
// funnel from them. Make puts a collectible into the world, Launch or a click starts its flight,
// and Run updates that collectible alone, so a jar acts only when a test updates it. A flight of t
// seconds is therefore checked one step short of t / 0.01 and again on the last step.
class ArrivalTest : public DayFixture {
 protected:
  void SetUp() override {
    DayFixture::SetUp();
    // A bag of kind 2 with its ref node at (1, 2, -3) of its box.
    AddData("Models/items/box.t3dt",
            Lines({"*BONE Body", "*PARENT Scene_Root", "*NEUTRALPOS 0 0 0", "*BONE ref_top", "*PARENT Body",
                   "*NEUTRALPOS 1 2 -3", "*MESH Skin", "*PARENT Body", "*VERTICES 3", "0 0 0", "-1 0 0", "0 1 0",
                   "*INDICES 1", "0 1 2", "*CLUSTER skin", "0", "*DEFORMERS", "Body", "*WEIGHTS", "1", "1", "1"}));
    // The item level is the kind of seed the bag holds: a packet made with sub index 2 looks for
    // this bag.
    AddData("Scripts/Items/bag_two.tsc", Lines({"sp \"ItemClass\" \"seed\"", "sp \"ItemLevel\" 2",
                                                "sp \"Model\" \"items/box\"", "sp \"Position\" 40 10 0"}));
    AddData("Scripts/Items/funnel_a.tsc", Lines({"sp \"ItemClass\" \"funnel\"", "sp \"Position\" 10 10 0"}));
    bag = Item("bag_two");
    funnel = Item("funnel_a");
    // Spawning and loading read files as well, so the record is cleared to leave only what the
    // test itself causes.
    platform.GetFiles().ClearCalls();
  }
  ceItem* Item(const char* name) const {
    // The name serves twice, as the entity's name in the world and as the script that Load reads.
    auto* item = dynamic_cast<ceItem*>(World()->SpawnEntity(name, "ITEM"));
    item->Load(name);
    return item;
  }
  ceCollectible* Make(int32_t collectibleClass, int32_t kind, const cVector& at) const {
    auto* made = dynamic_cast<ceCollectible*>(World()->SpawnEntity("drop", "COLLECTIBLE"));
    made->SetClass(collectibleClass);
    made->SetSubIndex(kind);
    made->SetPosition(at);
    return made;
  }
  static void Run(ceCollectible* c, int steps) {
    for (int i = 0; i < steps; ++i) c->Update(0.01f, 0.01f);
  }
  ceItem* bag = nullptr;
  ceItem* funnel = nullptr;
};

TEST_F(ArrivalTest, NectarAtTheFunnelGivesTheWaitingJarItsPortionAtOnceAndFallsIntoIt) {
  ceJar* one = AtSpot(1, 3, 4);
  const float jars = Player()->GetProperty("TrophyValue2");
  ceCollectible* drop = Make(ceCollectible::kNectar, 3, {0, 0, 0});
  // Half a second is 50 steps, so 49 leave the drop one step short of the funnel with the jar
  // still at four portions.
  drop->Launch({0, 0, 0}, funnel->GetPosition(), funnel, 0.5f, ceCollectible::kStraight);
  Run(drop, 49);
  EXPECT_EQ(one->GetPortionCount(), 4);
  EXPECT_EQ(drop->GetTargetSize(), 1.0f) << "shrinking toward the funnel";

  Run(drop, 1);
  EXPECT_EQ(one->GetPortionCount(), 5) << "the fifth portion at once";
  // Portions count from 0, so index 4 is the fifth.
  EXPECT_EQ(one->GetHoneyIndex(4), 3);
  EXPECT_EQ(Heard("sfx/item_funnel4"), 1);
  EXPECT_EQ(drop->GetTarget(), one);
  EXPECT_EQ(drop->GetFlightState(), ceCollectible::kStraight);
  const cVector& at = one->GetPosition();
  // Up is -z, so the second flight starts 10 above the jar and ends at the jar's own position.
  EXPECT_TRUE(Near(drop->GetStartPosition(), {at.x, at.y, at.z - 10.0f}));
  EXPECT_TRUE(Near(drop->GetPosition(), {at.x, at.y, at.z - 10.0f}));
  EXPECT_TRUE(Near(drop->GetEndPosition(), at));
  EXPECT_FALSE(one->IsCapped());
  // The portion arrives during the drop's update, but the cap is set in the jar's, which Run does
  // not call.
  one->Update(0.01f, 0.01f);
  EXPECT_TRUE(one->IsCapped()) << "completed at its own next update";
  EXPECT_EQ(Player()->GetProperty("TrophyValue2"), jars + 1.0f);

  // Half a second's fall into the jar, shrinking away, and it is gone.
  Run(drop, 49);
  EXPECT_FALSE(drop->IsDead());
  EXPECT_EQ(drop->GetTargetSize(), 0.0f);
  Run(drop, 1);
  EXPECT_TRUE(drop->IsDead());
  EXPECT_EQ(one->GetPortionCount(), 5) << "the jar took the portion once";

  // A kind no jar at its spot waits for goes to the mix jar.
  ceCollectible* other = Make(ceCollectible::kNectar, 6, {0, 0, 0});
  other->Launch({0, 0, 0}, funnel->GetPosition(), funnel, 0.1f, ceCollectible::kStraight);
  Run(other, 10);
  EXPECT_EQ(other->GetTarget(), JarOf(-1));
  EXPECT_EQ(JarOf(-1)->GetHoneyIndex(0), 6);
}

TEST_F(ArrivalTest, APacketAtAFlowerPlacePlantsItAndGoesThoughThePlaceWasPlantedMeanwhile) {
  struct sCase {
    int32_t before, after;
    const char* why;
  };
  const sCase cases[] = {
      {ceFlower::kPlanned, ceFlower::kSeedling, "the planned place is planted"},
      {ceFlower::kGrowing, ceFlower::kGrowing, "a growing flower takes no seed"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.why);
    auto* place = dynamic_cast<ceFlower*>(World()->FindEntity("place1"));
    // The cases share one place, and the first leaves it a seedling, so it is set back before each
    // launch.
    place->SetState(ceFlower::kPlanned);
    ceCollectible* packet = Make(ceCollectible::kSeedPacket, 0, {0, 0, 0});
    packet->Launch({0, 0, 0}, place->GetPosition(), place, 1.5f, ceCollectible::kArc);
    Run(packet, 10);
    EXPECT_EQ(packet->GetTargetSize(), 3.0f);
    // The state changes in mid-flight, after 10 of 150 steps; the next 139 stop one short of
    // arrival, where the place must still be as it was set here.
    place->SetState(c.before);
    Run(packet, 139);
    EXPECT_FALSE(packet->IsDead());
    EXPECT_EQ(place->GetState(), c.before);
    Run(packet, 1);
    EXPECT_TRUE(packet->IsDead());
    EXPECT_EQ(place->GetState(), c.after);
  }
}

TEST_F(ArrivalTest, AClickedPacketFliesToItsBagInASecondAndPutsItsSeedBack) {
  bag->SetSeeds(2);
  ceCollectible* packet = Make(ceCollectible::kSeedPacket, 2, {20, -40, 0});
  packet->SetClickable(true);
  packet->SetClicked();
  // The click is taken by the next update, which only starts the flight: the packet is still at
  // its start, and the full second follows as 99 steps and 1.
  Run(packet, 1);
  EXPECT_FALSE(packet->IsClicked());
  EXPECT_FALSE(packet->IsClickable());
  EXPECT_EQ(packet->GetTarget(), bag);
  EXPECT_EQ(packet->GetFlightState(), ceCollectible::kArc);
  cVector end = bag->GetRefNode()->GetWorldPosition();
  end.z -= 2.0f;
  EXPECT_TRUE(Near(packet->GetEndPosition(), end));
  EXPECT_TRUE(Near(packet->GetStartPosition(), {20, -40, 0}));
  EXPECT_EQ(Heard("sfx/gui_click"), 1);

  Run(packet, 99);
  EXPECT_EQ(packet->GetTargetSize(), 2.0f);
  EXPECT_EQ(bag->GetSeeds(), 2);
  EXPECT_FALSE(packet->IsDead());
  Run(packet, 1);
  EXPECT_EQ(bag->GetSeeds(), 3);
  EXPECT_TRUE(packet->IsDead());
  EXPECT_TRUE(Near(packet->GetPosition(), end));
  // The frame's later steps still reach it before the world removes it.
  Run(packet, 2);
  // A dead packet that still acted on updates would put a second seed back and make this 4.
  EXPECT_EQ(bag->GetSeeds(), 3);
}

TEST_F(ArrivalTest, AClickWithNoBagToFlyToLeavesThePacketLyingAndOtherClassesIgnoreClicks) {
  struct sCase {
    int32_t collectibleClass, kind;
    const char* why;
  };
  // The drop has kind 2, for which a bag with a ref node exists, so its class alone keeps it
  // lying.
  const sCase cases[] = {
      {ceCollectible::kSeedPacket, 5, "no bag of the kind"},
      {ceCollectible::kSeedPacket, 0, "a bag without a ref node"},
      {ceCollectible::kNectar, 2, "a drop is not clicked"},
  };
  for (const sCase& c : cases) {
    ceCollectible* lying = Make(c.collectibleClass, c.kind, {20, -40, 0});
    lying->SetClickable(true);
    lying->SetClicked();
    Run(lying, 1);
    // The click is used up even when it leads nowhere, while the packet stays clickable and can be
    // tried again.
    EXPECT_FALSE(lying->IsClicked()) << c.why;
    EXPECT_TRUE(lying->IsClickable()) << c.why;
    EXPECT_EQ(lying->GetFlightState(), ceCollectible::kAtRest) << c.why;
    EXPECT_EQ(lying->GetTarget(), nullptr) << c.why;
  }
  EXPECT_EQ(Heard("sfx/gui_click"), 0);
}

}  // namespace
