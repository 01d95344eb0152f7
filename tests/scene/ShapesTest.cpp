/*
 * Collides spheres, segments and planes in pairs and checks the contact that comes back, then
 * checks the bounds and inertia the shapes derive from their sizes. A case places two shapes,
 * calls Collide on one with the other and reads the result from the contact. Between spheres and
 * segments the normal points from A to B, and depth is the overlap, negative across a gap. In a
 * mixed pair the kind of shape decides which is A, not the side the call is made on: the segment
 * is A against a sphere, the plane is A against a segment.
 */
#include <gtest/gtest.h>

#include "scene/cpLine.h"
#include "scene/cpPlane.h"
#include "scene/cpPoint.h"
#include "scene/cpSphere.h"

namespace {

void ExpectVector(const cVector& actual, const cVector& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

struct sSphereCase {
  const char* name;
  cVector a;
  float ra;
  cVector b;
  float rb;
  bool hit;
  cVector normal;  // the raw difference when there is no hit
  float depth;
  cVector point;
};

TEST(ShapesTest, SphereAgainstSphere) {
  // Depth is the sum of the radii less the distance, and the point lies halfway between the two
  // surfaces. For the unequal radii that is 2 + 1 - 2.5 = 0.5, with surfaces at z = -2 and z =
  // -1.5 and the point at -1.75. With one shared centre there is no direction to take, so the
  // normal is zero, the depth is the full sum and the point is the centre.
  const sSphereCase cases[] = {
      {"overlapping", {0, 0, 0}, 1, {1.5f, 0, 0}, 1, true, {1, 0, 0}, 0.5f, {0.75f, 0, 0}},
      {"apart", {0, 0, 0}, 1, {3, 0, 0}, 1, false, {3, 0, 0}, -1.0f, {}},
      {"touching", {0, 0, 0}, 1, {0, 2, 0}, 1, true, {0, 1, 0}, 0.0f, {0, 1, 0}},
      {"unequal radii", {0, 0, 0}, 2, {0, 0, -2.5f}, 1, true, {0, 0, -1}, 0.5f, {0, 0, -1.75f}},
      {"same centre", {2, 3, 4}, 1, {2, 3, 4}, 0.5f, true, {0, 0, 0}, 1.5f, {2, 3, 4}},
  };
  for (const sSphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    cpSphere a, b;
    a.SetRadius(c.ra);
    a.SetPosition(c.a);
    b.SetRadius(c.rb);
    b.SetPosition(c.b);
    cContact contact;
    EXPECT_EQ(a.Collide(contact, &b, true), c.hit);
    EXPECT_EQ(contact.hit, c.hit ? 1 : 0);
    EXPECT_EQ(contact.A, &a);
    EXPECT_EQ(contact.B, &b);
    EXPECT_EQ(contact.GetOther(&a), &b);
    EXPECT_EQ(contact.GetOther(&b), &a);
    ExpectVector(contact.normal, c.normal);
    EXPECT_NEAR(contact.depth, c.depth, 1e-5f);
    if (c.hit) ExpectVector(contact.point, c.point);
  }
}

struct sLineCase {
  const char* name;
  cVector centre;
  float radius;
  bool hit;
  cVector normal;
  float depth;
  cVector point;
};

TEST(ShapesTest, SegmentAgainstSphereUsesTheClosestPointOfTheSegment) {
  // The closest point is held to the ends of the segment: a centre at x = 11 is measured from x =
  // 10, not from the line running on. The distance is then 1 and the depth 2 - 1 = 1. The expected
  // point is 1.5 from the closest point along the normal, so it lies beyond the sphere's centre.
  const sLineCase cases[] = {
      {"beside the middle", {5, 1, 0}, 2, true, {0, 1, 0}, 1.0f, {5, 1.5f, 0}},
      {"past the end", {11, 0, 0}, 2, true, {1, 0, 0}, 1.0f, {11.5f, 0, 0}},
      {"behind the start", {-1, 0, 0}, 2, true, {-1, 0, 0}, 1.0f, {-1.5f, 0, 0}},
      {"out of reach", {5, 3, 0}, 2, false, {}, -1.0f, {}},
  };
  for (const sLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    cpLine line;
    line.SetPosition(0, 0, 0);
    line.SetEnd({10, 0, 0});
    cpSphere sphere;
    sphere.SetRadius(c.radius);
    sphere.SetPosition(c.centre);
    cContact contact;
    EXPECT_EQ(line.Collide(contact, &sphere, true), c.hit);
    EXPECT_EQ(contact.A, &line);
    EXPECT_NEAR(contact.depth, c.depth, 1e-5f);
    if (!c.hit) continue;
    ExpectVector(contact.normal, c.normal);
    ExpectVector(contact.point, c.point);

    // Asked from the sphere's side, the segment runs the test: A is the segment.
    cContact swapped;
    EXPECT_TRUE(sphere.Collide(swapped, &line, true));
    EXPECT_EQ(swapped.A, &line);
    EXPECT_EQ(swapped.B, &sphere);
    ExpectVector(swapped.point, c.point);
  }
}

TEST(ShapesTest, PlaneMeetsTheWholeLineOfASegment) {
  cBody parent;  // the plane sits at height 5 through its parent: the world matrix counts
  cpPlane plane;
  parent.SetPosition(0, 0, 5);
  parent.Transform(cMatrix(), false);
  plane.Transform(parent.GetWorldMatrix(), false);

  // The segment only gives a direction here; the plane is met wherever the endless line through it
  // reaches z = 5. The slanted one climbs 1 for each 1 along x and so meets it at x = 5, far past
  // its end. A parallel or zero-length segment never changes height and has no such point.
  struct sCase {
    const char* name;
    cVector start;
    cVector end;
    bool hit;
    cVector point;
  } const cases[] = {
      {"crossing", {0, 0, 0}, {0, 0, 10}, true, {0, 0, 5}},
      {"ending before the plane", {0, 0, 0}, {0, 0, 1}, true, {0, 0, 5}},
      {"slanted", {0, 0, 0}, {1, 0, 1}, true, {5, 0, 5}},
      {"parallel", {0, 0, 0}, {1, 0, 0}, false, {}},
      {"of no length", {1, 1, 1}, {1, 1, 1}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cpLine line;
    line.SetPosition(c.start);
    line.SetEnd(c.end);
    cContact contact;
    EXPECT_EQ(plane.Collide(contact, &line, true), c.hit);
    EXPECT_EQ(contact.A, &plane);
    EXPECT_EQ(contact.B, &line);
    if (!c.hit) continue;
    ExpectVector(contact.point, c.point);
    ExpectVector(contact.normal, {0, 0, -1});
    EXPECT_EQ(contact.depth, 0.0f);

    cContact swapped;
    EXPECT_TRUE(line.Collide(swapped, &plane, true));
    EXPECT_EQ(swapped.A, &plane);
  }
}

TEST(ShapesTest, PairsWithoutATestNeverTouch) {
  cpSphere sphere;
  cpLine line;
  cpPlane plane;
  cpPoint point;
  cPhysicsEntity plain;
  cpLine otherLine;
  cpPlane otherPlane;
  // Everything overlaps everything at the origin.
  line.SetEnd({0, 0, 1});
  otherLine.SetEnd({0, 0, 1});
  point.SetPosition(0, 0, 0.5f);

  struct sPair {
    const char* name;
    cPhysicsEntity* a;
    cPhysicsEntity* b;
  } const pairs[] = {
      {"sphere and plane", &sphere, &plane}, {"plane and sphere", &plane, &sphere},
      {"line and line", &line, &otherLine}, {"plane and plane", &plane, &otherPlane},
      {"point and sphere", &point, &sphere}, {"sphere and point", &sphere, &point},
      {"point and line", &point, &line},     {"plain and sphere", &plain, &sphere},
  };
  for (const sPair& p : pairs) {
    SCOPED_TRACE(p.name);
    cContact contact;
    // False here means that the pair has no test, not that the shapes are apart.
    EXPECT_FALSE(p.a->Collide(contact, p.b, true));
    EXPECT_EQ(contact.hit, 0);
  }
}

TEST(ShapesTest, BoundsAndInertiaComeFromTheShape) {
  cpSphere sphere;
  sphere.SetRadius(2);
  sphere.SetMass(5);
  sphere.SetPosition(1, 1, 1);
  sphere.Update(0, 0);
  EXPECT_EQ(sphere.GetBoundingRadius(), 2.0f);
  ExpectVector(sphere.GetWorldBox().min, {-1, -1, -1});
  ExpectVector(sphere.GetWorldBox().max, {3, 3, 3});
  EXPECT_FLOAT_EQ(sphere.GetInertia().m[0], 8.0f);  // 0.4 * 5 * 2^2
  EXPECT_FLOAT_EQ(sphere.GetInertia().m[10], 8.0f);
  // Elements 0, 5 and 10 are the diagonal of the 4x4 matrix; the inverse of 8 is 0.125.
  EXPECT_FLOAT_EQ(sphere.GetInverseInertia().m[5], 0.125f);
  EXPECT_EQ(sphere.GetShapeWord(), "Sphere");

  cpLine line;
  line.SetPosition(4, 0, -2);
  line.SetEnd({1, 4, -2});
  line.Update(0, 0);
  // The radius is the full length from the start, not half of it: the ends differ by (-3, 4, 0),
  // which is 5 long. The local box below holds the same coordinates as the world box, so it is not
  // relative to the start.
  EXPECT_FLOAT_EQ(line.GetBoundingRadius(), 5.0f);
  ExpectVector(line.GetWorldBox().min, {1, 0, -2});
  ExpectVector(line.GetWorldBox().max, {4, 4, -2});
  ExpectVector(line.GetLocalBox().max, {4, 4, -2});
  // Moving the start alone leaves the boxes until the bounds are recomputed.
  line.SetPosition(9, 9, 9);
  // Update does not rebuild the boxes either: the corner stays at 4, 4, -2 with the start now at
  // 9, 9, 9.
  line.Update(0, 0);
  ExpectVector(line.GetWorldBox().max, {4, 4, -2});
  EXPECT_FALSE(line.IsDynamic());
  EXPECT_EQ(line.GetShapeWord(), "Line");

  cpPlane plane;
  EXPECT_TRUE(plane.IsGlobal());
  EXPECT_FALSE(plane.IsDynamic());
  EXPECT_EQ(plane.GetShapeWord(), "Plane");
  cpPoint point;
  EXPECT_EQ(point.GetShapeWord(), "None");
}

}  // namespace
