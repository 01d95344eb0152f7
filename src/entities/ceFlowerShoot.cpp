// The field's defenders while they bloom: the cactus volleys thorns at the
// walking pests near it, the rose sends two thorns at a bumblebee and marks
// it, and the weed spits once a bloom at a worker bee, with a warning first.

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "entities/ceLight.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cAnimatedObject.h"
#include "sound/cSoundManager.h"

namespace {
constexpr int32_t kRose = 7;
// Squared distances from the flower.
constexpr float kCactusSight = 35.0f * 35.0f;
constexpr float kCactusReach = 45.0f * 45.0f;
constexpr float kRoseReach = 50.0f * 50.0f;
constexpr float kLookAgain = 0.5f;
constexpr float kThornFlight = 1.0f;
// The weed's nectar-mid timer marks: the warning, then the shot.
constexpr float kWeedWarning = 3.5f;
constexpr float kWeedShot = 2.5f;
constexpr int32_t kCactusThorn = 0;
constexpr int32_t kRoseThorn = 1;
const char* const kCactusNodes[] = {"shoot_01", "shoot_02", "shoot_03", "shoot_04"};
const char* const kRoseNodes[] = {"shoot", "shoot1"};

void Play(const char* name) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, 1.0f, 0.0f, 1.0f, false);
}

// A bug that has died, or is dying, is no target.
bool Alive(const ceBug* bug) { return bug && !bug->IsDead() && !bug->IsDying(); }

template <typename tVisit>
void ForEachLivingBug(tVisit visit) {
  cGroup* bugs = FindGroup("Bugs");
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (Alive(bug)) visit(bug);
  }
}

bool IsWalkingPest(const ceBug* bug) {
  return bug->GetBugClass().Equals("caterpillar") || bug->GetBugClass().Equals("runner");
}

cBody* Node(cAnimatedObject* model, const char* name) {
  return model ? dynamic_cast<cBody*>(model->FindModule(name)) : nullptr;
}

ceCollectible* SpawnShot(const char* name, int32_t shotClass, int32_t subIndex) {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  auto* shot = world ? dynamic_cast<ceCollectible*>(world->SpawnEntity(name, "COLLECTIBLE")) : nullptr;
  if (!shot) return nullptr;
  shot->SetClass(shotClass);
  shot->SetSubIndex(subIndex);
  return shot;
}

void ThornAt(const char* name, int32_t subIndex, const cVector& from, ceBug* target) {
  if (ceCollectible* thorn = SpawnShot(name, ceCollectible::kThorn, subIndex))
    thorn->Launch(from, target->GetPosition(), target, kThornFlight, ceCollectible::kStraight);
}

// Of the cactus's shoot nodes, the one nearest the target (the lower number on a tie).
cVector CactusMuzzle(cAnimatedObject* bloom, const cVector& flower, const cVector& target) {
  cVector from = flower;
  float best = 0.0f;
  bool found = false;
  for (const char* name : kCactusNodes) {
    cBody* node = Node(bloom, name);
    if (!node) continue;
    const cVector at = node->GetWorldPosition();
    const float d = VectorDistanceSquared(at, target);
    if (!found || d < best) {
      from = at;
      best = d;
      found = true;
    }
  }
  return from;
}
}  // namespace

void ceFlower::Shoot(float t) {
  cAnimatedObject* bloom = m_StateModels[kBlooming - 1];
  const cVector& here = GetPosition();
  if (m_Kind == kCactus) {
    m_ReloadTimer -= t;
    if (m_ReloadTimer > 0.0f) return;
    bool seen = false;
    ForEachLivingBug([&](ceBug* bug) {
      seen = seen || (IsWalkingPest(bug) && VectorDistanceSquared(here, bug->GetPosition()) < kCactusSight);
    });
    if (!seen) {
      m_ReloadTimer = kLookAgain;
      return;
    }
    // Once one comes close, every walking pest in reach gets its thorn.
    ForEachLivingBug([&](ceBug* bug) {
      if (!IsWalkingPest(bug) || VectorDistanceSquared(here, bug->GetPosition()) >= kCactusReach) return;
      ThornAt("cactus_projectile", kCactusThorn, CactusMuzzle(bloom, here, bug->GetPosition()), bug);
    });
    if (bloom) bloom->PlayAnimation(0);
    m_ReloadTimer = 2.0f;
    Play("sfx/item_flower_cactus");
  } else if (m_Kind == kRose) {
    m_ReloadTimer -= t;
    if (m_ReloadTimer > 0.0f) return;
    ceBug* target = nullptr;
    float nearest = kRoseReach;
    ForEachLivingBug([&](ceBug* bug) {
      if (!bug->GetBugClass().Equals("bumblebee") || bug->IsWeedTarget()) return;
      const float d = VectorDistanceSquared(here, bug->GetPosition());
      if (d < nearest) {
        target = bug;
        nearest = d;
      }
    });
    if (!target) {
      m_ReloadTimer = kLookAgain;
      return;
    }
    // Marked: no other rose aims at it until a hit or a slow-down clears the mark.
    target->SetWeedTarget(true);
    for (const char* name : kRoseNodes) {
      if (cBody* node = Node(bloom, name)) ThornAt("rose_projectile", kRoseThorn, node->GetWorldPosition(), target);
    }
    if (bloom) bloom->PlayAnimation(1);
    Play("sfx/item_flower_cactus");
    m_ReloadTimer = 2.5f;
  } else if (m_Kind == kWeed && !IsBeingRemoved() && !HasNectar() && m_NectarMidTimer != 0.0f) {
    // The marks are read on the nectar-mid timer as this step's decrease leaves it.
    float after = m_NectarMidTimer - t;
    if (after < 0.0f) after = 0.0f;
    const auto crossed = [&](float mark) { return after <= mark && after + t > mark; };
    if (crossed(kWeedWarning)) {
      if (cAnimatedObject* model = CurrentModel()) model->PlayAnimation(1);
      Play("sfx/item_flower_weed");
    }
    if (crossed(kWeedShot)) {
      --m_NectarsLeft;
      ceCollectible* spit = SpawnShot("weed_projectile", ceCollectible::kWeedProjectile, 0);
      if (!spit) return;
      cBody* node = Node(bloom, "null_nectar");
      spit->SetPosition(node ? node->GetWorldPosition() : here);
      // The projectile finds its bee by itself.
      cGame* game = cGame::Get();
      if (ceLight* light = game && game->GetWorld() ? game->GetWorld()->GetProjectileLight() : nullptr) {
        light->SetPosition(spit->GetPosition());
        light->Flash(ceLight::kFlashQuickRise, 0xFFCF00FFu, 3.0f, 14.0f, 1.5f);
      }
    }
  }
}
