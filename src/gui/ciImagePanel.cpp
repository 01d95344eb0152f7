/*
 * Shows one picture on a sprite and can fade its colour over time. SetImage resizes the widget to
 * the picture, Layout fits the sprite to the widget, and Update moves a running fade along and
 * hides the panel once it has faded to a clear colour.
 */
#include "gui/ciImagePanel.h"

#include "graphics/Colors.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

ciImagePanel::ciImagePanel() {
  m_Type = "IMAGEPANEL";
  m_Sprite = TNEW cSprite();
  m_Sprite->SetAllMaterials("SYSTEM/blendedgui");
  AddModel(m_Sprite);
}

ciImagePanel::~ciImagePanel() = default;

void ciImagePanel::SetImage(const cString& name) {
  if (m_ImageName.Equals(name)) return;
  cResourceManager* resources = cResourceManager::Get();
  // A name without a picture gives an empty texture, which would draw as none.
  cTexture* texture = resources ? resources->GetTexture(name, true) : nullptr;
  if (texture && texture->GetWidth() > 0 && texture->GetHeight() > 0) {
    m_Sprite->SetSubsetTexture(0, 0, texture);
    if (m_Sprite->GetSubsetTexture(0, 0)) {
      // This replaces the widget's size, so a different size has to be set after the image.
      m_Width = static_cast<float>(texture->GetWidth());
      m_Height = static_cast<float>(texture->GetHeight());
      m_NeedsLayout = true;
    }
  }
  m_ImageName = name;
}

void ciImagePanel::SetColor(uint32_t color) { m_Sprite->SetColor(color); }

void ciImagePanel::FadeToColor(uint32_t color, float seconds) {
  // Repeated calls with the same colour neither start a needless fade nor restart the running one.
  if (m_FadeDuration == 0.0f && m_Sprite->GetColor() == color) return;
  if (m_FadeDuration != 0.0f && m_FadeTarget == color) return;
  m_FadeElapsed = 0.0f;
  m_FadeDuration = seconds;
  m_FadeStart = m_Sprite->GetColor();
  m_FadeTarget = color;
}

void ciImagePanel::Layout() {
  m_Sprite->SetSize(m_Width, m_Height);
  // The sprite is placed by its centre: a 64 by 32 panel puts it at (31, 15).
  m_Sprite->SetPosition(m_Width * 0.5f - 1.0f, m_Height * 0.5f - 1.0f, 0.0f);
  m_Sprite->Rebuild();
  cInterfaceObject::Layout();
}

void ciImagePanel::Update(float t, float dt) {
  if (m_FadeDuration != 0.0f) {
    m_Suspended = false;
    m_FadeElapsed += t;
    // The clamp lets the equality test below detect the end.
    if (m_FadeElapsed > m_FadeDuration) m_FadeElapsed = m_FadeDuration;
    const uint32_t color = LerpColor(m_FadeStart, m_FadeTarget, m_FadeElapsed / m_FadeDuration);
    if (color != m_Sprite->GetColor()) m_Sprite->SetColor(color);
    if (m_FadeElapsed == m_FadeDuration) {
      m_FadeElapsed = 0.0f;
      m_FadeDuration = 0.0f;
      if ((m_FadeTarget >> 24) == 0) m_Suspended = true;
    }
  }
  cInterfaceObject::Update(t, dt);
}
