#include "entities/ceLight.h"

ceLight::ceLight() {
  m_Type = "LIGHT";
  RegisterCommands();
  SetPosition(0.0f, 0.0f, -1.0f);
  m_Light.m_Kind = cLight::kDirectional;
  m_Light.m_Direction = {0.0f, 0.0f, 1.0f};
  m_Light.m_Intensity = 1.0f;
}

cBody* ceLight::Spawn(const cString& name) {
  auto* light = TNEW ceLight();
  light->SetName(name);
  return light;
}
