// Loading each world's first level as the game loads it (the level read on
// the main thread, its world run on the job thread behind the load screen,
// frames going on until the day may begin), beside reading and decoding the
// same files alone with the engine's own readers. The load's counter "ratio"
// is its time over the raw read's: what the load costs above the files.
// Apart: "job_ms", the job thread's load itself (from the loading state,
// once the fade into it is over, to the world's end), and its "job_ratio"
// over the raw read; "fade_ms", the rest of the time, the frames that fade
// in and out around it.
//
// Runs on the headless platform over the build folder's generated Data/,
// with a user folder of its own; the job thread's sleeps pass at once.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/cCommand.h"
#include "core/cConsole.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessDevice.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

namespace {

const char* const kLevels[] = {"level_1_01", "level_2_01", "level_3_01", "level_4_01"};

// The disk, noting every file opened for reading while asked to.
class cRecordingFiles : public cPosixFileService {
 public:
  cPlatformFile* Open(const cString& path, eFileMode mode) override {
    if (m_Recording && mode == eFileMode::Read) {
      std::lock_guard<std::mutex> guard(m_Lock);
      m_Opened.emplace_back(path.GetText(), static_cast<size_t>(path.GetLength()));
    }
    return cPosixFileService::Open(path, mode);
  }
  void Record(bool on) { m_Recording = on; }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(m_Lock);
    return std::move(m_Opened);
  }

 private:
  std::atomic<bool> m_Recording{false};
  std::mutex m_Lock;
  std::vector<std::string> m_Opened;
};

// One headless game for the whole run, its menus out of the way, as the map
// leaves them when a level starts.
class cLoadBench {
 public:
  cLoadBench() {
    if (chdir(TESK_BUILD_DIR) != 0) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_Root = pattern;
    std::filesystem::create_directories(m_Root + "/OrvaneGames/Kestrova");
    std::ofstream(m_Root + "/OrvaneGames/Kestrova/config.tsc") << "screensize 320 240\r\nfullscreen 0\r\n";
    m_DataHome.emplace("XDG_DATA_HOME", m_Root);
    m_Platform.Install();
    cPlatform bundle = m_Platform.GetBundle();
    bundle.files = &m_Files;
    bundle.clock = &m_Clock;
    SetPlatform(bundle);
    m_Game = TNEW cGame();
    m_Game->Init();
    if (cConsole* console = m_Game->GetConsole()) console->SetEchoToStderr(false);
    if (cMenuInterface* menu = m_Game->GetMenu()) {
      menu->SetState(cMenuInterface::kStateLeaving);
      menu->SetVisible(false);
    }
  }
  ~cLoadBench() {
    if (m_Game) m_Game->Shutdown();
    delete m_Game;
    m_DataHome.reset();
    std::error_code ignored;
    if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
  }
  bool Ready() const { return m_Game != nullptr; }

  // The level loaded as the map starts it: frames of 50 ms until the world
  // is in play and the job queue is empty. The job thread's part, from the
  // loading state to the world's end, is seconds of `job`.
  bool Load(const char* level, double* job = nullptr) {
    m_Game->GetInterpreter()->Execute(nullptr, (std::string("LoadLevel ") + level).c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Watched from a thread of its own: the frames may wait on the loader.
    std::atomic<bool> watching{true};
    std::optional<std::chrono::steady_clock::time_point> loading, loaded;
    std::thread watcher([&] {
      while (watching.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (!loading && m_Game->GetState() == cGame::kStateLoading && m_Game->IsWorldLoading()) loading = now;
        if (loading && !loaded && !m_Game->IsWorldLoading()) loaded = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    bool done = true;
    while (!(m_Game->GetState() == cGame::kStatePlaying && m_Game->GetTargetState() == cGame::kStatePlaying &&
             cJobHandler::GetInstance()->GetQueueLength() == 0)) {
      if (std::chrono::steady_clock::now() > end) {
        done = false;
        break;
      }
      m_Clock.Advance(50);
      m_Game->Frame();
      if (cHeadlessDevice* device = m_Platform.GetRender().GetDevice()) device->ClearCalls();
      std::this_thread::yield();
    }
    watching = false;
    watcher.join();
    if (!done) return false;
    if (job) *job = loading && loaded ? std::chrono::duration<double>(*loaded - *loading).count() : 0.0;
    return true;
  }
  // The files a load of the level opens, as data names ("Models/x.t3d").
  std::vector<std::string> FilesOf(const char* level) {
    Load("mainmenu_01");
    m_Files.Take();
    m_Files.Record(true);
    Load(level);
    m_Files.Record(false);
    // The items' models come from the copies the catalogue keeps, not the
    // disk, but each item decodes its own: they count among the level's files.
    std::vector<std::string> out;
    if (cGameWorld* world = m_Game->GetWorld()) SharedModelsOf(*world, out);
    for (const std::string& path : m_Files.Take()) {
      const size_t data = path.find("Data/");
      if (data != std::string::npos) out.push_back(path.substr(data + 5));
    }
    return out;
  }

 private:
  static void SharedModelsOf(cBody& body, std::vector<std::string>& out) {
    cResourceManager* manager = cResourceManager::Get();
    for (int32_t i = 0; i < body.GetChildCount(); ++i) {
      cBody& child = *body.GetChildBody(i);
      if (child.FindProperty("Model")) {
        const cString model = child.GetStringProperty("Model");
        if (manager && manager->FindModelFile(model)) out.push_back("Models/" + std::string(model.GetText()) + ".t3d");
      }
      SharedModelsOf(child, out);
    }
  }

  std::string m_Root;
  std::optional<cEnvironment> m_DataHome;
  cHeadlessPlatform m_Platform;
  cRecordingFiles m_Files;
  cMainThreadClock m_Clock;
  cGame* m_Game = nullptr;
};

cLoadBench& Bench() {
  static cLoadBench bench;
  return bench;
}

// Each world's files, found once by a recorded load.
const std::vector<std::string>& FilesOf(int world) {
  static std::map<int, std::vector<std::string>> files;
  auto found = files.find(world);
  if (found == files.end()) found = files.emplace(world, Bench().FilesOf(kLevels[world])).first;
  return found->second;
}

std::string Stem(const std::string& name, size_t folder) { return name.substr(folder, name.rfind('.') - folder); }
bool EndsWith(const std::string& name, const char* end) {
  const size_t n = std::char_traits<char>::length(end);
  return name.size() >= n && name.compare(name.size() - n, n, end) == 0;
}

// Every file read whole and decoded by the engine's own reader of its kind:
// scripts split into command lines, textures into pixels, models into nodes
// and meshes, animations into tracks on their model. Returns how many would
// not decode, which should be none.
int ReadAndDecode(const std::vector<std::string>& names) {
  int failed = 0;
  cFileSystem* files = cFileSystem::GetInstance();
  std::map<std::string, std::unique_ptr<cAnimatedObject>> models;
  for (const std::string& name : names) {
    if (EndsWith(name, ".t3d")) {
      auto object = std::make_unique<cAnimatedObject>();
      failed += !object->LoadModel(1.0f, 0xFFFFFFFFu, Stem(name, 7).c_str());
      models[Stem(name, 7)] = std::move(object);
    } else if (EndsWith(name, ".tan")) {
      // On the model whose name the animation's begins with, the longest such.
      const std::string stem = Stem(name, 7);
      cAnimatedObject* owner = nullptr;
      size_t best = 0;
      for (const auto& [model, object] : models) {
        if (model.size() > best && stem.compare(0, model.size(), model) == 0) owner = object.get(), best = model.size();
      }
      failed += !owner || !owner->LoadAnimation(0, false, 1.0f, stem.c_str());
    } else if (EndsWith(name, ".ttx")) {
      cTexture texture;
      failed += !texture.LoadCache(Stem(name, 9).c_str(), Stem(name, 9).c_str(), cTexture::kMipmapped, false);
    } else {
      cFS_File* file = files->Open(name.c_str());
      failed += !file->Exists();
      const auto* bytes = reinterpret_cast<const char*>(file->GetData());
      if (EndsWith(name, ".tsc") && bytes) {
        cCommand command;
        const int32_t size = file->GetSize();
        for (int32_t start = 0, end = 0; start < size; start = end + 1) {
          for (end = start; end < size && bytes[end] != '\n'; ++end) {
          }
          command.Parse(false, "BENCH", 0, bytes + start, end - start);
        }
        benchmark::DoNotOptimize(command.GetArgumentCount());
      }
      files->Close(file);
    }
  }
  return failed;
}

bool Ready(benchmark::State& state) {
  if (!Bench().Ready()) state.SkipWithError("no game: run where the build folder's Data/ is");
  return Bench().Ready();
}

// The level's load, timed by hand around the load alone; in each iteration
// the same files are then read and decoded alone, and "ratio" is the load's
// time over theirs.
void LoadLevel(benchmark::State& state) {
  const int world = static_cast<int>(state.range(0));
  if (!Ready(state)) return;
  const std::vector<std::string>& names = FilesOf(world);
  double load = 0, read = 0, job = 0;
  for (auto _ : state) {
    // The map's world comes first, as when a player starts the level.
    Bench().Load("mainmenu_01");
    auto start = std::chrono::steady_clock::now();
    double jobSeconds = 0;
    if (!Bench().Load(kLevels[world], &jobSeconds)) {
      state.SkipWithError("the level did not load");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    load += seconds;
    job += jobSeconds;
    start = std::chrono::steady_clock::now();
    ReadAndDecode(names);
    read += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["read_ms"] = 1000.0 * read / static_cast<double>(state.iterations());
  state.counters["ratio"] = read > 0 ? load / read : 0.0;
  state.counters["job_ms"] = 1000.0 * job / static_cast<double>(state.iterations());
  state.counters["job_ratio"] = read > 0 ? job / read : 0.0;
  state.counters["fade_ms"] = 1000.0 * (load - job) / static_cast<double>(state.iterations());
  state.SetLabel(kLevels[world]);
}

// The same files read and decoded alone.
void ReadFiles(benchmark::State& state) {
  const int world = static_cast<int>(state.range(0));
  if (!Ready(state)) return;
  const std::vector<std::string>& names = FilesOf(world);
  int failed = 0;
  for (auto _ : state) failed = ReadAndDecode(names);
  state.counters["files"] = static_cast<double>(names.size());
  state.counters["failed"] = failed;
  state.SetLabel(kLevels[world]);
}

}  // namespace

BENCHMARK(LoadLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(ReadFiles)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
