// Buying and upgrading in the field itself. In the shop an item for sale
// stands as a tinted ghost under a spinning price coin and a click buys it;
// an owned item whose upgrade is on offer shows an arrow, and a click buys
// the upgrade, which takes its place. Outside the shop the coins and arrows
// go up out of sight and what the player does not own fades away.

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceItem.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cAnimatedObject.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace {
constexpr uint32_t kGone = 0x0E0E0E0Eu;
constexpr uint32_t kHoverRed = 0xFFFF4040u;
constexpr uint32_t kHoverWhite = 0xFFFFFFFFu;
constexpr float kHover = 0.1f;
constexpr float kSettle = 0.5f;
// How high over the shown place a coin or arrow is put away.
constexpr float kPutAway = -100.0f;

bool InShop() {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  cGameInterface* hud = world ? world->GetHUD() : nullptr;
  return hud && hud->GetMode() == cGameInterface::kModeShop;
}

float Money() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  return profile ? profile->GetProperty("TotalMoney") : 0.0f;
}

void Play(const char* name, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, 1.0f, 0.0f, speed, false);
}

void HintDone(const char* hint) {
  cGame* game = cGame::Get();
  if (game && game->GetLevel()) game->GetLevel()->HintDone(hint);
}

// A part moves the step's share of its way to the point.
void Approach(cBody* part, const cVector& point, float t) {
  if (!part) return;
  const cVector at = part->GetPosition();
  part->SetPosition(at.x + (point.x - at.x) * t, at.y + (point.y - at.y) * t, at.z + (point.z - at.z) * t);
}

void Fade(cAnimatedObject* model, uint32_t color, float seconds) {
  if (model) model->FadeColor(color, seconds);
}

// The members of "Items" other than the item whose module name is its "Upgrade".
template <typename tVisit>
void EachUpgrade(ceItem* self, tVisit visit) {
  const cString& upgrade = ceItem::TextOf(self, "Upgrade");
  cGroup* items = FindGroup("Items");
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (item && item != self && item->GetName().Equals(upgrade) && visit(item)) return;
  }
}
}  // namespace

cVector ceItem::CoinPoint(float height) const {
  const cVector at = m_RefNode->GetWorldPosition();
  return {at.x, at.y, at.z + NumberOf(this, "RefOffset") + NumberOf(this, "CoinOffset") + height};
}

void ceItem::Purchase() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile || NumberOf(this, "Price") > Money()) return;
  profile->SetItemState(m_ItemName, kOwned);
  // The ghost goes; the class parts come.
  m_Loaded = false;
  Load(cString(m_ItemName));
  const float price = NumberOf(this, "Price");
  profile->SetProperty("TotalMoney", Money() - price);
  PlaySound();
  HintDone("GUI_CLICKTOBUY");
  if (price != 0.0f) Play("sfx/gui_buy", 2.0f);
}

void ceItem::BuyUpgrade(ceItem* upgrade) {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  const float price = NumberOf(upgrade, "Price");
  profile->SetItemState(TextOf(this, "Upgrade"), kOwned);
  upgrade->m_Loaded = false;
  upgrade->Load(cString(upgrade->GetName()));
  upgrade->PlaySound();
  profile->SetProperty("TotalMoney", Money() - price);
  profile->SetItemState(m_ItemName, kReplaced);
  m_Loaded = false;
  Load(cString(m_ItemName));
  HintDone("GUI_CLICKTOUPGRADE");
  if (price != 0.0f) Play("sfx/gui_upgrade", 1.0f);
}

bool ceItem::UpdateBuying(bool& owned) {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile || !m_MouseDetector) return owned;
  const bool shop = InShop();
  if (!owned) {
    const bool freeOffer = NumberOf(this, "Price") == 0.0f && profile->GetItemState(m_ItemName) == kOffered;
    // A hidden item takes no click to buy; it goes on as an owned one would.
    if (!IsSuspended() || freeOffer) {
      // Outside the shop a click is used up for nothing.
      const bool clicked = m_MouseDetector->WasClicked();
      if ((clicked && shop) || freeOffer) {
        Purchase();
        owned = profile->GetItemState(m_ItemName) >= kOwned;
      }
      return false;
    }
  }
  if (!IsUpgradeOffered()) return true;
  bool upgraded = false;
  EachUpgrade(this, [&](ceItem* upgrade) {
    const bool clicked = m_MouseDetector->WasClicked();
    const bool freeOffer =
        NumberOf(upgrade, "Price") == 0.0f && profile->GetItemState(upgrade->GetItemName()) == kOffered;
    if (!(clicked && shop) && !freeOffer) return false;
    if (NumberOf(upgrade, "Price") > Money()) return false;
    BuyUpgrade(upgrade);
    upgraded = true;
    return true;
  });
  if (!upgraded) return true;
  owned = false;
  return false;
}

void ceItem::HideAfterFade(float t) {
  if (m_HideTimer < 0.5f) m_HideTimer += t;
  if (m_HideTimer >= 0.5f) {
    m_HideTimer = 0.5f;
    SetSuspended(true);
  }
}

void ceItem::FadeAway(float t) {
  const cVector away = CoinPoint(kPutAway);
  Approach(m_Coin, away, t);
  Fade(m_Coin, kGone, kSettle);
  Approach(m_Arrow, away, t);
  Fade(m_Arrow, kGone, kSettle);
  Fade(m_MainModel, kGone, kSettle);
  HideAfterFade(t);
}

void ceItem::UpdatePurchaseVisuals(float t, bool owned, bool available) {
  if (!m_RefNode || !m_MouseDetector || !m_MainModel) return;
  cGame* game = cGame::Get();
  const bool shop = InShop();
  const float money = Money();
  // Under the pointer, but never in the menu's background level.
  const bool lit = m_MouseDetector->IsHovered() && !(game && game->IsMenuLevel());
  const bool superseded = IsSuperseded();
  const cVector shown = CoinPoint(0.0f);
  const cVector away = CoinPoint(kPutAway);
  if (owned && !superseded) {
    Approach(m_Coin, away, t);
    bool short_ = false;
    if (IsUpgradeOffered()) {
      EachUpgrade(this, [&](ceItem* upgrade) {
        short_ = NumberOf(upgrade, "Price") > money;
        return short_;
      });
      if (shop) {
        Approach(m_Arrow, shown, t);
      } else {
        Approach(m_Arrow, away, t);
        Fade(m_Arrow, kGone, kSettle);
      }
    } else {
      Approach(m_Arrow, away, t);
    }
    uint32_t arrow = lit ? kHoverWhite : 0x80A0A0A0u;
    float arrowTime = lit ? kHover : kSettle;
    if (short_ && shop) {
      Fade(m_MainModel, m_MouseDetector->IsHovered() ? kHoverRed : 0xFF800000u,
           m_MouseDetector->IsHovered() ? kHover : kSettle);
      arrow = lit ? kHoverRed : 0x80402020u;
    } else if (IsSeedBag() && game && game->GetLevel() && game->GetLevel()->IsStarted()) {
      const bool free = GetFreeSeeds() != 0;
      if (lit)
        Fade(m_MainModel, free ? kHoverWhite : kHoverRed, kHover);
      else
        Fade(m_MainModel, free ? 0xFF808080u : 0xFF603030u, kSettle);
    } else {
      Fade(m_MainModel, lit ? kHoverWhite : 0xFFC0C0C0u, lit ? kHover : kSettle);
    }
    Fade(m_Arrow, arrow, arrowTime);
    SetSuspended(false);
    m_HideTimer = 0.0f;
    return;
  }
  if (shop) {
    if (available && !superseded && !IsUpgradeTarget()) {
      Approach(m_Coin, shown, t);
      const bool dear = NumberOf(this, "Price") > money;
      if (dear) {
        Fade(m_MainModel, lit ? kHoverRed : 0xC0800000u, lit ? kHover : kSettle);
        Fade(m_Coin, lit ? kHoverRed : 0x80402020u, lit ? kHover : kSettle);
      } else {
        Fade(m_MainModel, lit ? kHoverWhite : 0xC0808080u, lit ? kHover : kSettle);
        Fade(m_Coin, lit ? kHoverWhite : 0x80A0A0A0u, lit ? kHover : kSettle);
      }
      SetSuspended(false);
      m_HideTimer = 0.0f;
    } else if (available) {
      Fade(m_MainModel, kGone, kSettle);
      HideAfterFade(t);
      Approach(m_Arrow, away, t);
    } else {
      FadeAway(t);
    }
    return;
  }
  cLevel* level = game ? game->GetLevel() : nullptr;
  if (available && level && level->GetProperty("ShowShopItems") != 0.0f) {
    if (superseded || IsUpgradeTarget()) return;
    Fade(m_MainModel, 0xC0808080u, kSettle);
    SetSuspended(false);
    m_HideTimer = 0.0f;
    return;
  }
  FadeAway(t);
}
