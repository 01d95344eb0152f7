// The level's day: orders that come after their wait, warn, time out or
// complete and pay; the clock with the seed bags' payout; rain and thunder.

#include "entities/ceItem.h"
#include "entities/ceLight.h"
#include "game/DayFixture.h"
#include "gui/ciImagePanel.h"
#include "graphics/cpsGrains.h"

namespace {

// Checks the level's rules for a running day by writing its clock and timers as properties,
// advancing Level() by chosen steps and reading back the level, jars, HUD, texts and sounds.
// Setting the properties lets a case start seconds before the moment it is about, rather than
// playing a whole day. Jars that must reach or leave their spots are stepped separately through
// their own Update, so the order's time stands still meanwhile. Sounds are counted from the last
// clearing of the file calls, which the fixture does once the level plays.
class DayRulesTest : public DayFixture {
 protected:
  // The base must run first: Hud() goes through the game and its world, which exist only after
  // Start and the level load.
  void SetUp() override {
    DayFixture::SetUp();
    Hud()->SetMode(cGameInterface::kModeDay);
  }
  void OnLevel(std::initializer_list<const char*> lines) {
    for (const char* line : lines) ExecuteLine(Level(), line);
  }
  // One order slot with one order: kind 0 on place 0, 60 s, weight 100, bonus 10, time bonus 10.
  void OneOrder() { OnLevel({"setorderwait 1 1", "OrderSetup 0 0 -1 -1 60 100 10 10", "setorder 0 100", "starttimer"}); }
  // Compares whole texts, colour codes and line breaks included, so a caller must give the exact
  // string and not a part of it.
  bool HasText(const char* text) const {
    for (const std::string& shown : Texts())
      if (shown == text) return true;
    return false;
  }
  // Looks through the world's direct children only and returns the first seed bag, or null when
  // there is none.
  ceItem* SeedBag() const {
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(World()->GetChild(i));
      if (item && item->IsSeedBag()) return item;
    }
    return nullptr;
  }
};

TEST_F(DayRulesTest, AnOrderComesAfterItsWaitWithItsJarIconsTextsLightAndSound) {
  OneOrder();
  Level()->Update(0.5f);
  EXPECT_FLOAT_EQ(Level()->GetProperty("Save_OrderTimer"), 1.0f) << "the wait is drawn when nothing runs";
  // The wait is exactly 1 s, as both its bounds are 1. The step that drew it took nothing off, so
  // 0.4 s is left here and the next 0.5 s brings the order.
  Level()->Update(0.6f);
  EXPECT_EQ(JarOf(0)->GetState(), ceJar::kWaiting);
  Level()->Update(0.5f);
  EXPECT_EQ(JarOf(0)->GetState(), ceJar::kMovingIn);
  EXPECT_EQ(JarOf(0)->GetFlowerIndex(), 0);
  EXPECT_EQ(JarOf(1)->GetState(), ceJar::kWaiting) << "the order names no jar on place 1";
  // The setup gives 60 s but the running order starts with 68 s, so 8 s are added when it comes.
  EXPECT_FLOAT_EQ(Level()->GetOrderTimeOut(), 68.0f);
  EXPECT_FLOAT_EQ(Level()->GetOrderTimeOutMax(), 68.0f);
  EXPECT_EQ(Level()->GetOrderBonus(), 10);
  EXPECT_EQ(Level()->GetProperty("Stat_AllOrders"), 1.0f);
  EXPECT_EQ(Heard("sfx/event_neworder"), 1);
  EXPECT_TRUE(HasText("Make"));
  EXPECT_TRUE(HasText("New"));
  EXPECT_FALSE(Hud()->GetOrderIcon(0)->IsHidden());
  EXPECT_TRUE(Hud()->GetOrderIcon(1)->IsHidden());
  ceLight* light = World()->GetExplosionLight();
  EXPECT_TRUE(light->IsFlashing());
  EXPECT_TRUE(Near(light->GetPosition(), {30.0f, 30.0f, 0.0f})) << "at the meter";
  // The three steps make 1.6 s, taken from the 600 s the level script sets.
  EXPECT_NEAR(Level()->GetProperty("DayTime"), 598.4f, 1e-3f);
}

TEST_F(DayRulesTest, NearTheDaysEndAnOrderIsCutToFiveSecondsBeforeItAndNoneComesInTheLastHalfMinute) {
  OneOrder();
  struct sCase {
    float dayTime;
    float timeOut;  // 0: no order
  };
  // At 31 s the cut gives 31 - 5 = 26, reckoned from the clock before this step's half second
  // comes off. At exactly 30 s no order comes, and at 100 s the full 68 s fit.
  for (const sCase c : {sCase{31.0f, 26.0f}, sCase{30.0f, 0.0f}, sCase{100.0f, 68.0f}}) {
    // Ends the order left by the case before, so that the wait can run out and bring a new one.
    Level()->SetProperty("Save_OrderTimeOut", 0.0f);
    Level()->SetProperty("Save_OrderTimeOutMax", 0.0f);
    Level()->SetProperty("DayTime", c.dayTime);
    Level()->SetProperty("Save_OrderTimer", 0.5f);
    Level()->Update(0.5f);
    EXPECT_FLOAT_EQ(Level()->GetOrderTimeOut(), c.timeOut) << c.dayTime;
  }
}

TEST_F(DayRulesTest, AnOrderWarnsAtThirtySecondsTimesOutAndLetsItsJarsGo) {
  OneOrder();
  Level()->SetProperty("Save_OrderTimer", 0.1f);
  Level()->Update(0.1f);
  ceJar* jar = JarOf(0);
  // The jar must stand at its spot before the order fails, so that its leaving can be seen. The
  // bound of 2000 steps, 20 s, keeps a stuck jar from hanging the test.
  for (int i = 0; i < 2000 && jar->GetState() != ceJar::kAtFillingSpot; ++i) jar->Update(0.01f, 0.01f);
  // 75 steps of half a second bring 68 down to 30.5, just short of the warning; the next step
  // reaches 30. Halves are exact in a float, so no rounding error builds up.
  for (float left = 68.0f; left > 30.5f; left -= 0.5f) Level()->Update(0.5f);
  EXPECT_EQ(Heard("sfx/event_warning"), 0);
  Level()->Update(0.5f);
  EXPECT_EQ(Heard("sfx/event_warning"), 1);
  EXPECT_TRUE(HasText("Hurry"));
  Level()->Update(0.5f);
  EXPECT_EQ(Heard("sfx/event_warning"), 1) << "once";
  // 29.5 s are left here. 58 steps take 29 of them and leave 0.5 for the step that ends the order.
  for (int i = 0; i < 58; ++i) Level()->Update(0.5f);
  EXPECT_GT(Level()->GetOrderTimeOut(), 0.0f);
  Level()->Update(0.5f);
  EXPECT_EQ(Level()->GetOrderTimeOut(), 0.0f);
  EXPECT_EQ(Level()->GetOrderTimeOutMax(), 0.0f);
  EXPECT_TRUE(HasText("Late"));
  EXPECT_EQ(Heard("sfx/event_fail"), 1);
  EXPECT_EQ(Hud()->GetWaitingMessage(), "HINT_BOX_FAILEDORDER");
  EXPECT_EQ(jar->GetState(), ceJar::kLeaving);
  EXPECT_EQ(Level()->GetProperty("Stat_CompletedOrders"), 0.0f);
}

TEST_F(DayRulesTest, AnOrderCompletesWhenEveryJarAtItsSpotIsFullAndPaysItsBonusAndTheTimeLeftsShare) {
  struct sCase {
    float dayTime;
    float pays;
  };
  size_t texts = 0;
  // A quarter of the time is left, 17 of 68 s, so the time bonus of 10 gives 2.5 on top of 100;
  // the half is not paid. The second case has the clock at 0, where a completed order pays
  // nothing.
  for (const sCase c : {sCase{100.0f, 102.0f}, sCase{0.0f, 0.0f}}) {
    ceJar* zero = AtSpot(0, 0, 5);
    ceJar* one = AtSpot(1, 1, 4);
    Level()->SetProperty("DayTime", c.dayTime);
    Level()->SetProperty("LevelMoney", 0.0f);
    Level()->SetProperty("Save_OrderTimeOut", 17.0f);
    Level()->SetProperty("Save_OrderTimeOutMax", 68.0f);
    Level()->SetProperty("Save_OrderBonus", 100.0f);
    Level()->SetProperty("Save_TimeBonus", 10.0f);
    // Cleared for each case, so the completion sound is counted afresh.
    platform.GetFiles().ClearCalls();
    texts = Texts().size();
    // A step of zero seconds checks the order without using up its time, which keeps the share at
    // exactly 17 / 68.
    Level()->Update(0.0f);
    EXPECT_EQ(zero->GetState(), ceJar::kAtFillingSpot) << "one of the two is not full yet";
    one->AddHoney(1);
    Level()->Update(0.0f);
    EXPECT_EQ(Level()->GetProperty("LevelMoney"), c.pays);
    EXPECT_EQ(Level()->GetProperty("Stat_OrderMoney"), 102.0f) << "paid once, on the day";
    EXPECT_EQ(Heard("sfx/event_completed"), 1);
    EXPECT_TRUE(HasText("Done\n#Ca#ca$#C0#c0102")) << "shown on the day only, and still on show after it";
    // The money's text on the day, and each new bonus spot's.
    EXPECT_EQ(Texts().size(), texts + (c.dayTime > 0.0f ? 1 + 3 : 1));
    // There are four places and the spots stay from case to case: the first takes three, the
    // second finds one left.
    EXPECT_EQ(BonusSpots(), c.dayTime > 0.0f ? 3 : 4) << "two full jars place three, wherever a place is left";
    EXPECT_EQ(zero->GetState(), ceJar::kLeaving);
    EXPECT_EQ(one->GetState(), ceJar::kLeaving);
    EXPECT_EQ(Level()->GetOrderTimeOut(), 0.0f);
    // Both jars must be back to waiting before the next case can order them again.
    for (ceJar* jar : {zero, one}) {
      for (int i = 0; i < 2000 && jar->GetState() != ceJar::kWaiting; ++i) jar->Update(0.01f, 0.01f);
    }
  }
}

TEST_F(DayRulesTest, ABonusSpotIsAnnouncedOverItsPlaceWhenTheScriptOrALoadMakesOne) {
  const auto announced = [&] {
    std::vector<cVector> at;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      if (auto* holder = dynamic_cast<ceTextHolder*>(World()->GetChild(i))) at.push_back(holder->GetTextPosition());
    }
    return at;
  };
  const auto shownAt = [&](const cVector& place) {
    cVector over = place;
    // Up is negative z, so the text is expected 7 units above the place.
    over.z -= 7.0f;
    for (const cVector& at : announced())
      if (Near(at, over)) return true;
    return false;
  };
  // A kind no flower has places nothing and says so.
  for (const char* kind : {"8", "-2", "2147483647"}) {
    // The fixture supplies eight flower scripts; with kinds counted from 0, 8 is the first past
    // the end.
    const std::string line = std::string("bonusspot 1 1 ") + kind;
    OnLevel({line.c_str()});
    EXPECT_EQ(BonusSpots(), 0) << kind;
    EXPECT_EQ(CountHolding(std::string("Cannot place a bonus spot of kind ") + kind + "."), 1) << kind;
  }

  // Any show-text value but 0 shows it.
  OnLevel({"bonusspot 1 0.5 2"});
  // The level picks the place, so all four are searched for the one that took the spot.
  ceFlower* spot = nullptr;
  for (int place = 1; place <= 4; ++place) {
    auto* flower = dynamic_cast<ceFlower*>(World()->FindEntity(("place" + std::to_string(place)).c_str()));
    if (flower && flower->GetInstantIndex() != -1) spot = flower;
  }
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->GetInstantIndex(), 2);
  EXPECT_TRUE(shownAt(spot->GetPosition()));

  // A spot read back from a save, before the flower was ever placed in the world.
  auto* restored = dynamic_cast<ceFlower*>(World()->SpawnEntity("restored", "FLOWER"));
  ASSERT_NE(restored, nullptr);
  // The position goes in before the index, since the announcement is expected over it as soon as
  // the index is read.
  ExecuteLine(restored, "sp \"Position\" 70 10 0");
  ExecuteLine(restored, "sp \"Save_InstantIndex\" 3");
  EXPECT_EQ(restored->GetInstantIndex(), 3);
  EXPECT_TRUE(shownAt({70.0f, 10.0f, 0.0f}));

  // A count beyond the places left stops when none is left, at once.
  OnLevel({"bonusspot 2000000000 0 1"});
  EXPECT_EQ(BonusSpots(), 4) << "every place holds one";
}

TEST_F(DayRulesTest, SeedsLeftInTheBagsPayFiveEachInTheDaysLastTwoSeconds) {
  OnLevel({"starttimer"});
  ceItem* bag = SeedBag();
  ASSERT_NE(bag, nullptr);
  bag->SetSeeds(3);
  Level()->SetProperty("DayTime", 2.5f);
  // Leaves 2.1 s, still too early. The next step passes the 2 s mark and pays 3 seeds at 5 each,
  // 15 in all.
  Level()->Update(0.4f);
  EXPECT_EQ(bag->GetSeeds(), 3);
  Level()->Update(0.2f);
  EXPECT_EQ(bag->GetSeeds(), 0);
  EXPECT_EQ(Level()->GetProperty("LevelMoney"), 15.0f);
  EXPECT_EQ(Level()->GetProperty("Stat_SeedMoney"), 15.0f) << "for the results' line";
  EXPECT_EQ(Player()->GetProperty("TrophyValue3"), 15.0f);
  EXPECT_TRUE(HasText("+$15"));
  // Steps far past the end to show that the clock does not go below 0 and the seeds are not paid
  // again.
  Level()->Update(5.0f);
  EXPECT_EQ(Level()->GetProperty("DayTime"), 0.0f) << "the clock stops at 0";
  EXPECT_EQ(Level()->GetProperty("LevelMoney"), 15.0f);

  // A challenge's clock counts up.
  Level()->SetStringProperty("Type", "challenge");
  Level()->Update(1.5f);
  EXPECT_FLOAT_EQ(Level()->GetProperty("DayTime"), 1.5f);
}

TEST_F(DayRulesTest, ARainShowerSwellsAndFadesOverFifteenSecondsAndThunderFlashesFarAbove) {
  auto* rain = dynamic_cast<cpsGrains*>(World()->FindParticleHolder("ps_rainobject0"));
  ASSERT_NE(rain, nullptr);
  EXPECT_FALSE(rain->IsVisible());
  struct sCase {
    float timer, rate;
  };
  // Half a second after the start and 1.5 s before the end the rain is at half its full 192, so it
  // swells faster than it fades.
  for (const sCase c : {sCase{0.5f, 96.0f}, sCase{5.0f, 192.0f}, sCase{13.5f, 96.0f}}) {
    Level()->SetProperty("Save_RainTimer", c.timer);
    Level()->Update(0.0f);
    EXPECT_FLOAT_EQ(rain->GetMaxAlpha(), c.rate) << c.timer;
    EXPECT_TRUE(rain->IsVisible());
  }
  Level()->SetProperty("Save_RainTimer", 0.1f);
  bool struck = false;
  // Runs the shower from 0.1 to about 13.1 s, still raining. A strike is noted after each step, as
  // the light may have moved on by the end. The 20 steps after this pass 15 s.
  for (int i = 0; i < 130; ++i) {
    Level()->Update(0.1f);
    struck = struck || World()->GetExplosionLight()->GetPosition().z == -200.0f;
  }
  EXPECT_TRUE(struck);
  EXPECT_TRUE(Level()->IsRaining());
  for (int i = 0; i < 20; ++i) Level()->Update(0.1f);
  EXPECT_EQ(Level()->GetRainTimer(), 0.0f) << "the shower is over";
  EXPECT_FALSE(Level()->IsRaining());
}

}  // namespace
