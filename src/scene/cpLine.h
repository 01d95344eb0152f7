#pragma once
// A physics segment from the body's position to an end point of its own,
// in world coordinates: the picking ray. It does not take part in the
// contact response with its own velocity.

#include "scene/cPhysicsEntity.h"

class cpLine : public cPhysicsEntity {
 public:
  cpLine();

  // Its boxes are made from the two ends when the bounds are recomputed.
  void UpdateBounds() override;
  void ComputeBoundingSphere() override;
  void ComputeBoundingBox() override;
  void ComputeInertia() override;
  // Tests spheres itself; never touches another line.
  bool Collide(cContact& out, cPhysicsEntity* other, bool swap) override;

  const cVector& GetEnd() const { return m_End; }
  void SetEnd(const cVector& end);

 private:
  bool CollideSphere(cContact& out, const cPhysicsEntity* sphere, float radius) const;

  cVector m_End;
};
