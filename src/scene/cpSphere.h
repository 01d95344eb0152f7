#pragma once
// A physics sphere about the body's position: the shape of most entities
// that are picked, collide or are hit.

#include "scene/cPhysicsEntity.h"

class cpSphere : public cPhysicsEntity {
 public:
  cpSphere();

  void ComputeBoundingSphere() override;
  void ComputeInertia() override;
  // Tests other spheres itself; any other shape is left to the other body.
  bool Collide(cContact& out, cPhysicsEntity* other, bool swap) override;

  float GetRadius() const { return m_SphereRadius; }
  void SetRadius(float radius);

 private:
  bool CollideSphere(cContact& out, const cpSphere* other) const;

  float m_SphereRadius = 1.0f;
};
