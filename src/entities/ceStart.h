#pragma once
// A waypoint with a side and an index that a level may set.

#include "entities/ceWayPoint.h"

class ceStart : public ceWayPoint {
 public:
  enum ePropertyId { kSideID = 27, kIndex = 28 };

  ceStart();

  cBody* Spawn(const cString& name) override;
  // Joins "Starts", then the waypoint's groups.
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  int32_t GetSideID() const { return m_SideID; }
  int32_t GetIndex() const { return m_Index; }

 private:
  int32_t m_SideID = 0;
  int32_t m_Index = 0;
};
