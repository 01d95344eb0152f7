/*
 * Turns a button's state into the look of its four parts: box, check mark, caption and picture.
 * The mouse handlers and most setters only record state and raise m_NeedsLayout; Layout then reads
 * all of it and restyles the parts for the current style. SetPictureTint instead writes straight
 * to the sprite. Checking depends on the behaviour: a radio button changes on the press, a toggle
 * on the click.
 */
#include "gui/cButton.h"

#include "graphics/Colors.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "gui/cPanel.h"
#include "gui/cText.h"
#include "sound/cSoundManager.h"

namespace {
uint32_t Alpha(uint32_t color) { return color >> 24; }
uint32_t Black(uint32_t alpha) { return alpha << 24; }
}  // namespace

cButton::cButton() {
  m_Type = "BUTTON";
  m_Kind = "Button";
  m_ClickThrough = false;
  m_FontName = "system";
  // The parts are made once, whatever the style, so Layout can switch styles by showing and hiding
  // them and needs no null checks.
  m_Box = TNEW cPanel();
  m_Box->SetName("Panel");
  AddChild(m_Box);
  m_CheckMark = TNEW cPanel();
  m_CheckMark->SetName("CheckPanel");
  AddChild(m_CheckMark);
  m_Text = TNEW cText();
  m_Text->SetName("Text");
  AddChild(m_Text);
  m_Picture = TNEW cSprite();
  m_Picture->SetAllMaterials("SYSTEM/blendedgui");
  AddModel(m_Picture);
}

cButton::~cButton() = default;

void cButton::PlaySound(const char* name, float volume) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, 1.0f, false);
}

void cButton::Setup(const cString& caption, const cString& font, float fontSize, int32_t style, int32_t behaviour,
                    uint32_t color, uint32_t textColor, float letterSpacing) {
  m_Caption = caption;
  m_FontName = font;
  m_FontSize = fontSize;
  m_Style = style;
  m_Behaviour = behaviour;
  m_Color = color;
  m_TextColor = textColor;
  m_LetterSpacing = letterSpacing;
  m_NeedsLayout = true;
}

void cButton::SetCaption(const cString& caption) {
  m_Caption = caption;
  m_NeedsLayout = true;
}

void cButton::SetColors(uint32_t color, uint32_t textColor) {
  m_Color = color;
  m_TextColor = textColor;
  m_NeedsLayout = true;
}

void cButton::SetCaptionOffset(float x, float y, float z) {
  m_CaptionOffsetX = x;
  m_CaptionOffsetY = y;
  m_CaptionOffsetZ = z;
  m_NeedsLayout = true;
}

void cButton::SetPictureMode(int32_t mode) {
  m_PictureMode = mode;
  m_NeedsLayout = true;
}

void cButton::SetPictureColor(uint32_t color) {
  m_PictureColor = color;
  m_NeedsLayout = true;
}

void cButton::SetPictureTint(uint32_t color) {
  if (m_Picture->GetColor() != color) m_Picture->SetColor(color);
}

void cButton::SetImage(const cString& name) {
  cResourceManager* resources = cResourceManager::Get();
  cTexture* texture = resources ? resources->GetTexture(name, true) : nullptr;
  // A name without a picture gives an empty texture, which would draw as none.
  if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return;
  m_Picture->SetSubsetTexture(0, 0, texture);
  // The button takes the new size only if the sprite really holds a texture after the call.
  if (m_Picture->GetSubsetTexture(0, 0)) {
    m_Width = static_cast<float>(texture->GetWidth());
    m_Height = static_cast<float>(texture->GetHeight());
    m_NeedsLayout = true;
  }
}

void cButton::Check() {
  m_Checked = true;
  m_NeedsLayout = true;
}

void cButton::Uncheck() {
  // While the mouse button is down the check stays as it is, and the call has no effect.
  if (m_Held) return;
  m_Checked = false;
  m_NeedsLayout = true;
}

void cButton::Layout() {
  const float w = m_Width, h = m_Height;
  uint32_t c = m_Color, t = m_TextColor;
  // The greying comes before the shades are derived, so each shade below inherits it.
  if (!m_Enabled) {
    c = BrightenColor(DesaturateColor(c), -32);
    t = BrightenColor(DesaturateColor(t), -32);
  }
  // The alpha is scaled in whole numbers: 255 gives 191 for A at three quarters, and 254 for B at
  // 255/256. The number in a shade's name is how far it is darkened or brightened.
  const uint32_t A = SetColorAlpha(Alpha(c) * 3 / 4, c);
  const uint32_t B = SetColorAlpha(Alpha(c) * 255 / 256, c);
  const uint32_t A32 = BrightenColor(A, -32), A96 = BrightenColor(A, -96), B64 = BrightenColor(B, 64);
  const uint32_t T = SetColorAlpha(Alpha(t) * 255 / 256, t);
  const uint32_t T64 = BrightenColor(T, 64);
  const uint32_t D = BrightenColor(SetColorAlpha(Alpha(t) * 3 / 4, t), -32);
  // A checked button looks the same as one being held, so a toggle or radio button stays down
  // after the release.
  const bool pressed = m_Held || m_Checked;

  // Shared by the plain and check box styles. Pressing swaps the two shades of the same hover
  // state and turns the raised edge into a sunken one; hovering picks the lighter pair.
  const auto boxStyle = [&]() {
    if (!m_Hovered && !pressed)
      m_Box->SetStyle(A32, A96, cPanel::kRaised, B, 3.0f);
    else if (m_Hovered && !pressed)
      m_Box->SetStyle(A, A32, cPanel::kRaised, B, 3.0f);
    else if (!m_Hovered)
      m_Box->SetStyle(A96, A32, cPanel::kSunken, B, 3.0f);
    else
      m_Box->SetStyle(A32, A, cPanel::kSunken, B, 3.0f);
  };
  const uint32_t captionColor = m_Hovered ? T64 : T;

  if (m_Style == kPlain) {
    m_Box->ClearPoints();
    m_CheckMark->ClearPoints();
    m_CheckMark->SetRect(0.0f, 0.0f, 0.0f, 0.0f);
    m_Box->SetRect(0.0f, 0.0f, w, h);
    boxStyle();
    m_Box->SetVisible(true);
    m_CheckMark->SetVisible(false);
    // Centres one line of text vertically: a height of 40 with a font size of 16 starts it at 12.
    m_Text->SetRect(0.0f, (h - m_FontSize) * 0.5f, w, h);
    m_Text->SetFont(m_FontName);
    m_Text->SetText(m_Caption);
    m_Text->SetClickThrough(true);
    m_Text->SetStyle(cText::kCentred, captionColor, m_FontSize, m_FontSize, m_LetterSpacing, captionColor, 0.0f);
    m_Text->SetVisible(true);
    // Only the picture style draws the picture.
    m_Picture->SetVisible(false);
    m_Box->Layout();
    m_Text->Layout();
  } else if (m_Style == kCheckBox) {
    // The box is a square as high as the button. At 200 by 20 the mark is 14 by 14 inside it, and
    // the caption starts at 26 with a width of 174.
    m_Box->SetRect(0.0f, 0.0f, h, h);
    boxStyle();
    m_Box->SetVisible(true);
    if (m_Checked) {
      m_CheckMark->SetRect(3.0f, 3.0f, h - 6.0f, h - 6.0f);
      m_CheckMark->SetStyle(T, T64, cPanel::kRaised, T, 1.5f);
      m_CheckMark->SetVisible(true);
    } else {
      m_CheckMark->SetVisible(false);
    }
    m_Text->SetRect(h + 6.0f, 0.0f, w - h - 6.0f, h);
    m_Text->SetFont(m_FontName);
    m_Text->SetText(m_Caption);
    // A click on the caption stays with the caption.
    m_Text->SetClickThrough(false);
    m_Text->SetStyle(cText::kLeft, captionColor, m_FontSize, m_FontSize, m_LetterSpacing, captionColor, 0.0f);
    m_Text->SetVisible(true);
    m_Picture->SetVisible(false);
    m_CheckMark->Layout();
    m_Box->Layout();
    m_Text->Layout();
  } else {
    // Any style other than the first two is laid out as a picture.
    uint32_t tint = m_PictureColor;
    // With no fixed colour the state picks the tint: disabled comes first, and a pressed picture
    // is full white whether hovered or not.
    if (tint == 0) {
      const bool third = m_PictureMode == 3;
      if (!m_Enabled)
        tint = third ? 0xC0000000u : 0x40000000u;
      else if (m_Hovered)
        tint = pressed ? 0xFFFFFFFFu : 0xFFD0D0D0u;
      else
        tint = pressed ? 0xFFFFFFFFu : (third ? 0xFFA0A0A0u : 0xE0808080u);
    }
    // This replaces whatever SetPictureTint put on the sprite.
    m_Picture->SetColor(tint);

    uint32_t first, second;
    // The caption's two colours follow the same order of states. Outside mode 2 a disabled caption
    // is black at a quarter of its alpha, so 254 becomes 63; an idle one in mode 1 is black at
    // half, 127.
    if (!m_Enabled) {
      first = m_PictureMode == 2 ? B : Black(Alpha(B) >> 2);
      second = m_PictureMode == 2 ? T : Black(Alpha(T) >> 2);
    } else if (pressed) {
      first = B64;
      second = T64;
    } else if (m_Hovered) {
      first = B;
      second = T;
    } else if (m_PictureMode == 1) {
      first = Black(Alpha(B) >> 1);
      second = Black(Alpha(T) >> 1);
    } else {
      first = A32;
      second = D;
    }
    m_Text->SetFont(m_FontName);
    m_Text->SetText(m_Caption);
    m_Text->SetRect(m_CaptionOffsetX, (h * 0.5f - m_FontSize * 0.5f) + m_CaptionOffsetY, w, h);
    m_Text->SetStyle(cText::kCentred, first, m_FontSize, m_FontSize, m_LetterSpacing, second, 0.0f);
    m_Text->SetClickThrough(true);
    m_Text->SetVisible(true);

    m_Picture->SetVisible(true);
    m_Picture->SetSize(w + m_PictureMarginX, h + m_PictureMarginY);
    m_Picture->SetPosition((w - m_PictureMarginX * 0.5f) * 0.5f - 1.0f, (h - m_PictureMarginY * 0.5f) * 0.5f - 1.0f,
                           0.0f);
    m_Picture->Rebuild();
    m_Box->SetVisible(false);
    m_CheckMark->SetVisible(false);
    m_Text->Layout();
  }
  cInterfaceObject::Layout();
}

void cButton::OnMouseEnter() {
  m_Hovered = true;
  PlaySound("sfx/menu_mouseover", 0.45f);
  m_NeedsLayout = true;
  cInterfaceObject::OnMouseEnter();
}

void cButton::OnMouseLeave() {
  m_Hovered = false;
  m_NeedsLayout = true;
  cInterfaceObject::OnMouseLeave();
}

void cButton::OnMouseDown(int32_t button) {
  m_Held = true;
  // A press that cannot change the check, on a push or radio button already checked, makes no
  // click sound.
  if (!(m_Checked && m_Behaviour != kToggle)) PlaySound("sfx/menu_click", 0.5f);
  if (m_Behaviour == kRadio) {
    if (m_Parent) {
      // The loop also meets this button and may clear it, so its own check has to be set
      // afterwards. The kind test passes over classes derived from the button that give themselves
      // another kind.
      for (int32_t i = 0; i < m_Parent->GetChildCount(); ++i) {
        auto* sibling = dynamic_cast<cButton*>(m_Parent->GetChild(i));
        if (!sibling || !sibling->GetKind().Equals("Button")) continue;
        if (sibling->m_Behaviour == kRadio && sibling->m_Checked) {
          // Written directly because Uncheck would refuse a sibling that is still held.
          sibling->m_Checked = false;
          sibling->m_NeedsLayout = true;
        }
      }
    }
    m_Checked = true;
  }
  m_NeedsLayout = true;
  cInterfaceObject::OnMouseDown(button);
}

void cButton::OnMouseUp(int32_t button) {
  m_Held = false;
  m_NeedsLayout = true;
  cInterfaceObject::OnMouseUp(button);
}

void cButton::OnClick(int32_t button) {
  if (m_Behaviour == kToggle) m_Checked = !m_Checked;
  m_NeedsLayout = true;
  cInterfaceObject::OnClick(button);
}
