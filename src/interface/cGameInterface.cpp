#include "interface/cGameInterface.h"

cGameInterface::cGameInterface() {
  m_Type = "GAMEINTERFACE";
  m_Name = "GameInterface";
  m_Kind = "GameInterface";
  SetSortKey(kSortKey);
  // Presses on the field, where no other widget lies, are the HUD's own.
  m_ClickThrough = false;
}

void cGameInterface::Fade(uint32_t color, float seconds) {
  m_FadeColor = color;
  m_FadeSeconds = seconds;
}

void cGameInterface::Talk(const cString& textId, int32_t portrait) {
  m_MessageTextId = textId;
  m_Portrait = portrait;
}

void cGameInterface::SetMovieMode(bool on, bool) { m_MovieMode = on; }

void cGameInterface::ShowOrderIcons(int32_t a, int32_t b, int32_t c) {
  m_OrderIcons[0] = a;
  m_OrderIcons[1] = b;
  m_OrderIcons[2] = c;
}
