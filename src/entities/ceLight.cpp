/*
 * Keeps a light record in step with its body and runs timed flashes on it. Flash stores the
 * envelope and its length; Update counts the time down, turns what is left into a factor and has
 * ApplyFlash scale brightness and reach by it. Afterwards Update copies the body's direction or
 * position into the record.
 */
#include "entities/ceLight.h"

#include "base/Numbers.h"

ceLight::ceLight() {
  m_Type = "LIGHT";
  RegisterCommands();
  SetPosition(0.0f, 0.0f, -1.0f);
  m_Visible = false;
  m_Light.m_Kind = cLight::kDirectional;
  m_Light.m_Direction = {0.0f, 0.0f, 1.0f};
  m_Light.m_Intensity = 1.0f;
}

cBody* ceLight::Spawn(const cString& name) { return SpawnOf<ceLight>(name); }

void ceLight::Flash(int32_t mode, uint32_t color, float intensity, float range, float duration) {
  m_FlashMode = mode;
  m_FlashColor = color;
  m_FlashIntensity = intensity;
  m_FlashRange = range;
  m_FlashDuration = duration;
  m_FlashTime = duration;
  // The other modes start from a factor of 0, so they wait for the next Update.
  if (mode == kFlashFade) ApplyFlash(1.0f);
}

void ceLight::ApplyFlash(float k) {
  const cVector p = GetPosition();
  m_Light.SetPoint(p.x, p.y, p.z, m_FlashColor, m_FlashIntensity * k, m_FlashRange * k);
}

// The record follows the body: a light has no children or models to update.
void ceLight::Update(float, float dt) {
  if (dt != 0.0f && m_FlashTime != 0.0f) {
    m_FlashTime -= dt;
    if (m_FlashTime <= 0.0f || TimeReached(m_FlashDuration - m_FlashTime, m_FlashDuration)) {
      m_FlashTime = 0.0f;
      m_Light.SetOff();
    } else {
      // u runs from 1 down to 0 over the flash.
      const float u = m_FlashTime / m_FlashDuration;
      float k;
      switch (m_FlashMode) {
        case kFlashQuickRise:
          // Both branches meet at 1: a flash of 1.5 seconds peaks after 0.225, and with 0.75 left
          // u is 0.5 and k about 0.59.
          k = u > 0.85f ? (1.0f - u) / 0.15f : u / 0.85f;
          break;
        case kFlashTriangle:
          k = u > 0.5f ? (1.0f - u) * 2.0f : 2.0f * u;
          break;
        default:
          k = u;
      }
      ApplyFlash(k);
    }
  }
  if (m_Light.m_Kind == cLight::kDirectional) {
    m_Light.m_Direction = GetDirection();
    VectorNormalize(m_Light.m_Direction);
  } else if (m_Light.m_Kind == cLight::kPoint) {
    m_Light.m_Position = GetPosition();
  }
}
