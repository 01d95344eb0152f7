/*
 * Each draw advances the caller's seed once; the two scaled float draws go through RandomUnit.
 */
#include "core/Random.h"

namespace {
uint32_t Advance(uint32_t& seed) { return seed = seed * 69069u + 1u; }
constexpr float kBelowOne = 0.99999994f;  // the largest float under 1
}  // namespace

float RandomUnit(uint32_t& seed) {
  float u = static_cast<float>(static_cast<double>(Advance(seed)) / 4294967296.0);
  // A seed of 4294967295 divides to just under 1 but rounds to 1.0f as a float, hence the cap.
  return u < 1.0f ? u : kBelowOne;
}

float RandomRange(uint32_t& seed, float a, float b) { return a + (b - a) * RandomUnit(seed); }

float RandomFloat(uint32_t& seed, float x) { return x * RandomUnit(seed); }

int RandomInt(uint32_t& seed, int n) {
  uint32_t s = Advance(seed);
  if (n == 0) return 0;
  return static_cast<int>((s >> 1) % static_cast<uint32_t>(n));
}
