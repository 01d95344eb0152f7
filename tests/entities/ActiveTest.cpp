// The self-steering body: it turns toward its wanted direction by a share of
// each step, pushes along its heading, caps its speed and damps its
// momentum, and only on steps that take time.

#include <cmath>

#include "entities/ceActive.h"
#include "game/GameFixture.h"

namespace {

class ActiveTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Start();
    body.SetMass(1.0f);  // a body without mass does not move
  }
  static bool Finite(const cVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  ceActive body;
};

TEST_F(ActiveTest, TheWantedHeadingIsKeptWithinItsSlopeAndTheHeadingTurnsTowardIt) {
  EXPECT_EQ(body.GetType(), "ACTIVE");
  body.SetTargetDirection({0.0f, 1.0f, 0.6f});
  body.Update(0.01f, 0.01f);
  const cVector& wanted = body.GetTargetDirection();
  EXPECT_NEAR(wanted.x, 0.0f, 1e-6f);
  EXPECT_NEAR(wanted.y, 0.970143f, 1e-6f);
  EXPECT_NEAR(wanted.z, 0.242536f, 1e-6f);
  EXPECT_NEAR(body.GetProperty("TargetDirection", 2), 0.242536f, 1e-6f) << "the limit stays in the field";

  // A fifth of the way with the default factor; all of it once factor x step reaches 1.
  ceActive slow, quick;
  for (ceActive* b : {&slow, &quick}) {
    b->SetMass(1.0f);
    b->SetTargetDirection({1.0f, 0.0f, 0.0f});
  }
  quick.SetDirectionFactor(100.0f);
  slow.Update(0.01f, 0.01f);
  quick.Update(0.01f, 0.01f);
  cVector heading = slow.GetDirection();
  EXPECT_NEAR(std::atan2(heading.x, heading.y), std::atan2(0.2f, 0.8f), 1e-5f);
  heading = quick.GetDirection();
  EXPECT_NEAR(heading.x, 1.0f, 1e-6f);
  EXPECT_NEAR(heading.y, 0.0f, 1e-6f);

  // A step without time, or a mode other than 0, steers nothing.
  const cVector before = quick.GetDirection();
  quick.SetTargetDirection({0.0f, -1.0f, 0.0f});
  quick.SetVelocity({3.0f, 0.0f, 0.0f});
  quick.Update(0.0f, 0.02f);
  EXPECT_FLOAT_EQ(quick.GetDirection().x, before.x);
  EXPECT_FLOAT_EQ(quick.GetVelocity().x, 3.0f);
  quick.SetActiveMode(1);
  quick.Update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(quick.GetDirection().x, before.x);

  // A wanted heading straight up or down, or none at all, leaves the heading as it is.
  for (const cVector& up : {cVector{0.0f, 0.0f, -1.0f}, cVector{0.0f, 0.0f, 3.0f}, cVector{}}) {
    ceActive climber;
    climber.SetMass(1.0f);
    climber.SetDirection({1.0f, 1.0f, 0.0f});
    climber.SetTargetDirection(up);
    climber.SetDirectionFactor(100.0f);
    climber.Update(0.01f, 0.01f);
    const cVector h = climber.GetDirection();
    EXPECT_NEAR(h.x, 0.7071068f, 1e-6f) << up.z;
    EXPECT_NEAR(h.y, 0.7071068f, 1e-6f) << up.z;
    EXPECT_TRUE(Finite(climber.GetPosition()));
  }
}

TEST_F(ActiveTest, ThePushIsCappedAtTheWantedSpeedAndTheMomentumDamps) {
  // A speed of 0 holds the body still against its push.
  body.SetAcceleration(500.0f);
  body.SetTargetSpeed(0.0f);
  for (int i = 0; i < 100; ++i) body.Update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(VectorLength(body.GetPosition()), 0.0f);

  // Bodies with no push, a cap and a speed of their own.
  const auto coasting = [](ceActive& b, float cap, const cVector& velocity) {
    b.SetMass(1.0f);
    b.SetAcceleration(0.0f);
    b.SetTargetSpeed(cap);
    b.SetVelocity(velocity);
  };
  // A faster body is brought down to the cap at once.
  ceActive runner;
  coasting(runner, 4.0f, {30.0f, 40.0f, 0.0f});
  runner.Update(0.01f, 0.01f);
  EXPECT_NEAR(runner.GetPosition().x, 0.024f, 1e-6f) << "it moved at the capped speed";
  EXPECT_NEAR(runner.GetPosition().y, 0.032f, 1e-6f);

  // Under the cap only the damping acts: the momentum keeps 0.99 of itself a step.
  ceActive coaster;
  coasting(coaster, 1000.0f, {10.0f, 0.0f, 0.0f});
  coaster.Update(0.01f, 0.01f);
  EXPECT_NEAR(coaster.GetLinearMomentum().x, 9.9f, 1e-5f);
  coaster.Update(0.01f, 0.01f);
  EXPECT_NEAR(coaster.GetLinearMomentum().x, 9.801f, 1e-5f);

  // A negative cap is a cap of 0, and a still body is left still: no NaN reaches its place.
  for (const cVector& velocity : {cVector{}, cVector{2.0f, 0.0f, 0.0f}}) {
    ceActive stuck;
    coasting(stuck, -5.0f, velocity);
    stuck.Update(0.01f, 0.01f);
    EXPECT_TRUE(Finite(stuck.GetPosition()));
    EXPECT_FLOAT_EQ(VectorLength(stuck.GetPosition()), 0.0f) << velocity.x;
    stuck.Update(0.01f, 0.01f);
    EXPECT_TRUE(Finite(stuck.GetVelocity()));
  }
}

TEST_F(ActiveTest, ItsPropertiesAreItsFields) {
  for (const char* line : {"sp \"TargetDirection\" 1", "sp \"ActiveMode\" 2.8", "sp \"TargetSpeed\" 12",
                           "sp \"DirectionFactor\" 5", "sp \"Acceleration\" 40"})
    ExecuteLine(&body, line);
  EXPECT_FLOAT_EQ(body.GetTargetDirection().x, 1.0f);
  EXPECT_FLOAT_EQ(body.GetTargetDirection().y, 0.0f);
  EXPECT_FLOAT_EQ(body.GetTargetDirection().z, 0.0f);
  EXPECT_EQ(body.GetActiveMode(), 2);
  EXPECT_FLOAT_EQ(body.GetTargetSpeed(), 12.0f);
  EXPECT_FLOAT_EQ(body.GetDirectionFactor(), 5.0f);
  EXPECT_FLOAT_EQ(body.GetAcceleration(), 40.0f);
  body.SetTargetDirection({0.0f, 0.6f, 0.8f});
  cProperty* read = body.FindProperty("TargetDirection");
  body.UpdateProperty(read);
  EXPECT_EQ(read->GetValueCount(), 3);
  EXPECT_FLOAT_EQ(body.GetProperty("TargetDirection", 2), 0.8f);
  EXPECT_FLOAT_EQ(body.GetProperty("ActiveMode"), 2.0f);
}

}  // namespace
