#pragma once
// Value noise: smooth, low-frequency variation from a lattice of seeded values.

#include <cstdint>

// In [0, 1]; the lattice repeats every 256 cells.
float ValueNoise2(float x, float y, uint32_t seed);
float ValueNoise3(float x, float y, float z, uint32_t seed);
// Octaves of value noise, each twice the frequency and half the weight.
float FractalNoise2(float x, float y, uint32_t seed, int octaves);
float FractalNoise3(float x, float y, float z, uint32_t seed, int octaves);
// Octaves of value noise that repeat every `period` units in x and y (the
// first octave has cells of one unit): for textures that tile.
float TiledNoise2(float x, float y, int32_t period, uint32_t seed, int octaves);
