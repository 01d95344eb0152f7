// The bees' work: fetching and delivering seed packets, water, compost and
// nectar, and going to training. A target that went or is of the wrong kind
// makes the bee move on.

#include <cmath>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceAnimated.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cAnimatedObject.h"
#include "sound/cSoundManager.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kPlain = 0, kWaterWork = 1, kCompostWork = 2;

cVector Add(const cVector& a, const cVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// Left squared to save the root, so the reaches below are squares too: 25, 81, 100 and 144 stand
// for 5, 9, 10 and 12 units.
float DistanceSquared(const cVector& a, const cVector& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

void Play(const char* name, float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

// The first item of the class in "Items", with a bin's level not 0 when asked.
ceItem* FirstItem(const char* itemClass, bool nonZeroLevel) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  cGroup* items = interpreter ? interpreter->GetGroup("Items") : nullptr;
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    // With nonZeroLevel set, a bin at level 0 is passed over and the search goes on to the next
    // one.
    if (item && item->IsClass(itemClass) && (!nonZeroLevel || item->GetItemLevel() != 0)) return item;
  }
  return nullptr;
}

// An item with a ref node, else null.
ceItem* UsableItem(cBody* target) {
  // The type name is compared first because the static_cast below checks nothing itself.
  if (!target || !target->GetType().Equals("ITEM")) return nullptr;
  auto* item = static_cast<ceItem*>(target);
  return item->GetRefNode() ? item : nullptr;
}

// Null for a target that is gone as well as for one of another type, so callers handle both with
// one test.
ceFlower* AsFlower(cBody* target) {
  return target && target->GetType().Equals("FLOWER") ? static_cast<ceFlower*>(target) : nullptr;
}

// Takes only items that came through UsableItem, as the ref node is used without a check.
cVector RefPosition(const ceItem* item) { return item->GetRefNode()->GetWorldPosition(); }

// Falls back to the given position when the model or the node is missing, so a launch has an end
// point in either case.
cVector NodePosition(cAnimatedObject* model, const char* node, const cVector& otherwise) {
  cBone* bone = model ? model->FindNode(node) : nullptr;
  return bone ? bone->GetWorldPosition() : otherwise;
}
}  // namespace

// Cleans up a pouring that may be cut short; in other states it does nothing. Water and compost
// share m_WaterTimer, so leaving it running would make the next flower task believe it is already
// pouring.
void ceBug::EndPouring() {
  if (m_State != kWaterFlower && m_State != kCompostFlower) return;
  // The can is rewound only if water was really flowing; a bee still on its way has not started
  // the animation.
  if (m_State == kWaterFlower && m_WaterTimer != 0.0f) {
    ceAnimated* can = m_BugClass.Equals("bee_strong") ? GetBigCan() : GetSmallCan();
    if (cAnimatedObject* model = can ? can->GetModel() : nullptr) {
      model->SetAnimationTime(0, 0.0f);
      model->StopAnimation();
    }
  }
  // The next task starts its own timer where it is done, never from this one's.
  m_WaterTimer = 0.0f;
  m_WaterEmitter.SetRate(0.0f);
  m_CompostEmitter.SetRate(0.0f);
  m_SparkleEmitter.SetRate(0.0f);
}

// Runs one step of the current job. Most jobs follow one pattern: check that the target still
// fits, aim at a point beside it, return while out of reach, then act once and leave through
// NextOr with a fallback state. While the bee is under way next stays untouched and the checks are
// repeated each step.
void ceBug::StepWork(float dt, int32_t& next) {
  const cVector here = cPhysicsEntity::GetPosition();
  ceCollectible* carried = GetCollectible();
  // A local copy. Where a job finds its own target below, it has to set both this and
  // m_CommandTarget, or the next step would search again.
  cBody* target = m_CommandTarget;
  switch (m_State) {
    case kFetchSeed: {
      StandardAnimation(kPlain);
      ceItem* bag = UsableItem(target);
      if (!bag) {
        NextOr(kIdleAtBase, next);
        return;
      }
      // The aim is 8 units to the side and 4 above the bag's ref node, up being negative z.
      m_TargetPosition = Add(RefPosition(bag), {-8.0f, 0.0f, -4.0f});
      if (DistanceSquared(m_TargetPosition, here) > 81.0f) return;
      if (carried) {
        if (carried->GetSubIndex() != bag->GetItemLevel()) {
          // The wrong kind goes back to its own bag first.
          PushCommandFront(bag);
          m_CommandTarget = nullptr;
          next = kReturnSeed;
        } else {
          NextOr(kIdleAtBase, next);
        }
        return;
      }
      ceCollectible* packet = bag->TakeSeed();
      Play("sfx/bee_regular_start", 0.7f, 1.0f);
      if (!packet) {
        // The bag gave nothing. With an empty queue the bee goes home, and another fetch in line
        // is tried. Anything else may count on this seed, so the planting commands are dropped.
        // The count is tested first because m_Queue[0] needs an entry.
        if (m_Queue.GetCount() == 0) {
          next = kReturnToBase;
        } else if (m_Queue[0]->state == kFetchSeed) {
          NextOr(kIdleAtBase, next);
        } else {
          DropPlantingCommands();
          next = kIdleAtBase;
        }
        return;
      }
      // A bee carries one kind of load, so taking a seed discards its water and compost.
      m_WaterAmount = 0;
      m_CompostAmount = 0;
      m_Collectible = packet;
      // The packet flies from the bag to the bee's grab node, or to the bee itself if the model
      // has none.
      packet->Launch(RefPosition(bag), NodePosition(m_Model, "grab", here), this, 0.6f, 1);
      NextOr(kIdleAtBase, next);
      return;
    }
    case kReturnSeed: {
      if (!carried) {
        NextOr(kReturnToBase, next);
        return;
      }
      // The packet itself knows its bag through its reference object, so this job needs no command
      // target, and kFetchSeed and kTakeNectar can both clear theirs before coming here.
      ceItem* bag = UsableItem(carried->GetReferenceObject());
      if (!bag) return;
      m_TargetPosition = Add(RefPosition(bag), {-3.0f, 0.0f, -7.0f});
      if (DistanceSquared(m_TargetPosition, here) >= 81.0f) return;
      carried->Launch(carried->cPhysicsEntity::GetPosition(), RefPosition(bag), bag, 0.6f, 1);
      // The bee lets go as soon as the packet is launched; the local pointer was what the launch
      // needed.
      m_Collectible = nullptr;
      NextOr(kReturnToBase, next);
      return;
    }
    case kPlant: {
      StandardAnimation(kPlain);
      ceFlower* place = AsFlower(target);
      // Tested on every step, so a place that is planted or cleared while the bee flies ends the
      // job, with the packet still in its hold. The packet must also match the flower planned
      // there.
      if (!place || place->GetState() != ceFlower::kPlanned || !carried ||
          carried->GetSubIndex() != place->GetFlowerIndex()) {
        NextOr(kReturnToBase, next);
        return;
      }
      m_TargetPosition = Add(place->GetPosition(), {0.0f, 0.0f, -7.0f});
      if (DistanceSquared(m_TargetPosition, here) > 81.0f) return;
      carried->Launch(carried->cPhysicsEntity::GetPosition(), place->cPhysicsEntity::GetPosition(), place, 1.0f, 1);
      Play("sfx/bee_regular_start", 0.7f, 1.3f);
      m_Collectible = nullptr;
      NextOr(kReturnToBase, next);
      return;
    }
    case kFetchWater: {
      StandardAnimation(kWaterWork);
      cGame* game = cGame::Get();
      cLevel* level = game ? game->GetLevel() : nullptr;
      // Rain makes fetching pointless, so the bee goes on to its next command.
      if (level && level->IsRaining()) {
        NextOr(kIdleAtBase, next);
        return;
      }
      // A command without a target gets the first faucet in the group.
      if (!target) m_CommandTarget = target = FirstItem("faucet", false);
      ceItem* faucet = UsableItem(target);
      // Water left over from an earlier trip is used up first; the bee does not top up a can that
      // is partly full.
      if (m_WaterAmount != 0 || !faucet) {
        NextOr(kIdleAtBase, next);
        return;
      }
      m_TargetPosition = Add(RefPosition(faucet), {0.0f, 0.0f, -4.0f});
      if (DistanceSquared(m_TargetPosition, here) > 144.0f) return;
      m_CompostAmount = 0;
      const bool strong = m_BugClass.Equals("bee_strong");
      // Each pouring takes one unit, so a strong bee can serve three flowers per trip and others
      // one.
      m_WaterAmount = strong ? 3 : 1;
      if (ceAnimated* can = strong ? GetBigCan() : GetSmallCan()) {
        if (cAnimatedObject* model = can->GetModel()) {
          model->FadeColor(kWhite, 0.5f);
          // Puts the can back to the start of its animation, ready for kWaterFlower to play it.
          model->SetAnimationTime(0, 0.0f);
          model->StopAnimation();
        }
      }
      faucet->PlaySound();
      NextOr(kIdleAtBase, next);
      return;
    }
    // m_WaterTimer splits this job in two: at 0 the bee is still approaching, at any other value
    // it is pouring and the approach code is skipped.
    case kWaterFlower: {
      StandardAnimation(kWaterWork);
      ceFlower* flower = AsFlower(target);
      cGame* game = cGame::Get();
      cLevel* level = game ? game->GetLevel() : nullptr;
      // Rain calls the job off only before pouring begins; a pour under way is finished.
      if (!target || (level && level->IsRaining() && m_WaterTimer == 0.0f) || !flower) {
        NextOr(kReturnToBase, next);
        return;
      }
      ceAnimated* can = m_BugClass.Equals("bee_strong") ? GetBigCan() : GetSmallCan();
      if (m_WaterTimer != 0.0f) {
        cBone* spout = can && can->GetModel() ? can->GetModel()->FindNode("water_pos") : nullptr;
        if (spout) {
          const cVector heading = GetDirection();
          m_WaterEmitter.SetRate(120.0f);
          m_WaterEmitter.SetPosition(spout->GetWorldPosition(), 0.0f);
          // The stream follows the bee's heading, and the +4 in z pulls it down.
          m_WaterEmitter.SetVelocity({heading.x * 3.0f, heading.y * 3.0f, heading.z * 3.0f + 4.0f}, 5.0f, 0);
        } else {
          m_WaterEmitter.SetRate(0.0f);
        }
        const float before = m_WaterTimer;
        m_WaterTimer -= dt;
        // Tests for crossing 1.5 rather than for a value, so the water is delivered exactly once,
        // half a second into the pour. With the timer at 1.55 and dt of 0.1 it becomes 1.45 and
        // the flower is watered; the next step starts below 1.5 and does nothing. A long step that
        // jumps past the mark still delivers.
        if (before > 1.5f && m_WaterTimer <= 1.5f) {
          flower->DeliverWater();
          --m_WaterAmount;
        }
        if (m_WaterTimer < 0.0f) {
          // Set to exactly 0, because a negative rest would be read as pouring still going on.
          m_WaterTimer = 0.0f;
          m_WaterEmitter.SetRate(0.0f);
          NextOr(kReturnToBase, next);
        }
        return;
      }
      if (m_WaterAmount == 0) {
        NextOr(kReturnToBase, next);
        return;
      }
      m_TargetPosition = Add(flower->GetPosition(), {0.0f, 0.0f, -10.0f});
      if (DistanceSquared(m_TargetPosition, here) > 100.0f) return;
      // Asked on arrival, so a flower that was watered in the meantime costs the bee no water.
      if (!flower->NeedsWater()) {
        NextOr(kReturnToBase, next);
        return;
      }
      if (can && can->GetModel()) can->GetModel()->PlayAnimation(0);
      Play("sfx/item_can_water", 1.0f, 1.0f);
      // Starting the timer is what switches to the pouring branch from the next step on.
      m_WaterTimer = 2.0f;
      return;
    }
    case kFetchCompost: {
      StandardAnimation(kCompostWork);
      // Only a bin whose level is not 0 is chosen, unlike the faucet, where the level does not
      // matter.
      if (!target) m_CommandTarget = target = FirstItem("bin", true);
      ceItem* bin = UsableItem(target);
      if (m_CompostAmount != 0 || !bin) {
        NextOr(kIdleAtBase, next);
        return;
      }
      m_TargetPosition = Add(RefPosition(bin), {4.0f, 12.0f, 5.0f});
      if (DistanceSquared(m_TargetPosition, here) > 144.0f) return;
      m_WaterAmount = 0;
      // One bag leaves the bin, and a remainder above 3 is cut to 3 before the bin applies its own
      // clamp.
      bin->SetCompostBags(bin->GetCompostBags() - 1);
      if (bin->GetCompostBags() > 3) bin->SetCompostBags(3);
      bin->ClampCompostBags();
      m_CompostAmount = 1;
      if (ceAnimated* bag = GetCompostBag()) {
        if (bag->GetModel()) bag->GetModel()->FadeColor(kWhite, 0.5f);
        bag->SetSuspended(false);
      }
      NextOr(kIdleAtBase, next);
      return;
    }
    // Built like kWaterFlower and sharing its timer, with the compost bag in place of the can and
    // no test for rain.
    case kCompostFlower: {
      StandardAnimation(kCompostWork);
      ceFlower* flower = AsFlower(target);
      if (!flower) {
        NextOr(kReturnToBase, next);
        return;
      }
      if (m_WaterTimer != 0.0f) {
        ceAnimated* bag = GetCompostBag();
        cBone* spout = bag && bag->GetModel() ? bag->GetModel()->FindNode("compos_bag_a.down") : nullptr;
        if (spout) {
          const cVector heading = GetDirection();
          // Both emitters leave from the same node with the same spread and velocity; they differ
          // here in rate alone.
          for (cpeSimplePointEmitter* emitter : {&m_CompostEmitter, &m_SparkleEmitter}) {
            emitter->SetRate(emitter == &m_CompostEmitter ? 100.0f : 60.0f);
            emitter->SetPosition(spout->GetWorldPosition(), 3.0f);
            emitter->SetVelocity({heading.x, heading.y, heading.z + 4.0f}, 6.0f, 0);
          }
        } else {
          m_CompostEmitter.SetRate(0.0f);
          m_SparkleEmitter.SetRate(0.0f);
        }
        const float before = m_WaterTimer;
        m_WaterTimer -= dt;
        // The pour starts at 1.5, so the compost arrives 0.8 seconds in, and once only, by the
        // same crossing test as the water.
        if (before > 0.7f && m_WaterTimer <= 0.7f) {
          flower->DeliverCompost();
          --m_CompostAmount;
        }
        if (m_WaterTimer < 0.0f) {
          m_WaterTimer = 0.0f;
          m_CompostEmitter.SetRate(0.0f);
          m_SparkleEmitter.SetRate(0.0f);
          NextOr(kReturnToBase, next);
        }
        return;
      }
      if (m_CompostAmount == 0) {
        NextOr(kReturnToBase, next);
        return;
      }
      m_TargetPosition = Add(flower->GetPosition(), {0.0f, 0.0f, -10.0f});
      if (DistanceSquared(m_TargetPosition, here) > 100.0f) return;
      if (flower->NeedsCompost())
        m_WaterTimer = 1.5f;
      else
        NextOr(kReturnToBase, next);
      return;
    }
    case kTakeNectar: {
      StandardAnimation(kPlain);
      ceFlower* flower = AsFlower(target);
      // The aim is set before the nectar test, so the bee still has a sensible target if the
      // nectar goes while it is flying.
      if (flower) m_TargetPosition = Add(flower->cPhysicsEntity::GetPosition(), {0.0f, 0.0f, -4.0f});
      if (flower && flower->HasNectar()) {
        if (DistanceSquared(m_TargetPosition, here) > 100.0f) return;
        // A seed in hand must go back to its bag first. Nectar already in hand passes this test
        // and skips the taking below, so the job simply ends.
        if (carried && carried->GetClass() != ceCollectible::kNectar) {
          m_CommandTarget = nullptr;
          next = kReturnSeed;
          return;
        }
        if (!carried) {
          m_WaterAmount = 0;
          m_CompostAmount = 0;
          // May come back null; the bee then leaves with nothing.
          if (ceCollectible* nectar = flower->TakeNectar()) {
            m_Collectible = nectar;
            nectar->Launch(nectar->cPhysicsEntity::GetPosition(), NodePosition(m_Model, "grab", here), this, 0.6f, 1);
            Play("sfx/bee_regular_start", 1.0f, m_BugClass.Equals("bumblebee") ? 0.7f : 1.3f);
          }
        }
      }
      // Reached after a success, with nectar already held, and when the nectar is gone. The
      // bumblebee has no queue of tasks to follow, so EndTheft decides by what it holds.
      if (m_BugClass.Equals("bumblebee"))
        EndTheft(next);
      else
        NextOr(kIdleAtBase, next);
      return;
    }
    case kDeliverNectar: {
      StandardAnimation(kPlain);
      if (!carried) {
        NextOr(kReturnToBase, next);
        return;
      }
      const bool smart = m_BugClass.Equals("bee_smart");
      // Repeated on every step of the flight, not just at the start.
      if (smart) carried->TintDouble();
      if (!target) m_CommandTarget = target = FirstItem("funnel", false);
      ceItem* funnel = UsableItem(target);
      if (!funnel) return;
      const cVector ref = RefPosition(funnel);
      m_TargetPosition = Add(ref, {0.0f, 0.0f, -5.0f});
      if (DistanceSquared(m_TargetPosition, here) >= 81.0f) return;
      // Taken once, so that a smart bee's second nectar sets out from the same point as the first.
      const cVector from = carried->cPhysicsEntity::GetPosition();
      carried->Launch(from, ref, funnel, 0.6f, 1);
      cGameWorld* world = World();
      if (smart && world) {
        if (auto* second = dynamic_cast<ceCollectible*>(world->SpawnEntity("nectar", "COLLECTIBLE"))) {
          second->SetClass(ceCollectible::kNectar);
          // The copy has the same kind as the original, and both fly to the same funnel as
          // separate deliveries.
          second->SetSubIndex(carried->GetSubIndex());
          second->SetPosition(from);
          second->Launch(from, ref, funnel, 0.6f, 1);
        }
        if (auto* text = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"))) {
          text->Show(true, 2, 1.0f, 1.0f, 1.0f, true, Add(ref, {0.0f, 0.0f, 5.0f}), ::GetText("SCORE_DOUBLE"), 2.5f,
                     0x9080C0FFu, 0xCFFFFFFFu);
          // Negative z, so the text drifts upwards past the funnel from 5 units below its ref
          // node.
          text->SetVelocity({0.0f, 0.0f, -2.0f});
        }
      }
      m_Collectible = nullptr;
      NextOr(kReturnToBase, next);
      return;
    }
    case kGoToTraining: {
      if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5)) BlendTo(kAnimWalkTrack);
      ceItem* item = UsableItem(target);
      if (!item) return;
      m_TargetPosition = Add(RefPosition(item), {0.0f, -5.0f, 0.0f});
      if (DistanceSquared(m_TargetPosition, here) >= 25.0f) return;
      // The item is told who its bee is before the training starts. This job ends in kInTraining
      // directly and does not ask NextOr, so queued commands are not taken up here.
      item->SetWorkerBee(this);
      item->StartTraining();
      next = kInTraining;
      return;
    }
    default:
      return;
  }
}
