/*
 * Plays keyed animations through a tree of bones and turns the result into matrices. Playback
 * calls go down to the child bones first, then change this bone's indices and track and mark the
 * pose dirty. Update advances the tracks and writes the local matrix through UpdatePose; Transform
 * later combines that local matrix with the parent bone's pose. The first transform also fixes the
 * bind pose, unless SetBindPose was called before it.
 */
#include "graphics/cBone.h"

#include <cstring>

#include "core/cInterpreter.h"
#include "graphics/cModel.h"

cBone::cBone() {
  m_Type = "BONE";
  m_Saveable = 0;  // bones are rebuilt from the model file, never saved
  LockProperty("Position");
  LockProperty("Direction");
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // The commands belong to the type, so only a bone that finds none registered adds them.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

cBone::~cBone() {
  // The bone owns its tracks; entries never filled are null, which delete accepts.
  for (cAnimationTrack* track : m_Tracks) delete track;
  m_Tracks.Clear();
}

cBone* cBone::ChildBone(int32_t i) const { return dynamic_cast<cBone*>(GetChild(i)); }

cAnimationTrack* cBone::GetTrack(int32_t index) {
  if (index < 0) return nullptr;
  // The caller may change the track through the pointer, so the next update must evaluate it again
  // even if no time passes.
  m_PoseDirty = true;
  if (index >= m_Tracks.GetCount()) {
    const int32_t old = m_Tracks.GetCount();
    m_Tracks.SetCount(index + 1);
    if (m_Tracks.GetCount() != index + 1) return nullptr;
    // With one track present, asking for index 3 nulls entries 1 to 3 and makes only the last;
    // HasAnimation relies on null for the gaps.
    for (int32_t i = old; i <= index; ++i) m_Tracks[i] = nullptr;
  }
  if (!m_Tracks[index]) m_Tracks[index] = TNEW cAnimationTrack();
  return m_Tracks[index];
}

bool cBone::HasAnimation(int32_t index) const {
  return index >= 0 && index < m_Tracks.GetCount() && m_Tracks[index] != nullptr;
}

float cBone::GetAnimationTime() {
  if (cAnimationTrack* track = TrackAt(GetAnimation())) return track->GetTime();
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    cBone* child = ChildBone(i);
    if (!child) continue;
    const float time = child->GetAnimationTime();
    if (time != -1.0f) return time;
  }
  return -1.0f;
}

void cBone::PlayAnimation(int32_t index) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->PlayAnimation(index);
  }
  // The index is taken even where this bone has no track for it, so the whole subtree agrees on
  // the current animation.
  m_Current = index;
  m_Target = -1;
  if (cAnimationTrack* track = TrackAt(index)) track->Play(0.0f);
}

void cBone::PlayAnimationReverse(int32_t index) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->PlayAnimationReverse(index);
  }
  m_Current = index;
  m_Target = -1;
  if (cAnimationTrack* track = TrackAt(index)) track->PlayReverse(0.0f);
}

void cBone::SetAnimation(int32_t index) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->SetAnimation(index);
  }
  m_Current = index;
  m_Target = -1;
}

void cBone::BlendToAnimation(int32_t index, float seconds) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->BlendToAnimation(index, seconds);
  }
  // Asking again for the running target leaves its blend and its track's time alone, so a caller
  // may repeat the request every frame. The children have already made the same check for
  // themselves.
  if (index == m_Target) return;
  // A blend cut short jumps to its target: while 0 blends to 1, a request for 2 goes on from 1
  // alone, and what was left of 0 is dropped.
  if (m_Target != -1) m_Current = m_Target;
  if (m_Current != -1) {
    m_Target = index;
    m_BlendDuration = seconds;
  } else {
    // With nothing current there is no pose to blend from, so the animation starts at full weight.
    m_Current = index;
    m_Target = -1;
    m_BlendDuration = 0.0f;
  }
  m_BlendElapsed = 0.0f;
  if (cAnimationTrack* track = TrackAt(index)) track->Play(0.0f);
}

void cBone::StopAnimation() {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->StopAnimation();
  }
  // Only the tracks halt. The indices stay, so the bone keeps showing the pose it stopped in, and
  // a running blend still moves on with each update.
  if (cAnimationTrack* track = TrackAt(m_Current)) track->Stop();
  if (cAnimationTrack* track = TrackAt(m_Target)) track->Stop();
}

void cBone::SetAnimationSpeed(int32_t index, float speed) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->SetAnimationSpeed(index, speed);
  }
  if (cAnimationTrack* track = TrackAt(index)) track->SetSpeed(speed);
}

void cBone::SetAnimationPingPong(int32_t index, bool on) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->SetAnimationPingPong(index, on);
  }
  if (cAnimationTrack* track = TrackAt(index)) track->SetPingPong(on);
}

void cBone::SetAnimationTime(int32_t index, float time) {
  m_PoseDirty = true;
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    if (cBone* child = ChildBone(i)) child->SetAnimationTime(index, time);
  }
  // The seeked track is the one that is shown: with another current
  // animation the seek would not be seen.
  m_Current = index;
  m_Target = -1;
  if (cAnimationTrack* track = TrackAt(index)) track->Seek(time);
}

bool cBone::IsAnimationPlaying() {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    cBone* child = ChildBone(i);
    if (child && child->IsAnimationPlaying()) return true;
  }
  const cAnimationTrack* current = TrackAt(m_Current);
  const cAnimationTrack* target = TrackAt(m_Target);
  return (current && current->IsPlaying()) || (target && target->IsPlaying());
}

bool cBone::IsBlending() {
  for (int32_t i = 0; i < GetChildCount(); ++i) {
    cBone* child = ChildBone(i);
    if (child && child->IsBlending()) return true;
  }
  // UpdatePose moves a blend on only when the current animation has a track, so a target alone
  // does not count.
  return m_Target != -1 && HasAnimation(m_Current);
}

// Can be called again to take the present pose as the new bind pose; the flag keeps Transform from
// replacing it.
void cBone::SetBindPose() {
  MatrixInvertRigid(m_InverseBind, m_Pose);
  m_BindPoseSet = true;
}

void cBone::Update(float t, float dt) {
  if (t == 0.0f && dt == 0.0f) return;
  // Compared bit for bit: a matrix written from outside differs in some bit,
  // and the sixteen floats are told apart at once rather than one by one.
  if (dt != 0.0f || m_PoseDirty || std::memcmp(m_Local.m, m_PosedLocal.m, sizeof(m_Local.m)) != 0) {
    UpdatePose(dt);
    m_PoseDirty = false;
    // Remembered after UpdatePose has written the matrix, so the bone's own result is not taken
    // for a change from outside at the next update.
    m_PosedLocal = m_Local;
  }
  for (cModel* model : m_Models) model->Update(dt);
  for (int32_t i = 0; i < m_Children.GetCount(); ++i) GetChildBody(i)->Update(t, dt);
}

void cBone::UpdatePose(float dt) {
  if (cAnimationTrack* current = TrackAt(m_Current)) {
    current->Advance(dt);
    // A track without keys is an animation that does not move this node: it
    // keeps its local matrix, and a blend has only the other track to show.
    const bool keyedNow = current->GetKeyCount() > 0;
    if (cAnimationTrack* target = TrackAt(m_Target)) {
      // Both tracks run during a blend, each at its own speed, so the current animation keeps
      // moving while it fades.
      target->Advance(dt);
      m_BlendElapsed += dt;
      // Held at the duration so that the weight cannot pass 1 and overshoot the target.
      if (m_BlendElapsed > m_BlendDuration) m_BlendElapsed = m_BlendDuration;
      if (keyedNow && target->GetKeyCount() > 0) {
        // A blend of no time is finished at once.
        const float w = m_BlendDuration > 0.0f ? m_BlendElapsed / m_BlendDuration : 1.0f;
        const cVector p0 = current->GetPosition(), r0 = current->GetRotation();
        const cVector p1 = target->GetPosition(), r1 = target->GetRotation();
        // With 0.1 of 0.5 seconds gone, w is 0.2, and 10 blended towards 20 gives 12. Angles are
        // mixed as plain numbers too, so no shorter way round is looked for.
        auto mix = [w](float a, float b) { return a * (1.0f - w) + b * w; };
        m_Local.SetIdentity();
        MatrixSetEuler(m_Local, mix(r0.x, r1.x), mix(r0.y, r1.y), mix(r0.z, r1.z));
        m_Local.SetTranslation({mix(p0.x, p1.x), mix(p0.y, p1.y), mix(p0.z, p1.z)});
      } else if (target->GetKeyCount() > 0) {
        m_Local = target->GetMatrix();
      } else if (keyedNow) {
        m_Local = current->GetMatrix();
      }
      // This update has already shown the target at full weight, so making it current causes no
      // jump. Its track keeps its time.
      if (m_BlendElapsed >= m_BlendDuration) {
        m_Current = m_Target;
        m_Target = -1;
        m_BlendDuration = m_BlendElapsed = 0.0f;
      }
    } else if (keyedNow) {
      m_Local = current->GetMatrix();
    }
  }
}

// Reads the parent bone's pose, so the parent must have been transformed first. The pose leaves
// out the matrix passed in, which goes to the body alone.
void cBone::Transform(const cMatrix& parent, bool force) {
  const cBone* parentBone = dynamic_cast<const cBone*>(m_Parent);
  if (parentBone)
    MatrixMultiply(m_Pose, m_Local, parentBone->m_Pose);
  else
    m_Pose = m_Local;
  cBody::Transform(parent, force);
  if (!m_BindPoseSet) SetBindPose();
}

// Does not look at the parent, so the pose starts afresh from this bone's local matrix.
void cBone::TransformTopBone(const cMatrix& parent, bool force) {
  m_Pose = m_Local;
  cBody::Transform(parent, force);
  if (!m_BindPoseSet) SetBindPose();
}
