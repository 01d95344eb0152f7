// The game on a real window and device with the shipped data, from a fresh
// user folder, played through its menus with pointer and typed characters
// as the window brings them: the brand screen, the legal screen, the name
// entry, the main menu, the map and a level started from it. Each screen is
// read back from the back buffer and written as a picture.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cEventService.h"
#include "support/GameRun.h"
#include "support/cEnvironment.h"

namespace {

int Brightness(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

class MenuGlTest : public GameGlFixture {
 protected:
  // The events a hand on the mouse and keyboard would bring, then frames for that long.
  void Run(double seconds, const std::vector<sPlatformEvent>& input = {}) {
    for (const sPlatformEvent& event : input) WindowProc(game, event);
    RunFor(seconds);
  }
  // Runs until the menu is in the state, or the time is up.
  bool RunUntil(int32_t state, double seconds) {
    return GameGlFixture::RunUntil([&] { return game->GetMenu()->GetState() == state; }, seconds);
  }
  static sPlatformEvent Event(eEventKind kind) {
    sPlatformEvent event;
    event.kind = kind;
    return event;
  }
  // A press and release at the middle of the part of a widget on the screen, in the window's pixels.
  void ClickOn(cInterfaceObject* widget) {
    float x, y;
    VisibleMiddle(widget, x, y);
    const float scale = static_cast<float>(cRenderer::Get()->GetScreenHeight()) / 1200.0f;
    sPlatformEvent move = Event(eEventKind::PointerMoved);
    move.x = static_cast<int16_t>(x * scale);
    move.y = static_cast<int16_t>(y * scale);
    sPlatformEvent down = Event(eEventKind::ButtonDown), up = Event(eEventKind::ButtonUp);
    Run(0.1, {move});
    Run(0.1, {down});
    Run(0.1, {up});
  }
  // Runs until the level is in play and no world load is queued or under way, or the time is up.
  bool RunUntilLoaded(double seconds) {
    const auto loaded = [this] { return IsLoadOver(*game) && game->GetState() == cGame::kStatePlaying; };
    return GameGlFixture::RunUntil(loaded, seconds);
  }
  void Type(const std::string& text) {
    std::vector<sPlatformEvent> characters;
    for (const char c : text) {
      sPlatformEvent event = Event(eEventKind::Character);
      event.character = static_cast<unsigned char>(c);
      characters.push_back(event);
    }
    Run(0.1, characters);
  }
  // The back buffer written as a picture; how much of it is lit.
  double Shot(const std::string& name) {
    std::vector<uint32_t> frame;
    int32_t width = 0, height = 0;
    EXPECT_TRUE(Capture(frame, width, height));
    const std::string picture = std::string(TESK_PICTURES) + "/" + name + ".png";
    EXPECT_TRUE(WritePng(picture, frame, width, height)) << picture;
    std::printf("Written %s\n", picture.c_str());
    int lit = 0;
    for (uint32_t p : frame) lit += Brightness(p) > 90;
    return frame.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(frame.size());
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root + "/data/OrvaneGames/Kestrova/" + name, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<missing>";
  }
};

TEST_F(MenuGlTest, AFreshStartShowsEachMenuScreenOnTheWayToAPlayersFirstLevel) {
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  ASSERT_FALSE(game->HasFailed());
  cMenuInterface* menu = game->GetMenu();

  ASSERT_TRUE(RunUntil(cMenuInterface::kStateBrand, 5.0)) << "the brand picture lies beside the data";
  RunFor(2.0);  // the brand logo faded in, the screen's start from black over
  EXPECT_GT(Shot("menu_1_brand"), 0.2) << "the brand picture fills the middle";

  ASSERT_TRUE(RunUntil(cMenuInterface::kStateLegal, 5.0));
  RunFor(2.5);
  EXPECT_GT(Shot("menu_2_legal"), 0.005) << "the company logo and the legal line";

  // Behind the background level's load on the job thread.
  ASSERT_TRUE(RunUntil(cMenuInterface::kStateCreatePlayer, kJobSeconds)) << "no player yet";
  RunFor(3.2);  // the white cover lifted, the panel in
  Type("Ann");
  RunFor(0.3);
  EXPECT_EQ(menu->GetTypedName(), "Ann");
  EXPECT_GT(Shot("menu_3_name_entry"), 0.05);

  ClickOn(menu->GetCreateOk());
  EXPECT_NE(Read("profile0.tsc").find("sp \"PlayerName\" \"Ann\""), std::string::npos);
  EXPECT_NE(Read("config.tsc").find("LastProfile profile0"), std::string::npos);
  ASSERT_TRUE(RunUntil(cMenuInterface::kStateMain, kJobSeconds));
  RunFor(2.5);
  EXPECT_GT(Shot("menu_4_main"), 0.02) << "the flowers, the welcome bar";

  ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  RunFor(2.5);
  EXPECT_EQ(menu->GetMapZoom(), 1.0f);
  cButton* first = menu->GetMissionMarker("level_1_01");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEnabled());
  Shot("menu_5_map");

  ClickOn(first);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  ASSERT_NE(game->GetLevel(), nullptr);
  EXPECT_EQ(game->GetLevel()->GetStringProperty("OriginalName"), "level_1_01");
  RunFor(0.8);
  Shot("menu_6_loading");
  ASSERT_TRUE(RunUntilLoaded(kJobSeconds));
  // The level's story fades in; the in-game MENU comes down five seconds into it.
  RunFor(6.5);
  Shot("menu_7_mission");

  // The pause menu, and the day given up: its results, and back through the map to the main menu.
  ClickOn(menu->GetGameMenuButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStatePause);
  RunFor(1.2);
  Shot("menu_8_pause");
  ClickOn(menu->GetAbortButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateAbortQuestion);
  RunFor(1.2);
  ClickOn(menu->GetYesButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateResults);
  RunFor(1.3);
  Shot("menu_9_results");
  ClickOn(menu->GetResultsOk());
  EXPECT_EQ(Read("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  RunFor(2.5);
  ClickOn(menu->GetMapMenuButton());
  ASSERT_TRUE(RunUntil(cMenuInterface::kStateMain, kJobSeconds));
  RunFor(2.5);
  Shot("menu_10_main_again");

  // The other screens of the main menu: the trophies, the options, the chooser and its question.
  ClickOn(menu->GetFlower(cMenuInterface::kFlowerTrophies));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateTrophies);
  RunFor(2.2);
  Shot("menu_11_trophies");
  ClickOn(menu->GetMapMenuButton());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  RunFor(1.0);
  ClickOn(menu->GetFlower(cMenuInterface::kFlowerOptions));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateOptions);
  RunFor(1.6);
  Shot("menu_12_options");
  ClickOn(menu->GetOptionsOk());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  RunFor(2.2);
  ClickOn(menu->GetChangePlayer());
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  RunFor(1.6);
  Shot("menu_13_players");
  ClickOn(menu->GetDeleteButton(0));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateDeleteQuestion);
  RunFor(1.2);
  Shot("menu_14_delete_question");
  ClickOn(menu->GetNoButton());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateChoosePlayer);
  EXPECT_NE(Read("profile0.tsc"), "<missing>") << "kept";
}

}  // namespace
