/*
 * Checks keyframe tracks on their own and then the bones that play, blend and pose with them. A
 * track keeps keys in time order, and its clock moves by dt times its speed; its position,
 * rotation and matrix follow from that time. A bone passes playback calls down its tree, its
 * Update writes the track's result into the local matrix, and a transform then turns local
 * matrices into poses and world matrices. Most expected numbers are an x position read from matrix
 * element 12.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/cInterpreter.h"
#include "graphics/cAnimationTrack.h"
#include "graphics/cBone.h"
#include "graphics/cModel.h"
#include "support/LogCapture.h"

namespace {

// Keys at 0 and 1 s, the position running from x = 0 to x = 10.
void TwoKeys(cAnimationTrack& track) {
  // The motion is linear, so x is ten times the track's time: an x of 7.5 in the tests below means
  // 0.75 s.
  track.SetPositionKey(0.0f, 0, 0, 0);
  track.SetPositionKey(1.0f, 10, 0, 0);
}

// The five calls give three keys, since 0.5 s and 1 s are each named twice. The 0.5 s key is also
// set after the later one, so it has to be inserted ahead of it.
TEST(AnimationTrackTest, KeysStayInTimeOrderAndAKeyAtATakenTimeTakesOnlyItsHalf) {
  cAnimationTrack track;
  track.SetPositionKey(1.0f, 1, 2, 3);
  track.SetRotationKey(0.5f, 4, 5, 6);
  track.SetRotationKey(1.0f, 7, 8, 9);  // the key at 1 s keeps its position
  track.SetPositionKey(2.0f, 10, 11, 12);
  track.SetPositionKey(0.5f, -1, -2, -3);
  ASSERT_EQ(track.GetKeyCount(), 3);
  // The columns are the time, three rotation angles and three position values.
  const float expected[3][7] = {
      {0.5f, 4, 5, 6, -1, -2, -3},
      {1.0f, 7, 8, 9, 1, 2, 3},
      {2.0f, 0, 0, 0, 10, 11, 12},  // a new key's other half is zero
  };
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const sAnimationKey& key = track.GetKey(k);
    EXPECT_FLOAT_EQ(key.time, expected[k][0]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(key.rotation[i], expected[k][1 + i]);
      EXPECT_FLOAT_EQ(key.position[i], expected[k][4 + i]);
    }
  }
}

// The keys at 1 s and 3 s are 2 s apart, so 1.5 s is a quarter of the way: x = 2.5, y = 4 - 1 = 3
// and the z angle is 0.5. Times outside the keys give the nearer key's values unchanged.
TEST(AnimationTrackTest, EvaluationHoldsBeforeTheFirstAndAfterTheLastKeyAndBlendsBetween) {
  cAnimationTrack track;
  track.SetPositionKey(1.0f, 0, 4, 0);
  track.SetRotationKey(1.0f, 0, 0, 0);
  track.SetPositionKey(3.0f, 10, 0, 0);
  track.SetRotationKey(3.0f, 0, 0, 2);
  const struct {
    float time, x, y, rz;
  } cases[] = {{0.0f, 0, 4, 0}, {1.0f, 0, 4, 0}, {1.5f, 2.5f, 3, 0.5f}, {3.0f, 10, 0, 2}, {9.0f, 10, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    track.Seek(c.time);
    EXPECT_FLOAT_EQ(track.GetPosition().x, c.x);
    EXPECT_FLOAT_EQ(track.GetPosition().y, c.y);
    EXPECT_FLOAT_EQ(track.GetRotation().z, c.rz);
  }
  // The matrix: the angles' rotation with the position as its translation.
  track.Seek(3.0f);
  cMatrix expected;
  MatrixSetEuler(expected, 0, 0, 2);
  const cMatrix& m = track.GetMatrix();
  // Elements 0 to 11 hold the rotation part, which must match the angles alone; the translation
  // starts at element 12.
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(m.m[i], expected.m[i]) << i;
  EXPECT_FLOAT_EQ(m.m[12], 10.0f);

  // Without keys there is nothing to read, and nothing ends.
  cAnimationTrack empty;
  // With no last key there is no end to reach, so playback runs on without stopping, forwards and
  // backwards. The track reads as a zero position and an identity matrix.
  empty.Play(0.0f);
  empty.Advance(5.0f);
  EXPECT_TRUE(empty.IsPlaying());
  EXPECT_FLOAT_EQ(empty.GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(empty.GetMatrix().m[0], 1.0f);
  empty.PlayReverse(0.0f);
  empty.Advance(1.0f);
  EXPECT_EQ(empty.GetEndCount(), 0);
}

// A case is the flags, the advances to make in turn, and the state expected after the last of
// them. Both the start and the end of the keys count towards ends.
struct sPlaybackCase {
  const char* name;
  bool loop, pingPong, reverse;
  std::vector<float> steps;  // advances of dt
  float time;
  bool playing, reverseAfter;
  int32_t ends;
};

// At speed 2 an advance of 0.6 moves the time by 1.2. A loop wraps that to 0.2, a turn mirrors it
// to 2 - 1.2 = 0.8, and a plain stop leaves it at 1.2, beyond the last key. A second advance of
// 0.5 takes the turned track to 0.8 - 1.0 = -0.2, where it stops or, with the loop, turns to 0.2.
// Backwards with the loop runs 1.0, 0.8, -0.4 and wraps to 0.6.
TEST(AnimationTrackTest, TheEndsLoopTurnOrStopAsTheFlagsSay) {
  // Keys at 0 and 1 s, speed 2 throughout.
  const sPlaybackCase cases[] = {
      {"loop wraps past the end", true, false, false, {0.6f}, 0.2f, true, false, 1},
      {"no loop stops past the end", false, false, false, {0.6f}, 1.2f, false, false, 1},
      {"exactly at the end is not past it", false, false, false, {0.5f}, 1.0f, true, false, 0},
      {"ping-pong turns at the end", false, true, false, {0.6f}, 0.8f, true, true, 1},
      {"ping-pong without loop stops at the start", false, true, false, {0.6f, 0.5f}, -0.2f, false, false, 2},
      {"ping-pong with loop turns at the start", true, true, false, {0.6f, 0.5f}, 0.2f, true, false, 2},
      {"backwards with loop wraps to the end", true, false, true, {0.1f, 0.6f}, 0.6f, true, true, 1},
      {"backwards without loop stops", false, false, true, {0.6f}, -0.2f, false, true, 1},
  };
  for (const sPlaybackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new track for each case, so that neither flags nor the count of ends carry over.
    cAnimationTrack track;
    TwoKeys(track);
    track.SetSpeed(2.0f);
    track.SetLoop(c.loop);
    track.SetPingPong(c.pingPong);
    if (c.reverse)
      track.PlayReverse(0.0f);
    else
      track.Play(0.0f);
    for (float dt : c.steps) track.Advance(dt);
    EXPECT_NEAR(track.GetTime(), c.time, 1e-5f);
    EXPECT_EQ(track.IsPlaying(), c.playing);
    EXPECT_EQ(track.IsReverse(), c.reverseAfter);
    EXPECT_EQ(track.GetEndCount(), c.ends);
  }

  // Stopped past the end, it shows the last key; a stopped track does not move.
  cAnimationTrack track;
  TwoKeys(track);
  track.SetSpeed(2.0f);
  track.Play(0.0f);
  track.Advance(0.6f);
  EXPECT_FLOAT_EQ(track.GetPosition().x, 10.0f);
  track.Advance(1.0f);
  EXPECT_FLOAT_EQ(track.GetTime(), 1.2f);
  // Playing again counts its ends afresh.
  track.PlayReverse(0.25f);
  EXPECT_FLOAT_EQ(track.GetTime(), 0.75f);
  EXPECT_FLOAT_EQ(track.GetPosition().x, 7.5f);
  EXPECT_EQ(track.GetEndCount(), 0);
}

// A bone named and filed under its parent, with a track 0 of keys at 0 and 1 s.
cBone* AnimatedBone(const char* name, cBone* parent, bool withTrack = true) {
  // The bone is made with TNEW and goes to the parent through AddChild; the tests here do not
  // delete it themselves. Asking for track 0 is what creates it, so withTrack = false leaves a
  // bone with no tracks at all.
  auto* bone = TNEW cBone();
  bone->SetName(name);
  if (parent) parent->AddChild(bone);
  if (withTrack) TwoKeys(*bone->GetTrack(0));
  return bone;
}

class BoneTest : public ::testing::Test {
 protected:
  cInterpreter interpreter;
  cLogCapture log;
};

TEST_F(BoneTest, ANewBoneIsNotSavedAndItsPlacementCannotBeScripted) {
  cBone bone;
  EXPECT_EQ(bone.GetType(), "BONE");
  EXPECT_FALSE(bone.IsSaveable());
  EXPECT_TRUE(bone.FindProperty("Position")->IsLocked());
  EXPECT_TRUE(bone.FindProperty("Direction")->IsLocked());
  // -1 stands for no current animation, and the time reads -1 along with it.
  EXPECT_EQ(bone.GetCurrentAnimation(), -1);
  EXPECT_EQ(bone.GetAnimationTime(), -1.0f);

  // Tracks are made on demand, with empty entries below them.
  EXPECT_FALSE(bone.HasAnimation(2));
  // Asking for track 2 lengthens the list to three entries, of which 0 and 1 stay empty.
  // HasAnimation only looks and makes nothing, and a negative index gives null without lengthening
  // the list.
  ASSERT_NE(bone.GetTrack(2), nullptr);
  EXPECT_EQ(bone.GetTrackCount(), 3);
  EXPECT_FALSE(bone.HasAnimation(0));
  EXPECT_TRUE(bone.HasAnimation(2));
  EXPECT_FALSE(bone.HasAnimation(-1));
  EXPECT_FALSE(bone.HasAnimation(-7));
  EXPECT_EQ(bone.GetTrack(-1), nullptr);
  EXPECT_EQ(bone.GetTrackCount(), 3);
}

// The root and the middle bone have no track, so the playback calls have to pass through both to
// reach the leaf. They still record the animation's number, which lets later calls and queries
// treat the tree as one.
TEST_F(BoneTest, PlaybackReachesTheWholeTreeAndOnlyBonesWithATrackMove) {
  cBone root;
  root.SetName("Root");
  cBone* trackless = AnimatedBone("Trackless", &root, false);
  cBone* leaf = AnimatedBone("Leaf", trackless);
  trackless->GetLocalMatrix().SetTranslation({5, 5, 5});

  root.PlayAnimation(0);
  EXPECT_EQ(leaf->GetCurrentAnimation(), 0);
  EXPECT_EQ(trackless->GetCurrentAnimation(), 0);
  EXPECT_TRUE(root.IsAnimationPlaying());
  root.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], 5.0f);
  EXPECT_FLOAT_EQ(trackless->GetLocalMatrix().m[12], 5.0f) << "no track: the matrix stays";
  EXPECT_FLOAT_EQ(root.GetAnimationTime(), 0.5f) << "the first child's time that there is";

  // Nothing at all happens in an update without time.
  leaf->GetLocalMatrix().SetTranslation({9, 9, 9});
  // Both arguments are zero here, so even the matrix written by hand survives. An update with the
  // first argument set and dt at zero does write the pose again, as the end of this test shows.
  root.Update(0.0f, 0.0f);
  EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], 9.0f);
  // A bone's update ignores its dead and hidden flags.
  leaf->Kill();
  root.Update(0.25f, 0.25f);
  // The time is now 0.5 + 0.25 = 0.75 s.
  EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], 7.5f);
  EXPECT_FALSE(leaf->IsRemovalPending());

  root.SetAnimationSpeed(0, 4.0f);
  root.SetAnimationPingPong(0, true);
  root.Update(0.1f, 0.1f);  // 0.75 + 0.4 turns at 1.0
  EXPECT_FLOAT_EQ(leaf->GetAnimationTime(), 0.85f);
  root.StopAnimation();
  EXPECT_FALSE(root.IsAnimationPlaying());

  root.PlayAnimationReverse(0);
  // A reversed playback with no offset starts at the last key.
  EXPECT_FLOAT_EQ(leaf->GetAnimationTime(), 1.0f);
  EXPECT_TRUE(root.IsAnimationPlaying());

  // Setting a time makes that animation current and seeks it, in every bone.
  leaf->GetTrack(3)->SetPositionKey(0.0f, 0, 0, 0);
  // Track 3 runs to x = 20 in 2 s, so a seek to 1.5 s reads as 15. The root has no such track and
  // still takes 3 as its current animation.
  leaf->GetTrack(3)->SetPositionKey(2.0f, 20, 0, 0);
  root.SetAnimationTime(3, 1.5f);
  EXPECT_EQ(leaf->GetCurrentAnimation(), 3);
  EXPECT_EQ(root.GetCurrentAnimation(), 3);
  EXPECT_FLOAT_EQ(leaf->GetAnimationTime(), 1.5f);
  root.Update(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], 15.0f) << "a seek shows at the next update";
}

// The later fixed steps of a frame move no time: what changed between them
// still shows at the next one, whichever way it changed.
TEST_F(BoneTest, AStepWithoutTimeShowsWhatChangedSinceTheLastOne) {
  cBone root;
  root.SetName("Root");
  cBone* leaf = AnimatedBone("Leaf", &root);
  root.PlayAnimation(0);
  root.Update(0.01f, 0.5f);
  ASSERT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], 5.0f);
  // The changes build on one another, so their order matters and matches the list of expected
  // values. The seek to 0.25 s gives 2.5; with the second key moved to 20 the same time gives 5;
  // the zeroed matrix is written back to 5; the reversed playback starts at the last key, 20.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a seek", [&] { root.SetAnimationTime(0, 0.25f); }},
      {"a key edited through the track", [&] { leaf->GetTrack(0)->GetKey(1).position[0] = 20.0f; }},
      {"the matrix written from outside", [&] { leaf->GetLocalMatrix().SetTranslation({0, 0, 0}); }},
      {"a new playback", [&] { root.PlayAnimationReverse(0); }},
  };
  const float expected[] = {2.5f, 5.0f, 5.0f, 20.0f};
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i].first);
    changes[i].second();
    // Dt is zero, so the track's time stands still and a difference in the matrix comes from the
    // change alone.
    root.Update(0.01f, 0.0f);
    EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[12], expected[i]);
  }
}

// Track 2 stays at x = 0 and track 3 at x = 100 all the time, so the blended x reads directly as
// the target's weight in percent.
TEST_F(BoneTest, BlendsStartAtOnceWithoutACurrentAnimationAndMixTheTwoTracksOtherwise) {
  cBone bone;
  for (int32_t index : {2, 3}) {
    cAnimationTrack* track = bone.GetTrack(index);
    track->SetPositionKey(0.0f, index == 2 ? 0.0f : 100.0f, 0, 0);
    track->SetPositionKey(10.0f, index == 2 ? 0.0f : 100.0f, 0, 0);
  }
  // With nothing playing there is nothing to mix with, so the animation becomes current at once
  // and the blend time does not matter.
  bone.BlendToAnimation(2, 0.5f);
  EXPECT_EQ(bone.GetCurrentAnimation(), 2);
  EXPECT_EQ(bone.GetTargetAnimation(), -1);
  EXPECT_FALSE(bone.IsBlending());

  bone.BlendToAnimation(3, 0.5f);
  EXPECT_EQ(bone.GetCurrentAnimation(), 2);
  EXPECT_EQ(bone.GetTargetAnimation(), 3);
  // While a blend runs, this gives the animation being blended to, whereas the current one is
  // still the old one.
  EXPECT_EQ(bone.GetAnimation(), 3);
  EXPECT_TRUE(bone.IsBlending());
  bone.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(bone.GetLocalMatrix().m[12], 50.0f);

  // The same target again changes nothing: the blend goes on where it was.
  bone.BlendToAnimation(3, 5.0f);
  bone.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(bone.GetLocalMatrix().m[12], 100.0f);
  EXPECT_EQ(bone.GetCurrentAnimation(), 3) << "the blend ended";
  EXPECT_EQ(bone.GetTargetAnimation(), -1);
  EXPECT_FALSE(bone.IsBlending());
  // The target track has run since the blend began, 0.25 + 0.25 s, and does not start over when it
  // becomes current.
  EXPECT_FLOAT_EQ(bone.GetAnimationTime(), 0.5f);

  // A blend of no time ends in its first update.
  bone.BlendToAnimation(2, 0.0f);
  bone.Update(0.1f, 0.1f);
  EXPECT_FLOAT_EQ(bone.GetLocalMatrix().m[12], 0.0f);
  EXPECT_EQ(bone.GetCurrentAnimation(), 2);
  EXPECT_EQ(bone.GetTargetAnimation(), -1);
}

TEST_F(BoneTest, ABlendTowardsAMissingTrackStaysPendingUntilAnotherPlaybackReplacesIt) {
  cBone root;
  cBone* child = AnimatedBone("Child", &root);
  root.PlayAnimation(0);
  root.BlendToAnimation(5, 0.5f);
  // Ten steps of 0.05 s add up to the blend's full 0.5 s, so a blend that could complete would
  // have done so. The child's x of 5 shows that its current track moved for the whole time.
  for (int i = 0; i < 10; ++i) root.Update(0.05f, 0.05f);
  EXPECT_EQ(child->GetTargetAnimation(), 5) << "never completes";
  EXPECT_EQ(child->GetCurrentAnimation(), 0);
  EXPECT_FLOAT_EQ(child->GetLocalMatrix().m[12], 5.0f) << "the current animation plays on";
  EXPECT_TRUE(child->IsBlending());
  EXPECT_TRUE(root.IsBlending()) << "any bone of the tree";
  // Starting a playback drops the pending target in the whole tree, which is the way out of a
  // blend whose track does not exist.
  root.PlayAnimation(0);
  EXPECT_FALSE(root.IsBlending());
  EXPECT_EQ(child->GetTargetAnimation(), -1);
}

TEST_F(BoneTest, PosesChainDownTheTreeAndTheFirstPoseIsTheBindPose) {
  cBone top;
  cBone* child = AnimatedBone("Child", &top, false);
  top.GetLocalMatrix().SetTranslation({1, 0, 0});
  // Sets the rotation part; the x of 1 placed before it is still expected in the pose below.
  MatrixSetEuler(top.GetLocalMatrix(), 0, 0, 1.5707964f);
  child->GetLocalMatrix().SetTranslation({0, 2, 0});
  cMatrix world;
  world.SetTranslation({100, 0, 0});

  top.TransformTopBone(world, false);
  // The pose leaves out whatever lies above the top bone; the world matrix does not.
  EXPECT_FLOAT_EQ(top.GetPoseMatrix().m[12], 1.0f);
  EXPECT_FLOAT_EQ(top.GetWorldMatrix().m[12], 101.0f);
  EXPECT_NEAR(child->GetPoseMatrix().m[12], -1.0f, 1e-6f) << "(0, 2, 0) turned a quarter about z, then moved";
  EXPECT_NEAR(child->GetPoseMatrix().m[13], 0.0f, 1e-6f);
  ASSERT_TRUE(child->IsBindPoseSet());
  cMatrix product;
  // The pose times the inverse bind matrix must be the identity here, because this first transform
  // is the one that set the bind pose.
  MatrixMultiply(product, child->GetPoseMatrix(), child->GetInverseBindMatrix());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], cMatrix().m[i], 1e-6f) << i;

  // Later poses move; the bind pose stays the first one.
  const cMatrix bind = child->GetInverseBindMatrix();
  // The quarter turn takes (0, 5, 0) to x = -5, and the parent's 1 makes it -4. The stored bind
  // matrix is compared with the copy taken before this second transform.
  child->GetLocalMatrix().SetTranslation({0, 5, 0});
  top.TransformTopBone(world, false);
  EXPECT_NEAR(child->GetPoseMatrix().m[12], -4.0f, 1e-6f);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(child->GetInverseBindMatrix().m[i], bind.m[i]) << i;

  // Under a plain body a bone's pose is its local matrix.
  cBody holder;
  // The holder is not a bone, so the chain of poses starts anew at this one: its pose x stays 3,
  // while the world x includes the 100 from above.
  auto* loose = TNEW cBone();
  holder.AddChild(loose);
  loose->GetLocalMatrix().SetTranslation({3, 0, 0});
  holder.Transform(world, false);
  EXPECT_FLOAT_EQ(loose->GetPoseMatrix().m[12], 3.0f);
  EXPECT_FLOAT_EQ(loose->GetWorldMatrix().m[12], 103.0f);
}

// Counts the model updates that reach it.
class cCountingModel : public cModel {
 public:
  void Update(float dt) override {
    ++updates;
    // Passes the call on, so the counted model still does its normal update.
    cModel::Update(dt);
  }
  int updates = 0;
};

TEST_F(BoneTest, ModelsOfAHiddenBoneStillAdvance) {
  cBone bone;
  auto* model = TNEW cCountingModel();
  bone.AddModel(model);
  bone.SetVisible(false);
  // Hidden and suspended together: neither may keep the bone from updating its models.
  bone.SetSuspended(true);
  bone.Update(0.1f, 0.1f);
  EXPECT_EQ(model->updates, 1);
  bone.Update(1.0f, 0.0f);
  EXPECT_EQ(model->updates, 2) << "a step with t alone still counts";
}

}  // namespace
