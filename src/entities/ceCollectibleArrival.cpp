// What a collectible does when its flight ends at its target, and when the
// player clicks it. The target is told by its type word; the first rule
// that fits the target and the collectible's class applies.

#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "sound/cSoundManager.h"

namespace {
void Play(const char* name, float volume) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, 1.0f, false);
}

// Planting is the flower's own rule; a flower without it only takes the packet.
template <class Flower>
void PlantOn(Flower& flower) {
  if constexpr (requires { flower.Plant(); }) flower.Plant();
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
    Kill();
    return;
  }
  if (m_Class == kWeedProjectile) {
    // Slow-downs of bees are the weed projectile's own rule.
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
    if (auto* flower = dynamic_cast<ceFlower*>(target)) PlantOn(*flower);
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
  // A hidden piece is collected by its own rule; other classes ignore clicks.
  if (m_Class != kSeedPacket) return;
  cGame* game = cGame::Get();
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
