/*
 * Pure arithmetic on packed colours, one 8-bit channel at a time: a shift isolates the channel,
 * the sum is done in a wider type, and the result stays within 0..255 before it is packed, so no
 * channel spills into its neighbour.
 */
#include "graphics/Colors.h"

uint32_t LerpColor(uint32_t from, uint32_t to, float t) {
  if (!(t > 0.0f)) t = 0.0f;  // NaN too
  if (t > 1.0f) t = 1.0f;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto a = static_cast<float>((from >> shift) & 0xFF), b = static_cast<float>((to >> shift) & 0xFF);
    // Rounded to the nearest step: at 0 and 1 the ends come out as they went in.
    out |= static_cast<uint32_t>(a + (b - a) * t + 0.5f) << shift;
  }
  return out;
}

uint32_t DesaturateColor(uint32_t color) {
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  // The weights 63 and 192 add up to 255 while the shift divides by 256, so white comes out as
  // 254; pure red has mean 85 and becomes 126, 63, 63.
  const uint32_t m = ((r + g + b) / 3) * 192;
  return (color & 0xFF000000u) | (((r * 63 + m) >> 8) << 16) | (((g * 63 + m) >> 8) << 8) | ((b * 63 + m) >> 8);
}

uint32_t SetColorAlpha(uint32_t alpha, uint32_t color) {
  return ((alpha > 255 ? 255 : alpha) << 24) | (color & 0x00FFFFFFu);
}

uint32_t BrightenColor(uint32_t color, int32_t delta) {
  uint32_t out = color & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed, so a negative delta goes below zero and is clamped instead of wrapping round.
    int32_t c = static_cast<int32_t>((color >> shift) & 0xFF) + delta;
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}
