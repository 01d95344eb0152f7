#pragma once
// Makes particles in its systems: a steady rate, whose fractions carry over
// from frame to frame, and bursts on demand. Where and how they start is the
// kind's own (Emit).

#include "graphics/cParticleEffector.h"

class cpeEmitter : public cParticleEffector {
 public:
  // Emits the whole particles owed at the rate, into every system in turn.
  void Update(float dt) override;
  // Nothing here: the kinds place the particles.
  virtual void Emit(cParticleSystem* system, int32_t count);

  // Particles per second; 0 emits only in bursts.
  void SetRate(float rate) { m_Rate = rate; }
  void SetBaseColor(uint32_t argb) { m_BaseColor = argb; }
  void Burst(int32_t count);

  float GetRate() const { return m_Rate; }
  float GetAccumulator() const { return m_Accumulator; }
  uint32_t GetBaseColor() const { return m_BaseColor; }
  float GetScale() const { return m_Scale; }

 protected:
  float m_Accumulator = 0.0f;  // particles owed
  float m_Rate = 0.0f;
  uint32_t m_BaseColor = 0;
  float m_Scale = 1.0f;
};
