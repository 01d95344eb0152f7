#pragma once
// One texture by name at the panel's own size, whose tint can blend to
// another colour over time. The pointer passes through it.

#include "gui/cInterfaceObject.h"

class cSprite;

class ciImagePanel : public cInterfaceObject {
 public:
  ciImagePanel();
  ~ciImagePanel() override;

  void Layout() override;
  void Update(float t, float dt) override;

  // The panel takes the texture's size. A name already set changes nothing;
  // an unknown one is kept and leaves the size alone.
  void SetImage(const cString& name);
  const cString& GetImageName() const { return m_ImageName; }
  void SetColor(uint32_t color);
  // A fade to a clear colour hides the panel at its end.
  void FadeToColor(uint32_t color, float seconds);
  bool IsFading() const { return m_FadeDuration != 0.0f; }
  uint32_t GetFadeTarget() const { return m_FadeTarget; }
  float GetFadeDuration() const { return m_FadeDuration; }
  // A running fade ends where it stands.
  void StopFade() { m_FadeDuration = m_FadeElapsed = 0.0f; }
  cSprite* GetSprite() const { return m_Sprite; }

 private:
  cSprite* m_Sprite = nullptr;
  cString m_ImageName;
  float m_FadeElapsed = 0.0f;
  float m_FadeDuration = 0.0f;
  uint32_t m_FadeStart = 0;
  uint32_t m_FadeTarget = 0;
};
