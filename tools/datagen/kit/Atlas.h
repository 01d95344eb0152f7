#pragma once
// A texture atlas: rectangles painted by functions, packed in rows into one
// square picture, each with a border that repeats its edge so that filtering
// never reaches a neighbour.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/cImage.h"

class cAtlas {
 public:
  // ARGB at (s, t) in [0, 1], t running down the rectangle.
  using Painter = std::function<uint32_t(float s, float t)>;

  int32_t Add(int32_t width, int32_t height, Painter paint);
  // Packs, paints and bleeds into a picture of size x size; the rectangles
  // come back as (u0, v0, u1, v1) from the picture's top-left corner, from
  // the first texel centre to the last. False when they do not fit.
  bool Build(int32_t size, cImage& out, std::vector<std::array<float, 4>>& rects) const;

 private:
  struct sRegion {
    int32_t width, height;
    Painter paint;
  };
  std::vector<sRegion> m_Regions;
};

// Transparent pixels take the colour of their opaque neighbours, rings at a
// time, so that filtered edges keep their colour.
void BleedColor(cImage& image, int32_t rings);

// Colour helpers for painters.
uint32_t MixColor(uint32_t a, uint32_t b, float t);
uint32_t ShadeColor(uint32_t argb, float factor);  // red, green and blue times the factor
uint32_t WithAlpha(uint32_t argb, uint32_t alpha);
float SmoothStep(float edge0, float edge1, float x);
