#include "entities/ceActive.h"

#include "base/Numbers.h"

namespace {
// The steepest a wanted heading may climb or dive (z of a unit vector).
constexpr float kMaxSlope = 0.25f;

}  // namespace

ceActive::ceActive() {
  m_Type = "ACTIVE";
  RegisterCommands();
  RegisterProperty("Acceleration", kAcceleration, 500.0f, 0);
  RegisterProperty("DirectionFactor", kDirectionFactor, 20.0f, 0);
  RegisterProperty("ActiveMode", kActiveMode, 0.0f, 0);
  RegisterProperty("TargetDirection", kTargetDirection, 0.0f, 0);
  RegisterProperty("TargetSpeed", kTargetSpeed, 0.0f, 0);
}

void ceActive::RegisterCommands() { cBody::RegisterCommands(); }

void ceActive::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kAcceleration:
      property->SetValue(0, m_Acceleration);
      break;
    case kDirectionFactor:
      property->SetValue(0, m_DirectionFactor);
      break;
    case kActiveMode:
      property->SetValue(0, static_cast<float>(m_ActiveMode));
      break;
    case kTargetSpeed:
      property->SetValue(0, m_TargetSpeed);
      break;
    case kTargetDirection:
      property->SetVector(m_TargetDirection);
      break;
    default:
      cpSphere::UpdateProperty(property);
  }
}

void ceActive::CommitProperty(cProperty* property) {
  switch (property->GetId()) {
    case kAcceleration:
      m_Acceleration = property->GetValue(0);
      break;
    case kDirectionFactor:
      m_DirectionFactor = property->GetValue(0);
      break;
    case kActiveMode:
      m_ActiveMode = TruncateToInt(property->GetValue(0));
      break;
    case kTargetSpeed:
      m_TargetSpeed = property->GetValue(0);
      break;
    case kTargetDirection:
      m_TargetDirection = property->GetVector();
      break;
    default:
      cpSphere::CommitProperty(property);
  }
}

void ceActive::Steer(float t) {
  float k = t * m_DirectionFactor;
  if (k > 1.0f) k = 1.0f;
  SetAngularVelocity(cVector());

  // The wanted heading climbs or dives no steeper than the slope; the limit stays in the field.
  cVector& wanted = m_TargetDirection;
  if (wanted.z > kMaxSlope || wanted.z < -kMaxSlope) {
    wanted.z = wanted.z > 0.0f ? kMaxSlope : -kMaxSlope;
    VectorNormalize(wanted);
  }
  // A heading without a horizontal part has no look-at rotation: the body
  // keeps the heading it has.
  const cVector current = GetDirection();
  const cVector turned{wanted.x * k + current.x * (1.0f - k), wanted.y * k + current.y * (1.0f - k),
                       wanted.z * k + current.z * (1.0f - k)};
  if ((wanted.x != 0.0f || wanted.y != 0.0f) && (turned.x != 0.0f || turned.y != 0.0f)) SetDirection(turned);

  cVector push = GetDirection();
  VectorScale(push, push, m_Acceleration);
  ApplyAcceleration(push);

  // A negative cap holds the body as 0 does; a still body needs no scaling.
  const float cap = m_TargetSpeed > 0.0f ? m_TargetSpeed : 0.0f;
  cVector velocity = GetVelocity();
  const float speed = VectorLength(velocity);
  if (speed > cap) {
    VectorScale(velocity, velocity, cap / speed);
    SetVelocity(velocity);
  }
  SetLinearDamping(1.0f);
}

void ceActive::Update(float t, float dt) {
  if (m_ActiveMode == kModeSteer && t != 0.0f) Steer(t);
  cpSphere::Update(t, dt);
}
