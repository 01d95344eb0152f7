/*
 * Tests a segment, from the body's position to m_End, against spheres. The end is a world point,
 * so both boxes come straight from the two ends and do not follow the position when the body
 * moves. Spheres go to CollideSphere, another line is refused, and other shapes are left to the
 * base class.
 */
#include "scene/cpLine.h"

#include <algorithm>
#include <cmath>

#include "scene/cpSphere.h"

cpLine::cpLine() {
  SetShape(eShape::Line);
  m_Dynamic = 0;
}

void cpLine::SetEnd(const cVector& end) {
  m_End = end;
  m_BoundsDirty = 1;
}

void cpLine::UpdateBounds() {}

// The position is one end, not the middle, so the radius is the whole length.
void cpLine::ComputeBoundingSphere() { m_Radius = std::sqrt(VectorDistanceSquared(m_Position, m_End)); }

void cpLine::ComputeBoundingBox() {
  const cVector& s = m_Position;
  const cVector& e = m_End;
  m_WorldBox.min = {std::min(s.x, e.x), std::min(s.y, e.y), std::min(s.z, e.z)};
  m_WorldBox.max = {std::max(s.x, e.x), std::max(s.y, e.y), std::max(s.z, e.z)};
  m_LocalBox = m_WorldBox;
}

void cpLine::ComputeInertia() { m_Inertia = cMatrix(); }

bool cpLine::Collide(cContact& out, cPhysicsEntity* other, bool swap) {
  out.hit = 0;
  out.A = this;
  out.B = other;
  if (!other) return false;
  if (other->GetShape() == eShape::Sphere)
    return CollideSphere(out, other, static_cast<const cpSphere*>(other)->GetRadius());
  if (other->GetShape() == eShape::Line) return false;
  return cPhysicsEntity::Collide(out, other, swap);
}

bool cpLine::CollideSphere(cContact& out, const cPhysicsEntity* sphere, float radius) const {
  const cVector& s = m_Position;
  const cVector& c = sphere->GetPosition();
  cVector d;
  VectorSubtract(d, m_End, s);
  const float length = VectorLength(d);
  VectorNormalize(d);
  cVector toCentre;
  VectorSubtract(toCentre, c, s);
  const float h = VectorDot(d, toCentre);

  cVector closest = s;
  // Behind the start, the start stays closest; past the end, the end does. On a segment 10 long, h
  // = 12 picks m_End and h = 4 the point 4 along.
  if (h >= 0.0f) {
    if (length < h) {
      closest = m_End;
    } else {
      VectorScale(closest, d, h);
      VectorAdd(closest, closest, s);
    }
  }

  cVector normal;
  VectorSubtract(normal, c, closest);
  const float depth = radius - VectorLength(normal);
  out.normal = normal;
  out.depth = depth;
  if (depth < 0.0f) return false;
  VectorNormalize(normal);
  out.normal = normal;
  VectorScale(out.point, normal, radius - depth * 0.5f);
  VectorAdd(out.point, out.point, closest);
  out.hit = 1;
  return true;
}
