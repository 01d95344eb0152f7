// The HUD's day: the clock and its warnings, the money display counting
// toward the day's earnings with its goal event and coins, the verdict at
// the day's end and a challenge's finish.

#include "entities/ceTextHolder.h"
#include "interface/HudFixture.h"

namespace {

// Checks how the HUD reacts to the level's time and money by writing level properties directly and
// then stepping the HUD by hand. Set changes a property, Advance lets the HUD see it in updates of
// 0.125 s, and the tests read back the clock, the shown money, messages, spawned texts and sounds.
// The goal of 500 and the expert amount of 1000 come from the fixture's level script. Tests that
// play several days in one game pass through the idle mode and start the level again for each day,
// because the profile and the HUD carry over.
class DayClockTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    Play();
    // The world has to be able to make entities before the HUD spawns its screen texts there.
    World()->CreateBodyClasses();
    Hud()->SetMode(cGameInterface::kModeDay);
    platform.GetFiles().ClearCalls();
  }
  // The message waiting, else the one on show.
  cString Said() const {
    return Hud()->GetWaitingMessage().IsEmpty() ? Hud()->GetCurrentMessage() : Hud()->GetWaitingMessage();
  }
  void Set(const char* property, float value) { Level()->SetProperty(property, value); }
  // The colours of the screen texts spawned since `from` children.
  std::vector<uint32_t> TextColors(int32_t from) const {
    std::vector<uint32_t> colors;
    for (int32_t i = from; i < World()->GetChildCount(); ++i) {
      if (auto* holder = dynamic_cast<ceTextHolder*>(World()->GetChild(i))) colors.push_back(holder->GetColor());
    }
    return colors;
  }
};

TEST_F(DayClockTest, TheClockShowsMinutesAndSecondsAndComesDownWhileTheTimerRunsInTheDay) {
  Set("DayTime", 545.7f);
  Advance(0.125f);
  // The fraction is dropped: 545 s is 9 minutes and 5 seconds, with the seconds padded to two
  // digits.
  EXPECT_EQ(Hud()->GetClockText()->GetText(), "9:05");
  EXPECT_FALSE(Hud()->IsClockShown()) << "the timer has not started";
  Set("IsTimerStarted", 1.0f);
  Advance(1.5f);
  EXPECT_TRUE(Hud()->IsClockShown());
  EXPECT_FLOAT_EQ(Y(Hud()->GetClockPanel()), 0.0f);
  Hud()->SetMovieMode(true, true);
  Advance(1.5f);
  EXPECT_FALSE(Hud()->IsClockShown());
  // The panel's picture is 256 high, so at -257 its lower edge lies one unit above the screen.
  EXPECT_FLOAT_EQ(Y(Hud()->GetClockPanel()), -257.0f);
  EXPECT_TRUE(Hud()->GetClockPanel()->IsHidden()) << "parked above the screen";

  // A minute before the end of a day short of its goal the queen says so, once.
  Set("DayTime", 60.5f);
  Advance(0.125f);
  EXPECT_EQ(Hud()->GetCurrentMessage(), "HINT_BOX_ONEMINUTE");
  EXPECT_EQ(Hud()->GetShownPortrait(), 2);
}

TEST_F(DayClockTest, TheClockWarnsWhenItsWholeSecondFallsToThirtyAndToEachOfTheLastTen) {
  Set("DayTime", 35.0f);
  Advance(0.125f);
  // Quarter-second steps show a whole second such as 30 on four updates, 30.75 down to 30.0, yet
  // it warns once: one warning for thirty and ten for the last ten make eleven. The loop ends at
  // 0.75, before the time is up.
  for (float left = 35.0f; left > 0.5f; left -= 0.25f) {
    Set("DayTime", left);
    Advance(0.125f);
  }
  EXPECT_EQ(Heard("sfx/event_ordertime"), 11);
  EXPECT_EQ(Hud()->GetLastClockSecond(), 0);
  // A clock standing at or counting up through a warning second never warns.
  Set("DayTime", 10.0f);
  Advance(1.0f);
  Set("DayTime", 30.5f);
  Advance(1.0f);
  EXPECT_EQ(Heard("sfx/event_ordertime"), 11);
}

TEST_F(DayClockTest, TheDaysVerdictGoesByTheMoneyAgainstTheGoalAndTheExpertAmount) {
  struct sCase {
    float money;
    const char* sound;
    uint32_t color;
    bool won;
    int32_t levelState;
    const char* messages[2];
  };
  // The amounts sit on the edges: 499 is one short of the goal, while exactly 500 and exactly 1000
  // already count as reached.
  const sCase cases[] = {
      {499.0f, "sfx/event_loselevel", 0xCFFF0000u, false, 0, {"HINT_BOX_END_FAIL_A", "HINT_BOX_END_FAIL_B"}},
      {500.0f, "sfx/event_winlevel", 0xCF00FF00u, true, 2, {"HINT_BOX_END_GOAL_A", "HINT_BOX_END_GOAL_B"}},
      {1000.0f, "sfx/event_winlevel", 0xCF00FFFFu, true, 3, {"HINT_BOX_END_EXPERT_A", "HINT_BOX_END_EXPERT_B"}},
  };
  // The profile is not reset between cases, so the expected total grows by 499, then 500, then
  // 1000, the lost day's money included.
  float total = game->GetProfile()->GetProperty("TotalMoney");
  for (const sCase& c : cases) {
    Hud()->SetMode(cGameInterface::kModeDay);
    ExecuteLine(Level(), "start");
    Set("LevelMoney", c.money);
    Set("DayTime", 0.0f);
    platform.GetFiles().ClearCalls();
    // Counted before the update, so that TextColors sees only the texts this verdict spawns.
    const int32_t children = World()->GetChildCount();
    Advance(0.125f);
    EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeEndOfDay) << c.money;
    EXPECT_EQ(Heard(c.sound), 1) << c.money;
    const std::vector<uint32_t> colors = TextColors(children);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2], c.color);
    EXPECT_EQ(Hud()->IsDayWon(), c.won);
    EXPECT_EQ(game->GetProfile()->GetLevelState("fixture"), c.levelState);
    const cString message = Said();
    EXPECT_TRUE(message.Equals(c.messages[0]) || message.Equals(c.messages[1])) << message.GetText();
    total += c.money;
    EXPECT_EQ(game->GetProfile()->GetProperty("TotalMoney"), total) << "the day's money is the player's";
    EXPECT_FALSE(Level()->IsStarted());
    // The display does not count up here: a single update after the day's end shows the full
    // amount.
    EXPECT_EQ(Hud()->GetShownMoney(), c.money);
    Hud()->SetMode(cGameInterface::kModeIdle);
  }
}

TEST_F(DayClockTest, TheDisplayCountsTowardTheMoneyCelebratesTheGoalAsItPassesAndDropsCoinsInTurn) {
  Set("DayTime", 100.0f);
  Set("LevelMoney", 600.0f);
  Advance(0.125f);
  EXPECT_FLOAT_EQ(Hud()->GetShownMoney(), 600.0f * 0.125f * 0.6f);
  EXPECT_EQ(Hud()->GetCoinsDropped(), 0) << "45 of an expert 1000 is no twentieth yet";
  Advance(0.875f);
  // After eight updates the display is past 250, five twentieths of 1000, so the time between
  // coins is what holds the number at three.
  EXPECT_EQ(Hud()->GetCoinsDropped(), 3) << "a coin at most every 0.3 s";
  EXPECT_EQ(Hud()->GetMoneyText()->GetText(), cString::FromInt(static_cast<int>(Hud()->GetShownMoney() + 0.5f), 1));
  EXPECT_EQ(Heard("sfx/event_goalreached"), 0);
  while (Hud()->GetShownMoney() < 500.0f) Advance(0.125f);
  EXPECT_EQ(Heard("sfx/event_goalreached"), 1);
  EXPECT_EQ(Said(), "HINT_BOX_LGOAL");
  // The loop stops on the very update that passes 500, so the timer still has its full 4 s.
  EXPECT_FLOAT_EQ(Hud()->GetLabelTimer(), 4.0f);
  Advance(20.0f);
  EXPECT_FLOAT_EQ(Hud()->GetShownMoney(), 600.0f);
  EXPECT_EQ(Heard("sfx/event_goalreached"), 1) << "once";
  EXPECT_EQ(Heard("sfx/event_expertreached"), 0);

  // Near its target the display still rises 6 a second.
  Set("LevelMoney", 601.0f);
  Advance(0.125f);
  // Six tenths of the remaining gap of 1 would add only 0.075 in this step; the least rate of 6 a
  // second adds 0.75.
  EXPECT_FLOAT_EQ(Hud()->GetShownMoney(), 600.75f);
}

TEST_F(DayClockTest, AChallengeEndsWhenItsDisplayPassesTheGoalAndIsExpertWithinSixMinutes) {
  Level()->SetStringProperty("Type", "challenge");
  // The slower finish comes first, so the stored state has to rise from 2 to 3. The money stays
  // below the expert amount, which leaves the clock to decide, and 360 itself still counts.
  for (float clock : {361.0f, 360.0f}) {
    Hud()->SetMode(cGameInterface::kModeDay);
    ExecuteLine(Level(), "start");
    Set("DayTime", clock);
    Set("LevelMoney", 500.0f);
    const float total = game->GetProfile()->GetProperty("TotalMoney");
    platform.GetFiles().ClearCalls();
    // The limit of 400 updates, 50 s, keeps a day that never ends from hanging the test.
    for (int i = 0; i < 400 && Hud()->GetMode() == cGameInterface::kModeDay; ++i) Advance(0.125f);
    EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeEndOfDay) << clock;
    EXPECT_TRUE(Hud()->IsDayWon());
    EXPECT_EQ(game->GetProfile()->GetLevelState("fixture"), clock <= 360.0f ? 3 : 2) << clock;
    EXPECT_EQ(game->GetProfile()->GetProperty("TotalMoney"), total + 500.0f);
    EXPECT_EQ(Heard("sfx/event_winlevel"), 1);
    EXPECT_EQ(Heard("sfx/event_goalreached"), 0) << "a challenge has no goal event";
    EXPECT_FALSE(Level()->IsStarted());
    Hud()->SetMode(cGameInterface::kModeIdle);
  }
}

}  // namespace
