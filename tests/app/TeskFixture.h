#pragma once
// The application on the recording platform. A stand-in for the game logs
// each of its hooks, so that they show in the log's order, and keeps the frame
// times it is given. A host runs throughout: every log line reaches it as
// "consoleoutput", which is how the tests read the log in order.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/cScreen.h"
#include "app/cTesk.h"
#include "core/Log.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "support/cMainThreadClock.h"

class cHookedTesk : public cTesk {
 public:
  cHookedTesk() {
    SetName("Game");
    SetType("GAME");
  }
  void InitApplication() override {
    ::Log("hook InitApplication");
    ++inits;
  }
  void ShutdownApplication() override {
    ::Log("hook ShutdownApplication");
    ++shutdowns;
  }
  void Update(float dt) override { updates.push_back(dt); }
  void RequestQuit() override {
    ++quitRequests;
    cTesk::RequestQuit();
  }

  std::vector<float> updates;
  int inits = 0;
  int shutdowns = 0;
  int quitRequests = 0;
};


class TeskFixture : public ::testing::Test {
 protected:
  static constexpr const char* kUserData = "/headless/.local/share";
  static constexpr const char* kGameFolder = "/headless/.local/share/OrvaneGames/Kestrova";

  void SetUp() override {
    platform.Install();
    cPlatform bundle = platform.GetBundle();
    bundle.clock = &clock;
    SetPlatform(bundle);
    platform.GetHostLink().SetHostRunning(true);
  }
  void TearDown() override {
    if (app) app->Shutdown();
    delete app;
    app = nullptr;
    cScreen::ForgetHostSurface();
  }

  void WriteConfig(const std::string& text) { platform.GetFiles().AddFile(cString(kGameFolder) + "/config.tsc", text); }
  cHookedTesk& Start() {
    app = TNEW cHookedTesk();
    app->Init();
    return *app;
  }

  // The log so far, as the host received it.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const sHostMessage& m : platform.GetHostLink().GetSent())
      if (m.key == "consoleoutput") lines.push_back(m.payload);
    return lines;
  }
  int Count(const std::string& line) {
    int n = 0;
    for (const std::string& l : Lines()) n += l == line;
    return n;
  }
  cHeadlessWindow* Window() {
    const auto& windows = platform.GetDisplay().GetWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  size_t Presents() {
    cHeadlessDevice* device = platform.GetRender().GetDevice();
    if (!device) return 0;
    size_t n = 0;
    for (const sDeviceCall& call : device->GetCalls()) n += call.call == eDeviceCall::Present;
    return n;
  }

  cHeadlessPlatform platform;
  cMainThreadClock clock;
  cHookedTesk* app = nullptr;
};
