/*
 * Runs a short text through fade-in, hold and fade-out, then removes the body. Show stores the
 * timing and look and hangs the widget under the holder or the HUD. Update moves the clocks and
 * the phase, and passes Apply a share h between 0 and 1, from which size, colour and place are
 * worked out afresh. BuildModel has to come before Show, which otherwise sets the values but shows
 * no text.
 */
#include "entities/ceTextHolder.h"

#include <cmath>

#include "base/Numbers.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cSprite.h"
#include "gui/cText.h"
#include "interface/cGameInterface.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kWorldBoxWidth = 128.0f;
constexpr float kSlide = 1024.0f;

// The colour with its alpha scaled by a (0 to 255).
uint32_t Faded(uint32_t color, int32_t a) {
  // Dividing by 256 keeps this a little under the full value: alpha 255 with a = 255 gives 254,
  // and with a = 127 gives 126. Apply therefore passes the unscaled colour when the text is to be
  // full.
  const uint32_t alpha = ((color >> 24) * static_cast<uint32_t>(a)) / 256u;
  return (alpha << 24) | (color & 0x00FFFFFFu);
}

cInterfaceObject* Hud() {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  return world ? world->GetHUD() : nullptr;
}
}  // namespace

ceTextHolder::ceTextHolder() {
  m_Type = "TEXTHOLDER";
  RegisterCommands();
}

ceTextHolder::~ceTextHolder() {
  // A world text's widget is a child and goes with the body.
  if (m_Widget && m_Widget->GetParent() != this) DropScreenWidget();
}

cBody* ceTextHolder::Spawn(const cString& name) { return SpawnOf<ceTextHolder>(name); }

void ceTextHolder::BuildModel() {
  if (m_Widget) return;
  auto* widget = TNEW cText();
  m_Widget = widget;
  m_FontName = "menufont_01";
  widget->SetFont(m_FontName);
  widget->SetText(cString());
  m_Arrow = TNEW cSprite();
  // Invisible and without size until Apply gives it both, which happens in the arrow style alone.
  m_Arrow->SetColor(0x00FFFFFFu);
  m_Arrow->SetAllMaterials("SYSTEM/zblended");
  m_Arrow->SetAllTextures("gui/main/arrow", 0);
  m_Arrow->SetSize(0.0f, 0.0f);
  // Turned by half a turn: the arrow points down at what it shows.
  m_Arrow->SetUVRect(1.0f, 1.0f, 0.0f, 0.0f);
  m_Arrow->Rebuild();
  AddModel(m_Arrow);
  JoinGroup("TextHolders");
}

void ceTextHolder::SetFont(const cString& name) {
  if (!m_Widget) return;
  m_FontName = name;
  m_Widget->SetFont(name);
  // A font brings the interface's material; a text in the scene keeps its own.
  if (m_InWorld && m_Phase != kIdle) m_Widget->GetTextModel()->SetMaterial(0, "SYSTEM/zblended");
}

void ceTextHolder::Show(bool inWorld, int32_t style, float inTime, float holdTime, float outTime, bool autoHide,
                        const cVector& position, const cString& text, float size, uint32_t color, uint32_t color2) {
  m_InWorld = inWorld;
  m_Style = style;
  m_InTime = inTime;
  m_HoldTime = holdTime;
  m_OutTime = outTime;
  m_AutoHide = autoHide;
  m_Position = position;
  m_Size = size;
  m_Color = color;
  m_Color2 = color2;
  m_Velocity = cVector();
  m_Phase = kFadingIn;
  cText* widget = m_Widget;
  if (!widget) return;
  // Size and colour start at zero, so nothing shows until the first Apply sets the real ones.
  widget->SetStyle(cText::kCentred, 0, 0.0f, 0.0f, 0.0f, 0, 0.0f);
  widget->NeedLayout();
  widget->SetText(text);
  widget->SetIPosition(0.0f, 0.0f);
  widget->GetLocalMatrix().SetTranslation(cVector());
  if (inWorld) {
    // Rows grow upward in the scene, and the glyphs face the camera.
    widget->SetLinesRunDownward(false);
    widget->SetBillboard(true);
    // A world text is placed by moving the holder, its parent; a screen text carries its own
    // interface position.
    widget->SetPositionIntoMatrix(false);
    widget->SetSize(kWorldBoxWidth, 32.0f);
    // Half the box width to the left, so the centred text sits in the middle over the holder's
    // position.
    widget->SetOffset(-kWorldBoxWidth / 2.0f, 0.0f, 0.0f);
    widget->GetTextModel()->SetMaterial(0, "SYSTEM/zblended");
    widget->Layout();
    if (widget->GetParent() != this) AddChild(widget);
  } else {
    widget->SetLinesRunDownward(true);
    widget->SetBillboard(false);
    widget->SetPositionIntoMatrix(true);
    widget->SetSize(1600.0f, 64.0f);
    widget->SetOffset(0.0f, 0.0f, 0.0f);
    widget->GetTextModel()->SetMaterial(0, "SYSTEM/blendedgui");
    widget->Layout();
    // Without a HUD it is nobody's and so not drawn; the holder still owns it.
    if (cInterfaceObject* hud = Hud()) {
      if (widget->GetParent() != hud) hud->AddChild(widget);
    }
  }
}

void ceTextHolder::DropScreenWidget() {
  cText* widget = m_Widget;
  if (!widget) return;
  // Emptied before the delete, so GetWidget gives null and a second call returns early.
  m_Widget = nullptr;
  if (cModule* parent = widget->GetParent()) {
    // Taken out of its parent first, or the HUD would keep a pointer to a freed child.
    parent->RemoveChild(widget);
    widget->SetParent(nullptr);
  }
  delete widget;
}

// Sets the whole look from h, with nothing carried over between calls. On the way in h climbs from
// 0 to 1, on the way out it falls back, and the hold passes 1. A style outside 0 to 5 changes
// nothing.
void ceTextHolder::Apply(eRow row, float h) {
  cText* widget = m_Widget;
  if (!widget || m_Style < kAppear || m_Style > kFromRight) return;
  const int32_t a = TruncateToInt(255.0f * h);
  const bool hold = row == kRowHold;
  float g = 1.0f;
  // Zoom starts at double size and shrinks to normal, then grows again on the way out: h = 0.25
  // gives g = 1.75. The arrow style instead grows from nothing on the way in, but also swells
  // towards double on the way out.
  if (!hold && m_Style == kZoom) g = 2.0f - h;
  if (m_Style == kArrow) g = row == kRowIn ? h : row == kRowOut ? 2.0f - h : 1.0f;
  const bool full = hold || m_Style == kAppear;
  widget->SetStyle(cText::kCentred, full ? m_Color : Faded(m_Color, a), g * m_Size, g * m_Size, 0.0f,
                   full ? m_Color2 : Faded(m_Color2, a), 0.0f);

  if (hold || m_Style == kZoom || m_Style == kArrow) {
    // Raises the text above its arrow and bobs it by one unit either way every two seconds. At
    // size 8 and g = 1 the lift runs between 29 and 31.
    const float lift = m_InWorld && m_Style == kArrow ? 3.5f * m_Size * g + 2.0f - std::sin(kPi * m_Age) : 0.0f;
    widget->SetOffset(m_InWorld ? -kWorldBoxWidth / 2.0f : 0.0f, (g - 1.0f) * m_Size / 2.0f + lift, 0.0f);
  }

  // The squared distance from full makes the movement slow down as it arrives: h = 0.5 leaves a
  // quarter of the way, 256 of the 1024 slide units.
  const float rest = (1.0f - h) * (1.0f - h);
  if (m_InWorld) {
    cVector at = m_Position;
    if (!hold && m_Style == kArrow) at.z -= 25.0f * rest;
    SetPosition(at);
  } else {
    float x = m_Position.x;
    if (!hold && (m_Style == kFromLeft || m_Style == kFromRight)) {
      // In from one side and out to the other.
      const bool fromLeft = m_Style == kFromLeft;
      // From the left, the text enters at x - 1024 and leaves towards x + 1024; from the right,
      // both signs turn round.
      x += (row == kRowIn) == fromLeft ? -kSlide * rest : kSlide * rest;
    }
    widget->SetIPosition(x, m_Position.y);
    widget->NeedLayout();
  }

  if (m_Style == kArrow && m_Arrow && !hold) {
    const int32_t alpha = a * 207 / 256;
    m_Arrow->SetColor(static_cast<uint32_t>(alpha < 255 ? alpha : 255) << 24 | 0x00FFFFFFu);
    m_Arrow->SetSize(2.5f * m_Size * g, 5.0f * m_Size * g);
  }
}

void ceTextHolder::Update(float t, float dt) {
  m_PhaseTimer += t;
  m_Age += t;
  m_Position.x += t * m_Velocity.x;
  m_Position.y += t * m_Velocity.y;
  m_Position.z += t * m_Velocity.z;

  if (m_Phase == kFadingIn) {
    if (TimeReached(m_PhaseTimer, m_InTime)) {
      // The overshoot is carried into the next phase: a timer at 0.6 with an in time of 0.5 starts
      // the hold at 0.1. The phases are separate ifs, so one long step can pass through several of
      // them.
      m_PhaseTimer -= m_InTime;
      m_Phase = kHolding;
    } else {
      Apply(kRowIn, m_PhaseTimer / m_InTime);
    }
  }
  if (m_Phase == kHolding) {
    // Without auto hide the text stays here until Dismiss sets the flag; the fade-out then starts
    // once the current hold time has run out.
    if (TimeReached(m_PhaseTimer, m_HoldTime) && m_AutoHide) {
      m_PhaseTimer -= m_HoldTime;
      m_Phase = kFadingOut;
    } else {
      if (m_PhaseTimer > m_HoldTime) m_PhaseTimer = m_HoldTime;
      Apply(kRowHold, 1.0f);
      // Without auto hide the hold starts counting again.
      if (TimeReached(m_PhaseTimer, m_HoldTime)) m_PhaseTimer = 0.0f;
    }
  }
  if (m_Phase == kFadingOut) {
    if (TimeReached(m_PhaseTimer, m_OutTime)) {
      m_PhaseTimer = 0.0f;
      m_Phase = kIdle;
      // A screen widget belongs to the HUD's tree and would not go with the body, so it is dropped
      // here; a world text's widget is left to the body.
      if (m_Widget && m_Widget->GetParent() != this) DropScreenWidget();
      Kill();
    } else {
      Apply(kRowOut, (m_OutTime - m_PhaseTimer) / m_OutTime);
    }
  }
  if (m_Style == kArrow && m_Arrow) {
    // Swings between -0.2 and 0, shifting the arrow's texture up and down along its length.
    const float v = 0.1f * std::sin(kPi * m_Age) - 0.1f;
    m_Arrow->SetEdgeOffsets(0.0f, v, 0.0f, v);
    m_Arrow->SetDirty();
  }
  cBody::Update(t, dt);
}
