/*
 * Keeps a duplicate-free list of borrowed systems; the per-frame work is left to derived kinds.
 */
#include "graphics/cParticleEffector.h"

cParticleEffector::~cParticleEffector() { m_Systems.Clear(); }

void cParticleEffector::Update(float) {}

void cParticleEffector::Attach(cParticleSystem* system) {
  if (system && !m_Systems.Contains(system)) m_Systems.Add(system);
}
