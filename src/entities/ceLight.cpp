#include "entities/ceLight.h"

ceLight::ceLight() {
  m_Type = "LIGHT";
  RegisterCommands();
  SetPosition(0.0f, 0.0f, -1.0f);
  m_Light.m_Kind = cLight::kDirectional;
  m_Light.m_Direction = {0.0f, 0.0f, 1.0f};
  m_Light.m_Intensity = 1.0f;
}

cBody* ceLight::Spawn(const cString& name) { return SpawnOf<ceLight>(name); }

// The record follows the body: a light has no children or models to update.
void ceLight::Update(float, float) {
  if (m_Light.m_Kind == cLight::kDirectional) {
    m_Light.m_Direction = GetDirection();
    VectorNormalize(m_Light.m_Direction);
  } else if (m_Light.m_Kind == cLight::kPoint) {
    m_Light.m_Position = GetPosition();
  }
}
