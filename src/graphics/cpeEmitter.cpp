#include "graphics/cpeEmitter.h"

#include <cmath>

namespace {
// Far beyond any pool's size; held to it, the count owed always fits an integer.
constexpr float kMostOwed = 1.0e6f;
}  // namespace

void cpeEmitter::Update(float dt) {
  m_Accumulator += m_Rate * dt;
  // A rate or a step that is no number must not leave a debt that never clears.
  if (!std::isfinite(m_Accumulator)) m_Accumulator = 0.0f;
  if (m_Accumulator > kMostOwed) m_Accumulator = kMostOwed;
  if (m_Accumulator < -kMostOwed) m_Accumulator = -kMostOwed;
  const int32_t n = static_cast<int32_t>(m_Accumulator);
  if (n == 0) return;
  for (int32_t i = 0; i < m_Systems.GetCount(); ++i) Emit(m_Systems[i], n);
  m_Accumulator -= static_cast<float>(n);
}

void cpeEmitter::Emit(cParticleSystem*, int32_t) {}

void cpeEmitter::Burst(int32_t count) {
  for (int32_t i = 0; i < m_Systems.GetCount(); ++i) Emit(m_Systems[i], count);
}
