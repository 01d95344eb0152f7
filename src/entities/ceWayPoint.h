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
};
