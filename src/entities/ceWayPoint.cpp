/*
 * Keeps a waypoint's flags in its properties and searches the "WayPoints" group by them.
 * BuildModel puts a waypoint into that group, so one that has not joined is not found. The
 * searches walk the group in its own order, which decides between equal candidates.
 */
#include "entities/ceWayPoint.h"

#include "base/Numbers.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"

namespace {
// Looked up afresh for each search and null without an interpreter; the loops below test for that
// and then find nothing.
cGroup* WayPoints() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroup("WayPoints") : nullptr;
}
}  // namespace

ceWayPoint::ceWayPoint() {
  m_Type = "WAYPOINT";
  RegisterCommands();
  RegisterProperty("IsSeedPlace", kIsSeedPlace, 0.0f, 0);
  RegisterProperty("IsBugStart", kIsBugStart, 0.0f, 0);
  RegisterProperty("IsHidden", kIsHidden, 0.0f, 0);
  RegisterProperty("JarWaypointID", kJarWaypointID, 0.0f, 0);
}

cBody* ceWayPoint::Spawn(const cString& name) { return SpawnOf<ceWayPoint>(name); }

void ceWayPoint::BuildModel() {
  JoinGroup("Nulls");
  JoinGroup("WayPoints");
}

// The flags live in their properties.
void ceWayPoint::UpdateProperty(cProperty* property) {
  // Returning here keeps the base from handling ids 23 to 26; the getters read the stored values
  // directly.
  if (property->GetId() >= kIsSeedPlace && property->GetId() <= kJarWaypointID) return;
  cBody::UpdateProperty(property);
}

void ceWayPoint::CommitProperty(cProperty* property) {
  if (property->GetId() >= kIsSeedPlace && property->GetId() <= kJarWaypointID) return;
  cBody::CommitProperty(property);
}

// Truncated, so 0.5 reads as 0 here, while IsSeedPlace takes whatever is not zero as true.
int32_t ceWayPoint::IsBugStart() { return TruncateToInt(GetProperty("IsBugStart")); }
int32_t ceWayPoint::IsHidden() { return TruncateToInt(GetProperty("IsHidden")); }
bool ceWayPoint::IsSeedPlace() { return GetProperty("IsSeedPlace") != 0.0f; }
int32_t ceWayPoint::GetJarWaypointID() { return TruncateToInt(GetProperty("JarWaypointID")); }

// Slot 1 starts at the waypoint numbered 2 and fills at the one numbered 5.
bool ceWayPoint::IsFillingSpotOf(int32_t slot) { return GetJarWaypointID() == slot + kJarSlots + 1; }

ceWayPoint* ceWayPoint::FindJarStart(int32_t slot) {
  // Past the three slots the numbers name filling spots.
  if (slot < 0 || slot >= kJarSlots) return nullptr;
  cGroup* waypoints = WayPoints();
  for (int32_t i = 0; waypoints && i < waypoints->GetCount(); ++i) {
    auto* waypoint = dynamic_cast<ceWayPoint*>(waypoints->GetMember(i));
    if (waypoint && waypoint->GetJarWaypointID() == slot + 1) return waypoint;
  }
  return nullptr;
}

ceWayPoint* ceWayPoint::FindNearestSeedPlace(const cVector& point) {
  cGroup* waypoints = WayPoints();
  ceWayPoint* nearest = nullptr;
  float best = 0.0f;
  for (int32_t i = 0; waypoints && i < waypoints->GetCount(); ++i) {
    auto* waypoint = dynamic_cast<ceWayPoint*>(waypoints->GetMember(i));
    if (!waypoint || !waypoint->IsSeedPlace()) continue;
    // Squared distances order the points just as real ones do and spare the root.
    const float distance = VectorDistanceSquared(waypoint->GetPosition(), point);
    // The first seed place is taken whatever its distance, so the starting value of best is never
    // compared.
    if (!nearest || distance < best) {
      nearest = waypoint;
      best = distance;
    }
  }
  return nearest;
}
