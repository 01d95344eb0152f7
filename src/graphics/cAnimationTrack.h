#pragma once
// One bone's keys for one animation: times with three angles and a position
// each, played forwards or backwards, looping or turning at the ends, and
// evaluated component by component between the two keys around the time.

#include "base/cArray.h"
#include "core/cMatrix.h"

// The record the animation files hold, too: 28 bytes.
struct sAnimationKey {
  float time;
  float rotation[3];
  float position[3];
};
static_assert(sizeof(sAnimationKey) == 28);

class cAnimationTrack : public cAllocated {
 public:
  cAnimationTrack() = default;
  cAnimationTrack(const cAnimationTrack&) = delete;
  cAnimationTrack& operator=(const cAnimationTrack&) = delete;
  ~cAnimationTrack();

  // A key at exactly that time takes the values; otherwise a new key goes in
  // before the first later one, with its other half zero.
  void SetPositionKey(float time, float x, float y, float z);
  void SetRotationKey(float time, float x, float y, float z);
  // Appended as they are; the readers keep the keys in ascending time order.
  void AddKey(const sAnimationKey& key) { m_Keys.Add(key); }
  // No keys, time 0, the first key current.
  void ClearKeys();
  int32_t GetKeyCount() const { return m_Keys.GetCount(); }
  sAnimationKey& GetKey(int32_t i) { return m_Keys[i]; }
  const sAnimationKey& GetKey(int32_t i) const { return m_Keys[i]; }

  void Play(float time);
  // From the last key's time less the offset, backwards.
  void PlayReverse(float offset);
  void Stop() { m_Playing = false; }
  bool IsPlaying() const { return m_Playing; }
  bool IsReverse() const { return m_Reverse; }
  void SetSpeed(float speed) { m_Speed = speed; }
  float GetSpeed() const { return m_Speed; }
  void SetLoop(bool on) { m_Loop = on; }
  bool IsLooping() const { return m_Loop; }
  void SetPingPong(bool on) { m_PingPong = on; }
  bool IsPingPong() const { return m_PingPong; }
  float GetTime() const { return m_Time; }
  int32_t GetEndCount() const { return m_EndCount; }
  int32_t GetCurrentKey() const { return m_CurrentKey; }

  void Seek(float time);
  void FindKey();
  void Advance(float dt);

  // A track without keys evaluates to zero angles and the origin.
  const cVector& GetPosition();
  const cVector& GetRotation();
  const cMatrix& GetMatrix();

 private:
  // Component by component between the keys around the time.
  cVector Evaluate(bool rotation) const;

  cArray<sAnimationKey> m_Keys;
  float m_Time = 0.0f;
  float m_Speed = 1.0f;
  bool m_Loop = false;
  bool m_PingPong = false;
  bool m_Reverse = false;
  bool m_Playing = false;
  int32_t m_EndCount = 0;
  cVector m_Rotation;
  cVector m_Position;
  cMatrix m_Matrix;
  int32_t m_CurrentKey = 0;
};
