#pragma once
// A headless game on the generated data of the build folder, with a user
// folder of its own below a temporary root, on the main thread's own clock.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cConsole.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "gui/cButton.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

class ShippedDataGame : public ::testing::Test {
 protected:
  // Makes the user folder with these files (name, bytes) and installs the platform.
  void MakeUserFolder(const char* tag, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kestrova-" + std::string(tag) + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    user = root + "/OrvaneGames/Kestrova/";
    std::filesystem::create_directories(user);
    for (const auto& [name, bytes] : files) std::ofstream(user + name, std::ios::binary) << bytes;
    dataHome.emplace("XDG_DATA_HOME", root);
    platform.Install();
    cPlatform bundle = platform.GetBundle();
    bundle.files = &disk;
    bundle.clock = &clock;
    SetPlatform(bundle);
  }
  void TearDown() override {
    // Counted only in lockstep.
    EXPECT_EQ(clock.GetOverruns(), 0) << "the job thread always went back to its sleep";
    if (game) game->Shutdown();
    delete game;
    game = nullptr;
    dataHome.reset();
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  void Step(float seconds) {
    clock.Advance(static_cast<int64_t>(std::lround(seconds * 1000.0f)));
    game->Frame();
  }
  // The game started past its menus on the level's day: its world loaded
  // and the day begun (past START where the level opens its shop first),
  // with no order's text to sweep over the field.
  void BeginDay(const char* level) {
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    game->GetConsole()->SetEchoToStderr(false);
    cMenuInterface* menu = game->GetMenu();
    menu->SetState(cMenuInterface::kStateLeaving);
    menu->SetVisible(false);
    game->LoadLevel(level);
    ASSERT_TRUE(StepInGameTimeUntil([this](float s) { Step(s); },
                                    [this] { return IsLoadOver(*game) && game->GetWorld(); }, 120.0f))
        << "the world load was over within two minutes of play";
    cLevel* played = game->GetLevel();
    for (int i = 0; i < 600 && !played->IsStarted(); ++i) {
      played->StartSkip();
      cGameInterface* hud = game->GetWorld()->GetHUD();
      if (hud->GetMode() == cGameInterface::kModeShop && hud->GetStartButton() && hud->GetStartButton()->IsEnabled())
        hud->SetMode(cGameInterface::kModeDay);
      Step(0.05f);
      ForgetRecords();
    }
    ASSERT_TRUE(played->IsStarted());
    played->SetProperty("Save_OrderTimer", 100000.0f);
  }
  // The lines logged at warning level or worse, and those that report a missing file.
  static std::vector<std::string> Complaints(const cLogCapture& log) {
    std::vector<std::string> out;
    for (const sLoggedEntry& entry : log.Entries()) {
      const std::string line = entry.Line();
      if (entry.level >= 2 || line.find("not found") != std::string::npos) out.push_back(line);
    }
    return out;
  }
  // The frame drawn again as it stands, recorded: no time passes, nothing moves.
  std::vector<sDrawRecord> Draws() {
    cHeadlessDevice* device = platform.GetRender().GetDevice();
    device->ClearCalls();
    device->SetRecording(true);
    Step(0.0f);
    device->SetRecording(false);
    std::vector<sDrawRecord> draws = device->TakeDraws();
    device->ClearCalls();
    return draws;
  }
  // The recording device keeps every draw and the file service every call
  // until they are cleared: a long run lets go of them now and then.
  void ForgetRecords() {
    if (cHeadlessDevice* device = platform.GetRender().GetDevice()) device->ClearCalls();
    platform.GetFiles().ClearCalls();
  }

  std::string root;
  std::string user;  // with its trailing separator
  std::optional<cEnvironment> dataHome;
  cHeadlessPlatform platform;
  cPosixFileService disk;
  cMainThreadClock clock;
  cGame* game = nullptr;
};
