// Buying and upgrading in the field: a click in the shop buys what the money
// covers, a free offer is taken at once, a dear upgrade only glows red, and
// an upgrade takes the old item's place; then the whole road from the shop
// through a training to the next day's upgrade.

#include "entities/ItemPlaceFixture.h"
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

}  // namespace
