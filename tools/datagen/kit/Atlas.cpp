/*
 * Paint functions queued as rectangles are packed in rows into a square picture, tallest first,
 * and each texel is averaged from several samples. Add hands out indexes in call order, and Build
 * returns the texture rectangles under those indexes whatever order the packing used. BleedColor
 * runs last because it spreads colour from pixels whose alpha is already above zero. The colour
 * helpers share no state with the atlas.
 */
#include "kit/Atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Border texels on each side: a region 58 wide takes 58 + 2 * 3 = 64 in its row.
constexpr int32_t kPad = 3;
constexpr int kSamples = 2;
}  // namespace

// Both sizes must be at least 1, since Build clamps to size - 1 and divides by them.
int32_t cAtlas::Add(int32_t width, int32_t height, Painter paint) {
  m_Regions.push_back({width, height, std::move(paint)});
  return static_cast<int32_t>(m_Regions.size()) - 1;
}

bool cAtlas::Build(int32_t size, cImage& out, std::vector<std::array<float, 4>>& rects) const {
  out = cImage(size, size);
  out.Fill(0x00808080);
  rects.assign(m_Regions.size(), {0, 0, 0, 0});
  std::vector<size_t> order(m_Regions.size());
  std::iota(order.begin(), order.end(), 0);
  // Similar heights share a row, which wastes less room; the stable sort keeps equal heights in
  // the order added, so the layout repeats from run to run.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return m_Regions[a].height > m_Regions[b].height; });
  int32_t x = 0, y = 0, shelf = 0;
  for (size_t index : order) {
    const sRegion& region = m_Regions[index];
    const int32_t w = region.width + 2 * kPad, h = region.height + 2 * kPad;
    // A region that would cross the right edge starts a new row under the tallest of this one.
    // With size 256 and w 64, four fit exactly and the fifth wraps.
    if (x + w > size) x = 0, y += shelf, shelf = 0;
    // The width is tested again for a region wider than the whole picture. On false, out and rects
    // hold just what was placed before.
    if (x + w > size || y + h > size) return false;
    const int32_t left = x + kPad, top = y + kPad;
    for (int32_t py = -kPad; py < region.height + kPad; ++py) {
      for (int32_t px = -kPad; px < region.width + kPad; ++px) {
        // The border repeats the nearest edge texel.
        const int32_t cx = std::clamp(px, 0, region.width - 1), cy = std::clamp(py, 0, region.height - 1);
        if (cx != px || cy != py) continue;
        float a = 0, r = 0, g = 0, b = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            const float s = (static_cast<float>(cx) + (sx + 0.5f) / kSamples) / static_cast<float>(region.width);
            const float t = (static_cast<float>(cy) + (sy + 0.5f) / kSamples) / static_cast<float>(region.height);
            const uint32_t c = region.paint(s, t);
            const float alpha = static_cast<float>(c >> 24);
            // Weighting by alpha keeps clear samples from tinting an edge. One opaque red sample
            // and three clear ones give alpha 255 / 4, rounded to 64, and red still 255.
            a += alpha;
            r += static_cast<float>((c >> 16) & 0xFF) * alpha;
            g += static_cast<float>((c >> 8) & 0xFF) * alpha;
            b += static_cast<float>(c & 0xFF) * alpha;
          }
        }
        const float n = kSamples * kSamples;
        uint32_t argb = static_cast<uint32_t>(std::lround(a / n)) << 24;
        if (a > 0) {
          argb |= static_cast<uint32_t>(std::lround(r / a)) << 16 | static_cast<uint32_t>(std::lround(g / a)) << 8 |
                  static_cast<uint32_t>(std::lround(b / a));
        } else {
          // With no alpha there is no weight to divide by, so the painter's own colour is kept
          // under alpha 0.
          argb |= region.paint((cx + 0.5f) / region.width, (cy + 0.5f) / region.height) & 0x00FFFFFF;
        }
        out.Set(left + px, top + py, argb);
      }
    }
    for (int32_t py = -kPad; py < region.height + kPad; ++py) {
      for (int32_t px = -kPad; px < region.width + kPad; ++px) {
        const int32_t cx = std::clamp(px, 0, region.width - 1), cy = std::clamp(py, 0, region.height - 1);
        if (cx != px || cy != py) out.Set(left + px, top + py, out.Get(left + cx, top + cy));
      }
    }
    const auto f = static_cast<float>(size);
    rects[index] = {(left + 0.5f) / f, (top + 0.5f) / f, (left + region.width - 0.5f) / f,
                    (top + region.height - 0.5f) / f};
    x += w;
    shelf = std::max(shelf, h);
  }
  BleedColor(out, 4);
  return true;
}

void BleedColor(cImage& image, int32_t rings) {
  const int32_t w = image.GetWidth(), h = image.GetHeight();
  std::vector<uint8_t> known(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) known[static_cast<size_t>(y) * w + x] = (image.Get(x, y) >> 24) > 0;
  }
  for (int32_t ring = 0; ring < rings; ++ring) {
    // Pixels coloured in this ring become sources in the next one, so the result does not depend
    // on the scan order.
    std::vector<uint8_t> next = known;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (known[static_cast<size_t>(y) * w + x]) continue;
        uint32_t r = 0, g = 0, b = 0, count = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
            const uint32_t c = image.Get(nx, ny);
            r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF, ++count;
          }
        }
        if (!count) continue;
        image.Set(x, y, (image.Get(x, y) & 0xFF000000u) | (r / count) << 16 | (g / count) << 8 | (b / count));
        next[static_cast<size_t>(y) * w + x] = 1;
      }
    }
    known.swap(next);
  }
}

// Alpha is blended too. Channels 0 and 255 at t 0.5 give 127.5, rounded to 128.
uint32_t MixColor(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// Alpha is kept, and a channel of 200 at factor 1.5 stops at 255 instead of spilling into its
// neighbour.
uint32_t ShadeColor(uint32_t argb, float factor) {
  uint32_t out = argb & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c = static_cast<float>((argb >> shift) & 0xFF) * factor;
    out |= static_cast<uint32_t>(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
  }
  return out;
}

uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24); }

// The edges must differ, as their distance is a divisor. With edges 0 and 1, x 0.25 gives 0.0625 *
// 2.5 = 0.15625.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
