#include "scene/cpPlane.h"

#include "scene/cpLine.h"

cpPlane::cpPlane() {
  SetShape(eShape::Plane);
  m_Dynamic = 0;
  SetGlobal(true);
}

void cpPlane::ComputeBoundingSphere() { m_Radius = 0.0f; }

void cpPlane::ComputeInertia() { m_Inertia = cMatrix(); }

bool cpPlane::Collide(cContact& out, cPhysicsEntity* other, bool swap) {
  out.hit = 0;
  out.A = this;
  out.B = other;
  if (!other) return false;
  if (other->GetShape() == eShape::Line)
    return CollideLine(out, other, static_cast<const cpLine*>(other)->GetEnd());
  if (other->GetShape() == eShape::Plane) return false;
  return cPhysicsEntity::Collide(out, other, swap);
}

// The segment counts as its whole line: the crossing is found even beyond
// its ends, so a short ray still reports where it would meet the plane.
bool cpPlane::CollideLine(cContact& out, const cPhysicsEntity* line, const cVector& end) const {
  const float* w = m_World.m;
  const cVector normal{-w[8], -w[9], -w[10]};
  const cVector origin{w[12], w[13], w[14]};
  const cVector& s = line->GetPosition();
  cVector d;
  VectorSubtract(d, end, s);
  VectorNormalize(d);
  const float along = VectorDot(d, normal);
  if (along == 0.0f) return false;
  cVector toOrigin;
  VectorSubtract(toOrigin, origin, s);
  const float t = VectorDot(normal, toOrigin) / along;
  VectorScale(out.point, d, t);
  VectorAdd(out.point, out.point, s);
  out.normal = normal;
  out.depth = 0.0f;
  out.hit = 1;
  return true;
}
