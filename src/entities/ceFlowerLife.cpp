// A plant's life on its place: the seedling's compost and waterings, growing,
// blooms that give nectar drops, drooping and rewatering, withering, and the
// seeds a full life leaves; the rain waters it and hurries its timers. A
// seed packet's arrival plants the place.

#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cInterpreter.h"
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
#include "platform/api/cPlatform.h"
#include "sound/cSoundManager.h"

namespace {
// Colours here hold alpha in the top byte, then red, green and blue, so 0x90FF0000 is pure red at
// alpha 144 of 255.
constexpr uint32_t kDryRed = 0x90FF0000u;
constexpr uint32_t kDryDarkRed = 0x90800000u;
constexpr uint32_t kAnnounceTop = 0x9080C0FFu;
constexpr uint32_t kAnnounceBottom = 0xCFFFFFFFu;

void Play(const char* name, float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

cGameWorld* World() {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

bool Raining() {
  cGame* game = cGame::Get();
  cLevel* level = game ? game->GetLevel() : nullptr;
  return level && level->IsRaining();
}

// The world's light that marks drops and blooms, moved to the point and flashed.
void FlashAt(const cVector& at, uint32_t color, float duration) {
  cGameWorld* world = World();
  ceLight* light = world ? world->GetProjectileLight() : nullptr;
  if (!light) return;
  light->SetPosition(at);
  light->Flash(ceLight::kFlashQuickRise, color, 2.0f, 10.0f, duration);
}

// Where a drop leaves the model: its "nektar" node, else its "nectar" node.
bool NectarNode(cAnimatedObject* model, cVector& at) {
  // On failure the caller's point is left untouched, so a caller puts its fallback position in it
  // first. A node found under either name that is no cBody also counts as failure.
  if (!model) return false;
  cModule* node = model->FindModule("nektar");
  if (!node) node = model->FindModule("nectar");
  auto* body = dynamic_cast<cBody*>(node);
  if (!body) return false;
  at = body->GetWorldPosition();
  return true;
}

void Restart(cAnimatedObject* model) {
  if (model) model->PlayAnimation(0);
}
}  // namespace

// The result may fall below 0, so callers clamp it: 0 is their mark for a timer that is not
// running. With t 0.02 in the rain, a hurried timer of 0.05 becomes -0.01.
float ceFlower::RunTimer(float timer, float t, bool hurried) {
  timer -= t;
  // The rain makes the water-mid and grow timers run three times as fast.
  if (hurried && Raining()) timer -= 2.0f * t;
  return timer;
}

// Update calls this only while the flower is ready. One branch runs per step, so a state set here
// gets its own handler in the next step. Empty, planned and withered places have nothing to count
// down.
void ceFlower::StepState(float t) {
  switch (m_State) {
    case kSeedling:
      StepSeedling(t);
      break;
    case kGrowing:
      StepGrowing(t);
      break;
    case kBlooming:
      StepBlooming(t);
      break;
    case kDrooping:
      StepDrooping(t);
      break;
    default:
      break;
  }
}

// The callers ask when the mid timer ends. The water timer was loaded with the stage but has not
// run yet, so 0 here means no thirst will follow and the call stays silent.
void ceFlower::NeedsWaterSound(float speed) const {
  if (m_WaterTimer != 0.0f && m_Kind != kWeed) Play("sfx/item_flower_needwater", 0.5f, speed);
}

// The needs are served in strict order: compost, then waterings, then the grow timer. Each
// unfinished need returns early, so a later one cannot start before it.
void ceFlower::StepSeedling(float t) {
  if (m_CompostLeft != 0) {
    // Compost is due and the wait is over. The seedling holds here without time limit, since the
    // water timer does not run and it cannot dry out yet.
    if (m_WaterMidTimer == 0.0f) return;
    m_WaterMidTimer = RunTimer(m_WaterMidTimer, t, true);
    if (m_WaterMidTimer <= 0.0f) {
      m_WaterMidTimer = 0.0f;
      Play("sfx/gui_click", 0.7f, 0.4f);
    }
    return;
  }
  if (m_WateringsLeft != 0) {
    if (m_WaterMidTimer != 0.0f) {
      m_WaterMidTimer = RunTimer(m_WaterMidTimer, t, true);
      if (m_WaterMidTimer <= 0.0f) {
        m_WaterMidTimer = 0.0f;
        NeedsWaterSound(0.5f);
      }
    } else if (m_WaterTimer != 0.0f) {
      // The water timer loses plain t, so rain does not hurry drying out. Rain water is delivered
      // before the test for 0, which therefore sees whatever the delivery left.
      m_WaterTimer -= t;
      if (Raining()) DeliverWater();
      if (m_WaterTimer <= 0.0f) {
        // Dried out before it grew: the place is empty again.
        m_WaterTimer = m_WaterTimerMax = m_GrowTimer = 0.0f;
        m_WateringsLeft = m_CompostLeft = 0;
        m_MarkerFade = 0.0f;
        m_State = kEmpty;
        // The bee must be forgotten, because PlantingClick refuses a place that still holds one.
        m_WorkerBee = nullptr;
        DryOutFeedback(kDryRed);
      }
    }
    return;
  }
  if (m_GrowTimer != 0.0f) m_GrowTimer = RunTimer(m_GrowTimer, t, true);
  // A GrowTime of 0 falls straight through, and the plant leaves the seedling state in the step
  // that finds no compost or watering owed.
  if (m_GrowTimer > 0.0f) return;
  m_GrowTimer = 0.0f;
  m_State = kGrowing;
  Restart(m_StateModels[kGrowing - 1]);
  m_WateringsLeft = TruncateToInt(GetProperty("RewaterNeed"));
  m_WaterMidTimer = GetProperty("WaterMidTime");
  m_WaterTimer = GetProperty("WaterTime");
  // Bloom takes one off this count. With Bloomings 2 the first bloom leaves 1, so the drooping
  // flower can be watered into a second; that leaves 0, and the next drooping ends in seeds.
  m_BloomingsLeft = TruncateToInt(GetProperty("Bloomings"));
  m_WaterTimerMax = m_WaterTimer;
}

void ceFlower::StepGrowing(float t) {
  // A RewaterNeed of 0 makes the plant bloom on its first growing step, with no wait for the
  // timers loaded beside it.
  if (m_WateringsLeft == 0) {
    Bloom();
    return;
  }
  if (m_WaterMidTimer != 0.0f) {
    m_WaterMidTimer = RunTimer(m_WaterMidTimer, t, true);
    if (m_WaterMidTimer <= 0.0f) {
      m_WaterMidTimer = 0.0f;
      NeedsWaterSound(0.5f);
    }
    return;
  }
  if (m_WaterTimer == 0.0f) return;
  m_WaterTimer -= t;
  // A weed waters itself while it grows.
  if (Raining() || m_Kind == kWeed) DeliverWater();
  if (m_WaterTimer > 0.0f) return;
  Wither(1.0f);
  DryOutFeedback(kDryDarkRed);
}

void ceFlower::StepBlooming(float t) {
  Shoot(t);
  // While a drop is held, the bloom stands still: no timer runs, no further drop comes and the
  // flower does not droop.
  if (m_Nectar) return;
  if (m_NectarMidTimer != 0.0f) {
    m_NectarMidTimer -= t;
    if (m_NectarMidTimer < 0.0f) m_NectarMidTimer = 0.0f;
    return;
  }
  // With Nectars 3, three passes come through here before the count is 0 and the flower droops. A
  // weed skips them whatever its count.
  if (m_NectarsLeft != 0 && m_Kind != kWeed) {
    DropNectar();
    return;
  }
  m_State = kDrooping;
  Restart(m_StateModels[kDrooping - 1]);
  // The withered model restarts too, because FadeModels shows it faintly along with the drooping
  // one.
  Restart(m_StateModels[kWithered - 1]);
  m_WateringsLeft = TruncateToInt(GetProperty("RewaterNeed"));
  m_WaterMidTimer = GetProperty("WaterMidTime");
  m_WaterTimer = m_WaterTimerMax = GetProperty("WaterTime");
}

void ceFlower::StepDrooping(float t) {
  // Bloomings 0 counts below 0 at its first bloom and so blooms again for ever.
  if (m_WateringsLeft == 0 && m_BloomingsLeft != 0) {
    Bloom();
    return;
  }
  if (m_WaterMidTimer != 0.0f) {
    m_WaterMidTimer = RunTimer(m_WaterMidTimer, t, true);
    if (m_WaterMidTimer < 0.0f) {
      m_WaterMidTimer = 0.0f;
      // The last call of a flower with no bloom left is higher.
      NeedsWaterSound(m_BloomingsLeft != 0 ? 0.5f : 1.2f);
    }
    return;
  }
  if (m_WaterTimer == 0.0f) return;
  m_WaterTimer -= t;
  if (Raining()) DeliverWater();
  // Only a flower with blooms left gets its water time. With none left it withers in the first
  // step after the mid timer ends, however much water time remains.
  if (m_WaterTimer > 0.0f && m_BloomingsLeft != 0) return;
  // Wither leaves m_BloomingsLeft alone, so the test after it still tells a full life, which earns
  // seeds, from one that dried out.
  Wither(10.0f);
  if (m_BloomingsLeft == 0)
    DropSeeds();
  else
    DryOutFeedback(kDryRed);
}

void ceFlower::Bloom() {
  // The count must be loaded before this call, as StepSeedling and Plant do, since it is lowered
  // at once.
  --m_BloomingsLeft;
  m_State = kBlooming;
  m_ReloadTimer = 3.0f;
  Restart(m_StateModels[kBlooming - 1]);
  m_NectarMidTimer = GetProperty("NectarMidTime");
  m_NectarsLeft = TruncateToInt(GetProperty("Nectars"));
}

// Ends all needs of the plant and lets its bee go, so that the withered flower can be cleared and
// the place replanted. The kind stays, and DropSeeds still reads it afterwards.
void ceFlower::Wither(float animationSpeed) {
  m_WaterTimer = m_WaterTimerMax = m_GrowTimer = 0.0f;
  m_WateringsLeft = m_CompostLeft = 0;
  m_State = kWithered;
  m_WorkerBee = nullptr;
  if (cAnimatedObject* withered = m_StateModels[kWithered - 1]) {
    withered->SetAnimationSpeed(0, animationSpeed);
    withered->PlayAnimation(0);
  }
}

void ceFlower::ShowWorldText(const char* textId, float raise, uint32_t color, uint32_t color2, float drift) {
  cGameWorld* world = World();
  auto* holder = world ? dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER")) : nullptr;
  if (!holder) return;
  cVector at = GetWorldPosition();
  // Up is negative z: a raise of 7 turns z 0 into -7. The drift follows the same sign, so -2 makes
  // a text rise and 1 makes it sink.
  at.z -= raise;
  holder->Show(true, ceTextHolder::kZoom, 1.0f, 1.0f, 1.0f, true, at, ::GetText(textId), 2.5f, color, color2);
  holder->SetVelocity({0.0f, 0.0f, drift});
}

void ceFlower::DryOutFeedback(uint32_t color) {
  cGameWorld* world = World();
  cGameInterface* hud = world ? world->GetHUD() : nullptr;
  // The hint waits for a silent HUD so that it cuts no running talk short. The text and the sound
  // come either way.
  if (hud && !hud->IsTalking()) hud->Talk("HINT_BOX_DRYED", 3);
  ShowWorldText("GUI_DRYEDOUT", 7.0f, color, 0xCFFF8080u, 1.0f);
  Play("sfx/item_flower_fail", 1.0f, 1.0f);
}

void ceFlower::DropNectar() {
  cGameWorld* world = World();
  if (!world) return;
  // Counted before the spawn, so a failed spawn uses up its drop and StepBlooming cannot retry it
  // for ever.
  --m_NectarsLeft;
  auto* drop = dynamic_cast<ceCollectible*>(world->SpawnEntity("nectar", "COLLECTIBLE"));
  m_Nectar = drop;
  cAnimatedObject* blooming = m_StateModels[kBlooming - 1];
  Restart(blooming);
  if (!drop) return;
  drop->SetClass(ceCollectible::kNectar);
  drop->SetSubIndex(m_Kind);
  cVector at = GetPosition();
  if (NectarNode(blooming, at)) at.z -= 1.0f;
  drop->SetPosition(at);
  FlashAt(at, 0xFFFFC040u, 1.5f);
  Play("sfx/item_flower_nectar", 1.0f, 1.0f);
}

void ceFlower::DropSeeds() {
  m_Seed = PlatformTickCount();
  int32_t seeds = 1;
  if (RandomInt(m_Seed, 100) < TruncateToInt(GetProperty("ExtraSeedChance"))) {
    seeds = 2;
    ShowWorldText("GUI_EXTRASEED", 5.0f, kAnnounceTop, kAnnounceBottom, -2.0f);
  }
  if (m_Kind == kWeed) return;
  Play("sfx/item_flower_wither", 1.0f, 1.0f);
  cGameWorld* world = World();
  if (!world) return;
  for (int32_t i = 0; i < seeds; ++i) {
    auto* seed = dynamic_cast<ceCollectible*>(world->SpawnEntity("seed_dropped", "COLLECTIBLE"));
    if (!seed) return;
    seed->SetClass(ceCollectible::kSeedPacket);
    seed->SetSubIndex(m_Kind);
    cVector at = GetPosition();
    // The state is already withered here, but the seeds leave from the drooping model the player
    // was just watching. Without a node they start at the flower's own position.
    NectarNode(m_StateModels[kDrooping - 1], at);
    seed->SetPosition(at);
    FlashAt(at, 0xFFFFFFFFu, 1.0f);
    // Each seed looks for a landing place from its own shifted point, up to 10 units off on both
    // axes, so two seeds may find different places.
    cVector aim = at;
    aim.x += RandomRange(m_Seed, -10.0f, 10.0f);
    aim.y += RandomRange(m_Seed, -10.0f, 10.0f);
    if (ceWayPoint* place = ceWayPoint::FindNearestSeedPlace(aim)) {
      const float u1 = RandomUnit(m_Seed);
      const float u2 = RandomUnit(m_Seed);
      const cVector target = place->GetPosition();
      // The landing point is scattered around the place: a draw of 0 gives -3, 0.5 gives the
      // centre. If no place was found, the seed stays where it appeared.
      seed->Launch(at, {target.x + 6.0f * u2 - 3.0f, target.y + 6.0f * u1 - 3.0f, target.z - 1.0f}, nullptr, 1.5f,
                   ceCollectible::kArc);
    }
    // Lying or landing, the player picks it up with a click.
    seed->SetClickable(true);
  }
}

void ceFlower::Plant() {
  // A packet that reaches a place in any other state changes nothing, so a living plant is not
  // reset.
  if (m_State != kEmpty && m_State != kPlanned) return;
  if (m_Kind == m_InstantIndex) {
    // A bonus spot of its own kind: it blooms at once.
    m_BloomingsLeft = TruncateToInt(GetProperty("Bloomings"));
    Bloom();
    if (World()) InstantBloomFeedback();
  } else {
    m_State = kSeedling;
    Restart(m_StateModels[kSeedling - 1]);
    m_CompostLeft = TruncateToInt(GetProperty("CompostNeed"));
    m_WateringsLeft = TruncateToInt(GetProperty("WaterNeed"));
    // This one wait comes before whichever need is first: the compost if any is owed, else the
    // first watering.
    m_WaterMidTimer = GetProperty("WaterMidTime");
    m_WaterTimer = m_WaterTimerMax = GetProperty("WaterTime");
    m_GrowTimer = GetProperty("GrowTime");
  }
  // Any planting uses a bonus spot up.
  m_WorkerBee = nullptr;
  // This must follow the comparison with m_Kind. At -1 UpdateGizmo starts fading the gizmo out,
  // and during that fade FadeModels gives an instant bloom its warm glow.
  m_InstantIndex = -1;
}

void ceFlower::InstantBloomFeedback() {
  // Plant calls this only when a world exists. That is why the game and the world are used below
  // without a null test, while the profile, level and HUD are tested.
  const cVector at = GetPosition();
  FlashAt(at, 0xFFFFFFFFu, 1.0f);
  cGame* game = cGame::Get();
  if (cProfile* profile = game->GetProfile())
    profile->SetProperty("TrophyValue5", profile->GetProperty("TrophyValue5") + 1.0f);
  ShowWorldText("GUI_INSTANTBLOOM", 5.0f, kAnnounceTop, kAnnounceBottom, -2.0f);
  Play("sfx/event_instantbloom", 1.0f, 1.0f);
  m_Sparks.SetPosition({at.x, at.y, at.z - 2.0f}, 3.0f);
  m_Sparks.SetVelocity({0.0f, 0.0f, -10.0f}, 5.0f, cpeSimplePointEmitter::kSpreadAnyDirection);
  m_Sparks.Burst(80);
  cLevel* level = game->GetLevel();
  cGameInterface* hud = World()->GetHUD();
  const int32_t lesson = level ? TruncateToInt(level->GetProperty("TutorialLevel")) : 0;
  if ((lesson == 2 || lesson == 3) && hud && !hud->IsTalking()) hud->Talk("HINT_BOX_INSTANTBLOOM", 1);
}
