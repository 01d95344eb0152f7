/*
 * Adjusts particle velocities in place, once per update, and leaves positions untouched.
 */
#include "graphics/cpeField.h"

#include "graphics/cpsDynamic.h"

void cpeField::Update(float dt) {
  cVector gain;
  VectorScale(gain, m_Acceleration, dt);
  const float pull = dt * m_Pull;
  for (cParticleSystem* system : m_Systems) {
    // Particles without dynamics have no velocity to push.
    auto* dynamic = dynamic_cast<cpsDynamic*>(system);
    if (!dynamic) continue;
    const int32_t count = dynamic->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      if (!dynamic->GetParticle(i).alive) continue;
      cVector& v = dynamic->GetDynamics(i).velocity;
      VectorAdd(v, v, gain);
      // The pull acts on the velocity after the gain: with acceleration 15, pull 0.5, dt 0.1 and
      // target 0, a z of 0 becomes 1.5, then 1.425.
      if (m_Pull != 0.0f) {
        v.x += pull * (m_TargetVelocity.x - v.x);
        v.y += pull * (m_TargetVelocity.y - v.y);
        v.z += pull * (m_TargetVelocity.z - v.z);
      }
    }
  }
}
