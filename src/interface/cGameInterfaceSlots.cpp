// The HUD's three power-up slots at the top right. A slot shows the power-up
// the level put in it as a grey shadow; each piece the player finds flies
// from where it was picked up into its quarter of the picture, and a slot
// with all four pulses until it is clicked.

#include <cmath>

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "game/cLevel.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "gui/cInterface.h"
#include "gui/ciImagePanel.h"
#include "interface/HudWidgets.h"
#include "interface/cGameInterface.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
// Colours carry alpha in the top byte. This is white at alpha zero, so a fade to it changes the
// opacity without pulling a white picture towards black.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kPieceColor = 0xAFFFFFFFu;
constexpr uint32_t kShadowColor = 0xAF8F8F8Fu;
constexpr float kSlotSize = 256.0f;
constexpr float kSlotSpacing = 192.0f;

struct sHover {
  const char* title;
  const char* body;
};
// Indexed by the kind that PowerUpKind returns, so the rows must keep the order of the kinds.
// kNoPowerUp is the size of the table and not an index; UpdateSlots leaves the slot before it
// looks here.
const sHover kHovers[cGameInterface::kNoPowerUp] = {
    {"POWERUP_RAIN", "POWERUP_RAIN_DETAILS"},           {"POWERUP_SPEED", "POWERUP_SPEED_DETAILS"},
    {"POWERUP_PESTICIDE", "POWERUP_PESTICIDE_DETAILS"}, {"POWERUP_MONEY", "POWERUP_MONEY_DETAILS"},
    {"POWERUP_TIME", "POWERUP_TIME_DETAILS"},           {"POWERUP_SEED", "POWERUP_SEED_DETAILS"}};
// By the pieces in place, 0-3: how many are still to find.
const char* const kCollectTexts[cGameInterface::kPieces] = {"POWERUP_COLLECT_4", "POWERUP_COLLECT_3",
                                                            "POWERUP_COLLECT_2", "POWERUP_COLLECT_1"};

// The level's slot properties, named once.
const cString& TypeName(int32_t s) {
  static const cString names[cGameInterface::kSlots] = {"PowerUpType0", "PowerUpType1", "PowerUpType2"};
  return names[s];
}
const cString& FoundName(int32_t s, int32_t p) {
  static const cString names[cGameInterface::kSlots][cGameInterface::kPieces] = {
      {"PowerUpFound00", "PowerUpFound01", "PowerUpFound02", "PowerUpFound03"},
      {"PowerUpFound10", "PowerUpFound11", "PowerUpFound12", "PowerUpFound13"},
      {"PowerUpFound20", "PowerUpFound21", "PowerUpFound22", "PowerUpFound23"}};
  return names[s][p];
}
// "gui/main/hidden_" + word + "hud_0" + 0 (the badge) or the piece 1-4.
const cString& PictureName(int32_t kind, int32_t picture) {
  // Filled one name at a time, on the first request for a kind and picture, and kept so that the
  // update loop does not build strings on each pass.
  static cString names[cGameInterface::kNoPowerUp][cGameInterface::kPieces + 1];
  cString& name = names[kind][picture];
  if (name.IsEmpty())
    name = cString("gui/main/hidden_") + cGameInterface::PowerUpWord(kind) + "hud_0" + cString::FromInt(picture, 0);
  return name;
}

// Only the low eight bits of alpha survive the shift: 255 gives 0xFFFFFFFF, but 256 would give
// 0x00FFFFFF, fully clear.
uint32_t WhiteWithAlpha(int32_t alpha) { return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu; }

void ShowPiece(cSprite* piece, cResourceManager* resources, const cString& picture) {
  cTexture* texture = resources ? resources->GetTexture(picture, true) : nullptr;
  if (texture && piece->GetSubsetTexture(0, 0) != texture) piece->SetSubsetTexture(0, 0, texture);
}
}  // namespace

void cGameInterface::UpdateSlots(cLevel* level, float t) {
  cInterface* ui = cInterface::GetInterface();
  cVector pointer;
  if (ui) ui->GetMousePosition(&pointer);
  const cInterfaceObject* under = ui ? ui->GetObjectAt(false) : nullptr;
  cResourceManager* resources = cResourceManager::Get();
  const float left = hud::Width() - kSlotSize;
  for (int32_t s = 0; s < kSlots; ++s) {
    ciImagePanel* panel = m_SlotPanels[s];
    ciImagePanel* glow = m_SlotGlows[s];
    cSprite** pieces = m_PieceSprites + s * kPieces;
    float* timers = m_PieceTimers + s * kPieces;
    const int32_t kind = PowerUpKind(level->GetProperty(TypeName(s)));
    if (kind == kNoPowerUp || m_Mode != kModeDay || m_MovieMode) {
      panel->FadeToColor(kClearWhite, 1.0f);
      glow->FadeToColor(kClearWhite, 1.0f);
      for (int32_t p = 0; p < kPieces; ++p) {
        pieces[p]->SetColor(kClearWhite);
        // With its timer back at zero, a found piece flies in again from its stored start when the
        // slot is next shown.
        timers[p] = 0.0f;
      }
      panel->SetHintTitle(cString());
      panel->SetHintText(cString());
      panel->SetClickThrough(true);
      continue;
    }
    panel->SetClickThrough(false);
    panel->SetHintTitle(GetText(kHovers[kind].title));
    // Stays only for a full slot: further down, this text is replaced by the number of pieces to
    // find while any is missing.
    panel->SetHintText(GetText(kHovers[kind].body));
    panel->SetImage(PictureName(kind, 0));
    int32_t inPlace = 0;
    for (int32_t p = 0; p < kPieces; ++p) {
      cSprite* piece = pieces[p];
      ShowPiece(piece, resources, PictureName(kind, p + 1));
      cVector& start = m_PieceStarts[s * kPieces + p];
      if (level->GetProperty(FoundName(s, p)) != 0.0f) {
        // The timer is the share of a one-second flight, held at 1 so that a landed piece is
        // counted again on each update.
        timers[p] += t;
        if (timers[p] >= 1.0f) {
          timers[p] = 1.0f;
          ++inPlace;
        }
        const float k = timers[p];
        piece->SetSize(kSlotSize * k, kSlotSize * k);
        piece->SetColor(kPieceColor);
        // Size and position move together towards the slot's middle. With start.x at -400 and k at
        // 0.5, the piece is 128 wide and stands at -400 * 0.5 + 128 * 0.5 = -136.
        const float middle = kSlotSize * 0.5f;
        piece->SetPosition(start.x * (1.0f - k) + middle * k, start.y * (1.0f - k) + middle * k, 0.0f);
      } else {
        // Not found yet: it waits, unseen, under the pointer, to fly from where it is picked up.
        start = {pointer.x - left, pointer.y - kSlotSpacing * static_cast<float>(s), 0.0f};
        piece->SetPosition(start.x, start.y, 0.0f);
        piece->SetColor(kClearWhite);
      }
    }
    // A fourth piece still in flight does not count, so the slot stays a shadow until it lands.
    if (inPlace == kPieces) {
      if (under == panel) {
        for (int32_t p = 0; p < kPieces; ++p) pieces[p]->SetColor(kWhite);
        glow->FadeToColor(kWhite, 0.2f);
        panel->FadeToColor(kWhite, 0.2f);
      } else {
        // One pulse a second, alpha 65 to 255.
        const uint32_t pulse = WhiteWithAlpha(TruncateToInt(std::sin(kTwoPi * m_RunningTime) * 95.0f + 160.0f));
        glow->FadeToColor(pulse, 0.2f);
        panel->FadeToColor(pulse, 0.2f);
        for (int32_t p = 0; p < kPieces; ++p) pieces[p]->SetColor(kPieceColor);
      }
    } else {
      glow->FadeToColor(kClearWhite, 1.0f);
      panel->FadeToColor(kShadowColor, 1.0f);
      panel->SetHintText(GetText(kCollectTexts[inPlace]));
    }
  }
}

// Reads the level's found values and not the timers, so a click already works while the last piece
// is flying. With a value of 1 for a found piece, four add up to 4.0 and three to 3.0; 3.5 lies
// between them and avoids an exact float comparison.
void cGameInterface::ClickSlot(const cInterfaceObject* sender, cLevel* level) {
  for (int32_t s = 0; s < kSlots; ++s) {
    if (sender != m_SlotPanels[s]) continue;
    float found = 0.0f;
    for (int32_t p = 0; p < kPieces; ++p) found += level->GetProperty(FoundName(s, p));
    if (found > 3.5f) level->UsePowerUp(s);
  }
}
