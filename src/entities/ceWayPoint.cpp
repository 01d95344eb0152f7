#include "entities/ceWayPoint.h"

#include "base/Numbers.h"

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
  if (property->GetId() >= kIsSeedPlace && property->GetId() <= kJarWaypointID) return;
  cBody::UpdateProperty(property);
}

void ceWayPoint::CommitProperty(cProperty* property) {
  if (property->GetId() >= kIsSeedPlace && property->GetId() <= kJarWaypointID) return;
  cBody::CommitProperty(property);
}

int32_t ceWayPoint::IsBugStart() { return TruncateToInt(GetProperty("IsBugStart")); }
int32_t ceWayPoint::IsHidden() { return TruncateToInt(GetProperty("IsHidden")); }
bool ceWayPoint::IsSeedPlace() { return GetProperty("IsSeedPlace") != 0.0f; }
