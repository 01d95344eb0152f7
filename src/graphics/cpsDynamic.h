#pragma once
// Particles that move: each slot has a spin, a velocity, an age and a life,
// and dies once its age passes a life that is not 0 (0 lives for ever).

#include "graphics/cParticleSystem.h"

struct sDynamics {
  float spin;  // radians per second
  cVector velocity;
  float age;   // seconds
  float life;  // seconds; 0: for ever
};

class cpsDynamic : public cParticleSystem {
 public:
  cpsDynamic();
  ~cpsDynamic() override;

  void Update(float dt) override;
  bool SetCount(int32_t n) override;
  // Stops the slots' spin and motion, then empties them; age and life stay.
  void ResetParticles(int32_t from, int32_t to) override;

  // Copies the particle into the next free slot, alive, with the template
  // dynamics or the ones given; the slot, or -1 for a pool without slots.
  int32_t AddParticle(const sParticle& particle);
  int32_t AddParticle(const sParticle& particle, const sDynamics& dynamics);
  void SetSpin(float spin) { m_TemplateDynamics.spin = spin; }
  void SetLife(float seconds) { m_TemplateDynamics.life = seconds; }

  sDynamics& GetTemplateDynamics() { return m_TemplateDynamics; }
  sDynamics& GetDynamics(int32_t i) { return m_Dynamics[i]; }
  const sDynamics& GetDynamics(int32_t i) const { return m_Dynamics[i]; }

 protected:
  cArray<sDynamics> m_Dynamics;
  sDynamics m_TemplateDynamics = {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f};
};
