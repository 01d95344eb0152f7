/*
 * Source-over blending of single pixels held with straight alpha, and a writer that makes the
 * target's folders before streaming a four-integer header and the pixel rows.
 */
#include "cImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
void PutInt(std::ofstream& out, int32_t v) {
  const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  out.write(reinterpret_cast<const char*>(bytes), 4);
}
}  // namespace

void cImage::Blend(int x, int y, uint32_t argb, float coverage) {
  // Get and Set do no bounds check, so pixels off the picture must be dropped here.
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || coverage <= 0.0f) return;
  coverage = std::min(coverage, 1.0f);
  const uint32_t under = Get(x, y);
  const float srcA = float(argb >> 24) / 255.0f * coverage;
  const float dstA = float(under >> 24) / 255.0f;
  const float outA = srcA + dstA * (1.0f - srcA);
  uint32_t out = uint32_t(std::lround(outA * 255.0f)) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float s = float((argb >> shift) & 0xFF), d = float((under >> shift) & 0xFF);
    // Colours are stored unmultiplied, hence the division by the resulting alpha: opaque white at
    // coverage 0.5 over opaque black gives 127.5, stored as 128, while over a clear pixel it stays
    // 255 and only alpha drops to 128.
    const float c = outA > 0.0f ? (s * srcA + d * dstA * (1.0f - srcA)) / outA : 0.0f;
    out |= uint32_t(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
  }
  Set(x, y, out);
}

bool cImage::WriteTtx(const std::string& path, int usedWidth, int usedHeight) const {
  if (!MakeParentFolders(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  PutInt(out, m_Width);
  PutInt(out, m_Height);
  // The used size is only recorded; rows still go out at full width.
  PutInt(out, usedWidth);
  PutInt(out, usedHeight);
  std::vector<uint8_t> row(size_t(m_Width) * 4);
  for (int y = 0; y < m_Height; ++y) {
    for (int x = 0; x < m_Width; ++x) {
      const uint32_t p = Get(x, y);
      row[size_t(x) * 4 + 0] = uint8_t(p);
      row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 4 + 2] = uint8_t(p >> 16);
      row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
  }
  return bool(out);
}

bool MakeParentFolders(const std::string& path) {
  std::error_code error;
  const auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent, so there is nothing to create.
  if (parent.empty()) return true;
  std::filesystem::create_directories(parent, error);
  // An existing folder makes create_directories return false without an error, so the error code
  // decides.
  return !error;
}
