/*
 * Checks the vertices and indices that the rectangle, the sprite and the grid build in memory. A
 * test sets fields or calls setters, runs Prepare with an identity matrix, then reads the vertex
 * store back through a cast to the struct that matches the model's format. Quads share one corner
 * order: left top, right top, left bottom, right bottom. The texture test needs a file on disk and
 * a device, so it runs on the resource fixture; the others need no fixture.
 */
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cGrid.h"
#include "graphics/cRectangle.h"
#include "graphics/cSprite.h"

namespace {

// Reads subset 0 through the 16-bit accessor and widens to int, so a whole index list can be
// compared with a braced list in one check.
std::vector<int> Indices(cModel& m) {
  std::vector<int> out;
  for (int32_t i = 0; i < m.GetIndexCount(0); ++i) out.push_back(m.GetIndices16(0)[i]);
  return out;
}

// The cast holds only for a model in the kPositionColorTex format; the grid below uses
// sVertexColor instead. The pointer leads into the model's own store, so it is fetched again after
// a Prepare.
const sVertexColorTex* Quad(const cModel& m) { return reinterpret_cast<const sVertexColorTex*>(m.GetVertices()); }

TEST(QuadTest, ARectangleSpansItsSizeWithItsCornerColours) {
  cRectangle rectangle;
  rectangle.m_Width = 30;
  rectangle.m_Height = 20;
  rectangle.m_Colors[1] = 0xFF00FF00;
  rectangle.m_Colors[3] = 0x800000FF;
  // The size and colours above are plain fields, and writing them tells the model nothing, so the
  // rebuild has to be asked for.
  rectangle.SetDirty();
  rectangle.Prepare(cMatrix(), true);
  ASSERT_EQ(rectangle.GetVertexCount(), 4);
  EXPECT_EQ(rectangle.GetVertexFormat(), cModel::kPositionColorTex);
  // The two triangles share the diagonal between corners 1 and 2. Listing the second as 3, 2, 1
  // gives it the same winding as the first.
  EXPECT_EQ(Indices(rectangle), (std::vector<int>{0, 1, 2, 3, 2, 1}));
  const sVertexColorTex expected[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                       {30, 0, 0, 0xFF00FF00, 1, 0},
                                       {0, 20, 0, 0xFFFFFFFF, 0, 1},
                                       {30, 20, 0, 0x800000FF, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const sVertexColorTex& v = Quad(rectangle)[i];
    EXPECT_FLOAT_EQ(v.x, expected[i].x);
    EXPECT_FLOAT_EQ(v.y, expected[i].y);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.color, expected[i].color);
    EXPECT_FLOAT_EQ(v.u, expected[i].u);
    EXPECT_FLOAT_EQ(v.v, expected[i].v);
  }

  // No area: nothing in use, the stores kept for later.
  const uint8_t* store = rectangle.GetVertices();
  rectangle.m_Height = 0;
  rectangle.Prepare(cMatrix(), true);
  EXPECT_EQ(rectangle.GetVertexCount(), 0);
  EXPECT_EQ(rectangle.GetIndexCount(0), 0);
  EXPECT_EQ(rectangle.GetVertices(), store);
  // Four vertices of 24 bytes: x, y, z, the colour word, u and v take 4 bytes apiece.
  EXPECT_EQ(rectangle.GetVertexBytesReserved(), 4 * 24);
}

struct sSpriteCase {
  const char* name;
  bool corner;
  bool yDown;
  float offsets[4];  // left, top, right, bottom
  float left, top, right, bottom;
};

// Takes the centred, y up case with offsets as the model for the rest: left is -50 + 10 = -40,
// right is 50 + 30 = 80, top is 25 - 10 = 15 and bottom is -25 - 20 = -45. With y down the
// vertical offsets are added instead, so the corner case ends at 50 + 20 = 70.
TEST(QuadTest, SpriteEdgesFollowTheOriginTheAxisAndTheOffsets) {
  const sSpriteCase cases[] = {
      {"centred, y up", false, false, {0, 0, 0, 0}, -50, 25, 50, -25},
      {"corner, y up", true, false, {0, 0, 0, 0}, 0, 50, 100, 0},
      {"centred, y down", false, true, {0, 0, 0, 0}, -50, -25, 50, 25},
      {"corner, y down", true, true, {0, 0, 0, 0}, 0, 0, 100, 50},
      // Positive offsets move edges right and down, whichever way y grows.
      {"centred, y up, offsets", false, false, {0.1f, 0.2f, 0.3f, 0.4f}, -40, 15, 80, -45},
      {"corner, y up, offsets", true, false, {0.1f, 0.2f, 0.3f, 0.4f}, 10, 40, 130, -20},
      {"corner, y down, offsets", true, true, {0.1f, 0.2f, 0.3f, 0.4f}, 10, 10, 130, 70},
  };
  for (const sSpriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    cSprite sprite;
    sprite.SetSize(100, 50);
    sprite.SetCornerOrigin(c.corner);
    sprite.SetYDown(c.yDown);
    sprite.SetEdgeOffsets(c.offsets[0], c.offsets[1], c.offsets[2], c.offsets[3]);
    sprite.Prepare(cMatrix(), true);
    ASSERT_EQ(sprite.GetVertexCount(), 4);
    const sVertexColorTex* v = Quad(sprite);
    EXPECT_FLOAT_EQ(v[0].x, c.left);
    EXPECT_FLOAT_EQ(v[2].x, c.left);
    EXPECT_FLOAT_EQ(v[1].x, c.right);
    EXPECT_FLOAT_EQ(v[3].x, c.right);
    EXPECT_FLOAT_EQ(v[0].y, c.top);
    EXPECT_FLOAT_EQ(v[1].y, c.top);
    EXPECT_FLOAT_EQ(v[2].y, c.bottom);
    EXPECT_FLOAT_EQ(v[3].y, c.bottom);
    EXPECT_EQ(Indices(sprite), (std::vector<int>{0, 1, 2, 3, 2, 1}));
  }
}

TEST(QuadTest, ANewSpriteFacesTheCameraAndKeepsRebuilding) {
  cSprite sprite;
  EXPECT_TRUE(sprite.IsBillboard());
  EXPECT_TRUE(sprite.IsDirty());
  sprite.Prepare(cMatrix(), true);
  EXPECT_TRUE(sprite.IsDirty()) << "rebuilt at every Prepare from now on";
  // Vertex 3 is the right bottom corner. A centred sprite reaches half its width to the right, so
  // 128 means a default width of 256, which the corner origin below shows in full.
  EXPECT_FLOAT_EQ(Quad(sprite)[3].x, 128.0f);
  EXPECT_EQ(Quad(sprite)[0].color, 0xFFFFFFFFu);
  // Setters that do not mark the sprite still show at the next Prepare.
  sprite.SetCornerOrigin(true);
  sprite.Prepare(cMatrix(), true);
  EXPECT_FLOAT_EQ(Quad(sprite)[3].x, 256.0f);
  sprite.SetBillboard(false);
  EXPECT_FALSE(sprite.IsBillboard());
}

TEST(QuadTest, AFadeOfTheModelColourDrivesTheSprite) {
  cSprite sprite;
  sprite.SetColor(0xFF0000FF);
  EXPECT_EQ(sprite.GetColor(), 0xFF0000FFu);
  // The qualified call asks the base class directly: sprite and model must agree on the colour,
  // because the fade runs on the model's.
  EXPECT_EQ(sprite.cModel::GetColor(), 0xFF0000FFu);
  sprite.FadeColor(0xFFFF0000, 1.0f);
  sprite.Update(0.5f);
  sprite.Prepare(cMatrix(), true);
  // Halfway, red has risen and blue has fallen to 127.5, and both round up to 0x80. Alpha is 0xFF
  // at both ends and stays there.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Quad(sprite)[i].color, 0xFF800080u) << i;
  sprite.Update(0.5f);
  sprite.Prepare(cMatrix(), true);
  EXPECT_EQ(Quad(sprite)[0].color, 0xFFFF0000u);
  EXPECT_EQ(sprite.GetColor(), 0xFFFF0000u);
}

// Adds nothing to ResourceTest but a suite name of its own.
class SpriteTextureTest : public ResourceTest {};

TEST_F(SpriteTextureTest, TextureCoordinatesFromFramesOrFromTheUsedPartOfTheTexture) {
  // 256 x 128 with picture in 200 x 100 of it.
  WriteTtx("sheet", TtxBytes(256, 128, 200, 100, std::vector<uint32_t>(256 * 128, 0xFFFFFFFF)));
  cSprite sprite;
  sprite.SetTexture(0, 0, "sheet");
  ASSERT_NE(sprite.GetSubsetTexture(0, 0), nullptr);
  ASSERT_EQ(sprite.GetSubsetTexture(0, 0)->GetUsedWidth(), 200);

  struct sCase {
    const char* name;
    int32_t frame, perRow;
    float ua, va, ub, vb;
    // Corners 1 and 2 need no fields of their own, as they combine the values of these two.
    float u0, v0, u1, v1;  // vertex 0 (left, top) and vertex 3 (right, bottom)
  };
  // The used part is 200 / 256 = 100 / 128 = 0.78125 of the texture both ways, so without a frame
  // a vb of 0.75 gives 0.5859375 at the top edge. With a frame, the cell is 1 / perRow wide and
  // high and the rectangle picks a part of it, unflipped: frame 3 of 2 a row is column 1, row 1,
  // and ua = 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
  const sCase cases[] = {
      // The top edge takes vb and the bottom edge va, within the used part.
      {"no frame", -1, 1, 0, 0, 1, 1, 0, 0.78125f, 0.78125f, 0},
      {"no frame, part", -1, 1, 0.5f, 0.25f, 1, 0.75f, 0.390625f, 0.5859375f, 0.78125f, 0.1953125f},
      // Frames ignore the used part: column 1, row 1 of a 4 x 4 sheet.
      {"frame 5 of 4 a row", 5, 4, 0, 0, 1, 1, 0.25f, 0.25f, 0.5f, 0.5f},
      {"frame 3 of 2 a row, part", 3, 2, 0.5f, 0, 1, 0.5f, 0.75f, 0.5f, 1.0f, 0.75f},
  };
  // One sprite serves all cases, so each sets the frame, the row length and the rectangle again,
  // leaving nothing over from the case before.
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    sprite.SetFrame(c.frame);
    sprite.SetFramesPerRow(c.perRow);
    sprite.SetUVRect(c.ua, c.va, c.ub, c.vb);
    sprite.Prepare(cMatrix(), true);
    const sVertexColorTex* v = Quad(sprite);
    EXPECT_FLOAT_EQ(v[0].u, c.u0);
    EXPECT_FLOAT_EQ(v[0].v, c.v0);
    EXPECT_FLOAT_EQ(v[3].u, c.u1);
    EXPECT_FLOAT_EQ(v[3].v, c.v1);
    EXPECT_FLOAT_EQ(v[1].u, c.u1);
    EXPECT_FLOAT_EQ(v[1].v, c.v0);
    EXPECT_FLOAT_EQ(v[2].u, c.u0);
    EXPECT_FLOAT_EQ(v[2].v, c.v1);
  }
}

TEST(GridTest, LinesAcrossTheCentreWithEveryFifthHighlighted) {
  cGrid grid;
  EXPECT_FALSE(grid.IsDirty()) << "built once by its constructor";
  EXPECT_TRUE(grid.IsLineList());
  EXPECT_EQ(grid.GetVertexFormat(), cModel::kPositionColor);
  // 25 lines on either side of the centre one. Each line has two ends and there are two
  // directions, hence 4 x 51 vertices.
  const int m = 51;
  ASSERT_EQ(grid.GetVertexCount(), 4 * m);
  ASSERT_EQ(grid.GetIndexCount(0), 4 * m);
  const auto* v = reinterpret_cast<const sVertexColor*>(grid.GetVertices());
  // Runs of bottom, top, left and right ends.
  EXPECT_FLOAT_EQ(v[0].x, -250);
  EXPECT_FLOAT_EQ(v[0].y, -250);
  EXPECT_FLOAT_EQ(v[m - 1].x, 250);
  EXPECT_FLOAT_EQ(v[m + 7].y, 250);
  EXPECT_FLOAT_EQ(v[m + 7].x, -180);
  EXPECT_FLOAT_EQ(v[2 * m + 7].x, -250);
  EXPECT_FLOAT_EQ(v[2 * m + 7].y, -180);
  EXPECT_FLOAT_EQ(v[3 * m + 7].x, 250);
  for (int i = 0; i < m; ++i) {
    // Counted from the centre line, number 25, so that one is highlighted too. The remainder is
    // also 0 for negative multiples such as -5.
    const bool highlight = (i - 25) % 5 == 0;
    for (int run = 0; run < 4; ++run)
      EXPECT_EQ(v[run * m + i].color, highlight ? 0xFF505050u : 0xFF303030u) << "line " << i << " run " << run;
  }
  // Line i of the first direction joins vertices i and m + i. The second direction starts at index
  // 2 x m and joins 2 x m + i with 3 x m + i.
  const uint16_t* index = grid.GetIndices16(0);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[1], m);
  EXPECT_EQ(index[2 * 7], 7);
  EXPECT_EQ(index[2 * 7 + 1], m + 7);
  EXPECT_EQ(index[2 * m + 2 * 7], 2 * m + 7);
  EXPECT_EQ(index[2 * m + 2 * 7 + 1], 3 * m + 7);

  // Changed and marked, it rebuilds at the next Prepare.
  grid.m_HalfCount = 1;
  grid.m_Spacing = 2;
  grid.m_HighlightStep = 2;
  grid.SetDirty();
  grid.Prepare(cMatrix(), true);
  ASSERT_EQ(grid.GetVertexCount(), 12);
  // Fetched again after the rebuild. Three lines a way now lie at -2, 0 and 2, and a highlight
  // step of 2 leaves only the middle one bright.
  v = reinterpret_cast<const sVertexColor*>(grid.GetVertices());
  EXPECT_FLOAT_EQ(v[0].x, -2);
  EXPECT_FLOAT_EQ(v[5].y, 2);
  EXPECT_EQ(v[1].color, 0xFF505050u);
  EXPECT_EQ(v[0].color, 0xFF303030u);
}

TEST(GridTest, AGridTooLargeForSixteenBitIndicesKeepsItsLastGeometry) {
  cLogCapture log;
  cGrid grid;
  // 2 x 8191 + 1 lines a way make 65532 vertices, the most that fit.
  grid.m_HalfCount = 8191;
  grid.SetDirty();
  grid.Prepare(cMatrix(), true);
  ASSERT_EQ(grid.GetVertexCount(), 65532);
  EXPECT_EQ(grid.GetIndices16(0)[65531], 65531);
  EXPECT_TRUE(log.Entries().empty());

  // One more line on either side gives 4 x 16385 = 65540 vertices, so sizing is refused with a
  // warning and the earlier counts stay.
  grid.m_HalfCount = 8192;
  grid.Prepare(cMatrix(), true);
  EXPECT_EQ(log.Only(), "Model: Warning: Cannot size model to 65540 vertices. 16-bit indices name at most 65535.");
  EXPECT_EQ(grid.GetVertexCount(), 65532);
  EXPECT_EQ(grid.GetIndexCount(0), 65532);
}

}  // namespace
