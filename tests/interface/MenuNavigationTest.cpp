// The menu's clicks and keys: the main menu's flowers, the map's START and
// markers, the pause menu and its questions, the results' buttons, and what
// closing the window saves.

#include "MenuFixture.h"
#include "game/cLevel.h"

namespace {

using tState = cMenuInterface::eState;

// The tests send clicks and keys straight to the menu's event handler and check the state it moves
// to, the level then current and the files written. Because the pointer is bypassed, a marker can
// be clicked before the map has zoomed in. Most moves take effect within the call; going back to
// the main menu may have to wait for its background level to load, which BackToMainMenu handles.
// Tests that need several fresh games call TearDown themselves and start again on the same files.
class MenuNavigationTest : public MenuFixture {
 protected:
  cProfile* Player() const { return game->GetProfile(); }
  // The name comes from the level itself, so it shows what was really loaded, whereas
  // GetSelectedLevel gives the menu's choice.
  std::string Current() const {
    cLevel* level = game->GetLevel();
    return level ? level->GetStringProperty("OriginalName").GetText() : "<none>";
  }
  // Back through state 4, which loads the background again when another level is current.
  void BackToMainMenu() {
    // With the background still current the entry state passes on to the main menu within this
    // call. After a mission it stays in the entry state until the load is over and some frames
    // have run.
    Menu()->SetState(cMenuInterface::kStateMainEntry);
    if (Menu()->GetState() != cMenuInterface::kStateMain) {
      Settle();
      Advance(1.1f);
    }
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_EQ(Menu()->GetState(), cMenuInterface::kStateMain);
  }
  // The frames after SetState let the game reach the new state before anything is sent to the
  // menu.
  void Loading(bool on) {
    game->SetState(on ? cGame::kStateLoading : cGame::kStatePlaying);
    Advance(0.8f);
  }
};

TEST_F(MenuNavigationTest, NothingActsWhileAWorldLoads) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  menu->SetState(cMenuInterface::kStateMission);
  Loading(true);
  ASSERT_EQ(g.GetState(), cGame::kStateLoading);
  Key(kKeyEscape);
  Click(menu->GetGameMenuButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  Loading(false);
  // The same key that was ignored above now pauses, so it was the loading state that held it back.
  Key(kKeyEscape);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStatePause);
}

TEST_F(MenuNavigationTest, TheMainMenuFlowersLeadToTheirScreens) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  const struct {
    int flower;
    tState state;
    bool challenges;
  } cases[] = {{cMenuInterface::kFlowerPlay, cMenuInterface::kStateMap, false},
               {cMenuInterface::kFlowerChallenges, cMenuInterface::kStateMap, true},
               {cMenuInterface::kFlowerOptions, cMenuInterface::kStateOptions, false},
               {cMenuInterface::kFlowerTrophies, cMenuInterface::kStateTrophies, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flower);
    menu->SetState(cMenuInterface::kStateMainEntry);
    // No level was loaded since the start, so the main menu is reached at once and no Settle is
    // needed.
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
    Send(menu->GetFlower(c.flower), kEventMouseEnter);
    EXPECT_FLOAT_EQ(menu->GetWobbleTimer(c.flower), 3.0f) << "the pointer sets it swinging";
    Click(menu->GetFlower(c.flower));
    EXPECT_EQ(menu->GetState(), c.state);
    EXPECT_EQ(menu->GetChosenFlower(), c.flower);
    if (c.state == cMenuInterface::kStateMap) {
      EXPECT_EQ(menu->IsChallengeMap(), c.challenges);
    }
  }
  EXPECT_TRUE(menu->IsFromMainMenu()) << "the trophies were opened from the main menu";

  menu->SetState(cMenuInterface::kStateMainEntry);
  Click(menu->GetChangePlayer());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  // Changing the player is not one of the flowers, so the choice is cleared to -1 rather than left
  // at the last flower.
  EXPECT_EQ(menu->GetChosenFlower(), -1);

  menu->SetState(cMenuInterface::kStateMainEntry);
  Click(menu->GetFlower(cMenuInterface::kFlowerQuit));
  // Leaving takes time, so the target state is checked, not the current one.
  EXPECT_EQ(g.GetTargetState(), cGame::kStateQuitting);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateLeaving);
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 4);
}

TEST_F(MenuNavigationTest, PlayWithAMissionInProgressAsksWhetherToContinueIt) {
  // The saved level must be there before the game starts. It names another level than the first
  // and an amount of its own, so that the checks below can tell a restored day from a fresh one.
  AddUser("profile0_level.tsc", Lines({"sp \"OriginalName\" \"level_1_02\"", "sp \"LevelMoney\" 40"}));
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  // Marks a mission in progress in the player's file, which is what makes PLAY ask.
  Player()->Save(true);
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateContinueQuestion);
  Click(menu->GetNoButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);

  menu->SetState(cMenuInterface::kStateMainEntry);
  // Answering No did not discard the saved day: the next PLAY asks again.
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateContinueQuestion);
  Click(menu->GetYesButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  EXPECT_EQ(Current(), "level_1_02") << "the saved level";
  EXPECT_FLOAT_EQ(g.GetLevel()->GetProperty("LevelMoney"), 40.0f);
  EXPECT_TRUE(g.GetLevel()->IsLoadedFromSave());
}

// The world counts before the level number: level_3_01 wins over level_2_10, and within world 2
// level_2_10 wins over level_2_09. With no progress at all, level_1_01 is started.
TEST_F(MenuNavigationTest, StartPlaysTheHighestUnlockedLevelOfTheHighestWorld) {
  const struct {
    std::vector<const char*> unlocked;
    const char* started;
  } cases[] = {
      {{}, "level_1_01"}, {{"level_2_09", "level_2_10"}, "level_2_10"}, {{"level_2_10", "level_3_01"}, "level_3_01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.started);
    // Each case needs a player without the progress of the one before. SetUp is not run again, so
    // the game's data files from the first SetUp serve every pass.
    TearDown();
    cGame& g = StartAtMainMenu();
    // The levels are set to completed, which counts as unlocked for START.
    for (const char* level : c.unlocked) Player()->SetLevelState(level, cProfile::kLevelCompleted);
    Click(Menu()->GetFlower(cMenuInterface::kFlowerPlay));
    ASSERT_EQ(Menu()->GetState(), cMenuInterface::kStateMap);
    Click(Menu()->GetStartButton());
    EXPECT_EQ(Menu()->GetState(), cMenuInterface::kStateMission);
    EXPECT_EQ(Menu()->GetSelectedLevel(), c.started);
    EXPECT_EQ(Current(), c.started);
    // Every name tried on the way has an entry now.
    EXPECT_NE(g.GetProfile()->GetLevelStates().Find("level_4_10"), nullptr);
  }
}

// Both levels are completed beforehand, so the difference lies in the map alone: the normal one
// asks before a replay, the challenge one does not.
TEST_F(MenuNavigationTest, ACompletedMarkerAsksOnTheNormalMapAndStartsAtOnceOnTheChallengeMap) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  Player()->SetLevelState("level_1_01", cProfile::kLevelCompleted);
  Player()->SetLevelState("challenge_01", cProfile::kLevelCompleted);
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Click(menu->GetMissionMarker("level_1_01"));
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateStartQuestion);
  EXPECT_EQ(menu->GetSelectedLevel(), "level_1_01");
  // No returns to the map with nothing started, so the same marker can be clicked again for the
  // Yes case.
  Click(menu->GetNoButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  Click(menu->GetMissionMarker("level_1_01"));
  Click(menu->GetYesButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  EXPECT_EQ(Current(), "level_1_01");

  // level_1_01 is the current level now, so this goes through a load of the background.
  BackToMainMenu();
  Click(menu->GetFlower(cMenuInterface::kFlowerChallenges));
  Click(menu->GetMissionMarker("challenge_01"));
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  EXPECT_EQ(Current(), "challenge_01");

  // A marker of a level the game does not know starts nothing.
  BackToMainMenu();
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  // The marker is added by hand and no level file stands behind it, so the click finds a marker
  // but no level to load.
  menu->AddMissionMarker("normal", "level_9_01", 10.0f, 10.0f);
  Click(menu->GetMissionMarker("level_9_01"));
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
}

TEST_F(MenuNavigationTest, EscapeAndSpaceTogglePauseOnlyDuringAMission) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  // Each key is tried in the main menu and on the map, where it must change nothing, and then
  // twice in a mission, where it pauses and resumes.
  for (const int key : {kKeyEscape, kKeySpace}) {
    SCOPED_TRACE(key);
    menu->SetState(cMenuInterface::kStateMainEntry);
    Key(key);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
    menu->SetState(cMenuInterface::kStateMap);
    Key(key);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
    menu->SetState(cMenuInterface::kStateMission);
    Key(key);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStatePause);
    Key(key);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  }
  // The loop ends in the mission state, which the button's two clicks rely on.
  Click(menu->GetGameMenuButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStatePause);
  Click(menu->GetGameMenuButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
}

TEST_F(MenuNavigationTest, ThePauseMenuContinuesAbortsOrSavesAndQuits) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cGameInterface* hud = g.GetWorld()->GetHUD();
  g.LoadLevel("level_1_01");
  menu->SetState(cMenuInterface::kStateMission);
  // Runs the level's start command, so there is a day under way that aborting can end.
  ExecuteLine(g.GetLevel(), "start");
  // An amount other than 0, so that the reset by the abort shows.
  g.GetLevel()->SetProperty("LevelMoney", 75.0f);

  Key(kKeyEscape);
  Click(menu->GetContinueButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  EXPECT_NE(User("config.tsc").find("LastProfile profile0"), std::string::npos);

  Key(kKeyEscape);
  Click(menu->GetAbortButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateAbortQuestion);
  Click(menu->GetNoButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStatePause);
  Click(menu->GetAbortButton());
  // Puts the HUD in a mode other than idle, so the check after Yes sees a real change.
  hud->SetMode(cGameInterface::kModeDay);
  Click(menu->GetYesButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateResults);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIdle);
  EXPECT_FLOAT_EQ(g.GetLevel()->GetProperty("LevelMoney"), 0.0f);
  EXPECT_FALSE(g.GetLevel()->IsStarted());

  // Saving a day that is over already shows its results.
  menu->SetState(cMenuInterface::kStateMission);
  menu->SetState(cMenuInterface::kStatePause);
  // With the day at its end, the same button leads to the results instead of the main menu.
  hud->SetMode(cGameInterface::kModeEndOfDay);
  Click(menu->GetSaveQuitButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateResults);

  // Otherwise the game is saved, and back to the main menu.
  ExecuteLine(g.GetLevel(), "start");
  menu->SetState(cMenuInterface::kStateMission);
  menu->SetState(cMenuInterface::kStatePause);
  hud->SetMode(cGameInterface::kModeDay);
  Click(menu->GetSaveQuitButton());
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIdle);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMainEntry) << "the background loads again";
  // rfind with position 0 matches at the very start only, so this asks for the file to begin with
  // that line.
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 1\r\n", 0), 0u);
  EXPECT_NE(User("profile0_level.tsc"), "<missing>");
}

TEST_F(MenuNavigationTest, TheResultsLeadBackToWhereTheyCameFromAndTryAgainReplaysTheLevel) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Click(menu->GetMissionMarker("level_1_01"));
  ASSERT_EQ(Current(), "level_1_01");
  menu->SetState(cMenuInterface::kStateResults);
  // Set after the results are open, so its presence in the file below shows that OK writes the
  // player; completed is stored as 2.
  Player()->SetLevelState("level_1_01", cProfile::kLevelCompleted);
  Click(menu->GetResultsOk());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  EXPECT_NE(User("profile0.tsc").find("SetLevelState \"level_1_01\" 2"), std::string::npos);
  // With the results confirmed there is no day left to continue, so PLAY would not ask.
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);

  // Try again plays the level that was played, not the map's last choice.
  g.LoadLevel("level_1_02");
  menu->SetState(cMenuInterface::kStateResults);
  ASSERT_FALSE(menu->GetTryAgain()->IsSuspended());
  Click(menu->GetTryAgain());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  EXPECT_EQ(Current(), "level_1_02");

  // Opened from the trophies of the main menu, OK goes back there.
  BackToMainMenu();
  Click(menu->GetFlower(cMenuInterface::kFlowerTrophies));
  // The results are entered from the trophies here, without a level played, to check where OK
  // leads.
  menu->SetState(cMenuInterface::kStateResults);
  Click(menu->GetResultsOk());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain) << "through 4, with the background up";
  // The trophies' MENU goes to the main menu; the map's STATUS opens them not from it.
  menu->SetState(cMenuInterface::kStateTrophies);
  // The trophies and the map share this button.
  Click(menu->GetMapMenuButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Click(menu->GetMapStatusButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateTrophies);
  // The flag tells the two ways into the trophies apart; the earlier visit from the main menu must
  // not leave it set.
  EXPECT_FALSE(menu->IsFromMainMenu());
}

TEST_F(MenuNavigationTest, ClosingTheWindowSavesTheGameDuringAMissionAndThePlayerInTheMenus) {
  // In the menus only the player is written; a day saved earlier stays on
  // offer, unless the day was played on to its results.
  for (const bool results : {false, true}) {
    SCOPED_TRACE(results ? "results" : "main menu");
    TearDown();
    cGame& g = StartAtMainMenu();
    // Only the player is saved, with a mission marked as in progress. No level file is written, so
    // one found after the quit would have come from the quit itself.
    Player()->Save(true);
    if (results) Menu()->SetState(cMenuInterface::kStateResults);
    g.RequestQuit();
    // From the main menu the mark stays at 1, while the results clear it to 0.
    EXPECT_EQ(User("profile0.tsc").rfind(results ? "MissionInProgress 0\r\n" : "MissionInProgress 1\r\n", 0), 0u);
    EXPECT_EQ(User("profile0_level.tsc"), "<missing>");
  }

  for (const tState state : {cMenuInterface::kStateMission, cMenuInterface::kStatePause}) {
    SCOPED_TRACE(state);
    TearDown();
    // User files outlast TearDown. A level file left by the pass before would satisfy the last
    // check even if this quit wrote nothing.
    platform.GetFiles().RemoveFile((std::string(kUser) + "profile0_level.tsc").c_str());
    cGame& again = StartAtMainMenu();
    again.LoadLevel("level_1_01");
    ExecuteLine(again.GetLevel(), "start");
    // The pause is entered by way of the mission, as in play; for the mission case the second call
    // just repeats the state.
    Menu()->SetState(cMenuInterface::kStateMission);
    Menu()->SetState(state);
    again.RequestQuit();
    EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 1\r\n", 0), 0u);
    EXPECT_NE(User("profile0_level.tsc"), "<missing>");
  }
}

}  // namespace
