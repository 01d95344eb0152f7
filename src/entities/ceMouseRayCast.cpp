#include "entities/ceMouseRayCast.h"

#include <cmath>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "graphics/cLayer.h"
#include "graphics/cRenderer.h"

namespace {
// The vertical half-angle of the view: tan(30 degrees).
const float kHalfView = 0.57735026f;
}  // namespace

ceMouseRayCast::ceMouseRayCast() {
  m_Type = "MOUSERAYCAST";
  RegisterCommands();
  SetCollidable(true);
  SetKeepContacts(true);
  SetHittable(false);
}

cBody* ceMouseRayCast::Spawn(const cString& name) { return SpawnOf<ceMouseRayCast>(name); }

void ceMouseRayCast::BuildModel() {
  JoinGroup("Helpers");
  cpLine::BuildModel();
}

void ceMouseRayCast::AddFilterGroup(const cString& name) {
  if (m_FilterGroups.Find(name)) return;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (cGroup* group = interpreter ? interpreter->GetGroup(name) : nullptr) m_FilterGroups.Add(group);
}

bool ceMouseRayCast::PassesFilter(const cBody* body) const {
  if (m_FilterGroups.GetCount() == 0) return true;
  for (int32_t i = 0; i < m_FilterGroups.GetCount(); ++i) {
    if (body->IsInGroup(m_FilterGroups.Get(i)->GetName())) return true;
  }
  return false;
}

// From depth 10 to depth 1000 through the pointer, in the layer's eye space.
// Without a screen, or with a view that has no inverse, there is nothing to
// aim through: false, and the ray stays where it is, so no NaN reaches the
// physics world's cells.
bool ceMouseRayCast::Aim() {
  cRenderer* renderer = cRenderer::Get();
  const float w = renderer ? static_cast<float>(renderer->GetScreenWidth()) : 0.0f;
  const float h = renderer ? static_cast<float>(renderer->GetScreenHeight()) : 0.0f;
  const float v = renderer ? static_cast<float>(renderer->GetVirtualWidth()) : 0.0f;
  if (w <= 0.0f || h <= 0.0f || v <= 0.0f) return false;
  cMatrix eye;
  MatrixInverse(m_Layer->GetView(), eye);
  const float du = m_MousePosition.x / v - 0.5f;
  const float dv = m_MousePosition.y / 1200.0f - 0.5f;
  cVector nearPoint{du * 20.0f * kHalfView * w / h, -dv * 20.0f * kHalfView, 10.0f};
  cVector farPoint{du * 2000.0f * kHalfView * w / h, -dv * 2000.0f * kHalfView, 1000.0f};
  VectorTransformInPlace(nearPoint, eye);
  VectorTransformInPlace(farPoint, eye);
  for (float e : {nearPoint.x, nearPoint.y, nearPoint.z, farPoint.x, farPoint.y, farPoint.z}) {
    if (!std::isfinite(e)) return false;
  }
  SetPosition(nearPoint);
  SetEnd(farPoint);
  return true;
}

// The nearest contact of the last physics step; ties keep the earlier one.
void ceMouseRayCast::Pick() {
  m_Picked = nullptr;
  float best = 0.0f;
  for (int32_t i = 0; i < GetContactCount(); ++i) {
    const cContact& contact = GetContact(i);
    cBody* other = contact.GetOther(this);
    if (!other || !PassesFilter(other)) continue;
    const float distance = VectorDistanceSquared(cPhysicsEntity::GetPosition(), contact.point);
    if (!m_Picked || distance < best) {
      m_Picked = other;
      best = distance;
    }
  }
}

const cVector* ceMouseRayCast::GetContactPoint(const cBody* body) const {
  for (int32_t i = 0; i < GetContactCount(); ++i) {
    const cContact& contact = GetContact(i);
    if (body && contact.GetOther(this) == body) return &contact.point;
  }
  return nullptr;
}

void ceMouseRayCast::Update(float t, float dt) {
  if (m_Layer && Aim()) Pick();
  cpLine::Update(t, dt);
}
