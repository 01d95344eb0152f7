// What a collectible does when its flight ends at its target, and when the
// player clicks it. The target is told by its type word; the first rule
// that fits the target and the collectible's class applies.

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "sound/cSoundManager.h"

namespace {
void Play(const char* name, float volume, float speed = 1.0f) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

// The weed projectile's bee: a free worker, one not slowed down before one
// that is, the nearer of two alike. None yet: it looks again next update.
void AimAtWorker(ceCollectible& spit) {
  cGroup* bugs = FindGroup("Bugs");
  ceBug* best = nullptr;
  float nearest = 0.0f;
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* bee = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (!bee || bee->IsDead() || bee->IsDying() || !bee->IsWorker() || bee->IsWeedTarget()) continue;
    const float d = VectorDistanceSquared(bee->GetPosition(), spit.GetPosition());
    const bool better = !best || (best->IsSlowedDown() && !bee->IsSlowedDown()) ||
                        (best->IsSlowedDown() == bee->IsSlowedDown() && d < nearest);
    if (!better) continue;
    best = bee;
    nearest = d;
  }
  if (!best) return;
  best->SetWeedTarget(true);
  spit.Launch(spit.GetPosition(), best->GetPosition(), best, 1.5f, ceCollectible::kArc);
}

// A hidden piece found: the level learns of it, and it shrinks away at the fast rate.
void CollectPiece(ceCollectible& piece) {
  piece.SetTargetSize(0.0f);
  cGame* game = cGame::Get();
  cLevel* level = game ? game->GetLevel() : nullptr;
  if (!level) return;
  piece.SetClickable(false);
  Play("sfx/event_hiddencollected", 1.0f, 2.0f);
  const int32_t sub = piece.GetSubIndex(), slot = sub / 4;
  // A piece of no slot (a hand-edited save) is taken without a mark.
  if (sub >= 0 && slot < 3) {
    const cString found = "PowerUpFound" + cString::FromInt(slot, 0);
    level->SetProperty(found + cString::FromInt(sub % 4, 0), 1.0f);
    bool complete = true;
    for (int32_t p = 0; p < 4; ++p) complete = complete && level->GetProperty(found + cString::FromInt(p, 0)) != 0.0f;
    if (complete) Play("sfx/gui_hiddencollected", 1.0f);
  }
  level->HintDone("HINT_ARROW_POWERUP");
  if (cProfile* profile = game->GetProfile())
    profile->SetProperty("TrophyValue7", profile->GetProperty("TrophyValue7") + 1.0f);
}

}  // namespace

void ceCollectible::Arrive() {
  cBody* target = m_Target;
  const bool arrived = m_Flight == kAtRest;
  if (m_Class == kThorn) {
    // A thorn homes on its pest and hits it there; with the pest gone it goes too.
    if (!target) {
      Kill();
      return;
    }
    if (m_Size > 3.5f) m_TargetSize = 1.0f;
    m_EndPosition = target->GetPosition();
    cVector ahead;
    VectorSubtract(ahead, m_EndPosition, GetPosition());
    if (!VectorIsZero(ahead)) SetDirection(ahead);
    if (!arrived) return;
    if (auto* bug = dynamic_cast<ceBug*>(target)) bug->Hit(1.0f, true);
    // Dead, it still runs the frame's later steps: it must not hit again.
    m_Target = nullptr;
    Kill();
    return;
  }
  if (m_Class == kWeedProjectile) {
    auto* bee = dynamic_cast<ceBug*>(target);
    if (!bee) {
      if (m_Size > 3.0f) AimAtWorker(*this);
      return;
    }
    if (m_Size > 4.5f) m_TargetSize = 2.0f;
    m_EndPosition = bee->GetPosition();
    if (!arrived) return;
    bee->SlowDown();
    bee->SetWeedTarget(false);
    Play("sfx/bug_kill", 1.0f, 2.0f);
    Kill();
    return;
  }
  if (!target) return;
  const cString& type = target->GetType();
  if (type.Equals("ITEM")) {
    if (m_Class == kNectar) {
      m_TargetSize = 1.0f;
      if (arrived) ArriveAtFunnel();
      return;
    }
    // A packet back at its bag.
    m_TargetSize = 2.0f;
    if (!arrived) return;
    if (auto* bag = dynamic_cast<ceItem*>(target)) bag->AddSeeds(1);
    Kill();
  } else if (type.Equals("JAR")) {
    if (m_Class != kNectar) return;
    m_TargetSize = 0.0f;
    if (arrived) Kill();
  } else if (type.Equals("FLOWER")) {
    m_TargetSize = 3.0f;
    if (!arrived) return;
    // The place decides what a packet does to it, planted meanwhile or not.
    if (auto* flower = dynamic_cast<ceFlower*>(target)) flower->Plant();
    Kill();
  }
}

void ceCollectible::ArriveAtFunnel() {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  // Without a jar to fall into, the drop is gone without giving honey.
  ceJar* jar = world ? ceJar::ForPortion(m_SubIndex) : nullptr;
  if (!jar) {
    Kill();
    return;
  }
  if (cGroup* items = FindGroup("Items")) {
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
      if (item && item->IsClass("funnel")) item->PlaySound();
    }
  }
  Play("sfx/item_funnel4", 1.0f);
  // Seen falling into the jar, which holds the portion from now on.
  const cVector& at = jar->GetPosition();
  Launch({at.x, at.y, at.z - 10.0f}, at, jar, 0.5f, kStraight);
  jar->AddHoney(m_SubIndex);
}

void ceCollectible::OnClick() {
  cGame* game = cGame::Get();
  if (m_Class == kHiddenPiece) {
    CollectPiece(*this);
    return;
  }
  // Other classes ignore clicks.
  if (m_Class != kSeedPacket) return;
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  ceItem* bag = world ? world->FindSeedItem(m_SubIndex) : nullptr;
  cBody* ref = bag ? bag->GetRefNode() : nullptr;
  // With nowhere to fly to, the packet stays to be clicked again.
  if (!ref) return;
  cVector end = ref->GetWorldPosition();
  end.z -= 2.0f;
  Launch(GetPosition(), end, bag, 1.0f, kArc);
  SetClickable(false);
  Play("sfx/gui_click", 0.8f);
  if (cLevel* level = game->GetLevel()) level->HintDone("HINT_ARROW_COLLECTSEED");
}
