// The physics step over a field of moving spheres: the world's spatial hash
// against an all-pairs search written here. Both resolve their contacts
// through the same world, so they differ only in how pairs are found.
// Beside it, a crowd of bodies in one cell refiled body by body: what
// taking a body out of the hash costs.
//
// Run with "--count" (no benchmarks) under callgrind to count instructions:
//   valgrind --tool=callgrind --collect-atstart=no bench_physics --count [run...]
// Each field of 500 and 2,000 spheres is stepped 1,000 times by both
// searches, and every one of the four runs is dumped as a part of its own.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CallgrindCount.h"
#include "scene/cHashSpace.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpSphere.h"


namespace {

constexpr float kStep = 0.01f;
constexpr int kSteps = 1000;
// Field area per sphere: the density stays the same however many there are,
// about 50 spheres to a 100-unit cell.
constexpr float kAreaPerSphere = 200.0f;
constexpr float kFloor = 2.0f;
constexpr float kCeiling = 8.0f;

enum class eSearch { Hash, AllPairs };

// Spheres of radius 1 in a flat box, moving at up to 5 units a second and
// bouncing off its walls; elastic, so the field keeps moving.
class cField {
 public:
  cField(int count, eSearch search) : m_Search(search) {
    m_Half = std::sqrt(count * kAreaPerSphere) * 0.5f;
    uint32_t seed = 20240607u;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i) {
      auto* sphere = TNEW cpSphere();
      char name[16];
      std::snprintf(name, sizeof name, "s%05d", i);
      sphere->SetName(name);
      sphere->SetMass(1);
      sphere->SetElasticity(1);
      sphere->SetPosition((next() * 2 - 1) * m_Half, (next() * 2 - 1) * m_Half, kFloor + next() * (kCeiling - kFloor));
      sphere->SetVelocity({(next() * 2 - 1) * 5, (next() * 2 - 1) * 5, next() * 2 - 1});
      m_Spheres.push_back(sphere);
      m_World.Add(sphere);
    }
  }
  ~cField() {
    for (cpSphere* sphere : m_Spheres) delete sphere;
  }
  cField(const cField&) = delete;
  cField& operator=(const cField&) = delete;

  // One frame as the game world runs it: the physics step, then the bodies' updates.
  void Step() {
    if (m_Search == eSearch::Hash)
      m_World.Step();
    else
      StepAllPairs();
    for (cpSphere* sphere : m_Spheres) {
      sphere->Update(kStep, kStep);
      Bounce(sphere);
    }
  }

  // The contacts the search finds in the field as it stands.
  int32_t CountContacts() {
    if (m_Search == eSearch::Hash)
      m_World.DetectCollisions();
    else
      FindAllPairs();
    const int32_t n = m_World.GetContacts().GetCount();
    m_World.GetContacts().SetCount(0);
    return n;
  }

 private:
  // Every pair once, the later body testing, as the world takes them.
  void FindAllPairs() {
    cArray<cContact>& contacts = m_World.GetContacts();
    const int32_t n = static_cast<int32_t>(m_Spheres.size());
    for (int32_t i = 1; i < n; ++i) {
      cpSphere* p = m_Spheres[i];
      const cBox& box = p->GetWorldBox();
      for (int32_t j = 0; j < i; ++j) {
        cpSphere* q = m_Spheres[j];
        if (!cBox::Overlaps(box, q->GetWorldBox())) continue;
        if (!cPhysicsEntity::CanCollide(p, q) && !cPhysicsEntity::CanCollide(q, p)) continue;
        cContact contact;
        if (p->Collide(contact, q, true)) contacts.Add(contact);
      }
    }
  }

  void StepAllPairs() {
    FindAllPairs();
    m_World.ResolveContacts();
  }

  void Bounce(cpSphere* sphere) {
    const cVector& p = sphere->GetPosition();
    cVector v = sphere->GetVelocity();
    bool turned = false;
    if ((p.x < -m_Half && v.x < 0) || (p.x > m_Half && v.x > 0)) v.x = -v.x, turned = true;
    if ((p.y < -m_Half && v.y < 0) || (p.y > m_Half && v.y > 0)) v.y = -v.y, turned = true;
    if ((p.z < kFloor && v.z < 0) || (p.z > kCeiling && v.z > 0)) v.z = -v.z, turned = true;
    if (turned) sphere->SetVelocity(v);
  }

  eSearch m_Search;
  float m_Half = 0.0f;
  std::vector<cpSphere*> m_Spheres;
  cPhysicsWorld m_World;
};

void BM_PhysicsStep(benchmark::State& state, eSearch search) {
  cField field(static_cast<int>(state.range(0)), search);
  for (auto _ : state) field.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashStep(benchmark::State& state) { BM_PhysicsStep(state, eSearch::Hash); }
void BM_AllPairsStep(benchmark::State& state) { BM_PhysicsStep(state, eSearch::AllPairs); }

// A crowd in one cell, each body every other's neighbour (as the editor's
// handles of a model's parts stand): the body filed longest ago leaves and
// is filed again, as a refile does, so that each removal is of the oldest
// pairs. The visits are the list entries a removal looks at.
void BM_CrowdRefile(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  cHashSpace space;
  space.SetCrowdLimit(count);
  std::vector<cBoundedObject*> crowd;
  for (int32_t i = 0; i < count; ++i) {
    auto* body = TNEW cBoundedObject();
    body->SetLocalBox({{-1, -1, -1}, {1, 1, 1}});
    body->SetPosition(50, 50, 50);
    body->UpdateBounds();
    space.Add(body);
    crowd.push_back(body);
  }
  const int64_t visits = space.GetRemovalVisits();
  int32_t next = 0;
  for (auto _ : state) {
    space.Remove(crowd[next]);
    space.Add(crowd[next]);
    next = (next + 1) % count;
  }
  state.counters["visits"] = benchmark::Counter(static_cast<double>(space.GetRemovalVisits() - visits),
                                                benchmark::Counter::kAvgIterations);
  for (cBoundedObject* body : crowd) delete body;
}

// The four counted runs, or those named; building a field is left out of the counts.
int Count(int names, char** name) {
  struct sRun {
    const char* name;
    int count;
    eSearch search;
  } const runs[] = {
      {"hash-500", 500, eSearch::Hash},
      {"hash-2000", 2000, eSearch::Hash},
      {"allpairs-500", 500, eSearch::AllPairs},
      {"allpairs-2000", 2000, eSearch::AllPairs},
  };
  for (const sRun& run : runs) {
    bool chosen = names == 0;
    for (int i = 0; i < names; ++i) chosen = chosen || std::strcmp(name[i], run.name) == 0;
    if (!chosen) continue;
    cField field(run.count, run.search);
    // The two searches must agree on what touches before they are compared.
    cField check(run.count, run.search == eSearch::Hash ? eSearch::AllPairs : eSearch::Hash);
    const int32_t found = field.CountContacts();
    const int32_t expected = check.CountContacts();
    std::printf("%-14s %5d spheres, %4d contacts at the start (the other search finds %d)\n", run.name, run.count,
                found, expected);
    if (found != expected) return 1;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kSteps; ++i) field.Step();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(run.name);
  }
  return 0;
}

}  // namespace

BENCHMARK(BM_HashStep)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllPairsStep)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdRefile)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--count") == 0) return Count(argc - 2, argv + 2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
