/*
 * Paints the mouse pointer in its two looks as 64 by 64 pictures and writes them under the data
 * folder. Draw tests sub-pixel points against one polygon with Inside and EdgeDistance, turns the
 * hits into coverage and blends shadow, border and body in that order.
 */
#include "CursorGenerator.h"

#include <algorithm>
#include <cmath>

#include "kit/cImage.h"

namespace {

struct sPoint {
  double x, y;
};

constexpr int kSize = 64;
// The pointer draws its picture 1.3 times its size with the picture's corner
// 16 units left of and 26 units above the hot spot: the tip lies there.
constexpr sPoint kTip = {16.0 / 1.3, 26.0 / 1.3};
// The arrow, relative to its tip, in pixels.
constexpr sPoint kArrow[] = {{0, 0}, {0, 32}, {7.5, 25.5}, {12.5, 36}, {17.5, 33.5}, {12.5, 23.5}, {22.5, 23.5}};
constexpr int kArrowPoints = sizeof kArrow / sizeof kArrow[0];

// Even-odd rule: each edge crossed by a ray toward +x flips the answer. The first test skips level
// edges, so the division never meets a zero.
bool Inside(double x, double y) {
  bool inside = false;
  for (int i = 0, j = kArrowPoints - 1; i < kArrowPoints; j = i++) {
    const sPoint a = kArrow[i], b = kArrow[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

double EdgeDistance(double x, double y) {
  double best = 1e9;
  for (int i = 0, j = kArrowPoints - 1; i < kArrowPoints; j = i++) {
    const sPoint a = kArrow[j], b = kArrow[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Clamping keeps the nearest point on the segment; neighbouring points of the arrow differ, so
    // the divisor is never zero.
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
  }
  return best;
}

cImage Draw(uint32_t fill, uint32_t outline) {
  cImage image(kSize, kSize);
  image.Fill(0x00FFFFFF);
  constexpr int kSamples = 4;
  constexpr double kOutline = 1.6;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int shadow = 0, border = 0, body = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Measured from the tip, where kArrow starts. The four offsets within a pixel are 0.125,
          // 0.375, 0.625 and 0.875.
          const double px = x + (sx + 0.5) / kSamples - kTip.x, py = y + (sy + 0.5) / kSamples - kTip.y;
          if (Inside(px - 2.0, py - 2.5)) ++shadow;
          if (Inside(px, py)) (EdgeDistance(px, py) < kOutline ? border : body)++;
        }
      }
      const float n = kSamples * kSamples;
      // Later layers cover earlier ones; 8 of 16 samples in the body blend the fill at 0.5.
      image.Blend(x, y, 0x59000000, shadow / n);
      image.Blend(x, y, outline, border / n);
      image.Blend(x, y, fill, body / n);
    }
  }
  return image;
}

}  // namespace

bool GenerateCursors(const std::string& dataFolder, std::string& error) {
  const std::string folder = dataFolder + "/Textures/gui/gizmos/";
  // Released: white with a dark outline; pressed: honey.
  if (!Draw(0xFFFFFFFF, 0xFF1A1408).WriteTtx(folder + "cursor_v1_a.ttx") ||
      !Draw(0xFFF2B632, 0xFF3A2404).WriteTtx(folder + "cursor_v1_b.ttx")) {
    error = "cannot write the pointer pictures in " + folder;
    return false;
  }
  return true;
}
