/*
 * Checks how a skin stores bone weights, blends its vertices from them and decides at each prepare
 * whether to skin again. Weights go into four slots per vertex, Skin turns bind positions and
 * bones into the vertex store, and Prepare calls for that depending on playing bones, the
 * interval, a forced update and visibility. The bones need a first TransformTopBone as their bind
 * pose before they are moved, so the tests keep to that order. Results are read straight from the
 * vertex store.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Vertices.h"
#include "graphics/cBone.h"
#include "graphics/cSkin.h"
#include "support/LogCapture.h"

namespace {

using sSlots = std::vector<std::pair<int32_t, float>>;

// Copies the slots in storage order, so the tests can see which slot an influence took and not
// just that it is there.
sSlots SlotsOf(const cSkin& skin, int32_t vertex) {
  sSlots out;
  for (const cSkin::sInfluence& influence : skin.GetSkinVertex(vertex).influences)
    out.emplace_back(influence.bone, influence.weight);
  return out;
}

struct sWeightCase {
  const char* name;
  sSlots assigned;  // (bone index, weight) in order
  sSlots slots;     // slots 0 to 3 afterwards
};

TEST(SkinWeightTest, AVertexKeepsItsFourLargestInfluencesWithOneSlotPerBone) {
  const sSlots empty = {{-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}};
  const sSlots four = {{0, 0.4f}, {1, 0.1f}, {2, 0.3f}, {3, 0.2f}};
  // Takes the list by value, so four itself stays unchanged for the other cases.
  auto with = [](sSlots first, std::pair<int32_t, float> more) {
    first.push_back(more);
    return first;
  };
  // Example: after the four bones, slot 2 has the smallest weight, 0.1 for bone 1. A fifth of 0.15
  // takes that slot and the other three stay put. With four equal weights of 0.25 the search from
  // slot 0 meets bone 3 first, so bone 3 goes.
  const sWeightCase cases[] = {
      {"empty slots fill from slot 3 down", {{0, 0.1f}, {1, 0.2f}}, {{-1, 0}, {-1, 0}, {1, 0.2f}, {0, 0.1f}}},
      {"a bone keeps its largest weight", {{2, 0.3f}, {2, 0.1f}}, {{-1, 0}, {-1, 0}, {-1, 0}, {2, 0.3f}}},
      {"a larger weight for the same bone replaces it", {{2, 0.1f}, {2, 0.3f}}, {{-1, 0}, {-1, 0}, {-1, 0}, {2, 0.3f}}},
      {"four bones", four, {{3, 0.2f}, {2, 0.3f}, {1, 0.1f}, {0, 0.4f}}},
      {"a fifth above the smallest replaces it", with(four, {4, 0.15f}), {{3, 0.2f}, {2, 0.3f}, {4, 0.15f}, {0, 0.4f}}},
      {"a fifth equal to the smallest changes nothing",
       with(four, {4, 0.1f}),
       {{3, 0.2f}, {2, 0.3f}, {1, 0.1f}, {0, 0.4f}}},
      {"the first of equal smallest goes",
       {{0, 0.25f}, {1, 0.25f}, {2, 0.25f}, {3, 0.25f}, {4, 0.5f}},
       {{4, 0.5f}, {2, 0.25f}, {1, 0.25f}, {0, 0.25f}}},
      {"zero weights are ignored", {{5, 0.0f}}, empty},
  };
  for (const sWeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    cSkin skin;
    skin.AddVertex(0, 0, 0);
    for (const auto& [bone, weight] : c.assigned) skin.AssignWeight(0, bone, weight);
    const sSlots slots = SlotsOf(skin, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(slots[i].first, c.slots[i].first) << "slot " << i;
      EXPECT_FLOAT_EQ(slots[i].second, c.slots[i].second) << "slot " << i;
    }
  }

  // A vertex the skin does not have is left alone.
  cSkin skin;
  skin.AddVertex(1, 2, 3);
  // The skin has just vertex 0, so 1 and -1 test both ends of the range. The checks below show
  // that vertex 0 took no harm: empty slots, and the normal it was added with, whose z is -1.
  skin.AssignWeight(1, 0, 1.0f);
  skin.AssignWeight(-1, 0, 1.0f);
  skin.SetVertexNormal(1, {1, 0, 0});
  EXPECT_EQ(SlotsOf(skin, 0), empty);
  EXPECT_FLOAT_EQ(skin.GetSkinVertex(0).normal[2], -1.0f);
  EXPECT_FLOAT_EQ(skin.GetSkinVertex(0).position[2], 3.0f);
}

TEST(SkinWeightTest, WeightsByBoneFileTheBoneOnceAndWarnForANullBone) {
  cLogCapture log;
  cBone a, b;
  cSkin skin;
  skin.AddVertex(0, 0, 0);
  skin.AddVertex(0, 0, 0);
  skin.AddWeight(0, &a, 0.5f);
  skin.AddWeight(1, &b, 0.5f);
  skin.AddWeight(1, &a, 0.25f);
  ASSERT_EQ(skin.GetBoneCount(), 2);
  EXPECT_EQ(skin.GetBone(0), &a);
  EXPECT_EQ(skin.GetBone(1), &b);
  // On vertex 1 bone b came first and took slot 3, so a lands in slot 2, under the index 0 it got
  // from vertex 0.
  EXPECT_EQ(SlotsOf(skin, 1)[2], std::make_pair(0, 0.25f));

  skin.AddWeight(0, nullptr, 0.0f);
  EXPECT_TRUE(log.Entries().empty()) << "a zero weight is dropped first";
  skin.AddWeight(0, nullptr, 0.5f);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, 0);
  EXPECT_EQ(log.Only(), "Warning! Weight assigned to null!");
  // AddWeight does not file a null bone, while AddBone, used in the next test, gives null a place
  // in the list.
  EXPECT_EQ(skin.GetBoneCount(), 2);
}

// Views the raw vertex store as this vertex type. The cast is right only while the skin lays out
// its vertices in the same way.
const sVertexNormalColorTex* Vertices(const cSkin& skin) {
  return reinterpret_cast<const sVertexNormalColorTex*>(skin.GetVertices());
}

// Six vertices start at the same place and differ in their weights alone, so each result shows one
// rule of the blending.
TEST(SkinTest, VerticesFollowTheirWeightedBonesFromTheBindPose) {
  cBone still, moving;
  still.TransformTopBone(cMatrix(), false);
  moving.TransformTopBone(cMatrix(), false);  // the bind poses: both at the origin
  // A quarter turn about z and a shift by 10 take the point (1, 0, 0) to (10, 1, 0) and the normal
  // to (0, 1, 0).
  moving.GetLocalMatrix().SetTranslation({10, 0, 0});
  MatrixSetEuler(moving.GetLocalMatrix(), 0, 0, 1.5707964f);
  moving.TransformTopBone(cMatrix(), false);

  cSkin skin;
  for (int i = 0; i < 6; ++i) {
    skin.AddVertex(1, 0, 0);
    skin.SetVertexNormal(i, {1, 0, 0});
  }
  skin.AddBone(&still);   // 0
  skin.AddBone(&moving);  // 1
  // The null keeps index 2 taken, so that weights given by index still meet the right bones.
  skin.AddBone(nullptr);  // 2: a deformer the file did not hold
  skin.AssignWeight(0, 0, 1.0f);
  skin.AssignWeight(1, 0, 0.5f);
  skin.AssignWeight(1, 1, 0.5f);
  skin.AssignWeight(2, 1, 2.0f);  // weights need not add up to 1
  // Vertex 3 has no weight at all.
  skin.AssignWeight(4, 7, 1.0f);  // past the bone list
  skin.AssignWeight(5, 2, 1.0f);
  skin.Skin();

  ASSERT_EQ(skin.GetVertexCount(), 6) << "the store takes the skin's size";
  // Vertex 1 is half of (1, 0) and half of (10, 1), so (5.5, 0.5), with its normal brought back to
  // length 1. Vertex 2 has weight 2 on one bone and still ends at (10, 1), as the sum is divided
  // by the total weight. Vertices 4 and 5 have no usable bone and stay as in the bind pose.
  const struct {
    float x, y, nx, ny, nz;
  } expected[6] = {
      {1, 0, 1, 0, 0},  {5.5f, 0.5f, 0.70710677f, 0.70710677f, 0},
      {10, 1, 0, 1, 0}, {1, 0, 0, 0, 0},  // its bind position; a normal of no length stays zero
      {1, 0, 1, 0, 0},  {1, 0, 1, 0, 0},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const sVertexNormalColorTex& v = Vertices(skin)[i];
    EXPECT_NEAR(v.x, expected[i].x, 1e-5f);
    EXPECT_NEAR(v.y, expected[i].y, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_NEAR(v.nx, expected[i].nx, 1e-5f);
    EXPECT_NEAR(v.ny, expected[i].ny, 1e-5f);
    EXPECT_NEAR(v.nz, expected[i].nz, 1e-5f);
    EXPECT_EQ(v.color, 0u) << "skinning leaves colours to the rebuild";
  }
}

// Many vertices on up to four of five turned and moved bones (one slot past
// the list, one on a bone the file did not hold), skinned to the same bytes
// as when each influence was summed whatever its weight: the checksum was
// taken from that code.
TEST(SkinTest, SkinnedVerticesKeepTheirBytes) {
  uint32_t seed = 777;
  // A fixed generator, so each run gets the same numbers. The upper 24 bits divided by 2 to the
  // power 24 give a value from 0 to just below 1. One more or one fewer call shifts the numbers
  // after it and with them the checksum.
  auto unit = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  cBone bones[5];
  for (cBone& bone : bones) {
    MatrixSetEuler(bone.GetLocalMatrix(), unit() * 3, unit() * 3, unit() * 3);
    bone.GetLocalMatrix().SetTranslation({unit() * 20 - 10, unit() * 20 - 10, unit() * 20 - 10});
    bone.TransformTopBone(cMatrix(), false);  // the bind pose
    // A second, different pose after the bind pose; with the bones left where they were, skinning
    // would move nothing.
    MatrixSetEuler(bone.GetLocalMatrix(), unit() * 3, unit() * 3, unit() * 3);
    bone.GetLocalMatrix().SetTranslation({unit() * 20 - 10, unit() * 20 - 10, unit() * 20 - 10});
    bone.TransformTopBone(cMatrix(), false);
  }
  cSkin skin;
  for (cBone& bone : bones) skin.AddBone(&bone);
  skin.AddBone(nullptr);
  constexpr int kVertices = 400;
  for (int i = 0; i < kVertices; ++i) {
    skin.AddVertex(unit() * 40 - 20, unit() * 40 - 20, unit() * 40 - 20);
    skin.SetVertexNormal(i, {unit() * 2 - 1, unit() * 2 - 1, unit() * 2 - 1});
    const int weights = static_cast<int>(unit() * 5);  // none to four
    // The index runs from 0 to 6: 0 to 4 are real bones, 5 is the null one and 6 lies past the
    // list. Adding 0.01 keeps the weight above zero, as a zero weight would be ignored.
    for (int k = 0; k < weights; ++k) skin.AssignWeight(i, static_cast<int32_t>(unit() * 7), unit() + 0.01f);
  }
  skin.Skin();
  ASSERT_EQ(skin.GetVertexCount(), kVertices);
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < kVertices; ++i) {
    const sVertexNormalColorTex& v = Vertices(skin)[i];
    // Position and normal go in bit by bit, low byte first, so a difference in the last bit of one
    // float changes the sum. Colour and texture coordinates are left out.
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz}) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f, 4);
      for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
    }
  }
  EXPECT_EQ(hash, 0xa78192845f0d2b4bull);
}

// A skin of one vertex on one bone whose track plays, posed by hand between prepares.
class SkinPrepareTest : public ::testing::Test {
 protected:
  // The track gives the animation something to play, but its keys stay at the origin; the tests
  // move the bone by hand. The bind pose is taken before that, at the origin.
  void SetUp() override {
    bone.GetTrack(0)->SetPositionKey(0.0f, 0, 0, 0);
    bone.GetTrack(0)->SetPositionKey(100.0f, 0, 0, 0);
    bone.TransformTopBone(cMatrix(), false);
    skin.AddVertex(1, 0, 0);
    skin.AddWeight(0, &bone, 1.0f);
    skin.SetUsedVertexCount(1, true);
    skin.EnableSkinning(true);
  }
  // A skinned vertex then has x = 1 + the given value, which is how the tests tell which bone
  // position was last used.
  void MoveBone(float x) {
    bone.GetLocalMatrix().SetTranslation({x, 0, 0});
    bone.TransformTopBone(cMatrix(), false);
  }
  float X() const { return Vertices(skin)[0].x; }

  cBone bone;
  cSkin skin;
};

// The first prepare skins without a playing bone. After it, idle bones are ignored until an update
// is forced.
TEST_F(SkinPrepareTest, TheFirstPrepareBakesTheLocalMatrixAndSkinsWhateverTheBonesDo) {
  skin.GetLocalMatrix().SetTranslation({0, 0, 5});
  cMatrix parent;
  parent.SetTranslation({100, 0, 0});
  MoveBone(3);  // not playing: the first prepare skins all the same
  skin.Prepare(parent, true);
  EXPECT_TRUE(skin.IsBindPoseTaken());
  EXPECT_FLOAT_EQ(skin.GetSkinVertex(0).position[2], 5.0f) << "the local matrix went into the bind pose";
  // Cleared after it went into the bind pose, so the shift by 5 is not applied a second time
  // through the render matrix.
  EXPECT_FLOAT_EQ(skin.GetLocalMatrix().m[14], 0.0f);
  EXPECT_FLOAT_EQ(skin.GetRenderMatrix().m[12], 100.0f);
  // 1 + 3 from the bone. The parent's 100 goes into the render matrix and not into the vertices.
  EXPECT_FLOAT_EQ(X(), 4.0f);
  EXPECT_FLOAT_EQ(Vertices(skin)[0].z, 5.0f);
  EXPECT_EQ(Vertices(skin)[0].color, 0xFFFFFFFFu) << "white while the model has no colour";
  EXPECT_TRUE(skin.IsMarked(0));

  // Idle bones cause no skinning, but a colour change still reaches the vertices.
  MoveBone(8);
  skin.Prepare(parent, true);
  EXPECT_FLOAT_EQ(X(), 4.0f);
  skin.SetColor(0xFF00FF00);
  skin.Prepare(parent, true);
  EXPECT_FLOAT_EQ(X(), 4.0f);
  EXPECT_EQ(Vertices(skin)[0].color, 0xFF00FF00u);
  skin.ForceUpdate();
  skin.Prepare(parent, true);
  EXPECT_FLOAT_EQ(X(), 9.0f);
  // The force lasts for one prepare and is then used up.
  EXPECT_FALSE(skin.IsForced());
}

TEST_F(SkinPrepareTest, WithAnIntervalAPlayingAnimationSkinsEveryNthPrepare) {
  // Done before the animation starts, because the first prepare skins in any case and would blur
  // the count that follows.
  skin.Prepare(cMatrix(), false);  // the bind pose
  bone.PlayAnimation(0);
  skin.SetSkinInterval(3);
  std::vector<int> skinned;
  for (int frame = 1; frame <= 7; ++frame) {
    MoveBone(static_cast<float>(frame));
    skin.Prepare(cMatrix(), false);
    // The vertex matches this frame's bone only if this prepare skinned; otherwise it still shows
    // an earlier frame.
    if (X() == 1.0f + frame) skinned.push_back(frame);
  }
  EXPECT_EQ(skinned, (std::vector<int>{1, 4, 7}));

  // A forced update does not wait for its turn, nor move the count on.
  skin.ForceUpdate();
  MoveBone(20);
  skin.Prepare(cMatrix(), false);
  EXPECT_FLOAT_EQ(X(), 21.0f);
  MoveBone(30);
  skin.Prepare(cMatrix(), false);
  // The forced prepare was not counted, so this is the eighth. After 1, 4 and 7 the next turn
  // would be the tenth, and x stays at 21.
  EXPECT_FLOAT_EQ(X(), 21.0f) << "frame 8 of the count";

  // Without an interval every prepare skins.
  skin.SetSkinInterval(0);
  MoveBone(40);
  skin.Prepare(cMatrix(), false);
  EXPECT_FLOAT_EQ(X(), 41.0f);
}

TEST_F(SkinPrepareTest, WithoutSkinningOrWhileHiddenThePositionsAreLeftAlone) {
  skin.EnableSkinning(false);
  // Writes a vertex by hand, as a loaded file would, so that a change to position or colour can be
  // seen.
  auto* v = reinterpret_cast<sVertexNormalColorTex*>(skin.GetVertices());
  *v = sVertexNormalColorTex{7, 0, 0, 0, 0, -1, 0xFF123456u, 0, 0};
  skin.Prepare(cMatrix(), true);
  EXPECT_FLOAT_EQ(X(), 7.0f);
  EXPECT_EQ(Vertices(skin)[0].color, 0xFF123456u) << "a clean model keeps its file colours";
  EXPECT_FALSE(skin.IsBindPoseTaken());
  // The colour reaches the vertices even with skinning off, as it does not depend on the bones.
  skin.SetColor(0x80FFFFFF);
  skin.Prepare(cMatrix(), true);
  EXPECT_EQ(Vertices(skin)[0].color, 0x80FFFFFFu);

  skin.EnableSkinning(true);
  // Skinning is on again, so it is the hidden state alone that holds back the bind pose and leaves
  // x at 7.
  skin.SetVisible(false);
  skin.Prepare(cMatrix(), true);
  EXPECT_FALSE(skin.IsBindPoseTaken());
  EXPECT_FLOAT_EQ(X(), 7.0f);
}

}  // namespace
