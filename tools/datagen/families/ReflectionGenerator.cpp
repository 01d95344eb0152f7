/*
 * Computes two small sky pictures pixel by pixel, each from three colours and a sun spot, and
 * writes them into the data folder's Textures, stopping with an error text if either can't be
 * written.
 */
#include "ReflectionGenerator.h"

#include <algorithm>
#include <cmath>

#include "kit/cImage.h"

namespace {
struct sSky {
  float zenith[3], horizon[3], ground[3];
  float sunX, sunY, sun;
};

uint32_t Pack(float r, float g, float b) {
  // Clamping matters because glow and rim can push a channel past 1; it then stays at 255 instead
  // of spilling into the next one.
  auto c = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

cImage Draw(const sSky& sky) {
  constexpr int kSize = 128;
  cImage image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The sphere map's point as a direction: up is the top of the picture.
      float nx = (x + 0.5f) / kSize * 2.0f - 1.0f, ny = 1.0f - (y + 0.5f) / kSize * 2.0f;
      // Held at 1 so that the corners, up to 1.41 from the centre, get no stronger rim than the
      // circle's edge.
      const float r = std::min(1.0f, std::sqrt(nx * nx + ny * ny));
      const float up = ny;  // -1 ground .. 1 sky
      float color[3];
      for (int k = 0; k < 3; ++k) {
        // The sky blends over the whole upper half, the ground much sooner: up = -0.2 is halfway
        // and from -0.4 down it is pure ground.
        color[k] = up >= 0.0f ? sky.horizon[k] + (sky.zenith[k] - sky.horizon[k]) * up
                              : sky.horizon[k] + (sky.ground[k] - sky.horizon[k]) * std::min(1.0f, -up * 2.5f);
      }
      const float dx = nx - sky.sunX, dy = ny - sky.sunY;
      const float glow = sky.sun * std::exp(-(dx * dx + dy * dy) * 18.0f);
      const float rim = 0.15f * r * r;
      image.Set(x, y, Pack(color[0] + glow + rim, color[1] + glow + rim, color[2] + glow * 0.8f + rim));
    }
  }
  return image;
}
}  // namespace

bool GenerateReflections(const std::string& dataFolder, std::string& error) {
  const sSky clear{{0.35f, 0.55f, 0.90f}, {0.85f, 0.90f, 0.95f}, {0.30f, 0.33f, 0.22f}, -0.35f, 0.45f, 0.9f};
  const sSky warm{{0.60f, 0.62f, 0.70f}, {0.95f, 0.88f, 0.75f}, {0.40f, 0.32f, 0.22f}, 0.30f, 0.35f, 0.5f};
  const std::string folder = dataFolder + "/Textures/";
  if (!Draw(clear).WriteTtx(folder + "glass_reflection_01.ttx") ||
      !Draw(warm).WriteTtx(folder + "glass_reflection_02.ttx")) {
    error = "cannot write the reflection pictures in " + folder;
    return false;
  }
  return true;
}
