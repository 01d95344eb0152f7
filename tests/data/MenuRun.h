#pragma once
// The game on the shipped data from a fresh user folder, on the recording
// platform, driven as a person drives it: the pointer at the middle of a
// widget, keys, typed characters, and frames of the fixed clock.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"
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
  }

  void Advance(float seconds) {
    for (; seconds > 0.0f; seconds -= 0.05f) Step(0.05f);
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

  // The pointer at the middle of the part of a widget on the screen, pressed and let go.
  void ClickOn(cInterfaceObject* widget) {
    cInterface* ui = cInterface::GetInterface();
    float x, y;
    VisibleMiddle(widget, x, y);
    // One unit a pixel, whatever the window's size.
    ui->SetMouseMax(cRendererWidth(), 1200);
    ui->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    Step(0.02f);
    ui->OnMouseDown(0);
    Step(0.02f);
    ui->OnMouseUp(0);
    Step(0.02f);
  }
  static int32_t cRendererWidth() { return static_cast<int32_t>(cInterfaceObject::GetInterfaceWidth()); }
  // Frames until no world load is queued or under way, the job thread given real time between them.
  void Settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!IsLoadOver(*game) && std::chrono::steady_clock::now() < end) {
      Step(0.05f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(IsLoadOver(*game));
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

  // From the start-up screens as a new player: the name typed, the main menu,
  // PLAY, and the level's marker clicked on the map; its load waited for.
  void NewPlayerStartsLevel(const std::string& name, const char* level) {
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    game->GetConsole()->SetEchoToStderr(false);
    cMenuInterface* menu = game->GetMenu();
    for (int i = 0; i < 400 && menu->GetState() != cMenuInterface::kStateCreatePlayer; ++i) Step(0.05f);
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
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
