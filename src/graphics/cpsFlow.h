#pragma once
// Particles that grow along a size curve, take their colour from a gradient
// over their life (unless they bring their own) and fade in and out. The box
// follows the owner.

#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "graphics/cpsDynamic.h"

class cpsFlow : public cpsDynamic {
 public:
  cpsFlow();
  ~cpsFlow() override;

  void Update(float dt) override;

  void SetFades(float fadeIn, float fadeOut) {
    m_FadeIn = fadeIn;
    m_FadeOut = fadeOut;
  }
  float GetFadeIn() const { return m_FadeIn; }
  float GetFadeOut() const { return m_FadeOut; }
  cColorGradient& GetColorGradient() { return m_Gradient; }
  cCharacteristic& GetSizeCurve() { return m_Size; }

 private:
  cColorGradient m_Gradient;
  cCharacteristic m_Size;
  float m_FadeOut = 1.0f;
  float m_FadeIn = 0.5f;
};
