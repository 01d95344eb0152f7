// Buying and upgrading in the field: a click in the shop buys what the money
// covers, a free offer is taken at once, a dear upgrade only glows red, and
// an upgrade takes the old item's place; then the whole road from the shop
// through a training to the next day's upgrade.

#include "entities/ItemPlaceFixture.h"
#include "entities/ceAnimated.h"
#include "entities/ceFlower.h"
#include "game/cLevel.h"
#include "gui/cButton.h"
#include "interface/cGameInterface.h"

namespace {

class ItemShopTest : public ItemPlaceFixture {
 protected:
  int32_t State(const char* item) { return game->GetProfile()->GetItemState(item); }
  float Money() { return game->GetProfile()->GetProperty("TotalMoney"); }
  void Shop() {
    Hud()->SetMode(cGameInterface::kModeShop);
    Step(0.01f);
  }
  // Steps with the pointer held over the item.
  void Hover(ceItem* item, float seconds) {
    for (float s = 0.0f; s < seconds; s += 0.02f) {
      item->GetMouseDetector()->SetHovered();
      Step(0.02f);
    }
  }
};

TEST_F(ItemShopTest, ACoveredPriceBuysAFreeOfferIsTakenAndAClickOutsideTheShopIsUsedUp) {
  PlayWithProfile(30.0f);
  ceItem* shed = Item("shed");
  ceItem* shed2 = Item("shed2");
  ASSERT_TRUE(shed && shed2 && shed->GetMouseDetector());
  EXPECT_EQ(State("shed"), ceItem::kOffered);

  // Outside the shop the click goes for nothing, and is not kept for later.
  Hud()->SetMode(cGameInterface::kModeDay);
  Click(shed2);
  Shop();
  Step(0.01f);
  EXPECT_EQ(State("shed2"), ceItem::kOffered);
  EXPECT_FLOAT_EQ(Money(), 30.0f);

  // In the shop the price equal to the money buys: the ghost goes, the money with it.
  EXPECT_EQ(MaterialOf(shed->GetMainModel()), "SYSTEM/yblendednotexture");
  platform.GetFiles().ClearCalls();
  Click(shed);
  EXPECT_EQ(State("shed"), ceItem::kOwned);
  EXPECT_FLOAT_EQ(Money(), 0.0f);
  EXPECT_NE(MaterialOf(shed->GetMainModel()), "SYSTEM/yblendednotexture");
  EXPECT_EQ(Heard("sfx/gui_buy"), 1);
  // With nothing left the second shed only glows red under the pointer.
  Click(shed2);
  EXPECT_EQ(State("shed2"), ceItem::kOffered);
  Hover(shed2, 1.0f);
  EXPECT_TRUE(Close(ColorOf(shed2->GetMainModel()), 0xFFFF4040u)) << std::hex << ColorOf(shed2->GetMainModel());
  EXPECT_LT(shed2->GetCoin()->GetPosition().z, -5.0f) << "its coin comes down to be seen";

  // A free item unlocked during the day is owned on the next step, silently.
  Hud()->SetMode(cGameInterface::kModeDay);
  game->GetProfile()->SetItemState("gift", ceItem::kOffered);
  platform.GetFiles().ClearCalls();
  Step(0.01f);
  EXPECT_EQ(State("gift"), ceItem::kOwned);
  EXPECT_EQ(Heard("sfx/gui_buy"), 0);
  // Outside the shop what is not bought fades and is hidden in half a second.
  ASSERT_TRUE(StepUntil([&] { return shed2->IsSuspended(); }, 0.02f));
  EXPECT_FLOAT_EQ(shed2->GetHideTimer(), 0.5f);
}

TEST_F(ItemShopTest, ADearUpgradeGlowsRedAndABoughtOneTakesTheOldItemsPlace) {
  PlayWithProfile(20.0f);
  game->GetProfile()->SetItemState("tap2", ceItem::kOffered);
  ceItem* tap1 = Item("tap1");
  ceItem* tap2 = Item("tap2");
  ASSERT_TRUE(tap1 && tap2);
  Shop();
  EXPECT_TRUE(tap1->IsUpgradeOffered());
  Click(tap1);
  EXPECT_EQ(State("tap2"), ceItem::kOffered) << "50 is more than 20";
  Hover(tap1, 1.0f);
  EXPECT_TRUE(Close(ColorOf(tap1->GetMainModel()), 0xFFFF4040u)) << std::hex << ColorOf(tap1->GetMainModel());
  EXPECT_TRUE(Close(ColorOf(tap1->GetArrow()), 0xFFFF4040u)) << std::hex << ColorOf(tap1->GetArrow());
  EXPECT_TRUE(tap1->GetArrow()->IsVisible()) << "the arrow comes down over the tap";
  EXPECT_TRUE(tap2->IsSuspended()) << "an upgrade on offer is not for sale by itself";

  game->GetProfile()->SetProperty("TotalMoney", 50.0f);
  platform.GetFiles().ClearCalls();
  Click(tap1);
  EXPECT_EQ(State("tap2"), ceItem::kOwned);
  EXPECT_EQ(State("tap1"), ceItem::kReplaced);
  EXPECT_FLOAT_EQ(Money(), 0.0f);
  EXPECT_EQ(Heard("sfx/gui_upgrade"), 1);
  Step(0.01f);
  EXPECT_TRUE(tap1->IsSuspended()) << "the old tap goes on its next step";
  EXPECT_FALSE(tap2->IsSuspended());
  EXPECT_NE(MaterialOf(tap2->GetMainModel()), "SYSTEM/yblendednotexture");
}

// The test's own prices: a gym for 100 and the tap's upgrade, the well, for 40.
TEST_F(ItemShopTest, FromTheShopThroughATrainingToTheNextDaysUpgrade) {
  const auto item = [&](const char* name, std::initializer_list<const char*> lines) {
    std::string text = Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/place\"", "sp \"RefSize\" 1",
                              "sp \"RefOffset\" -4", "sp \"CoinOffset\" -8"});
    for (const char* line : lines) text += std::string(line) + "\r\n";
    AddData(std::string("Scripts/Items/") + name + ".tsc", text);
  };
  item("gym_shop", {"sp \"ItemClass\" \"gym\"", "sp \"Price\" 100", "sp \"SpecAnim\" \"items/place_train\""});
  item("faucet_w1", {"sp \"ItemClass\" \"faucet\"", "sp \"Upgrade\" \"faucet_w2\""});
  item("faucet_w2", {"sp \"ItemClass\" \"faucet\"", "sp \"Price\" 40", "sp \"Locked\" 1"});
  for (const char* can : {"can_small", "can_big"}) {
    AddData(std::string("Models/Props/") + can + ".t3dt", BugModel());
    AddData(std::string("Models/Props/") + can + ".tant", BugAnimation());
  }
  AddData("Scripts/Levels/shopday.tsc",
          Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600", "Script \"waitforload\"",
                 "Script \"shop\"", "Script \"start\""}));
  Start();
  game->SetProfile("profile0");
  game->GetProfile()->SetProperty("TotalMoney", 150.0f);
  LoadAndPlay("LoadLevel shopday");
  ASSERT_TRUE(StepUntil([&] { return Hud()->GetMode() == cGameInterface::kModeShop; }));
  ceItem* gym = Item("gym_shop");
  ASSERT_NE(gym, nullptr);
  EXPECT_EQ(State("gym_shop"), ceItem::kOffered);
  Click(gym);
  EXPECT_EQ(State("gym_shop"), ceItem::kOwned);
  EXPECT_FLOAT_EQ(Money(), 50.0f);

  // START: the day runs, the level has started.
  Hud()->OnEvent(Hud()->GetStartButton(), kEventClick, 0, 0.0f, 0.0f, 0);
  ASSERT_TRUE(StepUntil([&] { return Hud()->GetMode() == cGameInterface::kModeDay && game->GetLevel()->IsStarted(); }));
  SpawnBees({{"bee", "bee"}});
  ceBug* bee = Bug("bee");
  Click(gym);
  ASSERT_EQ(gym->GetWorkerBee(), bee);
  ASSERT_TRUE(StepUntil([&] { return gym->GetTrainingTimer() > 0.0f; }, 0.02f));
  // Ten seconds of the world's own steps.
  float trained = 0.0f;
  while (gym->GetTrainingTimer() > 0.0f && trained < 11.0f) {
    Step(0.05f);
    trained += 0.05f;
  }
  EXPECT_NEAR(trained, 10.0f, 0.1f);
  ASSERT_TRUE(StepUntil([&] { return bee->GetBugClass().Equals("bee_strong") && bee->IsClassLoaded(); }));

  // Its next watering: three waterings in the big can from one trip.
  auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity("rose2", "FLOWER"));
  flower->SetFlowerIndex(1, false);
  flower->SetPosition(-20.0f, 20.0f, 0.0f);
  for (const char* line : {"sp \"Save_State\" 2", "sp \"Save_WateringsLeft\" 2", "sp \"Save_CompostLeft\" 0",
                           "sp \"Save_WaterTimer\" 50", "sp \"Save_WaterTimerMax\" 50", "sp \"Save_WaterMidTimer\" 0"})
    ExecuteLine(flower, line);
  ASSERT_TRUE(StepUntil([&] { return bee->GetBugState() == ceBug::kIdleAtBase; }));
  bee->QueueCommand(ceBug::kFetchWater, nullptr);
  bee->QueueCommand(ceBug::kWaterFlower, flower);
  flower->SetWorkerBee(bee);
  int32_t most = 0;
  bool bigCan = false, smallCan = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        most = std::max(most, bee->GetWaterAmount());
        bigCan = bigCan || (bee->GetBigCan() && !bee->GetBigCan()->IsSuspended());
        smallCan = smallCan || (bee->GetSmallCan() && !bee->GetSmallCan()->IsSuspended());
        return flower->GetWateringsLeft() == 1;
      },
      0.02f));
  EXPECT_EQ(most, 3);
  EXPECT_TRUE(bigCan);
  EXPECT_FALSE(smallCan);

  // The next shop: the tap becomes the well for 40.
  ExecuteLine(game->GetLevel(), "unlockitem faucet_w2");
  ExecuteLine(game->GetLevel(), "shop");
  ASSERT_EQ(Hud()->GetMode(), cGameInterface::kModeShop);
  Step(0.01f);
  ceItem* tap = Item("faucet_w1");
  ceItem* well = Item("faucet_w2");
  ASSERT_TRUE(tap && well && tap->IsUpgradeOffered());
  platform.GetFiles().ClearCalls();
  Click(tap);
  EXPECT_EQ(State("faucet_w2"), ceItem::kOwned);
  EXPECT_EQ(State("faucet_w1"), ceItem::kReplaced);
  EXPECT_FLOAT_EQ(Money(), 10.0f);
  EXPECT_EQ(Heard("sfx/gui_upgrade"), 1);
  EXPECT_EQ(Heard("sfx/item_well"), 1);
  Step(0.01f);
  EXPECT_TRUE(tap->IsSuspended());
  EXPECT_FALSE(well->IsSuspended());
}

}  // namespace
