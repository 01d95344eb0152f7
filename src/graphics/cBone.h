#pragma once
// A joint of an animated object's node tree, or the node that carries one of
// its meshes. Each bone keeps one track per animation index, plays a current
// animation and may blend towards a target, writes the result into its local
// matrix every update, and keeps its pose relative to the animated object
// with the inverse of its first pose, which skins deform by. Every playback
// operation applies to the whole subtree: the children first, then the bone.

#include "base/cArray.h"
#include "graphics/cAnimationTrack.h"
#include "scene/cBody.h"

class cBone : public cBody {
 public:
  cBone();
  ~cBone() override;

  // Ignores the dead, suspended and visible flags; nothing at all when t and dt are both 0.
  void Update(float t, float dt) override;
  // Pose := local x the parent bone's pose, then the body's transform.
  void Transform(const cMatrix& parent, bool force) override;
  // For a bone directly under its animated object: pose := local.
  void TransformTopBone(const cMatrix& parent, bool force);

  // The track at the index, made (with empty entries below it) when missing;
  // null for a negative index.
  cAnimationTrack* GetTrack(int32_t index);
  bool HasAnimation(int32_t index) const;
  int32_t GetTrackCount() const { return m_Tracks.GetCount(); }
  // The blend target while there is one, else the current animation.
  int32_t GetAnimation() const { return m_Target != -1 ? m_Target : m_Current; }
  int32_t GetCurrentAnimation() const { return m_Current; }
  int32_t GetTargetAnimation() const { return m_Target; }
  // This bone's time in its animation, else the first child's that has one; -1 without.
  float GetAnimationTime();

  void PlayAnimation(int32_t index);
  void PlayAnimationReverse(int32_t index);
  // Current without touching the tracks.
  void SetAnimation(int32_t index);
  void BlendToAnimation(int32_t index, float seconds);
  void StopAnimation();
  void SetAnimationSpeed(int32_t index, float speed);
  void SetAnimationPingPong(int32_t index, bool on);
  // Makes the index current without a target and seeks its track.
  void SetAnimationTime(int32_t index, float time);
  bool IsAnimationPlaying();
  bool IsBlending();

  const cMatrix& GetPoseMatrix() const { return m_Pose; }
  const cMatrix& GetInverseBindMatrix() const { return m_InverseBind; }
  bool IsBindPoseSet() const { return m_BindPoseSet; }
  void SetBindPose();

 protected:
  // The bones among the children; other bodies take no part in playback.
  cBone* ChildBone(int32_t i) const;
  // For reading; a change made through it must mark the pose dirty.
  cAnimationTrack* TrackAt(int32_t index) const { return HasAnimation(index) ? m_Tracks[index] : nullptr; }

  cMatrix m_InverseBind;
  cMatrix m_Pose;
  bool m_BindPoseSet = false;
  cArray<cAnimationTrack*> m_Tracks;
  int32_t m_Current = -1;
  int32_t m_Target = -1;
  float m_BlendDuration = 0.0f;
  float m_BlendElapsed = 0.0f;

 private:
  // An update that moves no time (the later fixed steps of a frame) has
  // nothing to redo unless a playback operation or a track handed out since
  // may have changed what the tracks give, or the local matrix was written
  // from outside.
  void UpdatePose(float dt);
  bool m_PoseDirty = true;
  cMatrix m_PosedLocal;
};
