#pragma once
// The body the world is seen from. The world gives it an eye goal and a
// look-at goal each frame (mode 4); it glides towards the eye goal plus a
// slowly wandering sway and turns to look at a smoothed look-at point. In
// mode 0 it holds still and takes the angles it is given. Its local matrix
// holds the view's rotation, so the world's layer takes its view from it.

#include "scene/cpPoint.h"

class ceCamera : public cpPoint {
 public:
  enum eMode { kModeHold = 0, kModeLookAt = 4 };

  ceCamera();

  cBody* Spawn(const cString& name) override;
  void Update(float t, float dt) override;

  int32_t GetMode() const { return m_Mode; }
  void SetMode(int32_t mode) { m_Mode = mode; }
  // The eye goal; with apply the camera also jumps there.
  void SetEye(const cVector& point, bool apply);
  const cVector& GetEye() const { return m_Eye; }
  // The look-at goal; with snap the smoothed look-at point too.
  void SetLookAt(const cVector& point, bool snap);
  const cVector& GetLookAtTarget() const { return m_LookAtTarget; }
  const cVector& GetLookAtPoint() const { return m_LookAtPoint; }
  const cVector& GetAngles() const { return m_Angles; }
  void SetAngles(const cVector& angles) { m_Angles = angles; }

  // Idle sway; a strength of 0 clears it at once.
  void SetSway(float strength, float gain, float minimum, float maximum);
  float GetSwayStrength() const { return m_SwayStrength; }
  float GetSwayGain() const { return m_SwayGain; }
  float GetSwayMinimum() const { return m_SwayMinimum; }
  float GetSwayMaximum() const { return m_SwayMaximum; }
  const cVector& GetSwayOffset() const { return m_SwayOffset; }

  // Timed linear moves of the eye goal and of the look-at goal.
  void MoveTo(const cVector& point, float seconds);
  void MoveLookAtTo(const cVector& point, float seconds);
  // Running moves end at once at their goals.
  void FinishMoves();
  bool IsMoving() const { return m_EyeMove.time != 0.0f || m_LookAtMove.time != 0.0f; }

 private:
  struct sMove {
    cVector from;
    cVector to;
    float time = 0.0f;
    float elapsed = 0.0f;
  };
  static void StepMove(sMove& move, cVector& point, float t);
  void ApplyAngles();
  float NextRandom();

  cVector m_Eye{0.0f, 0.0f, -25.0f};
  int32_t m_Mode = kModeHold;
  cVector m_Angles;
  cVector m_LookAtPoint;
  cVector m_LookAtTarget;
  float m_FollowGain = 1.0f;
  float m_SwayStrength = 0.0f;
  float m_SwayGain = 0.0f;
  float m_SwayMinimum = 0.0f;
  float m_SwayMaximum = 0.0f;
  float m_SwayTimer = 0.0f;
  cVector m_SwayTarget;
  cVector m_SwayOffset;
  sMove m_EyeMove;
  sMove m_LookAtMove;
  uint32_t m_Seed;
};
