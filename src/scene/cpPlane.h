#pragma once
// An unbounded physics plane through the body's world position, facing
// (0, 0, -1) turned by its world matrix. Global: the physics world tests it
// against every body and files it in no cell. Only segments touch it.

#include "scene/cPhysicsEntity.h"

class cpPlane : public cPhysicsEntity {
 public:
  cpPlane();

  void ComputeBoundingSphere() override;
  void ComputeInertia() override;
  // Tests segments itself; never touches another plane.
  bool Collide(cContact& out, cPhysicsEntity* other, bool swap) override;

 private:
  bool CollideLine(cContact& out, const cPhysicsEntity* line, const cVector& end) const;
};
