#pragma once
// Accelerates the particles of its systems and pulls their velocity toward
// a target velocity; z points down, so a positive z acceleration is gravity.

#include "core/cVector.h"
#include "graphics/cParticleEffector.h"

class cpeField : public cParticleEffector {
 public:
  // Each live particle's velocity gains the acceleration times dt, then,
  // with a pull, dt x pull of the way left to the target.
  void Update(float dt) override;

  void SetAcceleration(const cVector& acceleration) { m_Acceleration = acceleration; }
  // A pull of 0 leaves the velocity to the acceleration alone.
  void SetTargetVelocity(const cVector& velocity, float pull) {
    m_TargetVelocity = velocity;
    m_Pull = pull;
  }
  const cVector& GetAcceleration() const { return m_Acceleration; }
  const cVector& GetTargetVelocity() const { return m_TargetVelocity; }
  float GetPull() const { return m_Pull; }

 private:
  cVector m_Acceleration{0.0f, 0.0f, 15.0f};
  cVector m_TargetVelocity;
  float m_Pull = 0.5f;
};
