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

// Quad `quad` of a store of quads: four vertices, top-left, top-right,
// bottom-left and bottom-right, with the corner colours in that order, and
// its six indices 0, 1, 2, 3, 2, 1 offset by its first vertex.
inline void PutQuad(sVertexColorTex* vertices, uint16_t* indices, int32_t quad, float left, float top, float right,
                    float bottom, float z, const uint32_t (&colors)[4], float u0, float v0, float u1, float v1) {
  sVertexColorTex* q = vertices + 4 * quad;
  q[0] = {left, top, z, colors[0], u0, v0};
  q[1] = {right, top, z, colors[1], u1, v0};
  q[2] = {left, bottom, z, colors[2], u0, v1};
  q[3] = {right, bottom, z, colors[3], u1, v1};
  static constexpr uint16_t kCorners[6] = {0, 1, 2, 3, 2, 1};
  uint16_t* k = indices + 6 * quad;
  for (int i = 0; i < 6; ++i) k[i] = static_cast<uint16_t>(4 * quad + kCorners[i]);
}

static_assert(sizeof(sVertexColor) == 16 && sizeof(sVertexColorTex) == 24 && sizeof(sVertexNormalColorTex) == 36);
