/*
 * Makes smooth pseudo-random fields by hashing the whole-number corners of a cell and blending the
 * results with an eased weight. Octave sums are divided by their total weight, so they stay in the
 * same [0, 1] range as a single octave. No state is kept between calls: equal coordinates and seed
 * give equal values.
 */
#include "kit/Noise.h"

#include <cmath>

namespace {
// The masks make negative cells wrap too: -1 becomes 255. The final shift leaves 24 bits, which a
// float holds exactly, so both 0 and 1 can be reached.
float Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x & 255) * 0x85EBCA6Bu;
  h ^= static_cast<uint32_t>(y & 255) * 0xC2B2AE35u;
  h ^= static_cast<uint32_t>(z & 255) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / 16777215.0f;
}
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

float ValueNoise3(float x, float y, float z, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
  // The eased weights have zero slope at 0 and 1, so neighbouring cells join without a crease.
  const float tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
  float plane[2];
  for (int k = 0; k < 2; ++k) {
    const float a = Mix(Lattice(ix, iy, iz + k, seed), Lattice(ix + 1, iy, iz + k, seed), tx);
    const float b = Mix(Lattice(ix, iy + 1, iz + k, seed), Lattice(ix + 1, iy + 1, iz + k, seed), tx);
    plane[k] = Mix(a, b, ty);
  }
  return Mix(plane[0], plane[1], tz);
}

float ValueNoise2(float x, float y, uint32_t seed) { return ValueNoise3(x, y, 0.0f, seed); }

namespace {
float TiledOctave(float x, float y, int32_t period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  // The remainder of a negative number is negative, hence the second step: with period 4, -1 gives
  // -1, then 3.
  auto wrap = [period](int32_t i) { return ((i % period) + period) % period; };
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = Mix(Lattice(wrap(ix), wrap(iy), 0, seed), Lattice(wrap(ix + 1), wrap(iy), 0, seed), tx);
  const float b = Mix(Lattice(wrap(ix), wrap(iy + 1), 0, seed), Lattice(wrap(ix + 1), wrap(iy + 1), 0, seed), tx);
  return Mix(a, b, ty);
}
}  // namespace

float TiledNoise2(float x, float y, int32_t period, uint32_t seed, int octaves) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += TiledOctave(x, y, period, seed + static_cast<uint32_t>(o) * 101u) * weight;
    total += weight;
    // Doubling the period along with the coordinates keeps the tile's size: 4 cells over 4 units
    // become 8 cells over the same 4.
    x *= 2.0f, y *= 2.0f, period *= 2;
    weight *= 0.5f;
  }
  return total > 0.0f ? sum / total : 0.0f;
}

float FractalNoise3(float x, float y, float z, uint32_t seed, int octaves) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise3(x, y, z, seed + static_cast<uint32_t>(o) * 101u) * weight;
    total += weight;
    x *= 2.0f, y *= 2.0f, z *= 2.0f;
    weight *= 0.5f;
  }
  return total > 0.0f ? sum / total : 0.0f;
}

float FractalNoise2(float x, float y, uint32_t seed, int octaves) { return FractalNoise3(x, y, 0.0f, seed, octaves); }
