// The first level's field as a new player first sees it, full screen at
// 1280 x 1024 and at 1920 x 1080 (on a display of the test's own where the
// process's display has another size): every empty place shows its plot and its
// ripple on the soil, and the seed-bag hint's arrow points down at its bag,
// its point ending on it. The frames are written as pictures for a person to
// look at.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceTextHolder.h"
#include "families/Layout.h"

namespace {

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

struct sScreenSize {
  int32_t width, height;
};

class FieldPlacesGlTest : public GameGlFixture, public ::testing::WithParamInterface<sScreenSize> {
 protected:
  // The pixels of the frame within `reach` world units of a world point that pass the test.
  template <typename tTest>
  int CountNear(const std::vector<uint32_t>& frame, const cVector& at, float reach, tTest test) const {
    float cx, cy, ex, ey;
    Project(at, cx, cy);
    Project({at.x + reach, at.y, at.z}, ex, ey);
    const int r = std::max(2, static_cast<int>(std::hypot(ex - cx, ey - cy)));
    int n = 0;
    for (int y = std::max(0, static_cast<int>(cy) - r); y < std::min(height, static_cast<int>(cy) + r); ++y)
      for (int x = std::max(0, static_cast<int>(cx) - r); x < std::min(width, static_cast<int>(cx) + r); ++x)
        n += test(frame[static_cast<size_t>(y) * width + x]);
    return n;
  }
};

TEST_P(FieldPlacesGlTest, EveryEmptyPlaceShowsItsPlotAndRippleAndTheSeedArrowPointsAtItsBag) {
#ifdef TESK_SANITIZED
  // Pictures for a person to look at: under the sanitizers they would only run
  // the code the other window tests run, slowly.
  GTEST_SKIP() << "the pictures are taken in the normal build";
#endif
  ASSERT_TRUE(UseFullScreenOfSize(GetParam().width, GetParam().height));
  ASSERT_NO_FATAL_FAILURE(
      PlayLevelPastItsStory("level_1_01", 0.5f, 0.5f, "screensize 0 0\r\nfullscreen 1\r\ncustomcursors 0\r\n"));
  cGameWorld* world = game->GetWorld();
  cLevel* level = game->GetLevel();
  ASSERT_TRUE(StepUntil([&] { return level->GetTutorialArrow() != nullptr; }, kPatience)) << "no hint arrow came";
  ceTextHolder* arrow = level->GetTutorialArrow();
  ASSERT_EQ(level->GetTutorialArrowId(), "HINT_ARROW_PICKSEED");
  // The arrow has faded in, and the texts of the day's first order have gone from over the field.
  const auto onlyTheArrow = [&] {
    cGroup* texts = FindGroup("TextHolders");
    for (int32_t i = 0; texts && i < texts->GetCount(); ++i)
      if (auto* text = dynamic_cast<ceTextHolder*>(texts->GetMember(i)); text && text != arrow && !text->IsDead())
        return false;
    return true;
  };
  ASSERT_TRUE(StepUntil([&] { return arrow->GetPhase() == ceTextHolder::kHolding && onlyTheArrow(); }, kPatience))
      << "the arrow never stood alone over the field";
  // Frames a fifth of a second of the places' clock apart: the ripple spreads and fades in a second.
  ceFlower* clock = nullptr;
  for (int32_t i = 0; i < world->GetChildCount() && !clock; ++i) clock = dynamic_cast<ceFlower*>(world->GetChild(i));
  ASSERT_NE(clock, nullptr);
  std::vector<std::vector<uint32_t>> frames(5);
  for (auto& frame : frames) {
    ASSERT_TRUE(Capture(frame, width, height));
    const float was = clock->GetClock();
    ASSERT_TRUE(StepUntil([&] { return clock->GetClock() >= was + 0.2f; }, kPatience)) << "the places' clock stopped";
  }
  ASSERT_EQ(width, GetParam().width);
  ASSERT_EQ(height, GetParam().height);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  Write(frames[0], "field_places_" + size + ".png");

  // Each place: its dark soil, and in some frame the ripple's bright ring on it.
  const auto soil = [](uint32_t p) { return Red(p) + Green(p) + Blue(p) < 240 && Red(p) >= Blue(p); };
  const auto ripple = [](uint32_t p) { return Red(p) > 170 && Green(p) > 150 && Blue(p) > 110; };
  const auto orange = [](uint32_t p) { return Red(p) > 200 && Green(p) > 90 && Green(p) < 200 && Blue(p) < 90; };
  int places = 0;
  for (int32_t i = 0; i < world->GetChildCount(); ++i) {
    auto* place = dynamic_cast<ceFlower*>(world->GetChild(i));
    if (!place || place->GetState() != ceFlower::kEmpty) continue;
    ++places;
    SCOPED_TRACE(place->GetName().GetText());
    const cVector at = place->GetPosition();
    if (CountNear(frames[0], at, 2.5f, orange) > 20) continue;  // behind the hint's arrow
    // The soil shows between the ripple's rings; the place under the pointer
    // lights up all over instead, as its answer to the pointer.
    int dark = 0, bright = 0;
    for (const auto& frame : frames) {
      dark = std::max(dark, CountNear(frame, at, 2.5f, soil));
      bright = std::max(bright, CountNear(frame, at, 3.0f, ripple));
    }
    if (!place->IsHovered()) {
      EXPECT_GT(dark, 20) << "see" << pictures;
    }
    EXPECT_GT(bright, 6) << "no ripple shows on the place; see" << pictures;
  }
  EXPECT_GE(places, 12);

  // The arrow's orange stands over the bag and its point ends on it: the
  // column above the bag holds much of it, the ground in front of the bag
  // (below it on the screen) little.
  ceItem* bag = world->FindSeedItem(1);
  ASSERT_NE(bag, nullptr);
  cVector foot = bag->GetRefNode()->GetWorldPosition();
  foot.z += kSeedBagRefHeight;
  const int past = CountNear(frames[0], {foot.x, foot.y, foot.z + 3.0f}, 1.5f, orange);
  const int above = CountNear(frames[0], {foot.x, foot.y, foot.z - 12.0f}, 5.0f, orange);
  EXPECT_GT(above, 100) << "see" << pictures;
  EXPECT_LT(past * 10, above) << "the arrow points past its bag; see" << pictures;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FieldPlacesGlTest, ::testing::Values(sScreenSize{1280, 1024}, sScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<sScreenSize>& size) {
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
