#pragma once
// A physical sphere that steers itself: the base of every bee and pest. On
// every simulation step it turns its heading a little toward the wanted
// direction, pushes itself along its heading and caps its speed; the bug's
// behaviour only sets the wanted direction, speed and mode. The world keeps
// no prototype of it; it shows only as a bug's base part.

#include "scene/cpSphere.h"

class ceActive : public cpSphere {
 public:
  enum eMode { kModeSteer = 0 };
  enum ePropertyId {
    kAcceleration = 26,
    kDirectionFactor = 27,
    kActiveMode = 28,
    kTargetSpeed = 29,
    kTargetDirection = 30,
  };

  ceActive();

  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  // The steering on the step t, then the physics step.
  void Update(float t, float dt) override;
  // The body's commands, once per type word; bugs add their own.
  virtual void RegisterCommands();

  int32_t GetActiveMode() const { return m_ActiveMode; }
  void SetActiveMode(int32_t mode) { m_ActiveMode = mode; }
  const cVector& GetTargetDirection() const { return m_TargetDirection; }
  void SetTargetDirection(const cVector& direction) { m_TargetDirection = direction; }
  float GetDirectionFactor() const { return m_DirectionFactor; }
  void SetDirectionFactor(float factor) { m_DirectionFactor = factor; }
  float GetTargetSpeed() const { return m_TargetSpeed; }
  void SetTargetSpeed(float speed) { m_TargetSpeed = speed; }
  float GetAcceleration() const { return m_Acceleration; }
  void SetAcceleration(float acceleration) { m_Acceleration = acceleration; }

 private:
  void Steer(float t);

  int32_t m_ActiveMode = kModeSteer;
  cVector m_TargetDirection{0.0f, 1.0f, 0.0f};
  float m_DirectionFactor = 20.0f;
  float m_TargetSpeed = 0.0f;
  float m_Acceleration = 500.0f;
};
