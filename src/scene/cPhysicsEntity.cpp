/*
 * Integrates a rigid body and keeps its momentum, velocity and bounds in step. Forces, torques and
 * accelerations only accumulate until Update, while impulses go straight into momentum. Update
 * first refreshes stale inertia and bounds, then moves the body by the velocity it already has,
 * and afterwards turns damping and force into linear momentum and a new velocity. The contact part
 * decides which body of a pair runs the test and matches collision groups by name.
 */
#include "scene/cPhysicsEntity.h"

#include <cmath>

#include "core/Log.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "scene/cPhysicsWorld.h"

namespace {
// Indexed by eShape, so the order must follow the enum.
const char* const kShapeWords[] = {"None", "Sphere", "Line", "Plane"};

// A body without mass (or without extent) has a singular inertia tensor,
// whose inverse would be all non-finite: such a body is given no turning at
// all instead, so its point velocities stay its velocity.
void InvertInertia(const cMatrix& inertia, cMatrix& inverse) {
  MatrixInverse(inertia, inverse);
  for (float e : inverse.m) {
    if (!std::isfinite(e)) {
      for (float& z : inverse.m) z = 0.0f;
      return;
    }
  }
}

// The share of momentum kept over a step: dt 0.1 and k 2 keep 0.8. Once dt * k passes 1 the factor
// stays at 0, since a negative one would reverse the motion.
float DampingFactor(float dt, float k) {
  const float f = 1.0f - dt * k;
  return f > 0.0f ? f : 0.0f;
}
}  // namespace

cPhysicsEntity::cPhysicsEntity() {
  RegisterProperty("Mass", kMass, 0.0f, 0);
  RegisterProperty("LinearMomentum", kLinearMomentum, 0.0f, 0);
  RegisterProperty("AngularMomentum", kAngularMomentum, 0.0f, 0);
}

cPhysicsEntity::~cPhysicsEntity() {
  if (m_PhysicsWorld) m_PhysicsWorld->Remove(this);
  LeaveGroup("PhysicsEntities");
  m_CollisionGroups.RemoveAll();
  m_Contacts.Clear();
}

void cPhysicsEntity::SetShape(eShape shape) {
  m_Shape = shape;
  m_ShapeWord = kShapeWords[static_cast<int>(shape)];
}

void cPhysicsEntity::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kMass:
      property->SetValue(0, m_Mass);
      break;
    case kLinearMomentum:
      property->SetVector(m_LinearMomentum);
      break;
    case kAngularMomentum:
      property->SetVector(m_AngularMomentum);
      break;
    default:
      cBody::UpdateProperty(property);
  }
}

void cPhysicsEntity::CommitProperty(cProperty* property) {
  switch (property->GetId()) {
    case kMass:
      SetMass(property->GetValue(0));
      break;
    case kLinearMomentum:
      m_LinearMomentum = property->GetVector();
      break;
    case kAngularMomentum:
      m_AngularMomentum = property->GetVector();
      break;
    default:
      cBody::CommitProperty(property);
  }
}

void cPhysicsEntity::BuildModel() { JoinGroup("PhysicsEntities"); }

void cPhysicsEntity::SetPosition(const cVector& position) {
  m_Position = position;
  // Both copies must move: Update overwrites the local translation with m_Position, so a move made
  // in the scene body alone would be lost.
  cBody::SetPosition(position);
}

void cPhysicsEntity::SetPosition(float x, float y, float z) { SetPosition(cVector{x, y, z}); }

void cPhysicsEntity::Update(float t, float dt) {
  if (m_InertiaDirty || m_BoundsDirty) {
    ComputeInertia();
    InvertInertia(m_Inertia, m_InverseInertia);
    m_InertiaDirty = 0;
  }
  if (m_BoundsDirty) {
    ComputeBoundingSphere();
    ComputeBoundingBox();
    m_BoundsDirty = 0;
  }
  VectorTransform(m_AngularVelocity, m_AngularMomentum, m_InverseInertia);

  // The position moves by the velocity of the previous step; bodies do not
  // turn under the physics step, so the rotation rows stay as they are.
  cVector move;
  VectorScale(move, m_Velocity, t);
  VectorAdd(m_Position, m_Position, move);
  m_Local.SetTranslation(m_Position);
  UpdateBounds();

  // Damping comes before the force, so this step's push is added undamped.
  if (m_LinearDamping != 0.0f) VectorScale(m_LinearMomentum, m_LinearMomentum, DampingFactor(t, m_LinearDamping));
  if (m_AngularDamping != 0.0f) VectorScale(m_AngularMomentum, m_AngularMomentum, DampingFactor(t, m_AngularDamping));

  // From rest, force 4 over a step of 0.5 gives momentum 2; with mass 2 the velocity becomes 1,
  // and the position follows only in the next step.
  cVector change;
  VectorScale(change, m_Force, t);
  VectorAdd(m_LinearMomentum, m_LinearMomentum, change);
  VectorScale(change, m_Torque, t);
  VectorAdd(m_AngularMomentum, m_AngularMomentum, change);
  m_Force = cVector();
  m_Torque = cVector();

  m_AngularMomentum = cVector();
  if (m_Mass != 0.0f)
    VectorScale(m_Velocity, m_LinearMomentum, 1.0f / m_Mass);
  else
    m_Velocity = cVector();

  cBody::Update(t, dt);
}

void cPhysicsEntity::Kill() {
  // m_Hittable is left as it was, so another body's test may still find this one.
  m_Collidable = 0;
  cBody::Kill();
}

void cPhysicsEntity::ComputeInertia() { ::Log("ComputeInertia function is not implemented.", 3, "PhysicsEntity"); }

bool cPhysicsEntity::Collide(cContact& out, cPhysicsEntity* other, bool swap) {
  // Passing false ends the exchange: two bodies without a test of their own would otherwise call
  // each other forever.
  if (swap && other) return other->Collide(out, this, false);
  out = cContact();
  return false;
}

bool cPhysicsEntity::IsInAnyGroupOf(const cSortedList& groups) const {
  for (int32_t i = 0; i < groups.GetCount(); ++i) {
    if (IsInGroup(groups.Get(i)->GetName())) return true;
  }
  return false;
}

void cPhysicsEntity::SetMass(float mass) {
  m_Mass = mass;
  m_InertiaDirty = 1;
}

void cPhysicsEntity::SetVelocity(const cVector& velocity) {
  m_Velocity = velocity;
  // With zero mass the momentum is zero too, so the next Update moves the body once and then stops
  // it.
  VectorScale(m_LinearMomentum, velocity, m_Mass);
}

void cPhysicsEntity::SetAngularVelocity(const cVector& velocity) {
  m_AngularVelocity = velocity;
  VectorTransform(m_AngularMomentum, velocity, m_Inertia);
}

void cPhysicsEntity::AddForce(const cVector& force) { VectorAdd(m_Force, m_Force, force); }

void cPhysicsEntity::AddTorque(const cVector& torque) { VectorAdd(m_Torque, m_Torque, torque); }

void cPhysicsEntity::ApplyAcceleration(const cVector& acceleration) {
  cVector force;
  VectorScale(force, acceleration, m_Mass);
  VectorAdd(m_Force, m_Force, force);
}

void cPhysicsEntity::ApplyImpulseAt(const cVector& r, const cVector& impulse) {
  VectorAdd(m_LinearMomentum, m_LinearMomentum, impulse);
  cVector turn;
  // The impulse stands before r here, and r before the angular velocity in GetPointVelocity;
  // change one order without the other and spin and point velocity disagree in sign.
  VectorCross(turn, impulse, r);
  VectorAdd(m_AngularMomentum, m_AngularMomentum, turn);
}

cVector cPhysicsEntity::GetPointVelocity(const cVector& r) const {
  cVector v;
  VectorCross(v, r, m_AngularVelocity);
  VectorAdd(v, v, m_Velocity);
  return v;
}

cVector cPhysicsEntity::GetPointVelocityAt(const cVector& point) const {
  cVector r;
  VectorSubtract(r, point, m_Position);
  return GetPointVelocity(r);
}

void cPhysicsEntity::AddCollisionGroup(const cString& name) {
  if (m_CollisionGroups.Find(name)) return;
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!interpreter) return;
  // If no group comes back the list stays as it was, and an empty one still lets this body meet
  // any hittable body.
  if (cGroup* group = interpreter->GetGroup(name)) m_CollisionGroups.Add(group);
}
