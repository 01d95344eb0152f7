#include "FontGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>

#include "kit/cImage.h"

namespace {

constexpr int kCell = 64;             // pixels per glyph cell in the texture
constexpr int kGrid = 16;             // cells per row and column
constexpr int kEmPixels = 36;         // the font's em in texture pixels
constexpr int kBaseline = 48;         // baseline, pixels below a cell's top
// On screen a cell is drawn 2 wide by 3 high (16 x 24 units by default) from a
// square cell, so glyphs are drawn 1.5 times as wide as they are high here.
constexpr double kWiden = 1.5;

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
  FT_Matrix widen = {FT_Fixed(kWiden * 0x10000), 0, 0, 0x10000};
  FT_Set_Transform(face, &widen, nullptr);

  cImage image(kGrid * kCell, kGrid * kCell);
  image.Fill(0x00FFFFFF);  // transparent white, so filtered edges do not darken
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
      const int top = (byte / kGrid) * kCell + kBaseline - glyph->bitmap_top;
      const int cellLeft = (byte % kGrid) * kCell, cellTop = (byte / kGrid) * kCell;
      const FT_Bitmap& bitmap = glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = penX + glyph->bitmap_left + int(col), y = top + int(row);
          if (x < cellLeft || x >= cellLeft + kCell || y < cellTop || y >= cellTop + kCell) continue;
          const uint8_t coverage = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
          if (coverage) image.Set(x, y, uint32_t(coverage) << 24 | 0x00FFFFFF);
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
