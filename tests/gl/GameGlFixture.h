#pragma once
// The game application on a real window and device with the generated data,
// run in the build folder with a user and runtime folder of its own (other
// games may run beside it), its frames stepped as the event loop steps them
// and its back buffer read back; the level that loads first (the menu's
// background, behind its start-up screens) can be put out of sight, or the
// menu set aside for a level of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "cRealPlatform.h"
#include "core/cJobHandler.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cLayer.h"
#include "graphics/cRenderer.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cEventService.h"
#include "support/cEnvironment.h"

class GameGlFixture : public ::testing::Test {
 protected:
  static constexpr const char* kConfig = "screensize 800 600\r\nfullscreen 0\r\ncustomcursors 0\r\n";

  void SetUp() override {
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(TESK_BUILD_FOLDER);
    movedFolder = true;
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "the gamedata target makes it";
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-gl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root + "/data/OrvaneGames/Kestrova");
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    std::ofstream(root + "/data/OrvaneGames/Kestrova/config.tsc", std::ios::binary) << kConfig;
    dataHome.emplace("XDG_DATA_HOME", root + "/data");
    runtime.emplace("XDG_RUNTIME_DIR", root + "/runtime");
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
  }
  void TearDown() override {
    if (game) game->Shutdown();
    delete game;
    game = nullptr;
    real.Uninstall();
    dataHome.reset();
    runtime.reset();
    if (movedFolder) std::filesystem::current_path(previousFolder);
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }

  // Frames as the event loop runs them, for that many seconds of the clock.
  void RunFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (cEventService* events = GetPlatform().events) {
        events->Pump();
        sPlatformEvent event;
        while (events->PollEvent(event)) WindowProc(game, event);
      }
      ASSERT_FALSE(game->Frame());
    }
  }
  // The menu's background level loads behind its start-up screens. Once it is
  // in play its world's layer is put out and the HUD, with the cut-scene bars
  // and the black cover its story put up, is hidden and idle again, so that a
  // test sees only what it puts on the screen itself.
  void SettleStartLevel() {
    ASSERT_NO_FATAL_FAILURE(WaitForStartLevel());
    cGameWorld* world = game->GetWorld();
    if (cLayer* layer = world->GetLayer()) layer->SetEnabled(false);
    cGameInterface* hud = world->GetHUD();
    hud->SetMovieMode(false, true);
    hud->Fade(0x00000000u, 0.0f);
    hud->SetMode(cGameInterface::kModeIdle);
    hud->SetHidden(true);
    world->SetPaused(false);  // the idle HUD held the world
  }
  // The menu stands aside, as it does for the editor host, and the level loads as the map would load it.
  void LoadLevelPastTheMenu(const char* level) {
    cMenuInterface* menu = game->GetMenu();
    menu->SetState(cMenuInterface::kStateLeaving);
    menu->SetVisible(false);
    game->LoadLevel(level);
  }
  // Until the level that loads first is loaded and in play.
  void WaitForStartLevel() {
    const auto settled = [this] {
      return game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying &&
             cJobHandler::GetInstance()->GetQueueLength() == 0;
    };
    for (int i = 0; i < 100 && !settled(); ++i) RunFor(0.1);
    ASSERT_TRUE(settled());
  }
  bool Capture(std::vector<uint32_t>& frame, int32_t& width, int32_t& height) {
    return cRenderer::GetDevice() && cRenderer::GetDevice()->CaptureBackBuffer(frame, width, height);
  }

  cRealPlatform real;
  std::filesystem::path previousFolder;
  bool movedFolder = false;
  std::string root;
  std::optional<cEnvironment> dataHome;
  std::optional<cEnvironment> runtime;
  cGame* game = nullptr;
};
