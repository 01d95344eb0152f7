/*
 * Turns goals for the eye and the look-at point into a position and a rotation matrix. The setters
 * and timed moves change goals, and a setter moves the camera itself only when told to jump.
 * Update advances the timed moves, eases the real values toward the goals, adds the sway and
 * rebuilds m_Local. In hold mode the easing is skipped and the stored angles go straight into the
 * matrix.
 */
#include "entities/ceCamera.h"

#include <cmath>

#include "base/Numbers.h"
#include "core/Random.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr float kHalfPi = 1.5707963f;
}

ceCamera::ceCamera() : m_Seed(PlatformTickCount()) {
  m_Type = "CAMERA";
  RegisterCommands();
  SetMass(1.0f);
  SetPosition(m_Eye);
  SetCollidable(false);
  m_Visible = false;
}

cBody* ceCamera::Spawn(const cString& name) { return SpawnOf<ceCamera>(name); }

void ceCamera::SetEye(const cVector& point, bool apply) {
  m_Eye = point;
  if (apply) SetPosition(point);
}

void ceCamera::SetLookAt(const cVector& point, bool snap) {
  m_LookAtTarget = point;
  if (snap) m_LookAtPoint = point;
}

void ceCamera::SetSway(float strength, float gain, float minimum, float maximum) {
  m_SwayStrength = strength;
  m_SwayGain = gain;
  m_SwayMinimum = minimum;
  m_SwayMaximum = maximum;
  // A wait already running is cut to the new maximum, so a shorter range takes effect at once.
  if (m_SwayTimer > maximum) m_SwayTimer = maximum;
  if (strength == 0.0f) {
    m_SwayTarget = cVector();
    m_SwayOffset = cVector();
  }
}

// The start is copied here, so an eye set during the move is overwritten by the next StepMove. A
// time of 0 marks an idle move.
void ceCamera::MoveTo(const cVector& point, float seconds) { m_EyeMove = {m_Eye, point, seconds, 0.0f}; }

void ceCamera::MoveLookAtTo(const cVector& point, float seconds) {
  m_LookAtMove = {m_LookAtTarget, point, seconds, 0.0f};
}

void ceCamera::FinishMoves() {
  if (m_EyeMove.time != 0.0f) m_Eye = m_EyeMove.to;
  if (m_LookAtMove.time != 0.0f) m_LookAtTarget = m_LookAtMove.to;
  m_EyeMove.time = m_EyeMove.elapsed = 0.0f;
  m_LookAtMove.time = m_LookAtMove.elapsed = 0.0f;
}

void ceCamera::StepMove(sMove& move, cVector& point, float t) {
  if (move.time == 0.0f) return;
  move.elapsed += t;
  if (TimeReached(move.elapsed, move.time)) {
    point = move.to;
    move.time = move.elapsed = 0.0f;
    return;
  }
  const float f = move.elapsed / move.time;
  point = {move.from.x + (move.to.x - move.from.x) * f, move.from.y + (move.to.y - move.from.y) * f,
           move.from.z + (move.to.z - move.from.z) * f};
}

// Rx(pi/2), then Ry(yaw), then Rx(pitch - pi/2) for a row vector: the third
// column is the view direction.
void ceCamera::ApplyAngles() {
  const cVector position = cPhysicsEntity::GetPosition();
  cMatrix rotation;
  MatrixRotateX(rotation, m_Angles.x - kHalfPi);
  MatrixRotateY(rotation, m_Angles.y);
  MatrixRotateX(rotation, kHalfPi);
  rotation.SetTranslation(position);
  m_Local = rotation;
}

float ceCamera::NextRandom() { return RandomRange(m_Seed, -1.0f, 1.0f); }

void ceCamera::Update(float t, float dt) {
  ApplyAngles();
  StepMove(m_EyeMove, m_Eye, t);
  StepMove(m_LookAtMove, m_LookAtTarget, t);
  if (m_Mode == kModeLookAt) {
    // The share of the gap closed in this step: gain 1 and t 0.02 close 2% of it.
    const float k = m_FollowGain * t;
    for (int32_t i = 0; i < 3; ++i) (&m_LookAtPoint.x)[i] += ((&m_LookAtTarget.x)[i] - (&m_LookAtPoint.x)[i]) * k;
    SetVelocity(cVector());
    if (m_SwayMaximum > 0.0f) {
      m_SwayTimer -= t;
      if (m_SwayTimer <= 0.0f) {
        // With a range of 2 to 5 s, a draw of 0.5 waits 3.5 s before the next sway target.
        m_SwayTimer = m_SwayMinimum + (m_SwayMaximum - m_SwayMinimum) * RandomUnit(m_Seed);
        m_SwayTarget = {m_SwayStrength * NextRandom(), m_SwayStrength * NextRandom(), m_SwayStrength * NextRandom()};
      }
      for (int32_t i = 0; i < 3; ++i)
        (&m_SwayOffset.x)[i] += ((&m_SwayTarget.x)[i] - (&m_SwayOffset.x)[i]) * t * m_SwayGain;
    }
    cVector position = cPhysicsEntity::GetPosition();
    for (int32_t i = 0; i < 3; ++i) (&position.x)[i] += ((&m_Eye.x)[i] + (&m_SwayOffset.x)[i] - (&position.x)[i]) * k;
    SetPosition(position);
    cVector f;
    VectorSubtract(f, m_LookAtPoint, position);
    VectorNormalize(f);
    // Pitch is measured from +z and yaw from +y: a view along +y gives pi/2 and 0.
    m_Angles = {std::atan2(std::sqrt(f.x * f.x + f.y * f.y), f.z), std::atan2(-f.x, f.y), 0.0f};
    // The call at the top used the angles and position from before this step, so the matrix is
    // built again.
    ApplyAngles();
  }
  cpPoint::Update(t, dt);
}
