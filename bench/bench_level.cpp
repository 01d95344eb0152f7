// A real level's frame: level_1_01 played past its story on a real window at
// 960 x 768 (software GL under Xvfb), its field seen from the play camera.
// Timed, a frame of the game (world, interface, renderer and Present) in
// real and process CPU time, llvmpipe's threads included. Beside it, counted
// by the device over the frames that follow: draws a frame, screens covered
// (pixels drawn, the fragments that passed the depth and alpha tests, over
// the window's pixels) and screens shaded (every fragment the rasteriser
// shaded, also those the alpha test then threw away).
//
// The clock moves 16 ms a frame and only with the frames, and stands still
// while the job thread builds a world (however many frames that takes), so
// two builds show the same frame: `--picture file` writes it (ARGB words after a line
// "width height") for a comparison, and beside it file.png to look at;
// `--picture-without-cover file` the same with the load screen's blurred
// cover taken out of the interface first, wherever it stood.
//
// Needs a display: run it under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
// Timed:   bench_level
// Counted: bench_level --callgrind [frames]   instructions a frame, with
//          llvmpipe rasterising on the calling thread so that its work counts.
//          bench_level --callgrind-own [frames]   the same in a window of
//          120 x 96, where the driver has next to no pixels to fill, and
//          among them the game's own: those of this program's code (the game
//          and the engine are linked into it), not of the libraries it calls.
// The counted frames alone, in a program of its own: bench_level --count
// frames [width height]. It writes a line before them and one after them on
// stderr, so that a trace of its system calls can be read between the two.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CallgrindCount.h"
#include "PngWriter.h"
#include "app/entry.h"
#include "cRealPlatform.h"
#include "core/cJobHandler.h"
#include "entities/ceCamera.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "gui/cInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cEventService.h"
#include "platform/gl/cGlDevice.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 768;
// Small enough that the driver's pixel work all but vanishes from a count.
constexpr int kTinyWidth = 120;
constexpr int kTinyHeight = 96;
constexpr int kFrameMs = 16;
const char* const kLevel = "level_1_01";

// One game for the whole run, in the build folder with a user folder of its
// own, a player who has played before, the level in play past its story.
class cLevelFrame {
 public:
  explicit cLevelFrame(int width = kWidth, int height = kHeight) : m_Width(width), m_Height(height) {}

  bool Open() {
    if (!cRealPlatform::HasDisplay()) return Fail("no display");
    if (chdir(TESK_BUILD_DIR) != 0 || !std::filesystem::exists("Data/Scripts/init.tsc"))
      return Fail("no Data/ in the build folder: build the gamedata target");
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-level-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Fail("no temporary folder");
    m_Root = pattern;
    const std::string user = m_Root + "/data/OrvaneGames/Kestrova/";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(m_Root + "/runtime");
    std::filesystem::permissions(m_Root + "/runtime", std::filesystem::perms::owner_all);
    std::ofstream(user + "profile0.tsc", std::ios::binary) << "sp \"PlayerName\" \"Ann\"\r\n";
    std::ofstream(user + "config.tsc", std::ios::binary)
        << "screensize " << m_Width << " " << m_Height << "\r\nfullscreen 0\r\ncustomcursors 0\r\nLastProfile profile0\r\n";
    m_DataHome.emplace("XDG_DATA_HOME", m_Root + "/data");
    m_Runtime.emplace("XDG_RUNTIME_DIR", m_Root + "/runtime");
    if (!m_Real.Install()) return Fail("the display did not open");
    cPlatform bundle = GetPlatform();
    bundle.clock = &m_Clock;
    SetPlatform(bundle);

    m_Game = TNEW cGame();
    m_Game->Init();
    if (!m_Game->IsInitialised()) return Fail("the game did not start");
    cMenuInterface* menu = m_Game->GetMenu();
    menu->SetState(cMenuInterface::kStateLeaving);
    menu->SetVisible(false);
    m_Game->LoadLevel(kLevel);
    Frames(150);  // the start's fade from black
    if (!WaitFor([this] { return Settled(); }, 2000)) return Fail("the level did not load");
    m_Game->GetLevel()->StartSkip();
    if (!WaitFor([this] { return m_Game->GetLevel()->IsStarted(); }, 2000)) return Fail("the level did not start");
    // No order comes: its texts would sweep over the field.
    m_Game->GetLevel()->SetProperty("Save_OrderTimer", 1000.0f);
    Frames(400);  // the camera glides on to its place
    m_Device = static_cast<cGlDevice*>(cRenderer::GetDevice());
    return m_Device != nullptr;
  }

  void Close() {
    if (m_Game) m_Game->Shutdown();
    delete m_Game;
    m_Game = nullptr;
    m_Real.Uninstall();
    m_DataHome.reset();
    m_Runtime.reset();
    std::error_code ignored;
    if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
  }

  void Frame() {
    if (!(m_Game->GetState() == cGame::kStateLoading && m_Game->IsWorldLoading())) m_Clock.Advance(kFrameMs);
    if (cEventService* events = GetPlatform().events) {
      events->Pump();
      sPlatformEvent event;
      while (events->PollEvent(event)) WindowProc(m_Game, event);
    }
    m_Game->Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Draws, screens covered and screens shaded a frame over that many frames.
  void Count(int frames, double& draws, double& screens, double& shaded) {
    m_Device->ClearCounts();
    m_Device->SetCounting(true);
    Frames(frames);
    m_Device->SetCounting(false);
    const cGlDevice::sCounts& counts = m_Device->GetCounts();
    const double n = static_cast<double>(std::max<int64_t>(counts.frames, 1));
    const double window = static_cast<double>(m_Width) * m_Height;
    draws = static_cast<double>(counts.draws) / n;
    screens = static_cast<double>(counts.passed) / n / window;
    shaded = static_cast<double>(counts.shaded) / n / window;
  }

  // The interface's bodies drawn with the blur material, hidden.
  void HideCover() {
    cInterface* ui = cInterface::GetInterface();
    for (int32_t i = 0; ui && i < ui->GetBodyCount(); ++i) {
      cBody* body = ui->GetBody(i);
      for (int32_t m = 0; m < body->GetModelCount(); ++m) {
        cModel* model = body->GetModel(m);
        if (model->GetSubsetCount() > 0 && model->GetSubsetMaterial(0) &&
            model->GetSubsetMaterial(0)->GetName().Equals("GAME/Blur"))
          body->SetVisible(false);
      }
    }
  }

  bool Capture(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    return m_Device->CaptureBackBuffer(pixels, width, height);
  }

  const std::string& GetWhy() const { return m_Why; }

 private:
  bool Fail(const char* why) {
    m_Why = why;
    return false;
  }
  bool Settled() const {
    return m_Game->GetState() == cGame::kStatePlaying && m_Game->GetTargetState() == cGame::kStatePlaying &&
           cJobHandler::GetInstance()->GetQueueLength() == 0;
  }
  // Frames until the state is reached, at most that many; the job thread
  // works in real time, so the frames give it a moment each.
  template <typename tDone>
  bool WaitFor(tDone done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  int m_Width;
  int m_Height;
  std::string m_Root;
  std::string m_Why;
  std::optional<cEnvironment> m_DataHome;
  std::optional<cEnvironment> m_Runtime;
  cRealPlatform m_Real;
  cMainThreadClock m_Clock;
  cGame* m_Game = nullptr;
  cGlDevice* m_Device = nullptr;
};

void BM_LevelFrame(benchmark::State& state) {
  cLevelFrame level;
  if (!level.Open()) {
    state.SkipWithError(("skipped: " + level.GetWhy()).c_str());
    level.Close();
    return;
  }
  for (auto _ : state) level.Frame();
  double draws = 0, screens = 0, shaded = 0;
  level.Count(60, draws, screens, shaded);
  state.counters["draws"] = draws;
  state.counters["screens"] = screens;
  state.counters["shaded"] = shaded;
  state.SetLabel(kLevel);
  level.Close();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(5.0);

// The frame after the same frames, for a comparison of two builds.
int WritePicture(const std::string& path, bool withoutCover) {
  cLevelFrame level;
  if (!level.Open()) {
    std::fprintf(stderr, "skipped: %s\n", level.GetWhy().c_str());
    level.Close();
    return 2;
  }
  if (withoutCover) level.HideCover();
  level.Frames(60);
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  bool written = level.Capture(pixels, width, height) && WritePng(path + ".png", pixels, width, height);
  if (written) {
    std::ofstream out(path, std::ios::binary);
    out << width << " " << height << "\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    written = static_cast<bool>(out);
  }
  double draws = 0, screens = 0, shaded = 0;
  level.Count(10, draws, screens, shaded);
  std::printf("%s: %.1f draws, %.2f screens covered, %.2f screens shaded a frame\n", kLevel, draws, screens, shaded);
  level.Close();
  return written ? 0 : 1;
}

int CountFrames(int frames, int width, int height) {
  cLevelFrame level(width, height);
  if (!level.Open()) {
    std::fprintf(stderr, "skipped: %s\n", level.GetWhy().c_str());
    level.Close();
    return 2;
  }
  level.Frames(5);
  std::fprintf(stderr, "bench_level: %d counted frames begin\n", frames);
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  level.Frames(frames);
  CALLGRIND_TOGGLE_COLLECT;
  std::fprintf(stderr, "bench_level: the counted frames end\n");
  level.Close();
  return 0;
}

// Each count in a program of its own under callgrind, with llvmpipe
// rasterising on the calling thread so that its work is counted too.
sInstructionCount CountUnderCallgrind(int frames, int width, int height) {
  setenv("LP_NUM_THREADS", "0", 0);
  const std::string self = SelfPath();
  return CountInstructionsWithin(std::filesystem::temp_directory_path().string(),
                                 ShellWord(self) + " --count " + std::to_string(frames) + " " + std::to_string(width) +
                                     " " + std::to_string(height),
                                 false, self);
}

double PerFrame(int64_t counted, int frames) { return static_cast<double>(counted) / frames / 1e6; }

int CountAll(int frames) {
  const sInstructionCount counted = CountUnderCallgrind(frames, kWidth, kHeight);
  if (counted.all < 0)
    std::printf("%s: could not be counted (no valgrind, display or device)\n", kLevel);
  else
    std::printf("%s: %.2f M instructions a frame under callgrind, %d frames\n", kLevel, PerFrame(counted.all, frames),
                frames);
  return counted.all < 0 ? 1 : 0;
}

int CountOwn(int frames) {
  const sInstructionCount counted = CountUnderCallgrind(frames, kTinyWidth, kTinyHeight);
  if (counted.all < 0) {
    std::printf("%s: could not be counted (no valgrind, display or device)\n", kLevel);
    return 1;
  }
  std::printf("%s at %d x %d: %.2f M instructions a frame of the game's own code, %.2f M in all, %d frames\n", kLevel,
              kTinyWidth, kTinyHeight, PerFrame(counted.within, frames), PerFrame(counted.all, frames), frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--count") == 0)
    return CountFrames(std::max(1, std::atoi(argv[2])), argc > 4 ? std::max(1, std::atoi(argv[3])) : kWidth,
                       argc > 4 ? std::max(1, std::atoi(argv[4])) : kHeight);
  if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return CountAll(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
  if (argc > 1 && std::strcmp(argv[1], "--callgrind-own") == 0)
    return CountOwn(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
  if (argc > 2 && std::strcmp(argv[1], "--picture") == 0) return WritePicture(argv[2], false);
  if (argc > 2 && std::strcmp(argv[1], "--picture-without-cover") == 0) return WritePicture(argv[2], true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
