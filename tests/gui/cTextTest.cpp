#include <gtest/gtest.h>

#include <cstring>

#include "GuiFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cModel.h"
#include "gui/cFont.h"
#include "gui/cText.h"
#include "support/LogCapture.h"

namespace {

struct sGlyph {
  int glyph;
  float x0, x1, top, bottom;
  uint32_t upper, lower;
};

class TextTest : public GuiTest {
 protected:
  // A text on the interface in a font of even advances, laid out now.
  cText* MakeText(const char* text, float width = 1000.0f, int32_t alignment = cText::kLeft) {
    auto* t = TNEW cText();
    t->SetRect(0, 0, width, 100);
    t->SetFont("plain");
    t->SetStyle(alignment, 0xFFFFFFFF, 16.0f, 24.0f, 0.0f, 0xFF808080, 0.0f);
    t->SetText(text);
    ui->AddObject(t);
    t->Layout();
    return t;
  }
  static std::vector<sGlyph> Glyphs(cText* t) {
    std::vector<sGlyph> out;
    cModel* m = t->GetTextModel();
    const auto* v = reinterpret_cast<const sVertexColorTex*>(m->GetVertices());
    EXPECT_EQ(m->GetIndexCount(0), m->GetVertexCount() / 4 * 6);
    for (int32_t q = 0; q < m->GetVertexCount() / 4; ++q) {
      const sVertexColorTex* c = v + 4 * q;
      const int glyph = static_cast<int>(c[0].v * 16.0f + 0.5f) * 16 + static_cast<int>(c[0].u * 16.0f + 0.5f);
      out.push_back({glyph, c[0].x, c[1].x, c[0].y, c[2].y, c[0].color, c[2].color});
    }
    return out;
  }
  static std::string Drawn(cText* t) {
    std::string s;
    for (const sGlyph& g : Glyphs(t)) s += static_cast<char>(g.glyph);
    return s;
  }
  void WriteMetrics(const std::string& name, const std::vector<uint16_t>& advances) {
    std::string bytes(advances.size() * 2, '\0');
    std::memcpy(bytes.data(), advances.data(), bytes.size());
    work.Write("Data/FontMetrics/" + name + ".tfm", bytes);
  }
};

TEST_F(TextTest, ColourCodesChangeTheRunningColoursUntilTheNextCode) {
  cText* t = MakeText("AB#CrCD#c0E#cgF#C0G");
  std::vector<sGlyph> g = Glyphs(t);
  ASSERT_EQ(Drawn(t), "ABCDEFG");
  EXPECT_EQ(g[1].upper, 0xFFFFFFFFu);
  EXPECT_EQ(g[1].lower, 0xFF808080u);
  EXPECT_EQ(g[2].upper, 0xFFFF0000u) << "red on top, the lower colour kept";
  EXPECT_EQ(g[2].lower, 0xFF808080u);
  EXPECT_EQ(g[4].lower, 0xFF808080u) << "#c0: the text's own second colour";
  EXPECT_EQ(g[5].lower, 0xFF00FF00u);
  EXPECT_EQ(g[6].upper, 0xFFFFFFFFu);
  EXPECT_EQ(g[6].lower, 0xFF00FF00u);
}

TEST_F(TextTest, CodeCornerCases) {
  struct sCase {
    const char* text;
    const char* drawn;
  } cases[] = {
      {"#CzX", "X"},                            // an unknown letter: the code goes whole
      {"##A", "#A"},                            // "##" draws one "#"
      {"#xA", "xA"},                            // "#" before anything else is dropped
      {"A#C", "A"},                             // a code cut short at the end reads nothing past it
      {"A#", "A"},   {"#", ""}, {"#O3B", "B"},  // an alpha code on a visible colour
  };
  for (const sCase& c : cases) {
    cText* t = MakeText(c.text);
    EXPECT_EQ(Drawn(t), c.drawn) << c.text;
  }
  cText* t = MakeText("#O2X#o1Y");
  std::vector<sGlyph> g = Glyphs(t);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].upper, 0x80FFFFFFu);
  EXPECT_EQ(g[1].lower, 0x40808080u);

  // On a colour of alpha 0 the alpha code is text: "O" and "2" are drawn.
  t = MakeText("#O2Z");
  t->SetColors(0x00FFFFFF, 0xFF000000);
  t->Layout();
  EXPECT_EQ(Drawn(t), "O2Z");
}

TEST_F(TextTest, WideGlyphsNeverReachPastTheStringOrTheAdvances) {
  struct sCase {
    std::string text;
    std::vector<int> glyphs;
  } cases[] = {
      {"\xFF\x81\x41", {0x41}},              // (0x81 - 0x81) x 128 + 0x41
      {"\xFF\x82\x05", {133}},               // the texture's grid wraps: cell 133
      {std::string("\xFF\x89\x00", 3), {}},  // 1024: outside the table
      {"\xFF\x80\x7F", {}},                  // below it
      {"A\xFF\x81", {'A'}},                  // cut short at the end
      {"A\xFF", {'A'}},
  };
  for (const sCase& c : cases) {
    cText* t = MakeText("");
    t->SetText(cString(c.text.data(), static_cast<int32_t>(c.text.size())));
    t->Layout();
    std::vector<int> seen;
    for (const sGlyph& g : Glyphs(t)) seen.push_back(g.glyph);
    EXPECT_EQ(seen, c.glyphs) << c.text.size();
  }
}

TEST_F(TextTest, LinesWrapAtTheLastSpaceAndAWordAloneIsNeverCut) {
  // Every glyph advances one cell of 16 units.
  cText* t = MakeText("ABCDEFGHIJ", 50.0f);
  std::vector<sGlyph> g = Glyphs(t);
  ASSERT_EQ(g.size(), 10u);
  EXPECT_FLOAT_EQ(g[9].x0, 144.0f) << "one line, past the right edge";
  EXPECT_FLOAT_EQ(g[9].top, 0.0f);

  // Just wide enough for the first word: the space goes, the second word starts line two.
  t = MakeText("AB CD", 32.0f);
  g = Glyphs(t);
  ASSERT_EQ(Drawn(t), "ABCD");
  EXPECT_FLOAT_EQ(g[2].x0, 0.0f);
  EXPECT_FLOAT_EQ(g[2].top, 24.0f);
  EXPECT_FLOAT_EQ(g[2].bottom, 48.0f);
  EXPECT_FLOAT_EQ(t->GetTextWidth(), 32.0f);
  EXPECT_FLOAT_EQ(t->GetTextHeight(), 48.0f);

  // Centred and right aligned lines each take their own place.
  t = MakeText("AB CDEF", 100.0f, cText::kCentred);
  g = Glyphs(t);
  ASSERT_EQ(g.size(), 6u);
  EXPECT_FLOAT_EQ(g[0].x0, (100.0f - 32.0f) * 0.5f) << "the space the line was cut at does not count";
  EXPECT_FLOAT_EQ(g[2].x0, (100.0f - 64.0f) * 0.5f);
  t = MakeText("AB CDEF", 100.0f, cText::kRight);
  g = Glyphs(t);
  EXPECT_FLOAT_EQ(g[2].x0, 36.0f);

  // A line that would start with the space it is cut at drops the space
  // and starts again after it; every letter is drawn.
  struct sCase {
    const char* text;
    const char* rows;  // the rows drawn, split by "|"
  };
  for (const sCase& c : {sCase{" Hello world", "|Hello|world"}, sCase{"AAAA  BBBB", "AAAA||BBBB"}}) {
    t = MakeText(c.text, 64.0f);
    std::string rows;
    int row = 0;
    for (const sGlyph& glyph : Glyphs(t)) {
      for (; row < static_cast<int>(glyph.top / 24.0f); ++row) rows += '|';
      rows += static_cast<char>(glyph.glyph);
    }
    EXPECT_EQ(rows, c.rows) << "'" << c.text << "'";
  }

  // A line feed starts a line of its own.
  t = MakeText("A\n\nB");
  g = Glyphs(t);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_FLOAT_EQ(g[1].top, 48.0f);
}

TEST_F(TextTest, AdvancesComeFromTheMetricsFileAndCentreNarrowGlyphs) {
  std::vector<uint16_t> advances(10, 32);  // 20 bytes: glyphs 0 to 9 half a cell
  advances[1] = 48;
  WriteMetrics("short", advances);
  cFont* font = ui->GetFont(true, "short");
  EXPECT_FLOAT_EQ(font->GetAdvance(0), 0.5f);
  EXPECT_FLOAT_EQ(font->GetAdvance(1), 0.75f);
  EXPECT_FLOAT_EQ(font->GetAdvance(9), 0.5f);
  EXPECT_FLOAT_EQ(font->GetAdvance(10), 1.0f);
  EXPECT_FLOAT_EQ(font->GetAdvance(1023), 1.0f);
  EXPECT_FLOAT_EQ(font->GetAdvance(1024), 1.0f);

  cText* t = MakeText("");
  t->SetFont("short");
  t->SetStyle(cText::kLeft, 0xFFFFFFFF, 16.0f, 24.0f, 0.125f, 0xFFFFFFFF, 0.0f);
  t->SetText(cString("\x01\x02\x41", 3));
  t->Layout();
  std::vector<sGlyph> g = Glyphs(t);
  ASSERT_EQ(g.size(), 3u);
  // Each narrower glyph sits in the middle of its full cell.
  EXPECT_FLOAT_EQ(g[0].x0, -16.0f * 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(g[1].x0, (0.75f + 0.125f) * 16.0f - 16.0f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(g[2].x0, (0.75f + 0.125f + 0.5f + 0.125f) * 16.0f);

  // Only the first 512 bytes count.
  std::vector<uint16_t> many(300, 16);
  WriteMetrics("long", many);
  cFont* longFont = ui->GetFont(true, "long");
  EXPECT_FLOAT_EQ(longFont->GetAdvance(255), 0.25f);
  EXPECT_FLOAT_EQ(longFont->GetAdvance(256), 1.0f);
}

TEST_F(TextTest, AFadeToClearHidesTheTextAndANewFadeShowsIt) {
  cText* t = MakeText("Fade");
  t->FadeColors(0x00FFFFFF, 0x00808080, 1.0f);
  t->Update(0.5f, 0.5f);
  EXPECT_FALSE(t->IsHidden());
  EXPECT_EQ(t->GetColor() >> 24, 0x80u);
  t->Update(0.6f, 0.6f);
  EXPECT_TRUE(t->IsHidden());
  EXPECT_EQ(t->GetColor() >> 24, 0u);
  t->FadeColors(0xFFFFFFFF, 0xFFFFFFFF, 1.0f);
  t->Update(0.1f, 0.1f);
  EXPECT_FALSE(t->IsHidden());
  // Unchanged text costs no layout.
  Frame();
  t->SetText("Fade");
  EXPECT_FALSE(t->NeedsLayout());
}

TEST_F(TextTest, ATextGoesAndChangesItsFontWithoutAWord) {
  cText* t = MakeText("Quiet");
  ASSERT_NE(ui->GetFont(true, "other"), nullptr);
  cLogCapture log;
  t->SetFont("other");
  Frame();
  ui->RemoveObject(t);
  delete t;
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

}  // namespace
