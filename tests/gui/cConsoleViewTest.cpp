#include <gtest/gtest.h>

#include <string>

#include "GuiFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cModel.h"
#include "gui/cConsoleView.h"

namespace {

class ConsoleViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    view = TNEW cConsoleView();
    view->CreateVisuals();
    view->SetConsole(&console);
    ui->AddObject(view);
    Frame();  // lays it out: the storage is reserved once
    Frame();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int32_t r = 0; r < view->GetRows(); ++r) out.push_back(view->GetRowText(r).GetText());
    return out;
  }
  cConsoleView* view = nullptr;
};

TEST_F(ConsoleViewTest, TheOpenViewShowsTheNewestEntriesAboveThePrompt) {
  // A fresh ring: nothing logged so far but what start-up wrote.
  console.SetHistorySize(0);
  console.SetHistorySize(cConsole::kHistorySize);
  Log("first", 0, "Tag", "TYPE");
  Log("second", 2);
  Log("third", 4, "", "X");
  console.OpenInput();
  console.OnKey('l');
  console.OnKey('s');
  interpreter.SetCurrentModule(ui);
  Frame(0.1f);
  EXPECT_TRUE(view->IsVisible());
  ASSERT_EQ(view->GetRows(), 17);
  std::vector<std::string> rows = Rows();
  for (int r = 0; r < 13; ++r) EXPECT_EQ(rows[r], "") << r;
  EXPECT_EQ(rows[13], "Tag[TYPE]: first");
  EXPECT_EQ(rows[14], "Warning: second");
  EXPECT_EQ(rows[15], "[X]: Error: third");
  EXPECT_EQ(rows[16], "Interface[INTERFACE]>ls_");
  Frame(0.2f);  // past half the blink period: no cursor
  EXPECT_EQ(Rows()[16], "Interface[INTERFACE]>ls");

  // Glyphs stand 0.7 widths apart, fading from the top colour to the bottom one.
  const auto* v = reinterpret_cast<const sVertexColorTex*>(view->GetGlyphModel()->GetVertices());
  EXPECT_FLOAT_EQ(v[4].x - v[0].x, 16.0f * 0.7f);
  EXPECT_FLOAT_EQ(v[1].x - v[0].x, 16.0f);
  EXPECT_FLOAT_EQ(v[0].y, 13 * 24.0f);
  EXPECT_EQ(v[0].color, 0x00808080u);
  EXPECT_EQ(v[2].color, 0xFFFFFFFFu);
}

TEST_F(ConsoleViewTest, TheClosedViewIsHiddenButStillBuildsItsLastFourRows) {
  Log("kept");
  Frame();
  EXPECT_FALSE(view->IsVisible());
  ASSERT_EQ(view->GetRows(), 4);
  EXPECT_EQ(Rows()[3], "kept");
  // A long message shows its first 255 characters.
  Log(std::string(300, 'x').c_str());
  Frame();
  EXPECT_EQ(Rows()[3], std::string(255, 'x'));
}

TEST_F(ConsoleViewTest, ItsCommandsSetTheGlyphsTheColoursAndTheBlink) {
  interpreter.Execute(view, "fontsize 8 12");
  interpreter.Execute(view, "colors 40FF0000 FF00FF00");
  interpreter.Execute(view, "blinkdelay 0");
  EXPECT_FLOAT_EQ(view->GetGlyphWidth(), 8.0f);
  EXPECT_FLOAT_EQ(view->GetGlyphHeight(), 12.0f);
  EXPECT_EQ(view->GetTopColor(), 0x40FF0000u);
  EXPECT_EQ(view->GetBottomColor(), 0xFF00FF00u);
  EXPECT_FLOAT_EQ(view->GetBlinkDelay(), 0.01f);
  interpreter.Execute(view, "blinkdelay");
  EXPECT_FLOAT_EQ(view->GetBlinkDelay(), 0.5f);
}

TEST_F(ConsoleViewTest, NoMoreThan2048GlyphsAreDrawn) {
  console.OpenInput();
  for (int i = 0; i < 16; ++i) Log(std::string(200, 'a' + i).c_str());
  Frame();
  // Ten rows of 200 fit; the eleventh would pass 2048 and is left out, the
  // prompt still fits.
  std::vector<std::string> rows = Rows();
  int drawn = 0;
  for (const std::string& row : rows) drawn += static_cast<int>(row.size());
  EXPECT_LE(view->GetGlyphModel()->GetVertexCount(), 4 * cConsoleView::kMaxQuads);
  EXPECT_EQ(view->GetGlyphModel()->GetVertexCount(), 4 * drawn);
  EXPECT_EQ(rows[0], std::string(200, 'a'));
  EXPECT_EQ(rows[10], "");
  EXPECT_FALSE(rows[16].empty());
}

}  // namespace
