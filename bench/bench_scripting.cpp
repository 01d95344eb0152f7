// Command lines per second: a script of path and property lines run against a
// tree of 1,000 modules, beside tclsh sourcing the same lines as array sets.
//
// Timed:   bench_scripting [--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true]
//          ends with the ratio of the two sides' median times; interleaved
//          repetitions put the two side by side on a busy machine.
// Counted: bench_scripting --callgrind [rounds]
//          runs both sides under callgrind and prints instructions a line:
//          the interpreter's over the rounds it switches counting on for,
//          tclsh's as what sourcing the script 1 + rounds times costs over
//          sourcing it once (its start-up and first definitions left out).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CallgrindCount.h"

#include "core/cConsole.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "platform/posix/cPosixPlatform.h"

namespace {

constexpr int kModules = 1000;
constexpr int kLinesPerModule = 4;
constexpr int kLines = kModules * kLinesPerModule;

class cFlower : public cModule {
 public:
  cFlower() {
    m_Type = "FLOWER";
    RegisterProperty("Position", 1, 0.0f, 0);
    RegisterProperty("Speed", 2, 0.0f, 0);
  }
  void UpdateProperty(cProperty* property) override {
    switch (property->GetId()) {
      case 1:
        property->SetVector(m_Position[0], m_Position[1], m_Position[2]);
        break;
      case 2:
        property->SetValue(0, m_Speed);
        break;
      default:
        cModule::UpdateProperty(property);
    }
  }
  void CommitProperty(cProperty* property) override {
    switch (property->GetId()) {
      case 1:
        for (int i = 0; i < 3; ++i) m_Position[i] = property->GetValue(i);
        break;
      case 2:
        m_Speed = property->GetValue(0);
        break;
      default:
        cModule::CommitProperty(property);
    }
  }

 private:
  float m_Position[3] = {};
  float m_Speed = 0.0f;
};

struct sWorld {
  sWorld() {
    folder = std::filesystem::temp_directory_path() / ("tesk-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Data" / "bench");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    platform.Install();
    console.SetEchoToStderr(false);
    SetLogConsole(&console);
    root.SetName("Root");
    interpreter.SetRoot(&root);
    for (int i = 0; i < kModules; ++i) {
      auto* flower = TNEW cFlower();
      flower->SetName(("Flower" + std::to_string(i)).c_str());
      root.AddChild(flower);
    }
    std::ofstream tsc(folder / "Data" / "bench" / "script.tsc", std::ios::binary);
    std::ofstream tcl(folder / "script.tcl", std::ios::binary);
    for (int i = 0; i < kModules; ++i) {
      const std::string name = "Flower" + std::to_string((i * 389) % kModules);
      tsc << name << "/sp Position 1 2 3\r\nenter " << name << "\r\nsp Speed 4\r\nexit\r\n";
      tcl << "set " << name << "(Position) {1 2 3}\nset cur " << name << "\nset ${cur}(Speed) 4\nset cur {}\n";
    }
  }
  ~sWorld() {
    for (int i = root.GetChildCount() - 1; i >= 0; --i) {
      cModule* child = root.GetChild(i);
      root.RemoveChild(child);
      delete child;
    }
    SetLogConsole(nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder, previous;
  cPosixPlatform platform;
  cConsole console;
  cInterpreter interpreter;
  cFileSystem files;
  cModule root;
};

sWorld& World() {
  static sWorld world;
  return world;
}

void BM_InterpreterScript(benchmark::State& state) {
  sWorld& world = World();
  for (auto _ : state) RunScript(&world.root, "bench/script");
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The same lines executed from memory: the cost of the interpreter alone.
void BM_InterpreterLines(benchmark::State& state) {
  sWorld& world = World();
  cInterpreter& interpreter = world.interpreter;
  const cString lines[] = {"Flower389/sp Position 1 2 3", "enter Flower389", "sp Speed 4", "exit"};
  interpreter.SetCurrentModule(&world.root);
  for (auto _ : state) {
    for (const cString& line : lines) interpreter.Execute(nullptr, line);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}

// tclsh reports the mean time of a source of the whole script, measured inside
// Tcl so that its start-up is left out.
void BM_TclSource(benchmark::State& state) {
  sWorld& world = World();
  const std::string driver = (world.folder / "driver.tcl").string();
  {
    std::ofstream out(driver);
    out << "source script.tcl\nputs [lindex [time {source script.tcl} 20] 0]\n";
  }
  const std::string command = "cd '" + world.folder.string() + "' && tclsh '" + driver + "' 2>/dev/null";
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    double microseconds = 0;
    if (!pipe || std::fscanf(pipe, "%lf", &microseconds) != 1 || microseconds <= 0) {
      if (pipe) ::pclose(pipe);
      state.SkipWithError("tclsh is not available");
      break;
    }
    ::pclose(pipe);
    state.SetIterationTime(microseconds / 1e6);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

class cRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Keyed by the function's name, without the run's options.
      const std::string name = run.benchmark_name();
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        seconds[name.substr(0, name.find('/'))].push_back(run.GetAdjustedRealTime() /
                                                          benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Median(const std::string& name) {
    std::vector<double>& times = seconds[name];
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> seconds;
};

// Under callgrind, switched on by the parent's --callgrind: the script run
// once to warm up, then the counted rounds.
int CountRounds(int rounds) {
  sWorld& world = World();
  RunScript(&world.root, "bench/script");
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < rounds; ++i) RunScript(&world.root, "bench/script");
  CALLGRIND_TOGGLE_COLLECT;
  return 0;
}

int CountBothSides(int rounds) {
  sWorld& world = World();
  const std::string folder = world.folder.string();
  const double lines = static_cast<double>(rounds) * kLines;
  const int64_t ours = CountInstructions(folder, ShellWord(SelfPath()) + " --count " + std::to_string(rounds), false);
  {
    std::ofstream(world.folder / "once.tcl") << "source script.tcl\n";
    std::ofstream(world.folder / "more.tcl")
        << "source script.tcl\nfor {set i 0} {$i < " << rounds << "} {incr i} {source script.tcl}\n";
  }
  const int64_t once = CountInstructions(folder, "tclsh once.tcl", true);
  const int64_t more = CountInstructions(folder, "tclsh more.tcl", true);
  if (ours <= 0) {
    std::printf("The interpreter could not be counted: is valgrind installed?\n");
    return 1;
  }
  std::printf("Script of %d lines against %d modules, %d rounds under callgrind:\n", kLines, kModules, rounds);
  std::printf("  interpreter  %8.0f instructions a line\n", ours / lines);
  if (once <= 0 || more <= once) {
    std::printf("  tclsh could not be counted\n");
    return 1;
  }
  std::printf("  tclsh        %8.0f instructions a line\n", (more - once) / lines);
  std::printf("  ratio (tclsh / interpreter): %.2f\n", (more - once) / static_cast<double>(ours));
  return 0;
}

}  // namespace

BENCHMARK(BM_InterpreterScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterLines);
BENCHMARK(BM_TclSource)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (argc > 1 && std::strcmp(argv[1], "--count") == 0) return CountRounds(rounds);
  if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return CountBothSides(rounds);
  benchmark::Initialize(&argc, argv);
  cRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Median("BM_InterpreterScript");
  const double tcl = reporter.Median("BM_TclSource");
  if (ours > 0 && tcl > 0) {
    std::printf("\nScript of %d lines against %d modules (median times):\n", kLines, kModules);
    std::printf("  interpreter  %10.0f lines/s\n", kLines / ours);
    std::printf("  tclsh        %10.0f lines/s\n", kLines / tcl);
    std::printf("  ratio (interpreter / tclsh): %.2f\n", tcl / ours);
  }
  benchmark::Shutdown();
  return 0;
}
