#pragma once
// The rigid bodies of one game world. Each step re-files the bodies that
// crossed a cell boundary, finds the contacts between pairs that may touch,
// and resolves the contacts that belong to the world with impulses and a
// push apart. The bodies integrate themselves in their own updates. The
// world does not own its bodies.

#include "base/cArray.h"
#include "scene/cContact.h"
#include "scene/cHashSpace.h"

class cPhysicsEntity;

class cPhysicsWorld : public cAllocated {
 public:
  cPhysicsWorld() = default;
  // Lets go of every body, as Clear does.
  ~cPhysicsWorld();
  cPhysicsWorld(const cPhysicsWorld&) = delete;
  cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

  // False, and logged, for a body that is already in a physics world.
  bool Add(cPhysicsEntity* body);
  // Safe at any time, also from a body's own operations while a step runs:
  // no list and no pending contact keeps the body afterwards.
  void Remove(cPhysicsEntity* body);
  void Clear();
  void Step();
  void DetectCollisions();
  void ResolveContacts();

  int32_t GetBodyCount() const { return m_Bodies.GetCount(); }
  cPhysicsEntity* GetBody(int32_t i) const { return m_Bodies[i]; }
  bool Contains(const cPhysicsEntity* body) const;
  cHashSpace& GetSpace() { return m_Space; }
  // The contacts waiting to be resolved.
  cArray<cContact>& GetContacts() { return m_Contacts; }

 private:
  struct sPair {
    cPhysicsEntity* p;
    cPhysicsEntity* q;
    uint8_t global;  // p is global: the contact is resolved even for sensors
  };

  void TestPair(int32_t index);
  void Resolve(int32_t index);
  // Takes every reference to a leaving body out of the pending pairs and contacts.
  void Forget(const cPhysicsEntity* body);

  // Name order, held by identity, so filing a body never renames it.
  cArray<cPhysicsEntity*> m_Bodies;
  cHashSpace m_Space;
  cArray<cContact> m_Contacts;
  cArray<sPair> m_Pairs;
  uint32_t m_NextOrder = 0;
};
