/*
 * Lays out a string with inline colour codes as textured quads in a single model. Setters and
 * running fades mark the layout as needed, and Layout then walks the bytes once, applying codes,
 * asking MeasureLine how many glyphs fit on each line, and writing one quad per glyph. MeasureLine
 * and Layout have to agree on which bytes count as glyphs and how far each advances, or wrapping
 * and alignment drift apart. Nothing is drawn until SetFont has found a font.
 */
#include "gui/cText.h"

#include "graphics/Colors.h"
#include "graphics/Vertices.h"
#include "graphics/cModel.h"
#include "gui/cFont.h"
#include "gui/cInterface.h"

namespace {
// Four vertices a glyph, and every one must be reachable by a 16-bit index.
constexpr int32_t kMaxGlyphs = cModel::kMaxVertices16 / 4;

bool IsCodeLetter(uint8_t b) { return b == 'C' || b == 'c' || b == 'O' || b == 'o'; }

// Red, green and blue of a colour letter; false for a letter that names none.
bool LetterColor(uint8_t letter, uint32_t own, uint32_t& rgb) {
  // The result has an empty alpha byte, so the caller can combine it with the alpha of the running
  // colour.
  switch (letter) {
    case '0':
      rgb = own & 0x00FFFFFFu;
      return true;
    case 'a':
      rgb = 0xFFFFFF;
      return true;
    case 'b':
      rgb = 0x4040FF;
      return true;
    case 'c':
      rgb = 0x00FFFF;
      return true;
    case 'g':
      rgb = 0x00FF00;
      return true;
    case 'k':
      rgb = 0x000000;
      return true;
    case 'm':
      rgb = 0xFF00FF;
      return true;
    case 'r':
      rgb = 0xFF0000;
      return true;
    case 'y':
      rgb = 0xFFFF00;
      return true;
    default:
      return false;
  }
}

// Gives alpha as 0 to 255, not yet shifted: '3' gives 0xC0, and '0' takes the top byte of the
// text's own colour. Any other byte returns false and leaves alpha untouched.
bool DigitAlpha(uint8_t digit, uint32_t own, uint32_t& alpha) {
  static constexpr uint32_t kAlphas[5] = {0, 0x40, 0x80, 0xC0, 0xFF};
  if (digit < '0' || digit > '4') return false;
  alpha = digit == '0' ? own >> 24 : kAlphas[digit - '0'];
  return true;
}
}  // namespace

cText::cText() {
  m_Type = "TEXT";
  m_Model = TNEW cModel();
  // Layout writes the vertices as sVertexColorTex, so this format has to match that struct.
  m_Model->SetVertexFormat(cModel::kPositionColorTex);
  AddModel(m_Model);
  m_NeedsLayout = true;
}

cText::~cText() = default;

void cText::SetText(const cString& text) {
  if (m_Text.Equals(text)) return;
  m_Text = text;
  m_NeedsLayout = true;
}

void cText::SetFont(const cString& name) {
  cInterface* interface = cInterface::GetInterface();
  cFont* font = interface ? interface->GetFont(true, name) : nullptr;
  // An unknown name keeps the current font.
  if (!font || font == m_Font) return;
  m_Font = font;
  m_Model->SetTextureOnAllSubsets(font->GetTexture());
  m_Model->SetAllMaterials("SYSTEM/blendedgui");
  m_NeedsLayout = true;
}

void cText::SetStyle(int32_t alignment, uint32_t color, float glyphWidth, float glyphHeight, float letterSpacing,
                     uint32_t secondColor, float lineSpacing) {
  m_Alignment = alignment;
  m_Color = color;
  m_GlyphWidth = glyphWidth;
  m_GlyphHeight = glyphHeight;
  m_LetterSpacing = letterSpacing;
  m_SecondColor = secondColor;
  m_LineSpacing = lineSpacing;
  // This undoes SetProportional(false), so fixed advances have to be chosen after the style.
  m_Proportional = true;
  m_NeedsLayout = true;
}

void cText::SetColors(uint32_t color, uint32_t secondColor) {
  m_Color = color;
  m_SecondColor = secondColor;
  m_NeedsLayout = true;
}

// Starts from the colours as they are now, so a fade begun during another one continues without a
// jump. A duration of 0 means no fade is running, and the colours then stay as they are.
void cText::FadeColors(uint32_t color, uint32_t secondColor, float seconds) {
  m_FadeElapsed = 0.0f;
  m_FadeDuration = seconds;
  m_FadeStart[0] = m_Color;
  m_FadeStart[1] = m_SecondColor;
  m_FadeTarget[0] = color;
  m_FadeTarget[1] = secondColor;
}

void cText::SetOffset(float x, float y, float z) {
  m_OffsetX = x;
  m_OffsetY = y;
  m_OffsetZ = z;
  m_NeedsLayout = true;
}

void cText::SetBillboard(bool on) { m_Model->SetBillboard(on); }

void cText::Update(float t, float dt) {
  if (m_FadeDuration != 0.0f) {
    m_Suspended = false;
    m_FadeElapsed += t;
    // The clamp makes the last fraction exactly 1, and the equality test that ends the fade relies
    // on it.
    if (m_FadeElapsed > m_FadeDuration) m_FadeElapsed = m_FadeDuration;
    m_Color = LerpColor(m_FadeStart[0], m_FadeTarget[0], m_FadeElapsed / m_FadeDuration);
    m_SecondColor = LerpColor(m_FadeStart[1], m_FadeTarget[1], m_FadeElapsed / m_FadeDuration);
    if (m_FadeElapsed == m_FadeDuration) {
      m_FadeElapsed = 0.0f;
      m_FadeDuration = 0.0f;
      // The text is hidden only when both target colours are fully clear; one visible half keeps
      // it shown.
      if ((m_FadeTarget[0] >> 24) == 0 && (m_FadeTarget[1] >> 24) == 0) m_Suspended = true;
    }
    // Colours are stored in the vertices, so each fade step has to rebuild them.
    m_NeedsLayout = true;
  }
  cInterfaceObject::Update(t, dt);
}

// Advances are fractions of the glyph width. With width 16 and spacing 0.125, a fixed advance is
// 18 units and a glyph of advance 0.5 takes 10. The proportional case needs a font.
float cText::AdvanceOf(int32_t glyph) const {
  if (!m_Proportional) return (1.0f + m_LetterSpacing) * m_GlyphWidth;
  return (m_Font->GetAdvance(glyph) + m_LetterSpacing) * m_GlyphWidth;
}

int32_t cText::WideGlyphAt(int32_t at) const {
  if (at + 2 >= m_Text.GetLength()) return -1;
  const auto* s = reinterpret_cast<const uint8_t*>(m_Text.GetText());
  // The first byte selects a block of 128 starting at 0x81: 0x82 0x05 gives 128 + 5 = 133. A first
  // byte below 0x81 can make the number negative, hence the range test.
  const int32_t glyph = (s[at + 1] - 0x81) * 128 + s[at + 2];
  return glyph >= 0 && glyph < cFont::kGlyphCount ? glyph : -1;
}

// Remembers the totals at the latest space and falls back to them once the line is too wide. With
// width 100 and advances of 18, "aaa bbb" reaches 108 at the second b, so the result is 3 glyphs
// and width 54. firstIsPlain says that Layout has already passed a "#", so the first byte is text
// whatever its value.
void cText::MeasureLine(int32_t start, bool firstIsPlain, int32_t& glyphs, float& width) const {
  const auto* s = reinterpret_cast<const uint8_t*>(m_Text.GetText());
  const int32_t n = m_Text.GetLength();
  float sum = 0.0f;
  int32_t count = 0;
  bool seenSpace = false;
  int32_t spaceCount = 0;
  float spaceSum = 0.0f;
  for (int32_t j = start; j < n;) {
    const uint8_t b = s[j];
    int32_t glyph = b;
    if (j == start && firstIsPlain) {
      j += 1;
    } else if (b == '#') {
      j += 3;  // every "#" counts as a code here
      continue;
    } else if (b == 10) {
      break;
    } else if (b == 0xFF) {
      glyph = WideGlyphAt(j);
      j += 3;
      if (glyph < 0) continue;
    } else {
      j += 1;
    }
    if (b == ' ') {
      seenSpace = true;
      // Saved before the space is added, so a line cut here does not count it.
      spaceCount = count;
      spaceSum = sum;
    }
    sum += AdvanceOf(glyph);
    ++count;
    // Without a space there is nowhere to cut, so a long word runs past the widget's width.
    if (seenSpace && sum > m_Width) break;
  }
  if (seenSpace && sum > m_Width) {
    glyphs = spaceCount;
    width = spaceSum;
  } else {
    glyphs = count;
    width = sum;
  }
}

void cText::Layout() {
  m_ExtentX = 0.0f;
  m_ExtentY = 0.0f;
  // The running colours carry over from line to line; only codes change them.
  uint32_t c1 = m_Color, c2 = m_SecondColor;
  int32_t quads = 0;
  if (m_Font) {
    const auto* s = reinterpret_cast<const uint8_t*>(m_Text.GetText());
    const int32_t n = m_Text.GetLength();
    // A glyph takes at least one byte, so the byte count bounds the quads. The buffers are sized
    // for that here and trimmed to the real number at the end.
    const int32_t room = n < kMaxGlyphs ? n : kMaxGlyphs;
    if (room > 0 && m_Model->SetUsedVertexCount(4 * room, true)) m_Model->SetUsedIndexCount(0, 6 * room, true);
    auto* v = reinterpret_cast<sVertexColorTex*>(m_Model->GetVertices());
    uint16_t* index = m_Model->GetIndices16(0);

    float pen = 0.0f;
    int32_t line = 0;
    int32_t left = -1;  // glyphs left on this line; -1 until the line is measured
    const auto newLine = [&]() {
      pen = 0.0f;
      ++line;
      left = -1;
    };
    for (int32_t i = 0; i < n;) {
      uint8_t b = s[i];
      bool plain = false;
      if (b == '#') {
        const uint8_t letter = i + 1 < n ? s[i + 1] : 0;
        if (IsCodeLetter(letter)) {
          const bool alpha = letter == 'O' || letter == 'o';
          uint32_t& running = letter == 'C' || letter == 'O' ? c1 : c2;
          const uint32_t own = letter == 'C' || letter == 'O' ? m_Color : m_SecondColor;
          if (alpha && (running >> 24) == 0) {
            // A clear colour takes no alpha code: the letter and the digit are text.
            i += 1;
            continue;
          }
          // With own colour 0xFF123456, "#Cr" gives 0xFFFF0000 and a following "#O2" gives
          // 0x80FF0000. An unknown third byte changes nothing, yet the code is still skipped.
          if (i + 2 < n) {
            uint32_t value = 0;
            if (alpha && DigitAlpha(s[i + 2], own, value))
              running = (value << 24) | (running & 0x00FFFFFFu);
            else if (!alpha && LetterColor(s[i + 2], own, value))
              running = (running & 0xFF000000u) | value;
          }
          i += 3;
          continue;
        }
        // Any other byte after "#" is plain text, "#" included.
        if (i + 1 >= n) break;
        i += 1;
        b = s[i];
        // Keeps this byte from being read as a line break or as the start of a wide glyph.
        plain = true;
      }
      if (!plain && b == 10) {
        newLine();
        i += 1;
        continue;
      }
      if (!plain && b == 0xFF && WideGlyphAt(i) < 0) {
        // Cut short or outside the table: no glyph, and none counted when measuring.
        i += 3;
        continue;
      }
      if (left == 0) {
        // The line was cut here: the space it was cut at goes with it.
        newLine();
        i += 1;
        continue;
      }
      int32_t glyph = b;
      int32_t bytes = 1;
      if (!plain && b == 0xFF) {
        glyph = WideGlyphAt(i);
        bytes = 3;
      }
      // Measured only at the first glyph, after any codes ahead of it have been applied.
      if (left < 0) {
        float lineWidth = 0.0f;
        MeasureLine(i, plain, left, lineWidth);
        if (left == 0) {
          // Cut at the space that starts it: the space goes, and the next
          // line starts with what follows it.
          newLine();
          i += bytes;
          continue;
        }
        // For a widget 200 wide and a line of 150, the pen starts at 25 when centred and at 50
        // when right aligned.
        if (m_Alignment == kCentred)
          pen += (m_Width - lineWidth) * 0.5f;
        else if (m_Alignment == kRight)
          pen += m_Width - lineWidth;
      }
      i += bytes;
      --left;
      // With the buffers full, the remaining text is still walked but adds no quads.
      if (quads >= room) continue;

      const float advance = m_Proportional ? m_Font->GetAdvance(glyph) : 1.0f;
      // The quad spans the whole cell, so a narrow glyph is shifted left by half the unused width:
      // 4 units for width 16 and advance 0.5.
      const float centring = m_Proportional ? m_GlyphWidth * (1.0f - advance) * 0.5f : 0.0f;
      const float x0 = pen - centring + m_OffsetX;
      const float x1 = x0 + m_GlyphWidth;
      float top, bottom;
      if (m_LinesRunDownward) {
        top = m_OffsetY + line * m_GlyphHeight * (1.0f + m_LineSpacing);
        bottom = top + m_GlyphHeight;
      } else {
        top = m_OffsetY - line * m_GlyphHeight + line * m_GlyphHeight * m_LineSpacing;
        bottom = top - m_GlyphHeight;
      }
      float u0, v0, u1, v1;
      cFont::GetGlyphCell(glyph, u0, v0, u1, v1);
      PutQuad(v, index, quads, x0, top, x1, bottom, m_OffsetZ, {c1, c1, c2, c2}, u0, v0, u1, v1);
      ++quads;
      if (x1 > m_ExtentX) m_ExtentX = x1;
      const float low = m_OffsetY + (line + 1) * m_GlyphHeight + line * m_GlyphHeight * m_LineSpacing;
      if (low > m_ExtentY) m_ExtentY = low;
      // Has to equal AdvanceOf, which measured the line.
      pen += m_Proportional ? (advance + m_LetterSpacing) * m_GlyphWidth : (1.0f + m_LetterSpacing) * m_GlyphWidth;
    }
  }
  // Also reached without a font, where zero quads clear the earlier text.
  m_Model->SetUsedVertexCount(4 * quads, false);
  m_Model->SetUsedIndexCount(0, 6 * quads, false);
  cInterfaceObject::Layout();
}
