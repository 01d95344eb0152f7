/*
 * Adds two whole numbers to a waypoint, kept as members and copied to and from their float
 * properties; ids it does not know go on to the waypoint.
 */
#include "entities/ceStart.h"

#include "base/Numbers.h"

ceStart::ceStart() {
  m_Type = "START";
  RegisterCommands();
  RegisterProperty("SideID", kSideID, 0.0f, 0);
  RegisterProperty("Index", kIndex, 0.0f, 0);
}

cBody* ceStart::Spawn(const cString& name) { return SpawnOf<ceStart>(name); }

void ceStart::BuildModel() {
  JoinGroup("Starts");
  ceWayPoint::BuildModel();
}

void ceStart::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSideID:
      property->SetValue(0, static_cast<float>(m_SideID));
      break;
    case kIndex:
      property->SetValue(0, static_cast<float>(m_Index));
      break;
    default:
      ceWayPoint::UpdateProperty(property);
  }
}

void ceStart::CommitProperty(cProperty* property) {
  // A property without values counts as 0, and a fraction is dropped, so 2.7 is stored as 2.
  const int32_t value = property->GetValueCount() > 0 ? TruncateToInt(property->GetValue(0)) : 0;
  switch (property->GetId()) {
    case kSideID:
      m_SideID = value;
      break;
    case kIndex:
      m_Index = value;
      break;
    default:
      ceWayPoint::CommitProperty(property);
  }
}
