#pragma once
// A cover over the whole interface in one colour, whose opacity ramps up or
// down over time. The interface owns three at different heights, and the
// game's state changes fade through them.

#include "gui/cInterfaceObject.h"

class cRectangle;

class cFader : public cInterfaceObject {
 public:
  enum eState { kFadingOut = 0, kFadingIn = 1, kClear = 2, kFull = 3 };

  cFader();
  ~cFader() override;

  void CreateVisuals() override;
  void DestroyVisuals() override;
  void Layout() override;
  void Update(float t, float dt) override;

  // To clear over the given seconds, from the current level.
  void FadeIn(float seconds);
  // To full over the given seconds, from the current level.
  void FadeOut(float seconds);
  // Full at once.
  void SetOpaque();
  // Full and still: nothing changes, nor is the cover laid out, until the next fade.
  void SetFull() {
    m_Level = 1.0f;
    m_Rate = 0.0f;
    m_State = kFull;
    m_Visible = true;
  }
  void SetColor(uint32_t color) { m_Color = color; }
  int32_t GetState() const { return m_State; }
  float GetLevel() const { return m_Level; }
  cRectangle* GetCover() const { return m_Cover; }

 private:
  uint32_t m_Color = 0xFF000000u;
  float m_Level = 0.0f;
  float m_Rate = 1.0f;
  int32_t m_State = kClear;
  cRectangle* m_Cover = nullptr;
};
