// The first level played to its end on the shipped data by a new player who
// only clicks: from a fresh user folder through the name entry and the map
// into level_1_01, the whole day, its verdict and results, the profile saved
// as earned, and back to the main menu.

#include <cstdio>

#include "data/MenuRun.h"
#include "entities/ceJar.h"
#include "game/cGameWorld.h"
#include "interface/cGameInterface.h"

namespace {

class PlayedDayRunTest : public MenuRun {};

TEST_F(PlayedDayRunTest, ANewPlayerPlaysTheFirstDayToItsEndAndTheResultsSaveWhatWasEarned) {
#ifdef TESK_SANITIZED
  GTEST_SKIP() << "a whole day is too slow under the sanitizers; the saved and continued days run there";
#endif
  ASSERT_NO_FATAL_FAILURE(NewPlayerStartsLevel("Ann", "level_1_01"));
  cMenuInterface* menu = game->GetMenu();
  cLevel* level = game->GetLevel();
  ASSERT_EQ(level->GetStringProperty("OriginalName"), "level_1_01");
  const float goal = level->GetProperty("MoneyGoal");
  const float dayTime = level->GetProperty("DayTime");
  ASSERT_GT(dayTime, 0.0f);

  // The day, played by clicks alone until the HUD has shown its end.
  const sPlayed played = PlayMission(dayTime + 120.0f);
  const float money = played.money;
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateResults) << "after " << played.seconds << " s";
  const bool won = money >= goal;
  std::printf("level_1_01: earned %.0f of the goal %.0f (margin %+.0f) in %.0f s with %d clicks\n", money, goal,
              money - goal, dayTime, played.clicks);
  EXPECT_TRUE(won) << "a new player reaches the first level's goal in one day: " << money << " of " << goal;
  EXPECT_EQ(menu->GetTryAgain()->IsEnabled(), !won) << "TRY AGAIN only after a missed goal";

  // OK: the profile holds the level as earned, and the map shows again.
  Advance(1.1f);
  ClickOn(menu->GetResultsOk());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  const std::string profile = Read("profile0.tsc");
  EXPECT_EQ(profile.rfind("MissionInProgress 0\r\n", 0), 0u);
  const bool completed = profile.find("SetLevelState \"level_1_01\" 2\r\n") != std::string::npos ||
                         profile.find("SetLevelState \"level_1_01\" 3\r\n") != std::string::npos;
  EXPECT_EQ(completed, won) << profile;
  EXPECT_EQ(game->GetProfile()->GetProperty("TotalMoney"), money) << "the day's money is the player's";

  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  EXPECT_EQ(Logged("TextID"), 0);
  EXPECT_EQ(Logged("not found"), 0) << "no file is missing";
}

}  // namespace
