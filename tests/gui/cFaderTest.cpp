/*
 * Checks the parts of the interface that change with time or stand in for missing pictures: the
 * full-screen faders, the fading image panel and the mouse pointer. Fades are started by a call
 * and then stepped through Update with chosen times, so that a level can be read midway and at the
 * end. The picture tests write small texture files into the working folder first, and ask for a
 * missing one to see what is kept.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cRectangle.h"
#include "graphics/cSprite.h"
#include "gui/cFader.h"
#include "gui/cMousePointer.h"
#include "gui/ciImagePanel.h"

namespace {

class FaderTest : public GuiTest {};

TEST_F(FaderTest, AFadeOutReachesFullAndAFadeInClearsAndHides) {
  cFader* fader = ui->GetMiddleFader();
  EXPECT_EQ(fader->GetState(), cFader::kClear);
  EXPECT_FALSE(fader->IsVisible());
  fader->FadeOut(0.5f);
  EXPECT_TRUE(fader->IsVisible());
  // Two steps of 0.25 s make up the 0.5 s fade. Quarters are exact in binary, so the second step
  // lands on the end without rounding.
  fader->Update(0.25f, 0.25f);
  EXPECT_EQ(fader->GetState(), cFader::kFadingOut);
  fader->Update(0.25f, 0.25f);
  EXPECT_EQ(fader->GetState(), cFader::kFull);
  EXPECT_FLOAT_EQ(fader->GetLevel(), 1.0f);
  // A further step past the end must leave the fader full, not start anything new.
  fader->Update(0.25f, 0.25f);
  EXPECT_EQ(fader->GetState(), cFader::kFull);
  EXPECT_EQ(fader->GetCover()->m_Colors[0], 0xFF000000u);
  EXPECT_FLOAT_EQ(fader->GetCover()->m_Width, 1600.0f);
  EXPECT_FLOAT_EQ(fader->GetCover()->m_Height, 1200.0f);

  fader->FadeIn(2.0f);
  // Seven steps are 1.75 s of the 2 s, so the fade is still running; the eighth completes it.
  for (int i = 0; i < 7; ++i) fader->Update(0.25f, 0.25f);
  EXPECT_EQ(fader->GetState(), cFader::kFadingIn);
  fader->Update(0.25f, 0.25f);
  EXPECT_EQ(fader->GetState(), cFader::kClear);
  EXPECT_FALSE(fader->IsVisible());
}

TEST_F(FaderTest, ACoverAtHalfLevelHasHalfItsColoursAlpha) {
  cFader* fader = ui->GetMiddleFader();
  fader->SetColor(0x80FF0000);
  fader->FadeOut(1.0f);
  fader->Update(0.5f, 0.5f);
  // The level scales the alpha alone: 0x80 * 0.5 = 0x40, and the red stays whole.
  for (uint32_t corner : fader->GetCover()->m_Colors) EXPECT_EQ(corner, 0x40FF0000u);
  // At start the top fader is opaque and clears over two seconds.
  cFader* top = ui->GetTopFader();
  // One second of the two-second fade leaves the level at 0.5, and 255 * 0.5 = 127.5 is cut to
  // 0x7F.
  Frame(1.0f);
  EXPECT_FLOAT_EQ(top->GetLevel(), 0.5f);
  EXPECT_EQ(top->GetCover()->m_Colors[0], 0x7F000000u);
}

TEST_F(FaderTest, AnImagePanelFadesItsTintAndHidesWhenItEndsClear) {
  // The length of 16 is given because the literal holds zero bytes, at the first of which a plain
  // string would end. The pixels follow, four bytes each.
  work.Write("Data/Textures/gui/frame.ttx",
             std::string("\x40\0\0\0\x20\0\0\0\x40\0\0\0\x20\0\0\0", 16) + std::string(64 * 32 * 4, '\xFF'));
  auto* image = TNEW ciImagePanel();
  ui->AddObject(image);
  image->SetImage("gui/frame");
  EXPECT_FLOAT_EQ(image->GetWidth(), 64.0f);
  EXPECT_FLOAT_EQ(image->GetHeight(), 32.0f);
  // A size unlike the picture's own, so that an unwanted resize would show.
  image->SetSize(10, 10);
  image->SetImage("gui/frame");  // the same name: neither reloaded nor resized
  EXPECT_FLOAT_EQ(image->GetWidth(), 10.0f);
  image->SetImage("gui/missing");
  // A picture that is not there still gives the panel its name, but leaves the size alone.
  EXPECT_STREQ(image->GetImageName().GetText(), "gui/missing");
  EXPECT_FLOAT_EQ(image->GetWidth(), 10.0f);

  image->FadeToColor(0xFFFFFFFF, 1.0f);  // already that colour, no fade running
  EXPECT_FALSE(image->IsFading());
  image->FadeToColor(0x00FFFFFF, 1.0f);
  EXPECT_TRUE(image->IsFading());
  image->Update(0.5f, 0.5f);
  // Halfway from 255 to 0 gives 0x80 here, whereas the top fader at half level gives 0x7F.
  EXPECT_EQ(image->GetSprite()->GetColor() >> 24, 0x80u);
  EXPECT_FALSE(image->IsHidden());
  image->Update(0.5f, 0.5f);
  EXPECT_FALSE(image->IsFading());
  // The panel hides because the fade ended at alpha 0; at the half step above it was still shown.
  EXPECT_TRUE(image->IsHidden());
}

TEST_F(FaderTest, ThePointerDrawsTheCursorImageWithItsHotSpot) {
  cMousePointer* pointer = ui->GetMousePointer();
  Point(100, 200);
  Frame();
  EXPECT_FLOAT_EQ(pointer->GetX(), 100.0f);
  EXPECT_FLOAT_EQ(pointer->GetWidth(), 0.0f);
  // No cursor picture here: the drawn arrow stands in.
  EXPECT_EQ(pointer->GetMode(), cMousePointer::kImage);
  EXPECT_FALSE(pointer->GetCursor()->IsVisible());
  EXPECT_TRUE(pointer->GetArrow()->IsVisible());
  ui->SetCustomCursors(false);
  Frame();
  EXPECT_FALSE(pointer->IsVisible());

  // Built from a picture of 32 x 40, its quad starts at the corner, 1.3 times the size.
  work.Write("Data/Textures/gui/gizmos/cursor_v1_b.ttx",
             std::string("\x20\0\0\0\x28\0\0\0\x20\0\0\0\x28\0\0\0", 16) + std::string(32 * 40 * 4, '\x7F'));
  // Turned on only after the file is written, so that the next frame finds the picture.
  ui->SetCustomCursors(true);
  ui->OnMouseDown(0);
  Frame();
  cSprite* cursor = pointer->GetCursor();
  EXPECT_FLOAT_EQ(cursor->GetWidth(), 32.0f * 1.3f);
  EXPECT_FLOAT_EQ(cursor->GetHeight(), 40.0f * 1.3f);
  // Elements 12 and 13 of the matrix are the x and y shift, which places the picture about the
  // pointer's position.
  EXPECT_FLOAT_EQ(cursor->GetLocalMatrix().m[12], -16.0f);
  EXPECT_FLOAT_EQ(cursor->GetLocalMatrix().m[13], -26.0f);
  EXPECT_TRUE(cursor->IsVisible());
  EXPECT_FALSE(pointer->GetArrow()->IsVisible());
  // The arrow is four points a ring: the centre and two rings.
  EXPECT_EQ(pointer->GetArrow()->GetVertexCount(), 12);
  EXPECT_EQ(pointer->GetShadow()->GetVertexCount(), 32);
}

}  // namespace
