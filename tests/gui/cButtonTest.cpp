/*
 * Checks how buttons and panels turn their state into colours, sizes and visible parts, and how
 * clicks change a button's checked state. The colour and shadow tests set the state by direct
 * calls such as OnMouseEnter or SetEnabled, call Layout, and then read the parts back without
 * running a frame. The radio and check box tests go through the interface instead, where the
 * pointer, the press and the release are each followed by a frame.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "graphics/Colors.h"
#include "graphics/cLine.h"
#include "graphics/cRectangle.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cPanel.h"
#include "gui/cText.h"

namespace {

class ButtonTest : public GuiTest {
 protected:
  // The fixed 200 x 40 size is what the expectations below count on. With no parent the button
  // becomes a top widget of the interface; with one, x and y are relative to that parent.
  cButton* MakeButton(const char* name, float x, float y, int32_t style, int32_t behaviour, uint32_t color = 0xFF0000FF,
                      cInterfaceObject* parent = nullptr) {
    auto* b = TNEW cButton();
    b->CreateVisuals();
    b->SetName(name);
    b->SetRect(x, y, 200, 40);
    b->Setup(name, "menufont_01", 20.0f, style, behaviour, color, 0xFFFFFFFF, 0.0f);
    b->SetEventHandler(&recorder);
    if (parent)
      parent->AddChild(b);
    else
      ui->AddObject(b);
    // Laid out by hand, so that a test can read the parts before any frame has run.
    b->Layout();
    return b;
  }
};

TEST_F(ButtonTest, TheBoxTakesItsShadesFromTheBaseColourAndTheState) {
  cButton* b = MakeButton("Blue", 100, 100, cButton::kPlain, cButton::kPush);
  // A is the base for the two gradient shades, B the outline colour, which stays the same in all
  // four states.
  const uint32_t A = 0xBF0000FFu, B = 0xFE0000FFu;  // alpha 191 and 254
  struct sCase {
    bool hovered, held;
    uint32_t top, bottom;
    int32_t bevel;
  } cases[] = {
      {false, false, BrightenColor(A, -32), BrightenColor(A, -96), cPanel::kRaised},
      {true, false, A, BrightenColor(A, -32), cPanel::kRaised},
      {false, true, BrightenColor(A, -96), BrightenColor(A, -32), cPanel::kSunken},
      {true, true, BrightenColor(A, -32), A, cPanel::kSunken},
  };
  // One button goes through the cases in order, so each case starts from the state the last one
  // left: enter, then leave and press, then enter again while still held.
  for (const sCase& c : cases) {
    // The handlers are called only where the wanted state differs from the present one, so no
    // enter or press is sent twice.
    if (c.hovered != b->IsHovered()) c.hovered ? b->OnMouseEnter() : b->OnMouseLeave();
    if (c.held != b->IsHeld()) c.held ? b->OnMouseDown(0) : b->OnMouseUp(0);
    b->Layout();
    cPanel* box = b->GetBox();
    EXPECT_EQ(box->GetTopColor(), c.top) << c.hovered << c.held;
    EXPECT_EQ(box->GetBottomColor(), c.bottom) << c.hovered << c.held;
    EXPECT_EQ(box->GetBevelMode(), c.bevel);
    EXPECT_EQ(box->GetOutlineColor(), B);
    EXPECT_FLOAT_EQ(box->GetOutlineWidth(), 3.0f);
    // The box fills the button with its gradient; the caption is centred on it.
    EXPECT_EQ(box->GetFill()->m_Colors[0], c.top);
    // Corner 0 carries the top shade and corner 3 the bottom one.
    EXPECT_EQ(box->GetFill()->m_Colors[3], c.bottom);
    EXPECT_FLOAT_EQ(box->GetFill()->m_Width, 200.0f);
    // The caption's 20 units in a height of 40 leave (40 - 20) / 2 = 10 above it.
    EXPECT_FLOAT_EQ(b->GetCaptionText()->GetY(), 10.0f);
    // Only the hover brightens the caption; a press alone leaves it as it is. The white given to
    // Setup comes out with alpha 254.
    EXPECT_EQ(b->GetCaptionText()->GetColor(), c.hovered ? BrightenColor(0xFEFFFFFF, 64) : 0xFEFFFFFFu);
  }
  EXPECT_FALSE(b->GetCheckMark()->IsVisible());
  EXPECT_FALSE(b->GetPicture()->IsVisible());
  EXPECT_FALSE(b->IsChecked()) << "clicks never check a push button";

  // Disabled, a red button is grey: desaturated and darkened before the shades.
  cButton* red = MakeButton("Red", 100, 300, cButton::kPlain, cButton::kPush, 0xFFFF0000);
  red->SetEnabled(false);
  red->Layout();
  // The order counts: grey first, then 32 darker, then the alpha. The top shade takes another 32
  // off, as it does on an enabled button at rest.
  const uint32_t grey = BrightenColor(DesaturateColor(0xFFFF0000), -32);
  EXPECT_EQ(red->GetBox()->GetTopColor(), BrightenColor(SetColorAlpha(191, grey), -32));
  EXPECT_EQ(red->GetBox()->GetOutlineColor(), SetColorAlpha(254, grey));
}

TEST_F(ButtonTest, RadioButtonsKeepExactlyOneChecked) {
  // The common parent makes the radio buttons siblings. It lies at (0, 0), so a button's own y is
  // also its y on the screen.
  cInterfaceObject* group = AddWidget("Group", 0, 0, 1600, 1200);
  group->SetClickThrough(true);
  cButton* one = MakeButton("One", 0, 0, cButton::kCheckBox, cButton::kRadio, 0xFF0000FF, group);
  cButton* two = MakeButton("Two", 0, 100, cButton::kCheckBox, cButton::kRadio, 0xFF0000FF, group);
  cButton* three = MakeButton("Three", 0, 200, cButton::kCheckBox, cButton::kRadio, 0xFF0000FF, group);
  cButton* push = MakeButton("Push", 0, 300, cButton::kPlain, cButton::kPush, 0xFF0000FF, group);
  // A push button is checked from code here, to show that the radio buttons leave a sibling of
  // another behaviour alone.
  push->Check();
  one->Check();
  // Three comes twice: a click on the radio button already checked must not uncheck it.
  for (cButton* pressed : {two, three, three, one}) {
    // Half the height of 40 down, and at x = 10, which is inside the square at the left of a check
    // box.
    Click(10, static_cast<int>(pressed->GetY()) + 20);
    int checked = 0;
    for (cButton* b : {one, two, three}) checked += b->IsChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(pressed->IsChecked()) << pressed->GetName().GetText();
    EXPECT_TRUE(push->IsChecked()) << "a checked push button keeps its state";
  }
  // A held button cannot be unchecked.
  Point(10, 20);
  Frame();
  ui->OnMouseDown(0);
  Frame();
  // One is the checked button after the last click of the loop, so the refusal to uncheck is what
  // keeps it checked.
  one->Uncheck();
  EXPECT_TRUE(one->IsChecked());
}

TEST_F(ButtonTest, ACheckBoxShowsItsMarkOnlyWhileCheckedAndItsCaptionKeepsItsClicks) {
  cButton* box = MakeButton("Sound", 100, 100, cButton::kCheckBox, cButton::kToggle);
  Frame();
  EXPECT_FALSE(box->GetCheckMark()->IsVisible());
  // The square is as wide as the button is high, 40, which leaves the other 160 units to the
  // caption.
  EXPECT_FLOAT_EQ(box->GetBox()->GetWidth(), 40.0f);
  Click(110, 110);  // on the square
  EXPECT_TRUE(box->IsChecked());
  EXPECT_TRUE(box->GetCheckMark()->IsVisible());
  // The mark is inset by 3 on each side: 3 + 34 + 3 = 40.
  EXPECT_FLOAT_EQ(box->GetCheckMark()->GetX(), 3.0f);
  EXPECT_FLOAT_EQ(box->GetCheckMark()->GetWidth(), 34.0f);
  // This is 150 units into the button, well past the square, so the state must not toggle.
  Click(250, 110);  // on the caption
  EXPECT_TRUE(box->IsChecked());
  Click(110, 110);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_FALSE(box->GetCheckMark()->IsVisible());
}

TEST_F(ButtonTest, APictureButtonWithAFixedColourKeepsItsTint) {
  cButton* pic = MakeButton("Pic", 100, 100, cButton::kPicture, cButton::kPush);
  pic->SetPictureColor(0xFF00FF00);
  // The states add up: at rest, then hovered, then hovered and disabled.
  for (int step = 0; step < 3; ++step) {
    if (step == 1) pic->OnMouseEnter();
    if (step == 2) pic->SetEnabled(false);
    pic->Layout();
    EXPECT_EQ(pic->GetPicture()->GetColor(), 0xFF00FF00u);
  }
  // Tinted by state otherwise.
  pic->SetPictureColor(0);
  pic->Layout();
  // The button is still hovered from the loop, yet the disabled tint is the one used.
  EXPECT_EQ(pic->GetPicture()->GetColor(), 0x40000000u);
  pic->SetEnabled(true);
  // Without the leave, the hover of the loop would still be on and the tint at rest could not be
  // read.
  pic->OnMouseLeave();
  pic->Layout();
  EXPECT_EQ(pic->GetPicture()->GetColor(), 0xE0808080u);
  EXPECT_TRUE(pic->GetPicture()->IsVisible());
  EXPECT_FALSE(pic->GetBox()->IsVisible());
}

TEST_F(ButtonTest, APanelWithoutAShadowColourHasNoShadow) {
  auto* panel = TNEW cPanel();
  panel->SetRect(0, 0, 100, 50);
  // Offsets and a size are given, so the colour of 0 alone is what suppresses the shadow.
  panel->SetShadow(0, 8.0f, 4, 4, 0);
  panel->Layout();
  EXPECT_EQ(panel->GetShadowBox()->GetVertexCount(), 0);
  EXPECT_EQ(panel->GetShadowEdge()->GetVertexCount(), 0);
  panel->SetShadow(0x80000000, 8.0f, 4, 4, 0);
  panel->Layout();
  EXPECT_EQ(panel->GetShadowBox()->GetVertexCount(), 4);
  EXPECT_GT(panel->GetShadowEdge()->GetVertexCount(), 0);
  // A polygon panel fills with its shape instead of the box.
  panel->AddPoint(0, 0, 0);
  panel->AddPoint(100, 0, 0);
  panel->AddPoint(50, 50, 0);
  panel->Layout();
  EXPECT_EQ(panel->GetFill()->GetVertexCount(), 0);
  EXPECT_EQ(panel->GetOutline()->GetPointCount(), 3);
  // Without its points the panel goes back to the four-cornered fill.
  panel->ClearPoints();
  panel->Layout();
  EXPECT_EQ(panel->GetFill()->GetVertexCount(), 4);
  // The panel was never added to the interface, so the test deletes it itself.
  delete panel;
}

}  // namespace
