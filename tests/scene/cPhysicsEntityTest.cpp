/*
 * Checks how one physics body turns mass, momentum, forces and impulses into motion, mostly on
 * spheres of radius 1 stepped by hand with no world around them. A typical test sets some state,
 * calls Update with a time step and compares the result with values worked out by hand. Momentum
 * is what SetVelocity really changes, so the mass has to be set before the velocity. The later
 * tests turn to collision rules, properties by name, groups and the warnings of a body without a
 * shape.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/cInterpreter.h"
#include "scene/cpSphere.h"
#include "support/LogCapture.h"

namespace {

void ExpectVector(const cVector& actual, const cVector& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Mass 2 and velocity 2 make a momentum of 4. The step moves x from 1 to 1 + 2 * 0.5 = 2 by the
// old velocity, while force times time brings the momentum to 4 + 2 * 0.5 = 5 and so the new
// velocity to 2.5.
TEST(cPhysicsEntityTest, OneEulerStepMovesByThePreviousVelocity) {
  cpSphere body;
  body.SetMass(2);
  body.SetPosition(1, 2, 3);
  body.SetDirection({1, 0, 0});
  const cMatrix turned = body.GetLocalMatrix();
  body.SetVelocity({2, 0, 0});
  ExpectVector(body.GetLinearMomentum(), {4, 0, 0});
  body.SetAngularMomentum({1, 1, 1});
  body.AddForce({2, 0, 0});

  body.Update(0.5f, 0.5f);
  ExpectVector(body.GetPosition(), {2, 2, 3});
  ExpectVector(body.GetLocalMatrix().GetTranslation(), {2, 2, 3});
  ExpectVector(body.GetLinearMomentum(), {5, 0, 0});
  ExpectVector(body.GetVelocity(), {2.5f, 0, 0});
  ExpectVector(body.GetAngularMomentum(), {0, 0, 0});
  ExpectVector(body.GetForce(), {0, 0, 0});
  // Compared exactly: the angular momentum set above is dropped without turning the body, so only
  // the translation may differ.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(body.GetLocalMatrix().m[i], turned.m[i]) << i;
  // The world box follows the position.
  ExpectVector(body.GetWorldBox().min, {1, 1, 2});

  // The first step used up the force, so this one just adds 2.5 * 0.5 = 1.25 to x.
  body.Update(0.5f, 0.5f);
  ExpectVector(body.GetPosition(), {3.25f, 2, 3});
}

// The momentum 4 is scaled by 1 - damping * step, then gains 2 * 0.5 = 1. Damping 0.4 gives 4 *
// 0.8 + 1 = 4.2. Damping 3 would make the factor -0.5; it is held at 0 so that damping cannot
// reverse the motion, which leaves 1.
TEST(cPhysicsEntityTest, DampingScalesTheMomentumBeforeTheForceIsAdded) {
  struct sCase {
    float damping;
    float expected;
  } const cases[] = {{0.0f, 5.0f}, {0.4f, 4.2f}, {3.0f, 1.0f}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.damping);
    cpSphere body;
    body.SetMass(2);
    body.SetVelocity({2, 0, 0});
    body.SetLinearDamping(c.damping);
    body.AddForce({2, 0, 0});
    body.Update(0.5f, 0.5f);
    EXPECT_NEAR(body.GetLinearMomentum().x, c.expected, 1e-5f);
  }
}

TEST(cPhysicsEntityTest, AMasslessBodyStaysPutAndNeverTurns) {
  cpSphere body;  // mass 0: its inertia tensor is singular
  body.SetPosition(1, 1, 1);
  body.SetLinearMomentum({3, 0, 0});
  body.ApplyImpulseAt({1, 0, 0}, {0, 5, 0});
  body.AddForce({0, 0, 7});
  // The first of the three steps clears the force, so z gains 7 * 0.1 = 0.7 once, not 2.1.
  for (int i = 0; i < 3; ++i) body.Update(0.1f, 0.1f);
  ExpectVector(body.GetVelocity(), {0, 0, 0});
  ExpectVector(body.GetPosition(), {1, 1, 1});
  // Forces still gather in the momentum.
  ExpectVector(body.GetLinearMomentum(), {3, 5, 0.7f});
  // An impulse off the centre gives no turning, and nothing that is not a number.
  body.ApplyImpulseAt({1, 0, 0}, {0, 5, 0});
  body.Update(0.1f, 0.1f);
  ExpectVector(body.GetAngularVelocity(), {0, 0, 0});
  const cVector v = body.GetPointVelocity({0, 1, 0});
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(cPhysicsEntityTest, ImpulsesAndPointVelocities) {
  cpSphere body;
  body.SetMass(1);
  // A step of zero time moves nothing but computes the inertia, which the angular velocity below
  // needs.
  body.Update(0, 0);  // inertia 0.4 on each axis
  body.ApplyImpulseAt({0, 1, 0}, {2, 0, 0});
  ExpectVector(body.GetLinearMomentum(), {2, 0, 0});
  ExpectVector(body.GetAngularMomentum(), {0, 0, 2});  // J x r

  body.SetAngularVelocity({0, 0, 1});
  ExpectVector(body.GetAngularMomentum(), {0, 0, 0.4f});
  body.SetVelocity({1, 0, 0});
  ExpectVector(body.GetPointVelocity({0, 1, 0}), {2, 0, 0});  // v + r x w
  // The At form takes a world point: (5, 1, 0) less the position is the offset (0, 1, 0) used
  // above, so the answer is the same.
  body.SetPosition(5, 0, 0);
  ExpectVector(body.GetPointVelocityAt({5, 1, 0}), {2, 0, 0});

  body.ApplyAcceleration({0, 3, 0});
  ExpectVector(body.GetForce(), {0, 3, 0});
}

TEST(cPhysicsEntityTest, CanCollideNeedsACollidableTesterAHittableTargetAndASharedGroup) {
  // Declared before the bodies so that it outlives them, since they hold groups it hands out.
  cInterpreter interpreter;
  cpSphere a, b;
  a.SetName("a");
  b.SetName("b");
  EXPECT_TRUE(cPhysicsEntity::CanCollide(&a, &b));  // no groups: any hittable body
  b.SetHittable(false);
  EXPECT_FALSE(cPhysicsEntity::CanCollide(&a, &b));
  b.SetHittable(true);

  a.AddCollisionGroup("Bugs");
  a.AddCollisionGroup("Bugs");
  EXPECT_EQ(a.GetCollisionGroups().GetCount(), 1);
  EXPECT_EQ(a.GetCollisionGroups().Get(0), interpreter.GetGroup("Bugs"));
  EXPECT_FALSE(cPhysicsEntity::CanCollide(&a, &b));
  b.JoinGroup("Bugs");
  EXPECT_TRUE(cPhysicsEntity::CanCollide(&a, &b));
  EXPECT_TRUE(cPhysicsEntity::CanCollide(&b, &a));  // b has no groups of its own
  a.SetCollidable(false);
  EXPECT_FALSE(cPhysicsEntity::CanCollide(&a, &b));
}

TEST(cPhysicsEntityTest, PropertiesAndPositionForms) {
  cpSphere body;
  body.SetProperty("Mass", 3);
  EXPECT_EQ(body.GetMass(), 3.0f);
  body.Update(0, 0);
  EXPECT_FLOAT_EQ(body.GetInertia().m[0], 1.2f);  // the new mass reached the inertia
  body.SetProperty("LinearMomentum", 6, 1);
  ExpectVector(body.GetLinearMomentum(), {0, 6, 0});
  body.SetProperty("AngularMomentum", 2, 2);
  EXPECT_EQ(body.GetProperty("AngularMomentum", 2), 2.0f);
  body.SetVelocity({1, 0, 0});
  EXPECT_EQ(body.GetProperty("LinearMomentum", 0), 3.0f);
  EXPECT_EQ(body.GetProperty("Mass"), 3.0f);

  body.SetPosition(1, 2, 3);
  ExpectVector(body.GetPosition(), {1, 2, 3});
  ExpectVector(body.GetLocalMatrix().GetTranslation(), {1, 2, 3});
  body.SetPosition(cVector{4, 5, 6});
  ExpectVector(body.GetLocalMatrix().GetTranslation(), {4, 5, 6});
  body.SetProperty("Position", 9, 0);  // the scene body's property reaches the physics position too
  ExpectVector(body.GetPosition(), body.GetLocalMatrix().GetTranslation());
  EXPECT_EQ(body.GetPosition().x, 9.0f);
}

TEST(cPhysicsEntityTest, KillStopsTheSearchForContacts) {
  cpSphere body;
  body.Kill();
  EXPECT_FALSE(body.IsCollidable());
  EXPECT_TRUE(body.IsDead());
  EXPECT_FALSE(body.IsVisible());
}

TEST(cPhysicsEntityTest, BuildingJoinsPhysicsEntitiesAndDestructionLeaves) {
  cInterpreter interpreter;
  cGroup* group = interpreter.GetGroup("PhysicsEntities");
  {
    // The inner scope ends the body's life while the group is still there to be counted.
    cpSphere body;
    body.BuildModel();
    EXPECT_TRUE(body.IsInGroup("PhysicsEntities"));
    EXPECT_EQ(group->GetCount(), 1);
  }
  EXPECT_EQ(group->GetCount(), 0);
}

TEST(cPhysicsEntityTest, APlainBodySaysOnceWhatItCannotCompute) {
  cLogCapture log;
  cPhysicsEntity body;
  body.Update(0.1f, 0.1f);
  // The second step must add no warning: the two entries are one for each missing computation, not
  // one for each step.
  body.Update(0.1f, 0.1f);
  ASSERT_EQ(log.Entries().size(), 2u) << log.Only();
  EXPECT_EQ(log.Lines()[0], "PhysicsEntity: Warning: ComputeInertia function is not implemented.");
  EXPECT_EQ(log.Lines()[1], "BoundedObject: Warning: ComputeBoundingSphere function is not implemented.");
  EXPECT_EQ(body.GetBoundingRadius(), 0.0f);
}

}  // namespace
