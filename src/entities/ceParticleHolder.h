#pragma once
// Carries one particle system in the world as its model. The world's particle
// presets are held this way and found by the holder's name.

#include "base/cArray.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cBody.h"
#include "scene/cEntityRef.h"

class cParticleSystem;
class cpeLentEmitter;

class ceParticleHolder : public cBody {
 public:
  ceParticleHolder();
  ~ceParticleHolder() override;

  // Joins "ParticleHolders"; the world's prototype is no member.
  cBody* Spawn(const cString& name) override;

  // The holder then owns and draws it; null only forgets the pointer.
  void SetParticleSystem(cParticleSystem* system);
  cParticleSystem* GetParticleSystem() const { return m_System; }

 private:
  friend class cpeLentEmitter;
  cParticleSystem* m_System = nullptr;
  // The emitters of other entities that make their particles in the system:
  // each lets go of it as the holder goes.
  cArray<cpeLentEmitter*> m_Borrowers;
};

// A point emitter of one entity that makes its particles in the system of a
// holder, another entity. Whichever of the two goes first, the emitter never
// emits into a freed system.
class cpeLentEmitter : public cpeSimplePointEmitter {
 public:
  cpeLentEmitter() = default;
  ~cpeLentEmitter() override;

  // Emits into the holder's system from now on; a holder without a system
  // (or none) leaves the emitter as it was.
  void Borrow(ceParticleHolder* holder);
  ceParticleHolder* GetHolder() const { return m_Holder; }

 private:
  cEntityRef<ceParticleHolder> m_Holder;
};
