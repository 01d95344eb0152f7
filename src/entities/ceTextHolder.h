#pragma once
// One short text shown for a while: in the scene at a 3-D position or on the
// HUD at interface coordinates, fading in, holding and fading out in one of
// several styles, drifting by its velocity. Saves leave it out.

#include "scene/cBody.h"

class ceTextHolder : public cBody {
 public:
  ceTextHolder();

  cBody* Spawn(const cString& name) override;
  // Joins "TextHolders".
  void BuildModel() override;

  // Called once after spawning; the drift is zeroed.
  void Show(bool inWorld, int32_t style, float inTime, float holdTime, float outTime, bool autoHide,
            const cVector& position, const cString& text, float size, uint32_t color, uint32_t color2);
  void SetFont(const cString& name) { m_Font = name; }
  // Units per second, added to the position on every update; set after Show.
  void SetVelocity(const cVector& velocity) { m_Velocity = velocity; }
  // A holder that holds moves on to fading out.
  void Dismiss() { m_AutoHide = true; }

  bool IsInWorld() const { return m_InWorld; }
  int32_t GetStyle() const { return m_Style; }
  float GetInTime() const { return m_InTime; }
  float GetHoldTime() const { return m_HoldTime; }
  float GetOutTime() const { return m_OutTime; }
  bool IsAutoHide() const { return m_AutoHide; }
  const cVector& GetTextPosition() const { return m_Position; }
  const cString& GetText() const { return m_Text; }
  float GetSize() const { return m_Size; }
  uint32_t GetColor() const { return m_Color; }
  uint32_t GetColor2() const { return m_Color2; }
  const cString& GetFont() const { return m_Font; }
  const cVector& GetVelocity() const { return m_Velocity; }

 private:
  bool m_InWorld = false;
  int32_t m_Style = 0;
  float m_InTime = 0.0f;
  float m_HoldTime = 0.0f;
  float m_OutTime = 0.0f;
  bool m_AutoHide = false;
  cVector m_Position;
  cString m_Text;
  float m_Size = 0.0f;
  uint32_t m_Color = 0;
  uint32_t m_Color2 = 0;
  cString m_Font = "menufont_01";
  cVector m_Velocity;
};
