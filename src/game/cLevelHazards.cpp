// The level's hazards and power-ups, acting on the running world: pests and
// weeds come, seeds drop for a player who ran out, power-up pieces hide and
// a completed power-up is used.

#include "base/cArray.h"
#include "core/Random.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceWayPoint.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"

// ---------------------------------------------------------------------------
// Pests.

namespace {
// By pest kind: 0 bumblebee, 1 runner, 2 caterpillar; the name is the class too.
const char* const kPestClasses[cLevel::kPestKinds] = {"bumblebee", "runner", "caterpillar"};
}  // namespace

void cLevel::SpawnPest(int32_t kind) {
  cGameWorld* world = GetWorld();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!world || !interpreter) return;
  int32_t living = 0;
  bool caterpillar = false, runner = false;
  if (cGroup* bugs = interpreter->GetGroup("Bugs")) {
    for (int32_t i = 0; i < bugs->GetCount(); ++i) {
      auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
      if (!bug || bug->IsDead() || bug->IsWorker()) continue;
      ++living;
      caterpillar = caterpillar || bug->GetBugClass().Equals("caterpillar");
      runner = runner || bug->GetBugClass().Equals("runner");
    }
  }
  if (living >= (m_LevelName.Equals("level_4_09") ? 12 : 6)) return;
  // Runners and caterpillars never share the field.
  if ((kind == 1 && caterpillar) || (kind == 2 && runner)) return;
  if (kind < 0 || kind >= kPestKinds) return;
  // Walking pests start where "IsBugStart" is 1, bumblebees where it is 2.
  const int32_t startKind = kind == 0 ? 2 : 1;
  cArray<ceWayPoint*> starts;
  if (cGroup* waypoints = interpreter->GetGroup("WayPoints")) {
    for (int32_t i = 0; i < waypoints->GetCount(); ++i) {
      auto* waypoint = dynamic_cast<ceWayPoint*>(waypoints->GetMember(i));
      if (waypoint && waypoint->IsBugStart() == startKind) starts.Add(waypoint);
    }
  }
  const int32_t n = starts.GetCount();
  if (n == 0) return;
  ceWayPoint* start = starts[n == 1 ? 0 : RandomInt(m_Seed, n)];
  world->SpawnBug(kPestClasses[kind], kPestClasses[kind], 1, start->GetName());
}
