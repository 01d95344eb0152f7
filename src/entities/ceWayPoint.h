#pragma once
// An invisible named point of the field. Its flags say what happens there
// (pest starts, seed places, hiding places, conveyor places); its
// connections, kept in name order, lead on along a path.

#include "scene/cBody.h"

class ceWayPoint : public cBody {
 public:
  enum ePropertyId { kIsSeedPlace = 23, kIsBugStart = 24, kIsHidden = 25, kJarWaypointID = 26 };

  ceWayPoint();

  cBody* Spawn(const cString& name) override;
  // Joins "Nulls" and "WayPoints".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // The flags as whole numbers, fraction dropped.
  int32_t IsBugStart();
  int32_t IsHidden();
  bool IsSeedPlace();
  int32_t GetJarWaypointID();

  // Conveyor paths: jar slot j (0-2) starts at the waypoint numbered j + 1
  // and fills at the one numbered j + 4; a path goes on through first
  // connections and ends where none leaves.
  static constexpr int32_t kJarSlots = 3;
  // The first member of "WayPoints" in name order that starts the slot's path.
  static ceWayPoint* FindJarStart(int32_t slot);
  bool IsFillingSpotOf(int32_t slot);
  // The connection whose name sorts first; null at the end of a path.
  cBody* GetNextOnPath() const { return GetConnection(0); }

  // The seed place nearest the point; the first in name order wins a tie.
  static ceWayPoint* FindNearestSeedPlace(const cVector& point);
};
