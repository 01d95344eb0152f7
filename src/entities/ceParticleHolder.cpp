#include "entities/ceParticleHolder.h"

#include "graphics/cParticleSystem.h"

ceParticleHolder::ceParticleHolder() {
  m_Type = "PARTICLEHOLDER";
  RegisterCommands();
}

cBody* ceParticleHolder::Spawn(const cString& name) {
  auto* holder = SpawnOf<ceParticleHolder>(name);
  holder->JoinGroup("ParticleHolders");
  return holder;
}

void ceParticleHolder::SetParticleSystem(cParticleSystem* system) {
  m_System = system;
  if (system) AddModel(system);
}
