/*
 * Tests sphere against sphere and leaves other shapes to the base class. Radius changes only mark
 * the bounds dirty; m_Radius follows when they are recomputed.
 */
#include "scene/cpSphere.h"

cpSphere::cpSphere() {
  SetShape(eShape::Sphere);
  m_BoundsDirty = 1;
}

void cpSphere::SetRadius(float radius) {
  m_SphereRadius = radius;
  m_BoundsDirty = 1;
}

void cpSphere::ComputeBoundingSphere() { m_Radius = m_SphereRadius; }

void cpSphere::ComputeInertia() {
  m_Inertia = cMatrix();
  // A solid sphere's inertia, 2/5 m r squared: mass 10 and radius 2 give 16.
  const float i = 0.4f * m_Mass * m_SphereRadius * m_SphereRadius;
  m_Inertia.m[0] = i;
  m_Inertia.m[5] = i;
  m_Inertia.m[10] = i;
}

bool cpSphere::Collide(cContact& out, cPhysicsEntity* other, bool swap) {
  out.hit = 0;
  out.A = this;
  out.B = other;
  if (other && other->GetShape() == eShape::Sphere) return CollideSphere(out, static_cast<const cpSphere*>(other));
  return cPhysicsEntity::Collide(out, other, swap);
}

bool cpSphere::CollideSphere(cContact& out, const cpSphere* other) const {
  cVector normal;
  VectorSubtract(normal, other->m_Position, m_Position);
  // Touching spheres, depth 0, count as a hit. Radii of 1 with centres 1.5 apart give depth 0.5
  // and a point 0.75 from this centre, midway through the overlap.
  const float depth = m_SphereRadius + other->m_SphereRadius - VectorLength(normal);
  out.normal = normal;
  out.depth = depth;
  if (depth < 0.0f) return false;
  // Concentric spheres keep the zero normal: there is no way apart to choose.
  VectorNormalize(normal);
  out.normal = normal;
  VectorScale(out.point, normal, m_SphereRadius - depth * 0.5f);
  VectorAdd(out.point, out.point, m_Position);
  out.hit = 1;
  return true;
}
