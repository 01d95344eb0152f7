#pragma once
// The game on a real window under the display, played by a hand that only
// sees: the game runs in the test's process on a clock that the test moves,
// a twentieth of a second a frame, and the job thread is given the real time
// it needs between frames, so a day plays the same however loaded the machine
// is. The pointer and keys reach the window as a person's do, through the
// display's test extension; what the hand knows of the screen comes from the
// back buffer, and where the field's things stand from the world's data (the
// generator's layout and the world file) seen through the camera that draws
// them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "XDisplayProbe.h"
#include "app/entry.h"
#include "cRealPlatform.h"
#include "core/cJobHandler.h"
#include "core/cMatrix.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cResourceManager.h"
#include "sound/cSoundManager.h"
#include "graphics/cRenderer.h"
#include "platform/api/cEventService.h"
#include "support/GameRun.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

// A captured frame and the camera that drew it.
struct sSightFrame {
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  cMatrix viewProjection;
  bool hasCamera = false;

  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  // Where a world point lands in the frame; false behind the eye.
  bool Project(const cVector& p, float& px, float& py) const {
    if (!hasCamera) return false;
    const float* m = viewProjection.m;
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (w <= 0.0f) return false;
    px = (x / w + 1.0f) * 0.5f * static_cast<float>(width);
    py = (1.0f - y / w) * 0.5f * static_cast<float>(height);
    return true;
  }
  // The pixels of the box around a point that pass the test.
  template <typename tTest>
  int32_t Count(float cx, float cy, float halfWidth, float halfHeight, tTest test) const {
    int32_t n = 0;
    const int32_t x0 = std::max(0, static_cast<int32_t>(cx - halfWidth));
    const int32_t x1 = std::min(width, static_cast<int32_t>(cx + halfWidth) + 1);
    const int32_t y0 = std::max(0, static_cast<int32_t>(cy - halfHeight));
    const int32_t y1 = std::min(height, static_cast<int32_t>(cy + halfHeight) + 1);
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
};

inline int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class cSightGame : public GameGlFixture {
 protected:
  static constexpr float kFrame = 0.05f;  // game seconds a frame
  static constexpr const char* kTitle = "Kestrova: Velloran";

  void SetUp() override {
    GameGlFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    user = root + "/data/OrvaneGames/Kestrova/";
    // The game's clock is the test's: it moves only as the frames are stepped.
    cPlatform bundle = GetPlatform();
    bundle.clock = &clock;
    SetPlatform(bundle);
  }

  // The user folder's files, then the game started on them.
  void Start(const std::string& config, const std::string& profile = std::string()) {
    std::ofstream(user + "config.tsc", std::ios::binary) << config;
    if (!profile.empty()) std::ofstream(user + "profile0.tsc", std::ios::binary) << profile;
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    ASSERT_TRUE(FindTopLevelWindow(kTitle, window)) << "the game's window is on the display";
  }

  // One frame of the game's clock: the events that came, the frame, then
  // real time for the jobs it queued, as a running game's frames give them.
  void Step() {
    clock.Advance(static_cast<int64_t>(kFrame * 1000.0f));
    if (cEventService* events = GetPlatform().events) {
      events->Pump();
      sPlatformEvent event;
      while (events->PollEvent(event)) WindowProc(game, event);
    }
    ASSERT_FALSE(game->Frame());
    // A world load's job waits for the frames to reach its state: the frames
    // go on meanwhile. Any other job (a bee's class) is done before the next
    // frame, however long a busy machine keeps it waiting.
    const bool loading = game->GetState() != game->GetTargetState() || game->GetState() == cGame::kStateLoading;
    WaitForJobsAlone();
    if (loading) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    gameTime += kFrame;
  }
  // A frame that nobody looks at, as far as the game can tell the same as
  // one drawn: the game's update and its layers' (where the world's bodies
  // move), its materials' and the sound's, all by a frame's time; only the
  // drawing is left out, which software GL on a busy machine makes the
  // dearest part. The frame counter stays, so that the next drawn frame
  // counts one frame's time as well.
  void StepUnseen() {
    clock.AdvanceTick(static_cast<int64_t>(kFrame * 1000.0f));
    clock.AdvanceUtc(static_cast<int64_t>(kFrame * 1000.0f));
    if (cEventService* events = GetPlatform().events) {
      events->Pump();
      sPlatformEvent event;
      while (events->PollEvent(event)) WindowProc(game, event);
    }
    UpdateUndrawn(kFrame);
    WaitForJobsAlone();
    UpdateSound(kFrame);
    gameTime += kFrame;
  }
  // Game seconds pass; while a day is played (no load under way) its frames
  // are not drawn, and the hand's next look draws one.
  void Wait(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
      if (unseen && game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying) {
        ASSERT_NO_FATAL_FAILURE(StepUnseen());
      } else {
        ASSERT_NO_FATAL_FAILURE(Step());
      }
    }
  }

  // The back buffer as it was drawn last, with the world's camera of that frame.
  sSightFrame Look() {
    sSightFrame frame;
    Step();
    cRenderDevice* device = cRenderer::GetDevice();
    if (!device || !device->CaptureBackBuffer(frame.pixels, frame.width, frame.height)) return frame;
    cGameWorld* world = game->GetWorld();
    if (cLayer* layer = world ? world->GetLayer() : nullptr) {
      MatrixMultiply4x4(frame.viewProjection, layer->GetView(), layer->GetProjection());
      frame.hasCamera = true;
    }
    Seen(frame);
    return frame;
  }
  // Every frame the hand looks at, as it comes: for what shows only a moment.
  virtual void Seen(const sSightFrame&) {}

  // The pointer to a pixel of the window, and a frame that sees it there.
  void Point(float x, float y) {
    ASSERT_TRUE(MovePointer(window.x + static_cast<int32_t>(std::lround(x)), window.y + static_cast<int32_t>(std::lround(y))));
    ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
  }
  // A press of a button where the pointer is, at a person's pace: a second
  // of the game's clock at least after the one before.
  void Press(int32_t button = 1) {
    if (clicks > 0 && gameTime - lastClick < 1.0f) {
      ASSERT_NO_FATAL_FAILURE(Wait(1.0f - (gameTime - lastClick)));
    }
    ASSERT_TRUE(PressButton(button));
    lastClick = gameTime;
    ++clicks;
    ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
  }
  void ClickAt(float x, float y, int32_t button = 1) {
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
    ASSERT_NO_FATAL_FAILURE(Press(button));
  }
  // A point of the interface (1200 units high, as wide as the window's shape makes it) in window pixels.
  float UnitsX(float units) const { return units * static_cast<float>(window.height) / 1200.0f; }
  float UnitsY(float units) const { return units * static_cast<float>(window.height) / 1200.0f; }
  int32_t VirtualWidth() const { return window.width * 1200 / window.height; }
  void ClickUnits(float x, float y) { ASSERT_NO_FATAL_FAILURE(ClickAt(UnitsX(x), UnitsY(y))); }
  void Type(const std::string& keys) {
    for (const char c : keys) {
      const std::string name(1, c);
      ASSERT_TRUE(PressKey(name.c_str())) << name;
      ASSERT_NO_FATAL_FAILURE(Wait(0.2f));
    }
  }

  // The frame written as a picture for a person to look at.
  void Keep(const sSightFrame& frame, const std::string& name) {
    if (frame.pixels.empty()) return;
    std::filesystem::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + name + ".png";
    ASSERT_TRUE(WritePng(path, frame.pixels, frame.width, frame.height)) << path;
    pictures += " " + path;
  }

  cMainThreadClock clock;
  std::string user;
  sWindowRect window;
  float gameTime = 0.0f;
  bool unseen = false;  // frames nobody looks at are not drawn
  float lastClick = 0.0f;
  int32_t clicks = 0;
};
