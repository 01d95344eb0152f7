#pragma once
// The HUD over the field while a level is played: one full-screen widget,
// made by the world, whose own events (presses on the field) go to the world.
// It keeps its mode, the information text and what the level asked it to
// show: a fade, a portrait message, the cut-scene bars, an order's icons.

#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"

class cGameInterface : public cInterfaceObject, public cEventHandler {
 public:
  enum eMode { kModeIdle = 0, kModeStart = 1, kModeDay = 3, kModeEndOfDay = 5, kModeShop = 7 };
  static constexpr int32_t kSortKey = 10;

  cGameInterface();

  void SetMode(int32_t mode) { m_Mode = mode; }
  int32_t GetMode() const { return m_Mode; }
  void SetInformationText(const cString& text) { m_InformationText = text; }
  const cString& GetInformationText() const { return m_InformationText; }

  // A full-screen fade to the colour over the seconds (0: at once).
  void Fade(uint32_t color, float seconds);
  uint32_t GetFadeColor() const { return m_FadeColor; }
  float GetFadeSeconds() const { return m_FadeSeconds; }
  // The portrait message to show next; a waiting one is replaced.
  void Talk(const cString& textId, int32_t portrait);
  const cString& GetMessageTextId() const { return m_MessageTextId; }
  int32_t GetPortrait() const { return m_Portrait; }
  bool IsTalking() const { return false; }
  bool IsMovieMode() const { return m_MovieMode; }
  void SetMovieMode(bool on, bool atOnce);
  // Flower kinds of the running order's jars, -1 for none.
  void ShowOrderIcons(int32_t a, int32_t b, int32_t c);
  int32_t GetOrderIcon(int32_t i) const { return i >= 0 && i < 3 ? m_OrderIcons[i] : -1; }

 private:
  int32_t m_Mode = kModeIdle;
  cString m_InformationText;
  uint32_t m_FadeColor = 0;
  float m_FadeSeconds = 0.0f;
  cString m_MessageTextId;
  int32_t m_Portrait = 0;
  bool m_MovieMode = false;
  int32_t m_OrderIcons[3] = {-1, -1, -1};
};
