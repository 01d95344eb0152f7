// The pests: caterpillars and runners walk the level's paths and eat seed
// packets and flowers near them; bumblebees steal waiting nectar or wander.
// And what hurts a bug: clicks, thorns, weeds and the pesticide, with the
// bursts, the kill's flash and bounty, and the seed a pest drops as it dies.

#include <cmath>

#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceLight.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cAnimatedObject.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace {
// Without a sound manager the call does nothing, so callers need no check of their own.
void Play(const char* name, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, 1.0f, 0.0f, speed, false);
}

// Null when there is no interpreter. The loops here test the pointer in their condition, so a
// missing group counts as an empty one.
cGroup* Group(const char* name) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroup(name) : nullptr;
}

// The height difference is dropped before normalising, so it cannot shorten the result in the
// plane: from (0, 0, 5) to (3, 4, -20) gives (0.6, 0.8, 0).
cVector Horizontal(const cVector& from, const cVector& to) {
  cVector d{to.x - from.x, to.y - from.y, 0.0f};
  VectorNormalize(d);
  return d;
}

// Adds to the stored value instead of replacing it, and skips the step when no profile is loaded.
void Grow(cProfile* profile, const char* property, float by) {
  if (profile) profile->SetProperty(property, profile->GetProperty(property) + by);
}

// One row of bursts: where, how far apart, how fast and in what colour.
struct sBurst {
  int32_t count;
  bool wide;  // the bug's radius as the spread, else 0.5
  float speed;
  int32_t mode;
  // Hit and Die pick between these two by their byCactus flag, so a weed eaten by a runner also
  // shows the cactus colour.
  uint32_t cactus, other;
};
const sBurst kHitBursts[] = {
    {30, false, 25.0f, 1, 0x30100C08u, 0x3030C010u},
    {30, false, 30.0f, 2, 0x20403020u, 0x20508040u},
    {25, true, 20.0f, 0, 0x20807050u, 0x20A0B000u},
};
// The first row's count is the cactus's; the others' count for both.
const sBurst kDeathBursts[] = {
    {120, false, 25.0f, 1, 0x40100C08u, 0x3030C010u},
    {50, false, 30.0f, 2, 0x30403020u, 0x20508040u},
    {50, true, 20.0f, 0, 0x30807040u, 0x20A0B000u},
};
}  // namespace

void ceBug::Talk(const char* textId, int32_t portrait) {
  cGameWorld* world = World();
  if (world && world->GetHUD()) world->GetHUD()->Talk(textId, portrait);
}

// Decides which of two touching pests must wait; StepWalk turns a true into a pause. With A at (0,
// 0) heading (1, 0), B at (4, 0) heading (0, 1) and radii of 2, the reach is 4.04 and they touch.
// For A the dots are 0 < 4, so A waits; for B they are 4 < 0, so B walks on. In an exact tie, such
// as head-on, the strict comparison lets neither wait.
bool ceBug::MeetsPestAhead() const {
  cGroup* bugs = Group("Bugs");
  const cVector here = cPhysicsEntity::GetPosition();
  const cVector heading = GetDirection();
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* other = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (!other || other == this || other->IsDead() || other->IsWorker()) continue;
    // Touching: the physics step has already pushed the two apart to the
    // sum of their radii, so a hair more counts too.
    const cVector there = other->cPhysicsEntity::GetPosition();
    const float reach = (GetRadius() + other->GetRadius()) * 1.01f;
    if (VectorDistanceSquared(here, there) >= reach * reach) continue;
    cVector toOther, toSelf;
    VectorSubtract(toOther, there, here);
    VectorSubtract(toSelf, here, there);
    // The one that has the other more squarely ahead gives way.
    if (VectorDot(toSelf, other->GetDirection()) < VectorDot(toOther, heading)) return true;
  }
  return false;
}

// Looks for the nearest thing this class eats: seed packets for a caterpillar, flowers for a
// runner, nothing for other classes. On success it fills the target fields that StepPestEating
// reads; on failure it leaves them as they were.
bool ceBug::FindFood() {
  const cVector here = cPhysicsEntity::GetPosition();
  cBody* food = nullptr;
  float best = 0.0f;
  bool seed = false;
  if (m_BugClass.Equals("caterpillar")) {
    cGroup* collectibles = Group("Collectibles");
    for (int32_t i = 0; collectibles && i < collectibles->GetCount(); ++i) {
      auto* packet = dynamic_cast<ceCollectible*>(collectibles->GetMember(i));
      if (!packet || packet->IsDead() || packet->GetClass() != ceCollectible::kSeedPacket || !packet->IsClickable())
        continue;
      const float d = VectorDistanceSquared(packet->cPhysicsEntity::GetPosition(), here);
      // Distances stay squared, so 225 means 15 units. Testing food first keeps the starting 0 in
      // best from passing for a real distance.
      if (d < 225.0f && (!food || d < best)) {
        food = packet;
        best = d;
      }
    }
    seed = true;
  } else if (m_BugClass.Equals("runner")) {
    cGroup* flowers = Group("Flowers");
    for (int32_t i = 0; flowers && i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      // Weeds are not excluded here, so a runner can pick one; StepPestEating then makes it pay
      // with a hit.
      if (!flower || flower->IsDead() || flower->GetState() == ceFlower::kEmpty ||
          flower->GetState() == ceFlower::kPlanned || flower->GetFlowerIndex() == ceFlower::kCactus)
        continue;
      const float d = VectorDistanceSquared(flower->cPhysicsEntity::GetPosition(), here);
      // A runner that has just eaten takes only flowers within 4 units; once its timer is exactly
      // 0 it goes for those within 15. A flower 10 units away (d = 100) is therefore passed by
      // while the timer still runs.
      if ((d < 16.0f || (d < 225.0f && m_HungerTimer == 0.0f)) && (!food || d < best)) {
        food = flower;
        best = d;
      }
    }
  }
  if (!food) return false;
  const cVector at = static_cast<cPhysicsEntity*>(food)->GetPosition();
  // The pest stops this far short of the food: with the pest at (0, 0) and a flower at (10, 0),
  // the target becomes x = 6, while for a seed it would be 9.5.
  const float k = seed ? 0.5f : 4.0f;
  // One of the two fields is set and the other cleared. StepPestEating tells the kind of meal by
  // which one is there and casts it without a check.
  m_TargetSeed = seed ? food : nullptr;
  m_TargetFlower = seed ? nullptr : food;
  const cVector toward = Horizontal(here, at);
  // Without a waypoint to keep the path's height, the food's own height.
  const cBody* waypoint = m_TargetWayPoint;
  m_TargetPosition = {at.x - k * toward.x, at.y - k * toward.y, waypoint ? waypoint->GetPosition().z : at.z};
  return true;
}

// Called by StepWalk when the pest has reached its target and found no food there. A waypoint with
// no connections, or none at all, ends the path: the waypoint is cleared and the pest goes idle.
void ceBug::FollowPath(int32_t& next) {
  cBody* waypoint = m_TargetWayPoint;
  const int32_t n = waypoint ? waypoint->GetConnectionCount() : 0;
  if (n == 0) {
    m_TargetWayPoint = nullptr;
    next = kIdleAtBase;
    return;
  }
  cBody* onward = waypoint->GetConnection(0);
  // Only the first two connections are compared, so a branch listed third or later is not taken.
  if (n >= 2) {
    const auto seedPlace = [](cBody* body) {
      auto* point = dynamic_cast<ceWayPoint*>(body);
      return point && point->IsSeedPlace();
    };
    const bool first = seedPlace(waypoint->GetConnection(0)), second = seedPlace(waypoint->GetConnection(1));
    // A caterpillar turns towards the seed place when exactly one branch leads to one. If both or
    // neither do, it tosses a coin like other pests.
    if (m_BugClass.Equals("caterpillar") && first != second)
      onward = waypoint->GetConnection(first ? 0 : 1);
    else
      onward = waypoint->GetConnection(RandomInt(m_Seed, 100) < 50 ? 0 : 1);
  }
  m_TargetWayPoint = onward;
  m_TargetPosition = onward->GetPosition();
}

// One step of walking: choose the animation, act on arrival, then set height, heading and speed.
// The parameter next is written only when the pest starts to eat or its path ends.
void ceBug::StepWalk(int32_t& next) {
  // Nothing new is started during a blend, or each step would restart it. Waiting takes precedence
  // over talking, and talking over walking.
  if (m_Model && !m_Model->IsBlending()) {
    if (m_Wait != 0.0f)
      BlendTo(kAnimIdle);
    else if (HasSpeechTimeLeft())
      BlendTo(kAnimTalk);
    else if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5))
      BlendTo(kAnimWalkTrack);
  }
  const cVector here = cPhysicsEntity::GetPosition();
  cVector d;
  VectorSubtract(d, m_TargetPosition, here);
  const float dist = VectorLength(d);
  const float reach = m_BugClass.Equals("runner") ? 1.2f * GetRadius() : GetRadius();
  if (dist >= reach) {
    // The touching test runs only when no wait is left, so a pest that is already standing does
    // not draw a new pause every step.
    if (m_Wait == 0.0f && MeetsPestAhead()) m_Wait = RandomRange(m_Seed, 1.0f, 2.0f);
  } else if (FindFood()) {
    next = kPestEating;
  } else {
    FollowPath(next);
  }
  // A walking pest keeps the height of its path.
  SetPosition(here.x, here.y, m_TargetPosition.z);
  // Clears the eating time while walking, so that each meal begun from here counts from 0 in
  // StepPestEating.
  m_ChowTimer = 0.0f;
  // d and dist were measured before the arrival branch, so in the step that picks a new target the
  // pest still faces the old one.
  cVector direction{d.x, d.y, 0.0f};
  VectorNormalize(direction);
  SetTargetDirection(direction);
  const cBody* waypoint = m_TargetWayPoint;
  // Full speed where the path goes on, slowing towards its end: at 10 units the factor is 10 / 50
  // + 0.2 = 0.4, and from 40 units on it is 1. The 0.2 keeps the pest from creeping ever slower
  // without arriving.
  float speed = waypoint && waypoint->GetConnectionCount() > 0 ? m_Speed : m_Speed * std::fmin(1.0f, dist / 50.0f + 0.2f);
  if (m_Wait != 0.0f || HasSpeechTimeLeft()) speed = 0.0f;
  SetTargetSpeed(speed);
  SetWalkAnimationSpeed();
}

// Approaches the food FindFood chose, chews for a set time and then consumes it. True is returned
// only after a weed has hurt the eater; Hit may by then have set m_State to kDying without going
// through next.
bool ceBug::StepPestEating(float dt, int32_t& next) {
  const cVector here = cPhysicsEntity::GetPosition();
  SetTargetDirection(Horizontal(here, m_TargetPosition));
  const float dist = std::sqrt(VectorDistanceSquared(m_TargetPosition, here));
  if (dist >= 5.0f) {
    if (!AnimationPlays(kAnimWalkTrack) && !AnimationPlays(5)) BlendTo(kAnimWalkTrack);
    SetTargetSpeed(m_Speed * std::fmin(1.0f, dist / 50.0f + 0.2f));
    SetWalkAnimationSpeed();
    return false;
  }
  BlendTo(kAnimGrab);
  SetTargetSpeed(0.0f);
  if (m_Model) m_Model->SetAnimationSpeed(kAnimGrab, 2.0f);
  // Time counts only within 5 units of the target, since the approach above returns before this
  // line.
  m_ChowTimer += dt;
  auto* seed = static_cast<ceCollectible*>(m_TargetSeed.Get());
  auto* flower = static_cast<ceFlower*>(m_TargetFlower.Get());
  // These run on every chewing step, not once at the start, so both must bear repeated calls.
  if (seed) seed->Vanish();
  if (flower) flower->FlashHit();
  // A seed takes 1.5 seconds, a flower 3.
  if (!(m_ChowTimer > 3.0f || (m_ChowTimer > 1.5f && seed))) return false;
  const cBody* waypoint = m_TargetWayPoint;
  if (seed) {
    if (RandomInt(m_Seed, 100) >= 50)
      Talk("HINT_BOX_SEEDEATENB", 6);
    else
      Talk("HINT_BOX_SEEDEATEN", 3);
    // The kind is read before the packet is killed, and is what DropEatenSeed gives back when the
    // pest dies.
    m_EatenSeedID = seed->GetSubIndex();
    Play("sfx/bug_eat_seed", 1.0f);
    seed->Kill();
    m_TargetSeed = nullptr;
    // The state stays as it is and the timer keeps its 1.5 seconds. With both targets now empty,
    // the pest goes on chewing until 3 seconds have passed and then leaves by the last lines of
    // this method.
    return false;
  }
  if (flower) {
    const int32_t state = flower->GetState();
    // The flower may have been emptied or marked for removal during the meal, so its state is
    // checked again before it is counted as eaten.
    if (state == ceFlower::kEmpty || state == ceFlower::kPlanned || flower->IsBeingRemoved()) {
      // Nothing left to eat: on along the path.
      if (waypoint) m_TargetPosition = waypoint->GetPosition();
      m_TargetFlower = nullptr;
      next = kWalkToWayPoint;
      return false;
    }
    if (RandomInt(m_Seed, 100) >= 50)
      Talk("HINT_BOX_FLOWEREATENB", 7);
    else
      Talk("HINT_BOX_FLOWEREATEN", 3);
    Play("sfx/bug_eatflower", 1.0f);
    const bool weed = flower->GetFlowerIndex() >= ceFlower::kWeed;
    // A weed leaves the remembered kind alone, so a pest that ate a real flower earlier still
    // drops that one.
    if (!weed) m_EatenSeedID = flower->GetFlowerIndex();
    flower->Reset();
    // Keeps FindFood to its 4-unit range for a while, so the runner moves on instead of turning to
    // the next flower in the bed.
    m_HungerTimer = 3.0f;
    m_TargetFlower = nullptr;
    if (!weed) return false;
    // A weed disagrees with a runner.
    Hit(10.0f, true);
    return true;
  }
  if (waypoint) m_TargetPosition = waypoint->GetPosition();
  next = kWalkToWayPoint;
  return false;
}

// Picks the nearest flower holding nectar, however far away, and goes to steal from it; with none
// on the field it flies to a random spot.
void ceBug::StepBumblebeeIdle(int32_t& next) {
  cGroup* flowers = Group("Flowers");
  const cVector here = cPhysicsEntity::GetPosition();
  ceFlower* nearest = nullptr;
  float best = 0.0f;
  for (int32_t i = 0; flowers && i < flowers->GetCount(); ++i) {
    auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
    if (!flower || flower->IsDead() || !flower->HasNectar()) continue;
    const float d = VectorDistanceSquared(flower->cPhysicsEntity::GetPosition(), here);
    if (!nearest || d < best) {
      nearest = flower;
      best = d;
    }
  }
  if (nearest) {
    // Played at half speed, where the worker bees use the same sound at 1 or above.
    Play("sfx/bee_regular_start", 0.5f);
    m_CommandTarget = nearest;
    next = kTakeNectar;
    return;
  }
  // Wanders about the field, 15 to 35 units up.
  next = kFlyToWayPoint;
  // Up is negative z in this world, hence the negative range. The same holds for the other height
  // offsets in this file.
  const float z = RandomRange(m_Seed, -35.0f, -15.0f);
  const float y = RandomRange(m_Seed, -60.0f, 35.0f);
  const float x = RandomRange(m_Seed, -45.0f, 20.0f);
  m_TargetPosition = {x, y, z};
  m_FlyToSpeed = m_Speed;
  m_FlyToWayPoint = nullptr;
}

// Called from the kTakeNectar step once the bumblebee is done at the flower. It asks afresh what
// is carried: with nectar it heads home and gloats, with empty hands it goes back to idling.
void ceBug::EndTheft(int32_t& next) {
  if (!GetCollectible()) {
    next = kIdleAtBase;
    return;
  }
  next = kReturnToBase;
  if (RandomInt(m_Seed, 100) < 50)
    Talk("HINT_BOX_NECTARSTOLEN", 2);
  else
    Talk("HINT_BOX_NECTARSTOLENB", 5);
}

// The settings must precede the burst and stay on the emitter afterwards, so each caller passes
// all of them. That is why Die hands m_SpeedUpEmitter its own colour back.
void ceBug::Burst(cpeSimplePointEmitter& emitter, int32_t count, float spread, const cVector& velocity, float speed,
                  int32_t mode, uint32_t color) {
  emitter.SetPosition(cPhysicsEntity::GetPosition(), spread);
  emitter.SetVelocity(velocity, speed, mode);
  emitter.SetBaseColor(color);
  emitter.Burst(count);
}

// Takes health off and shows the hit, or passes on to Die when none is left; a health of exactly 0
// is death.
void ceBug::Hit(float amount, bool byCactus) {
  m_WeedTarget = false;
  // A dying bug ignores further hits, so the kill is counted, the bounty paid and the seed dropped
  // just once.
  if (m_State == kDying || m_BugClass.Equals("bee_queen_actor")) return;
  m_Health -= amount;
  Play(byCactus ? "sfx/item_flower_cactus" : "sfx/bug_pst", 1.0f);
  const cVector v = GetVelocity();
  if (m_Health > 0.0f) {
    for (const sBurst& b : kHitBursts)
      Burst(m_SmokeEmitter, b.count, b.wide ? GetRadius() : 0.5f, v, b.speed, b.mode, byCactus ? b.cactus : b.other);
    return;
  }
  Die(byCactus);
}

// Runs once per bug, from Hit. Game, level, world and profile may each be missing, and every part
// that needs one is skipped on its own, while the state change and the bursts still happen.
void ceBug::Die(bool byCactus) {
  Play("sfx/bug_kill", 1.0f);
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  Grow(profile, "TrophyValue6", 1.0f);
  m_Health = 0.0f;
  cLevel* level = game ? game->GetLevel() : nullptr;
  cGameWorld* world = World();
  const cVector at = cPhysicsEntity::GetPosition();
  if (level) {
    // Kills by cactus or weed neither finish the hint nor earn praise.
    if (!byCactus) {
      level->HintDone("HINT_ARROW_PEST");
      cGameInterface* hud = world ? world->GetHUD() : nullptr;
      // One kill in four is praised, and in tutorial level 2 every one, provided nobody is
      // talking.
      const bool praise = RandomInt(m_Seed, 100) < 25 || TruncateToInt(level->GetProperty("TutorialLevel")) == 2;
      if (hud && !hud->IsTalking() && praise) {
        if (RandomInt(m_Seed, 100) < 50)
          hud->Talk("HINT_BOX_GREATSHOT", 1);
        else if (m_BugClass.Equals("caterpillar"))
          hud->Talk("HINT_BOX_CATKILL", 6);
        else if (m_BugClass.Equals("runner"))
          hud->Talk("HINT_BOX_RUNNERKILL", 7);
        else if (m_BugClass.Equals("bumblebee"))
          hud->Talk("HINT_BOX_BBKILL", 5);
      }
    }
    if (world && level->GetLevelName().Equals("level_4_09")) {
      // The palace's bounty, paid only while the day lasts.
      const int32_t bounty = m_BugClass.Equals("caterpillar") ? 100 : m_BugClass.Equals("bumblebee") ? 50 : 25;
      if (level->GetProperty("DayTime") > 0.0f) {
        level->SetProperty("LevelMoney", level->GetProperty("LevelMoney") + static_cast<float>(bounty));
        Grow(profile, "TrophyValue3", static_cast<float>(bounty));
      }
      if (auto* text = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"))) {
        text->Show(true, 2, 1.0f, 3.0f, 1.0f, true, {at.x, at.y, at.z - 6.0f}, "+$" + cString::FromInt(bounty, 0),
                   2.5f, 0xCFFF6040u, 0xFFFFFF40u);
        text->SetVelocity({0.0f, 0.0f, -1.0f});
      }
    }
  }
  m_Wait = 1.0f;
  // From here on Hit returns early for this bug.
  m_State = kDying;
  const cVector v = GetVelocity();
  const cVector half{0.5f * v.x, 0.5f * v.y, 0.5f * v.z};
  // Half the bug's speed carries over, and the extra -8 in z throws the particles upwards.
  Burst(m_SpeedUpEmitter, 200, GetRadius(), {half.x, half.y, half.z - 8.0f}, 20.0f, 0, m_SpeedUpEmitter.GetBaseColor());
  if (auto* light = world ? dynamic_cast<ceLight*>(world->FindChild("ExplosionLight")) : nullptr) {
    light->SetPosition(at);
    light->Flash(ceLight::kFlashQuickRise, byCactus ? 0xFFFFFFFFu : 0xFF10FF10u, 6.0f, 15.0f, 1.5f);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const sBurst& b = kDeathBursts[i];
    const int32_t count = i == 0 && !byCactus ? 50 : b.count;
    Burst(m_SmokeEmitter, count, b.wide ? GetRadius() : 0.5f, half, b.speed, b.mode, byCactus ? b.cactus : b.other);
  }
  // -1 stands for a pest that has eaten nothing it could give back.
  if (m_EatenSeedID != -1) DropEatenSeed(world, at);
}

// Throws the eaten kind as a new packet to a seed place near the corpse.
void ceBug::DropEatenSeed(cGameWorld* world, const cVector& at) {
  auto* seed = world ? dynamic_cast<ceCollectible*>(world->SpawnEntity("seed_dropped", "COLLECTIBLE")) : nullptr;
  if (!seed) return;
  seed->SetClass(ceCollectible::kSeedPacket);
  seed->SetSubIndex(m_EatenSeedID);
  seed->SetPosition(at);
  const float x = at.x + RandomRange(m_Seed, -10.0f, 10.0f);
  const float y = at.y + RandomRange(m_Seed, -10.0f, 10.0f);
  // The search starts from a point up to 10 units off on each axis, so pests dying on one spot
  // need not fill the same place. If none is found the packet stays where the pest died.
  if (ceWayPoint* place = ceWayPoint::FindNearestSeedPlace({x, y, at.z})) {
    const float dy = RandomRange(m_Seed, -3.0f, 3.0f);
    const float dx = RandomRange(m_Seed, -3.0f, 3.0f);
    const cVector p = place->GetPosition();
    // Lands up to 3 units off the centre on each axis and 1 unit above it, so packets sharing a
    // place do not coincide.
    seed->Launch(at, {p.x + dx, p.y + dy, p.z - 1.0f}, nullptr, 1.5f, ceCollectible::kArc);
  }
  // FindFood passes over packets that are not clickable, so this also makes the seed food for the
  // next caterpillar.
  seed->SetClickable(true);
}
