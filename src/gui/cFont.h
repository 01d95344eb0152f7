#pragma once
// A bitmap font: a texture of 16 x 16 glyph cells (glyph g in column g mod 16
// and row g / 16) and the advance of each glyph number in cell widths, read
// from "FontMetrics/" + name + ".tfm": up to 256 little-endian 16-bit values,
// 64 to a cell. Glyphs the file does not cover advance one cell.

#include "base/cString.h"

class cTexture;

class cFont : public cAllocated {
 public:
  static constexpr int32_t kGlyphCount = 1024;
  static constexpr int32_t kMetricsBytes = 512;

  cFont();
  ~cFont() = default;
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  // Always succeeds: a font whose texture or metrics are missing still draws
  // (its glyphs empty) and advances one cell a glyph.
  bool Load(const cString& name);

  const cString& GetName() const { return m_Name; }
  cTexture* GetTexture() const { return m_Texture; }
  // A glyph number outside the table advances one cell.
  float GetAdvance(int32_t glyph) const { return glyph >= 0 && glyph < kGlyphCount ? m_Advances[glyph] : 1.0f; }
  // The texture rectangle of glyph g's cell: column g mod 16, row g / 16.
  static void GetGlyphCell(int32_t glyph, float& u0, float& v0, float& u1, float& v1) {
    u0 = static_cast<float>(glyph % 16) / 16.0f;
    v0 = static_cast<float>(glyph / 16) / 16.0f;
    u1 = u0 + 1.0f / 16.0f;
    v1 = v0 + 1.0f / 16.0f;
  }
  void SetAdvance(int32_t glyph, float advance) {
    if (glyph >= 0 && glyph < kGlyphCount) m_Advances[glyph] = advance;
  }

 private:
  cString m_Name;
  cTexture* m_Texture = nullptr;
  float m_Advances[kGlyphCount];
};
