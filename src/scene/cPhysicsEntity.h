#pragma once
// A rigid body: mass, linear and angular momentum, accumulated force and
// torque, damping, collision flags and groups, the shape its contact tests
// dispatch on, and the contacts kept for it. It integrates itself once per
// update (explicit Euler); the physics world finds and resolves its contacts.

#include "base/cArray.h"
#include "core/cMatrix.h"
#include "core/cSortedList.h"
#include "scene/cBoundedObject.h"
#include "scene/cContact.h"

class cPhysicsWorld;

class cPhysicsEntity : public cBoundedObject {
 public:
  enum ePropertyId { kMass = 23, kLinearMomentum = 24, kAngularMomentum = 25, kFirstFreeId = 26 };
  // What the contact tests dispatch on; each shape class sets its own.
  enum class eShape : uint8_t { None, Sphere, Line, Plane };

  cPhysicsEntity();
  // Leaves the physics world it is still in, so no list keeps it.
  ~cPhysicsEntity() override;

  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  // Joins "PhysicsEntities", by which the game world knows to add it.
  void BuildModel() override;
  // The physics position and the local translation move together.
  void SetPosition(const cVector& position) override;
  void SetPosition(float x, float y, float z) override;
  // One Euler step over t, then the scene body's update.
  void Update(float t, float dt) override;
  // A dead body looks for no more contacts.
  void Kill() override;

  virtual void ComputeInertia();
  // Fills out for a contact with other; true on a hit. The base has no test of
  // its own: with swap set the other body tests, else there is no contact.
  virtual bool Collide(cContact& out, cPhysicsEntity* other, bool swap);

  // a may look for a contact with b. Inline: the broad phase asks it of every pair.
  static bool CanCollide(const cPhysicsEntity* a, const cPhysicsEntity* b) {
    if (!a->m_Collidable || !b->m_Hittable) return false;
    return a->m_CollisionGroups.GetCount() == 0 || b->IsInAnyGroupOf(a->m_CollisionGroups);
  }

  float GetMass() const { return m_Mass; }
  void SetMass(float mass);
  const cVector& GetPosition() const { return m_Position; }
  const cVector& GetVelocity() const { return m_Velocity; }
  void SetVelocity(const cVector& velocity);
  const cVector& GetAngularVelocity() const { return m_AngularVelocity; }
  void SetAngularVelocity(const cVector& velocity);
  const cVector& GetLinearMomentum() const { return m_LinearMomentum; }
  void SetLinearMomentum(const cVector& p) { m_LinearMomentum = p; }
  const cVector& GetAngularMomentum() const { return m_AngularMomentum; }
  void SetAngularMomentum(const cVector& l) { m_AngularMomentum = l; }
  const cVector& GetForce() const { return m_Force; }
  const cMatrix& GetInertia() const { return m_Inertia; }
  const cMatrix& GetInverseInertia() const { return m_InverseInertia; }

  float GetLinearDamping() const { return m_LinearDamping; }
  void SetLinearDamping(float k) { m_LinearDamping = k; }
  float GetAngularDamping() const { return m_AngularDamping; }
  void SetAngularDamping(float k) { m_AngularDamping = k; }
  float GetFriction() const { return m_Friction; }
  void SetFriction(float mu) { m_Friction = mu; }
  float GetElasticity() const { return m_Elasticity; }
  void SetElasticity(float e) { m_Elasticity = e; }

  void AddForce(const cVector& force);
  void AddTorque(const cVector& torque);
  void ApplyAcceleration(const cVector& acceleration);
  // r is the point relative to the position.
  void ApplyImpulseAt(const cVector& r, const cVector& impulse);
  cVector GetPointVelocity(const cVector& r) const;
  cVector GetPointVelocityAt(const cVector& point) const;

  bool IsCollidable() const { return m_Collidable != 0; }
  void SetCollidable(bool on) { m_Collidable = on ? 1 : 0; }
  bool IsHittable() const { return m_Hittable != 0; }
  void SetHittable(bool on) { m_Hittable = on ? 1 : 0; }
  // Takes part in contact response with its velocity and mass.
  bool IsDynamic() const { return m_Dynamic != 0; }
  void SetDynamic(bool on) { m_Dynamic = on ? 1 : 0; }
  // Its contacts go to its own list: against other non-global bodies they are
  // reported to it and not resolved.
  bool KeepsContacts() const { return m_KeepContacts != 0; }
  void SetKeepContacts(bool on) { m_KeepContacts = on ? 1 : 0; }

  // An empty list means any hittable body.
  void AddCollisionGroup(const cString& name);
  const cSortedList& GetCollisionGroups() const { return m_CollisionGroups; }

  eShape GetShape() const { return m_Shape; }
  const cString& GetShapeWord() const { return m_ShapeWord; }

  int32_t GetContactCount() const { return m_Contacts.GetCount(); }
  const cContact& GetContact(int32_t i) const { return m_Contacts[i]; }
  cPhysicsWorld* GetPhysicsWorld() const { return m_PhysicsWorld; }

 protected:
  void SetShape(eShape shape);
  bool IsInAnyGroupOf(const cSortedList& groups) const;

  uint8_t m_InertiaDirty = 1;
  uint8_t m_BoundsDirty = 1;
  uint8_t m_Dynamic = 1;
  float m_Friction = 0.0f;
  float m_Elasticity = 0.1f;
  uint8_t m_Collidable = 1;
  uint8_t m_KeepContacts = 0;
  uint8_t m_Hittable = 1;
  cArray<cContact> m_Contacts;
  float m_LinearDamping = 0.0f;
  float m_AngularDamping = 0.0f;
  cVector m_Position;
  cVector m_LinearMomentum;
  cVector m_AngularMomentum;
  cVector m_Velocity;
  cVector m_AngularVelocity;
  float m_Mass = 0.0f;
  cMatrix m_Inertia;
  cVector m_Force;
  cVector m_Torque;
  cMatrix m_InverseInertia;
  // The groups are the interpreter's, which outlives every body.
  cSortedList m_CollisionGroups;
  cString m_ShapeWord = "None";
  eShape m_Shape = eShape::None;

 private:
  friend class cPhysicsWorld;
  cPhysicsWorld* m_PhysicsWorld = nullptr;
  uint32_t m_WorldOrder = 0;  // when it joined the world: the stable order of its pairs
};
