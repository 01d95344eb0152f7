// The game started on the shipped data from a fresh user folder, on the
// recording platform, and played through its menus by pointer, keys and
// typed characters as a person would: the brand and legal screens, the name
// entry, the main menu with its music, the map, and a level started from it.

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

}  // namespace
