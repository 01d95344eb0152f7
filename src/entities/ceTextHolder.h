#pragma once
// One short text shown for a while: in the scene at a 3-D position, facing
// the camera, or on the HUD at interface coordinates. It fades and moves in,
// holds, and fades and moves out in one of six styles (style 3 adds a
// bobbing arrow under a world text: the tutorial's hint arrows), drifting by
// its velocity, and then removes itself. Saves leave it out.

#include "gui/cText.h"
#include "scene/cBody.h"
#include "scene/cEntityRef.h"

class cSprite;

class ceTextHolder : public cBody {
 public:
  enum ePhase { kIdle = 0, kFadingIn = 1, kHolding = 2, kFadingOut = 3 };
  enum eStyle { kAppear = 0, kFade = 1, kZoom = 2, kArrow = 3, kFromLeft = 4, kFromRight = 5 };

  ceTextHolder();
  // A screen text's widget that is still about goes with the holder.
  ~ceTextHolder() override;

  cBody* Spawn(const cString& name) override;
  // The text widget and the arrow; joins "TextHolders".
  void BuildModel() override;
  // The clocks run on the step t.
  void Update(float t, float dt) override;

  // Called once after spawning; the drift is zeroed.
  void Show(bool inWorld, int32_t style, float inTime, float holdTime, float outTime, bool autoHide,
            const cVector& position, const cString& text, float size, uint32_t color, uint32_t color2);
  // Nothing before the widget is built.
  void SetFont(const cString& name);
  // Units per second, added to the position on every update; set after Show.
  void SetVelocity(const cVector& velocity) { m_Velocity = velocity; }
  // A holder that holds moves on to fading out.
  void Dismiss() { m_AutoHide = true; }

  int32_t GetPhase() const { return m_Phase; }
  float GetPhaseTimer() const { return m_PhaseTimer; }
  bool IsInWorld() const { return m_InWorld; }
  int32_t GetStyle() const { return m_Style; }
  float GetInTime() const { return m_InTime; }
  float GetHoldTime() const { return m_HoldTime; }
  float GetOutTime() const { return m_OutTime; }
  bool IsAutoHide() const { return m_AutoHide; }
  const cVector& GetTextPosition() const { return m_Position; }
  float GetSize() const { return m_Size; }
  uint32_t GetColor() const { return m_Color; }
  uint32_t GetColor2() const { return m_Color2; }
  const cString& GetFont() const { return m_FontName; }
  const cVector& GetVelocity() const { return m_Velocity; }
  float GetAge() const { return m_Age; }
  // Null once a screen text's widget has gone after its fade-out.
  cText* GetWidget() const { return m_Widget; }
  cSprite* GetArrow() const { return m_Arrow; }

 private:
  enum eRow { kRowIn, kRowHold, kRowOut };
  // One row of the style table at the share h (1 full, 0 none).
  void Apply(eRow row, float h);
  void DropScreenWidget();

  cSprite* m_Arrow = nullptr;
  // A world text's widget is the holder's child; a screen text's the HUD's,
  // or nobody's without one. The reference empties if the HUD goes first.
  cEntityRef<cText> m_Widget;
  int32_t m_Phase = kIdle;
  int32_t m_Style = kAppear;
  float m_InTime = 0.0f;
  float m_HoldTime = 0.0f;
  float m_OutTime = 0.0f;
  bool m_AutoHide = false;
  bool m_InWorld = false;
  uint32_t m_Color = 0;
  uint32_t m_Color2 = 0;
  float m_Size = 0.0f;
  cVector m_Position;
  cVector m_Velocity;
  float m_PhaseTimer = 0.0f;
  float m_Age = 0.0f;
  cString m_FontName;
};
