#include "scene/cPhysicsWorld.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "scene/cPhysicsEntity.h"

namespace {
cVector Scaled(const cVector& v, float s) {
  cVector out;
  VectorScale(out, v, s);
  return out;
}

cVector Minus(const cVector& a, const cVector& b) {
  cVector out;
  VectorSubtract(out, a, b);
  return out;
}

cVector Plus(const cVector& a, const cVector& b) {
  cVector out;
  VectorAdd(out, a, b);
  return out;
}

bool Involves(const cContact& contact, const cPhysicsEntity* body) { return contact.A == body || contact.B == body; }

// cBox::Overlaps, inline for the broad phase's inner loop: touching counts.
inline bool Touch(const cBox& a, const cBox& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
         a.min.z <= b.max.z && a.max.z >= b.min.z;
}
}  // namespace

cPhysicsWorld::~cPhysicsWorld() {
  Clear();
  m_Bodies.Clear();
  m_Contacts.Clear();
  m_Pairs.Clear();
}

bool cPhysicsWorld::Add(cPhysicsEntity* body) {
  if (!body) return false;
  if (body->m_PhysicsWorld) {
    ::Log("Cannot add body '" + body->GetName() + "' to the physics world. It is already in one.", 2, "PhysicsWorld");
    return false;
  }
  // After every body whose name is not above it: name order, stable.
  const char* name = body->GetName().GetText();
  int32_t lo = 0;
  int32_t hi = m_Bodies.GetCount();
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (std::strcmp(m_Bodies[mid]->GetName().GetText(), name) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  m_Bodies.Insert(lo, body);
  body->m_PhysicsWorld = this;
  body->m_WorldOrder = ++m_NextOrder;

  // A body spawned with its bounds still to compute is filed with them, not
  // as a point until its first update.
  if (body->m_BoundsDirty) {
    body->ComputeBoundingSphere();
    body->ComputeBoundingBox();
    body->m_BoundsDirty = 0;
    body->m_InertiaDirty = 1;
  } else {
    body->ComputeBoundingBox();
  }
  if (!body->IsGlobal()) m_Space.Add(body);
  return true;
}

void cPhysicsWorld::Remove(cPhysicsEntity* body) {
  if (!body || body->m_PhysicsWorld != this) return;
  Forget(body);
  for (int32_t i = m_Bodies.GetCount() - 1; i >= 0; --i) {
    if (m_Bodies[i] == body) {
      m_Bodies.RemoveAt(i);
      break;
    }
  }
  m_Space.Remove(body);
  body->m_Contacts.SetCount(0);
  body->m_PhysicsWorld = nullptr;
}

void cPhysicsWorld::Forget(const cPhysicsEntity* body) {
  for (sPair& pair : m_Pairs) {
    if (pair.p == body || pair.q == body) pair.p = pair.q = nullptr;
  }
  for (cContact& contact : m_Contacts) {
    if (Involves(contact, body)) contact.hit = 0;
  }
  for (cPhysicsEntity* other : m_Bodies) {
    cArray<cContact>& kept = other->m_Contacts;
    for (int32_t i = kept.GetCount() - 1; i >= 0; --i) {
      if (Involves(kept[i], body)) kept.RemoveAt(i);
    }
  }
}

bool cPhysicsWorld::Contains(const cPhysicsEntity* body) const { return body && body->m_PhysicsWorld == this; }

void cPhysicsWorld::Clear() {
  m_Space.Empty();
  for (cPhysicsEntity* body : m_Bodies) {
    body->m_Contacts.SetCount(0);
    body->m_PhysicsWorld = nullptr;
  }
  m_Bodies.SetCount(0);
  m_Contacts.SetCount(0);
  m_Pairs.SetCount(0);
}

void cPhysicsWorld::Step() {
  // A body made global since it was added leaves its cells, and one no
  // longer global is filed again.
  for (cPhysicsEntity* body : m_Bodies) {
    if (!body->IsGlobal())
      m_Space.Refile(body);
    else if (body->GetSectionCount() > 0)
      m_Space.Remove(body);
  }
  DetectCollisions();
  ResolveContacts();
}

void cPhysicsWorld::DetectCollisions() {
  for (cPhysicsEntity* body : m_Bodies) body->m_Contacts.SetCount(0);

  // The candidate pairs are gathered first, calling no operation a body can
  // override, so that a test that takes a body out of the world finds the
  // pairs still to test in a list it can mend. Each pair is taken once, from
  // the body that joined the world later: the order does not depend on where
  // the bodies happen to lie in memory, so a run repeats exactly.
  m_Pairs.SetCount(0);
  for (cPhysicsEntity* p : m_Bodies) {
    if (!p->m_Collidable) continue;
    if (!p->IsGlobal()) {
      // The cheap tests first; none of them has a side effect, so their order is free.
      const cBox& box = p->GetWorldBox();
      for (cBoundedObject* neighbour : m_Space.Neighbours(p)) {
        auto* q = static_cast<cPhysicsEntity*>(neighbour);
        if (q->m_WorldOrder >= p->m_WorldOrder || !q->m_Collidable) continue;
        if (!Touch(box, q->GetWorldBox())) continue;
        if (!cPhysicsEntity::CanCollide(p, q) && !cPhysicsEntity::CanCollide(q, p)) continue;
        m_Pairs.Add({p, q, 0});
      }
    } else {
      for (cPhysicsEntity* q : m_Bodies) {
        if (q == p || !q->m_Collidable) continue;
        if (q->IsGlobal() && q->m_WorldOrder >= p->m_WorldOrder) continue;
        if (!cPhysicsEntity::CanCollide(p, q) && !cPhysicsEntity::CanCollide(q, p)) continue;
        m_Pairs.Add({p, q, 1});
      }
    }
  }
  for (int32_t i = 0; i < m_Pairs.GetCount(); ++i) TestPair(i);
  m_Pairs.SetCount(0);
}

void cPhysicsWorld::TestPair(int32_t index) {
  const sPair pair = m_Pairs[index];
  if (!pair.p || !pair.q) return;
  cContact contact;
  pair.p->Collide(contact, pair.q, true);
  if (index >= m_Pairs.GetCount() || !m_Pairs[index].p) return;  // the test took one of them out
  if (!contact.hit) return;
  const bool keepP = pair.p->m_KeepContacts != 0;
  const bool keepQ = pair.q->m_KeepContacts != 0;
  if (keepP) pair.p->m_Contacts.Add(contact);
  if (keepQ) pair.q->m_Contacts.Add(contact);
  // Sensors have their contacts reported, not resolved, except against a
  // global body, which is resolved in any case.
  if (pair.global || (!keepP && !keepQ)) m_Contacts.Add(contact);
}

void cPhysicsWorld::ResolveContacts() {
  for (int32_t i = 0; i < m_Contacts.GetCount(); ++i) {
    if (m_Contacts[i].hit) Resolve(i);
  }
  m_Contacts.SetCount(0);
}

void cPhysicsWorld::Resolve(int32_t index) {
  const cContact c = m_Contacts[index];
  cPhysicsEntity* a = c.A;
  cPhysicsEntity* b = c.B;
  if (!a || !b) return;
  const bool respondA = cPhysicsEntity::CanCollide(a, b);
  const bool respondB = cPhysicsEntity::CanCollide(b, a);
  if (!respondA && !respondB) return;

  const float e = 1.0f - (1.0f - a->m_Elasticity) * (1.0f - b->m_Elasticity);
  const float mu = a->m_Friction * b->m_Friction;
  const cVector& n = c.normal;
  const cVector rA = Minus(c.point, a->m_Position);
  const cVector rB = Minus(c.point, b->m_Position);
  const cVector vA = a->m_Dynamic ? a->GetPointVelocity(rA) : cVector();
  const cVector vB = b->m_Dynamic ? b->GetPointVelocity(rB) : cVector();
  const cVector vRel = Minus(vA, vB);
  const float vn = VectorDot(vRel, n);
  if (vn < 0.0f) return;  // already separating

  // A dynamic body without mass would have an infinite inverse mass, which
  // makes both impulses zero; two bodies with no inverse mass at all (two
  // non-dynamic ones that respond) have no impulse to divide out. Either way
  // there is no impulse, only the push apart.
  const bool massless = (a->m_Dynamic && a->m_Mass == 0.0f) || (b->m_Dynamic && b->m_Mass == 0.0f);
  const float inverseA = a->m_Dynamic && a->m_Mass != 0.0f ? 1.0f / a->m_Mass : 0.0f;
  const float inverseB = b->m_Dynamic && b->m_Mass != 0.0f ? 1.0f / b->m_Mass : 0.0f;
  const float inverse = inverseA + inverseB;
  if (!massless && inverse != 0.0f) {
    const cVector vt = Minus(vRel, Scaled(n, vn));
    const float speed = VectorLength(vt);
    const cVector tangent = speed != 0.0f ? Scaled(vt, 1.0f / speed) : cVector();
    const float jn = -(1.0f + e) * vn / inverse;
    const float jt = -speed / inverse;
    // Both are at most 0: the friction impulse is the smaller of the two in
    // size, Coulomb's limit.
    const cVector friction = Scaled(tangent, std::fmax(mu * jn, jt));
    const cVector normal = Scaled(n, jn);
    if (respondA) a->ApplyImpulseAt(rA, friction);
    if (respondB) b->ApplyImpulseAt(rB, Scaled(friction, -1.0f));
    if (respondA) a->ApplyImpulseAt(rA, normal);
    if (respondB) b->ApplyImpulseAt(rB, Scaled(normal, -1.0f));
  }

  const float d = std::fabs(c.depth);
  if (respondA && respondB) {
    a->SetPosition(Minus(a->m_Position, Scaled(n, d * 0.5f)));
    // Moving A may have taken B out of the world.
    if (index >= m_Contacts.GetCount() || !m_Contacts[index].hit) return;
    b->SetPosition(Plus(b->m_Position, Scaled(n, d * 0.5f)));
  } else if (respondA) {
    a->SetPosition(Minus(a->m_Position, Scaled(n, d)));
  } else {
    b->SetPosition(Plus(b->m_Position, Scaled(n, d)));
  }
}
