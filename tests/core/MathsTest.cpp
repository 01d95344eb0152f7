// Vectors, matrices, boxes and the random generator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/Random.h"
#include "core/cBox.h"
#include "core/cMatrix.h"
#include "core/cVector.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Absolute tolerance for the rounding in sines, cosines and products; tests with exact entries
// pass 0 or compare with EXPECT_EQ instead.
constexpr float kEps = 1e-5f;

// A macro, so that a failure reports the line of the calling test. The reference evaluates the
// argument once and keeps a temporary alive for all three checks; the do-while makes the whole a
// single statement.
#define EXPECT_VEC_NEAR(v, ex, ey, ez) \
  do {                                 \
    const cVector& v_ = (v);           \
    EXPECT_NEAR(v_.x, (ex), kEps);     \
    EXPECT_NEAR(v_.y, (ey), kEps);     \
    EXPECT_NEAR(v_.z, (ez), kEps);     \
  } while (0)

void ExpectMatrixNear(const cMatrix& a, const cMatrix& b, float eps = kEps) {
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.m[k], b.m[k], eps) << "element " << k;
}

cVector Transform(const cVector& p, const cMatrix& m) {
  cVector out;
  VectorTransform(out, p, m);
  return out;
}

cMatrix Translation(float x, float y, float z) {
  // A default cMatrix is the identity, which many tests here rely on as a start or as the expected
  // result.
  cMatrix m;
  m.SetTranslation({x, y, z});
  return m;
}

// Rotation about z by a quarter turn, with exact entries, and a translation.
cMatrix ExactQuarterTurn(float tx, float ty, float tz) {
  // Points are row vectors multiplied from the left, so the rows are the images of the axes: x
  // goes to (0, 1, 0) and y to (-1, 0, 0). Writing the entries out avoids the tiny remainders a
  // cosine of a rounded quarter turn leaves.
  const float r[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  cMatrix m;
  MatrixFromRotation(m, r, {tx, ty, tz});
  return m;
}

// ---- Vectors ----

TEST(VectorTest, Arithmetic) {
  const cVector a{1, 2, 3}, b{4, -6, 8};
  cVector out;
  VectorAdd(out, a, b);
  EXPECT_VEC_NEAR(out, 5, -4, 11);
  VectorSubtract(out, a, b);
  EXPECT_VEC_NEAR(out, -3, 8, -5);
  VectorScale(out, a, -2);
  EXPECT_VEC_NEAR(out, -2, -4, -6);
  EXPECT_FLOAT_EQ(VectorLengthSquared(a), 14);
  EXPECT_FLOAT_EQ(VectorLength({3, 4, 12}), 13);
  // The difference is (-3, 8, -5), its squares 9 + 64 + 25 = 98.
  EXPECT_FLOAT_EQ(VectorDistanceSquared(a, b), 9 + 64 + 25);

  // The output may be one of the inputs.
  cVector v{1, 2, 3};
  VectorAdd(v, v, v);
  EXPECT_VEC_NEAR(v, 2, 4, 6);
  // The output is the second operand this time: (4, -6, 8) - (2, 4, 6) = (2, -10, 2).
  VectorSubtract(v, b, v);
  EXPECT_VEC_NEAR(v, 2, -10, 2);
  VectorScale(v, v, 0.5f);
  EXPECT_VEC_NEAR(v, 1, -5, 1);
}

TEST(VectorTest, ZeroTestAndNormalising) {
  EXPECT_TRUE(VectorIsZero({0, 0, 0}));
  // Negative zero equals zero, so the sign doesn't matter; a comparison of bytes would fail here.
  EXPECT_TRUE(VectorIsZero({-0.0f, 0, -0.0f}));
  // The test is exact, without a tolerance. Going by the squared length would fail: 1e-60 is too
  // small for a float and becomes 0.
  EXPECT_FALSE(VectorIsZero({0, 1e-30f, 0}));
  EXPECT_FALSE(VectorIsZero({0, 0, -1}));

  cVector zero{0, 0, 0};
  // Dividing by a length of zero would give NaN, so a zero vector has to be left as it is.
  VectorNormalize(zero);
  EXPECT_TRUE(VectorIsZero(zero));
  EXPECT_FALSE(std::isnan(zero.x));

  cVector v{3, 0, -4};
  VectorNormalize(v);
  EXPECT_VEC_NEAR(v, 0.6f, 0, -0.8f);

  cVector w{0, 2, 0};
  VectorSetLength(w, 5);
  EXPECT_VEC_NEAR(w, 0, 5, 0);
  cVector u{1, 1, 1};
  // A negative length reverses the direction: (1, 1, 1) has length sqrt(3), so it is scaled by -1.
  VectorSetLength(u, -std::sqrt(3.0f));
  EXPECT_VEC_NEAR(u, -1, -1, -1);
}

TEST(VectorTest, TransformAddsTheTranslation) {
  cMatrix m = ExactQuarterTurn(10, 20, 30);
  EXPECT_VEC_NEAR(Transform({1, 0, 0}, m), 10, 21, 30);
  EXPECT_VEC_NEAR(Transform({0, 1, 0}, m), 9, 20, 30);
  EXPECT_VEC_NEAR(Transform({0, 0, 2}, m), 10, 20, 32);
  cVector p{1, 2, 3};
  VectorTransformInPlace(p, m);
  // (1, 2, 3) turns to (-2, 1, 3), and the translation (10, 20, 30) makes it (8, 21, 33).
  EXPECT_VEC_NEAR(p, 8, 21, 33);
}

// ---- Matrices ----

TEST(MatrixTest, AffineProductAppliesTheLeftMatrixFirst) {
  // Translate by (1, 2, 3), then turn about z and move by (10, 0, 0); junk in
  // the fourth column of the inputs must not reach the product.
  cMatrix a = Translation(1, 2, 3);
  // Elements 3, 7, 11 and 15 are the fourth column. The affine product takes them as 0, 0, 0, 1
  // whatever they hold, so it can't be used for projections.
  a.m[3] = a.m[7] = a.m[11] = 7;
  a.m[15] = 9;
  cMatrix b = ExactQuarterTurn(10, 0, 0);
  b.m[3] = 5;
  b.m[15] = 2;
  cMatrix out;
  MatrixMultiply(out, a, b);
  // The origin moves to (1, 2, 3), turns to (-2, 1, 3) and shifts by 10 to (8, 1, 3). In the other
  // order the translation would be (11, 2, 3).
  cMatrix expected = ExactQuarterTurn(8, 1, 3);
  ExpectMatrixNear(out, expected);
  EXPECT_VEC_NEAR(Transform({0, 0, 0}, out), 8, 1, 3);

  // The output may alias an input.
  MatrixMultiply(a, a, b);
  ExpectMatrixNear(a, expected);
}

TEST(MatrixTest, AffineProductComposesTransforms) {
  cMatrix a = Translation(0.5f, -1, 2);
  MatrixRotateX(a, 0.7f);
  MatrixRotateZ(a, -0.3f);
  cMatrix b = Translation(3, 1, -2);
  MatrixRotateY(b, 1.1f);
  cMatrix ab;
  MatrixMultiply(ab, a, b);
  for (const cVector& p : {cVector{1, 2, 3}, cVector{-4, 0.5f, 0}, cVector{0, 0, 0}}) {
    // Going through a and then b must equal going through the product with a on the left.
    cVector viaBoth = Transform(Transform(p, a), b);
    cVector viaProduct = Transform(p, ab);
    EXPECT_VEC_NEAR(viaProduct, viaBoth.x, viaBoth.y, viaBoth.z);
  }
}

TEST(MatrixTest, FullProductUsesEveryElement) {
  cMatrix a, ones;
  for (int k = 0; k < 16; ++k) {
    a.m[k] = static_cast<float>(k + 1);
    ones.m[k] = 1;
  }
  cMatrix out;
  MatrixMultiply4x4(out, a, ones);
  // Each element of a times ones is the sum of its row in a, such as 1 + 2 + 3 + 4 = 10. With the
  // factors exchanged the sums would run down the columns, 28, 32, 36 and 40.
  const float rowSums[4] = {10, 26, 42, 58};
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(out.m[k], rowSums[k / 4]) << k;

  cMatrix identity;
  MatrixMultiply4x4(out, identity, a);
  ExpectMatrixNear(out, a);
  // An element written too early would enter later sums, so the product must be complete before it
  // replaces a.
  MatrixMultiply4x4(a, a, ones);  // aliasing
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(a.m[k], rowSums[k / 4]) << k;
}

TEST(MatrixTest, FromRotationFillsTheRotationAndTranslation) {
  const float r[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  cMatrix m;
  // Filled with -1 first, so that an element the function fails to write shows up.
  for (float& e : m.m) e = -1;
  MatrixFromRotation(m, r, {10, 11, 12});
  const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], expected[k]) << k;
}

TEST(MatrixTest, QuarterTurnsAboutEachAxis) {
  const struct {
    const char* what;
    // The four rotations share this signature, so one loop covers them. Each starts from the
    // identity, where rotating before or after makes no difference; the next test separates the
    // two.
    void (*rotate)(cMatrix&, float);
    cVector from, to;
  } cases[] = {
      {"x", MatrixRotateX, {0, 1, 0}, {0, 0, 1}},          {"x", MatrixRotateX, {0, 0, 1}, {0, -1, 0}},
      {"y", MatrixRotateY, {0, 0, 1}, {1, 0, 0}},          {"y", MatrixRotateY, {1, 0, 0}, {0, 0, -1}},
      {"z", MatrixRotateZ, {1, 0, 0}, {0, 1, 0}},          {"z", MatrixRotateZ, {0, 1, 0}, {-1, 0, 0}},
      {"post z", MatrixPostRotateZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cMatrix m;
    c.rotate(m, kPi / 2);
    EXPECT_VEC_NEAR(Transform(c.from, m), c.to.x, c.to.y, c.to.z);
  }
}

TEST(MatrixTest, RotationsActInTheLocalFrameAndPostRotationInTheParent) {
  // Rotating a moved frame turns it in place; post-rotating turns it about the origin.
  cMatrix local = Translation(5, 0, 0);
  MatrixRotateZ(local, kPi / 2);
  EXPECT_VEC_NEAR(Transform({0, 0, 0}, local), 5, 0, 0);
  // (1, 0, 0) turns to (0, 1, 0) first and is then moved by 5 along x.
  EXPECT_VEC_NEAR(Transform({1, 0, 0}, local), 5, 1, 0);

  cMatrix post = Translation(5, 0, 0);
  MatrixPostRotateZ(post, kPi / 2);
  EXPECT_VEC_NEAR(Transform({0, 0, 0}, post), 0, 5, 0);
  // Here the move comes first: (1, 0, 0) goes to (6, 0, 0), and the turn about the origin takes
  // that to (0, 6, 0).
  EXPECT_VEC_NEAR(Transform({1, 0, 0}, post), 0, 6, 0);

  // R x M: the point is turned first, then taken through M.
  cMatrix m = Translation(1, 2, 3);
  MatrixRotateY(m, 0.4f);
  cMatrix turned = m;
  MatrixRotateX(turned, 0.9f);
  cMatrix rx;
  MatrixRotateX(rx, 0.9f);
  const cVector p{0.3f, -2, 1.5f};
  cVector expected = Transform(Transform(p, rx), m);
  EXPECT_VEC_NEAR(Transform(p, turned), expected.x, expected.y, expected.z);
}

TEST(MatrixTest, EulerSetsOnlyTheRotationTurningAboutXThenYThenZ) {
  cMatrix m;
  MatrixRotateZ(m, 1.0f);
  m.SetTranslation({4, 5, 6});
  m.m[3] = 0.25f;  // the fourth column is not touched
  // Zero angles still write: the earlier turn about z is replaced by the identity, not combined
  // with it, while the translation and the fourth column stay.
  MatrixSetEuler(m, 0, 0, 0);
  const float expected[16] = {1, 0, 0, 0.25f, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], expected[k], kEps) << k;

  // (0, 1, 0): about x to (0, 0, 1), then about y to (1, 0, 0).
  cMatrix e;
  MatrixSetEuler(e, kPi / 2, kPi / 2, 0);
  EXPECT_VEC_NEAR(Transform({0, 1, 0}, e), 1, 0, 0);
  // Then about z: (1, 0, 0) to (0, 1, 0).
  MatrixSetEuler(e, kPi / 2, kPi / 2, kPi / 2);
  EXPECT_VEC_NEAR(Transform({0, 1, 0}, e), 0, 1, 0);
}

TEST(MatrixTest, RigidInverseUndoesRotationAndTranslation) {
  cMatrix m = Translation(3, -7, 2);
  MatrixRotateX(m, 0.5f);
  MatrixRotateZ(m, 1.2f);
  // The input here is made of turns and a translation. Scale or shear needs the general inverse
  // further down.
  m.m[3] = m.m[11] = 4;  // junk in the fourth column is dropped
  cMatrix inverse;
  MatrixInvertRigid(inverse, m);
  EXPECT_EQ(inverse.m[3], 0);
  EXPECT_EQ(inverse.m[7], 0);
  EXPECT_EQ(inverse.m[11], 0);
  EXPECT_EQ(inverse.m[15], 1);
  for (const cVector& p : {cVector{1, 2, 3}, cVector{0, 0, 0}, cVector{-5, 4, 0.5f}}) {
    cVector back = Transform(Transform(p, m), inverse);
    EXPECT_VEC_NEAR(back, p.x, p.y, p.z);
  }
  cMatrix product;
  // The affine product ignores m's fourth column, so the junk there doesn't keep this from being
  // the identity.
  MatrixMultiply(product, m, inverse);
  ExpectMatrixNear(product, cMatrix());
}

TEST(MatrixTest, GeneralInverse) {
  // Scale, shear and a projective column.
  cMatrix m;
  const float values[16] = {2, 0.5f, 0, 0.1f, 0, 3, 1, 0, 1, 0, 4, 0.2f, 5, -2, 1, 1};
  for (int k = 0; k < 16; ++k) m.m[k] = values[k];
  cMatrix inverse, product;
  // Takes the source first and the output second, the reverse of MatrixInvertRigid and the
  // products.
  MatrixInverse(m, inverse);
  // The full product is needed, since the fourth column holds 0.1 and 0.2. The inverse is tried on
  // both sides, because a one-sided check could hide an error.
  MatrixMultiply4x4(product, m, inverse);
  ExpectMatrixNear(product, cMatrix(), 1e-5f);
  MatrixMultiply4x4(product, inverse, m);
  ExpectMatrixNear(product, cMatrix(), 1e-5f);
}

TEST(MatrixTest, GeneralInverseSwapsRowsForAZeroPivot) {
  // m0 is exactly 0 and m4 is not: rows 0 and 1 are swapped first, and the
  // exact entries give the exact inverse of the rotation.
  cMatrix m = ExactQuarterTurn(3, 4, 5);
  cMatrix inverse, rigid;
  MatrixInverse(m, inverse);
  MatrixInvertRigid(rigid, m);
  // Compared without a tolerance: the entries are 0, 1, -1 and small whole numbers, so elimination
  // has nothing to round.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(inverse.m[k], rigid.m[k]) << k;

  // A zero pivot in a later column as well.
  cMatrix p;
  // Columns 0 and 2 find their pivots in each other's rows. The pivots 4, 2 and 1 are powers of
  // two, whose reciprocals are exact in binary, and that allows the tolerance of 0 below.
  const float values[16] = {0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0, 0, 1, 1, 1, 1};
  for (int k = 0; k < 16; ++k) p.m[k] = values[k];
  MatrixInverse(p, inverse);
  cMatrix product;
  MatrixMultiply4x4(product, p, inverse);
  ExpectMatrixNear(product, cMatrix(), 0);
}

TEST(MatrixTest, SingularMatrixGivesNonFiniteValues) {
  cMatrix m;
  m.m[5] = 0;  // row 1 is zero
  cMatrix inverse;
  // The zero row leaves no pivot to divide by. The sign of failure is infinity or NaN in the
  // output, so a caller that may pass a singular matrix has to look for it.
  MatrixInverse(m, inverse);
  bool nonFinite = false;
  for (float e : inverse.m) nonFinite = nonFinite || !std::isfinite(e);
  EXPECT_TRUE(nonFinite);
}

TEST(MatrixTest, LookAt) {
  // The scene body's use: a unit direction from the origin with up (0, 0, -1).
  cMatrix m;
  MatrixLookAt(m, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}, 0);
  ExpectMatrixNear(m, cMatrix());

  // Local y points at the target; the translation takes the eye's products.
  MatrixLookAt(m, {1, 3, 3}, {1, 2, 3}, {0, 0, -5}, 0);
  // The eye (1, 2, 3) has products 1 with the side axis, -3 with the unit up (0, 0, -1) and 2 with
  // the direction (0, 1, 0); negated, they give -1, 3, -2. The up vector of length 5 is normalised
  // on the way, or the rotation would be scaled.
  const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 3, -2, 1};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], expected[k], kEps) << k;

  MatrixLookAt(m, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}, 0);
  EXPECT_VEC_NEAR(Transform({0, 1, 0}, m), 1, 0, 0);  // local y along the direction
  EXPECT_VEC_NEAR(Transform({1, 0, 0}, m), 0, -1, 0);

  // The roll post-rotates about z by its negative.
  MatrixLookAt(m, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}, kPi / 2);
  cMatrix rolled;
  MatrixPostRotateZ(rolled, -kPi / 2);
  ExpectMatrixNear(m, rolled);
}

TEST(MatrixTest, Perspective) {
  cMatrix m;
  ASSERT_TRUE(MatrixPerspective(m, kPi / 2, 2, 1, 11));
  // Half the field of view is 45 degrees, whose cotangent is 1; the aspect of 2 halves it for x.
  // The depth scale is 11 / (11 - 1) = 1.1 with offset -1.1. Depth 1 gives (1.1 - 1.1) / 1 = 0 and
  // depth 11 gives (12.1 - 1.1) / 11 = 1.
  const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0};
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], expected[k], kEps) << k;

  const struct {
    const char* what;
    // The planes are refused when they lie too close together in either order: 0.005 apart fails,
    // 0.02 passes at the end. For a full turn, the sine of the half angle isn't exactly zero in
    // floats, so that refusal needs a tolerance as well.
    float fov, nearZ, farZ;
  } refused[] = {{"near and far 0.005 apart", kPi / 2, 1, 1.005f},
                 {"far before near by 0.005", kPi / 2, 1.005f, 1},
                 {"no field of view", 0, 1, 100},
                 {"a full turn", 2 * kPi, 1, 100}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    cMatrix untouched = Translation(1, 2, 3);
    EXPECT_FALSE(MatrixPerspective(untouched, r.fov, 1, r.nearZ, r.farZ));
    // A refusal must leave the output alone, so a caller that ignores the result keeps its old
    // matrix.
    ExpectMatrixNear(untouched, Translation(1, 2, 3), 0);
  }
  EXPECT_TRUE(MatrixPerspective(m, kPi / 2, 1, 1, 1.02f));
}

TEST(MatrixTest, OrthoMapsTheBoxCorners) {
  cMatrix m;
  MatrixOrtho(m, 0, 1024, 768, 0, 1000, -1000);
  // The third argument, 768, lands at y = -1 and the fourth, 0, at y = 1, which turns a y axis
  // that grows downward. Depth runs from 0 to 1, not from -1 to 1: z = 1000 gives 1 and z = -1000
  // gives 0.
  EXPECT_VEC_NEAR(Transform({0, 768, 1000}, m), -1, -1, 1);
  EXPECT_VEC_NEAR(Transform({1024, 0, -1000}, m), 1, 1, 0);
  EXPECT_VEC_NEAR(Transform({512, 384, 0}, m), 0, 0, 0.5f);
  for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 11}) EXPECT_EQ(m.m[k], 0) << k;
  EXPECT_EQ(m.m[15], 1);
}

// ---- Boxes ----

TEST(BoxTest, CornersAndExtents) {
  cBox box;
  box.Set({-1, 2, 3}, {4, 8, 3.5f});
  EXPECT_VEC_NEAR(box.GetMax(), 4, 8, 3.5f);
  EXPECT_VEC_NEAR(box.GetMin(), -1, 2, 3);
  EXPECT_FLOAT_EQ(box.GetWidth(), 5);
  EXPECT_FLOAT_EQ(box.GetHeight(), 6);
  EXPECT_FLOAT_EQ(box.GetDepth(), 0.5f);
  // Both corners go to the origin. A cleared box is thus a single point there, not a special empty
  // state.
  box.Clear();
  EXPECT_TRUE(VectorIsZero(box.GetMin()));
  EXPECT_TRUE(VectorIsZero(box.GetMax()));
}

TEST(BoxTest, DisjointOnlyWhenSeparatedOnSomeAxis) {
  cBox unit;
  unit.Set({0, 0, 0}, {1, 1, 1});
  const struct {
    const char* what;
    cVector min, max;
    // One separated axis is enough, as the last case shows. Faces, edges or corners that merely
    // touch count as overlapping, so the comparisons must be strict.
    bool disjoint;
  } cases[] = {
      {"same box", {0, 0, 0}, {1, 1, 1}, false},
      {"inside", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, false},
      {"around", {-1, -1, -1}, {2, 2, 2}, false},
      {"overlapping", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, false},
      {"sharing the x face", {1, 0, 0}, {2, 1, 1}, false},
      {"sharing the y face", {0, -1, 0}, {1, 0, 1}, false},
      {"sharing the z face", {0, 0, 1}, {1, 1, 2}, false},
      {"touching at a corner", {1, 1, 1}, {2, 2, 2}, false},
      {"beyond x", {1.01f, 0, 0}, {2, 1, 1}, true},
      {"before x", {-2, 0, 0}, {-0.01f, 1, 1}, true},
      {"beyond y", {0, 1.01f, 0}, {1, 2, 1}, true},
      {"before y", {0, -2, 0}, {1, -0.01f, 1}, true},
      {"beyond z", {0, 0, 1.01f}, {1, 1, 2}, true},
      {"before z", {0, 0, -2}, {1, 1, -0.01f}, true},
      {"overlapping in x and y only", {0.5f, 0.5f, 3}, {2, 2, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cBox other;
    other.Set(c.min, c.max);
    EXPECT_EQ(BoxesDisjoint(unit, other), c.disjoint);
    // Asked both ways round, since a test for just one side of an axis would pass in one order and
    // fail in the other.
    EXPECT_EQ(BoxesDisjoint(other, unit), c.disjoint);
    EXPECT_EQ(cBox::Overlaps(unit, other), !c.disjoint);
  }
}

// ---- Random numbers ----

TEST(RandomTest, SequenceFromSeedZero) {
  uint32_t seed = 0;
  // A step is seed * 69069 + 1 modulo 2^32, and the result is the new seed divided by 2^32. From
  // seed 0 that is 1 / 2^32.
  EXPECT_EQ(RandomFloat(seed, 1), 1.0f / 4294967296.0f);
  EXPECT_EQ(seed, 1u);
  EXPECT_EQ(RandomInt(seed, 10), 5);
  EXPECT_EQ(seed, 69070u);

  seed = 0;
  // The same fraction stretched over the range: 2 + (4 - 2) / 2^32.
  EXPECT_FLOAT_EQ(RandomRange(seed, 2, 4), 2 + 2 / 4294967296.0f);
  seed = 0;
  EXPECT_EQ(RandomFloat(seed, 3), 3 / 4294967296.0f);
}

TEST(RandomTest, SeedAdvancesModulo2To32) {
  uint32_t seed = 0xFFFFFFFFu;
  RandomFloat(seed, 1);
  // 0xFFFFFFFF is -1 modulo 2^32, so the step gives -69069 + 1. Unsigned arithmetic wraps by
  // definition, where a signed seed would overflow.
  EXPECT_EQ(seed, 0u - 69069u + 1u);

  // Every call advances once, whichever form it is.
  uint32_t a = 12345, b = 12345;
  RandomInt(a, 7);
  RandomRange(a, 0, 1);
  RandomFloat(b, 1);
  RandomFloat(b, 1);
  // One integer and one range draw leave the same seed as two float draws, so exchanging one form
  // for another doesn't shift the numbers that follow.
  EXPECT_EQ(a, b);
}

TEST(RandomTest, UnitStaysBelowOne) {
  // The seed before the one that gives 0xFFFFFFFF, whose quotient rounds to 1 as a float.
  uint32_t inverse = 69069;
  // The square of an odd number is 1 modulo 8, so 69069 is its own inverse in the low 3 bits. Each
  // step doubles the correct bits, 6, 12, 24, 48, so 32 are reached after four and the fifth is
  // spare.
  for (int i = 0; i < 5; ++i) inverse *= 2 - 69069u * inverse;  // Newton's step for the inverse mod 2^32
  ASSERT_EQ(inverse * 69069u, 1u);
  // Solves before * 69069 + 1 = 0xFFFFFFFF for the seed.
  const uint32_t before = (0xFFFFFFFFu - 1u) * inverse;

  uint32_t seed = before;
  float u = RandomFloat(seed, 1);
  ASSERT_EQ(seed, 0xFFFFFFFFu);
  // 4294967295 / 2^32 rounds to 1 in a float, so the generator has to hold it below. Otherwise a
  // draw scaled by n could reach n itself. The second bound makes sure the value stays near 1 and
  // isn't wrapped to 0.
  EXPECT_LT(u, 1.0f);
  EXPECT_GT(u, 0.9999f);
}

TEST(RandomTest, IntegersUseTheSeedShiftedRight) {
  // The shift is unsigned: seeds at or above 2^31 give large positive values.
  const struct {
    uint32_t seed;
    int n;
    uint32_t next;
    int value;
  } cases[] = {{0, 10, 1, 0},
               {1, 10, 69070, 5},
               {123456789, 1000, 1526876882, 441},
               {0xFFFFFFFFu, 1000, 4294898228u, 114},
               {0xFFFFFFFEu, 3, 4294829159u, 2},
               {7, 1, 483484, 0},
               {99, 2147483647, 6837832, 3418916}};
  for (const auto& c : cases) {
    uint32_t seed = c.seed;
    // The new seed shifted right by one bit, modulo n. Seed 1 steps to 69070, half of it is 34535,
    // and modulo 10 that is 5. Dropping the top bit this way makes the value fit a non-negative
    // int.
    EXPECT_EQ(RandomInt(seed, c.n), c.value) << c.seed;
    EXPECT_EQ(seed, c.next) << c.seed;
  }
  // A count of 0 still uses up a step, so the numbers drawn afterwards don't depend on whether a
  // count was zero.
  uint32_t seed = 42;
  EXPECT_EQ(RandomInt(seed, 0), 0) << "no division by zero";
  EXPECT_EQ(seed, 42u * 69069u + 1u) << "the seed still advances";
}

}  // namespace
