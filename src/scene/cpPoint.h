#pragma once
// A physics point (the camera's body): it moves under the physics step but
// has no extent and touches nothing.

#include "scene/cPhysicsEntity.h"

class cpPoint : public cPhysicsEntity {
 public:
  void ComputeBoundingSphere() override;
  void ComputeInertia() override;
};
