#pragma once
// A small rasteriser for previews: textured, lit triangles with a depth
// buffer, drawn orthographically from one of three views and fitted to the
// picture. Texels below alpha 64 are cut, as the engine's alpha test cuts
// them; translucent ones are blended over what is already drawn.

#include <cstdint>
#include <vector>

#include "kit/Vector.h"
#include "kit/cImage.h"

struct sViewTriangle {
  sVec3 p[3];        // y up, +z forward
  float uv[3][2];    // from the picture's top-left corner
  const cImage* texture = nullptr;  // white when none
};

enum eView { kViewFront, kViewSide, kViewTop };

// Draws into the picture over what it holds; returns how many pixels the
// model covers.
int32_t DrawView(cImage& target, const std::vector<sViewTriangle>& triangles, eView view);

// Draws the triangles in perspective from an eye looking at a point (y up,
// fovY the vertical field of view in radians), lit from `sun`; triangles
// reaching behind the eye are left out. Returns the pixels drawn.
int32_t DrawCamera(cImage& target, const std::vector<sViewTriangle>& triangles, sVec3 eye, sVec3 look, float fovY,
                   sVec3 sun);
