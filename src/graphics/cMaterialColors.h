#pragma once
// The colours of a material as ARGB words whose channel bytes count in
// twentieths: the device is given byte x 0.05, so 20 is full strength and
// larger values overdrive. A new block holds the renderer's defaults.

#include <cstdint>

struct cMaterialColors {
  uint32_t diffuse = 0xFFFFFFFFu;  // exactly white: the vertex colours give the diffuse
  uint32_t ambient = 0xFF202020u;
  uint32_t emissive = 0;
  uint32_t specular = 0;
  float power = 1.0f;

  bool operator==(const cMaterialColors&) const = default;
};
