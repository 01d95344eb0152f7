// The game started on the shipped data from a fresh user folder, on the
// recording platform, and played through its menus by pointer, keys and
// typed characters as a person would: the brand and legal screens, the name
// entry, the main menu with its music, the map, and a level started from it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "data/MenuRun.h"

namespace {

namespace fs = std::filesystem;

class MenuRunTest : public MenuRun {};

TEST_F(MenuRunTest, AFreshStartLeadsThroughTheNameEntryAndTheMainMenuToALevelOnTheMap) {
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  game->GetConsole()->SetEchoToStderr(false);
  cMenuInterface* menu = game->GetMenu();

  // The brand screen, when its picture lies beside the data, then the legal screen.
  const bool brand = fs::exists("screenbranding/loading.jpg");
  Step(0.11f);
  EXPECT_EQ(menu->GetState(), brand ? cMenuInterface::kStateBrand : cMenuInterface::kStateLegal);
  if (brand) {
    Advance(4.0f);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateLegal);
  }
  ASSERT_NE(game->GetLevel(), nullptr) << "the background loads behind the legal screen";
  EXPECT_EQ(game->GetLevel()->GetStringProperty("OriginalName"), "mainmenu_01");
  EXPECT_TRUE(game->GetLevel()->IsMenuMode());
  EXPECT_EQ(menu->GetLegalText()->GetText(), "Kestrova: Velloran. Copyright Orvane Games. All rights reserved.");

  // No player yet: the name entry.
  Advance(4.1f);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
  Advance(1.6f);
  Type("Ann");
  EXPECT_EQ(menu->GetTypedName(), "Ann");
  EXPECT_TRUE(menu->GetCreateOk()->IsEnabled());
  PressKey(kKeyEnter);
  EXPECT_NE(Read("profile0.tsc").find("sp \"PlayerName\" \"Ann\""), std::string::npos);
  EXPECT_EQ(Read("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
  EXPECT_NE(Read("config.tsc").find("LastProfile profile0\r\n"), std::string::npos);

  // The main menu uncovers, with the background's music.
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetWelcomeShadow()->GetText(), "Welcome Ann!");
  cSoundChannel* music = game->GetSoundManager()->GetMusicChannel();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetStreamName(), "Data/Audio/music/menu.ogg");
  Advance(2.1f);
  EXPECT_EQ(menu->GetMenuFade(), 1.0f);
  EXPECT_EQ(menu->GetMenuFader()->GetState(), cFader::kClear);

  // PLAY: the map zooms in and the first level waits, enabled.
  ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  Advance(2.2f);
  EXPECT_EQ(menu->GetMapZoom(), 1.0f);
  cButton* first = menu->GetMissionMarker("level_1_01");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_TRUE(first->IsVisible());

  // A click starts it.
  ClickOn(first);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  ASSERT_NE(game->GetLevel(), nullptr);
  EXPECT_EQ(game->GetLevel()->GetStringProperty("OriginalName"), "level_1_01");
  Settle();
  EXPECT_EQ(game->GetWorld()->GetWorldName(), "world_1");

  // Escape pauses the day; given up, its results show, and OK leads back by the map to the main menu.
  PressKey(kKeyEscape);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStatePause);
  EXPECT_TRUE(game->GetWorld()->IsPaused());
  Advance(1.1f);
  ClickOn(menu->GetAbortButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateAbortQuestion);
  Advance(1.1f);
  ClickOn(menu->GetYesButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateResults);
  EXPECT_EQ(menu->GetResultsText()->GetText().Left(24), "The goal was not reached");
  Advance(1.1f);
  ClickOn(menu->GetResultsOk());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  EXPECT_EQ(Read("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

  // Every text the menus showed is in the language file.
  EXPECT_EQ(Logged("TextID"), 0);
}

// A night level whose day begins with a twenty-second dusk: saved in its first
// seconds, while the light still changes, its bees out on the field.
// Saved, continued and saved again through the menus ten times, with no play
// between a continue and the next save, the saved day's files stay as they were.
TEST_F(MenuRunTest, ADaySavedContinuedAndSavedAgainTenTimesKeepsItsFiles) {
  std::ofstream(user + "profile0.tsc", std::ios::binary)
      << "MissionInProgress 0\r\nSetLevelState \"level_1_09\" 1\r\nsp \"PlayerName\" \"Ann\"\r\n";
  std::ofstream(user + "config.tsc", std::ios::binary) << "screensize 320 240\r\nfullscreen 0\r\nLastProfile profile0\r\n";
  ASSERT_NO_FATAL_FAILURE(StartUntil(cMenuInterface::kStateMain));
  cMenuInterface* menu = game->GetMenu();
  Advance(2.1f);
  ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Advance(2.2f);
  ClickOn(menu->GetMissionMarker("level_1_09"));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  const auto step = [this](float seconds) { Step(seconds); };
  ASSERT_TRUE(StepWithJobsUntil(step, [this] { return IsLoadOver(*game); }, 60));

  // Through the story to the shop, then the day.
  cGameInterface* hud = game->GetWorld()->GetHUD();
  for (int i = 0; i < 600 && hud->GetMode() != cGameInterface::kModeShop; ++i) StepThenJobs(0.05f);
  ASSERT_EQ(hud->GetMode(), cGameInterface::kModeShop);
  Advance(1.0f);
  ClickOn(hud->GetStartButton());
  for (int i = 0; i < 20; ++i) StepThenJobs(0.05f);
  ASSERT_TRUE(game->GetLevel()->IsStarted());
  ASSERT_TRUE(game->GetLevel()->IsLightChanging()) << "the dusk runs";

  // A key pressed and let go in frames of no time: nothing plays meanwhile.
  const auto press = [&](int32_t key) {
    platform.GetKeyboard().SetKey(key, true);
    Step(0.0f);
    platform.GetKeyboard().SetKey(key, false);
    Step(0.0f);
  };
  std::vector<std::pair<std::string, std::string>> saves;
  for (int cycle = 0; cycle <= 10; ++cycle) {
    SCOPED_TRACE(cycle);
    // SAVE AND QUIT from the pause menu, the world held still.
    press(kKeyEscape);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStatePause);
    Advance(1.1f);
    ClickOn(menu->GetSaveQuitButton());
    ASSERT_EQ(Read("profile0.tsc").rfind("MissionInProgress 1\r\n", 0), 0u);
    saves.emplace_back(Read("profile0_level.tsc"), Read("profile0_world.tsc"));
    if (cycle == 10) break;

    // Back at the main menu over its own field, PLAY asks to continue; YES does.
    ASSERT_TRUE(StepWithJobsUntil(step, [this] { return IsLoadOver(*game); }, 60));
    for (int i = 0; i < 100 && menu->GetState() != cMenuInterface::kStateMain; ++i) Step(0.05f);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
    Advance(2.1f);
    ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateContinueQuestion);
    Advance(1.1f);
    ClickOn(menu->GetYesButton());
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMission);
    // The load, and the fade out of its load screen; the frame that enters
    // play takes no time. Full white while the game still loads is the end of
    // that fade: the next frame plays.
    cFader* middle = cInterface::GetInterface()->GetMiddleFader();
    ASSERT_TRUE(StepWithJobsUntil(step,
                                  [&] {
                                    return game->GetTargetState() == cGame::kStatePlaying &&
                                           game->GetState() == cGame::kStateLoading &&
                                           middle->GetState() == cFader::kFull;
                                  },
                                  60, 0.05f));
    Step(0.0f);
    ASSERT_EQ(game->GetState(), cGame::kStatePlaying);
  }

  // Every save the same as the one before it: no block lost, no class, no light darker.
  ASSERT_EQ(saves.size(), 11u);
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  // The same words; a number may move in its last digits only, as a
  // direction read back is made unit length again.
  const auto same = [](const std::string& a, const std::string& b) {
    // The belt's sound starts again from silence with the first frame after a continue.
    if (a.find("\"Save_ConveyorSoundTimer\"") != std::string::npos && b.find("\"Save_ConveyorSoundTimer\"") != std::string::npos)
      return true;
    std::istringstream wa(a), wb(b);
    std::string x, y;
    while (wa >> x) {
      if (!(wb >> y)) return false;
      if (x == y) continue;
      char* endX = nullptr;
      char* endY = nullptr;
      const double u = std::strtod(x.c_str(), &endX), v = std::strtod(y.c_str(), &endY);
      if (*endX || *endY || std::fabs(u - v) > 1e-6) return false;
    }
    return !(wb >> y);
  };
  EXPECT_NE(saves[0].second.find("SetBugClass \"bee\""), std::string::npos);
  for (size_t i = 1; i < saves.size(); ++i) {
    SCOPED_TRACE(i);
    for (const auto& [was, is] : {std::pair{saves[i - 1].first, saves[i].first}, {saves[i - 1].second, saves[i].second}}) {
      const std::vector<std::string> a = lines(was), b = lines(is);
      EXPECT_EQ(a.size(), b.size());
      int shown = 0;
      for (size_t n = 0; n < std::min(a.size(), b.size()) && shown < 10; ++n) {
        if (!same(a[n], b[n])) {
          ADD_FAILURE() << "line " << n << ": " << a[n] << " -> " << b[n];
          ++shown;
        }
      }
    }
  }
}

}  // namespace
