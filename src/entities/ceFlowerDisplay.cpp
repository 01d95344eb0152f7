// What the player sees of a flower place, step by step: the bonus gizmo, the
// need icons above it, the rippling place marker and the state models that
// fade into one another.

#include <cmath>

#include "base/Numbers.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cGame.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cBone.h"
#include "graphics/cSprite.h"
#include "sound/cSoundManager.h"

namespace {
constexpr float kPi = 3.14159265f;
// A need icon stands on the plant's top, its lower end sunk into the plant
// by a share of the plant's height, at most by a little over half the
// icon: as it bobs it stays on its own plant, never on the taller one that
// the camera shows rising right behind a drooping or blooming one, and a
// seedling still shows under it. So does a blooming weed's removal sign,
// inside the weed's upper detector.
constexpr float kIconHalf = 2.5f;
constexpr float kIconSinkShare = 0.55f;
constexpr float kIconSinkMost = 2.75f;
// Without a node "top" the icons stand where the kind's scale puts them.
constexpr float kIconHeightPerScale = 11.0f;

uint32_t WithAlpha(uint32_t rgb, float alpha) {
  return (static_cast<uint32_t>(TruncateToInt(alpha)) << 24) | (rgb & 0x00FFFFFFu);
}
uint32_t White(float alpha) { return WithAlpha(0x00FFFFFFu, alpha); }
float Frac(float x) { return x - static_cast<float>(TruncateToInt(x)); }

void Show(cSprite* sprite, bool on) {
  if (sprite) sprite->SetVisible(on);
}
void Tint(cSprite* sprite, uint32_t color) {
  if (sprite) sprite->SetColor(color);
}
void Size(cSprite* sprite, float size) {
  if (sprite) sprite->SetSize(size, size);
}
void Rebuild(cSprite* sprite) {
  if (sprite) sprite->Rebuild();
}

void Beep(float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager())
    sound->Play("sfx/item_flower_warning", volume, 0.0f, speed, false);
}
}  // namespace

void ceFlower::Update(float t, float dt) {
  ceItem* bin = OwnedBin();
  // Below 0 the bin has promised more bags than it holds: none is free.
  const bool freeCompost = bin && bin->GetFreeCompost() > 0;
  m_Spin += 4.0f * kPi * t;
  m_Clock += t;
  if (m_HitFlashTimer != 0.0f) {
    m_HitFlashTimer -= t;
    if (m_HitFlashTimer < 0.0f) m_HitFlashTimer = 0.0f;
  }
  UpdateGizmo(t);
  if (m_Ready) StepState(t);
  UpdateIcons(t, freeCompost);
  StepRemoval(t, bin);
  if (m_Detectors[0] && m_Detectors[1]) {
    StepClicks(t, freeCompost);
    UpdateMarker(t);
    PlantingClick(bin);
    PlaceDetectors();
    cGame* game = cGame::Get();
    if (m_Ready && !(game && game->IsMenuLevel())) FadeModels(t);
    m_Detectors[0]->WasClicked();
    m_Detectors[1]->WasClicked();
  }
  if (m_Ready) cBody::Update(t, dt);
}

void ceFlower::UpdateGizmo(float t) {
  float& f = m_GizmoFade;
  if (m_InstantIndex != -1) {
    f += t;
    if (f > 1.0f) f = 1.0f;
  } else {
    f -= t;
    if (f < 0.0f) f = 0.0f;
  }
  if (!m_Gizmo) return;
  if (f == 0.0f) {
    m_Gizmo->SetVisible(false);
    return;
  }
  m_Gizmo->SetVisible(true);
  if (m_InstantIndex != -1 || m_State == kBlooming) {
    // It drops onto the place and shrinks; bloomed at once, it rises and grows away.
    m_Gizmo->SetPosition(0.0f, 0.0f, 10.0f * f - 10.8f);
    Size(m_Gizmo, 20.0f - 15.0f * f);
    if (m_InstantIndex == -1)
      m_Gizmo->SetColor(White(255.0f * f));
    else if (f < 1.0f)
      m_Gizmo->SetColor(White(192.0f * f));
    else
      m_Gizmo->SetColor(TruncateToInt(3.0f * m_Clock) % 2 != 0 ? 0xC0FFFFFFu : 0xE0FFFFFFu);
    return;
  }
  // Given up: it shrinks and darkens where it is.
  const auto c = static_cast<uint32_t>(TruncateToInt(255.0f * f));
  m_Gizmo->SetPosition(0.0f, 0.0f, -0.8f);
  Size(m_Gizmo, 5.0f * f);
  m_Gizmo->SetColor(c << 24 | c << 16 | c << 8 | c);
}

void ceFlower::FindPlantTop() {
  // Only while ready: a change of kind on the job thread rebuilds the models.
  if (!m_Ready) return;
  cAnimatedObject* model = CurrentModel();
  cBone* top = m_State >= kPlanned ? m_TopNodes[m_State - 1] : nullptr;
  if (model && top) {
    VectorTransform(m_PlantTop, top->GetPoseMatrix().GetTranslation(), model->GetLocalMatrix());
    m_IconLift = kIconHalf - std::fmin(kIconSinkMost, -kIconSinkShare * m_PlantTop.z);
    return;
  }
  const cProperty* scale = FindProperty("ScaleFactor");
  m_PlantTop = {0.0f, 0.0f, -kIconHeightPerScale * (scale ? scale->GetValue(0) : 0.0f)};
  m_IconLift = 0.0f;
}

cVector ceFlower::GetPlantTop() const {
  cVector at;
  VectorTransform(at, m_PlantTop, m_Local);
  return at;
}

bool ceFlower::ShowsNeedIcons() const {
  for (const cSprite* icon : m_Icons)
    if (icon && icon->IsVisible()) return true;
  return false;
}

void ceFlower::PlaceIcon(cSprite* sprite, float height) const {
  if (sprite) sprite->SetPosition(m_PlantTop.x, m_PlantTop.y, m_PlantTop.z + std::sin(kPi * m_Clock) - height);
}

void ceFlower::UpdateIcons(float t, bool freeCompost) {
  cSprite* back = m_Icons[kWaterBack];
  cSprite* level = m_Icons[kWaterLevel];
  cSprite* compost = m_Icons[kCompostIcon];
  cSprite* warning = m_Icons[kWaterWarning];
  cSprite* pipe = m_Icons[kBeePipe];
  const bool hovered = IsHovered();
  FindPlantTop();
  const float height = m_IconLift;
  float& g = m_PipeGrowth;
  float& c = m_IconFade;
  // A bee on its way: the pipe grows toward the flower.
  const auto grow = [&](float scale, float base) {
    g += t;
    if (g > 0.5f) g = 0.5f;
    Tint(pipe, White(scale * g + base));
    Size(pipe, 10.0f - 10.0f * g);
    Show(pipe, true);
  };
  const bool spent = m_State == kWithered && m_BloomingsLeft == 0;
  if (m_Nectar) {
    PlaceIcon(pipe, height);
    if (m_WorkerBee) {
      grow(416.0f, 47.0f);
    } else if (!hovered) {
      Show(pipe, false);
      g = 0.0f;
    } else {
      Tint(pipe, 0xC0000000u);
      Show(pipe, true);
      Size(pipe, 5.0f);
      g = 0.0f;
    }
    return;
  }
  if (NeedsWater() && !spent && m_Kind != kWeed) {
    float s = 1.0f;
    if (m_WaterTimer < 0.5f) {
      s = 2.0f * m_WaterTimer;
    } else {
      const float e = m_WaterTimerMax - m_WaterTimer;
      if (e < 0.5f) s = 2.0f * e;
    }
    Show(back, true);
    Tint(back, WithAlpha(0x808080u, 192.0f * s));
    Show(level, true);
    Tint(level, WithAlpha(0x808080u, 112.0f * s));
    const float r = m_WaterTimer / m_WaterTimerMax;
    // The lower fraction r of the picture: the water left.
    if (level) {
      level->SetUVRect(0.0f, 1.0f - r, 1.0f, 1.0f);
      level->SetEdgeOffsets(0.0f, 1.0f - r, 0.0f, 0.0f);
    }
    // A blink and a beep each second below 15 s, five a second below 3 s.
    const float rate = m_WaterTimer < 3.0f ? 5.0f : 1.0f;
    if (m_WaterTimer < 15.0f) {
      const float phase = Frac(rate * m_WaterTimer);
      Show(warning, true);
      Tint(warning, White(255.0f * phase));
      Rebuild(warning);
      if (phase > Frac(rate * (m_WaterTimer + t))) Beep(0.3f, 2.0f);
    } else {
      Show(warning, false);
    }
    PlaceIcon(back, height);
    PlaceIcon(level, height);
    PlaceIcon(warning, height);
    PlaceIcon(pipe, height);
    if (m_WorkerBee) {
      grow(224.0f, 48.0f);
      if (hovered) {
        Tint(back, White(255.0f * s));
        Tint(level, White(160.0f * s));
      }
    } else if (!hovered) {
      Show(pipe, false);
      g = 0.0f;
    } else {
      Tint(pipe, 0x80000000u);
      Tint(back, White(255.0f * s));
      Tint(level, White(160.0f * s));
      Show(pipe, true);
      Size(pipe, 5.0f);
      g = 0.0f;
    }
    Rebuild(back);
    Rebuild(level);
    c = 1.0f;
    return;
  }
  if (m_CompostLeft != 0 && m_WaterMidTimer == 0.0f) {
    c += t;
    if (c > 1.0f) c = 1.0f;
    Show(compost, true);
    Show(level, false);
    const bool short_ = !freeCompost && !m_WorkerBee;
    Tint(compost, WithAlpha(short_ ? 0x800000u : 0x808080u, 160.0f * c));
    PlaceIcon(compost, height);
    PlaceIcon(pipe, height);
    if (m_WorkerBee) {
      grow(224.0f, 48.0f);
      if (hovered) Tint(compost, White(160.0f * c));
    } else if (!hovered) {
      Show(pipe, false);
      g = 0.0f;
    } else {
      Tint(pipe, 0x80000000u);
      Size(pipe, 5.0f);
      g = 0.0f;
      // No bag to give: the icon says so and no bee is offered.
      if (!freeCompost) {
        Tint(compost, WithAlpha(0xFF0000u, 224.0f * c));
        Show(pipe, false);
      } else {
        Tint(compost, White(224.0f * c));
        Show(pipe, true);
      }
    }
    Rebuild(compost);
    return;
  }
  if (spent) c = 0.0f;
  if (c != 0.0f) {
    c -= t;
    if (c <= 0.0f) {
      c = 0.0f;
      Show(compost, false);
    }
    Tint(back, White(192.0f * c));
    Tint(level, White(112.0f * c));
    Tint(compost, White(112.0f * c));
    Tint(pipe, White(112.0f * c));
    Show(warning, false);
  }
  if (m_Kind == kWeed && m_State == kBlooming && !IsBeingRemoved()) {
    // The weed calls for removal, its sign just over it, where a click reaches the weed.
    PlaceIcon(warning, height);
    Show(warning, true);
    Tint(warning, White(255.0f * (1.0f - Frac(m_Clock))));
    Rebuild(warning);
    if (TruncateToInt(m_Clock) != TruncateToInt(m_Clock - t)) Beep(0.4f, 1.0f);
  } else if (c == 0.0f) {
    Show(level, false);
    Show(back, false);
    Show(warning, false);
    Show(pipe, false);
  }
}

void ceFlower::UpdateMarker(float t) {
  float& m = m_MarkerFade;
  if (m_State == kEmpty) {
    m += t;
    if (m > 1.0f) m = 1.0f;
  } else {
    if (m <= 0.0f) {
      Show(m_Bubbles[0], false);
      Show(m_Bubbles[1], false);
      return;
    }
    m -= t;
    if (m < 0.0f) m = 0.0f;
  }
  const bool hovered = IsHovered();
  const bool closing = hovered && (m_State != kEmpty || m == 1.0f);
  for (int32_t i = 0; i < 2; ++i) {
    cSprite* bubble = m_Bubbles[i];
    if (!bubble) continue;
    const float p = Frac(m_Clock + 0.5f * static_cast<float>(i));
    if (closing) {
      // Rings that close in.
      Size(bubble, 10.0f * (1.0f - p));
      bubble->SetColor(White(255.0f * p * m));
    } else {
      // Rings that spread and fade.
      Size(bubble, 5.0f * p);
      bubble->SetColor(White(255.0f * (1.0f - p) * m));
    }
    bubble->SetVisible(i == 0 || hovered);
    bubble->Rebuild();
  }
}

void ceFlower::FadeModels(float t) {
  const bool hovered = IsHovered();
  for (int32_t i = 0; i < kStateModels; ++i) {
    cAnimatedObject* model = m_StateModels[i];
    if (!model) continue;
    const int32_t state = i + 1;
    if (state == m_State) {
      const bool flash = m_HitFlashTimer != 0.0f;
      if (m_GizmoFade != 0.0f && m_State == kBlooming && m_InstantIndex == -1) {
        // Just bloomed at once: a warm glow.
        model->FadeColor(0xFFFFFF60u, 0.4f);
      } else if (!hovered) {
        uint32_t color = 0xFF808080u;
        if (flash)
          color = 0xFFFF4040u;
        else if (state == kWithered)
          color = 0xFF605020u;
        else if (state == kDrooping && m_BloomingsLeft == 0)
          color = 0xFF404040u;
        else if (state == kBlooming && m_Nectar)
          color = 0xFF989080u;
        model->FadeColor(color, 0.5f);
      } else {
        model->FadeColor(flash ? 0xFFFF4040u : state == kWithered ? 0xFFB0A080u : 0xFFFFFFFFu, 0.1f);
      }
      model->SetSuspended(false);
      m_FadeOut[i] = 0.0f;
      // A drooping flower shows its withered model faintly with it.
      if (state == kDrooping && m_StateModels[kWithered - 1]) m_StateModels[kWithered - 1]->SetSuspended(false);
      continue;
    }
    if (!model->IsVisible() || model->IsSuspended()) {
      m_FadeOut[i] = 0.0f;
      continue;
    }
    model->FadeColor(0x0E808080u, 0.5f);
    if (m_FadeOut[i] >= 0.5f) continue;
    m_FadeOut[i] += t;
    if (m_FadeOut[i] < 0.5f) continue;
    m_FadeOut[i] = 0.5f;
    if (!(state == kWithered && m_State == kDrooping)) model->SetSuspended(true);
  }
}
