// The rules of the level's day: the weather (rain and thunder), the orders
// that send the conveyor jars in and pay for them, the day clock with the
// seed bags' payout at its end, and the bonus spots.

#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cProperty.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cpsGrains.h"
#include "graphics/cRenderer.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"

namespace {
// The levels whose rain never ends.
bool IsEndlessRain(const cString& name) { return name.Equals("level_3_04") || name.Equals("level_4_05"); }

// Null without an interpreter, so callers check before they loop.
cGroup* Group(const char* name) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroup(name) : nullptr;
}

void Play(const char* name, float volume = 1.0f, float speed = 1.0f) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

// Takes a null module so that payments can be booked on Player() even when there is no profile.
void RaiseProperty(cModule* module, const char* name, float by) {
  if (module) module->SetProperty(name, module->GetProperty(name) + by);
}

cProfile* Player() {
  cGame* game = cGame::Get();
  return game ? game->GetProfile() : nullptr;
}

// A floating text, in the scene or on the HUD, that leaves by itself.
ceTextHolder* ShowText(cGameWorld* world, bool inWorld, float in, float hold, float out, const cVector& at,
                       const cString& text, float size, uint32_t color, uint32_t color2) {
  auto* holder = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
  if (holder) holder->Show(inWorld, ceTextHolder::kZoom, in, hold, out, true, at, text, size, color, color2);
  return holder;
}

// Accepts null, so the result of ShowText can be passed straight in.
void Drift(ceTextHolder* holder, float z) {
  if (holder) holder->SetVelocity({0.0f, 0.0f, z});
}

// The world has a single explosion light, so a new flash takes over from one still burning.
void FlashExplosion(cGameWorld* world, const cVector& at, int32_t mode, uint32_t color, float intensity, float range,
                    float duration) {
  ceLight* light = world->GetExplosionLight();
  if (!light) return;
  light->SetPosition(at);
  light->Flash(mode, color, intensity, range, duration);
}

cVector Offset(const cVector& p, float x, float y, float z) { return {p.x + x, p.y + y, p.z + z}; }

// The height of the order's line at the top of the screen: where a hint's
// arrow text in the field stands in its way, above that hint when there is
// room, else below it, so both are read.
float OrderLineY(const cGameInterface* hud) {
  constexpr float kTop = 128.0f, kGap = 16.0f;
  // The line zooms in from twice its 64 units.
  constexpr float kTall = 128.0f;
  float y = kTop;
  cGroup* texts = Group("TextHolders");
  for (int32_t i = 0; texts && i < texts->GetCount(); ++i) {
    auto* hint = dynamic_cast<ceTextHolder*>(texts->GetMember(i));
    cGameInterface::sInfoArea area{};
    if (!hint || !hint->IsInWorld() || hint->GetStyle() != ceTextHolder::kArrow || !hud->TextArea(hint, area)) continue;
    // Skips texts that don't overlap the line's band, from y to y + 128. The test uses the y
    // already moved by earlier hints.
    if (area.y1 <= y || area.y0 >= y + kTall) continue;
    // A hint from 200 to 260 puts the line at 56, above it. One from 130 to 180 would leave -14,
    // less than the gap, so the line goes below it, at 196.
    y = area.y0 - kGap - kTall >= kGap ? area.y0 - kGap - kTall : area.y1 + kGap;
  }
  return y;
}

// False for null, which lets MeterPosition pass the result of its cast unchecked.
bool HasItemClass(cModule* item, const char* itemClass) {
  return item && item->GetStringProperty("ItemClass").Equals(itemClass);
}

// Where the orders are told: the last meter item, else the field's middle.
cVector MeterPosition() {
  cGroup* items = Group("Items");
  for (int32_t i = items ? items->GetCount() - 1 : -1; i >= 0; --i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (HasItemClass(item, "meter")) return item->GetPosition();
  }
  return {};
}

}  // namespace

bool cLevel::IsOfType(const char* type) const {
  // Static, so the name is built once and not on each of the many calls per frame.
  static const cString kTypeName("Type");
  const cProperty* property = FindProperty(kTypeName);
  return property && property->GetString().Equals(type);
}

// Gathers the candidates first and then draws one, so that each has the same chance.
int32_t cLevel::PlaceBonusSpot(int32_t kind, bool show) {
  // The draw is made even when the kind is given, so the generator runs alike.
  int32_t drawn = DrawSeedKind();
  if (kind != -1) drawn = kind;

  cGameWorld* world = GetWorld();
  cGroup* flowers = world ? Group("Flowers") : nullptr;
  if (!flowers) return -1;
  cArray<ceFlower*> candidates;
  // The second pass, over places in any state, runs only if the first found none; the list is
  // still empty then, so no place is entered twice.
  for (bool any : {false, true}) {
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      // An index other than -1 means the place already has a bonus spot.
      if (!flower || flower->GetInstantIndex() != -1) continue;
      const int32_t state = flower->GetState();
      if (any || state == ceFlower::kEmpty || state == ceFlower::kWithered) candidates.Add(flower);
    }
    if (candidates.GetCount() > 0) break;
  }
  const int32_t n = candidates.GetCount();
  if (n == 0) return -1;
  ceFlower* flower = candidates[n == 1 ? 0 : RandomInt(m_Seed, n)];
  // An empty place or one with a weed takes the drawn kind. Any other, a withered flower included,
  // gets a spot of its own kind, even when the caller asked for another.
  const bool place = flower->GetState() == ceFlower::kEmpty || flower->GetFlowerIndex() == ceFlower::kWeed;
  const int32_t spotKind = place ? drawn : flower->GetFlowerIndex();
  flower->SetInstantIndex(spotKind, show);
  return spotKind;
}

void cLevel::BonusSpots(int32_t count, bool show, int32_t kind) {
  // Lessons 1 and 2 go without bonus spots; RunOrder keeps to the same rule.
  const int32_t lesson = TruncateToInt(GetProperty("TutorialLevel"));
  if (lesson == 1 || lesson == 2) return;
  // A spot is for one of the flower kinds, whose gizmo pictures there are.
  if (kind < -1 || kind >= cGame::kFlowerKinds) {
    Log("Cannot place a bonus spot of kind " + cString::FromInt(kind, 0) + ". Kinds run from 0 to " +
            cString::FromInt(cGame::kFlowerKinds - 1, 0) + ", or -1 for one the level draws.",
        2);
    return;
  }
  // Stops once no place is left: a count is a wish, not a number of passes.
  for (int32_t i = 0; i < count; ++i)
    if (PlaceBonusSpot(kind, show) == -1) return;
}

// m_RainTimer is both switch and clock: 0 is dry, and any value above it runs a shower up to 15
// seconds. Each frame derives opacity and volume from it, so a shower restored from a save carries
// on where it was.
void cLevel::UpdateWeather(float dt) {
  cGameWorld* world = GetWorld();
  // The rain's grains stay in their box: the shower's strength is their opacity.
  auto* rain = world ? dynamic_cast<cpsGrains*>(world->FindParticleHolder("ps_rainobject0")) : nullptr;
  if (world && m_RainTimer > 0.0f) {
    if (rain) rain->SetVisible(true);
    if (!m_RainSound) {
      cSoundManager* sound = cSoundManager::GetSoundManager();
      if (sound && sound->HasDevice()) m_RainSound = sound->Play("sfx/ambient_rain_short", 0.0f, 0.0f, 1.0f, true);
    }
    const float t = m_RainTimer;
    float rate = 192.0f, volume = 1.0f;
    if (t < 1.0f) {
      rate = 192.0f * t;
      volume = t;
    } else if (t > 12.0f) {
      // Both fall from full strength over the last three seconds without a jump: at 12 they are
      // 192 and 1, at 13.5 they are 96 and 0.5.
      rate = 64.0f * (15.0f - t);
      volume = (15.0f - t) / 3.0f;
    }
    if (rain) rain->SetMaxAlpha(rate);
    if (m_RainSound) m_RainSound->SetVolume(volume);
    if (t < 14.0f) Thunder(dt);
    m_RainTimer += dt;
    // Held at 10, inside the steady part, so the fading out is never reached.
    if (IsEndlessRain(m_LevelName) && m_RainTimer > 10.0f) m_RainTimer = 10.0f;
    if (m_RainTimer >= 15.0f) m_RainTimer = 0.0f;
  } else if (world && rain) {
    rain->SetVisible(false);
  }
}

// A timer of 0 means that no strike is planned: one call draws the wait, later calls count it
// down, and the strike sets it back to 0.
void cLevel::Thunder(float dt) {
  if (m_ThunderTimer == 0.0f) {
    float most = 2.0f;
    if (IsEndlessRain(m_LevelName)) {
      cGameInterface* hud = GetHUD();
      // Endless rain thunders less often, with waits of up to 10 seconds, except during a movie,
      // where the limit is 1.
      most = hud && hud->IsMovieMode() ? 1.0f : 10.0f;
    }
    m_ThunderTimer = RandomRange(m_Seed, 0.2f, most);
    return;
  }
  m_ThunderTimer -= dt;
  if (m_ThunderTimer > 0.0f) return;
  m_ThunderTimer = 0.0f;
  const float x = RandomRange(m_Seed, -500.0f, 500.0f);
  const float y = RandomRange(m_Seed, -500.0f, 500.0f);
  if (cGameWorld* world = GetWorld()) {
    const float intensity = RandomRange(m_Seed, 20.0f, 60.0f);
    FlashExplosion(world, {y, x, -200.0f}, ceLight::kFlashFade, 0xFFFFFFFFu, intensity, 1500.0f, 0.2f);
  }
  // Distance from the field's middle sets volume and speed, so far strikes are quieter and deeper.
  // At 300 the close sound plays at volume 0.5 and speed 0.7.
  const float d = VectorLength({y, x, 0.0f});
  if (d < 400.0f)
    Play("sfx/ambient_thunder_close", 1.0f - d / 600.0f, 1.7f - d / 300.0f);
  else
    Play("sfx/ambient_thunder_far", 1.0f - d / 1000.0f, 1.7f - d / 700.0f);
  // Now and then a second strike follows at once.
  if (RandomFloat(m_Seed, 100.0f) < 40.0f) m_ThunderTimer = 0.1f;
}

// A weighted draw: an order's chance is its weight times its slot's share. The sum is measured
// first, so shares needn't add up to 100. Null when nothing has any weight.
const cLevel::sOrder* cLevel::DrawOrder() {
  float sum = 0.0f;
  for (const sOrderSlot* slot : m_OrderSlots) {
    for (const sOrder& order : slot->orders) sum += order.weight * slot->share / 100.0f;
  }
  if (sum <= 0.0f) return nullptr;
  // With two slots of shares 75 and 25 holding one order of weight 1 each, the sum is 1; a pick of
  // 0.8 passes the first at 0.75 and takes the second.
  const float pick = RandomUnit(m_Seed) * sum;
  float running = 0.0f;
  const sOrder* last = nullptr;
  for (const sOrderSlot* slot : m_OrderSlots) {
    for (const sOrder& order : slot->orders) {
      running += order.weight * slot->share / 100.0f;
      if (order.weight * slot->share > 0.0f) last = &order;
      if (running > pick) return &order;
    }
  }
  // Rounding may leave the pick at the very end.
  return last;
}

// Sends in a jar for each place the order names, then announces it. When no order can be drawn,
// the timers stay at 0 and UpdateOrders starts another wait.
void cLevel::NewOrder(cGameWorld* world, cGameInterface* hud) {
  const sOrder* order = DrawOrder();
  if (!order) return;
  const bool challenge = IsChallenge();
  m_OrderTimeOut = m_OrderTimeOutMax = order->time + 8.0f;
  // An order has to end five seconds before the day does: with 50 seconds left, an order of 68 is
  // cut to 45. Both values are cut, so the time bonus still starts at its full amount.
  if (!challenge && m_DayTime - 5.0f < m_OrderTimeOut) m_OrderTimeOut = m_OrderTimeOutMax = m_DayTime - 5.0f;
  int32_t jars = 0;
  for (int32_t i = 0; i < cGameWorld::kConveyorJars; ++i) {
    if (order->kinds[i] < 0) continue;
    ++jars;
    if (ceJar* jar = world->GetJar(i)) {
      jar->SetOrder(i, order->kinds[i]);
      jar->Start();
    }
  }
  m_OrderBonus = order->orderBonus;
  m_TimeBonus = order->timeBonus;
  cRenderer* renderer = cRenderer::Get();
  const float c = static_cast<float>((renderer ? renderer->GetVirtualWidth() : 0) / 2);
  ShowText(world, false, 1.0f, 4.0f, 2.0f, {c - 800.0f, OrderLineY(hud), 0.0f},
           ::GetText(jars > 1 ? "GUI_MAKEMORE" : "GUI_MAKE"), 64.0f, 0xCFFFFFC0u, 0xFFFFE080u);
  hud->ShowOrderIcons(order->kinds[0], order->kinds[1], order->kinds[2]);
  const cVector p = MeterPosition();
  FlashExplosion(world, p, ceLight::kFlashFade, 0xFFFFFFFFu, 3.0f, 15.0f, 1.5f);
  Drift(ShowText(world, true, 1.0f, 4.0f, 1.0f, Offset(p, -12.0f, 0.0f, 6.0f), ::GetText("GUI_NEWORDER"), 2.5f,
                 0xCF00FF00u, 0xFFFFFF40u),
        -1.0f);
  RaiseProperty(this, "Stat_AllOrders", 1.0f);
  Play("sfx/event_neworder");
}

// Counts the order down, warns, and ends it when time runs out or the jars are full. Both endings
// meet in the last block, which clears the timers and sends the jars away.
void cLevel::RunOrder(float dt, cGameWorld* world, cGameInterface* hud) {
  const cVector p = MeterPosition();
  const float before = m_OrderTimeOut;
  m_OrderTimeOut -= dt;
  // Compares the time before and after this frame, so the warning comes once, on crossing 30. An
  // order that starts with 30 seconds or less gets none.
  if (before > 30.0f && m_OrderTimeOut <= 30.0f) {
    FlashExplosion(world, Offset(p, -3.0f, 0.0f, 0.0f), ceLight::kFlashQuickRise, 0xFFFF8000u, 3.0f, 15.0f, 1.0f);
    Drift(ShowText(world, true, 1.0f, 3.0f, 1.0f, p, ::GetText("GUI_30SECLEFT"), 2.5f, 0xCFFFC080u, 0xFFC08000u),
          -0.5f);
    Play("sfx/event_warning");
  }
  if (m_OrderTimeOut <= 0.0f) {
    FlashExplosion(world, Offset(p, -3.0f, 0.0f, 0.0f), ceLight::kFlashQuickRise, 0xFFFF0000u, 6.0f, 15.0f, 1.5f);
    Drift(ShowText(world, true, 1.0f, 3.0f, 1.0f, p, ::GetText("GUI_TIMESUP"), 2.5f, 0xCFFFC040u, 0xFFC00000u), -0.5f);
    if (m_DayTime > 10.0f) {
      if (!m_TutorialArrowId.Equals("HINT_ARROW_FILLORDER")) hud->Talk("HINT_BOX_FAILEDORDER", 3);
      Play("sfx/event_fail");
    }
    HintDone("HINT_ARROW_FILLORDER");
  }
  // Complete when every jar standing at its spot is full, and one stands there.
  int32_t standing = 0, full = 0;
  // Jars still on their way don't count, so an order of three can be completed while only those
  // already standing are full.
  for (int32_t i = 0; i < cGameWorld::kConveyorJars; ++i) {
    ceJar* jar = world->GetJar(i);
    if (!jar || jar->GetState() != ceJar::kAtFillingSpot) continue;
    ++standing;
    full += jar->GetPortionCount() >= ceJar::kPortions;
  }
  if (standing > 0 && full == standing) {
    // Once the day clock has reached 0 a full order still completes, but earns nothing.
    const bool paid = m_DayTime > 0.0f;
    // Has to be read before the time left is cleared below, since the time bonus depends on it.
    const int32_t money = m_OrderBonus + GetTimeBonus();
    if (paid) {
      RaiseProperty(this, "LevelMoney", static_cast<float>(money));
      RaiseProperty(Player(), "TrophyValue3", static_cast<float>(money));
      RaiseProperty(this, "Stat_OrderMoney", static_cast<float>(money));
      RaiseProperty(this, "Stat_CompletedOrders", 1.0f);
    }
    Play("sfx/event_completed");
    if (paid) {
      Drift(ShowText(world, true, 1.0f, 6.0f, 1.0f, Offset(p, -12.0f, 0.0f, 0.0f),
                     ::GetText("SCORE_ORDERCOMPLETED") + "\n#Ca#ca$#C0#c0" + cString::FromInt(money, 0), 2.5f,
                     0xCFFFC080u, 0xFFFFFF40u),
            -1.0f);
    }
    // Leads into the block at the end, as if time had run out.
    m_OrderTimeOut = 0.0f;
    const int32_t lesson = TruncateToInt(GetProperty("TutorialLevel"));
    if (lesson != 1 && lesson != 2) {
      // One, two or three full jars bring 1, 3 or 5 spots.
      const int32_t spots = full == 1 ? 1 : full == 2 ? 3 : 5;
      for (int32_t i = 0; i < spots; ++i) {
        PlaceBonusSpot(-1, true);
        if (i == 0 && lesson == 3 && !hud->IsTalking()) hud->Talk("HINT_BOX_BONUSSPOT", 0);
      }
    }
  }
  if (m_OrderTimeOut <= 0.0f) {
    m_OrderTimeOut = m_OrderTimeOutMax = 0.0f;
    for (int32_t i = 0; i < cGameWorld::kConveyorJars; ++i) {
      ceJar* jar = world->GetJar(i);
      if (jar && jar->GetState() == ceJar::kAtFillingSpot) jar->Leave();
    }
  }
}

// Three phases, told apart by which timer isn't 0: waiting for an order, running one, or neither,
// in which case a new wait is drawn. A maximum wait of 0 means the level sends no orders.
void cLevel::UpdateOrders(float dt) {
  cGameWorld* world = GetWorld();
  cGameInterface* hud = GetHUD();
  if (!world || !hud) return;
  if (m_OrderTimer != 0.0f) {
    m_OrderTimer -= dt;
    if (m_OrderTimer > 0.0f) return;
    m_OrderTimer = 0.0f;
    // No new order in a day's last half minute.
    if (IsChallenge() || m_DayTime > 30.0f) NewOrder(world, hud);
  } else if (m_OrderTimeOut != 0.0f) {
    RunOrder(dt, world, hud);
  } else if (m_OrderWaitMax != 0.0f) {
    m_OrderTimer = m_OrderWaitMin + (m_OrderWaitMax - m_OrderWaitMin) * RandomUnit(m_Seed);
  }
}

// A challenge counts its time upward and has no end here; other days count down to 0 and stop
// there.
void cLevel::UpdateDayClock(float dt) {
  if (!m_TimerStarted) return;
  if (IsChallenge()) {
    m_DayTime += dt;
    return;
  }
  m_DayTime -= dt;
  cGameWorld* world = GetWorld();
  cGroup* items = world ? Group("Items") : nullptr;
  if (m_DayTime <= 2.0f && items) {
    // What is left in the seed bags is paid out as the day ends.
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      auto* bag = dynamic_cast<ceItem*>(items->GetMember(i));
      if (!bag || !bag->IsSeedBag() || bag->GetSeeds() <= 0) continue;
      // Five for each seed: a bag with 12 left pays 60, booked on the level, its statistics and
      // the player's trophy value.
      const int32_t money = bag->GetSeeds() * 5;
      RaiseProperty(this, "LevelMoney", static_cast<float>(money));
      RaiseProperty(this, "Stat_SeedMoney", static_cast<float>(money));
      RaiseProperty(Player(), "TrophyValue3", static_cast<float>(money));
      Drift(ShowText(world, true, 1.0f, 2.0f, 1.0f, Offset(bag->GetPosition(), 0.0f, 0.0f, -3.0f),
                     "+$" + cString::FromInt(money, 0), 3.5f, 0x9080C0FFu, 0xCFFFFFFFu),
            -1.0f);
      // This branch runs in each frame of the last two seconds; emptying the bag keeps it from
      // being paid again.
      bag->SetSeeds(0);
    }
  }
  if (m_DayTime <= 0.0f) m_DayTime = 0.0f;
}
