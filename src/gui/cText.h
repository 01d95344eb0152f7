#pragma once
// A string drawn with a bitmap font: one quad per glyph in one model, lines
// wrapped at spaces, left, centred or right aligned, proportional or fixed
// advances, a two-colour vertical gradient per glyph and timed fades.
//
// Inline codes of three bytes change the running colours: "#C" and "#c" with
// a colour letter set the red, green and blue of the top and bottom colour
// (0 the text's own, a white, b blue, c cyan, g green, k black, m magenta,
// r red, y yellow); "#O" and "#o" with a digit set their alpha (0 the text's
// own, 1 to 4 a quarter to full), but only while that colour is not fully
// clear. "##" draws one "#". The byte 0xFF starts a glyph numbered by the two
// bytes after it.

#include "gui/cInterfaceObject.h"

class cFont;
class cModel;

class cText : public cInterfaceObject {
 public:
  enum eAlignment { kLeft = 0, kCentred = 1, kRight = 2 };

  cText();
  ~cText() override;

  void Update(float t, float dt) override;
  void Layout() override;

  void SetText(const cString& text);
  cString GetText() const { return m_Text; }
  // The interface's font of that name, loaded when it has none yet.
  void SetFont(const cString& name);
  cFont* GetFont() const { return m_Font; }
  void SetStyle(int32_t alignment, uint32_t color, float glyphWidth, float glyphHeight, float letterSpacing,
                uint32_t secondColor, float lineSpacing);
  void SetColors(uint32_t color, uint32_t secondColor);
  void FadeColors(uint32_t color, uint32_t secondColor, float seconds);
  void SetOffset(float x, float y, float z);
  void SetBillboard(bool on);
  void SetProportional(bool on) {
    m_Proportional = on;
    m_NeedsLayout = true;
  }
  int32_t GetAlignment() const { return m_Alignment; }
  float GetGlyphHeight() const { return m_GlyphHeight; }
  uint32_t GetColor() const { return m_Color; }
  uint32_t GetSecondColor() const { return m_SecondColor; }
  // The rightmost and lowest glyph edge of the last layout.
  float GetTextWidth() const { return m_ExtentX; }
  float GetTextHeight() const { return m_ExtentY; }
  cModel* GetTextModel() const { return m_Model; }

 private:
  // Glyphs and width of the line that starts at `start`, wrapped at its last
  // space once it is wider than the widget.
  void MeasureLine(int32_t start, bool firstIsPlain, int32_t& glyphs, float& width) const;
  float AdvanceOf(int32_t glyph) const;
  // The glyph number of a two-byte glyph at `at` (the 0xFF byte), or -1 when
  // the string ends first or the number lies outside the font's table.
  int32_t WideGlyphAt(int32_t at) const;

  cString m_Text;
  cFont* m_Font = nullptr;
  float m_GlyphWidth = 16.0f;
  float m_GlyphHeight = 24.0f;
  float m_LetterSpacing = 0.125f;
  float m_LineSpacing = 0.0f;
  uint32_t m_Color = 0xFFFFFFFFu;
  uint32_t m_SecondColor = 0xFFFFFFFFu;
  int32_t m_Alignment = kLeft;
  bool m_Proportional = true;
  cModel* m_Model = nullptr;
  float m_OffsetX = 0.0f;
  float m_OffsetY = 0.0f;
  float m_OffsetZ = 0.0f;
  float m_FadeElapsed = 0.0f;
  float m_FadeDuration = 0.0f;
  uint32_t m_FadeStart[2] = {};
  uint32_t m_FadeTarget[2] = {};
  float m_ExtentX = 0.0f;
  float m_ExtentY = 0.0f;
};
