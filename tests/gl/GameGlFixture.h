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
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "XDisplayProbe.h"
#include "cOwnDisplay.h"
#include "cPacedClock.h"
#include "app/entry.h"
#include "cRealPlatform.h"
#include "core/cJobHandler.h"
#include "entities/ceCamera.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "app/cScreen.h"
#include "platform/api/cLock.h"
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cDisplayService.h"
#include "platform/api/cEventService.h"
#include "sound/cSoundManager.h"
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
    UsePacedClock();
  }
  // The game's clock the paced one in the platform just installed.
  void UsePacedClock() {
    cPlatform paced = GetPlatform();
    paced.clock = &pacedClock;
    SetPlatform(paced);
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

  // Frames as the event loop runs them, for that many of the game's seconds
  // (on a busy machine they take longer in real time: see cPacedClock).
  // While a level plays, with no load and no reset of the screen under way,
  // a frame is not drawn: nothing looks at it, and drawing on software GL is
  // most of a frame's work. Capture draws the frame it reads.
  void RunFor(double seconds) {
    for (const double end = played + seconds; played < end;) {
      const bool drawn = !IsPlaying();
      const double step = pacedClock.Step(drawn);
      played += step;
      if (cEventService* events = GetPlatform().events) {
        events->Pump();
        sPlatformEvent event;
        while (events->PollEvent(event)) WindowProc(game, event);
      }
      if (drawn) {
        ASSERT_FALSE(game->Frame());
      } else {
        FrameUnseen(static_cast<float>(step));
      }
      undrawn = !drawn;
    }
  }
  bool IsPlaying() const {
    const cJobHandler* jobs = cJobHandler::GetInstance();
    return game && game->GetRenderer() && game->GetRenderer()->HasBackBuffer() && !game->IsResetPending() &&
           game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying &&
           (!jobs || jobs->GetQueueLength() == 0);
  }
  // What of a frame moves the game, less the drawing, by the frame's time:
  // its update and its materials' and layers' (where the bodies move), under
  // the frame's lock.
  void UpdateUndrawn(float dt) {
    cLock* lock = game->GetFrameLock();
    if (lock) lock->Enter();
    game->Update(dt);
    {
      cLockGuard guard(cResourceManager::GetLock());
      const cSortedList& materials = cResourceManager::Get()->GetMaterials();
      for (int32_t i = 0; i < materials.GetCount(); ++i) materials.GetAs<cMaterial>(i)->Update(dt);
      const cArray<cLayer*>& layers = cRenderer::Get()->GetLayers();
      for (int32_t i = 0; i < layers.GetCount(); ++i)
        if (layers[i]->IsEnabled()) layers[i]->Update(dt);
    }
    if (lock) lock->Leave();
  }
  void UpdateSound(float dt) {
    cLock* lock = game->GetFrameLock();
    if (lock) lock->Enter();
    if (cSoundManager* sound = game->GetSoundManager()) sound->Update(dt);
    if (lock) lock->Leave();
  }
  // A frame as the game's own runs it, as far as the game can tell, less the
  // drawing: the update, a wait for queued jobs, and the sound's.
  void FrameUnseen(float dt) {
    if (cPlatformWindow* window = cScreen::GetMainWindow())
      if (window->IsMinimised() || !window->IsForeground()) dt = 0.0f;
    UpdateUndrawn(dt);
    const cJobHandler* jobs = cJobHandler::GetInstance();
    if (jobs && jobs->GetQueueLength() > 0) PlatformSleep(jobs->GetFrameWait());
    UpdateSound(dt);
  }
  // Frames as the event loop runs them until the condition holds, or false
  // once that many of the game's seconds have passed. For what the job
  // thread or another program brings (a load, a class, the window's focus):
  // on a busy machine it comes later, so the wait is long and ends as soon
  // as it holds.
  static constexpr double kJobSeconds = 90.0;
  template <typename tDone>
  bool RunUntil(tDone done, double seconds = kJobSeconds) {
    for (const double end = played + seconds; !done();) {
      if (played >= end || ::testing::Test::HasFatalFailure()) return false;
      RunFor(0.02);
    }
    return true;
  }
  // Frames until the field has simulated that many seconds (its fixed
  // steps); false when the limit passes first.
  bool RunSimulated(double seconds, double limit = kJobSeconds) {
    cGameWorld* world = game->GetWorld();
    const double from = world->GetProperty("Steps");
    return RunUntil([&] { return (world->GetProperty("Steps") - from) * 0.01 >= seconds - 1e-6; }, limit);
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
    ASSERT_TRUE(RunUntil(settled)) << "the start level loaded and in play";
  }
  // The back buffer; when the last frame was not drawn, the frame as it
  // stands is drawn first, with no time passing.
  bool Capture(std::vector<uint32_t>& frame, int32_t& width, int32_t& height) {
    if (game && undrawn) {
      if (game->Frame()) return false;
      undrawn = false;
    }
    return cRenderer::GetDevice() && cRenderer::GetDevice()->CaptureBackBuffer(frame, width, height);
  }
  // A player who has played before starts the level; the pointer rests at
  // (px, py) of the window, so that the camera follows it there; the opening
  // scene is skipped, the story told, no order comes, and the camera's glide
  // has ended. The configuration's screen lines may be the test's own.
  void PlayLevelPastItsStory(const char* levelName, float px, float py, const char* config = kConfig) {
    const std::string user = root + "/data/OrvaneGames/Kestrova/";
    std::ofstream(user + "profile0.tsc", std::ios::binary) << "sp \"PlayerName\" \"Ann\"\r\n";
    std::ofstream(user + "config.tsc", std::ios::binary) << config << "LastProfile profile0\r\n";
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    LoadLevelPastTheMenu(levelName);
    RunFor(2.5);  // the start's fade from black
    ASSERT_NO_FATAL_FAILURE(WaitForStartLevel());
    sWindowRect window;
    ASSERT_TRUE(FindTopLevelWindow("Kestrova: Velloran", window));
    ASSERT_TRUE(MovePointer(window.x + static_cast<int32_t>(window.width * px),
                            window.y + static_cast<int32_t>(window.height * py)));
    // The skip ends with the opening scene; the story, told over the field, runs on to the start.
    game->GetLevel()->StartSkip();
    ASSERT_TRUE(StepUntil([this] { return game->GetLevel()->IsStarted(); }, kPatience)) << "the level never started";
    // Its texts would sweep over the field.
    game->GetLevel()->SetProperty("Save_OrderTimer", 1000.0f);
    // The camera glides on to its place: wait for it to be there.
    ASSERT_NE(game->GetWorld()->GetCamera(), nullptr);
    ASSERT_TRUE(StepUntil([this] { return IsViewAtRest(); }, kPatience)) << "the camera never came to rest:" << ViewRest();
  }
  // How long, in real time, a test waits at most for a state of the game:
  // generous, for a busy machine runs few frames.
  static constexpr double kPatience = 300.0;
  // Frames as the event loop runs them until `done` holds; false once that
  // many seconds of real time and as many of the game's have passed. A busy
  // machine draws a large window's frames slowly, each counted as at most a
  // tenth of a second: the wait goes on until the game has played as long as
  // it would on an idle machine.
  template <typename tDone>
  bool StepUntil(tDone done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (const double until = played + seconds; !done();) {
      if ((std::chrono::steady_clock::now() >= end && played >= until) || HasFatalFailure()) return false;
      RunFor(0.02);
    }
    return true;
  }
  // How far the camera is from its goals, as words.
  std::string ViewRest() const {
    const ceCamera* camera = game->GetWorld() ? game->GetWorld()->GetCamera() : nullptr;
    if (!camera) return " there is no camera";
    cVector eye = camera->GetEye();
    VectorAdd(eye, eye, camera->GetSwayOffset());
    return " its eye " + std::to_string(std::sqrt(VectorDistanceSquared(eye, camera->GetPosition()))) +
           " from its goal, its look-at point " +
           std::to_string(std::sqrt(VectorDistanceSquared(camera->GetLookAtPoint(), camera->GetLookAtTarget())));
  }
  // The world's camera stands where it rests for the pointer: its eye on its
  // goal (with its sway) and its look-at point on its goal, within `near`
  // world units (a pixel of the field is about a tenth of one).
  bool IsViewAtRest(float near = 0.05f) const {
    const ceCamera* camera = game->GetWorld() ? game->GetWorld()->GetCamera() : nullptr;
    if (!camera) return false;
    cVector eye = camera->GetEye();
    VectorAdd(eye, eye, camera->GetSwayOffset());
    return VectorDistanceSquared(eye, camera->GetPosition()) < near * near &&
           VectorDistanceSquared(camera->GetLookAtPoint(), camera->GetLookAtTarget()) < near * near;
  }
  // The frame written as a picture for a person to look at; its path joins `pictures`.
  void Write(const std::vector<uint32_t>& frame, const std::string& name) {
    std::filesystem::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + name;
    ASSERT_TRUE(WritePng(path, frame, width, height)) << path;
    pictures += " " + path;
  }
  // Where a world point lands in the back buffer, through the world's layer.
  void Project(const cVector& p, float& px, float& py) const {
    cLayer* layer = game->GetWorld()->GetLayer();
    cMatrix both;
    MatrixMultiply4x4(both, layer->GetView(), layer->GetProjection());
    const float* m = both.m;
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    px = (x / w + 1.0f) * 0.5f * static_cast<float>(width);
    py = (1.0f - y / w) * 0.5f * static_cast<float>(height);
  }

  // A full screen of that size for the game to come: the process's display
  // when it is of that size (and the test does not ask for one of its own),
  // else a display of the test's own of just that size (the process's is
  // 1280 x 1024), so that every size runs anywhere. Called before the game
  // is made; the game's clock stays the paced one.
  ::testing::AssertionResult UseFullScreenOfSize(int32_t width, int32_t height, bool own = false) {
    sDisplayMode desktop;
    cDisplayService* display = GetPlatform().display;
    if (!own && display && display->GetDesktopMode(desktop) && desktop.width == width && desktop.height == height)
      return ::testing::AssertionSuccess();
    real.Uninstall();
    std::string error;
    if (!ownDisplay.Start(width, height, error)) return ::testing::AssertionFailure() << error;
    if (!real.Install())
      return ::testing::AssertionFailure() << "on " << ownDisplay.GetName() << ": "
                                           << real.sdl.GetDisplay().GetError().GetText();
    // The platform made again brings the real clock: on it a busy machine's
    // long frames would leave the field standing still.
    UsePacedClock();
    if (!GetPlatform().display->GetDesktopMode(desktop) || desktop.width != width || desktop.height != height)
      return ::testing::AssertionFailure() << ownDisplay.GetName() << " is " << desktop.width << " x "
                                           << desktop.height;
    return ::testing::AssertionSuccess();
  }

  cRealPlatform real;
  cPacedClock pacedClock;
  double played = 0.0;  // the game's seconds the test has run
  bool undrawn = false;  // the last frame was not drawn
  cOwnDisplay ownDisplay;  // stopped after the platform has let go of it
  std::filesystem::path previousFolder;
  bool movedFolder = false;
  std::string root;
  std::optional<cEnvironment> dataHome;
  std::optional<cEnvironment> runtime;
  cGame* game = nullptr;
  // The size of the frames captured last, and the pictures written.
  int32_t width = 0, height = 0;
  std::string pictures;
};
