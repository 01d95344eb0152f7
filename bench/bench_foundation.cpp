// The foundation's hot paths against the standard library: name look-up and
// insertion in sorted lists, property access by name, and the allocator.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Memory.h"
#include "core/cModule.h"
#include "core/cSortedList.h"

namespace {

struct cNamed : cSearchable {};

// Gives n distinct names in scrambled order. Since 7919 is prime, i * 7919 % n visits every number
// below n once, unless n is a multiple of 7919. For n = 100 the step is 19, so the names run
// 00000, 00019, 00038 and so on.
std::vector<std::string> MakeNames(int n) {
  std::vector<std::string> names;
  names.reserve(n);
  for (int i = 0; i < n; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "Flower%05d", (i * 7919) % n);
    names.emplace_back(text);
  }
  return names;
}

// The three vectors share one index: names[k], keys[k] and objects[k] belong together. The set
// owns the objects, while the containers under test hold bare pointers to them. Each benchmark
// therefore declares its set first, so that it is destroyed last.
struct sNameSet {
  explicit sNameSet(int n) : names(MakeNames(n)) {
    for (const auto& name : names) {
      auto* e = TNEW cNamed();
      e->SetName(name.c_str());
      objects.push_back(e);
      // Converted ahead of time, so that the timed look-ups do not pay for building a cString.
      keys.emplace_back(name.c_str());
    }
  }
  ~sNameSet() {
    for (auto* e : objects) delete e;
  }
  std::vector<std::string> names;
  std::vector<cString> keys;
  std::vector<cNamed*> objects;
};

void BM_SortedListFind(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  cSortedList list;
  for (auto* e : set.objects) list.Add(e);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.Find(set.keys[i]));
    // Wrapping by comparison keeps a division out of the timed loop. The keys come round in the
    // scrambled order, not in sorted order.
    if (++i == set.keys.size()) i = 0;
  }
  list.RemoveAll();
}

void BM_StdMapFind(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  std::map<std::string, cNamed*> map;
  for (size_t k = 0; k < set.names.size(); ++k) map[set.names[k]] = set.objects[k];
  size_t i = 0;
  for (auto _ : state) {
    // The key is already a std::string, so find makes no temporary.
    benchmark::DoNotOptimize(map.find(set.names[i]));
    if (++i == set.names.size()) i = 0;
  }
}

void BM_StdUnorderedMapFind(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  std::unordered_map<std::string, cNamed*> map;
  for (size_t k = 0; k < set.names.size(); ++k) map[set.names[k]] = set.objects[k];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(set.names[i]));
    if (++i == set.names.size()) i = 0;
  }
}

// Filling a list of n names from empty; the objects exist beforehand.
void BM_SortedListInsert(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  cSortedList list;
  for (auto _ : state) {
    for (auto* e : set.objects) list.Add(e);
    // Emptying is part of the measured time, and it lets the next iteration start from an empty
    // list. The map versions likewise build and destroy their container inside the loop.
    list.RemoveAll();
  }
  // One iteration inserts n names, so the reported rate is per insertion: 50 iterations at n =
  // 1000 count as 50000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapInsert(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::map<std::string, cNamed*> map;
    // Each emplace also copies the name into the map, and that copy is timed with the insertion.
    for (size_t k = 0; k < set.names.size(); ++k) map.emplace(set.names[k], set.objects[k]);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapInsert(benchmark::State& state) {
  sNameSet set(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<std::string, cNamed*> map;
    for (size_t k = 0; k < set.names.size(); ++k) map.emplace(set.names[k], set.objects[k]);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A module with the number of properties of a typical entity.
class cBenchModule : public cModule {
 public:
  cBenchModule() {
    static const char* names[] = {"Position", "Direction", "Speed",    "Scale",   "Color",     "WaterNeed",
                                  "Health",   "MaxSpeed",  "Strength", "Stamina", "Save_State", "Save_Timer",
                                  "Radius",   "Mass",      "Friction", "Price",   "Locked",    "Level"};
    // The ids follow the order of the table, from 1 for "Position" to 18 for "Level"; "Speed" gets
    // 3. Zero stays free, because the two overrides below hand id 0 to the base class.
    int id = 1;
    for (const char* name : names) RegisterProperty(name, id++, 0.0f, 0);
  }
  void UpdateProperty(cProperty* property) override {
    if (property->GetId() == 0) return cModule::UpdateProperty(property);
    // The remainder keeps the index inside the 32 fields. Ids 1 to 18 come through unchanged, so
    // no two of these properties share a field.
    property->SetValue(0, m_Fields[property->GetId() % 32]);
  }
  // The opposite direction to UpdateProperty: the property's value goes into the field. Both must
  // compute the same index, or a value written would not be the one read back.
  void CommitProperty(cProperty* property) override {
    if (property->GetId() == 0) return cModule::CommitProperty(property);
    m_Fields[property->GetId() % 32] = property->GetValue(0);
  }

 private:
  float m_Fields[32] = {};
};

void BM_ModuleGetProperty(benchmark::State& state) {
  cBenchModule module;
  // Built once outside the loop, so the time is that of the access by name and not of making the
  // string.
  const cString name("Speed");
  for (auto _ : state) benchmark::DoNotOptimize(module.GetProperty(name, 0));
}

void BM_ModuleSetProperty(benchmark::State& state) {
  cBenchModule module;
  const cString name("Speed");
  float v = 0.0f;
  for (auto _ : state) {
    module.SetProperty(name, v, 0);
    v += 1.0f;
  }
}

// Shared by both batch benchmarks, so that they hold equally many blocks and their rates compare.
constexpr int kBatch = 1000;

void BM_MemAllocFree(benchmark::State& state) {
  const int64_t size = state.range(0);
  for (auto _ : state) {
    void* p = MemAlloc(size, __FILE_NAME__, __LINE__);
    benchmark::DoNotOptimize(p);
    MemFree(p);
  }
}

void BM_MallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(size);
    // Lets the pointer escape; without it the compiler may drop the unused malloc and free pair
    // and time an empty loop.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// A thousand blocks held at once, then released: the pools' next-fit search.
void BM_MemAllocFreeBatch(benchmark::State& state) {
  const int64_t size = state.range(0);
  // Allocated before timing starts and reused, so the vector's own storage does not enter the
  // measurement.
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (auto& p : blocks) p = MemAlloc(size, __FILE_NAME__, __LINE__);
    benchmark::DoNotOptimize(blocks.data());
    // Blocks go back in the order they were handed out, oldest first.
    for (auto* p : blocks) MemFree(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFreeBatch(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (auto& p : blocks) p = std::malloc(size);
    benchmark::DoNotOptimize(blocks.data());
    for (auto* p : blocks) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

// The argument arrives as state.range(0), here the number of names. All six container benchmarks
// take the same sizes, so their rows can be set side by side.
BENCHMARK(BM_SortedListFind)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapFind)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdUnorderedMapFind)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SortedListInsert)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdMapInsert)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdUnorderedMapInsert)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ModuleGetProperty);
BENCHMARK(BM_ModuleSetProperty);
// Here the argument is the block size in bytes, the same pair for MemAlloc and malloc.
BENCHMARK(BM_MemAllocFree)->Arg(41)->Arg(1024);
BENCHMARK(BM_MallocFree)->Arg(41)->Arg(1024);
BENCHMARK(BM_MemAllocFreeBatch)->Arg(41)->Arg(1024);
BENCHMARK(BM_MallocFreeBatch)->Arg(41)->Arg(1024);

BENCHMARK_MAIN();
