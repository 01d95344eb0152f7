/*
 * Checks how foliage scatters, sways, sorts and fills its quads, mostly by working out the same
 * numbers by hand. The headless clock is set to a known tick, a group of blades is added, and the
 * test repeats the generator's draws from that tick in the same order to predict each blade.
 * Geometry tests then call Prepare before they read vertices, since that call writes the blades'
 * corners and sway into the model. The sway clock is shared by all foliage and runs on between
 * tests, so expectations are taken relative to its current value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/Vertices.h"
#include "graphics/cFoliage.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "support/LogCapture.h"

namespace {

constexpr float kPi = 3.1415927f;

// The generator as the foliage uses it, drawn by hand from a tick count.
struct sDraws {
  uint32_t seed;
  // Steps the seed first and then scales it, so the seed itself is never returned as a number. The
  // product wraps at 32 bits, and dividing by 2^32 brings it into 0 to 1: seed 5000 becomes
  // 345345001, which gives about 0.0804. Each call changes the state, so the calls must come in
  // the order the foliage makes its own.
  float Unit() { return static_cast<float>(static_cast<double>(seed = seed * 69069u + 1u) / 4294967296.0); }
};

const sVertexNormalColorTex* Vertices(const cModel& m) {
  // The cast holds only while the model's format is kPositionNormalColorTex, which the first test
  // checks. Read the result after Prepare, as the vertices are written there.
  return reinterpret_cast<const sVertexNormalColorTex*>(m.GetVertices());
}

// The headless clock gives the tick count the groups seed themselves from.
class FoliageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    // The tick must be set before a test builds its foliage, because the constructor already takes
    // a seed from the clock.
    platform.GetClock().SetTickCount(5000);
  }
  cHeadlessPlatform platform;
};

TEST_F(FoliageTest, ARectangleOfBladesIsScatteredFromTheTickCount) {
  cFoliage foliage;
  EXPECT_EQ(foliage.GetSeed(), 5000u);
  EXPECT_EQ(foliage.GetVertexFormat(), cModel::kPositionNormalColorTex);
  EXPECT_FALSE(foliage.IsBillboard());

  // Moving the clock after construction shows that adding a group seeds again from the current
  // tick instead of going on from 5000.
  platform.GetClock().SetTickCount(7777);
  // Three blades of tile 1, sized 2 to 4, function 9, x from 0 to 100, y from -50 to 50, base at z
  // -1, with +y as the base direction.
  ASSERT_TRUE(foliage.AddBladesInRect(3, 1, 2.0f, 4.0f, 0xFF00FF00u, 9, 0, 100, -50, 50, -1, cVector{0, 1, 0}));
  ASSERT_EQ(foliage.GetGroupCount(), 1);
  EXPECT_EQ(foliage.GetGroup(0).first, 0);
  EXPECT_EQ(foliage.GetGroup(0).count, 3);
  EXPECT_EQ(foliage.GetGroup(0).function, 9);
  ASSERT_EQ(foliage.GetBladeCount(), 3);
  EXPECT_TRUE(foliage.IsDirty());

  sDraws draws{7777};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // A rectangle takes four draws per blade: jitter, size, x, y. Swapping any two, even unused
    // ones, shifts every later value.
    const float jitter = 2.0f * draws.Unit() - 1.0f;
    const float width = 2.0f + draws.Unit() * 2.0f;
    const float x = draws.Unit() * 100.0f;
    const float y = -50.0f + draws.Unit() * 100.0f;
    const cFoliage::sBlade& b = foliage.GetBlade(i);
    EXPECT_EQ(foliage.GetDrawOrder(i), i);
    EXPECT_FLOAT_EQ(b.base.x, x);
    EXPECT_FLOAT_EQ(b.base.y, y);
    EXPECT_FLOAT_EQ(b.base.z, -1.0f);
    EXPECT_FLOAT_EQ(b.width, width);
    EXPECT_FLOAT_EQ(b.height, width);
    // The jitter is added across the base direction and the sum normalised. A jitter of 0.75 has
    // length 1.25 and gives facing (0.6, 0.8), and so side (0.8, -0.6).
    const float length = std::hypot(jitter, 1.0f);
    EXPECT_NEAR(b.facing.x, jitter / length, 1e-6f);
    EXPECT_NEAR(b.facing.y, 1.0f / length, 1e-6f);
    EXPECT_FLOAT_EQ(b.side.x, b.facing.y);
    EXPECT_FLOAT_EQ(b.side.y, -b.facing.x);
    // Bottom corners half a width either side; the top ones a height toward -z.
    EXPECT_NEAR(b.corners[0].x, x - width / 2 * b.side.x, 1e-4f);
    EXPECT_NEAR(b.corners[1].y, y + width / 2 * b.side.y, 1e-4f);
    // Corner 2 stands straight above corner 0, and corner 3 above corner 1.
    EXPECT_FLOAT_EQ(b.corners[2].x, b.corners[0].x);
    EXPECT_FLOAT_EQ(b.corners[3].z, -1.0f - width);
    EXPECT_EQ(b.color, 0xFF00FF00u);
    EXPECT_EQ(b.tile, 1);
    EXPECT_FLOAT_EQ(b.swayX, 0.0f);
  }
  // Equal seeds at the end prove that exactly twelve draws were made, four for each of the three
  // blades.
  EXPECT_EQ(foliage.GetSeed(), draws.seed);
}

TEST_F(FoliageTest, DiscsAddedInTheSameMillisecondShareTheirScatter) {
  cFoliage foliage;
  const cVector up{0, 1, 0};
  ASSERT_TRUE(foliage.AddBladesInCircle(20, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 10, up));
  // The clock has not moved, so this disc starts from the same seed as the first and differs only
  // in its centre and z.
  ASSERT_TRUE(foliage.AddBladesInCircle(20, 0, 1, 1, 0xFFFFFFFFu, 0, 50, 50, -2, 10, up));
  platform.GetClock().AdvanceTick(1);
  ASSERT_TRUE(foliage.AddBladesInCircle(20, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 10, up));
  EXPECT_EQ(foliage.GetGroup(2).first, 40);

  sDraws draws{5000};
  // A disc draws distance and angle first, unlike the rectangle. Distance is linear in the draw,
  // so blades lie denser toward the centre; the angle covers -pi to pi.
  const float distance = draws.Unit() * 10.0f;
  const float angle = draws.Unit() * 2.0f * kPi - kPi;
  EXPECT_NEAR(foliage.GetBlade(0).base.x, distance * std::cos(angle), 1e-4f);
  EXPECT_NEAR(foliage.GetBlade(0).base.y, distance * std::sin(angle), 1e-4f);
  bool moved = false;
  for (int32_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const cFoliage::sBlade& a = foliage.GetBlade(i);
    const cFoliage::sBlade& b = foliage.GetBlade(20 + i);
    // Compared with a tolerance, since adding the centre of 50 in float rounds away low bits. The
    // facing does not depend on the centre and can match more closely.
    EXPECT_NEAR(b.base.x - 50.0f, a.base.x, 1e-4f);
    EXPECT_NEAR(b.base.y - 50.0f, a.base.y, 1e-4f);
    EXPECT_FLOAT_EQ(b.base.z, -2.0f);
    EXPECT_FLOAT_EQ(b.facing.x, a.facing.x);
    EXPECT_LE(std::hypot(a.base.x, a.base.y), 10.0f + 1e-4f);
    // One differing blade in the third disc is enough, so the results are gathered and checked
    // after the loop.
    moved = moved || foliage.GetBlade(40 + i).base.x != a.base.x;
  }
  EXPECT_TRUE(moved) << "a later millisecond scatters differently";
}

TEST_F(FoliageTest, WithoutABaseDirectionBladesFaceAlongXByTheSignOfTheirJitter) {
  cFoliage foliage;
  ASSERT_TRUE(foliage.AddBladesInRect(16, 0, 1, 2, 0xFFFFFFFFu, 0, 0, 10, 0, 10, 0, cVector{}));
  sDraws draws{5000};
  int positive = 0;
  for (int32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const float jitter = 2.0f * draws.Unit() - 1.0f;
    // Size, x and y are drawn and dropped, so that the next pass starts at the next blade's
    // jitter.
    draws.Unit(), draws.Unit(), draws.Unit();
    const cFoliage::sBlade& b = foliage.GetBlade(i);
    // A jitter of exactly zero counts as negative here.
    EXPECT_FLOAT_EQ(b.facing.x, jitter > 0 ? 1.0f : -1.0f);
    EXPECT_FLOAT_EQ(b.facing.y, 0.0f);
    EXPECT_FLOAT_EQ(b.side.y, -b.facing.x);
    positive += jitter > 0;
  }
  // Both signs must turn up among the sixteen, or one of the two facings would go untested.
  EXPECT_GT(positive, 0);
  EXPECT_LT(positive, 16);
}

TEST_F(FoliageTest, EachBladeIsAQuadCutFromItsAtlasTile) {
  // Column is tile modulo tiles per row, and row is the quotient. Tile 5 with four per row is
  // column 1, row 1, so it spans 0.25 to 0.5 both ways. Tile -1 takes the whole texture whatever
  // the row length.
  const struct {
    const char* name;
    int32_t tilesPerRow, tile;
    float u0, v0, u1, v1;  // left and top, right and bottom
  } cases[] = {
      {"the whole texture", 4, -1, 0.0f, 0.0f, 1.0f, 1.0f},
      {"tile 5 of 4 by 4", 4, 5, 0.25f, 0.25f, 0.5f, 0.5f},
      {"tile 3 of 2 by 2", 2, 3, 0.5f, 0.5f, 1.0f, 1.0f},
      {"the only tile", 1, 0, 0.0f, 0.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cFoliage foliage;
    foliage.SetTilesPerRow(c.tilesPerRow);
    // Equal lower and upper limits pin the blade at (5, 7) with size 2, whatever is drawn.
    ASSERT_TRUE(foliage.AddBladesInRect(1, c.tile, 2, 2, 0x80A0B0C0u, 0, 5, 5, 7, 7, -1, cVector{0, 1, 0}));
    foliage.Prepare(cMatrix(), true);
    ASSERT_EQ(foliage.GetVertexCount(), 4);
    ASSERT_EQ(foliage.GetIndexCount(0), 6);
    const uint16_t* index = foliage.GetIndices16(0);
    // The two triangles share the edge from 1 to 2 and wind the same way, so culling treats both
    // halves alike.
    EXPECT_EQ(std::vector<int>(index, index + 6), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    const cFoliage::sBlade& b = foliage.GetBlade(0);
    const sVertexNormalColorTex* v = Vertices(foliage);
    // Corners run bottom left, bottom right, top left, top right. The bottom pair takes the larger
    // v because v grows downward in the texture.
    const float uvs[4][2] = {{c.u0, c.v1}, {c.u1, c.v1}, {c.u0, c.v0}, {c.u1, c.v0}};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_FLOAT_EQ(v[k].x, b.corners[k].x);
      EXPECT_FLOAT_EQ(v[k].y, b.corners[k].y);
      EXPECT_FLOAT_EQ(v[k].z, b.corners[k].z);
      EXPECT_FLOAT_EQ(v[k].nz, -1.0f);
      EXPECT_EQ(v[k].color, 0x80A0B0C0u);
      EXPECT_FLOAT_EQ(v[k].u, uvs[k][0]);
      EXPECT_FLOAT_EQ(v[k].v, uvs[k][1]);
    }
    EXPECT_FLOAT_EQ(v[2].z, -3.0f) << "the top edge is a height above the base, toward -z";
  }
}

TEST_F(FoliageTest, TheSwayMovesOnlyTheTopEdgeOnOneClockForAllFoliage) {
  cFoliage a, b;
  ASSERT_TRUE(a.AddBladesInRect(2, -1, 4, 4, 0xFFFFFFFFu, 0, 10, 30, 20, 40, 0, cVector{0, 1, 0}));
  // Read instead of assumed to be zero, because other tests in the same process may have moved the
  // clock.
  const float start = cFoliage::GetSwayTime();
  a.Update(0.5f);
  b.Update(0.25f);  // the other model moves the same clock on
  EXPECT_FLOAT_EQ(cFoliage::GetSwayTime(), start + 0.75f);
  // A zero step adds no time, yet a's sway must afterwards match the full 0.75, including the
  // quarter that b added.
  a.Update(0.0f);
  EXPECT_TRUE(a.IsDirty());

  const float time = start + 0.75f;
  const float c = std::sin(time * 0.7f);
  a.Prepare(cMatrix(), true);
  EXPECT_FALSE(a.IsDirty());
  const sVertexNormalColorTex* v = Vertices(a);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const cFoliage::sBlade& blade = a.GetBlade(i);
    // The blade's position shifts the phase, so neighbours do not swing in step. The peak is a
    // quarter of the height: 4 * 0.25 = 1 unit. The y sway is the same amplitude scaled by a
    // factor that depends on time alone.
    const float amplitude = std::sin(time * 1.1f + blade.base.x * 0.01f + blade.base.y * 0.025f) * 4.0f * 0.25f;
    EXPECT_NEAR(blade.swayX, amplitude, 1e-5f);
    EXPECT_NEAR(blade.swayY, amplitude * c, 1e-5f);
    // Nothing has been sorted, so blade i is also quad i, with four vertices each.
    const sVertexNormalColorTex* q = v + 4 * i;
    EXPECT_FLOAT_EQ(q[0].x, blade.corners[0].x) << "the base stays";
    EXPECT_FLOAT_EQ(q[1].y, blade.corners[1].y);
    EXPECT_FLOAT_EQ(q[2].x, blade.corners[2].x + blade.swayX);
    EXPECT_FLOAT_EQ(q[2].y, blade.corners[2].y + blade.swayY);
    EXPECT_FLOAT_EQ(q[3].x, blade.corners[3].x + blade.swayX);
    EXPECT_FLOAT_EQ(q[3].z, blade.corners[3].z);
  }
}

TEST_F(FoliageTest, SortingDrawsTheBladesFromTheSmallestYOn) {
  cFoliage foliage;
  ASSERT_TRUE(foliage.AddBladesInRect(12, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 100, 0, 100, 0, cVector{0, 1, 0}));
  ASSERT_TRUE(foliage.AddBladesInCircle(6, 0, 1, 1, 0xFFFFFFFFu, 0, 50, 50, 0, 40, cVector{0, 1, 0}));
  foliage.SortBlades();
  // Marks the blades met, so that an order which repeats one and loses another fails even if its y
  // values rise.
  std::vector<bool> seen(18, false);
  for (int32_t i = 0; i < 18; ++i) {
    const int32_t blade = foliage.GetDrawOrder(i);
    ASSERT_GE(blade, 0);
    ASSERT_LT(blade, 18);
    seen[blade] = true;
    if (i > 0) {
      EXPECT_LE(foliage.GetBlade(foliage.GetDrawOrder(i - 1)).base.y, foliage.GetBlade(blade).base.y);
    }
  }
  EXPECT_EQ(seen, std::vector<bool>(18, true));
  // Quad i shows the blade at draw position i.
  foliage.Prepare(cMatrix(), true);
  for (int32_t i = 0; i < 18; ++i)
    EXPECT_FLOAT_EQ(Vertices(foliage)[4 * i].y, foliage.GetBlade(foliage.GetDrawOrder(i)).corners[0].y) << i;

  // Blades a world file placed at no number come last, the others in order before them.
  cFoliage odd;
  // Every ordering comparison with NaN is false, so a plain less-than on y gives a sort no
  // consistent order. The three NaN blades are added first and must move behind the twenty others.
  const float nan = std::nanf("");
  ASSERT_TRUE(odd.AddBladesInRect(3, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, nan, nan, 0, cVector{0, 1, 0}));
  ASSERT_TRUE(odd.AddBladesInRect(20, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 100, 0, 100, 0, cVector{0, 1, 0}));
  odd.SortBlades();
  for (int32_t i = 0; i < 23; ++i) {
    const float y = odd.GetBlade(odd.GetDrawOrder(i)).base.y;
    EXPECT_EQ(std::isnan(y), i >= 20) << i;
    if (i > 0 && i < 20) {
      EXPECT_LE(odd.GetBlade(odd.GetDrawOrder(i - 1)).base.y, y) << i;
    }
  }
}

TEST_F(FoliageTest, ClearingLeavesNothingToDrawAndARefillStartsOver) {
  cFoliage foliage;
  ASSERT_TRUE(foliage.AddBladesInRect(5, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 100, 0, 100, 0, cVector{0, 1, 0}));
  foliage.SortBlades();
  foliage.Prepare(cMatrix(), true);
  ASSERT_EQ(foliage.GetVertexCount(), 20);

  foliage.Clear();
  EXPECT_EQ(foliage.GetGroupCount(), 0);
  EXPECT_EQ(foliage.GetBladeCount(), 0);
  // Updating and preparing must work with no blades and bring both counts to zero, not keep the
  // old quads.
  foliage.Update(0.1f);
  foliage.Prepare(cMatrix(), true);
  EXPECT_EQ(foliage.GetVertexCount(), 0);
  EXPECT_EQ(foliage.GetIndexCount(0), 0);

  // No draw position is left over from before, to name a blade that has gone.
  ASSERT_TRUE(foliage.AddBladesInRect(2, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 100, 0, 100, 0, cVector{0, 1, 0}));
  EXPECT_EQ(foliage.GetGroup(0).first, 0);
  EXPECT_EQ(foliage.GetDrawOrder(0), 0);
  EXPECT_EQ(foliage.GetDrawOrder(1), 1);
  foliage.Update(0.1f);
  foliage.Prepare(cMatrix(), true);
  EXPECT_EQ(foliage.GetVertexCount(), 8);
  EXPECT_EQ(foliage.GetIndexCount(0), 12);
}

TEST_F(FoliageTest, CountsTheQuadsCannotHoldAndAtlasesWithoutTilesAreRefused) {
  cLogCapture log;
  cFoliage foliage;
  const cVector up{0, 1, 0};
  // A refused call must leave no empty group behind.
  EXPECT_FALSE(foliage.AddBladesInRect(-1, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 0, 1, 0, up));
  EXPECT_EQ(foliage.GetGroupCount(), 0);
  EXPECT_TRUE(log.Has("Model: Warning: Cannot add -1 blades to foliage holding 0. 16383 blades at most."))
      << log.Only();

  // The limit follows from 16-bit indices: 16383 blades use 65532 vertices, the last numbered
  // 65531.
  ASSERT_TRUE(foliage.AddBladesInRect(cFoliage::kMaxBlades - 1, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 0, 1, 0, up));
  // Refused as a whole: one of the two would fit, but none is added, which is why the single blade
  // below still finds room.
  EXPECT_FALSE(foliage.AddBladesInCircle(2, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 1, up));
  EXPECT_TRUE(log.Has("Model: Warning: Cannot add 2 blades to foliage holding 16382. 16383 blades at most."));
  EXPECT_TRUE(foliage.AddBladesInCircle(1, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 1, up));
  EXPECT_EQ(foliage.GetBladeCount(), cFoliage::kMaxBlades);
  foliage.Prepare(cMatrix(), true);
  EXPECT_EQ(foliage.GetVertexCount(), 4 * cFoliage::kMaxBlades);

  foliage.SetTilesPerRow(0);
  // Zero is raised to one, so the tile arithmetic has a usable divisor and the single tile is the
  // whole texture.
  EXPECT_EQ(foliage.GetTilesPerRow(), 1);
}

}  // namespace
