/*
 * Keeps motion data in an array parallel to the base class's particles, so that one slot index
 * addresses both. SetCount therefore resizes the two together, and AddParticle fills both halves
 * of a slot. Update ages, kills and moves the live slots before handing over to the base class.
 */
#include "graphics/cpsDynamic.h"

#include <cstring>

cpsDynamic::cpsDynamic() = default;

cpsDynamic::~cpsDynamic() { m_Dynamics.Clear(); }

bool cpsDynamic::SetCount(int32_t n) {
  if (!IsCountAllowed(n)) return false;
  const int32_t old = m_Dynamics.GetCount();
  m_Dynamics.SetCount(n);
  // The count is read back to learn whether the array took the new size. Leaving here keeps the
  // particle array from growing past its dynamics.
  if (m_Dynamics.GetCount() != n) return false;
  // A new slot's age and life are zero, not what the block held: the grains
  // make slots alive without giving them a life.
  if (n > old) std::memset(static_cast<void*>(m_Dynamics.GetData() + old), 0, sizeof(sDynamics) * (n - old));
  return cParticleSystem::SetCount(n);
}

void cpsDynamic::ResetParticles(int32_t from, int32_t to) {
  if (from < 0) from = 0;
  if (to > m_Dynamics.GetCount()) to = m_Dynamics.GetCount();
  for (int32_t i = from; i < to; ++i) {
    m_Dynamics[i].spin = 0.0f;
    m_Dynamics[i].velocity = cVector{};
  }
  cParticleSystem::ResetParticles(from, to);
}

int32_t cpsDynamic::AddParticle(const sParticle& particle) { return AddParticle(particle, m_TemplateDynamics); }

int32_t cpsDynamic::AddParticle(const sParticle& particle, const sDynamics& dynamics) {
  const int32_t slot = NextFreeSlot();
  if (slot < 0) return -1;
  m_Particles[slot] = particle;
  m_Particles[slot].alive = 1;
  m_Dynamics[slot] = dynamics;
  m_Dirty = true;
  return slot;
}

void cpsDynamic::Update(float dt) {
  const int32_t count = m_Particles.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    sParticle& p = m_Particles[i];
    if (!p.alive) continue;
    sDynamics& d = m_Dynamics[i];
    d.age += dt;
    // A particle whose age equals its life still lives: with a life of 2, it dies in the first
    // step that takes it past 2, and does not move in that step.
    if (d.life > 0.0f && d.age > d.life) {
      p.alive = 0;
      continue;
    }
    if (d.spin != 0.0f) p.rotation += d.spin * dt;
    if (!VectorIsZero(d.velocity)) {
      p.position.x += d.velocity.x * dt;
      p.position.y += d.velocity.y * dt;
      p.position.z += d.velocity.z * dt;
    }
  }
  m_Dirty = true;
  cParticleSystem::Update(dt);
}
