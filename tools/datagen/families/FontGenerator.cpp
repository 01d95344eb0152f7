#include "FontGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "kit/cImage.h"

namespace {

constexpr int kCell = 64;      // pixels per glyph cell in the texture
constexpr int kGrid = 16;      // cells per row and column
constexpr int kEmPixels = 36;  // the font's em in texture pixels
// The rim: its width in pixels and its colour, a dark brown that the text's
// colours darken further and never lighten.
constexpr double kRim = 2.4;
constexpr uint32_t kRimColor = 0x1E1206;

// The code page's bytes 0x80 to 0x9F; 0 where the byte has no character.
constexpr uint32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePoint(int byte) {
  if (byte < 0x20 || byte == 0x7F) return 0;
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return uint32_t(byte);
}

// The rim round a glyph's coverage: every pixel within kRim of a covered
// one, fading over its last pixel.
std::vector<float> Rim(const std::vector<float>& cell) {
  std::vector<float> rim(cell.size(), 0.0f);
  const int reach = int(std::ceil(kRim));
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      float most = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sx >= kCell || sy < 0 || sy >= kCell) continue;
          const float near = std::clamp(float(kRim + 0.5 - std::hypot(dx, dy)), 0.0f, 1.0f);
          most = std::max(most, cell[sy * kCell + sx] * near);
        }
      }
      rim[y * kCell + x] = most;
    }
  }
  return rim;
}

uint32_t MixRgb(uint32_t from, uint32_t to, float share) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
    out |= uint32_t(std::lround(a + (b - a) * share)) << shift;
  }
  return out;
}

bool WriteMetrics(const std::string& path, const uint16_t (&advances)[256]) {
  if (!MakeParentFolders(path)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint16_t v : advances) {
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(bytes, 2);
  }
  return bool(out);
}

}  // namespace

bool GenerateFont(const sFontSource& source, const std::string& dataFolder, std::string& error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "the font library cannot start";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, source.fontFile.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    error = "cannot open " + source.fontFile;
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, kEmPixels);
  FT_Matrix widen = {FT_Fixed(source.widen * 0x10000), 0, 0, 0x10000};
  FT_Set_Transform(face, &widen, nullptr);

  cImage image(kGrid * kCell, kGrid * kCell);
  // Transparent in the colour that edges fade to, so that filtering neither lightens nor darkens them.
  image.Fill(source.rimmed ? kRimColor : 0x00FFFFFF);
  uint16_t advances[256] = {};
  double spaceAdvance = kCell * 0.3;
  if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) == 0) spaceAdvance = face->glyph->advance.x / 64.0;

  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t code = CodePoint(byte);
    double advance = spaceAdvance;
    if (code && FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      const FT_GlyphSlot glyph = face->glyph;
      advance = std::min<double>(glyph->advance.x / 64.0, kCell);
      // The glyph's advance box sits in the middle of its cell.
      const int penX = (byte % kGrid) * kCell + int(std::lround((kCell - advance) / 2));
      const int top = (byte / kGrid) * kCell + source.baseline - glyph->bitmap_top;
      const int cellLeft = (byte % kGrid) * kCell, cellTop = (byte / kGrid) * kCell;
      const FT_Bitmap& bitmap = glyph->bitmap;
      std::vector<float> cell(kCell * kCell, 0.0f);
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = penX + glyph->bitmap_left + int(col) - cellLeft, y = top + int(row) - cellTop;
          if (x < 0 || x >= kCell || y < 0 || y >= kCell) continue;
          cell[y * kCell + x] = bitmap.buffer[row * unsigned(bitmap.pitch) + col] / 255.0f;
        }
      }
      const std::vector<float> rim = source.rimmed ? Rim(cell) : std::vector<float>(cell.size(), 0.0f);
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          const float fill = cell[y * kCell + x], alpha = std::max(fill, rim[y * kCell + x]);
          if (alpha <= 0.0f) continue;
          // The fill over the rim: white where the glyph covers, the rim's colour round it.
          const uint32_t color = MixRgb(kRimColor, 0xFFFFFF, fill / alpha);
          image.Set(cellLeft + x, cellTop + y, uint32_t(std::lround(alpha * 255.0f)) << 24 | color);
        }
      }
    }
    advances[byte] = uint16_t(std::lround(std::clamp(advance / kCell, 0.0, 1.0) * 64.0));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const std::string texture = dataFolder + "/Textures/Fonts/" + source.name + ".ttx";
  const std::string metrics = dataFolder + "/FontMetrics/" + source.name + ".tfm";
  if (!image.WriteTtx(texture) || !WriteMetrics(metrics, advances)) {
    error = "cannot write " + texture + " or " + metrics;
    return false;
  }
  return true;
}
