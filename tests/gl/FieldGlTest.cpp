// The first level's field in play on a real window and device with the
// generated data: its grass, its windmill turning between two frames, and a
// money text floating over the field as a jar shows it. The frames are read
// back from the back buffer and written as pictures.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "XDisplayProbe.h"
#include "core/cVector.h"
#include "entities/ceAnimated.h"
#include "entities/ceCamera.h"
#include "entities/ceTextHolder.h"
#include "game/cLevel.h"
#include "graphics/cAnimatedObject.h"

namespace {

namespace fs = std::filesystem;

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

// A rectangle of pixels.
struct sBox {
  int32_t x0, y0, x1, y1;
};

class FieldGlTest : public GameGlFixture {
 protected:
  void Shoot(std::vector<uint32_t>& frame) { ASSERT_TRUE(Capture(frame, width, height)); }
  // A box about a world point, reaching that far in world units each way.
  sBox BoxAbout(const cVector& centre, float reach) const {
    float cx, cy, tx, ty;
    Project(centre, cx, cy);
    Project({centre.x, centre.y, centre.z - reach}, tx, ty);
    const float r = std::fabs(cy - ty);
    return {static_cast<int32_t>(cx - r), static_cast<int32_t>(cy - r), static_cast<int32_t>(cx + r),
            static_cast<int32_t>(cy + r)};
  }
  template <typename tTest>
  int Count(const sBox& box, tTest test) const {
    int n = 0;
    for (int32_t y = std::max(box.y0, 0); y < std::min(box.y1, height); ++y)
      for (int32_t x = std::max(box.x0, 0); x < std::min(box.x1, width); ++x)
        n += test(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
    return n;
  }
  static bool Differs(uint32_t a, uint32_t b) {
    return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b)) > 40;
  }
};

TEST_F(FieldGlTest, TheFirstLevelsFieldTurnsItsWindmillUnderAFloatingText) {
  // A player who has played before: the HUD runs the day only for a player.
  // The pointer rests near the top of the window, toward the windmill.
  ASSERT_NO_FATAL_FAILURE(PlayLevelPastItsStory("level_1_01", 0.75f, 0.1f));
  cGameWorld* world = game->GetWorld();
  ASSERT_EQ(world->GetWorldName(), "world_1");

  auto* mill = dynamic_cast<ceAnimated*>(world->FindEntity("windmill01"));
  ASSERT_NE(mill, nullptr);
  ASSERT_TRUE(mill->GetModel()->IsAnimationPlaying());
  std::vector<uint32_t> before, first, second;
  Shoot(before);

  // A jar's money text, raised above the middle of the field.
  auto* money = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
  ASSERT_NE(money, nullptr);
  const cVector textAt{-10.0f, 2.0f, -16.0f};
  money->Show(true, ceTextHolder::kZoom, 1.0f, 4.0f, 1.0f, true, textAt, "+$25", 2.5f, 0xCFFF6040u, 0xFFFFFF40u);
  money->SetVelocity({0.0f, 0.0f, -1.0f});
  RunFor(1.5);
  Shoot(first);
  RunFor(1.0);
  Shoot(second);
  Write(first, "field_level_1_01.png");
  Write(second, "field_level_1_01_later.png");

  // Grass over the field: drawn again without it, much of the field changes.
  std::vector<uint32_t> bare;
  cBody* foliage = world->GetFoliageBody();
  ASSERT_NE(foliage, nullptr);
  foliage->SetVisible(false);
  RunFor(0.1);
  Shoot(bare);
  foliage->SetVisible(true);
  const sBox whole{0, 0, width, height};
  const int grass = Count(whole, [&](size_t i) {
    const uint32_t p = second[i];
    return Differs(bare[i], p) && Green(p) > Red(p) + 12 && Green(p) > Blue(p) + 12;
  });
  EXPECT_GT(grass, width * height / 50) << "see" << pictures;

  // The sails turn about their hub, 20 units up; the hills above them stand
  // still. The mill stands at the far corner of the view, where its upper
  // sails reach past the top and the right of the picture: the part of them
  // in it is watched.
  const cVector base = mill->GetPosition();
  const sBox around = BoxAbout({base.x, base.y, base.z - 20.0f}, 14.0f);
  const sBox sails{std::max(around.x0, 0), std::max(around.y0, 0), std::min(around.x1, width), around.y1};
  ASSERT_GE((sails.x1 - sails.x0) * (sails.y1 - sails.y0) * 4, (around.x1 - around.x0) * (around.y1 - around.y0))
      << "the mill stands in the picture";
  ASSERT_LE(sails.y1, height * 3 / 4) << "the windmill stands in the picture, above the HUD";
  const sBox hills{sails.x0, std::max(0, sails.y0 - (sails.y1 - sails.y0)), sails.x1, sails.y0};
  const int turned = Count(sails, [&](size_t i) { return Differs(first[i], second[i]); });
  const int still = Count(hills, [&](size_t i) { return Differs(first[i], second[i]); });
  const int area = (sails.x1 - sails.x0) * (sails.y1 - sails.y0);
  EXPECT_GT(turned, area / 20) << "the sails did not move; see" << pictures;
  EXPECT_LT(still * 10, turned) << "the view moved, not the sails; see" << pictures;

  // The money text in its gold and orange, where there was none before.
  const sBox text = BoxAbout(textAt, 6.0f);
  const int shown = Count(text, [&](size_t i) {
    const uint32_t p = first[i];
    return Differs(before[i], p) && Red(p) > 180 && Green(p) > 110 && Blue(p) < 140;
  });
  EXPECT_GT(shown, 30) << "no text over the field; see" << pictures;
  std::printf("grass %d pixels; sails %d of %d changed, the hills above %d; the text %d; pictures:%s\n", grass, turned,
              area, still, shown, pictures.c_str());
}

}  // namespace
