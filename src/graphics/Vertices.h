#pragma once
// The vertex layouts of the engine's vertex formats, as the stores hold them.

#include <cstdint>

struct sVertexColor {  // format 0
  float x, y, z;
  uint32_t color;
};

struct sVertexColorTex {  // format 1
  float x, y, z;
  uint32_t color;
  float u, v;
};

struct sVertexNormalColorTex {  // format 4
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};

static_assert(sizeof(sVertexColor) == 16 && sizeof(sVertexColorTex) == 24 && sizeof(sVertexNormalColorTex) == 36);
