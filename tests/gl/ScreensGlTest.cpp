// Every screen a player meets on the way through the first level, on a real
// window at a desktop's size, pictured for a person to look at: the name
// entry, the main menu with its welcome, the options, the trophy room, the
// level map with a marker's name, the story read in the speech box, the
// field with the info panel over a seed bag (a flower's place where no bag
// is in sight), the pause menu, the day's verdict, the results, and the
// shop of a level that opens in it. Each size runs where the display can
// show it: as a window within three quarters of the display, or full screen
// when it is the display's own size; else full screen on a display of the
// test's own of that size.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "core/cInterpreter.h"
#include "entities/ceItem.h"
#include "entities/ceMouseDetectorSphere.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cDisplayService.h"
#include "platform/api/cEventService.h"
#include "support/GameRun.h"

namespace {

struct sScreenSize {
  int32_t width, height;
};

class ScreensGlTest : public GameGlFixture, public ::testing::WithParamInterface<sScreenSize> {
 protected:
  // The configuration that gives the window the size asked for, or false when the display cannot show it.
  bool ConfigureSize(std::string& config) {
    const sScreenSize size = GetParam();
    cDisplayService* display = GetPlatform().display;
    sDisplayMode desktop;
    int32_t areaWidth = 0, areaHeight = 0;
    if (!display || !display->GetDesktopMode(desktop)) return false;
    display->GetFullScreenArea(areaWidth, areaHeight);
    if (size.width <= 3 * (areaWidth / 4) && size.height <= 3 * (areaHeight / 4)) {
      config = "screensize " + std::to_string(size.width) + " " + std::to_string(size.height) + "\r\nfullscreen 0\r\n";
      return true;
    }
    if (desktop.width == size.width && desktop.height == size.height) {
      config = "screensize 0 0\r\nfullscreen 1\r\n";
      return true;
    }
    return false;
  }
  std::string Tag() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }

  static sPlatformEvent Event(eEventKind kind) {
    sPlatformEvent event;
    event.kind = kind;
    return event;
  }
  void Send(const sPlatformEvent& event) { WindowProc(game, event); }
  // The pointer moved to a point of the interface, as the window reports it in pixels.
  void PointAt(float x, float y) {
    const float scale = static_cast<float>(cRenderer::Get()->GetScreenHeight()) / 1200.0f;
    sPlatformEvent move = Event(eEventKind::PointerMoved);
    move.x = static_cast<int16_t>(x * scale);
    move.y = static_cast<int16_t>(y * scale);
    Send(move);
  }
  void PointAt(cInterfaceObject* widget) {
    float x = 0.0f, y = 0.0f;
    VisibleMiddle(widget, x, y);
    PointAt(x, y);
  }
  void ClickOn(cInterfaceObject* widget) {
    PointAt(widget);
    RunFor(0.1);
    Send(Event(eEventKind::ButtonDown));
    RunFor(0.1);
    Send(Event(eEventKind::ButtonUp));
    RunFor(0.1);
  }
  // A click on the button, which leads to the state, and time for the screen's moves.
  void Open(cInterfaceObject* button, int32_t state, double seconds) {
    ClickOn(button);
    ASSERT_EQ(game->GetMenu()->GetState(), state);
    RunFor(seconds);
  }
  void Type(const std::string& text) {
    for (const char c : text) {
      sPlatformEvent typed = Event(eEventKind::Character);
      typed.character = static_cast<unsigned char>(c);
      Send(typed);
    }
    RunFor(0.1);
  }
  bool RunUntilState(int32_t state, double seconds) {
    return RunUntil([&] { return game->GetMenu()->GetState() == state; }, seconds);
  }
  void Shot(const std::string& name) {
    std::vector<uint32_t> frame;
    ASSERT_TRUE(Capture(frame, width, height));
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
    Write(frame, "screens_" + Tag() + "_" + name + ".png");
  }
  // Where a thing of the field is drawn on the screen above the bar, in
  // interface units: a seed bag when one shows, else a flower's place.
  bool ItemOnScreen(float& x, float& y) {
    seen.clear();
    width = cRenderer::Get()->GetScreenWidth();
    height = cRenderer::Get()->GetScreenHeight();
    const auto onScreen = [&](const cVector& at, const cString& name) {
      float px = 0.0f, py = 0.0f;
      Project(at, px, py);
      x = px * 1200.0f / static_cast<float>(height);
      y = py * 1200.0f / static_cast<float>(height);
      seen += " " + std::string(name.GetText()) + " (" + std::to_string(static_cast<int>(x)) + ", " +
              std::to_string(static_cast<int>(y)) + ")";
      return x > 0.0f && x < cInterfaceObject::GetInterfaceWidth() && y > 0.0f && y < 1060.0f;
    };
    cGroup* items = game->GetWorld() ? FindGroup("Items") : nullptr;
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
      if (item && item->IsSeedBag() && item->GetMouseDetector() &&
          onScreen(item->GetMouseDetector()->GetPosition(), item->GetItemName()))
        return true;
    }
    cGroup* places = game->GetWorld() ? FindGroup("Flowers") : nullptr;
    for (int32_t i = 0; places && i < places->GetCount(); ++i) {
      auto* place = dynamic_cast<cBody*>(places->GetMember(i));
      if (place && onScreen(place->GetPosition(), place->GetName())) return true;
    }
    return false;
  }
  std::string seen;  // the items looked at last, where they were drawn
};

TEST_P(ScreensGlTest, EachScreenOfTheFirstLevelsRoadIsPictured) {
#ifdef TESK_SANITIZED
  // Pictures for a person to look at: under the sanitizers they would only run
  // the code the other window tests run, slowly.
  GTEST_SKIP() << "the pictures are taken in the normal build";
#endif
  std::string config;
  if (!ConfigureSize(config)) {
    ASSERT_TRUE(UseFullScreenOfSize(GetParam().width, GetParam().height));
    ASSERT_TRUE(ConfigureSize(config)) << "a display of " << Tag() << " of its own cannot show " << Tag();
  }
  std::ofstream(root + "/data/OrvaneGames/Kestrova/config.tsc", std::ios::binary) << config << "customcursors 0\r\n";
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  cMenuInterface* menu = game->GetMenu();

  ASSERT_TRUE(RunUntilState(cMenuInterface::kStateCreatePlayer, kJobSeconds)) << "no player yet";
  RunFor(3.2);
  Type("Mira");
  Shot("name_entry");

  ClickOn(menu->GetCreateOk());
  ASSERT_TRUE(RunUntilState(cMenuInterface::kStateMain, kJobSeconds));
  RunFor(2.5);
  Shot("main_menu");

  ASSERT_NO_FATAL_FAILURE(Open(menu->GetFlower(cMenuInterface::kFlowerOptions), cMenuInterface::kStateOptions, 1.8));
  Shot("options");
  ASSERT_NO_FATAL_FAILURE(Open(menu->GetOptionsOk(), cMenuInterface::kStateMain, 2.2));

  ASSERT_NO_FATAL_FAILURE(Open(menu->GetFlower(cMenuInterface::kFlowerTrophies), cMenuInterface::kStateTrophies, 2.2));
  PointAt(menu->GetTrophy(2));
  RunFor(0.5);
  Shot("trophies");
  ASSERT_NO_FATAL_FAILURE(Open(menu->GetMapMenuButton(), cMenuInterface::kStateMain, 2.2));

  ASSERT_NO_FATAL_FAILURE(Open(menu->GetFlower(cMenuInterface::kFlowerPlay), cMenuInterface::kStateMap, 2.5));
  cButton* first = menu->GetMissionMarker("level_1_01");
  ASSERT_NE(first, nullptr);
  PointAt(first);
  RunFor(0.5);
  Shot("map");

  ClickOn(first);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  ASSERT_TRUE(RunUntil([&] { return IsLoadOver(*game) && game->GetState() == cGame::kStatePlaying; }, kJobSeconds));
  cGameInterface* hud = game->GetWorld()->GetHUD();
  // The welcome, once it has faded in and the bar stands in its place.
  ASSERT_TRUE(RunUntil(
      [&] {
        return hud->GetCurrentMessage() == "HINT_BOX_WELCOME" &&
               hud->GetMessageState() == cGameInterface::kMessageShowing;
      },
      30.0));
  RunFor(1.0);
  Shot("story");

  ASSERT_TRUE(RunUntil([&] { return game->GetLevel()->IsStarted(); }, 30.0));
  float bagX = 0.0f, bagY = 0.0f;
  // The pointer rests in the middle, so that the camera stands still, then goes to what it finds.
  PointAt(cInterfaceObject::GetInterfaceWidth() / 2.0f, 600.0f);
  RunFor(3.0);
  ASSERT_TRUE(RunUntil([&] { return ItemOnScreen(bagX, bagY); }, 10.0)) << seen;
  PointAt(bagX, bagY);
  RunFor(2.0);  // the camera leans, the details wait 0.7 s
  ASSERT_TRUE(ItemOnScreen(bagX, bagY)) << seen;
  PointAt(bagX, bagY);
  RunFor(1.5);
  Shot("field_info_panel");

  ASSERT_TRUE(RunUntil([&] { return menu->GetGameMenuButton()->GetY() >= cMenuInterface::kCornerY; }, 10.0));
  ASSERT_NO_FATAL_FAILURE(Open(menu->GetGameMenuButton(), cMenuInterface::kStatePause, 1.3));
  Shot("pause");
  ASSERT_NO_FATAL_FAILURE(Open(menu->GetContinueButton(), cMenuInterface::kStateMission, 1.0));

  // The day runs out: its verdict over the field, then the results.
  // The pointer rests at the left, over the grass, and the day's last texts have risen away.
  PointAt(60.0f, 560.0f);
  game->GetLevel()->SetProperty("DayTime", 2.5f);
  ASSERT_TRUE(RunUntil([&] { return hud->GetMode() == cGameInterface::kModeEndOfDay; }, 20.0));
  RunFor(5.5);
  Shot("verdict");
  ASSERT_TRUE(RunUntilState(cMenuInterface::kStateResults, 30.0));
  RunFor(1.5);
  Shot("results");

  // A level that opens in the shop, an item for sale under the pointer.
  ASSERT_NO_FATAL_FAILURE(Open(menu->GetResultsOk(), cMenuInterface::kStateMap, 2.5));
  LoadLevelPastTheMenu("level_2_01");
  ASSERT_TRUE(RunUntil([&] { return IsLoadOver(*game) && game->GetState() == cGame::kStatePlaying; }, kJobSeconds));
  ASSERT_TRUE(RunUntil([&] { return game->GetWorld()->GetHUD()->GetMode() == cGameInterface::kModeShop; }, 40.0));
  RunFor(2.5);
  PointAt(cInterfaceObject::GetInterfaceWidth() / 2.0f, 600.0f);
  RunFor(3.0);
  ASSERT_TRUE(RunUntil([&] { return ItemOnScreen(bagX, bagY); }, 10.0)) << seen;
  PointAt(bagX, bagY);
  RunFor(1.5);
  Shot("shop");
  std::printf("pictures:%s\n", pictures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensGlTest, ::testing::Values(sScreenSize{1280, 1024}, sScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<sScreenSize>& size) {
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
