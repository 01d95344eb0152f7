// Floating texts and hint arrows: the phases, the styles' moves and sizes,
// the drift, the end of a holder, and the one owner of a screen text's
// widget whichever goes first.

#include "entities/ceTextHolder.h"
#include "game/GameFixture.h"
#include "graphics/cSprite.h"
#include "gui/cText.h"

namespace {

class TextHolderTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Start();
    game->GetWorld()->CreateBodyClasses();
  }
  ceTextHolder* Spawn() {
    return dynamic_cast<ceTextHolder*>(game->GetWorld()->SpawnEntity("Text", "TEXTHOLDER"));
  }
  // Steps of the world's simulation; the frame time is the world's business.
  static void Run(ceTextHolder* holder, int steps) {
    for (int i = 0; i < steps; ++i) holder->Update(0.01f, 0.0f);
  }
};

TEST_F(TextHolderTest, AHolderFadesInHoldsAndFadesOutAndThenGoes) {
  ceTextHolder* holder = Spawn();
  ASSERT_TRUE(holder->IsInGroup("TextHolders"));
  ASSERT_NE(holder->GetWidget(), nullptr);
  EXPECT_EQ(holder->GetFont(), "menufont_01");
  holder->Show(true, ceTextHolder::kFade, 1.0f, 2.0f, 1.0f, true, {10.0f, 20.0f, -5.0f}, "+$25", 4.0f, 0xFFFFFF00u,
               0xFFFF8000u);
  cText* widget = holder->GetWidget();
  EXPECT_EQ(widget->GetParent(), holder) << "a world text goes with its holder";
  EXPECT_TRUE(widget->GetTextModel()->IsBillboard());
  EXPECT_EQ(widget->GetText(), "+$25");
  EXPECT_EQ(holder->GetPhase(), ceTextHolder::kFadingIn);
  Run(holder, 50);
  EXPECT_EQ(widget->GetColor() >> 24, 0x7Fu * 0xFFu / 256u) << "half faded in";
  Run(holder, 50);
  EXPECT_EQ(holder->GetPhase(), ceTextHolder::kHolding);
  Run(holder, 1);
  EXPECT_EQ(widget->GetColor(), 0xFFFFFF00u);
  EXPECT_EQ(widget->GetSecondColor(), 0xFFFF8000u);
  Run(holder, 199);
  EXPECT_EQ(holder->GetPhase(), ceTextHolder::kFadingOut);
  Run(holder, 99);
  EXPECT_FALSE(holder->IsDead());
  Run(holder, 1);
  EXPECT_TRUE(holder->IsDead()) << "gone after in, hold and out: 4 s";
  EXPECT_EQ(holder->GetPhase(), ceTextHolder::kIdle);
  EXPECT_FLOAT_EQ(holder->GetPosition().z, -5.0f);

  // The world takes it away two frames later.
  cGameWorld* world = game->GetWorld();
  world->Setup();
  world->Update(0.02f, 0.02f);
  EXPECT_NE(world->FindEntity("Text"), nullptr);
  world->Update(0.02f, 0.02f);
  EXPECT_EQ(world->FindEntity("Text"), nullptr);
}

TEST_F(TextHolderTest, AZeroInTimeHoldsAtOnceAndAZeroHoldWaitsForItsDismissal) {
  ceTextHolder* arrow = Spawn();
  arrow->Show(true, ceTextHolder::kArrow, 0.0f, 0.0f, 0.5f, false, {0.0f, 0.0f, -10.0f}, "HINT", 3.0f, 0xFFFFFFFFu,
              0xFFFFFFFFu);
  Run(arrow, 1);
  EXPECT_EQ(arrow->GetPhase(), ceTextHolder::kHolding);
  Run(arrow, 500);
  EXPECT_EQ(arrow->GetPhase(), ceTextHolder::kHolding) << "no auto hide: it holds";
  EXPECT_EQ(arrow->GetArrow()->GetColor(), 0x00FFFFFFu) << "the arrow got no colour with no fade-in";
  EXPECT_FLOAT_EQ(arrow->GetArrow()->GetWidth(), 0.0f);
  arrow->Dismiss();
  Run(arrow, 1);
  EXPECT_EQ(arrow->GetPhase(), ceTextHolder::kFadingOut);
  Run(arrow, 10);
  // Out: the glyphs grow toward double size, the arrow under them fades in its colour.
  EXPECT_GT(arrow->GetArrow()->GetColor() >> 24, 0u);
  EXPECT_GT(arrow->GetArrow()->GetWidth(), 2.5f * 3.0f);
  EXPECT_LE(arrow->GetArrow()->GetColor() >> 24, 207u);
}

TEST_F(TextHolderTest, ScreenTextsSlideZoomAndDrift) {
  // From the left: 1024 units short of its place at the start, past it by as much at the end.
  ceTextHolder* slide = Spawn();
  slide->Show(false, ceTextHolder::kFromLeft, 1.0f, 0.0f, 1.0f, true, {300.0f, 200.0f, 0.0f}, "DAY", 64.0f,
              0xFFFFFFFFu, 0xFFFFFFFFu);
  cText* widget = slide->GetWidget();
  EXPECT_EQ(widget->GetParent(), Hud());
  EXPECT_FALSE(widget->GetTextModel()->IsBillboard());
  slide->Update(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(widget->GetX(), 300.0f - 1024.0f);
  EXPECT_FLOAT_EQ(widget->GetY(), 200.0f);
  Run(slide, 100);
  Run(slide, 99);
  EXPECT_EQ(slide->GetPhase(), ceTextHolder::kFadingOut);
  EXPECT_GT(widget->GetX(), 300.0f + 1000.0f);
  const int32_t children = Hud()->GetChildCount();
  Run(slide, 1);
  EXPECT_EQ(slide->GetWidget(), nullptr) << "a screen text's widget goes after its fade-out";
  EXPECT_EQ(Hud()->GetChildCount(), children - 1);

  // A zoom starts at twice the size, lifted by half of it; a drift moves it in every phase.
  ceTextHolder* zoom = Spawn();
  zoom->Show(false, ceTextHolder::kZoom, 1.0f, 1.0f, 1.0f, true, {100.0f, 100.0f, 0.0f}, "ZOOM", 40.0f, 0xFFFFFFFFu,
             0xFFFFFFFFu);
  zoom->SetVelocity({10.0f, 0.0f, 0.0f});
  zoom->Update(0.0f, 0.0f);
  widget = zoom->GetWidget();
  widget->Layout();
  EXPECT_FLOAT_EQ(widget->GetTextHeight(), 2.0f * 40.0f + 20.0f) << "glyphs of 80 offset by 20";
  Run(zoom, 250);
  EXPECT_EQ(zoom->GetPhase(), ceTextHolder::kFadingOut);
  EXPECT_NEAR(widget->GetX(), 125.0f, 1e-3f);
}

TEST_F(TextHolderTest, AScreenWidgetIsDeletedOnceWhoeverGoesFirst) {
  // The holder goes before the fade-out: it takes its widget out of the HUD.
  const int32_t children = Hud()->GetChildCount();
  ceTextHolder* early = Spawn();
  early->Show(false, ceTextHolder::kAppear, 1.0f, 1.0f, 1.0f, true, {0.0f, 0.0f, 0.0f}, "A", 10.0f, 0xFFFFFFFFu,
              0xFFFFFFFFu);
  EXPECT_EQ(Hud()->GetChildCount(), children + 1);
  game->GetWorld()->DespawnEntity("Text");
  EXPECT_EQ(Hud()->GetChildCount(), children);

  // The HUD goes first: the holder is left with no widget to delete.
  auto* orphan = TNEW ceTextHolder();
  orphan->BuildModel();
  orphan->Show(false, ceTextHolder::kAppear, 1.0f, 1.0f, 1.0f, true, {0.0f, 0.0f, 0.0f}, "B", 10.0f, 0xFFFFFFFFu,
               0xFFFFFFFFu);
  ASSERT_EQ(orphan->GetWidget()->GetParent(), Hud());
  game->GetWorld()->Shutdown();
  EXPECT_EQ(orphan->GetWidget(), nullptr);
  delete orphan;

  // With no HUD the holder owns its widget: deleted after the fade-out, or with the holder.
  for (bool toTheEnd : {true, false}) {
    ceTextHolder alone;
    alone.BuildModel();
    alone.Show(false, ceTextHolder::kFade, 0.1f, 0.1f, 0.1f, true, {0.0f, 0.0f, 0.0f}, "C", 10.0f, 0xFFFFFFFFu,
               0xFFFFFFFFu);
    EXPECT_EQ(alone.GetWidget()->GetParent(), nullptr);
    Run(&alone, toTheEnd ? 40 : 5);
    EXPECT_EQ(alone.GetWidget() == nullptr, toTheEnd);
  }
}

}  // namespace
