/*
 * Switches a light between kinds by overwriting the fields the new kind needs; the rest keep
 * whatever an earlier setup left there.
 */
#include "graphics/cLight.h"

void cLight::SetPoint(float x, float y, float z, uint32_t color, float intensity, float radius) {
  m_Kind = kPoint;
  m_Position = {x, y, z};
  m_Color = color;
  m_Intensity = intensity;
  m_Radius = radius;
}

void cLight::SetDirectional(float dx, float dy, float dz, float intensity) {
  m_Kind = kDirectional;
  m_Direction = {dx, dy, dz};
  VectorNormalize(m_Direction);
  m_Color = 0xFFFFFFFFu;
  m_Intensity = intensity;
}
