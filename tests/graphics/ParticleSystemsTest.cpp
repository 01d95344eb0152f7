/*
 * Checks the particle pool and the quads built from it, then the moving, flowing and grain systems
 * that work on such a pool. The tests size the pool with SetCount, fill slots directly or through
 * AddParticle, let Update advance them where the system has motion, and read back slots, or
 * vertices after Rebuild or Prepare. Sizing comes first because a system without slots takes no
 * particles. Where values are random, the test steps its own copy of the generator in the order in
 * which the system draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/Vertices.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cpsDynamic.h"
#include "graphics/cpsFlow.h"
#include "graphics/cpsGrains.h"
#include "support/LogCapture.h"

namespace {

constexpr float kPi = 3.1415927f;

// The generator as the systems use it, drawn by hand.
struct sDraws {
  uint32_t seed = cParticleSystem::kInitialSeed;
  // Unsigned arithmetic wraps at 2^32, which is the generator's modulus. Multiplier and increment
  // are odd, so the lowest bit simply alternates from draw to draw.
  uint32_t Next() { return seed = seed * 69069u + 1u; }
  float Unit() { return static_cast<float>(static_cast<double>(Next()) / 4294967296.0); }
};

const sVertexColorTex* Quads(const cModel& m) { return reinterpret_cast<const sVertexColorTex*>(m.GetVertices()); }

std::vector<int> Indices(cModel& m) {
  std::vector<int> out;
  for (int32_t i = 0; i < m.GetIndexCount(0); ++i) out.push_back(m.GetIndices16(0)[i]);
  return out;
}

// The size is the full edge of the square at scale 1. Frame -1 leaves the choice to the system,
// and the zeroed base colour lets a flow system use its gradient.
sParticle Live(float x, float y, float z, float size) {
  sParticle p{};
  p.alive = 1;
  p.position = {x, y, z};
  p.color = 0xFF336699u;
  p.width = p.height = size;
  p.scale = 1.0f;
  p.frame = -1;
  return p;
}

TEST(ParticleSystemTest, ThePoolOnlyGrowsAndEmptiesOnlyItsNewSlots) {
  cParticleSystem system;
  ASSERT_TRUE(system.SetCount(20));
  EXPECT_EQ(system.GetCount(), 20);
  EXPECT_EQ(system.GetRoom(), 32);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(system.GetParticle(i).alive, 0) << i;
    EXPECT_EQ(system.GetParticle(i).frame, -1) << i;
  }
  system.GetParticle(3) = Live(1, 2, 3, 4);
  // Slot 15 falls outside the count of 10 below and comes back with the count of 40, so it must
  // return empty while slot 3 survives.
  system.GetParticle(15) = Live(1, 2, 3, 4);

  // Smaller: the room stays and the kept slots are not touched.
  ASSERT_TRUE(system.SetCount(10));
  EXPECT_EQ(system.GetRoom(), 32);
  EXPECT_EQ(system.GetParticle(3).alive, 1);
  // Larger again: every slot past the old count is emptied, the ones dropped before too.
  ASSERT_TRUE(system.SetCount(40));
  EXPECT_EQ(system.GetRoom(), 48);
  EXPECT_EQ(system.GetParticle(3).alive, 1);
  EXPECT_EQ(system.GetParticle(15).alive, 0);
  EXPECT_FLOAT_EQ(system.GetParticle(15).width, 0.0f);

  // Counts the quads' 16-bit indices cannot name are refused.
  cLogCapture log;
  EXPECT_FALSE(system.SetCount(-1));
  EXPECT_FALSE(system.SetCount(cParticleSystem::kMaxParticles + 1));
  EXPECT_EQ(system.GetCount(), 40);
  EXPECT_TRUE(log.Has("Model: Warning: Cannot size particle system to 16384 particles. 16383 at most.")) << log.Only();
  EXPECT_TRUE(system.SetCount(cParticleSystem::kMaxParticles));
  system.Rebuild();
  EXPECT_EQ(system.GetVertexBytesReserved(), 4 * cParticleSystem::kMaxParticles * 24);

  // A reset beyond the pool stays inside it.
  system.ResetParticles(-5, 1000000);
  EXPECT_EQ(system.GetParticle(3).alive, 0);
}

TEST(ParticleSystemTest, LiveParticlesBecomeSquaresInThePlaneOfRightAndUp) {
  cParticleSystem system;
  ASSERT_TRUE(system.SetCount(4));
  system.GetParticle(1) = Live(10, 20, 30, 4);
  system.GetParticle(1).scale = 2.0f;
  system.GetParticle(3) = Live(0, 0, 0, 2);
  system.SetFrame(-1);
  system.Rebuild();
  EXPECT_EQ(system.GetVertexFormat(), cModel::kPositionColorTex);
  // Dead slots 0 and 2 leave no gaps: particle 1 fills vertices 0 to 3 and particle 3 fills 4 to
  // 7. Each quad is two triangles that share the edge between corners 1 and 2.
  EXPECT_EQ(system.GetQuadCount(), 2);
  ASSERT_EQ(system.GetVertexCount(), 8);
  EXPECT_EQ(Indices(system), (std::vector<int>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}));
  EXPECT_FALSE(system.IsDirty());

  // Half size 4 by the scale: top-left, top-right, bottom-left, bottom-right.
  const float corners[4][2] = {{6, 24}, {14, 24}, {6, 16}, {14, 16}};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const sVertexColorTex& v = Quads(system)[k];
    EXPECT_NEAR(v.x, corners[k][0], 1e-5f);
    EXPECT_NEAR(v.y, corners[k][1], 1e-5f);
    EXPECT_FLOAT_EQ(v.z, 30.0f);
    EXPECT_EQ(v.color, 0xFF336699u);
    EXPECT_FLOAT_EQ(v.u, uvs[k][0]);
    EXPECT_FLOAT_EQ(v.v, uvs[k][1]);
  }

  // A quarter turn moves the top-left corner to the bottom-left.
  system.GetParticle(1).rotation = kPi / 2.0f;
  // Seen from the centre (10, 20), the corner at (-4, 4) turns to (-4, -4), so a positive rotation
  // runs from x toward y.
  system.Rebuild();
  EXPECT_NEAR(Quads(system)[0].x, 6.0f, 1e-4f);
  EXPECT_NEAR(Quads(system)[0].y, 16.0f, 1e-4f);

  // Unequal sizes still give a square: all four sides of one length.
  system.GetParticle(1).rotation = 0.0f;
  system.GetParticle(1).width = 2.0f;
  system.GetParticle(1).height = 6.0f;
  system.Rebuild();
  const sVertexColorTex* q = Quads(system);
  auto side = [&](int a, int b) { return std::hypot(q[a].x - q[b].x, q[a].y - q[b].y); };
  EXPECT_NEAR(side(0, 1), side(1, 3), 1e-4f);
  EXPECT_NEAR(side(1, 3), side(3, 2), 1e-4f);
  EXPECT_NEAR(side(3, 2), side(2, 0), 1e-4f);

  // Another facing: the quad lies along right and up.
  system.SetOrientation(cVector{0, -1, 0}, cVector{0, 0, -1});
  system.Rebuild();
  const cVector& r = system.GetRight();
  EXPECT_NEAR(r.x, -1.0f, 1e-6f);
  const sVertexColorTex& v = Quads(system)[4];  // the second particle, size 2 at the origin
  EXPECT_NEAR(v.x, -1.0f * r.x, 1e-6f);
  EXPECT_NEAR(v.z, -1.0f, 1e-6f) << "up is -z";
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

TEST(ParticleSystemTest, SheetFramesComeFromTheParticleOrTheSystem) {
  const struct {
    const char* name;
    int32_t framesPerRow, systemFrame;
    int8_t particleFrame;
    float u0, v0, u1, v1;
  } cases[] = {
      {"the system's frame", 4, 6, -1, 0.5f, 0.25f, 0.75f, 0.5f},
      {"the particle's own", 4, 6, 1, 0.25f, 0.0f, 0.5f, 0.25f},
      {"the whole texture", 4, -1, -1, 0.0f, 0.0f, 1.0f, 1.0f},
      {"two per row", 2, 3, -1, 0.5f, 0.5f, 1.0f, 1.0f},
      {"no frames per row is one", 0, 0, -1, 0.0f, 0.0f, 1.0f, 1.0f},
  };
  // Frames count along the rows from the top left. With 4 per row, frame 6 is column 6 % 4 = 2 and
  // row 6 / 4 = 1; a cell is a quarter wide and a quarter high, so it starts at (0.5, 0.25).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cParticleSystem system;
    ASSERT_TRUE(system.SetCount(1));
    system.GetParticle(0) = Live(0, 0, 0, 1);
    system.GetParticle(0).frame = c.particleFrame;
    system.SetFramesPerRow(c.framesPerRow);
    system.SetFrame(c.systemFrame);
    EXPECT_TRUE(system.IsDirty());
    // Rebuild is not called here: Prepare has to see the dirty mark and build the quads itself.
    system.Prepare(cMatrix(), true);
    const sVertexColorTex* q = Quads(system);
    EXPECT_FLOAT_EQ(q[0].u, c.u0);
    EXPECT_FLOAT_EQ(q[0].v, c.v0);
    EXPECT_FLOAT_EQ(q[3].u, c.u1);
    EXPECT_FLOAT_EQ(q[3].v, c.v1);
  }
}

TEST(ParticleSystemTest, OrientationIsMadeSquareAndTheCameraIsFacedWithoutItsPlace) {
  cParticleSystem system;
  system.SetOrientation(cVector{}, cVector{});
  EXPECT_FLOAT_EQ(system.GetNormal().z, 1.0f);
  EXPECT_FLOAT_EQ(system.GetUp().y, 1.0f);
  EXPECT_FLOAT_EQ(system.GetRight().x, 1.0f);

  // An up vector leaning along the normal, either way, is made square to it.
  for (float lean : {1.0f, -1.0f}) {
    SCOPED_TRACE(lean);
    // The normal is scaled to length 1 and the part of up along it, 3 * lean, is taken away; (0,
    // 3, 0) is left and becomes (0, 1, 0).
    system.SetOrientation(cVector{0, 0, 2}, cVector{0, 3, 3 * lean});
    EXPECT_NEAR(system.GetUp().y, 1.0f, 1e-6f);
    EXPECT_NEAR(system.GetUp().z, 0.0f, 1e-6f);
    EXPECT_NEAR(system.GetRight().x, 1.0f, 1e-6f);
  }
  // Up along the normal: some unit vector square to it, not a flat quad.
  system.SetOrientation(cVector{0, 0, 1}, cVector{0, 0, 5});
  // Nothing is left of such an up vector once its part along the normal is gone, and dividing by
  // that zero length would spread NaN into the corners.
  EXPECT_NEAR(VectorLength(system.GetUp()), 1.0f, 1e-6f);
  EXPECT_NEAR(VectorDot(system.GetUp(), system.GetNormal()), 0.0f, 1e-6f);
  EXPECT_NEAR(VectorLength(system.GetRight()), 1.0f, 1e-6f);

  // The camera turned a quarter about z, somewhere far away.
  cMatrix camera;
  MatrixRotateZ(camera, kPi / 2.0f);
  camera.SetTranslation(cVector{100, -50, 7});
  system.SetViewMatrix(camera);
  EXPECT_NEAR(system.GetRight().x, 0.0f, 1e-6f);
  EXPECT_NEAR(system.GetRight().y, -1.0f, 1e-6f);
  EXPECT_NEAR(system.GetUp().x, 1.0f, 1e-6f);
  EXPECT_NEAR(system.GetNormal().z, 1.0f, 1e-6f);
}

TEST(ParticleSystemTest, FreeSlotsAreFoundFromTheCursorAndAFullPoolIsTakenOverInTurn) {
  cpsDynamic system;
  EXPECT_EQ(system.NextFreeSlot(), -1) << "no slots";
  EXPECT_EQ(system.AddParticle(Live(0, 0, 0, 1)), -1);

  ASSERT_TRUE(system.SetCount(4));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(system.AddParticle(Live(0, 0, 0, 1)), i);
  system.GetParticle(0).alive = 0;
  // The search goes on from the cursor to slot 3 although slot 0 has become free; the next
  // particle is the one that comes back to 0.
  EXPECT_EQ(system.AddParticle(Live(0, 0, 0, 1)), 3);
  EXPECT_EQ(system.AddParticle(Live(0, 0, 0, 1)), 0) << "the search wraps round";
  // All alive but not drawn yet: the round finds none and stays on the cursor.
  EXPECT_EQ(system.NextFreeSlot(), 0);

  // Drawn full, each new particle replaces the slot after the one before.
  system.Rebuild();
  ASSERT_EQ(system.GetQuadCount(), 4);
  std::vector<int> slots;
  for (int i = 0; i < 5; ++i) slots.push_back(system.NextFreeSlot());
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST(ParticleSystemTest, TheBoxFollowsTheOwnerWhenAsked) {
  cParticleSystem system;
  system.SetBox(cVector{-1, -2, -3}, cVector{1, 2, 3});
  cMatrix parent;
  parent.SetTranslation(cVector{10, 20, 30});
  system.Prepare(parent, false);
  EXPECT_FLOAT_EQ(system.GetWorldMin().x, -1.0f) << "not asked";
  system.SetFollowOwner(true);
  system.Prepare(parent, false);
  // The world box is the local one moved by the parent: -1 + 10 = 9 and 3 + 30 = 33. The local box
  // stays as set.
  EXPECT_FLOAT_EQ(system.GetWorldMin().x, 9.0f);
  EXPECT_FLOAT_EQ(system.GetWorldMax().z, 33.0f);
  EXPECT_FLOAT_EQ(system.GetLocalMax().z, 3.0f);
}

TEST(DynamicParticlesTest, ParticlesMoveSpinAgeAndDieAfterTheirLife) {
  cpsDynamic system;
  ASSERT_TRUE(system.SetCount(3));
  system.SetSpin(2.0f);
  system.SetLife(0.25f);
  const int32_t mortal = system.AddParticle(Live(0, 0, 0, 1));
  system.GetDynamics(mortal).velocity = {4, 0, -8};
  const int32_t forever = system.AddParticle(Live(0, 0, 0, 1), sDynamics{0, {1, 0, 0}, 0, 0});
  // 0.125 and 0.25 are exact in binary, so two steps give an age of exactly 0.25 and rounding
  // cannot blur the limit.
  for (int i = 0; i < 2; ++i) system.Update(0.125f);
  EXPECT_EQ(system.GetParticle(mortal).alive, 1) << "an age equal to the life is not past it";
  EXPECT_FLOAT_EQ(system.GetParticle(mortal).position.x, 1.0f);
  EXPECT_FLOAT_EQ(system.GetParticle(mortal).position.z, -2.0f);
  EXPECT_FLOAT_EQ(system.GetParticle(mortal).rotation, 0.5f);
  EXPECT_TRUE(system.IsDirty());
  // The age is tested before the move: at 0.375 the particle dies and its position stays at 4 *
  // 0.25 = 1.
  system.Update(0.125f);
  EXPECT_EQ(system.GetParticle(mortal).alive, 0);
  EXPECT_FLOAT_EQ(system.GetParticle(mortal).position.x, 1.0f) << "a dying particle moves no more";

  // Life 0 lives for ever.
  for (int i = 0; i < 1000; ++i) system.Update(0.1f);
  EXPECT_EQ(system.GetParticle(forever).alive, 1);
  EXPECT_NEAR(system.GetDynamics(forever).age, 100.375f, 0.05f);

  // A reset stops the slot's motion but keeps its age and life.
  system.ResetParticles(forever, forever + 1);
  EXPECT_EQ(system.GetParticle(forever).alive, 0);
  EXPECT_FLOAT_EQ(system.GetDynamics(forever).velocity.x, 0.0f);
  EXPECT_NEAR(system.GetDynamics(forever).age, 100.375f, 0.05f);
}

TEST(FlowParticlesTest, SizeAndColourFollowTheCurvesAndFadeAtBothEnds) {
  cpsFlow flow;
  EXPECT_TRUE(flow.IsFollowingOwner());
  EXPECT_FLOAT_EQ(flow.GetTemplateDynamics().life, 2.0f);
  EXPECT_FLOAT_EQ(flow.GetFadeIn(), 0.5f);
  EXPECT_FLOAT_EQ(flow.GetFadeOut(), 1.0f);
  const struct {
    const char* name;
    float age, life;
    uint32_t baseColor;
    float size;
    uint32_t color;
  } cases[] = {
      // The default gradient (0, 7FFFFFFF) .. (1, 3F404040), sizes 1, 2, 4.
      {"half way", 1.0f, 2.0f, 0, 2.0f, 0x5F9F9F9Fu},
      // At an eighth of the life: alpha 119 halved by the fade-in, colour 231.
      {"fading in", 0.25f, 2.0f, 0, 1.25f, 0x3BE7E7E7u},
      // Half a second left of the one-second fade-out: alpha 79 halved, colour 111.
      {"fading out", 1.5f, 2.0f, 0, 3.0f, 0x276F6F6Fu},
      {"its own colour", 0.25f, 2.0f, 0x80FF0000u, 1.25f, 0x40FF0000u},
      {"at the end", 2.0f, 2.0f, 0x80FF0000u, 4.0f, 0x00FF0000u},
      {"for ever: the start of the curves", 30.0f, 0.0f, 0, 1.0f, 0x7FFFFFFFu},
  };
  // The gradient is read at age / life and each channel is cut to a whole number. Half way, alpha
  // is (127 + 63) / 2 = 95 = 5F and the colour (255 + 64) / 2 = 159.5, cut to 9F. A base colour
  // other than 0 replaces the gradient but fades the same way: alpha 80 halved gives 40.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cpsFlow system;
    ASSERT_TRUE(system.SetCount(1));
    sParticle p = Live(0, 0, 0, 1);
    p.baseColor = c.baseColor;
    ASSERT_EQ(system.AddParticle(p, sDynamics{0, {0, 0, 0}, c.age, c.life}), 0);
    // A step of zero leaves the ages as given but still applies the curves. An age equal to the
    // life does not kill, so the case at the end can be read too.
    system.Update(0.0f);
    EXPECT_FLOAT_EQ(system.GetParticle(0).width, c.size);
    EXPECT_FLOAT_EQ(system.GetParticle(0).height, c.size);
    EXPECT_EQ(system.GetParticle(0).color, c.color) << std::hex << system.GetParticle(0).color;
  }
}

TEST(GrainsTest, GrainsAreScatteredThroughTheBoxFromTheSystemsSeed) {
  cpsGrains rain;
  EXPECT_TRUE(rain.IsFollowingOwner());
  EXPECT_FLOAT_EQ(rain.GetWorldMin().y, -180.0f);
  EXPECT_FLOAT_EQ(rain.GetWorldMax().z, 10.0f);
  rain.SetMaxAlpha(10.0f);
  // Sizing the pool fills it: the grains' reset is the pool's.
  ASSERT_TRUE(rain.SetCount(2));
  EXPECT_TRUE(rain.HaveBoundsChanged());
  EXPECT_FLOAT_EQ(rain.GetMaxAlpha(), 128.0f);
  sDraws draws;
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const sParticle& p = rain.GetParticle(i);
    const sDynamics& d = rain.GetDynamics(i);
    EXPECT_EQ(p.alive, 1);
    // The system draws z, y, x, one size for both edges, colour, frame, then the velocity's y
    // before its x; the checks must keep that order.
    EXPECT_FLOAT_EQ(p.position.z, -60.0f + 70.0f * draws.Unit());
    EXPECT_FLOAT_EQ(p.position.y, -180.0f + 280.0f * draws.Unit());
    EXPECT_FLOAT_EQ(p.position.x, -70.0f + 170.0f * draws.Unit());
    const float size = 6.0f + 9.0f * draws.Unit();
    EXPECT_FLOAT_EQ(p.width, size);
    EXPECT_FLOAT_EQ(p.height, size);
    // The lowest byte runs from 70 to at most AF, since 63 is the largest addend, so nothing
    // carries into the next channel. The shift drops the draw's lowest bit, which merely
    // alternates.
    EXPECT_EQ(p.color, 0xCF788070u + (draws.Next() >> 1) % 64);
    EXPECT_EQ(p.frame, (draws.Next() >> 1) % 100 > 49 ? 3 : 2);
    const float vy = 8.0f * draws.Unit() - 4.0f;
    EXPECT_FLOAT_EQ(d.velocity.x, 8.0f * draws.Unit() - 4.0f);
    EXPECT_FLOAT_EQ(d.velocity.y, vy);
    EXPECT_FLOAT_EQ(d.velocity.z, 4.0f);
    EXPECT_FLOAT_EQ(d.life, 0.0f) << "a grain lives for ever";
  }
  EXPECT_EQ(rain.GetSeed(), draws.seed);
}

TEST(GrainsTest, GrainsWrapAroundTheBoxAndFadeWithHeight) {
  cpsGrains rain;
  rain.SetBox(cVector{0, 0, 0}, cVector{100, 100, 10});
  ASSERT_TRUE(rain.SetCount(4));
  const float places[4][3] = {{105, 50, 0}, {50, -30, 10}, {50, 50, 5}, {50, 250, 2.5f}};
  for (int32_t i = 0; i < 4; ++i) rain.GetParticle(i).position = {places[i][0], places[i][1], places[i][2]};
  const cVector velocity = rain.GetDynamics(0).velocity;
  rain.Update(0.0f);

  // With no time passed, a change of place is the wrap alone. It goes by whole box lengths: 105
  // becomes 5, -30 becomes 70, and 250 needs two lengths to become 50. Alpha is 128 at the bottom
  // and falls evenly to 0 at the top, z 10, so 2.5 gives 128 * 0.75 = 96.
  const float wrapped[4][3] = {{5, 50, 0}, {50, 70, 10}, {50, 50, 5}, {50, 50, 2.5f}};
  const uint32_t alpha[4] = {128, 0, 64, 96};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const sParticle& p = rain.GetParticle(i);
    EXPECT_FLOAT_EQ(p.position.x, wrapped[i][0]);
    EXPECT_FLOAT_EQ(p.position.y, wrapped[i][1]);
    EXPECT_FLOAT_EQ(p.position.z, wrapped[i][2]);
    EXPECT_EQ(p.color >> 24, alpha[i]);
    EXPECT_EQ(p.color & 0xFFFF00u, 0x788000u) << "the colour keeps its channels";
  }
  // Each frame the grains' velocity wanders a little.
  const cVector now = rain.GetDynamics(0).velocity;
  // The velocity changes although the step was zero, so the wander goes by updates and not by
  // seconds.
  EXPECT_NE(now.x, velocity.x);
  EXPECT_LE(std::fabs(now.x - velocity.x), 0.4f);
  EXPECT_LE(std::fabs(now.z - velocity.z), 0.4f);

  // A box with no extent or a grain far off neither hangs nor leaves the box.
  rain.GetParticle(0).position = {1e30f, -1e30f, 3};
  rain.Update(0.0f);
  EXPECT_GE(rain.GetParticle(0).position.x, 0.0f);
  EXPECT_LE(rain.GetParticle(0).position.x, 100.0f);
  EXPECT_GE(rain.GetParticle(0).position.y, 0.0f);
  rain.SetBox(cVector{0, 0, 5}, cVector{0, 100, 5});
  rain.Update(0.0f);
  // A side of length 0 pins the coordinate to that side, and a box without height has no slope to
  // fade along, so alpha is the full 128.
  EXPECT_FLOAT_EQ(rain.GetParticle(0).position.x, 0.0f);
  EXPECT_FLOAT_EQ(rain.GetParticle(2).position.z, 5.0f);
  EXPECT_EQ(rain.GetParticle(2).color >> 24, 128u);
}

}  // namespace
