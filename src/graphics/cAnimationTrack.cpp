/*
 * Stores keys in time order and moves a playback time across them, then gives a position, a
 * rotation or a matrix for that time. Play, PlayReverse and Advance set the time, and FindKey then
 * walks the current key along to it. Evaluate only reads that pair, so a new time needs a FindKey
 * before the next read. The getters work the value out afresh on each call and return a reference
 * to a member that their next call overwrites.
 */
#include "graphics/cAnimationTrack.h"

namespace {
// The index of the first key whose time is not below the time; the count when every key is earlier.
int32_t FirstNotBefore(const cArray<sAnimationKey>& keys, float time) {
  int32_t i = 0;
  while (i < keys.GetCount() && keys[i].time < time) ++i;
  return i;
}

void SetHalf(cArray<sAnimationKey>& keys, float time, bool rotation, float x, float y, float z) {
  const int32_t i = FirstNotBefore(keys, time);
  // The time must match exactly, so a key a rounding error away counts as another key. After the
  // insert, index i names the new key and the write below serves both cases.
  if (i == keys.GetCount() || keys[i].time != time) {
    keys.Insert(i, sAnimationKey{time, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}});
  }
  float* half = rotation ? keys[i].rotation : keys[i].position;
  half[0] = x;
  half[1] = y;
  half[2] = z;
}
}  // namespace

cAnimationTrack::~cAnimationTrack() { m_Keys.Clear(); }

void cAnimationTrack::SetPositionKey(float time, float x, float y, float z) { SetHalf(m_Keys, time, false, x, y, z); }
void cAnimationTrack::SetRotationKey(float time, float x, float y, float z) { SetHalf(m_Keys, time, true, x, y, z); }

void cAnimationTrack::ClearKeys() {
  m_Keys.Clear();
  m_Time = 0.0f;
  m_CurrentKey = 0;
}

void cAnimationTrack::Play(float time) {
  m_Playing = true;
  m_Reverse = false;
  m_EndCount = 0;
  Seek(time);
}

// With the last key at 2.0, an offset of 0.5 starts at 1.5.
void cAnimationTrack::PlayReverse(float offset) {
  m_Playing = true;
  m_Reverse = true;
  m_EndCount = 0;
  const float last = m_Keys.GetCount() > 0 ? m_Keys[m_Keys.GetCount() - 1].time : 0.0f;
  Seek(last - offset);
}

void cAnimationTrack::Seek(float time) {
  if (time == m_Time) return;
  m_Time = time;
  FindKey();
}

void cAnimationTrack::FindKey() {
  const int32_t n = m_Keys.GetCount();
  if (n == 0) return;
  if (m_CurrentKey < 0 || m_CurrentKey >= n) m_CurrentKey = 0;
  // A step forwards needs the time past the next key and a step back the
  // time before the current one, so the two never undo each other.
  for (bool moved = true; moved;) {
    moved = false;
    while (m_CurrentKey + 1 < n && m_Time > m_Keys[m_CurrentKey + 1].time) {
      ++m_CurrentKey;
      moved = true;
    }
    while (m_CurrentKey > 0 && m_Time < m_Keys[m_CurrentKey].time) {
      --m_CurrentKey;
      moved = true;
    }
  }
}

void cAnimationTrack::Advance(float dt) {
  if (!m_Playing) return;
  const int32_t n = m_Keys.GetCount();
  if (!m_Reverse) {
    m_Time += dt * m_Speed;
    FindKey();
    if (n == 0 || m_CurrentKey != n - 1) return;
    const float last = m_Keys[n - 1].time;
    // The time must be past the last key, not on it, so the last key is still shown before the end
    // counts.
    if (!(m_Time > last)) return;
    ++m_EndCount;
    if (m_Loop && !m_PingPong) {
      // The overshoot is carried over: with the last key at 2.0, a time of 2.3 wraps to 0.3, or
      // turns back to 1.7 in the ping-pong branch.
      Seek(m_Time - last);
    } else if (m_PingPong) {
      m_Reverse = true;
      Seek(2.0f * last - m_Time);
    } else {
      m_Playing = false;
    }
  } else {
    m_Time -= dt * m_Speed;
    FindKey();
    if (n == 0 || m_CurrentKey != 0) return;
    const float first = m_Keys[0].time;
    if (!(m_Time < first)) return;
    ++m_EndCount;
    if (m_Loop && m_PingPong) {
      m_Reverse = false;
      Seek(first - m_Time);
    } else if (m_Loop) {
      Seek(m_Keys[n - 1].time - (first - m_Time));
    } else {
      // Ping-pong without loop ends here after one trip there and back, facing forwards again.
      if (m_PingPong) m_Reverse = false;
      m_Playing = false;
    }
  }
}

cVector cAnimationTrack::Evaluate(bool rotation) const {
  const int32_t n = m_Keys.GetCount();
  if (n == 0) return cVector{};
  // This method is const and cannot repair a stale index, so one out of range reads as the first
  // key.
  const int32_t i = m_CurrentKey < 0 || m_CurrentKey >= n ? 0 : m_CurrentKey;
  const sAnimationKey& a = m_Keys[i];
  const float* va = rotation ? a.rotation : a.position;
  if (i == n - 1 || (i == 0 && m_Time < a.time)) return cVector{va[0], va[1], va[2]};
  const sAnimationKey& b = m_Keys[i + 1];
  const float* vb = rotation ? b.rotation : b.position;
  // Keys at 1.0 and 3.0 with the time at 1.5 give f = 0.25, three parts of a to one of b.
  const float f = (m_Time - a.time) / (b.time - a.time);
  return cVector{va[0] * (1.0f - f) + vb[0] * f, va[1] * (1.0f - f) + vb[1] * f, va[2] * (1.0f - f) + vb[2] * f};
}

const cVector& cAnimationTrack::GetPosition() {
  m_Position = Evaluate(false);
  return m_Position;
}

const cVector& cAnimationTrack::GetRotation() {
  m_Rotation = Evaluate(true);
  return m_Rotation;
}

const cMatrix& cAnimationTrack::GetMatrix() {
  const cVector& r = GetRotation();
  const cVector& p = GetPosition();
  m_Matrix.SetIdentity();
  MatrixSetEuler(m_Matrix, r.x, r.y, r.z);
  m_Matrix.SetTranslation(p);
  return m_Matrix;
}
