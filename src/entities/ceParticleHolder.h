#pragma once
// Carries one particle system in the world as its model. The world's particle
// presets are held this way and found by the holder's name.

#include "scene/cBody.h"

class cParticleSystem;

class ceParticleHolder : public cBody {
 public:
  ceParticleHolder();

  // Joins "ParticleHolders"; the world's prototype is no member.
  cBody* Spawn(const cString& name) override;

  // The holder then owns and draws it; null only forgets the pointer.
  void SetParticleSystem(cParticleSystem* system);
  cParticleSystem* GetParticleSystem() const { return m_System; }

 private:
  cParticleSystem* m_System = nullptr;
};
