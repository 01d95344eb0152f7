// Converting a text model of many nodes: each node names its parent, an
// earlier node of a tree sixteen wide, so the conversion finds every parent
// by its name. Sorting the grass of a world, as every load does. Run with a
// growing count to see how the time grows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/cFileSystem.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cFoliage.h"
#include "platform/headless/cHeadlessPlatform.h"

namespace {

std::string TreeModel(int64_t nodes) {
  std::string text;
  char line[64];
  for (int64_t i = 0; i < nodes; ++i) {
    std::snprintf(line, sizeof line, "*BONE n%06lld\r\n", static_cast<long long>(i));
    text += line;
    if (i == 0)
      std::snprintf(line, sizeof line, "*PARENT Scene_Root\r\n");
    else
      std::snprintf(line, sizeof line, "*PARENT n%06lld\r\n", static_cast<long long>((i - 1) / 16));
    text += line;
  }
  return text;
}

void BM_ConvertTextModel(benchmark::State& state) {
  cHeadlessPlatform platform;
  platform.Install();
  cFileSystem files;
  const std::string text = TreeModel(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    platform.GetFiles().AddFile("Data/Models/tree.t3dt", text);
    auto* object = TNEW cAnimatedObject();
    state.ResumeTiming();
    if (!object->LoadModel(1.0f, 0xFFFFFFFF, "tree")) state.SkipWithError("the model did not load");
    state.PauseTiming();
    delete object;
    platform.GetFiles().RemoveFile("Data/Models/tree.t3d");
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertTextModel)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

// Blades scattered over a field as the world's foliage controls add them, in
// groups; sorted once by their depth, as each world load sorts them.
void BM_SortBlades(benchmark::State& state) {
  cHeadlessPlatform platform;
  platform.Install();
  const auto blades = static_cast<int32_t>(state.range(0));
  cFoliage foliage;
  for (auto _ : state) {
    state.PauseTiming();
    foliage.Clear();
    for (int32_t added = 0; added < blades; added += 1000) {
      const int32_t count = blades - added < 1000 ? blades - added : 1000;
      const float x = static_cast<float>(added % 7000) * 0.05f;
      foliage.AddBladesInRect(count, 0, 1.0f, 2.0f, 0xFFFFFFFFu, 0, x, x + 50.0f, -150.0f, 150.0f, 0.0f,
                              cVector{0.0f, 1.0f, 0.0f});
    }
    state.ResumeTiming();
    foliage.SortBlades();
    benchmark::DoNotOptimize(foliage.GetDrawOrder(0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortBlades)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
