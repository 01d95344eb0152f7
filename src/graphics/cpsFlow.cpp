/*
 * Derives each live particle's size and colour from its age, then lets the base class age and move
 * it. The look is thus set from the age before the current step, and a particle that dies in the
 * step needs no colour.
 */
#include "graphics/cpsFlow.h"

#include "graphics/Colors.h"

cpsFlow::cpsFlow() {
  m_Gradient.AddColor(0.0f, 0x7FFFFFFFu);
  m_Gradient.AddColor(1.0f, 0x3F404040u);
  m_Size.AddValue(0.0f, 1.0f);
  m_Size.AddValue(0.5f, 2.0f);
  m_Size.AddValue(1.0f, 4.0f);
  m_FollowOwner = true;
  m_TemplateDynamics.life = 2.0f;
}

cpsFlow::~cpsFlow() = default;

void cpsFlow::Update(float dt) {
  const int32_t count = m_Particles.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    sParticle& p = m_Particles[i];
    if (!p.alive) continue;
    const sDynamics& d = m_Dynamics[i];
    // A particle that lives for ever (or has a life below it) stays at the
    // start of its curves and never fades out.
    const bool mortal = d.life > 0.0f;
    const float t = mortal ? d.age / d.life : 0.0f;
    const uint32_t source = p.baseColor ? p.baseColor : m_Gradient.GetColor(t);
    p.width = p.height = m_Size.GetValue(t);
    const float fadeIn = d.age < m_FadeIn ? d.age / m_FadeIn : 1.0f;
    const float left = d.life - d.age;
    // The smaller fade wins. At age 0.25 of a 2 second life, with the default fades, the fade-in
    // gives 0.5 and the fade-out 1, so an alpha of 255 becomes 127.
    const float fadeOut = mortal && left < m_FadeOut ? left / m_FadeOut : 1.0f;
    float alpha = static_cast<float>(source >> 24) * (fadeIn < fadeOut ? fadeIn : fadeOut);
    if (!(alpha > 0.0f)) alpha = 0.0f;
    p.color = SetColorAlpha(static_cast<uint32_t>(alpha), source);
  }
  cpsDynamic::Update(dt);
}
