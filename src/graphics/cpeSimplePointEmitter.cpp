#include "graphics/cpeSimplePointEmitter.h"

#include "core/Random.h"
#include "core/cMatrix.h"
#include "graphics/cpsDynamic.h"

namespace {
constexpr float kPi = 3.1415927f;

// The next raw draw of the seed.
uint32_t Draw(uint32_t& seed) { return seed = seed * 69069u + 1u; }
}  // namespace

void cpeSimplePointEmitter::Spread(cVector& v, float length, int32_t mode) {
  if (mode != kSpreadHorizontalFull) length *= RandomUnit(m_Seed);
  cMatrix turn;
  if (mode == kSpreadAnyDirection) MatrixRotateY(turn, RandomUnit(m_Seed) * kPi - kPi / 2.0f);
  MatrixRotateZ(turn, RandomUnit(m_Seed) * 2.0f * kPi - kPi);
  cVector offset;
  VectorTransform(offset, cVector{length, 0.0f, 0.0f}, turn);
  VectorAdd(v, v, offset);
}

void cpeSimplePointEmitter::Emit(cParticleSystem* system, int32_t count) {
  // A pool without slots takes nothing, and no draws are spent on it.
  if (!system || count < 1 || system->GetCount() == 0) return;
  auto* dynamic = dynamic_cast<cpsDynamic*>(system);
  const sDynamics none = {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f};
  for (int32_t k = 0; k < count; ++k) {
    sParticle particle = system->GetTemplate();
    sDynamics dynamics = dynamic ? dynamic->GetTemplateDynamics() : none;
    particle.position = m_Position;
    dynamics.velocity = m_Velocity;
    if (m_PositionSpread != 0.0f) Spread(particle.position, m_PositionSpread, m_PositionSpreadMode);
    if (m_SpeedSpread != 0.0f) Spread(dynamics.velocity, m_SpeedSpread, m_SpeedSpreadMode);
    const float life = dynamics.life;
    dynamics.life = life / 2.0f + (life - life / 2.0f) * RandomUnit(m_Seed);
    particle.baseColor = m_BaseColor;
    particle.scale = m_Scale;
    if (m_FirstFrame != -1 && m_LastFrame != -1) {
      // A range that runs backwards gives its first frame, as an empty one
      // does, rather than dividing by its negative size.
      const int32_t frames = m_LastFrame + 1 - m_FirstFrame;
      int32_t frame = m_FirstFrame;
      if (frames > 0) frame += static_cast<int32_t>(Draw(m_Seed) % static_cast<uint32_t>(frames));
      particle.frame = static_cast<int8_t>(frame);
    }
    if (dynamic) {
      if (dynamic->AddParticle(particle, dynamics) < 0) return;
      continue;
    }
    const int32_t slot = system->NextFreeSlot();
    if (slot < 0) return;
    particle.alive = 1;
    system->GetParticle(slot) = particle;
    system->SetDirty();
  }
}
