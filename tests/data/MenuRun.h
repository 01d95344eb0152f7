#pragma once
// The game on the shipped data from a fresh user folder, on the recording
// platform, driven as a person drives it: the pointer at the middle of a
// widget, keys, typed characters, and frames of the fixed clock.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/cConsole.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"
#include "support/FieldPlayer.h"
#include "support/GameRun.h"
#include "support/ShippedDataGame.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

class MenuRun : public ShippedDataGame {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/Levels/mainmenu_01.tsc")) << "runs in the build folder, after gamedata";
    // A small window: the recording device copies every pixel it clears.
    MakeUserFolder("menu", {{"config.tsc", "screensize 320 240\r\nfullscreen 0\r\n"}});
    // Nothing here reads the draws back.
    platform.GetRender().SetRecording(false);
  }

  // Frames for that long of the game's clock, the job thread waited for
  // where only it moves the game on (the background's load behind the
  // legal screen): else a job thread kept waiting lets the frames run the
  // menu's timers out first.
  void Advance(float seconds) {
    for (; seconds > 0.0f; seconds -= 0.05f) {
      WaitForJobsAlone();
      Step(0.05f);
    }
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(user + name, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    cConsole* console = cConsole::GetInstance();
    for (int32_t n = console ? console->GetHistorySize() : 0; n >= 1; --n) {
      sLogEntry entry;
      if (console->GetEntry(n, entry) && !entry.message.IsEmpty()) lines.push_back(entry.message.GetText());
    }
    return lines;
  }
  int32_t Logged(const std::string& text) const {
    int32_t n = 0;
    for (const std::string& line : Log()) n += line.find(text) != std::string::npos;
    return n;
  }

  // The pointer at the middle of the part of a widget on the screen, pressed
  // and let go. Where another widget lies over that middle (a marker over a
  // marker on a narrow map), the pointer goes on, as a hand would, to the
  // first point of a grid over the widget where the widget itself shows.
  void ClickOn(cInterfaceObject* widget) {
    cInterface* ui = cInterface::GetInterface();
    float x, y;
    VisibleMiddle(widget, x, y);
    // One unit a pixel, whatever the window's size.
    ui->SetMouseMax(cRendererWidth(), 1200);
    ui->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    Step(0.02f);
    const auto shows = [&] {
      for (cModule* m = ui->GetObjectAt(true); m; m = m->GetParent())
        if (m == widget) return true;
      return false;
    };
    float left, top;
    WidgetCorner(widget, left, top);
    constexpr int kGrid = 8;
    for (int i = 0; i < kGrid * kGrid && !shows(); ++i) {
      const float px = left + widget->GetWidth() * (static_cast<float>(i % kGrid) + 0.5f) / kGrid;
      const float py = top + widget->GetHeight() * (static_cast<float>(i / kGrid) + 0.5f) / kGrid;
      if (px < 0.0f || py < 0.0f || px >= cInterfaceObject::GetInterfaceWidth() || py >= cInterfaceObject::kHeight)
        continue;
      ui->SetMousePosition(static_cast<int16_t>(px), static_cast<int16_t>(py));
      Step(0.02f);
    }
    ui->OnMouseDown(0);
    Step(0.02f);
    ui->OnMouseUp(0);
    Step(0.02f);
  }
  static int32_t cRendererWidth() { return static_cast<int32_t>(cInterfaceObject::GetInterfaceWidth()); }
  // Frames until no world load is queued or under way: with the job thread in
  // step with the frames, at most two minutes of the game's clock; else the
  // job thread given real time between them.
  void Settle() {
    const auto step = [this](float seconds) { Step(seconds); };
    const auto over = [this] { return IsLoadOver(*game); };
    if (clock.IsLockstep())
      ASSERT_TRUE(StepInGameTimeUntil(step, over, 120.0f)) << "the world load was over within two minutes of play";
    else
      ASSERT_TRUE(StepWithJobsUntil(step, over, 30)) << "the world load was over within 30 s";
  }
  void Type(const std::string& text) {
    for (const char c : text) cInterface::GetInterface()->OnChar(static_cast<unsigned char>(c));
    Step(0.02f);
  }
  void PressKey(int32_t key) {
    platform.GetKeyboard().SetKey(key, true);
    Step(0.02f);
    platform.GetKeyboard().SetKey(key, false);
    Step(0.02f);
  }

  // A frame, then real time for the jobs it queued (a bee's class) for as
  // long as they take: a wait cut short would let the next frames play on
  // without them on a busy machine. With the job thread in step with the
  // frames it needs none: its jobs run when the game's clock says.
  void StepThenJobs(float seconds) {
    Step(seconds);
    WaitForJobsAlone();
  }

  // From the map, MENU: back to the main menu over its own background.
  void BackToMainMenu() {
    Advance(2.2f);
    ClickOn(game->GetMenu()->GetMapMenuButton());
    ASSERT_NO_FATAL_FAILURE(Settle());
    Advance(1.1f);
    EXPECT_EQ(game->GetMenu()->GetState(), cMenuInterface::kStateMain);
    EXPECT_EQ(game->GetLevel()->GetStringProperty("OriginalName"), "mainmenu_01");
  }

  // What the plain player made of a mission.
  struct sPlayed {
    float money = -1.0f;  // what the verdict counted, as the HUD showed the day's end; -1 when it never did
    float seconds = 0.0f;  // of the game's clock, until the menu left the mission
    int32_t clicks = 0;
    int32_t bought = 0;
    bool storyDone = false;  // whether the level's script queue had run out by the day's end
    int32_t pauses = 0;      // how often a stray click opened the game menu
  };
  // The mission played by clicks alone, its shops too, until the menu leaves
  // it (for the results, or for the main menu after a story with no day), at
  // most `limit` seconds of the game's clock.
  sPlayed PlayMission(float limit) {
    cMenuInterface* menu = game->GetMenu();
    cFieldHand hand([this](float seconds) { StepThenJobs(seconds); });
    cFieldPlayer player(hand);
    sPlayed out;
    while ((menu->GetState() == cMenuInterface::kStateMission || menu->GetState() == cMenuInterface::kStatePause) &&
           out.seconds < limit) {
      // A click meant for the field that landed on the game menu's button: CONTINUE.
      if (menu->GetState() == cMenuInterface::kStatePause) {
        Advance(1.0f);
        ClickOn(menu->GetContinueButton());
        ++out.pauses;
        out.seconds += 1.0f;
        continue;
      }
      cGameWorld* world = game->GetWorld();
      cGameInterface* hud = world->GetHUD();
      if (hud->GetMode() == cGameInterface::kModeDay && !world->IsPaused()) {
        player.Turn();
      } else if (hud->GetMode() == cGameInterface::kModeShop && !world->IsPaused()) {
        if (!player.Shop() && !hud->GetStartButton()->IsHidden() && hud->GetStartButton()->IsEnabled())
          ClickOn(hud->GetStartButton());
      }
      if (out.money < 0.0f && hud->GetMode() == cGameInterface::kModeEndOfDay) {
        out.money = game->GetLevel()->GetProperty("LevelMoney");
        out.storyDone = game->GetLevel()->GetQueue().GetCount() == 0 &&
                        (game->GetLevel()->GetScriptState() == cLevel::kRunning ||
                         game->GetLevel()->GetScriptState() == cLevel::kIdle);
      }
      // The longest frame the world still plays.
      StepThenJobs(0.2f);
      out.seconds += 0.2f;
    }
    out.clicks = player.GetClicks();
    out.bought = player.GetBought();
    return out;
  }

  // The game started, its frames run through the start-up screens until the menu is in the state.
  void StartUntil(int32_t state) {
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    game->GetConsole()->SetEchoToStderr(false);
    cMenuInterface* menu = game->GetMenu();
    // The job thread waited for while only it moves the background's load on.
    StepWithJobsUntil([this](float seconds) { Step(seconds); }, [&] { return menu->GetState() == state; }, 20);
    ASSERT_EQ(menu->GetState(), state);
  }

  // From the start-up screens as a new player: the name typed, the main menu,
  // PLAY, and the level's marker clicked on the map; its load waited for.
  void NewPlayerStartsLevel(const std::string& name, const char* level) {
    ASSERT_NO_FATAL_FAILURE(StartUntil(cMenuInterface::kStateCreatePlayer));
    cMenuInterface* menu = game->GetMenu();
    Advance(1.6f);
    Type(name);
    PressKey(kKeyEnter);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
    Advance(2.1f);
    ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
    Advance(2.2f);
    cButton* marker = menu->GetMissionMarker(level);
    ASSERT_TRUE(marker && marker->IsEnabled());
    ClickOn(marker);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMission);
    Settle();
  }
};
