/*
 * Steps whole worlds of bodies and compares what contacts do to them with values worked out by
 * hand. The world's Step finds touching neighbours, changes their momentum and pushes them apart,
 * but does not carry bodies along by their velocity; that is left to each body's Update, so tests
 * that need motion call the two in turn. A body that keeps its contacts has them reported instead
 * of resolved, except against a plane. Other tests remove or delete bodies in the middle of a
 * step, repeat a run with another memory layout, and check names, order and membership of one
 * world at a time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "scene/cHashSection.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpLine.h"
#include "scene/cpPlane.h"
#include "scene/cpSphere.h"
#include "support/LogCapture.h"

namespace {

void ExpectVector(const cVector& actual, const cVector& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

cVector Difference(const cVector& a, const cVector& b) {
  cVector d;
  VectorSubtract(d, a, b);
  return d;
}

// The mass goes in before the velocity, because SetVelocity stores mass times velocity as momentum
// at the time of the call.
void Place(cPhysicsEntity& body, const char* name, const cVector& at, float mass, const cVector& velocity) {
  body.SetName(name);
  body.SetPosition(at);
  body.SetMass(mass);
  body.SetVelocity(velocity);
}

// A plane through height z, its world matrix made.
void PlaceGround(cpPlane& plane, float z) {
  plane.SetName("ground");
  plane.SetPosition(0, 0, z);
  plane.Transform(cMatrix(), false);
}

// Both spheres start from the same placing, overlapping by 2 - 1.5 = 0.5, and setUp then alters
// it. The impulses are changes of momentum, not final values.
struct sCollisionCase {
  const char* name;
  void (*setUp)(cpSphere& a, cpSphere& b);
  cVector impulseA;
  cVector impulseB;
  cVector positionA;
  cVector positionB;
};

// Elasticities combine as 1 - (1 - a)(1 - b), so two defaults of 0.1 give 0.19. Head on, a closing
// speed of 2 and inverse masses of 1 + 1 give an impulse of 1.19 * 2 / 2 = 1.19, and each sphere
// takes half of the 0.5 overlap.
TEST(cPhysicsWorldTest, ContactsAreResolvedWithImpulsesAndPushedApart) {
  const sCollisionCase cases[] = {
      {"head on", [](cpSphere&, cpSphere&) {}, {-1.19f, 0, 0}, {1.19f, 0, 0}, {-0.25f, 0, 0}, {1.75f, 0, 0}},
      {"against a body that does not respond",
       [](cpSphere& a, cpSphere& b) {
         // With no inverse mass on this side the impulse is 1.19 * 2 / 1 = 2.38. That alone would
         // not spare b its half of the push, as a later case shows; a takes the whole 0.5 because
         // b may not collide with it.
         b.SetDynamic(false);
         a.SetHittable(false);  // so b may not collide with a
       },
       {-2.38f, 0, 0},
       {0, 0, 0},
       {-0.5f, 0, 0},
       {1.5f, 0, 0}},
      {"with friction at Coulomb's limit",
       [](cpSphere& a, cpSphere& b) {
         // Frictions multiply to 0.2, and the elasticities combine to 1 - 0.9 * 0.7 = 0.37, so the
         // normal impulse is 1.37 * 2 / 1.5 = 1.826667. Stopping the sideways speed of 1 would
         // take 1 / 1.5 = 0.667, more than the limit 0.2 * 1.826667 = 0.365333, so the limit is
         // what is applied.
         a.SetFriction(0.4f);
         b.SetFriction(0.5f);
         a.SetVelocity({2, 1, 0});
         b.SetMass(2);
         b.SetElasticity(0.3f);
       },
       {-1.826667f, -0.365333f, 0},
       {1.826667f, 0.365333f, 0},
       {-0.25f, 0, 0},
       {1.75f, 0, 0}},
      {"already separating", [](cpSphere& a, cpSphere&) { a.SetVelocity({-2, 0, 0}); }, {}, {}, {0, 0, 0},
       {1.5f, 0, 0}},
      // Neither has an inverse mass: no impulse to divide out, only the push.
      {"two responding bodies that are not dynamic",
       [](cpSphere& a, cpSphere& b) {
         a.SetDynamic(false);
         b.SetDynamic(false);
       },
       {},
       {},
       {-0.25f, 0, 0},
       {1.75f, 0, 0}},
      {"a dynamic body without mass",
       [](cpSphere& a, cpSphere&) {
         a.SetMass(0);
         // The velocity of a massless body stays zero whatever is set here, so there is no closing
         // speed to answer, yet the overlap is still shared.
         a.SetVelocity({2, 0, 0});
       },
       {},
       {},
       {-0.25f, 0, 0},
       {1.75f, 0, 0}},
  };
  for (const sCollisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    cpSphere a, b;
    Place(a, "a", {0, 0, 0}, 1, {2, 0, 0});
    Place(b, "b", {1.5f, 0, 0}, 1, {0, 0, 0});
    c.setUp(a, b);
    // Taken after setUp, which may change mass and velocity, so that the differences below hold
    // only what the step did.
    const cVector before[] = {a.GetLinearMomentum(), b.GetLinearMomentum()};
    cPhysicsWorld world;
    ASSERT_TRUE(world.Add(&a));
    ASSERT_TRUE(world.Add(&b));
    world.Step();
    ExpectVector(Difference(a.GetLinearMomentum(), before[0]), c.impulseA);
    ExpectVector(Difference(b.GetLinearMomentum(), before[1]), c.impulseB);
    ExpectVector(a.GetPosition(), c.positionA);
    ExpectVector(b.GetPosition(), c.positionB);
    ExpectVector(a.GetLocalMatrix().GetTranslation(), c.positionA);
    EXPECT_EQ(world.GetContacts().GetCount(), 0);
  }
}

TEST(cPhysicsWorldTest, ASensorHasItsContactsReportedButNotResolved) {
  cpSphere sensor, target;
  Place(sensor, "sensor", {0, 0, 0}, 1, {2, 0, 0});
  Place(target, "target", {1.5f, 0, 0}, 1, {0, 0, 0});
  // Only the sensor keeps contacts, so the pair is listed on its side alone, and neither body is
  // pushed or given an impulse.
  sensor.SetKeepContacts(true);
  cPhysicsWorld world;
  world.Add(&sensor);
  world.Add(&target);
  world.Step();
  ASSERT_EQ(sensor.GetContactCount(), 1);
  EXPECT_EQ(sensor.GetContact(0).GetOther(&sensor), &target);
  EXPECT_NEAR(sensor.GetContact(0).depth, 0.5f, 1e-5f);
  EXPECT_EQ(target.GetContactCount(), 0);
  ExpectVector(sensor.GetLinearMomentum(), {2, 0, 0});
  ExpectVector(sensor.GetPosition(), {0, 0, 0});
  ExpectVector(target.GetPosition(), {1.5f, 0, 0});

  // The list holds the latest step's contacts only.
  target.SetPosition(10, 0, 0);
  // A step of zero time brings the world box to the new position without advancing anything.
  target.Update(0, 0);
  world.Step();
  EXPECT_EQ(sensor.GetContactCount(), 0);
}

TEST(cPhysicsWorldTest, AHugeSphereMeetsASmallOneAtItsSurface) {
  // The surfaces overlap by 5000 + 1 - 5000.5 = 0.5 although the centres are far apart, so the
  // pair is found only if the huge sphere is filed by its whole extent.
  cpSphere huge, small;
  Place(huge, "huge", {0, 0, 0}, 1, {});
  huge.SetRadius(5000);
  huge.SetKeepContacts(true);
  Place(small, "small", {5000.5f, 0, 0}, 1, {});
  cPhysicsWorld world;
  world.Add(&huge);
  world.Add(&small);
  world.Step();
  ASSERT_EQ(huge.GetContactCount(), 1);
  EXPECT_EQ(huge.GetContact(0).GetOther(&huge), &small);
}

TEST(cPhysicsWorldTest, ASensorAgainstAPlaneStillGetsTheResponse) {
  cpPlane ground;
  PlaceGround(ground, 5);
  cpLine ray;  // falls towards the plane (down is +z) through a sphere
  Place(ray, "ray", {0, 0, 0}, 1, {});
  ray.SetEnd({0, 0, 1});
  ray.SetDynamic(true);
  ray.SetVelocity({0, 0, 2});
  ray.SetKeepContacts(true);
  cpSphere target;
  Place(target, "target", {0, 0, 0.5f}, 1, {});
  cPhysicsWorld world;
  world.Add(&ground);
  world.Add(&ray);
  world.Add(&target);
  world.Step();

  ASSERT_EQ(ray.GetContactCount(), 2);
  // The contact point lies at z 5 while the line ends at z 1: against a plane the line counts as
  // running on past its end.
  EXPECT_EQ(ray.GetContact(0).GetOther(&ray), &ground);
  ExpectVector(ray.GetContact(0).point, {0, 0, 5});
  EXPECT_EQ(ray.GetContact(1).GetOther(&ray), &target);
  // The plane's contact is resolved: the ray bounces with e = 0.19.
  ExpectVector(ray.GetLinearMomentum(), {0, 0, -0.38f});
  // The sphere's is only reported.
  ExpectVector(target.GetLinearMomentum(), {0, 0, 0});
  ExpectVector(target.GetPosition(), {0, 0, 0.5f});
  EXPECT_EQ(ground.GetSectionCount(), 0);  // global: filed nowhere
}

TEST(cPhysicsWorldTest, BodiesComeToRestOnAPlane) {
  // Segments are the bodies a plane touches. Without elasticity the fall
  // stops at once, and enough friction stops the sliding too; from then on
  // the contact stays but gives no impulse, so nothing drifts.
  struct sCase {
    const char* name;
    cVector start;
    cVector end;
    cVector velocity;
  } const cases[] = {
      {"falling", {0, 0, 0}, {0, 0, 1}, {0, 0, 3}},
      {"sliding in", {0, 0, 5}, {0, 0, 4}, {2, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cpPlane ground;
    PlaceGround(ground, 5);
    // Both bodies need these values: a default elasticity of 0.1 on either one would leave a
    // bounce of 0.1, and the frictions multiply. In the sliding case the sideways momentum 2 is
    // under the limit 1 * 3, so it is stopped whole.
    ground.SetElasticity(0);
    ground.SetFriction(1);
    cpLine body;
    Place(body, "body", c.start, 1, {});
    body.SetEnd(c.end);
    body.SetDynamic(true);
    body.SetElasticity(0);
    body.SetFriction(1);
    body.SetVelocity(c.velocity);
    cPhysicsWorld world;
    world.Add(&ground);
    world.Add(&body);

    world.Step();
    ExpectVector(body.GetLinearMomentum(), {0, 0, 0}, 1e-5f);
    body.Update(0.01f, 0.01f);  // the last move, by the velocity before the contact
    // Taken after that update, which still moved the body by 3 * 0.01 = 0.03 along z; from here on
    // the position must hold.
    const cVector rest = body.GetPosition();
    for (int i = 0; i < 100; ++i) {
      world.Step();
      body.Update(0.01f, 0.01f);
    }
    ExpectVector(body.GetVelocity(), {0, 0, 0}, 1e-6f);
    ExpectVector(body.GetPosition(), rest, 1e-6f);
  }
}

// A sphere that runs a hook once, after its own contact test or after being moved.
class cHookSphere : public cpSphere {
 public:
  using cpSphere::SetPosition;
  std::function<void()> afterCollide;
  // Set this only once the body is placed, since Place calls SetPosition and would use the hook
  // up.
  std::function<void()> afterMove;

  // The hook runs after the base test has filled in the contact, so the world gets a hit back for
  // a pair that may have just lost a body.
  bool Collide(cContact& out, cPhysicsEntity* other, bool swap) override {
    const bool hit = cpSphere::Collide(out, other, swap);
    Fire(afterCollide);
    return hit;
  }
  // The world pushes bodies apart through this overload, which is how the hook comes to run in the
  // middle of a push.
  void SetPosition(const cVector& position) override {
    cpSphere::SetPosition(position);
    Fire(afterMove);
  }

 private:
  // The hook is moved to a local and emptied before the call, so a nested Collide or SetPosition
  // cannot run it again, and the running function does not depend on the member. The explicit null
  // matters because a moved-from std::function may still hold something.
  static void Fire(std::function<void()>& hook) {
    if (!hook) return;
    std::function<void()> once = std::move(hook);
    hook = nullptr;
    once();
  }
};

TEST(cPhysicsWorldTest, ABodyCanBeRemovedInTheMiddleOfAStep) {
  struct sCase {
    const char* name;
    bool duringTest;  // else while being pushed apart
    // An index into the bodies vector below: 1 is b and 2 is d.
    int victim;       // 0 is the hooked body itself
    bool deleted;
  } const cases[] = {
      {"another body, deleted from a contact test", true, 2, true},
      {"another body, deleted while pushed apart", false, 2, true},
      {"the other body of the contact being pushed", false, 1, true},
      {"itself, while pushed apart", false, 0, false},
      {"itself, from its contact test", true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cPhysicsWorld world;
    auto* hooked = TNEW cHookSphere();
    auto* b = TNEW cpSphere();
    auto* d = TNEW cpSphere();
    // All three spheres overlap one another, their centres at most 1 apart, so whichever goes
    // leaves a pair that still touches.
    Place(*hooked, "a", {0, 0, 0}, 1, {1, 0, 0});
    Place(*b, "b", {1, 0, 0}, 1, {});
    Place(*d, "c", {0.5f, 0.8f, 0}, 1, {});
    // Added last, the hooked body tests its pairs itself.
    world.Add(b);
    world.Add(d);
    world.Add(hooked);
    std::vector<cPhysicsEntity*> bodies = {hooked, b, d};
    cPhysicsEntity* victim = bodies[c.victim];
    // It captures by reference, which holds because the step runs it before this scope ends. The
    // world lets go of the body before it is deleted.
    auto hook = [&] {
      world.Remove(victim);
      if (c.deleted) delete victim;
    };
    if (c.duringTest)
      hooked->afterCollide = hook;
    else
      hooked->afterMove = hook;

    world.Step();
    // Fire empties a hook as it runs it, so one that is still set means the moment under test
    // never came.
    EXPECT_FALSE(hooked->afterCollide || hooked->afterMove) << "the hook did not run";
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(world.GetContacts().GetCount(), 0);
    std::vector<cPhysicsEntity*> survivors;
    for (cPhysicsEntity* body : bodies) {
      // Only the pointer is compared. A deleted victim must not be looked into, so the checks that
      // use it run only when it was removed alive.
      if (body != victim) survivors.push_back(body);
    }
    for (cPhysicsEntity* body : survivors) {
      EXPECT_TRUE(world.Contains(body));
      EXPECT_EQ(body->GetNeighbourCount(), 1);
      if (!c.deleted) {
        EXPECT_FALSE(body->IsNeighbour(victim));
      }
    }
    if (!c.deleted) {
      EXPECT_FALSE(world.Contains(victim));
      EXPECT_EQ(victim->GetSectionCount(), 0);
    }
    world.Step();  // and the world goes on
    for (cPhysicsEntity* body : survivors) delete body;
    if (!c.deleted) delete victim;
  }
}

TEST(cPhysicsWorldTest, ADeletedOrRemovedBodyLeavesNothingBehind) {
  cPhysicsWorld world;
  cpSphere sensor;
  Place(sensor, "sensor", {0, 0, 0}, 1, {});
  sensor.SetKeepContacts(true);
  auto* target = TNEW cpSphere();
  Place(*target, "target", {1, 0, 0}, 1, {});
  world.Add(&sensor);
  world.Add(target);
  world.Step();
  ASSERT_EQ(sensor.GetContactCount(), 1);

  delete target;  // without a Remove first
  EXPECT_EQ(sensor.GetContactCount(), 0);
  EXPECT_EQ(sensor.GetNeighbourCount(), 0);
  EXPECT_EQ(world.GetBodyCount(), 1);
  world.Step();

  cpSphere other;
  Place(other, "other", {1, 0, 0}, 1, {});
  world.Add(&other);
  // Gives the sensor a fresh contact and neighbour, so that the checks after Remove have something
  // to find gone.
  world.Step();
  world.Remove(&sensor);
  EXPECT_FALSE(world.Contains(&sensor));
  EXPECT_EQ(sensor.GetSectionCount(), 0);
  EXPECT_EQ(sensor.GetNeighbourCount(), 0);
  EXPECT_EQ(sensor.GetContactCount(), 0);
  EXPECT_EQ(other.GetNeighbourCount(), 0);
  EXPECT_EQ(other.GetSection(0)->GetObjectCount(), 1);
}

// Forty spheres in a small box, bouncing for two seconds.
std::vector<cVector> RunCrowd(bool allocateBackwards, std::vector<bool>* addressOrder) {
  constexpr int kCount = 40;
  std::vector<cpSphere*> bodies(kCount);
  for (int k = 0; k < kCount; ++k) {
    // Body i gets the same name, state and turn to be added in both runs; only the order of
    // allocation differs, and with it the addresses.
    const int i = allocateBackwards ? kCount - 1 - k : k;
    bodies[i] = TNEW cpSphere();
  }
  // The fixed seed makes both runs draw the same numbers. The upper 24 bits divided by 2^24 =
  // 16777216 give a value from 0 to just under 1 that a float holds exactly.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  cPhysicsWorld world;
  for (int i = 0; i < kCount; ++i) {
    char name[8];
    // Padded to two digits so that name order, in which the world lists its bodies, matches index
    // order: s02 comes before s10.
    std::snprintf(name, sizeof name, "s%02d", i);
    Place(*bodies[i], name, {next() * 12, next() * 12, next() * 12}, 1 + next(),
          {next() * 6 - 3, next() * 6 - 3, next() * 6 - 3});
    bodies[i]->SetFriction(0.3f);
    world.Add(bodies[i]);
  }
  for (int step = 0; step < 200; ++step) {
    world.Step();
    for (cpSphere* body : bodies) body->Update(0.01f, 0.01f);
  }
  std::vector<cVector> positions;
  for (cpSphere* body : bodies) positions.push_back(body->GetPosition());
  // Records whether each address is below the next one, which tells two memory layouts apart
  // without keeping the addresses.
  for (int i = 0; i + 1 < kCount; ++i) addressOrder->push_back(bodies[i] < bodies[i + 1]);
  for (cpSphere* body : bodies) delete body;
  return positions;
}

TEST(cPhysicsWorldTest, ARunRepeatsExactlyWhereverTheBodiesLieInMemory) {
  std::vector<bool> forwardOrder, backwardOrder;
  const std::vector<cVector> forward = RunCrowd(false, &forwardOrder);
  const std::vector<cVector> backward = RunCrowd(true, &backwardOrder);
  // Had the allocator laid out both runs alike, equal results would prove nothing.
  ASSERT_NE(forwardOrder, backwardOrder) << "the two runs should lie differently in memory";
  ASSERT_EQ(forward.size(), backward.size());
  bool moved = false;
  // Compared exactly, without tolerance, because contacts resolved in another order could differ
  // by mere rounding at first and drift apart over 200 steps.
  for (size_t i = 0; i < forward.size(); ++i) {
    EXPECT_EQ(forward[i].x, backward[i].x) << i;
    EXPECT_EQ(forward[i].y, backward[i].y) << i;
    EXPECT_EQ(forward[i].z, backward[i].z) << i;
  }
  // At least one sphere must have left the starting range of 0 to 12 on x, or the runs could agree
  // simply because nothing moved.
  for (const cVector& p : forward) moved = moved || p.x < 0 || p.x > 12;
  EXPECT_TRUE(moved);
}

TEST(cPhysicsWorldTest, FilingBodiesRenamesNoneOfThem) {
  // Two bodies of one name under different parents, a third whose name a
  // renumbering would hand out: lists keyed by name would rename one of them
  // behind its parent's back.
  cBody left, right;
  // The parents delete these three as their children. The world is declared later than the
  // parents, so it is gone before the bodies are.
  auto* bee = TNEW cpSphere();
  auto* namesake = TNEW cpSphere();
  auto* bee1 = TNEW cpSphere();
  bee->SetName("Bee");
  namesake->SetName("Bee");
  bee1->SetName("Bee1");
  left.AddChild(bee);
  right.AddChild(namesake);
  right.AddChild(bee1);
  cPhysicsWorld world;
  // Added against name order, so the order checked below comes from the world and not from the
  // calls.
  world.Add(bee1);
  world.Add(namesake);
  world.Add(bee);
  world.Step();
  EXPECT_EQ(bee->GetName(), "Bee");
  EXPECT_EQ(namesake->GetName(), "Bee");
  EXPECT_EQ(left.FindChild("Bee"), bee);
  EXPECT_EQ(right.FindChild("Bee"), namesake);
  EXPECT_EQ(right.FindChild("Bee1"), bee1);
  EXPECT_TRUE(bee->IsNeighbour(namesake));
  ASSERT_EQ(world.GetBodyCount(), 3);
  // Two bodies share this name, so the check is on the name and not on which of them comes first.
  EXPECT_EQ(world.GetBody(0)->GetName(), "Bee");  // name order
  EXPECT_EQ(world.GetBody(2), bee1);

  world.Remove(bee);  // found by identity, not by name
  EXPECT_FALSE(world.Contains(bee));
  EXPECT_TRUE(world.Contains(namesake));
  EXPECT_EQ(world.GetBodyCount(), 2);
}

TEST(cPhysicsWorldTest, AddingTwiceIsRefusedAndClearLetsGoOfEveryBody) {
  cLogCapture log;
  cpSphere a, b;
  Place(a, "a", {0, 0, 0}, 1, {});
  Place(b, "b", {1, 0, 0}, 1, {});
  cPhysicsWorld world;
  cPhysicsWorld other;
  EXPECT_TRUE(world.Add(&a));
  EXPECT_FALSE(world.Add(&a));
  // A body can be in one world at a time, so a second world refuses it too and logs its own
  // warning.
  EXPECT_FALSE(other.Add(&a));
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].message, "Cannot add body 'a' to the physics world. It is already in one.");
  world.Add(&b);
  EXPECT_EQ(world.GetBodyCount(), 2);

  // Unlike removing bodies one by one, which leaves emptied cells standing, this drops the cells
  // as well. It also frees the bodies for another world, as the last adds show.
  world.Clear();
  EXPECT_EQ(world.GetBodyCount(), 0);
  EXPECT_EQ(world.GetSpace().GetCellCount(), 0);
  EXPECT_FALSE(world.Contains(&a));
  EXPECT_EQ(a.GetSectionCount(), 0);
  EXPECT_EQ(a.GetNeighbourCount(), 0);
  world.Step();

  EXPECT_TRUE(other.Add(&a));
  EXPECT_TRUE(other.Add(&b));
  EXPECT_TRUE(a.IsNeighbour(&b));
}

}  // namespace
