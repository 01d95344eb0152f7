// The HUD: its tree as built, its modes and their slides, the cut-scene bars,
// the fade, the order icons, the START and SKIP buttons, and the portrait
// messages.

#include <cmath>
#include <string>

#include "HudFixture.h"
#include "graphics/Colors.h"
#include "graphics/cMaterial.h"

namespace {

constexpr float kPi = 3.14159265f;

// The colour a finished fade to `color` leaves.
uint32_t Faded(uint32_t color) { return LerpColor(0u, color, 1.0f); }

// Adds two checks of the whole widget tree. ExpectBuiltFor compares places, sizes and first state
// with the values for one virtual width, and ends with ExpectNothingShown, which walks the tree
// for anything visible before a mode is entered.
class HudTest : public HudFixture {
 protected:
  // Fails for every widget below `widget` that would show something: one
  // that is not parked, not clear and not wholly off the screen.
  void ExpectNothingShown(cInterfaceObject* widget, float parentX, float parentY, const std::string& path) {
    // Places are relative to the parent, so they are summed on the way down. The walk goes on
    // below a widget that is clear or off the screen, because its children may still reach onto
    // it: the speech box hangs at 1216 - 128 = 1088 although its bar lies below the edge at 1200.
    for (int32_t i = 0; i < widget->GetChildCount(); ++i) {
      auto* child = dynamic_cast<cInterfaceObject*>(widget->GetChild(i));
      // A hidden widget is skipped with its whole subtree, so hiding a parent is taken to hide its
      // children.
      if (!child || child->IsHidden()) continue;
      const float x = parentX + child->GetX(), y = parentY + child->GetY();
      const bool off = x >= VW() || y >= 1200.0f || x + child->GetWidth() <= 0.0f || y + child->GetHeight() <= 0.0f;
      // Only pictures and texts can pass by being clear. Any other kind of widget has to be off
      // the screen or hidden.
      bool clear = false;
      if (auto* image = dynamic_cast<ciImagePanel*>(child)) clear = (Color(image) >> 24) == 0;
      // A text has two colours, and both need an alpha of zero unless the text is empty.
      if (auto* text = dynamic_cast<cText*>(child))
        clear = text->GetText().IsEmpty() || ((text->GetColor() >> 24) == 0 && (text->GetSecondColor() >> 24) == 0);
      // The path holds the child index and type at each level, which tells apart widgets of the
      // same type in a failure message.
      const std::string name = path + "/" + std::to_string(i) + ":" + child->GetType().GetText();
      EXPECT_TRUE(off || clear) << name << " shows at (" << x << ", " << y << ")";
      ExpectNothingShown(child, x, y, name);
    }
  }

  // Expects a HUD fresh from Play(), with no mode set and no update that moved its panels.
  void ExpectBuiltFor(float vw) {
    cGameInterface* hud = Hud();
    // A wrong width would fail nearly every row below, so the helper returns here instead.
    ASSERT_FLOAT_EQ(VW(), vw);
    // The middle is rounded down to a whole unit: 2133 gives 1066, not 1066.5, and puts the clock
    // panel at 1066 - 192 = 874.
    const float half = std::floor(vw / 2.0f);
    EXPECT_EQ(hud->GetType(), "GAMEINTERFACE");
    EXPECT_EQ(hud->GetKind(), "GameInterface");
    EXPECT_EQ(hud->GetSortKey(), cGameInterface::kSortKey);
    struct sPlace {
      const char* what;
      cInterfaceObject* widget;
      cModule* parent;
      float x, y;
    };
    // x and y are relative to the parent named in the same row. Moving a widget to another parent
    // therefore changes its row even if it stays put on the screen.
    const sPlace places[] = {
        {"SKIP", hud->GetSkipButton(), hud->GetBottomCinemaBar(), vw - 384.0f, 144.0f},
        {"slot 0", hud->GetSlotPanel(0), hud, vw - 256.0f, 0.0f},
        {"slot 1", hud->GetSlotPanel(1), hud, vw - 256.0f, 192.0f},
        {"slot 2", hud->GetSlotPanel(2), hud, vw - 256.0f, 384.0f},
        {"glow 2", hud->GetSlotGlow(2), hud, vw - 256.0f, 384.0f},
        {"speech box", hud->GetSpeechBox(), hud->GetBottomBar(), vw - 1344.0f, -128.0f},
        {"portrait frame", hud->GetPortraitFrame(), hud->GetBottomBar(), vw + 16.0f, -320.0f},
        {"clock panel", hud->GetClockPanel(), hud, half - 192.0f, -257.0f},
        {"START", hud->GetStartButton(), hud->GetBottomBar(), half - 161.0f, 16.0f},
        {"order icon 2", hud->GetOrderIcon(2), hud, half - 96.0f + 192.0f - 32.0f, 200.0f},
        {"bottom bar", hud->GetBottomBar(), hud, 0.0f, 1216.0f},
        {"top cinema bar", hud->GetTopCinemaBar(), hud, 0.0f, -144.0f},
        {"bottom cinema bar", hud->GetBottomCinemaBar(), hud, 0.0f, 1264.0f},
        {"feeder base", hud->GetFeederBase(), hud->GetBottomBar(), -256.0f, -64.0f},
        {"coin 19", hud->GetCoin(19), hud->GetFeederBase(), 64.0f, -62.0f},
        {"goal arrow", hud->GetGoalArrow(), hud->GetFeederTop(), 0.0f, 328.0f},
        {"goal label", hud->GetGoalLabel(), hud->GetGoalArrow(), 192.0f, 10.0f},
        {"trophy portrait", hud->GetPortrait(31), hud->GetPortraitFrame(), 160.0f, 168.0f},
        {"queen portrait", hud->GetPortrait(0), hud->GetPortraitFrame(), 32.0f, 40.0f},
        {"message text", hud->GetMessageText(), hud->GetSpeechBox(), 240.0f, 64.0f},
    };
    for (const sPlace& p : places) {
      EXPECT_EQ(p.widget->GetParent(), p.parent) << p.what;
      EXPECT_FLOAT_EQ(p.widget->GetX(), p.x) << p.what;
      EXPECT_FLOAT_EQ(p.widget->GetY(), p.y) << p.what;
    }
    // Sizes given, and sizes taken from the picture.
    EXPECT_FLOAT_EQ(hud->GetBottomBar()->GetWidth(), vw + 1.0f);
    EXPECT_FLOAT_EQ(hud->GetBottomBar()->GetHeight(), 128.0f);
    // The cover is one unit larger than the 1200 high screen in both directions.
    EXPECT_FLOAT_EQ(hud->GetFadePanel()->GetWidth(), vw + 1.0f);
    EXPECT_FLOAT_EQ(hud->GetFadePanel()->GetHeight(), 1201.0f);
    EXPECT_FLOAT_EQ(hud->GetBottomCinemaBar()->GetWidth(), vw + 1.0f);
    EXPECT_FLOAT_EQ(hud->GetBottomCinemaBar()->GetHeight(), 136.0f);
    EXPECT_FLOAT_EQ(hud->GetPortrait(8)->GetWidth(), 192.0f);
    EXPECT_FLOAT_EQ(hud->GetSlotPanel(1)->GetHeight(), 256.0f);
    EXPECT_FLOAT_EQ(hud->GetStartButton()->GetWidth(), 312.0f);
    EXPECT_FLOAT_EQ(hud->GetFeederTop()->GetHeight(), 512.0f);

    // The bar's picture repeats sideways.
    float ua, va, ub, vb;
    // The u range runs past 1 to repeat the picture every 512 units: at a width of 1600 it ends at
    // 1601 / 512, a little over three repeats. v starts at 0.05, so the top twentieth of the
    // picture is left out.
    hud->GetBottomBar()->GetSprite()->GetUVRect(ua, va, ub, vb);
    EXPECT_FLOAT_EQ(ua, 0.0f);
    EXPECT_FLOAT_EQ(va, 0.05f);
    EXPECT_FLOAT_EQ(ub, (vw + 1.0f) / 512.0f);
    EXPECT_FLOAT_EQ(vb, 1.0f);
    cSprite* bar = hud->GetBottomBar()->GetSprite();
    // Without a subset the loop below would pass without checking anything. The material matters
    // because a u above 1 repeats only where the texture wraps.
    ASSERT_GT(bar->GetSubsetCount(), 0);
    for (int32_t i = 0; i < bar->GetSubsetCount(); ++i)
      EXPECT_EQ(bar->GetSubsetMaterial(i)->GetName(), "SYSTEM/blendedguiwrap");
    EXPECT_EQ(Color(hud->GetBottomBar()), 0xC0FFFFFFu);

    // Four pieces a slot, clear, each of the slot's size.
    for (int32_t s = 0; s < cGameInterface::kSlots; ++s) {
      // One model is the slot's own picture, the other four are the pieces.
      EXPECT_EQ(hud->GetSlotPanel(s)->GetModelCount(), 1 + cGameInterface::kPieces);
      cSprite* piece = hud->GetPieceSprite(s, 3);
      EXPECT_EQ(piece->GetOwner(), hud->GetSlotPanel(s));
      EXPECT_EQ(piece->GetColor(), 0x00FFFFFFu);
      EXPECT_FLOAT_EQ(piece->GetWidth(), 256.0f);
    }
    EXPECT_EQ(hud->GetStartButton()->GetCaption(), "START");
    EXPECT_EQ(hud->GetSkipButton()->GetCaption(), "SKIP");
    EXPECT_EQ(hud->GetStartButton()->GetEventHandler(), hud);
    EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIdle);
    EXPECT_EQ(hud->GetShownPortrait(), -1);
    EXPECT_FALSE(hud->IsTalking());

    // Comes last, as it relies on the idle mode and on the places checked above.
    ExpectNothingShown(hud, 0.0f, 0.0f, "HUD");
  }
};

TEST_F(HudTest, TheTreeIsPlacedByTheVirtualWidthOfA4To3Screen) {
  Play();
  ExpectBuiltFor(1600.0f);
}

TEST_F(HudTest, TheTreeIsPlacedByTheVirtualWidthOfA16To9Screen) {
  // Has to be written before Play() for the HUD to be built with it. 384 by 216 is 16:9, and 1200
  // * 16 / 9 = 2133.3 is cut to 2133.
  AddUser("config.tsc", Lines({"screensize 384 216", "fullscreen 0"}));
  Play();
  ExpectBuiltFor(2133.0f);
}

TEST_F(HudTest, TheIntroductionLeadsIntoTheDayWhileTheWorldRuns) {
  cGameInterface* hud = Play();
  hud->SetMode(cGameInterface::kModeStart);
  // SetMode only notes the mode that follows; the mode timer enters it later, after 2 s here and 1
  // s for the introduction.
  EXPECT_EQ(hud->GetPendingMode(), cGameInterface::kModeIntroduction);
  // A paused world stops the mode timer.
  World()->SetPaused(true);
  // Longer than the 2 s the start mode lasts, so a timer that ran on would have changed the mode.
  Advance(3.0f);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeStart);
  World()->SetPaused(false);
  // The full 2 s are still to come after the pause: 1.875 s are not enough, and the next 0.125 s
  // complete them.
  Advance(1.875f);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeStart);
  Advance(0.125f);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIntroduction);
  Advance(0.875f);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIntroduction);
  Advance(0.125f);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeDay);
  EXPECT_FALSE(World()->IsPaused());
  // The day's panels are in place a second later.
  Advance(1.125f);
  EXPECT_FLOAT_EQ(Y(hud->GetBottomBar()), 1075.0f);
  EXPECT_FLOAT_EQ(X(hud->GetFeederBase()), 0.0f);
  EXPECT_FLOAT_EQ(X(hud->GetPortraitFrame()), VW() - 447.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetStartButton()), 256.0f) << "START waits below the bar";
  EXPECT_FLOAT_EQ(Y(hud->GetMoneyText()), 192.0f) << "so does the money until some is earned";
  EXPECT_FALSE(hud->GetBottomBar()->IsHidden());

  // Modes 0 and 4 pause the world and drop a transition on its way; the bar parks.
  for (int32_t mode : {cGameInterface::kModeDayOver, cGameInterface::kModeIdle}) {
    // The pass before leaves the world paused. It is set running again so that the check below
    // sees the pause made by this mode.
    World()->SetPaused(false);
    hud->SetMode(cGameInterface::kModeEndOfDay);
    EXPECT_FLOAT_EQ(hud->GetModeTimer(), 8.0f);
    hud->SetMode(mode);
    EXPECT_TRUE(World()->IsPaused()) << mode;
    EXPECT_FLOAT_EQ(hud->GetModeTimer(), 0.0f);
    // The pending mode stays noted. The timer at zero is what keeps it from being entered.
    EXPECT_EQ(hud->GetPendingMode(), cGameInterface::kModeEndOfDay);
    Advance(1.125f);
    EXPECT_TRUE(hud->GetBottomBar()->IsHidden()) << mode;
    EXPECT_FLOAT_EQ(Y(hud->GetBottomBar()), 1264.0f);
    EXPECT_FLOAT_EQ(X(hud->GetPortraitFrame()), VW() + 16.0f);
  }
}

TEST_F(HudTest, TheHostReadsTheModeAndCannotSetIt) {
  cGameInterface* hud = Play();
  // None of these is the day, so a property write that got through would show as a changed mode.
  for (int32_t mode : {cGameInterface::kModeStart, cGameInterface::kModeEndOfDay, cGameInterface::kModeIdle}) {
    hud->SetMode(mode);
    EXPECT_EQ(hud->GetProperty("Mode"), static_cast<float>(mode));
    hud->SetProperty("Mode", static_cast<float>(cGameInterface::kModeDay));
    EXPECT_EQ(hud->GetMode(), mode) << "a mode is entered by the game, not by a property";
  }
}

TEST_F(HudTest, EnteringTheDayResetsItsMoneyOnceAndSlidesTheGoalArrow) {
  cGameInterface* hud = Play();
  // Money left in a level that was not loaded from a save; entering the day has to clear it.
  Level()->SetProperty("LevelMoney", 75.0f);
  hud->SetMode(cGameInterface::kModeDay);
  EXPECT_FLOAT_EQ(Level()->GetProperty("LevelMoney"), 0.0f);
  EXPECT_EQ(hud->GetGoalLabel()->GetText(), "Goal:\n#Ca#ca$500");
  EXPECT_EQ(hud->GetExpertLabel()->GetText(), "Expert:\n#Ca#ca$1000");
  EXPECT_FLOAT_EQ(hud->GetLabelTimer(), 4.0f);
  // The arrow starts low, waits a second, then eases over 2 s to its mark.
  EXPECT_FLOAT_EQ(X(hud->GetGoalArrow()), -16.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 392.0f);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 392.0f);
  Advance(1.0f);
  // One second into the 2 s slide a quarter of the way is left: 98 + 219 = 317. A steady slide
  // would stand at 342.
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 0.25f * 392.0f + 0.75f * 292.0f) << "h = 0.5";
  Advance(1.25f);
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 292.0f);

  // The same mode again does nothing, not even the reset.
  Level()->SetProperty("LevelMoney", 120.0f);
  hud->SetMode(cGameInterface::kModeDay);
  EXPECT_FLOAT_EQ(Level()->GetProperty("LevelMoney"), 120.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 292.0f);

  // A level continued from a save keeps its money.
  hud->SetMode(cGameInterface::kModeIdle);
  AddUser("profile0_level.tsc", Lines({"sp \"OriginalName\" \"fixture\"", "sp \"LevelMoney\" 240",
                                       "sp \"MoneyGoal\" 500", "sp \"MoneyExpert\" 1000"}));
  Level()->Load("profile0_level", true);
  ASSERT_TRUE(Level()->IsLoadedFromSave());
  hud->SetMode(cGameInterface::kModeDay);
  EXPECT_FLOAT_EQ(Level()->GetProperty("LevelMoney"), 240.0f);
}

TEST_F(HudTest, AnExpertAmountOfZeroOrNoNumberKeepsTheArrowAtItsStart) {
  cGameInterface* hud = Play();
  for (const char* expert : {"0", "-5", "nan", "inf"}) {
    // Leaving the day first makes each pass enter it anew, which is when the arrow starts its
    // slide.
    hud->SetMode(cGameInterface::kModeIdle);
    ExecuteLine(Level(), cString("sp MoneyExpert ") + expert);
    hud->SetMode(cGameInterface::kModeDay);
    // Past the one second wait and the 2 s slide, so an arrow that was going to move would have
    // arrived.
    Advance(3.5f);
    EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 392.0f) << expert;
  }
  ExecuteLine(Level(), "sp MoneyExpert 1000");
  ExecuteLine(Level(), "sp MoneyGoal inf");
  hud->SetMode(cGameInterface::kModeIdle);
  hud->SetMode(cGameInterface::kModeDay);
  Advance(3.5f);
  EXPECT_FLOAT_EQ(Y(hud->GetGoalArrow()), 392.0f) << "an endless goal";

  // The coins that stand for the money, by the expert amount.
  struct sCase {
    float money, expert;
    int32_t coins;
  } cases[] = {{500, 1000, 10}, {999, 1000, 19}, {1000, 1000, 20}, {5000, 1000, 20}, {-10, 1000, 0},
               {500, 0, 0},     {500, -1, 0},    {500, NAN, 0},     {NAN, 1000, 0},   {INFINITY, 1000, 0}};
  // The share of the expert amount is taken of 20 coins and cut to a whole number: 999 of 1000
  // gives 19.98, so 19. More than the expert amount stays at 20, and a negative sum gives none. An
  // expert amount of zero or below, or a value that is not finite, gives 0, so endless money shows
  // no coins instead of all 20.
  for (const sCase& c : cases)
    EXPECT_EQ(cGameInterface::CoinsFor(c.money, c.expert), c.coins) << c.money << " of " << c.expert;
}

TEST_F(HudTest, APowerUpTypeOutsideItsKindsIsTheEmptySlot) {
  struct sCase {
    float type;
    int32_t kind;
    const char* word;
  } cases[] = {{0, 0, "rain_"},  {2.7f, 2, "pesticide_"}, {5, 5, "seeds_"},  {6, 6, nullptr},  {7, 6, nullptr},
               {-1, 6, nullptr}, {1e10f, 6, nullptr},     {NAN, 6, nullptr}, {-INFINITY, 6, nullptr}};
  // Fractions are cut, so 2.7 is kind 2, and whatever lies outside 0 to 5 becomes 6. The range has
  // to be checked on the float, as converting NaN or 1e10 to an int32_t is undefined.
  for (const sCase& c : cases) {
    EXPECT_EQ(cGameInterface::PowerUpKind(c.type), c.kind) << c.type;
    const char* word = cGameInterface::PowerUpWord(cGameInterface::PowerUpKind(c.type));
    // The empty slot has no word but a null pointer, and a std::string must not be built from
    // null. Both sides turn it into "" first.
    EXPECT_EQ(word ? std::string(word) : "", c.word ? std::string(c.word) : "") << c.type;
  }
}

TEST_F(HudTest, TheCutSceneBarsComeDownAtOnceOrSlowlyAndSkipFollowsThem) {
  cGameInterface* hud = Play();
  hud->SetMode(cGameInterface::kModeDay);
  struct sCase {
    bool immediately;
    float skipDelay;
  } cases[] = {{true, 2.0f}, {false, 2.5f}};
  for (const sCase& c : cases) {
    // Lets the day's bar arrive, or come back from the pass before, so that its stepping aside can
    // be seen.
    Advance(1.25f);
    ASSERT_FALSE(hud->GetBottomBar()->IsHidden());
    hud->SetMovieMode(true, c.immediately);
    EXPECT_TRUE(hud->IsMovieMode());
    // The immediate call puts the bar in place before any update; the slow one has not moved it
    // yet.
    EXPECT_FLOAT_EQ(Y(hud->GetTopCinemaBar()), c.immediately ? -8.0f : -144.0f);
    Advance(c.skipDelay);
    EXPECT_FLOAT_EQ(Y(hud->GetSkipButton()), 144.0f) << "SKIP waits " << c.skipDelay << " s";
    // SKIP needs up to 2 s to slide in once its wait is over, and by then the slow bars are down
    // as well.
    Advance(2.125f);
    EXPECT_FLOAT_EQ(X(hud->GetSkipButton()), VW() - 384.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetSkipButton()), 0.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetTopCinemaBar()), -8.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetBottomCinemaBar()), 1072.0f);
    // A colour set at once is exact, while one reached by a fade carries the rounding of
    // LerpColor.
    const uint32_t dark = c.immediately ? 0xAF000000u : Faded(0xAF000000u);
    EXPECT_EQ(Color(hud->GetTopCinemaBar()), dark);
    EXPECT_EQ(Color(hud->GetBottomCinemaBar()), dark);
    // The day's bar steps aside.
    EXPECT_TRUE(hud->GetBottomBar()->IsHidden());
    EXPECT_FLOAT_EQ(X(hud->GetPortraitFrame()), VW() + 16.0f);

    // Off again in the day: the bar comes back, the speech box stays faded.
    hud->SetMovieMode(false, false);
    Advance(1.125f);
    EXPECT_FLOAT_EQ(Y(hud->GetBottomBar()), 1075.0f);
    EXPECT_FALSE(hud->GetBottomBar()->IsHidden());
    EXPECT_EQ(Color(hud->GetSpeechBox()) >> 24, 0u);
    // The bars need longer to leave than the day's bar needs to return. The bottom one comes to
    // rest at 1216, just below the screen, and not at the 1264 it was built at.
    Advance(2.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetBottomCinemaBar()), 1216.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetSkipButton()), 144.0f);
  }
  // Down at once after a fade that left them parked: they show.
  hud->GetTopCinemaBar()->SetHidden(true);
  hud->GetBottomCinemaBar()->SetHidden(true);
  hud->SetMovieMode(true, true);
  EXPECT_FALSE(hud->GetBottomCinemaBar()->IsHidden());
  EXPECT_EQ(Color(hud->GetBottomCinemaBar()), 0xAF000000u);
}

TEST_F(HudTest, SkipNeverMovesAtTheEndOfTheDayNorInTheLevelWithoutSkipping) {
  // Added before the loop loads it. The level differs from the fixture by its name, which is what
  // keeps SKIP away there.
  AddData("Scripts/Levels/level_4_11.tsc", Lines({"sp \"MoneyExpert\" 1000"}));
  cGameInterface* hud = Play();
  for (const char* level : {"fixture", "level_4_11"}) {
    auto* next = TNEW cLevel();
    next->Load(level, false);
    game->SetLevel(next);
    // The day may still be running from another pass, so the idle mode makes sure the next one is
    // really entered.
    hud->SetMode(cGameInterface::kModeIdle);
    // One side is a std::string, so the names are compared by content and not by pointer. The
    // fixture level tests the end of the day, the other level the day itself.
    hud->SetMode(level == std::string("fixture") ? cGameInterface::kModeEndOfDay : cGameInterface::kModeDay);
    hud->SetMovieMode(true, false);
    // Longer than the slow case needs in all, 2.5 s of waiting and about 2 s of sliding, so SKIP
    // is staying away and not merely late.
    Advance(5.0f);
    EXPECT_FLOAT_EQ(Y(hud->GetSkipButton()), 144.0f) << level;
    EXPECT_FLOAT_EQ(Y(hud->GetBottomCinemaBar()), 1072.0f) << "the bars still come down";
    hud->SetMovieMode(false, true);
    EXPECT_FLOAT_EQ(Y(hud->GetSkipButton()), 144.0f) << level;
    EXPECT_FLOAT_EQ(Y(hud->GetBottomCinemaBar()), 1216.0f);
    EXPECT_EQ(Color(hud->GetBottomCinemaBar()), 0u);
  }
}

TEST_F(HudTest, AFadeOfNoTimeCoversAtOnceEvenAfterAFadeToClear) {
  cGameInterface* hud = Play();
  ciImagePanel* cover = hud->GetFadePanel();
  hud->Fade(0xFF000000u, 0.0f);
  EXPECT_EQ(Color(cover), 0xFF000000u);
  hud->Fade(0x00000000u, 2.0f);
  Advance(1.0f);
  // Half of 0xFF is 127.5, which comes out as 0x80.
  EXPECT_EQ(Color(cover) >> 24, 0x80u) << "half way";
  Advance(1.125f);
  EXPECT_EQ(Color(cover), 0u);
  EXPECT_TRUE(cover->IsHidden()) << "a fade that ends clear parks the cover";
  // The cover is hidden at this point, so a fade without time has to show it again as well as
  // colour it.
  hud->Fade(0xFF000000u, 0.0f);
  EXPECT_FALSE(cover->IsHidden());
  EXPECT_EQ(Color(cover), 0xFF000000u);
  // Over a fade on its way too.
  hud->Fade(0x00000000u, 2.0f);
  Advance(0.5f);
  hud->Fade(0xFF102030u, 0.0f);
  // Time passes to prove that the older fade was dropped. Had it gone on, it would pull the colour
  // towards clear.
  Advance(0.5f);
  EXPECT_EQ(Color(cover), 0xFF102030u);
}

TEST_F(HudTest, OrderIconsShowTheNewOrdersKindsThenFadeAndFlyToTheJars) {
  cGameInterface* hud = Play();
  // The -1 is left out and the others close up, so icon 0 shows kind 0 and icon 1 kind 2. Two
  // icons are centred 96 apart: at a width of 1600 they stand at 720 and 816. The picture's number
  // is the kind plus one.
  hud->ShowOrderIcons(-1, 0, 2);
  const float c = std::floor(VW() / 2.0f);
  EXPECT_FLOAT_EQ(X(hud->GetOrderIcon(0)), c - 32.0f - 48.0f);
  EXPECT_FLOAT_EQ(X(hud->GetOrderIcon(1)), c - 32.0f + 48.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetOrderIcon(1)), 224.0f);
  EXPECT_FLOAT_EQ(X(hud->GetOrderIconShadow(1)), c - 32.0f + 48.0f + 6.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetOrderIconShadow(1)), 228.0f);
  EXPECT_EQ(hud->GetOrderIcon(0)->GetImageName(), "gui/main/flower_icon_01_a");
  EXPECT_EQ(hud->GetOrderIcon(1)->GetImageName(), "gui/main/flower_icon_03_a");
  EXPECT_FALSE(hud->GetOrderIcon(1)->IsHidden());
  EXPECT_TRUE(hud->GetOrderIcon(2)->IsHidden());
  EXPECT_TRUE(hud->GetOrderIconShadow(2)->IsHidden());
  Advance(2.125f);
  EXPECT_EQ(Color(hud->GetOrderIcon(0)), Faded(0xFFFFFFFFu));
  EXPECT_EQ(Color(hud->GetOrderIconShadow(0)), Faded(0x80000000u));
  // They show for 4.7 s, fade over 2 s while they fly and are parked where they land.
  Advance(2.5f);
  EXPECT_EQ(Color(hud->GetOrderIcon(0)), Faded(0xFFFFFFFFu));
  Advance(0.25f);
  EXPECT_NE(Color(hud->GetOrderIcon(0)), Faded(0xFFFFFFFFu));
  // 7.875 s in all, past the end of the fade and the flight at 6.7 s.
  Advance(3.0f);
  EXPECT_FLOAT_EQ(X(hud->GetOrderIcon(1)), 64.0f);
  EXPECT_FLOAT_EQ(Y(hud->GetOrderIcon(1)), 850.0f);
  EXPECT_TRUE(hud->GetOrderIcon(1)->IsHidden());
}

TEST_F(HudTest, StartBlinksInTheShopUnlessPointedAtAndItsClickStartsTheDay) {
  cGameInterface* hud = Play();
  // Set before the shop is entered, since the shown money is taken over at that moment and does
  // not count up from zero.
  ExecuteLine(game->GetProfile(), "sp TotalMoney 345");
  hud->SetMode(cGameInterface::kModeShop);
  EXPECT_FLOAT_EQ(hud->GetShownMoney(), 345.0f) << "the display starts at the player's money";
  Advance(2.125f, 0.125f);
  cButton* start = hud->GetStartButton();
  EXPECT_FLOAT_EQ(Y(hud->GetBottomBar()), 1075.0f);
  EXPECT_FLOAT_EQ(Y(start), 16.0f);
  EXPECT_FLOAT_EQ(X(hud->GetShopTitle()), 32.0f);
  // k = trunc(time x 4): even dims the caption, odd lights it.
  for (int i = 0; i < 4; ++i) {
    // Read before the update, because the HUD draws with the running time from before it moves on.
    // A step of 0.125 s adds half to time x 4, so each k lasts two updates and four of them cover
    // both a dim and a lit phase.
    const int32_t k = static_cast<int32_t>(std::trunc(hud->GetRunningTime() * 4.0f));
    hud->Update(0.125f, 0.125f);
    const bool dim = k % 2 == 0;
    EXPECT_EQ(start->GetColor(), dim ? 0xFFFFFF40u : 0xFFFFC000u) << k;
    EXPECT_EQ(start->GetTextColor(), dim ? 0xFFC04040u : 0xFF800000u) << k;
  }
  // The pointer over it keeps it lit; a click on it starts the day.
  PointAt(X(start) + 150.0f, Y(hud->GetBottomBar()) + Y(start) + 48.0f);
  // Four updates again take in a dim phase, which the pointer has to suppress.
  for (int i = 0; i < 4; ++i) {
    Step(0.125f);
    ASSERT_TRUE(start->IsHovered());
    EXPECT_EQ(start->GetColor(), 0xFFFFC000u);
  }
  Click();
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeDay);
}

TEST_F(HudTest, SkipOnlyAsksTheLevelToSkipWhileTheDayRuns) {
  cGameInterface* hud = Play();
  cButton* skip = hud->GetSkipButton();
  for (int32_t mode : {cGameInterface::kModeShop, cGameInterface::kModeStart, cGameInterface::kModeEndOfDay}) {
    hud->SetMode(mode);
    // The event is handed to the HUD directly, so the button's place and visibility play no part
    // and only the mode decides.
    hud->OnEvent(skip, kEventClick, -1, 0.0f, 0.0f, 0);
    EXPECT_FALSE(Level()->IsSkipping()) << mode;
  }
  hud->OnEvent(hud->GetStartButton(), kEventClick, -1, 0.0f, 0.0f, 0);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeEndOfDay) << "START acts only in the shop";
  hud->SetMode(cGameInterface::kModeDay);
  // In the right mode a press alone is not enough; the click is what counts.
  hud->OnEvent(skip, kEventMouseDown, -1, 0.0f, 0.0f, 0);
  EXPECT_FALSE(Level()->IsSkipping());
  hud->OnEvent(skip, kEventClick, -1, 0.0f, 0.0f, 0);
  EXPECT_TRUE(Level()->IsSkipping());
  // Skipping also sets the cover fading to black. Only its target is checked, as no update has
  // run.
  EXPECT_EQ(hud->GetFadePanel()->GetFadeTarget(), 0xFF000000u);
}

// Starts each test in the running day with an idle message box, and steps the HUD on its own so
// that the length of a state can be measured.
class HudMessageTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    hud = Play();
    hud->SetMode(cGameInterface::kModeDay);
  }
  // Updates until the state changes; the seconds it took.
  float UntilStateChanges(float step = 0.125f) {
    // The limit of 100 s ends the loop if the state never changes. Steps of 0.125 add up without
    // rounding error, which lets the tests compare the returned seconds with exact lengths.
    const int32_t state = hud->GetMessageState();
    float seconds = 0.0f;
    while (hud->GetMessageState() == state && seconds < 100.0f) {
      hud->Update(step, step);
      seconds += step;
    }
    return seconds;
  }
  cGameInterface* hud = nullptr;
};

TEST_F(HudMessageTest, AMessageFadesInShowsAndFadesOutAndTalksOnlyWhileFresh) {
  hud->Talk("HINT_A", 1);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageIdle) << "nothing happens until the next update";
  EXPECT_FALSE(hud->IsTalking());
  hud->Update(0.125f, 0.125f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageFadingIn);
  EXPECT_EQ(hud->GetCurrentMessage(), "HINT_A");
  EXPECT_EQ(hud->GetWaitingMessage(), "");
  EXPECT_EQ(hud->GetShownPortrait(), 1);
  EXPECT_EQ(hud->GetRequestedPortrait(), -1);
  EXPECT_EQ(hud->GetMessageText()->GetText(), "First");
  EXPECT_FALSE(hud->IsTalking()) << "not while it fades in";
  // The update that opened the message is not counted; the fade in takes 2 s from there.
  EXPECT_FLOAT_EQ(UntilStateChanges(), 2.0f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageShowing);
  EXPECT_EQ(Color(hud->GetPortrait(1)), Faded(0xCFFFFFFFu));
  EXPECT_EQ(Color(hud->GetSpeechBox()), Faded(0xFFFFFFFFu));
  EXPECT_EQ(hud->GetMessageText()->GetColor(), Faded(0xFFFFFFC0u));
  EXPECT_EQ(hud->GetMessageText()->GetSecondColor(), Faded(0xFFFFC080u));
  EXPECT_TRUE(hud->IsTalking());
  Advance(7.0f);
  EXPECT_TRUE(hud->IsTalking()) << "until 7 s of showing";
  // Talking ends only beyond 7 s, so one more step is needed. With the 7.875 s that follow, the
  // message has shown for 7 + 0.125 + 7.875 = 15 s.
  Advance(0.125f);
  EXPECT_FALSE(hud->IsTalking());
  EXPECT_FLOAT_EQ(UntilStateChanges(), 7.875f) << "15 s in all";
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageClosing);
  EXPECT_FLOAT_EQ(UntilStateChanges(), 2.0f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageIdle);
  EXPECT_EQ(hud->GetMessageText()->GetText(), "");
  // The box is idle a little before the last fades are through, so the colours are checked a
  // second later.
  Advance(1.0f);
  EXPECT_EQ(Color(hud->GetPortrait(1)) >> 24, 0u);
  EXPECT_EQ(Color(hud->GetSpeechBox()) >> 24, 0u);
}

TEST_F(HudMessageTest, AWaitingMessageCutsInAfterTwoSecondsOfShowingAndTheLaterTalkWins) {
  // Of two in one frame only the second is ever shown.
  hud->Talk("HINT_A", 0);
  hud->Talk("HINT_B", 1);
  hud->Update(0.125f, 0.125f);
  EXPECT_EQ(hud->GetCurrentMessage(), "HINT_B");
  EXPECT_EQ(hud->GetShownPortrait(), 1);
  UntilStateChanges();
  ASSERT_EQ(hud->GetMessageState(), cGameInterface::kMessageShowing);
  Advance(0.5f);
  hud->Talk("HINT_C", 0);
  EXPECT_TRUE(hud->IsTalking()) << "a message waits";
  // It waits until the one on show has shown 2 s, then swaps over 1 s.
  EXPECT_FLOAT_EQ(UntilStateChanges(), 1.5f + 0.125f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageFadingOut);
  EXPECT_FLOAT_EQ(UntilStateChanges(), 1.0f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageSwapping);
  EXPECT_EQ(hud->GetCurrentMessage(), "HINT_C");
  EXPECT_EQ(hud->GetMessageText()->GetText(), "Third");
  EXPECT_EQ(hud->GetShownPortrait(), 0);
  // The swap state lasts a single update. Text and portrait have changed already, and showing
  // starts here.
  hud->Update(0.125f, 0.125f);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageShowing);
  EXPECT_FLOAT_EQ(hud->GetMessageTimer(), 10.0f);
  Advance(1.0f);
  EXPECT_EQ(Color(hud->GetPortrait(0)), Faded(0xCFFFFFFFu));
  EXPECT_EQ(Color(hud->GetPortrait(1)) >> 24, 0u) << "the old portrait went";

  // A message with the portrait on show keeps it without fading it.
  Advance(1.0f);
  hud->Talk("HINT_A", 0);
  UntilStateChanges();
  ASSERT_EQ(hud->GetMessageState(), cGameInterface::kMessageFadingOut);
  // Halfway through the 1 s change. A portrait that was being faded would be visibly weaker here.
  Advance(0.5f);
  EXPECT_EQ(Color(hud->GetPortrait(0)), Faded(0xCFFFFFFFu));
  UntilStateChanges();
  EXPECT_EQ(hud->GetShownPortrait(), 0);
  EXPECT_EQ(Color(hud->GetPortrait(0)), Faded(0xCFFFFFFFu));
}

TEST_F(HudMessageTest, PortraitsOutsideTheTableAreNotTouchedAndTheLightPulses) {
  // The table ends at 31, so these are the value for no portrait, the first one past the end and
  // one far beyond. The text has to show all the same.
  for (int32_t portrait : {-1, 32, 1000}) {
    hud->Talk("HINT_A", portrait);
    Advance(3.0f);
    ASSERT_EQ(hud->GetMessageState(), cGameInterface::kMessageShowing) << portrait;
    EXPECT_EQ(hud->GetMessageText()->GetText(), "First");
    for (int32_t i = 0; i < cGameInterface::kPortraits; ++i)
      EXPECT_EQ(Color(hud->GetPortrait(i)), 0u) << "portrait " << i << " for " << portrait;
    // The first call waits for the showing to end, the second for the closing, so each pass starts
    // with an idle box.
    UntilStateChanges();
    UntilStateChanges();
    ASSERT_EQ(hud->GetMessageState(), cGameInterface::kMessageIdle);
  }

  // While a message shows, the light's alpha follows the running time, one beat in 2 s.
  hud->Talk("HINT_B", 2);
  Advance(4.0f);
  for (int i = 0; i < 12; ++i) {
    // The light uses the time from before the update. Its alpha runs from 159 + 96 = 255 at a
    // whole beat down to 63 half a beat later.
    const float time = hud->GetRunningTime();
    hud->Update(0.1f, 0.1f);
    const int32_t alpha = 159 - static_cast<int32_t>(std::trunc(-96.0f * std::cos(kPi * time)));
    EXPECT_EQ(Color(hud->GetPortraitLight()), static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu) << time;
  }
  // The speaker wobbles in her frame, and her light with her.
  const float time = hud->GetRunningTime();
  // Unlike the light's alpha, the wobble follows the time after the update, hence time + 0.1. It
  // moves 16 units around the portrait's place at (32, 40), over 14 s sideways and 6 s up and
  // down, and the light has to share the same x.
  hud->Update(0.1f, 0.1f);
  const float x = 32.0f + 16.0f * std::sin(kPi * (time + 0.1f) / 7.0f);
  const float y = 40.0f + 16.0f * std::sin(kPi * (time + 0.1f) / 3.0f);
  EXPECT_NEAR(X(hud->GetPortrait(2)), x, 1e-3f);
  EXPECT_NEAR(Y(hud->GetPortrait(2)), y, 1e-3f);
  EXPECT_NEAR(X(hud->GetPortraitLight()), x, 1e-3f);
}

TEST_F(HudMessageTest, TheFrameShowsOneFaceAtATimeAndTheBoxNeverStandsEmpty) {
  // Updates until `done`: at most one face in the frame, and a box that shows
  // holds a text that shows but for the page turn between two messages. The
  // first fault seen, or "".
  const auto watch = [this](float seconds, auto done) -> std::string {
    // Adds up over the whole watch and is never reset. Half a second in all is allowed for the
    // page turn, so several short gaps count together.
    float faint = 0.0f;
    for (float t = 0.0f; t < seconds && !done(); t += 0.125f) {
      hud->Update(0.125f, 0.125f);
      int32_t faces = 0;
      // A face counts as soon as its alpha is above zero, so the old one has to be gone completely
      // before the next begins to show.
      for (int32_t i = 0; i < cGameInterface::kPortraits; ++i) faces += (Color(hud->GetPortrait(i)) >> 24) != 0;
      if (faces > 1) return "two faces at " + std::to_string(t);
      const uint32_t box = Color(hud->GetSpeechBox()) >> 24;
      cText* text = hud->GetMessageText();
      // A box fainter than 0x20 is ignored. Above that the text needs a third of the box's alpha:
      // a box at 0xFF needs a text of at least 85.
      if (box >= 0x20u && (text->GetText().IsEmpty() || (text->GetColor() >> 24) < box / 3)) faint += 0.125f;
      if (faint > 0.5f) return "an empty box at " + std::to_string(t);
    }
    return "";
  };
  const auto never = [] { return false; };
  // Builds the stop condition for one state. The value is captured by copy, as the inner function
  // outlives this call.
  const auto state = [this](int32_t s) { return [this, s] { return hud->GetMessageState() == s; }; };
  // A message that closes, and the next as soon as the box is idle.
  hud->Talk("HINT_A", 1);
  EXPECT_EQ(watch(3.0f, never), "");
  EXPECT_EQ(watch(30.0f, state(cGameInterface::kMessageIdle)), "") << "closing";
  hud->Talk("HINT_B", 0);
  EXPECT_EQ(watch(3.0f, never), "") << "the next";
  // A waiting message of the same face that changes its face while the text swaps.
  hud->Talk("HINT_C", 0);
  EXPECT_EQ(watch(30.0f, state(cGameInterface::kMessageFadingOut)), "");
  // Called while the old text fades out, so both the waiting text and its face change after the
  // swap has begun with the same face in mind.
  hud->Talk("HINT_A", 3);
  EXPECT_EQ(watch(3.0f, never), "") << "the swap";
  // A new day: the frame comes back without the last day's face.
  hud->SetMode(cGameInterface::kModeIdle);
  hud->SetMode(cGameInterface::kModeStart);
  hud->Talk("HINT_B", 1);
  EXPECT_EQ(watch(3.0f, never), "") << "a new day";
}

TEST_F(HudMessageTest, TheIntroductionClearsTheMessageBox) {
  hud->Talk("HINT_A", 3);
  Advance(1.0f);
  // Leaves one message on show and another waiting, so that both have to be cleared.
  hud->Talk("HINT_B", 4);
  hud->SetMode(cGameInterface::kModeIdle);
  // Entering the start mode clears the box at once; no update runs before the checks.
  hud->SetMode(cGameInterface::kModeStart);
  EXPECT_EQ(hud->GetMessageState(), cGameInterface::kMessageIdle);
  EXPECT_EQ(hud->GetWaitingMessage(), "");
  EXPECT_EQ(hud->GetCurrentMessage(), "");
  EXPECT_EQ(hud->GetShownPortrait(), -1);
  EXPECT_EQ(hud->GetRequestedPortrait(), -1);
  // -1 marks a trophy value not seen yet, so the first watch after a start only records and
  // announces nothing.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(hud->GetTrophyValueSeen(i), -1);
}

}  // namespace
