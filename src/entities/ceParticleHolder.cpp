/*
 * Lends one body's particle system to emitters of other entities. Borrow ties the two together,
 * and the destructor of either side unties them.
 */
#include "entities/ceParticleHolder.h"

#include "graphics/cParticleSystem.h"

ceParticleHolder::ceParticleHolder() {
  m_Type = "PARTICLEHOLDER";
  RegisterCommands();
}

ceParticleHolder::~ceParticleHolder() {
  // This runs before the base body frees its models, so the emitters let go of a system that still
  // exists.
  for (cpeLentEmitter* emitter : m_Borrowers) emitter->Detach(m_System);
  m_Borrowers.Clear();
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

cpeLentEmitter::~cpeLentEmitter() {
  if (ceParticleHolder* holder = m_Holder) holder->m_Borrowers.RemoveValue(this);
}

void cpeLentEmitter::Borrow(ceParticleHolder* holder) {
  if (!holder || !holder->GetParticleSystem() || holder == m_Holder) return;
  if (ceParticleHolder* old = m_Holder) {
    // Otherwise the old holder would later detach an emitter that has moved on or been deleted.
    old->m_Borrowers.RemoveValue(this);
    Detach(old->GetParticleSystem());
  }
  m_Holder = holder;
  holder->m_Borrowers.Add(this);
  Attach(holder->GetParticleSystem());
}
