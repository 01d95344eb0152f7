/*
 * Draws textured triangles into a picture in software. DrawView and DrawCamera each project the
 * corners to pixels plus a depth, work out one shade per triangle and hand the list to Rasterize,
 * which fills pixels and counts those covered. The depth buffer is made anew for each call, so
 * what the picture already holds hides nothing.
 */
#include "kit/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Turns the model instead of moving a viewer: afterwards the viewer looks along -z in all three
// views. The front view turns about y first and then tilts about x, which takes two calls to keep
// that order.
sVec3 Turn(sVec3 p, eView view) {
  switch (view) {
    case kViewFront:
      // Three-quarters from the front, a little from above.
      return RotateEuler(RotateEuler(p, {0, -35, 0}), {-20, 0, 0});
    case kViewSide:
      return RotateEuler(p, {0, -90, 0});
    case kViewTop:
      return RotateEuler(p, {90, 0, 0});
  }
  return p;
}

uint32_t Sample(const cImage* texture, float u, float v) {
  if (!texture) return 0xFFFFFFFF;
  const int32_t w = texture->GetWidth(), h = texture->GetHeight();
  // The clamp keeps u = 1 on the last column, as 1 x w would be one past it, and stretches the
  // edge texels for coordinates outside [0, 1].
  const int32_t x = std::clamp(static_cast<int32_t>(u * static_cast<float>(w)), 0, w - 1);
  const int32_t y = std::clamp(static_cast<int32_t>(v * static_cast<float>(h)), 0, h - 1);
  return texture->Get(x, y);
}

}  // namespace

namespace {

// A triangle on the picture: x and y in pixels, z the depth (smaller nearer).
struct sScreenTriangle {
  sVec3 s[3];
  // Points into the caller's triangle list, which must stay unmoved until Rasterize returns.
  const sViewTriangle* source;
  float shade;
};

int32_t Rasterize(cImage& target, const std::vector<sScreenTriangle>& screen) {
  const int32_t w = target.GetWidth(), h = target.GetHeight();
  std::vector<float> depth(static_cast<size_t>(w) * h, std::numeric_limits<float>::max());
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
  // Opaque texels first with depth written, then the translucent ones over them.
  for (int pass = 0; pass < 2; ++pass) {
    for (const sScreenTriangle& st : screen) {
      const sVec3* s = st.s;
      const sViewTriangle& t = *st.source;
      // Twice the signed area. Its sign depends on the winding, and dividing by it below makes the
      // weights positive inside either way, so triangles seen from behind are drawn too.
      const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
      if (std::fabs(area) < 1e-8f) continue;
      const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
      const int32_t x1 = std::min(w - 1, static_cast<int32_t>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
      const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
      const int32_t y1 = std::min(h - 1, static_cast<int32_t>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
      for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          // The weight of a corner is the area of the triangle formed by the pixel's centre and
          // the other two corners, over the whole: 1 at the corner itself, 0 on the opposite edge.
          const float b0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
          const float b1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
          const float b2 = 1.0f - b0 - b1;
          if (b0 < 0 || b1 < 0 || b2 < 0) continue;
          const float z = b0 * s[0].z + b1 * s[1].z + b2 * s[2].z;
          const size_t at = static_cast<size_t>(y) * w + x;
          // Both passes test against the opaque depths, so a translucent texel behind an opaque
          // one is dropped. At equal depth the triangle drawn first stays.
          if (z >= depth[at]) continue;
          const float u = b0 * t.uv[0][0] + b1 * t.uv[1][0] + b2 * t.uv[2][0];
          const float v = b0 * t.uv[0][1] + b1 * t.uv[1][1] + b2 * t.uv[2][1];
          const uint32_t texel = Sample(t.texture, u, v);
          const uint32_t alpha = texel >> 24;
          if (alpha < 64) continue;
          const bool opaque = alpha >= 250;
          // Each texel is drawn in just one pass: alpha 250 and up in the first, 64 to 249 in the
          // second.
          if (opaque != (pass == 0)) continue;
          uint32_t lit = 0xFF000000u;
          for (int shift = 0; shift <= 16; shift += 8) {
            const float c = static_cast<float>((texel >> shift) & 0xFF) * st.shade;
            // Shades go up to 1.1, so the cap is needed: 250 x 1.1 is 275, which would spill into
            // the next channel.
            lit |= static_cast<uint32_t>(std::min(255.0f, c)) << shift;
          }
          if (opaque) {
            depth[at] = z;
            target.Set(x, y, lit);
          } else {
            // Depth is left alone here, so several translucent layers can blend on one pixel, in
            // list order.
            target.Blend(x, y, lit, static_cast<float>(alpha) / 255.0f);
          }
          covered[at] = 1;
        }
      }
    }
  }
  int32_t count = 0;
  // The marks are 0 or 1, so a pixel drawn several times counts once.
  for (uint8_t c : covered) count += c;
  return count;
}

}  // namespace

int32_t DrawView(cImage& target, const std::vector<sViewTriangle>& triangles, eView view) {
  const int32_t w = target.GetWidth(), h = target.GetHeight();
  std::vector<sViewTriangle> turned = triangles;
  sVec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
  for (sViewTriangle& t : turned) {
    for (sVec3& p : t.p) {
      p = Turn(p, view);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  // With no triangles the bounds still hold their 1e30 starting values and must not be used.
  if (turned.empty()) return 0;
  const float span = std::max(high.x - low.x, high.y - low.y);
  // The larger extent fills 88% of the shorter side: in a 100 x 200 picture a model 2 units across
  // gets 44 pixels a unit. A model with no extent keeps scale 1 to avoid dividing by zero.
  const float scale = span > 0 ? 0.88f * static_cast<float>(std::min(w, h)) / span : 1.0f;
  const float cx = (low.x + high.x) / 2, cy = (low.y + high.y) / 2;
  const sVec3 light = Normalize({-0.4f, 0.7f, 0.6f});
  std::vector<sScreenTriangle> screen;
  screen.reserve(turned.size());
  for (const sViewTriangle& t : turned) {
    sScreenTriangle st;
    // Picture rows run downwards, so y is flipped; z is negated because larger z is nearer the
    // viewer while the depth test keeps the smaller value.
    for (int k = 0; k < 3; ++k) st.s[k] = {(t.p[k].x - cx) * scale + w * 0.5f, (cy - t.p[k].y) * scale + h * 0.5f, -t.p[k].z};
    const sVec3 normal = Normalize(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
    // Both faces lit alike: the bugs' materials draw both sides.
    st.shade = 0.5f + 0.6f * std::fabs(Dot(normal, light));
    st.source = &t;
    screen.push_back(st);
  }
  return Rasterize(target, screen);
}

int32_t DrawCamera(cImage& target, const std::vector<sViewTriangle>& triangles, sVec3 eye, sVec3 look, float fovY,
                   sVec3 sun) {
  const int32_t w = target.GetWidth(), h = target.GetHeight();
  const sVec3 forward = Normalize(look - eye);
  // Built from the world's up axis, so the eye must not look straight up or down, where this cross
  // product vanishes.
  const sVec3 right = Normalize(Cross(forward, {0, 1, 0}));
  const sVec3 up = Cross(right, forward);
  // Pixels per unit at distance 1: a 480-pixel height and a right-angle view give 240 / tan(45
  // degrees) = 240.
  const float focal = 0.5f * static_cast<float>(h) / std::tan(fovY * 0.5f);
  const sVec3 light = Normalize(sun);
  std::vector<sScreenTriangle> screen;
  screen.reserve(triangles.size());
  for (const sViewTriangle& t : triangles) {
    sScreenTriangle st;
    bool behind = false;
    for (int k = 0; k < 3; ++k) {
      const sVec3 d = t.p[k] - eye;
      const float z = Dot(d, forward);
      // One corner less than a unit in front of the eye drops the whole triangle, since nothing
      // clips it and the division by z would blow up or flip sign.
      if (z < 1.0f) behind = true;
      st.s[k] = {w * 0.5f + focal * Dot(d, right) / z, h * 0.5f - focal * Dot(d, up) / z, z};
    }
    if (behind) continue;
    const sVec3 normal = Normalize(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
    st.shade = 0.55f + 0.55f * std::fabs(Dot(normal, light));
    st.source = &t;
    screen.push_back(st);
  }
  return Rasterize(target, screen);
}
