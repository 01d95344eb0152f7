/*
 * Draws one blended rectangle over the interface and moves its opacity between clear and full. A
 * fade call only sets direction and rate; the per-frame update then steps the level, settles the
 * state at either end and recolours the cover.
 */
#include "gui/cFader.h"

#include "graphics/Colors.h"
#include "graphics/cRectangle.h"

cFader::cFader() {
  m_Type = "FADER";
  m_Name = "Fader";
}

cFader::~cFader() = default;

void cFader::CreateVisuals() {
  if (m_Cover) return;
  m_Cover = TNEW cRectangle();
  m_Cover->SetAllMaterials("SYSTEM/blendedgui");
  AddModel(m_Cover);
  m_Visible = false;
  m_VisualsCreated = true;
}

void cFader::DestroyVisuals() {
  if (!m_Cover) return;
  RemoveModel(m_Cover);
  delete m_Cover;
  m_Cover = nullptr;
}

void cFader::FadeIn(float seconds) {
  // The level spans 0 to 1, so 2 seconds gives a rate of 0.5; without a positive time the huge
  // rate ends the fade in one step.
  m_Rate = seconds > 0.0f ? 1.0f / seconds : 1e30f;
  m_State = kFadingIn;
  m_Visible = true;
}

void cFader::FadeOut(float seconds) {
  m_Rate = seconds > 0.0f ? 1.0f / seconds : 1e30f;
  m_State = kFadingOut;
  m_Visible = true;
}

void cFader::SetOpaque() {
  m_Level = 1.0f;
  m_Rate = 0.0f;
  // Counts as fading so that the next update still lays the cover out before settling at full.
  m_State = kFadingOut;
  m_Visible = true;
}

// Leaves the needs-layout flag as it is: the fader lays itself out while it fades.
void cFader::Layout() {
  if (!m_Cover) return;
  // At level 0.5 a colour alpha of 255 becomes 127.
  const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(m_Color >> 24) * m_Level);
  for (uint32_t& corner : m_Cover->m_Colors) corner = SetColorAlpha(alpha, m_Color);
  m_Cover->m_Width = GetInterfaceWidth();
  m_Cover->m_Height = kHeight;
  m_Cover->Rebuild();
}

void cFader::Update(float t, float dt) {
  cInterfaceObject::Update(t, dt);
  if (m_State == kFadingOut) {
    m_Level += m_Rate * t;
    if (m_Level >= 1.0f) {
      m_Level = 1.0f;
      m_State = kFull;
    }
  } else if (m_State == kFadingIn) {
    m_Level -= m_Rate * t;
    if (m_Level <= 0.0f) {
      m_Level = 0.0f;
      m_State = kClear;
      m_Visible = false;
    }
  } else {
    return;
  }
  Layout();
}
