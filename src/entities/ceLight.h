#pragma once
// A scene light of the world: its light record is what the world's layer
// lights the field with. The level's day light drives the one named "light";
// a directional light shines along the body's direction, a point light from
// its position. A flash makes it a point light for a while, its brightness
// and reach following an envelope, and switches it off at the end.

#include "graphics/cLight.h"
#include "scene/cBody.h"

class ceLight : public cBody {
 public:
  // How a flash's brightness runs over its time.
  enum eFlashMode { kFlashFade = 0, kFlashQuickRise = 1, kFlashTriangle = 2 };

  ceLight();

  cBody* Spawn(const cString& name) override;
  // Runs on the frame time, the second argument.
  void Update(float t, float dt) override;

  // Callers move the light to the event first. A fade is bright at once.
  void Flash(int32_t mode, uint32_t color, float intensity, float range, float duration);
  bool IsFlashing() const { return m_FlashTime != 0.0f; }
  float GetFlashTime() const { return m_FlashTime; }

  cLight& GetLightData() { return m_Light; }

 private:
  void ApplyFlash(float k);

  cLight m_Light;
  float m_FlashTime = 0.0f;
  float m_FlashDuration = 0.0f;
  uint32_t m_FlashColor = 0xFFFFFFFFu;
  float m_FlashIntensity = 1.0f;
  float m_FlashRange = 300.0f;
  int32_t m_FlashMode = kFlashFade;
};
