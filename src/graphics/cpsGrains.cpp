/*
 * Fills every slot with a live grain at a random place in the world box, then moves the grains and
 * wraps them round its sides. Update sets the alpha from the wrapped height and nudges the
 * velocity for the next step. All the random values come from one seed, so the order of the draws
 * decides the result.
 */
#include "graphics/cpsGrains.h"

#include <cmath>

#include "core/Random.h"
#include "graphics/Colors.h"

namespace {
// Brings v into [low, high] by whole extents of the box. A box with no
// extent, or a coordinate that is no number, leaves only the low side.
float Wrap(float v, float low, float high) {
  // In a box from 0 to 10, 23 steps down through 13 to 3, and -4 steps up to 6.
  const float extent = high - low;
  if (!(extent > 0.0f) || !std::isfinite(v)) return low;
  // Far outside, jump most of the way at once so the steps below stay few.
  if (v > high + 4.0f * extent || v < low - 4.0f * extent) v = low + std::fmod(v - low, extent);
  while (v > high) v -= extent;
  while (v < low) v += extent;
  return v;
}
}  // namespace

cpsGrains::cpsGrains() {
  SetBox(cVector{-70.0f, -180.0f, -60.0f}, cVector{100.0f, 100.0f, 10.0f});
  m_FollowOwner = true;
}

cpsGrains::~cpsGrains() = default;

void cpsGrains::ResetParticles(int32_t from, int32_t to) {
  if (from < 0) from = 0;
  if (to > m_Particles.GetCount()) to = m_Particles.GetCount();
  const cVector& low = m_WorldMin;
  const cVector& high = m_WorldMax;
  for (int32_t i = from; i < to; ++i) {
    sParticle& p = m_Particles[i];
    sDynamics& d = m_Dynamics[i];
    p = m_Template;
    p.position.z = low.z + (high.z - low.z) * RandomUnit(m_Seed);
    p.position.y = low.y + (high.y - low.y) * RandomUnit(m_Seed);
    p.position.x = low.x + (high.x - low.x) * RandomUnit(m_Seed);
    p.width = p.height = 6.0f + 9.0f * RandomUnit(m_Seed);
    p.alive = 1;
    // A draw below 64 changes only the blue byte, from 0x70 up to 0xAF, and never carries into
    // green.
    p.color = 0xCF788070u + static_cast<uint32_t>(RandomInt(m_Seed, 64));
    p.rotation = 0.0f;
    p.frame = RandomInt(m_Seed, 100) > 49 ? 3 : 2;
    const float vy = 8.0f * RandomUnit(m_Seed) - 4.0f;
    const float vx = 8.0f * RandomUnit(m_Seed) - 4.0f;
    d.velocity = cVector{vx, vy, 4.0f};
    // Age and life are left alone. SetCount zeroes them in new slots, and a life of 0 keeps the
    // grain from dying.
    d.spin = 0.0f;
  }
  m_Dirty = true;
  // A refill also puts the maximum alpha back to 128, replacing a value given to SetMaxAlpha
  // earlier.
  m_MaxAlpha = 128.0f;
  m_BoundsChanged = true;
}

void cpsGrains::Update(float dt) {
  m_Dirty = true;
  cpsDynamic::Update(dt);
  const cVector& low = m_WorldMin;
  const cVector& high = m_WorldMax;
  const float height = high.z - low.z;
  const int32_t count = m_Particles.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    sParticle& p = m_Particles[i];
    if (!p.alive) continue;
    p.position.x = Wrap(p.position.x, low.x, high.x);
    p.position.y = Wrap(p.position.y, low.y, high.y);
    p.position.z = Wrap(p.position.z, low.z, high.z);
    // In a box from z -60 to 10, a grain at -25 has risen 0.5, which halves a maximum alpha of 128
    // to 64. A flat box counts as all floor.
    const float rise = height > 0.0f ? (p.position.z - low.z) / height : 0.0f;
    float alpha = m_MaxAlpha * (1.0f - rise);
    alpha = alpha > 0.0f ? (alpha < 255.0f ? alpha : 255.0f) : 0.0f;
    p.color = SetColorAlpha(static_cast<uint32_t>(alpha), p.color);
    sDynamics& d = m_Dynamics[i];
    // The drift is a random walk of up to 0.4 per axis for each update, not scaled by dt.
    d.velocity.z += 0.8f * RandomUnit(m_Seed) - 0.4f;
    d.velocity.y += 0.8f * RandomUnit(m_Seed) - 0.4f;
    d.velocity.x += 0.8f * RandomUnit(m_Seed) - 0.4f;
  }
}
