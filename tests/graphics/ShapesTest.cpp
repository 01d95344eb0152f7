/*
 * Checks the geometry that filled shapes, ribbons and ring polygons build from their points. A
 * test places points, sets widths, bands or rings, calls Rebuild and then reads positions, colours
 * and index order back from the model. Nothing is drawn, so no device or fixture is needed.
 * Changes show only after the next Rebuild, and vertex pointers are fetched again after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/Vertices.h"
#include "graphics/cLine.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cShape.h"

namespace {

std::vector<int> Indices(cModel& m) {
  std::vector<int> out;
  for (int32_t i = 0; i < m.GetIndexCount(0); ++i) out.push_back(m.GetIndices16(0)[i]);
  return out;
}

// Valid for the kPositionColor format. The pointer leads into the model's store and should not be
// kept across a Rebuild.
const sVertexColor* Vertices(cModel& m) { return reinterpret_cast<const sVertexColor*>(m.GetVertices()); }

TEST(ShapesTest, AShapeClipsCornersOfItsOutline) {
  cShape shape;
  shape.SetPoint(1, 10, 0, 0);  // appends a zero point first
  shape.Rebuild();
  EXPECT_EQ(shape.GetVertexCount(), 0);
  EXPECT_EQ(shape.GetIndexCount(0), 0);
  // A convex quad, counter-clockwise with y up.
  shape.SetPoint(2, 10, 10, 5);
  shape.SetPoint(3, 0, 10, 0);
  shape.SetColor(0xFF112233);
  shape.Rebuild();
  ASSERT_EQ(shape.GetVertexCount(), 4);
  // Corner 0 is cut off first as the triangle of its neighbours 3 and 1. That leaves 3, 1, 2 as
  // the last triangle.
  EXPECT_EQ(Indices(shape), (std::vector<int>{3, 0, 1, 3, 1, 2}));
  EXPECT_EQ(Vertices(shape)[2].color, 0xFF112233u);
  EXPECT_FLOAT_EQ(Vertices(shape)[2].z, 0.0f) << "z is kept but not used";
  EXPECT_EQ(shape.GetVertexFormat(), cModel::kPositionColor);
}

TEST(ShapesTest, ARibbonLaysItsBandsBesideThePoints) {
  cLine line;
  line.SetPoint(0, 0, 0, 0);
  line.SetWidth(4.0f, 0xFF00FF00);
  line.Rebuild();
  EXPECT_EQ(line.GetVertexCount(), 0) << "one point draws nothing";

  // Along x: each point has the centre and one vertex 4 away on side A.
  line.SetPoint(1, 10, 0, 0);
  line.m_CentreColor = 0xFFFFFFFF;
  line.Rebuild();
  // Two points with a centre and one outer vertex each. The point's pair comes together, so 0 and
  // 1 belong to the first point and 2 and 3 to the second.
  ASSERT_EQ(line.GetVertexCount(), 4);
  const sVertexColor* v = Vertices(line);
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  EXPECT_FLOAT_EQ(v[1].y, -4.0f) << "side A lies toward the negative offset";
  EXPECT_FLOAT_EQ(v[3].x, 10.0f);
  EXPECT_FLOAT_EQ(v[3].y, -4.0f);
  EXPECT_EQ(v[1].color, 0xFE00FE00u) << "times the white point factor: (c x 255) / 256";
  EXPECT_EQ(Indices(line), (std::vector<int>{2, 0, 1, 1, 3, 2}));

  // A straight run keeps the widths exactly, also between two segments.
  line.SetPoint(2, 20, 0, 0);
  line.AddBand(true, 2.0f, 0xFF0000FF);
  line.Rebuild();
  // With a band on both sides, a cross-section is side B's outer edge, the centre and side A's
  // outer edge, so the middle point owns vertices 3 to 5.
  ASSERT_EQ(line.GetVertexCount(), 9);
  v = Vertices(line);
  EXPECT_FLOAT_EQ(v[3].y, 2.0f) << "side B runs from its outer edge in";
  EXPECT_FLOAT_EQ(v[4].y, 0.0f);
  EXPECT_FLOAT_EQ(v[5].y, -4.0f);
  // Six indices for a band's quad, times two bands, times two segments.
  EXPECT_EQ(line.GetIndexCount(0), 6 * 2 * 2);
}

// Neighbouring segments cannot share vertices here, since a shared one would have to hold two
// colours. Each point is therefore laid down twice, with a centre and one outer vertex each time.
// Closing adds the fourth segment, from point 3 back to point 0.
TEST(ShapesTest, AClosedRibbonWithSegmentColoursHoldsOneColourASegment) {
  cLine line;
  const float square[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (int i = 0; i < 4; ++i) line.SetPoint(i, square[i][0], square[i][1], 0);
  for (int i = 0; i < 4; ++i) line.SetPointColor(i, colors[i]);
  line.m_CentreColor = 0xFFFFFFFF;
  line.SetWidth(1.0f, 0xFFFFFFFF);
  line.SetClosed();
  line.SetSegmentColors();
  line.Rebuild();
  ASSERT_EQ(line.GetVertexCount(), 8 * 2) << "two cross-sections a point";
  ASSERT_EQ(line.GetIndexCount(0), 6 * 4);
  const sVertexColor* v = Vertices(line);
  const std::vector<int> index = Indices(line);
  // A full channel becomes 255 x 255 >> 8 = 254, so red 0xFFFF0000 is expected as 0xFEFE0000; the
  // alpha is scaled the same way.
  for (int segment = 0; segment < 4; ++segment) {
    // Every vertex a segment's triangles use carries the colour of its first point.
    const uint32_t expected = (((colors[segment] >> 16 & 0xFF) * 255 >> 8) << 16) |
                              (((colors[segment] >> 8 & 0xFF) * 255 >> 8) << 8) |
                              ((colors[segment] & 0xFF) * 255 >> 8) | 0xFE000000u;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[index[6 * segment + k]].color, expected) << segment << "," << k;
  }
}

TEST(ShapesTest, ShadingTurnsEachPointGreyByItsEdgesFacing) {
  cLine line;
  line.SetPoint(0, 0, 0, 0);
  line.SetPoint(1, 10, 0, 0);
  line.SetPoint(2, 10, 10, 0);
  // Lit straight along the first edge's normal: full white; the second edge faces away.
  line.ShadeFromLight(0.0f, 0.0f, 1.0f, 0.0f, false);
  EXPECT_EQ(line.GetPointColor(0), 0xFFFFFFFFu);
  EXPECT_EQ(line.GetPointColor(1), 0xFF000000u);
  // The flag turns the lit side round: under the same light point 0 goes from white to black.
  line.ShadeFromLight(0.0f, 0.0f, 1.0f, 0.0f, true);
  EXPECT_EQ(line.GetPointColor(0), 0xFF000000u);
}

TEST(ShapesTest, RingsTurnFromHalfATurnAndNegateYUnlessYRunsDown) {
  cRadialPoly rings;
  rings.SetPointsPerRing(4);
  rings.SetCentreColor(0xFF102030);
  rings.SetRing(0, 10.0f, 0.0f, 0xFFFFFFFF);
  rings.Rebuild();
  // Four vertices for the centre, in its colour, and then four for ring 0, which therefore starts
  // at vertex 4. The four quads between them take 24 indices.
  ASSERT_EQ(rings.GetVertexCount(), 8);
  EXPECT_EQ(rings.GetIndexCount(0), 24);
  const sVertexColor* v = Vertices(rings);
  EXPECT_EQ(v[0].color, 0xFF102030u);
  EXPECT_NEAR(v[4].x, 0.0f, 1e-5f);
  EXPECT_NEAR(v[4].y, 10.0f, 1e-5f);
  rings.SetYDown(true);
  rings.Rebuild();
  EXPECT_NEAR(Vertices(rings)[4].y, -10.0f, 1e-5f);
  EXPECT_EQ(Indices(rings)[0], 4);
  EXPECT_EQ(Indices(rings)[1], 5);
  EXPECT_EQ(Indices(rings)[2], 0);

  // The custom shape resets its table once; later points keep the others.
  rings.SetShapePoint(0, 1, 0, 0);
  ASSERT_TRUE(rings.HasCustomShape());
  rings.SetShapePoint(1, 0, 1, 0);
  EXPECT_FLOAT_EQ(rings.GetShapePoint(0).x, 1.0f);
  EXPECT_FLOAT_EQ(rings.GetShapePoint(2).x, 0.0f);
  rings.SetShapePoint(7, 5, 5, 5);  // beyond the points per ring: ignored
  rings.Rebuild();
  v = Vertices(rings);
  // Y still runs down from the call above, so the half turn alone applies: (0, 10) lands on (0,
  // -10). Point 2 was zeroed by the table's reset and stays at the centre. The tolerance covers
  // the rounding of the turn.
  EXPECT_NEAR(v[4].x, -10.0f, 1e-4f) << "(10, 0) turned by half a turn";
  EXPECT_NEAR(v[5].y, -10.0f, 1e-4f);
  EXPECT_NEAR(v[6].x, 0.0f, 1e-4f);
}

}  // namespace
