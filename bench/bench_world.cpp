// The game world's frame over a field of entities: the removal scan, the
// fixed steps with the physics step and every entity's update, the hover
// test and the seed rules' walk over the groups. No screen: the frame's own
// work alone.

#include <benchmark/benchmark.h>

#include <string>

#include "core/cInterpreter.h"
#include "game/cGameWorld.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "scene/cBody.h"

namespace {

const char* const kKinds[] = {"WAYPOINT", "FLOWER", "COLLECTIBLE", "BUG", "ITEM", "JAR"};

void WorldFrame(benchmark::State& state) {
  cHeadlessPlatform platform;
  platform.Install();
  cInterpreter interpreter;
  {
    cGameWorld world;
    world.CreateBodyClasses();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
      std::string name = "e";
      name += std::to_string(i);
      cBody* body = world.SpawnEntity(name.c_str(), kKinds[i % 6]);
      body->SetPosition(static_cast<float>(i % 20) * 5.0f, static_cast<float>(i / 20) * 5.0f, 0.0f);
    }
    world.CreateParticlePresets();
    world.Setup();
    for (auto _ : state) world.Update(0.02f, 0.02f);
    state.SetItemsProcessed(state.iterations() * count);
  }
}
BENCHMARK(WorldFrame)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
