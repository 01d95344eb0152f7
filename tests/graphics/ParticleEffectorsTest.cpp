/*
 * Checks how emitters turn elapsed time and bursts into Emit calls, how a field changes
 * velocities, and what the point emitter writes into a system's pool. The rate tests record the
 * Emit calls, so their systems need no slots; the point emitter tests size a real pool and read
 * the slots back. Expected random values come from a copy of the generator started at the
 * emitter's own seed. It must be stepped in exactly the order the emitter draws, because one draw
 * more or less shifts the values after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "graphics/cParticleSystem.h"
#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsDynamic.h"

namespace {

constexpr float kPi = 3.1415927f;

// The generator as the point emitter uses it, drawn by hand.
struct sDraws {
  uint32_t seed = cpeSimplePointEmitter::kInitialSeed;
  uint32_t Next() { return seed = seed * 69069u + 1u; }
  // A double holds all 32 bits of the draw exactly; the last step to float can still round the
  // highest draws up to 1.0.
  float Unit() { return static_cast<float>(static_cast<double>(Next()) / 4294967296.0); }
};

// Writes down every emission instead of making particles.
class cCountingEmitter : public cpeEmitter {
 public:
  void Emit(cParticleSystem* system, int32_t count) override { emitted.emplace_back(system, count); }
  std::vector<std::pair<cParticleSystem*, int32_t>> emitted;
};

TEST(EmitterTest, TheRateOwesWholeParticlesAndCarriesTheFraction) {
  cParticleSystem a;
  cCountingEmitter emitter;
  emitter.Attach(&a);
  emitter.SetRate(10.0f);
  // Each step owes 10 * 0.03 = 0.3 of a particle. The fourth brings the debt to 1.2, so one
  // particle goes out and 0.2 stays for later steps.
  const float held[3] = {0.3f, 0.6f, 0.9f};
  for (float h : held) {
    emitter.Update(0.03f);
    EXPECT_NEAR(emitter.GetAccumulator(), h, 1e-5f);
  }
  EXPECT_TRUE(emitter.emitted.empty());
  emitter.Update(0.03f);
  ASSERT_EQ(emitter.emitted.size(), 1u);
  EXPECT_EQ(emitter.emitted[0].second, 1);
  EXPECT_NEAR(emitter.GetAccumulator(), 0.2f, 1e-5f);

  // Ten a second on average.
  emitter.emitted.clear();
  for (int i = 0; i < 100; ++i) emitter.Update(0.03f);
  int32_t total = 0;
  for (const auto& e : emitter.emitted) total += e.second;
  EXPECT_NEAR(total, 30, 1);

  // A rate that is no number leaves no debt behind.
  emitter.SetRate(std::nanf(""));
  // NaN would stay in a running sum for good, so the debt has to read 0 again after this step.
  emitter.Update(0.03f);
  EXPECT_FLOAT_EQ(emitter.GetAccumulator(), 0.0f);
}

TEST(EmitterTest, EmissionsAndBurstsGoToEverySystemOnceInListOrder) {
  cParticleSystem a, b;
  cCountingEmitter emitter;
  emitter.Attach(&b);
  emitter.Attach(nullptr);
  emitter.Attach(&a);
  emitter.Attach(&b);  // already there
  ASSERT_EQ(emitter.GetSystemCount(), 2);
  emitter.SetRate(100.0f);
  // 100 * 0.05 owes 5 to each system, not 5 shared between the two.
  emitter.Update(0.05f);
  emitter.Burst(80);
  const std::vector<std::pair<cParticleSystem*, int32_t>> expected = {{&b, 5}, {&a, 5}, {&b, 80}, {&a, 80}};
  EXPECT_EQ(emitter.emitted, expected);

  emitter.DetachAll();
  emitter.emitted.clear();
  emitter.Burst(3);
  emitter.Update(1.0f);
  EXPECT_TRUE(emitter.emitted.empty());
}

TEST(FieldTest, AFieldAcceleratesThenPullsTowardItsTarget) {
  cpsDynamic system;
  ASSERT_TRUE(system.SetCount(3));
  sParticle p = system.GetTemplate();
  const int32_t moving = system.AddParticle(p, sDynamics{0, {0, 0, 10}, 0, 0});
  const int32_t dead = system.AddParticle(p, sDynamics{0, {0, 0, 10}, 0, 0});
  system.GetParticle(dead).alive = 0;
  cParticleSystem still;  // no velocities to push
  ASSERT_TRUE(still.SetCount(1));

  cpeField field;
  EXPECT_FLOAT_EQ(field.GetAcceleration().z, 15.0f);
  EXPECT_FLOAT_EQ(field.GetPull(), 0.5f);
  field.Attach(&system);
  field.Attach(&still);

  // Pull 0.5 toward rest and no acceleration halve the speed in about 1.4 s of 30 ms steps.
  field.SetAcceleration(cVector{});
  int steps = 0;
  // One step multiplies the speed by 1 - 0.5 * 0.03 = 0.985, and 0.985^46 is the first power below
  // one half. The cap of 1000 ends the loop should the speed never fall.
  while (system.GetDynamics(moving).velocity.z > 5.0f && steps < 1000) {
    field.Update(0.03f);
    ++steps;
  }
  EXPECT_EQ(steps, 46);
  EXPECT_FLOAT_EQ(system.GetDynamics(dead).velocity.z, 10.0f) << "dead particles are left alone";

  // The pull acts on the velocity the acceleration has just raised.
  system.GetDynamics(moving).velocity = {0, 0, 0};
  field.SetAcceleration(cVector{0, 0, 10});
  field.SetTargetVelocity(cVector{2, 0, 0}, 0.5f);
  // The speed along z first rises to 10 * 0.1 = 1, then loses 0.5 * 0.1 of itself and ends at
  // 0.95; pulling first would give 1. Along x the pull covers a twentieth of the way to 2, which
  // is 0.1.
  field.Update(0.1f);
  EXPECT_NEAR(system.GetDynamics(moving).velocity.x, 0.1f, 1e-6f);
  EXPECT_NEAR(system.GetDynamics(moving).velocity.z, 0.95f, 1e-6f);
  // Without pull, the acceleration alone.
  field.SetTargetVelocity(cVector{}, 0.0f);
  field.Update(0.1f);
  EXPECT_NEAR(system.GetDynamics(moving).velocity.z, 1.95f, 1e-6f);
}

TEST(PointEmitterTest, EachParticleDrawsItsSpreadsLifeAndFrameInTurn) {
  const struct {
    const char* name;
    float positionSpread, speedSpread;
    int32_t speedMode;
  } cases[] = {
      {"no spread", 0, 0, 0},
      {"speed at its full length, level", 0, 3, 2},
      {"speed at a random length, level", 0, 3, 1},
      {"position in any direction", 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cpsDynamic system;
    ASSERT_TRUE(system.SetCount(8));
    system.SetLife(2.0f);
    system.GetTemplate().color = 0xFF00FF00u;
    cpeSimplePointEmitter emitter;
    emitter.SetPosition(cVector{1, 2, 3}, c.positionSpread);
    emitter.SetVelocity(cVector{0, 0, -10}, c.speedSpread, c.speedMode);
    emitter.SetBaseColor(0x80FF0000u);
    emitter.SetFrameRange0To3();
    emitter.Emit(&system, 1);

    ASSERT_EQ(system.GetParticle(0).alive, 1);
    const sParticle& p = system.GetParticle(0);
    const sDynamics& d = system.GetDynamics(0);
    // The draws follow the emitter's order: position length, two turns, speed length, angle, life,
    // frame. A spread of 0 draws nothing, and a full-length speed skips its length draw.
    sDraws draws;
    cVector offset{p.position.x - 1, p.position.y - 2, p.position.z - 3};
    cVector extra{d.velocity.x, d.velocity.y, d.velocity.z + 10};
    if (c.positionSpread != 0.0f) {
      // Just the distance from the centre is compared; the two turns that pick the direction are
      // drawn to keep the generator in step.
      EXPECT_NEAR(VectorLength(offset), 5.0f * draws.Unit(), 1e-4f);
      draws.Next(), draws.Next();  // the turns
    } else {
      EXPECT_FLOAT_EQ(VectorLength(offset), 0.0f);
    }
    if (c.speedSpread != 0.0f) {
      const float length = c.speedMode == 2 ? 3.0f : 3.0f * draws.Unit();
      // A draw of 0 to 1 becomes an angle of -pi to pi in the xy plane, square to the base
      // velocity along z.
      const float angle = draws.Unit() * 2.0f * kPi - kPi;
      EXPECT_NEAR(extra.x, length * std::cos(angle), 1e-4f);
      EXPECT_NEAR(extra.y, length * std::sin(angle), 1e-4f);
      EXPECT_NEAR(extra.z, 0.0f, 1e-5f) << "level";
    } else {
      EXPECT_FLOAT_EQ(VectorLength(extra), 0.0f);
    }
    EXPECT_FLOAT_EQ(d.life, 1.0f + 1.0f * draws.Unit()) << "between half the template life and all of it";
    EXPECT_EQ(p.frame, static_cast<int8_t>(draws.Next() % 4));
    EXPECT_EQ(emitter.GetSeed(), draws.seed);
    EXPECT_EQ(p.baseColor, 0x80FF0000u);
    EXPECT_EQ(p.color, 0xFF00FF00u) << "the rest comes from the system's template";
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(d.age, 0.0f);
  }
}

TEST(PointEmitterTest, EmissionNeedsAPoolAndSkipsWhatItCannotPlace) {
  cpeSimplePointEmitter emitter;
  emitter.SetPosition(cVector{4, 5, 6}, 0.0f);
  cpsDynamic empty;
  emitter.Emit(&empty, 10);  // no slots: nothing to write into
  emitter.Emit(nullptr, 10);
  cpsDynamic system;
  ASSERT_TRUE(system.SetCount(4));
  emitter.Emit(&system, 0);
  emitter.Emit(&system, -3);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(system.GetParticle(i).alive, 0);
  EXPECT_EQ(emitter.GetSeed(), cpeSimplePointEmitter::kInitialSeed) << "nothing drawn";

  // A template life of 0 stays 0: the particles live for ever. No frame range: the template's frame.
  emitter.Emit(&system, 2);
  EXPECT_EQ(system.GetParticle(1).alive, 1);
  EXPECT_FLOAT_EQ(system.GetDynamics(1).life, 0.0f);
  EXPECT_EQ(system.GetParticle(1).frame, -1);

  // A system without dynamics takes the particles where they start.
  cParticleSystem plain;
  ASSERT_TRUE(plain.SetCount(2));
  // Rebuilding clears the dirty mark, so the mark found at the end comes from the emission.
  plain.Rebuild();
  emitter.Emit(&plain, 1);
  EXPECT_EQ(plain.GetParticle(0).alive, 1);
  EXPECT_FLOAT_EQ(plain.GetParticle(0).position.y, 5.0f);
  EXPECT_TRUE(plain.IsDirty());
}

}  // namespace
