#pragma once
// The 32-bit linear congruential generator. Each user owns its seed; every
// call first advances it: seed = seed * 69069 + 1.

#include <cstdint>

// u = seed / 2^32, kept below 1 after rounding to float.
float RandomUnit(uint32_t& seed);
float RandomRange(uint32_t& seed, float a, float b);
float RandomFloat(uint32_t& seed, float x);
// (seed >> 1) mod n; 0 when n is 0.
int RandomInt(uint32_t& seed, int n);
