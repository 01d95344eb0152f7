// The HUD's info panel: the hints it writes for jars, flowers, places, seed
// bags, shop items and the order meter; a seed bag's details after the
// pointer has rested; the panel kept inside the screen; the drag icon.

#include "HudFixture.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"

namespace {

class InfoPanelTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    AddData("Scripts/lang0.tln",
            Language({{"ITEM_JAR", "Honey jar"},
                      {"JARFOR_MIXED", "Mixed honey"},
                      {"JARFOR_FLOWER_02", "Tulip honey"},
                      {"ITEM_SPOT", "Seed place"},
                      {"FLOWER_02", "Tulip"},
                      {"FLOWERSTATE_GROWING", "Growing"},
                      {"ITEM_BAG", "Tulip seeds"},
                      {"ITEM_GYM", "Gym"},
                      {"ITEM_METER", "Meter"},
                      {"GUI_VALUE", "Value"},
                      {"GUI_PERJAR", " a jar"},
                      {"DESC_A", "Bright."},
                      {"DESC_B", "Sells well."},
                      {"GUI_CLICKTOBUY", "Click to buy!"},
                      {"GUI_NOTENOUGHMONEY", "Not enough money"},
                      {"GUI_NOORDERS", "No orders"},
                      {"SCORE_COMPLETIONBONUS", "Bonus"},
                      {"SCORE_TIMEBONUS", "Time bonus"}}));
    // Kind 1 needs no compost; kind 2 does.
    AddData("Scripts/Flowers/flower_02.tsc",
            Lines({"sp \"NameText\" \"FLOWER_02\"", "sp \"Icon\" \"gui/main/flower_icon_01_a\"", "sp \"WaterNeed\" 2",
                   "sp \"RewaterNeed\" 1", "sp \"Bloomings\" 3", "sp \"CompostNeed\" 0", "sp \"Nectars\" 2",
                   "sp \"ExtraSeedChance\" 25", "sp \"Value\" 12", "sp \"DescText\" \"DESC_A\"",
                   "sp \"DescTextB\" \"DESC_B\""}));
    AddData("Scripts/Flowers/flower_03.tsc", Lines({"sp \"CompostNeed\" 2", "sp \"WaterNeed\" 1"}));
    for (const char* kind : {"1", "2"})
      AddData(std::string("Scripts/Items/bag_") + kind + ".tsc",
              Lines({"sp \"ItemClass\" \"seed\"", (std::string("sp \"ItemLevel\" ") + kind).c_str(),
                     "sp \"NameText\" \"ITEM_BAG\""}));
    AddData("Scripts/Items/gym.tsc", Lines({"sp \"ItemClass\" \"gym\"", "sp \"Price\" 100", "sp \"NameText\" \"ITEM_GYM\""}));
    AddData("Scripts/Items/meter.tsc", Lines({"sp \"ItemClass\" \"meter\"", "sp \"NameText\" \"ITEM_METER\""}));
  }
  // The HUD in play over a world that can make entities.
  void Play() {
    HudFixture::Play();
    if (!World()->ArePrototypesBuilt()) World()->CreateBodyClasses();
  }
  template <typename tEntity>
  tEntity* Spawn(const char* name, const char* type) {
    return dynamic_cast<tEntity*>(World()->SpawnEntity(name, type));
  }
  ceItem* Item(const char* name) {
    auto* item = Spawn<ceItem>(name, "ITEM");
    item->Load(name);
    return item;
  }
  void Write(cBody* entity) { Hud()->WriteFieldHint(entity, World(), Level()); }
  std::string Title() const { return Hud()->GetHintTitle().GetText(); }
  std::string Body() const { return Hud()->GetHintText().GetText(); }
};

TEST_F(InfoPanelTest, JarsFlowersAndPlacesWriteTheirHintsInTheirColours) {
  Play();
  auto* jar = Spawn<ceJar>("mix", "JAR");
  jar->SetOrder(-1, -1);
  Write(jar);
  EXPECT_EQ(Title(), "Honey jar");
  EXPECT_EQ(Body(), "Mixed honey");
  EXPECT_EQ(Hud()->GetHintTitleTopColor(), 0xFFFFFF40u);
  EXPECT_EQ(Hud()->GetHintTextTopColor(), 0xCFFFFF80u);
  // Every portion of the empty mix jar is the mixed icon, fading to grey.
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Hud()->GetDetailIcon(i)->GetImageName(), "gui/main/flower_icon_00_a") << i;
    EXPECT_EQ(Hud()->GetDetailIcon(i)->GetFadeTarget(), 0x80808080u) << i;
  }
  // A conveyor jar for kind 1 names its honey; one still waiting in line says nothing.
  auto* waiting = Spawn<ceJar>("conveyor", "JAR");
  waiting->SetOrder(0, 1);
  waiting->SetState(ceJar::kWaiting);
  Write(waiting);
  EXPECT_EQ(Title(), "");
  waiting->SetState(ceJar::kAtFillingSpot);
  Write(waiting);
  EXPECT_EQ(Body(), "Tulip honey");
  EXPECT_EQ(Hud()->GetDetailIcon(0)->GetImageName(), "gui/main/flower_icon_01_a");

  auto* place = Spawn<ceFlower>("place", "FLOWER");
  Write(place);
  EXPECT_EQ(Title(), "Seed place");
  EXPECT_EQ(Body(), "");
  EXPECT_EQ(Hud()->GetHintTitleTopColor(), 0xFFFFC040u);
  place->SetFlowerIndex(1, false);
  place->SetState(ceFlower::kGrowing);
  Write(place);
  EXPECT_EQ(Title(), "Tulip");
  EXPECT_EQ(Body(), "Growing");
  EXPECT_EQ(Hud()->GetHintTitleBottomColor(), 0xFF00C000u);
}

TEST_F(InfoPanelTest, ASeedBagsDetailsWaitForThePointerToRestAndANeedOfNoneLeavesThePanel) {
  Play();
  const cVector pointer{400.0f, 300.0f, 0.0f};
  struct sCase {
    const char* bag;
    const char* title;
    bool compostShown;
  };
  for (const sCase& c : {sCase{"bag_1", "Tulip seeds #Cax3", false}, sCase{"bag_2", "Tulip seeds #Crx0", true}}) {
    SCOPED_TRACE(c.bag);
    ceItem* bag = Item(c.bag);
    if (!c.compostShown) bag->SetSeeds(3);
    float rested = 0.0f;
    // Until the pointer has rested 0.7 s the panel shows the title alone.
    while (Hud()->GetInfoText()->GetText().IsEmpty() && rested < 2.0f) {
      Write(bag);
      Hud()->ShowInfo(Hud(), bag, 0.125f);
      rested += 0.125f;
      EXPECT_EQ(Hud()->GetInfoTitle()->GetText(), c.title);
    }
    EXPECT_FLOAT_EQ(rested, 0.875f) << "the details come on the update after 0.7 s";
    EXPECT_TRUE(Hud()->AreDetailsWanted());
    if (!c.compostShown) {
      EXPECT_EQ(Hud()->GetInfoText()->GetText(), "\n\n\n\nValue\n\n\nBright.\nSells well.");
      const char* const counters[] = {"x5", "x0", "x3", "x6", "25%", "12 a jar"};
      for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Hud()->GetDetailCounter(i)->GetText(), counters[i]) << i;
      EXPECT_EQ(Hud()->GetDetailIcon(2)->GetImageName(), "gui/main/flower_icon_01_a");
    }
    Hud()->PlaceInfo(pointer);
    // The water row stays; compost goes out of sight when the kind needs none.
    EXPECT_FLOAT_EQ(X(Hud()->GetDetailIcon(0)), 440.0f);
    EXPECT_FLOAT_EQ(X(Hud()->GetDetailCounter(0)), 484.0f);
    EXPECT_FLOAT_EQ(Y(Hud()->GetDetailCounter(0)), 356.0f);
    EXPECT_FLOAT_EQ(X(Hud()->GetDetailIcon(1)), c.compostShown ? 524.0f : -128.0f);
    EXPECT_FLOAT_EQ(Y(Hud()->GetDetailCounter(1)), c.compostShown ? 356.0f : -128.0f);
    EXPECT_FLOAT_EQ(Y(Hud()->GetDetailIcon(5)), 504.0f);
    // Leaving for a widget of another owner fades the panel out.
    Hud()->ShowInfo(Hud()->GetGoalLabel(), nullptr, 0.125f);
    EXPECT_FLOAT_EQ(Hud()->GetInfoFadeTimer(), 0.3f);
    Hud()->GetInfoTitle()->SetText(cString());
    Hud()->GetInfoText()->SetText(cString());
    Advance(0.5f);
  }
}

TEST_F(InfoPanelTest, InTheShopItemsShowTheirPriceAndWhetherTheMoneyReaches) {
  Play();
  ceItem* gym = Item("gym");
  struct sCase {
    int32_t mode;
    float money;
    const char* body;
  };
  const sCase cases[] = {
      {cGameInterface::kModeShop, 150.0f, "#cy$100\n\n#cgClick to buy!"},
      {cGameInterface::kModeShop, 100.0f, "#cy$100\n\n#cgClick to buy!"},
      {cGameInterface::kModeShop, 99.0f, "#cy$100\n\n#crNot enough money"},
      {cGameInterface::kModeDay, 150.0f, ""},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.body);
    game->GetProfile()->SetItemState("gym", ceItem::kOffered);
    game->GetProfile()->SetProperty("TotalMoney", c.money);
    Hud()->SetMode(c.mode);
    Write(gym);
    EXPECT_EQ(Title(), "Gym");
    EXPECT_EQ(Body(), c.body);
    EXPECT_FALSE(Hud()->AreDetailsWanted());
  }
}

TEST_F(InfoPanelTest, TheMeterTellsTheRunningOrdersTimeAndBonuses) {
  Play();
  ceItem* meter = Item("meter");
  Write(meter);
  EXPECT_EQ(Title(), "Meter");
  EXPECT_EQ(Body(), "No orders");
  Level()->SetProperty("Save_OrderTimeOutMax", 68.0f);
  Level()->SetProperty("Save_OrderTimeOut", 65.5f);
  Level()->SetProperty("Save_OrderBonus", 20.0f);
  Level()->SetProperty("Save_TimeBonus", 10.0f);
  Write(meter);
  EXPECT_EQ(Body(), "1:05\n\nBonus: $20\n+ Time bonus: $9");
  Level()->SetProperty("Save_TimeBonus", 0.0f);
  Write(meter);
  EXPECT_EQ(Body(), "1:05\n\nBonus: $20");
}

TEST_F(InfoPanelTest, ThePanelKeepsInsideTheScreenAndClearOfTheHudsPanels) {
  // A block reaching 400 right and 300 down from its anchor, on a 4:3 screen.
  const cGameInterface::sInfoArea bar{0.0f, 1075.0f, 1600.0f, 1200.0f};
  const cGameInterface::sInfoArea speech{156.0f, 947.0f, 716.0f, 1203.0f};
  struct sCase {
    float px, py, bottom;
    const cGameInterface::sInfoArea* area;
    float x, y;
  };
  const sCase cases[] = {
      {100.0f, 100.0f, 300.0f, nullptr, 100.0f, 100.0f},    // room below the pointer: at the pointer
      {1500.0f, 100.0f, 300.0f, nullptr, 1168.0f, 100.0f},  // pushed in from the right edge
      {-100.0f, 100.0f, 300.0f, nullptr, -32.0f, 100.0f},   // and from the left
      {400.0f, 950.0f, 300.0f, nullptr, 400.0f, 642.0f},    // the bottom edge: above the pointer
      {400.0f, 900.0f, 300.0f, &bar, 400.0f, 592.0f},       // the bar: above the pointer
      {300.0f, 700.0f, 300.0f, &speech, 300.0f, 392.0f},    // the message box: above the pointer
      {400.0f, 1100.0f, 300.0f, &bar, 400.0f, 767.0f},      // the pointer over the bar: above the bar
      {100.0f, 1000.0f, 300.0f, &speech, 100.0f, 639.0f},   // beside the box, which is in the way above: over it
      {1200.0f, 700.0f, 300.0f, &speech, 1168.0f, 700.0f},  // beside the message box: below
      {400.0f, 200.0f, 1100.0f, nullptr, 400.0f, 0.0f},     // too tall for either side: from the top
  };
  for (const sCase& c : cases) {
    const cGameInterface::sInfoPlace at =
        cGameInterface::PlaceInfoPanel(c.px, c.py, 400.0f, c.bottom, 1600.0f, c.area, c.area ? 1 : 0);
    EXPECT_FLOAT_EQ(at.x, c.x) << c.px << " " << c.py;
    EXPECT_FLOAT_EQ(at.y, c.y) << c.px << " " << c.py;
  }
  // The tutorial's hint over the pointer and the bar under it: beside the
  // hint, on the side nearer the pointer that has room.
  struct sBeside {
    float px;
    cGameInterface::sInfoArea hint;
    float x, y;
  };
  const sBeside beside[] = {
      {550.0f, {500.0f, 150.0f, 800.0f, 700.0f}, 768.0f, 492.0f},    // right of it
      {1100.0f, {1000.0f, 150.0f, 1500.0f, 700.0f}, 592.0f, 492.0f},  // no room right: left of it
  };
  for (const sBeside& c : beside) {
    const cGameInterface::sInfoArea areas[] = {bar, c.hint};
    const cGameInterface::sInfoPlace at = cGameInterface::PlaceInfoPanel(c.px, 800.0f, 400.0f, 300.0f, 1600.0f, areas, 2);
    EXPECT_FLOAT_EQ(at.x, c.x) << c.px;
    EXPECT_FLOAT_EQ(at.y, c.y) << c.px;
  }
}

TEST_F(InfoPanelTest, ASeedBagsPanelOverTheBarGoesAboveThePointerWithItsRowsUnderItsTitle) {
  Play();
  Hud()->GetBottomBar()->SetIPosition(0.0f, 1075.0f);  // up, as in the day
  ceItem* bag = Item("bag_1");
  bag->SetSeeds(3);
  for (int32_t i = 0; i < 16 && Hud()->GetInfoText()->GetText().IsEmpty(); ++i) {
    Write(bag);
    Hud()->ShowInfo(Hud(), bag, 0.125f);
  }
  ASSERT_TRUE(Hud()->AreDetailsWanted());
  Hud()->PlaceInfo({600.0f, 1000.0f, 0.0f});
  const float anchor = Y(Hud()->GetInfoTitle()) - 8.0f;
  EXPECT_LE(anchor + 56.0f + Hud()->GetInfoText()->GetTextHeight(), 1075.0f) << "the text clear of the bar";
  EXPECT_LE(anchor + 268.0f, 1075.0f) << "and the counters";
  EXPECT_FLOAT_EQ(Y(Hud()->GetInfoText()), anchor + 56.0f);
  EXPECT_FLOAT_EQ(Y(Hud()->GetDetailIcon(0)), anchor + 56.0f) << "the first row under the title";
  EXPECT_FLOAT_EQ(Y(Hud()->GetDetailCounter(5)), anchor + 204.0f);
  EXPECT_GE(Hud()->GetDetailCounter(5)->GetWidth(), 200.0f) << "the money's words on one line";
}

TEST_F(InfoPanelTest, TheDragIconCarriesTheSeedsPictureAtThePointer) {
  Play();
  PointAt(300.0f, 200.0f);
  Step(0.02f);
  EXPECT_TRUE(Hud()->GetDragIcon()->IsHidden());
  World()->SelectSeedKind(1);
  Advance(0.125f);
  EXPECT_FALSE(Hud()->GetDragIcon()->IsHidden());
  EXPECT_EQ(Hud()->GetDragIcon()->GetImageName(), "gui/main/flower_icon_01_a");
  EXPECT_FLOAT_EQ(X(Hud()->GetDragIcon()), 268.0f);
  EXPECT_FLOAT_EQ(Y(Hud()->GetDragIcon()), 168.0f);
  World()->SelectSeedKind(-1);
  Advance(0.125f);
  EXPECT_TRUE(Hud()->GetDragIcon()->IsHidden());
}

}  // namespace
