#pragma once
// The generator's own random numbers: the same sequence on every machine and
// standard library (no std distributions), seeded from a job's name.

#include <cstdint>
#include <string_view>

class cRandom {
 public:
  explicit cRandom(uint64_t seed) : m_State(seed) {}
  explicit cRandom(std::string_view name) : m_State(Hash(name)) {}

  // 64-bit FNV-1a.
  static uint64_t Hash(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    return h;
  }

  // splitmix64: every seed, zero included, gives a full-period sequence.
  uint64_t Next() {
    uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [0, 1) with 24 bits, exact in a float.
  float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  float Range(float low, float high) { return low + (high - low) * Uniform(); }
  // [0, n) for n > 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }

 private:
  uint64_t m_State;
};
