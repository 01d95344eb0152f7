// The game application: its start-up with the catalogues and the start-up
// script, its states and fades, quitting, and the choice of the last player.

#include "GameFixture.h"
#include "editor/cEditor.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "gui/cButton.h"

namespace {

using tNames = std::vector<std::string>;

// Keeps the list's own order, so comparing the result with a literal checks the sorting as well as
// the contents.
tNames NamesIn(const cSortedList& list) {
  tNames names;
  for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i)->GetName().GetText());
  return names;
}

// The two faders have different jobs in these tests: the middle one covers the change into and out
// of a load, the top one the fade from black at the start and the fade to black on quitting.
class GameTest : public GameFixture {
 protected:
  cFader* Middle() const { return Ui()->GetMiddleFader(); }
  cFader* Top() const { return Ui()->GetTopFader(); }
};

TEST_F(GameTest, StartUpBuildsThePartsAndTheCataloguesAndRunsTheStartScript) {
  // Five files, of which two are players. The other three each miss the pattern in one way: a
  // wrong extension, no number after "profile", and a leading dot. The catalogue check further
  // down expects exactly profile0 and profile1.
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  AddUser("profile1.tsc", Lines({"sp \"PlayerName\" \"Bo\""}));
  AddUser("profileX.txt", "not a profile");
  AddUser("profileX.tsc", "not a profile's name");
  AddUser(".profile2.tsc", "hidden");
  withMenu = true;
  cGame& g = Start();
  EXPECT_EQ(g.GetName(), "Game");
  EXPECT_EQ(g.GetType(), "GAME");
  // Counts of exactly 1 and 0 show that the start script ran once and that the editor's script did
  // not run beside it. The editor host test expects the reverse.
  EXPECT_EQ(Count("Application: Kestrova: Velloran"), 1);
  EXPECT_EQ(Count("init ran"), 1);
  EXPECT_EQ(Count("initeditor ran"), 0);

  EXPECT_EQ(NamesIn(g.GetLevels()), (tNames{"challenge_01", "level_1_01", "menu"}));
  cMenuInterface* menu = g.GetMenu();
  EXPECT_EQ(menu->GetMissionMarker("menu"), nullptr) << "the menu level gets no marker";
  ASSERT_NE(menu->GetMissionMarker("challenge_01"), nullptr);
  // Marker positions are scaled by 1200/1024 from the level's numbers: 300 becomes 351.5625 here,
  // and 200 becomes 234.375 for the Y below.
  EXPECT_FLOAT_EQ(menu->GetMissionMarker("challenge_01")->GetX(), 300.0f * 1200.0f / 1024.0f);
  ASSERT_NE(menu->GetMissionMarker("level_1_01"), nullptr);
  EXPECT_FLOAT_EQ(menu->GetMissionMarker("level_1_01")->GetY(), 200.0f * 1200.0f / 1024.0f);

  EXPECT_EQ(NamesIn(g.GetItems()), (tNames{"hive_w1", "lab", "seedbag_0"}));
  EXPECT_EQ(g.GetItems().FindAs<ceItem>("hive_w1")->GetStringProperty("ItemClass"), "hive");

  // The two-digit names make the sorted order equal the order of the kinds. This is an ASSERT
  // because the loop below relies on eight kinds being there.
  ASSERT_EQ(NamesIn(g.GetFlowerKinds()), (tNames{"00", "01", "02", "03", "04", "05", "06", "07"}));
  for (int32_t kind = 0; kind < 8; ++kind) {
    ceFlower* flower = g.GetFlowerKind(kind);
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->GetFlowerIndex(), kind);
    EXPECT_TRUE(flower->IsReady());
    // Kinds count from 0 but their texts and values from 1: kind 0 has "FLOWER_01" and the value
    // 1, kind 7 has "FLOWER_08" and the value 8.
    EXPECT_EQ(flower->GetStringProperty("NameText"), cString("FLOWER_0") + cString::FromInt(kind + 1, 0));
    EXPECT_FLOAT_EQ(flower->GetProperty("Value"), static_cast<float>(kind + 1));
  }

  EXPECT_EQ(NamesIn(g.GetProfiles()), (tNames{"profile0", "profile1"}));
  // Must hold before the calls below use index 1.
  ASSERT_EQ(menu->GetProfileButtonCount(), 2);
  EXPECT_EQ(menu->GetProfileKey(1), "profile1");
  EXPECT_EQ(menu->GetProfileButton(1)->GetCaption(), "Bo");
  EXPECT_NE(menu->GetNewPlayerButton(), nullptr);
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->GetParent(), Ui());

  // The parts are where the rest of the game looks for them.
  EXPECT_EQ(g.GetWorld()->GetParent(), &g);
  EXPECT_EQ(g.GetEditor()->GetParent(), &g);
  EXPECT_EQ(g.GetEditor()->GetWorld(), g.GetWorld());
  EXPECT_EQ(g.GetWorld()->GetHUD()->GetParent(), Ui());
  EXPECT_EQ(g.GetState(), cGame::kStateInitial);
  EXPECT_EQ(Top()->GetState(), cFader::kFadingIn) << "the screen clears from black";
}

// The counterpart of the plain start: the menu is still made, but it is already leaving and
// hidden, and the editor's script takes the place of the start script.
TEST_F(GameTest, WithTheEditorHostTheMenuLeavesAndTheEditorScriptRuns) {
  cGame& g = Start(true);
  EXPECT_EQ(g.GetMenu()->GetState(), cMenuInterface::kStateLeaving);
  EXPECT_FALSE(g.GetMenu()->IsVisible());
  EXPECT_EQ(Count("initeditor ran"), 1);
  EXPECT_EQ(Count("init ran"), 0);
}

// Eight buttons are the chooser's limit. With exactly eight players it is full, so the button for
// a new player is gone but nothing is reported. With ten, the catalogue still holds ten.
TEST_F(GameTest, EightPlayersFillTheChooserAndMoreStayInTheCatalogue) {
  for (const int players : {8, 10}) {
    SCOPED_TRACE(players);
    // Ends the game of the previous pass. It also runs on the first pass, before any Start, and
    // the framework calls it once more after the test, so the fixture's TearDown has to cope with
    // repeated calls and with no game running.
    TearDown();
    for (int i = 0; i < players; ++i) AddUser("profile" + std::to_string(i) + ".tsc", "");
    cGame& g = Start();
    EXPECT_EQ(g.GetProfiles().GetCount(), players);
    EXPECT_EQ(g.GetMenu()->GetProfileButtonCount(), 8);
    EXPECT_EQ(g.GetMenu()->GetNewPlayerButton(), nullptr);
    // Two players too many still give one message, not one for each.
    EXPECT_EQ(CountHolding("Cannot show"), players > 8 ? 1 : 0);
  }
}

TEST_F(GameTest, LoadingStartsWhiteWithoutAFadeOutAndShowsTheLoadScreenWithTheBee) {
  cGame& g = Start();
  // The game gets the level through SetLevel below; the test keeps no ownership and never deletes
  // it.
  auto* menu = TNEW cLevel();
  menu->Load("menu", false);
  g.SetLevel(menu);
  EXPECT_TRUE(g.IsMenuLevel());
  g.SetState(cGame::kStateLoading);
  // A state change takes two steps here. The first leaves the state at initial, with no fade-out
  // and no load screen; the second enters loading and shows the screen.
  Step(0.02f);
  EXPECT_EQ(g.GetState(), cGame::kStateInitial);
  EXPECT_NE(Middle()->GetState(), cFader::kFadingOut) << "nothing is shown yet to fade out from";
  EXPECT_FALSE(g.GetLoadScreen()->IsShown());

  Step(0.02f);
  EXPECT_EQ(g.GetState(), cGame::kStateLoading);
  EXPECT_TRUE(g.GetLoadScreen()->IsShown());
  EXPECT_TRUE(g.GetLoadScreen()->GetLayer()->IsEnabled());
  EXPECT_EQ(g.GetLoadScreen()->GetBugKind(), "bee") << "the seed started at tick 0";
  // The same level answered true before the load began, so the answer depends on the state as well
  // as on the level.
  EXPECT_FALSE(g.IsMenuLevel()) << "not while a world loads";
}

// Runs the same change from loading to playing twice. Only the editing flag differs, and with it
// the length of the fade: 0.7 seconds in play, 0.01 while editing.
TEST_F(GameTest, LeavingALoadFadesToWhiteFirstAndFastWhileEditing) {
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "playing");
    TearDown();
    cGame& g = Start();
    g.SetState(cGame::kStateLoading);
    Step(0.02f);
    Step(0.02f);
    ASSERT_EQ(g.GetState(), cGame::kStateLoading);
    g.GetWorld()->SetEditing(editing);
    g.SetState(cGame::kStatePlaying);
    // A step of no length starts the fade without using up any of it, so the frames counted below
    // measure the whole fade.
    Step(0.0f);
    EXPECT_EQ(Middle()->GetState(), cFader::kFadingOut);
    const float fade = editing ? 0.01f : 0.7f;
    int frames = 0;
    // The limit of 200 frames, one second of game time, makes a fade that never ends fail the
    // check below instead of hanging the test.
    while (g.GetState() != cGame::kStatePlaying && frames < 200) {
      Step(0.005f);
      ++frames;
    }
    // The fade's own frames, and one more that sees it ended.
    EXPECT_NEAR(frames * 0.005f, fade, 0.0101f);
    // Once the state has changed, the load screen is gone and the middle fader is already clearing
    // again.
    EXPECT_FALSE(g.GetLoadScreen()->IsShown());
    EXPECT_EQ(Middle()->GetState(), cFader::kFadingIn);
  }
}

TEST_F(GameTest, QuitFadesToBlackForASecondAndASecondQuitEndsAtOnce) {
  cGame& g = Start();
  // 50 steps of 0.05 are 2.5 seconds, enough for the opening fade to end. The quit fade uses the
  // same fader, so it has to start from a clear screen for the timing below to mean anything.
  for (int i = 0; i < 50; ++i) Step(0.05f);
  ASSERT_EQ(Top()->GetState(), cFader::kClear) << "the start's fade from black is over";
  Run("quit");
  // Only the target changes at first. The quit itself is requested when the fade has ended, which
  // the loop below waits for.
  EXPECT_EQ(g.GetTargetState(), cGame::kStateQuitting);
  EXPECT_EQ(g.GetMenu()->GetState(), cMenuInterface::kStateLeaving);
  EXPECT_FALSE(g.IsQuitRequested()) << "caught before the shell's";
  float time = 0.0f;
  while (!g.IsQuitRequested() && time < 3.0f) {
    Step(0.05f);
    time += 0.05f;
  }
  // One second of fade is 20 steps of 0.05, and one more step sees it ended: 1.05. The tolerance
  // allows about one step either way.
  EXPECT_NEAR(time, 1.05f, 0.06f);
  EXPECT_EQ(g.GetState(), cGame::kStateQuitting);
  // A level of 1 is a fully covered screen, so the game never goes away in the middle of the fade.
  EXPECT_EQ(Top()->GetLevel(), 1.0f);

  TearDown();
  cGame& again = Start();
  Run("quit");
  // One step is far less than the fade's second, so the first quit is still under way when the
  // second comes. The second takes effect inside the command itself, with no further step.
  Step(0.05f);
  EXPECT_FALSE(again.IsQuitRequested());
  Run("quit");
  EXPECT_TRUE(again.IsQuitRequested());
}

TEST_F(GameTest, ClosingTheWindowSavesThePlayerFirstAndKeepsASavedDayOnOffer) {
  // A player with a day in progress: the flag in the profile and the two files of the saved level
  // and world. The configuration's LastProfile line selects this player during Start.
  AddUser("profile0.tsc", Lines({"MissionInProgress 1", "sp \"PlayerName\" \"Ann\""}));
  AddUser("profile0_level.tsc", Lines({"Script \"waitforload\""}));
  AddUser("profile0_world.tsc", "");
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  cGame& g = Start();
  ASSERT_NE(g.GetProfile(), nullptr);
  // Start may have saved the profile already, so the check below compares with this count instead
  // of expecting exactly one line.
  const int saves = Count("profile0[PROFILE]: Profile 'profile0' = 'Ann' saved.");
  g.RequestQuit();
  EXPECT_EQ(g.GetTargetState(), cGame::kStateQuitting);
  EXPECT_EQ(Count("profile0[PROFILE]: Profile 'profile0' = 'Ann' saved."), saves + 1);
  // Quit from the menus, the saved day is offered again at the next start.
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 1\r\n", 0), 0u) << User("profile0.tsc");
}

TEST_F(GameTest, LastProfileTakesOnlyAProfileOfTheUserFolder) {
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  // This file lies one folder above the user folder, where "../x" and "..\x" would reach it if the
  // name were used as a path.
  platform.GetFiles().AddFile("/headless/.local/share/OrvaneGames/x.tsc", Lines({"sp \"PlayerName\" \"Eve\""}));
  // The user folder's other files, which a player made of them would write over.
  const std::string config = Lines({"screensize 320 240", "HighScore challenge_01 \"Ann\" 61.250"});
  const std::string day = Lines({"sp \"OriginalName\" \"level_1_01\""});
  AddUser("config.tsc", config);
  AddUser("profile0_level.tsc", day);
  AddUser("profile0_world.tsc", day);
  cGame& g = Start();
  // The names cover leaving the folder with either slash, a file that does not exist, and files
  // that do exist but are not players. "Config" is the configuration again in another case.
  for (const char* name : {"../x", "nobody", "..\\x", "config", "profile0_level", "profile0_world", "Config"}) {
    Run(std::string("LastProfile ") + name);
    EXPECT_EQ(g.GetProfile(), nullptr) << name;
  }
  EXPECT_EQ(Count("Game[GAME]: Warning: Cannot set profile to 'config'. It is not a profile's name."), 1);
  // The contents must be identical to what was added, so no refused choice has written to these
  // files.
  EXPECT_EQ(User("config.tsc"), config);
  EXPECT_EQ(User("profile0_level.tsc"), day);
  EXPECT_EQ(User("profile0_world.tsc"), day);
  Run("LastProfile profile0");
  ASSERT_NE(g.GetProfile(), nullptr);
  EXPECT_EQ(g.GetProfile()->GetStringProperty("PlayerName"), "Ann");
  EXPECT_EQ(Count("Game[GAME]: Setting profile to 'profile0'."), 1);
  // Each choice is a new instance, read from its file again.
  cProfile* first = g.GetProfile();
  // Choosing the current player again is not a shortcut: the profile is read anew and the instance
  // replaced. The old pointer is only compared below and not followed, since its object may be
  // gone. Code that keeps a profile pointer over such a call has the same concern.
  g.SetProfile("profile0");
  EXPECT_NE(g.GetProfile(), first);
  EXPECT_EQ(g.GetProfile()->GetStringProperty("PlayerName"), "Ann");
}

// A profile's file is itself a script, so a LastProfile line in it would choose a player while one
// is still loading. The two passes try the file naming itself and the file naming another player.
TEST_F(GameTest, AProfileFileThatNamesAProfileLoadsAloneAndSaysWhy) {
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  AddUser("profile1.tsc", Lines({"sp \"PlayerName\" \"Bo\""}));
  for (const char* named : {"profile0", "profile1"}) {
    SCOPED_TRACE(named);
    TearDown();
    // The temporary string lives until the end of this full statement, so its c_str() stays valid
    // while Lines and AddUser use it.
    AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\"", (std::string("*/LastProfile ") + named).c_str()}));
    cGame& g = Start();
    ASSERT_NE(g.GetProfile(), nullptr);
    EXPECT_EQ(g.GetProfile()->GetFileName(), "profile0") << "the configuration's player";
    EXPECT_EQ(g.GetProfile()->GetStringProperty("PlayerName"), "Ann");
    // At least one, not exactly one, so the check holds even if the file is read more than once
    // during the start.
    EXPECT_GE(Count(std::string("Game[GAME]: Warning: Cannot set profile to '") + named + "'. A profile is loading."), 1);
    // The refused line must not change the remembered player either, in the second pass above all,
    // where it names profile1.
    EXPECT_NE(User("config.tsc").find("LastProfile profile0\r\n"), std::string::npos);
  }
}

}  // namespace
