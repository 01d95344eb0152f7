// The level's hazards and power-ups, acting on the running world: pests and
// weeds come, seeds drop for a player who ran out, power-up pieces hide and
// a completed power-up is used.

#include "base/Numbers.h"
#include "base/cArray.h"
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
#include "graphics/cParticleSystem.h"
#include "graphics/cRenderer.h"
#include "sound/cSoundManager.h"

// ---------------------------------------------------------------------------
// Pests.

namespace {
// By pest kind: 0 bumblebee, 1 runner, 2 caterpillar; the name is the class too.
const char* const kPestClasses[cLevel::kPestKinds] = {"bumblebee", "runner", "caterpillar"};
}  // namespace

// Each refusal comes before the draw, so a call that spawns nothing leaves m_Seed as it was.
// UpdateAutomaticHazards picks the kind by weight and doesn't learn whether a pest came.
void cLevel::SpawnPest(int32_t kind) {
  cGameWorld* world = GetWorld();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!world || !interpreter) return;
  int32_t living = 0;
  bool caterpillar = false, runner = false;
  if (cGroup* bugs = interpreter->GetGroup("Bugs")) {
    for (int32_t i = 0; i < bugs->GetCount(); ++i) {
      auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
      // Workers and the dead don't count towards the limit, nor do they keep a runner or
      // caterpillar out.
      if (!bug || bug->IsDead() || bug->IsWorker()) continue;
      ++living;
      caterpillar = caterpillar || bug->GetBugClass().Equals("caterpillar");
      runner = runner || bug->GetBugClass().Equals("runner");
    }
  }
  // The limit counts pests already alive, so with 5 on an ordinary level a sixth still comes, and
  // with 6 none does.
  if (living >= (m_LevelName.Equals("level_4_09") ? 12 : 6)) return;
  // Runners and caterpillars never share the field.
  if ((kind == 1 && caterpillar) || (kind == 2 && runner)) return;
  // Guards the index into kPestClasses below.
  if (kind < 0 || kind >= kPestKinds) return;
  // Walking pests start where "IsBugStart" is 1, bumblebees where it is 2.
  const int32_t startKind = kind == 0 ? 2 : 1;
  cArray<ceWayPoint*> starts;
  if (cGroup* waypoints = interpreter->GetGroup("WayPoints")) {
    for (int32_t i = 0; i < waypoints->GetCount(); ++i) {
      auto* waypoint = dynamic_cast<ceWayPoint*>(waypoints->GetMember(i));
      if (waypoint && waypoint->IsBugStart() == startKind) starts.Add(waypoint);
    }
  }
  const int32_t n = starts.GetCount();
  if (n == 0) return;
  // A single start takes no draw, so the random sequence moves on only when there is a real
  // choice.
  ceWayPoint* start = starts[n == 1 ? 0 : RandomInt(m_Seed, n)];
  world->SpawnBug(kPestClasses[kind], kPestClasses[kind], 1, start->GetName());
}

// ---------------------------------------------------------------------------
// Weeds, dropped seeds and power-ups.

namespace {
constexpr int32_t kSlots = 3;
constexpr int32_t kPieces = 4;
// One past the last kind, 5. Slot types are kept as float properties, and small whole numbers are
// exact in a float, so comparing with == is sound.
constexpr float kEmptySlot = 6.0f;

// The word goes into the texture name of the hidden pieces, the light is the colour FlashField
// uses. Rows are found by kind, so their order must match ePowerUp.
struct sPowerUpKind {
  const char* word;
  uint32_t light;
};
// By kind 0-5: rain, speed, pesticide, money, time, seeds.
const sPowerUpKind kPowerUps[] = {{"rain_", 0xFF0000FFu},  {"speed_", 0xFFFF6000u}, {"pesticide_", 0xFF00FF00u},
                                  {"money_", 0xFFFFCFC0u}, {"time_", 0xFFC0FF80u},  {"seeds_", 0xFFFF8060u}};
enum ePowerUp { kUseRain = 0, kUseSpeed = 1, kUsePesticide = 2, kUseMoney = 3, kUseTime = 4, kUseSeeds = 5 };

void Play(const char* name) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, 1.0f, 0.0f, 1.0f, false);
}

// A random index below n; one candidate takes no draw.
int32_t Pick(uint32_t& seed, int32_t n) { return n == 1 ? 0 : RandomInt(seed, n); }

cString TypeName(int32_t slot) { return "PowerUpType" + cString::FromInt(slot, 0); }
// Slot 0, piece 3 gives "PowerUpFound03". The tutorial's LessonMessages spells out the names of
// slot 0 by hand, so a change to this pattern must be made there too.
cString FoundName(int32_t slot, int32_t piece) {
  return "PowerUpFound" + cString::FromInt(slot, 0) + cString::FromInt(piece, 0);
}

// Members of another class are skipped, and a missing group means no visits.
template <typename tVisit>
void ForEachWayPoint(tVisit visit) {
  cGroup* points = FindGroup("WayPoints");
  for (int32_t i = 0; points && i < points->GetCount(); ++i) {
    if (auto* point = dynamic_cast<ceWayPoint*>(points->GetMember(i))) visit(point);
  }
}

// Workers are visited as well as pests; the visitor tells them apart with IsWorker.
template <typename tVisit>
void ForEachLivingBug(tVisit visit) {
  cGroup* bugs = FindGroup("Bugs");
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (bug && !bug->IsDead()) visit(bug);
  }
}

// A packet falls from the sky at the field's middle and arcs to the seed
// place nearest a point drawn near it, where the player can pick it up.
void DropPacket(cGameWorld* world, uint32_t& seed, int32_t kind) {
  // The draws run y, x, dy, dx and, when a place is found, ly, lx, each in its own statement. That
  // fixes their order; as arguments of one call they could be evaluated in any order and the same
  // seed would give other results.
  auto* packet = dynamic_cast<ceCollectible*>(world->SpawnEntity("seed_dropped", "COLLECTIBLE"));
  if (!packet) return;
  packet->SetClass(ceCollectible::kSeedPacket);
  packet->SetSubIndex(kind);
  const float y = RandomRange(seed, -25.0f, 15.0f);
  const float x = RandomRange(seed, -40.0f, 0.0f);
  const cVector at{x, y, -50.0f};
  packet->SetPosition(at);
  const float dy = RandomRange(seed, -10.0f, 10.0f);
  const float dx = RandomRange(seed, -10.0f, 10.0f);
  const cVector aim{x + dx, y + dy, at.z};
  ceWayPoint* place = nullptr;
  float nearest = 0.0f;
  ForEachWayPoint([&](ceWayPoint* point) {
    if (!point->IsSeedPlace()) return;
    const float d = VectorDistanceSquared(point->GetPosition(), aim);
    // The first seed place is taken whatever its distance, so nearest needs no large starting
    // value. On a tie the earlier place stays. Squared distances are enough for comparing.
    if (!place || d < nearest) {
      place = point;
      nearest = d;
    }
  });
  // With no seed place on the level the packet isn't launched and the two scatter draws are
  // skipped, but it still becomes clickable where it appeared.
  if (place) {
    const cVector& to = place->GetPosition();
    const float ly = RandomRange(seed, -3.0f, 3.0f);
    const float lx = RandomRange(seed, -3.0f, 3.0f);
    packet->Launch(at, {to.x + lx, to.y + ly, to.z - 1.0f}, nullptr, 1.5f, ceCollectible::kArc);
  }
  packet->SetDropped(true);
  packet->SetClickable(true);
}

// Borrows the world's explosion light and moves it over the middle of the field before flashing
// it.
void FlashField(cGameWorld* world, uint32_t color) {
  ceLight* light = world->GetExplosionLight();
  if (!light) return;
  light->SetPosition({0.0f, 0.0f, -50.0f});
  light->Flash(ceLight::kFlashFade, color, 50.0f, 150.0f, 1.0f);
}

void ScreenText(cGameWorld* world, const cString& text, float y) {
  auto* holder = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
  if (!holder) return;
  cRenderer* renderer = cRenderer::Get();
  // The x handed to Show is half the virtual width less 800: a width of 1600 gives 0, 1920 gives
  // 160.
  const float half = static_cast<float>((renderer ? renderer->GetVirtualWidth() : 0) / 2);
  holder->Show(false, ceTextHolder::kZoom, 1.0f, 4.0f, 2.0f, true, {half - 800.0f, y, 0.0f}, text, 64.0f, 0xCFFFFFC0u,
               0xFFFFE080u);
}
}  // namespace

int32_t cLevel::DrawSeedKind() {
  // Step through the kinds the level offers, as many as the draw says.
  int32_t r = TruncateToInt(RandomFloat(m_Seed, 8.0f));
  int32_t kind = -1;
  // Each offered kind passed uses up one of r, and the walk wraps round until r drops below 0.
  // With only kinds 1 and 4 offered and r = 2, it passes 1 (r = 1), 4 (r = 0) and 1 again (r =
  // -1), so the answer is 1. The 64 steps end the walk when no kind is offered.
  for (int32_t step = 0; step < 64 && r >= 0; ++step) {
    kind = (kind + 1) % kFlowerKinds;
    if (m_SeedAvailable[kind]) --r;
  }
  // A walk that ends on a kind not offered falls back to kind 1.
  return kind >= 0 && m_SeedAvailable[kind] ? kind : 1;
}

// The count limits the passes, not the weeds: two passes may draw the same place, so fewer places
// than asked for can be hit.
void cLevel::SpawnWeed(int32_t count) {
  if (!GetWorld()) return;
  cGroup* flowers = FindGroup("Flowers");
  cArray<ceFlower*> empty;
  for (int32_t pass = 0; pass < count && flowers; ++pass) {
    // The list is built afresh on each pass, because the weed set in the pass before may have
    // changed a place's state or its pending jobs.
    empty.Clear();
    bool placeable = false;
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (!flower || flower->GetState() != ceFlower::kEmpty) continue;
      empty.Add(flower);
      // One empty place with no job pending is enough to go on, though the draw below is made
      // among all the empty ones.
      placeable = placeable || flower->GetPendingJobs() == 0;
    }
    // Every empty place has its weed on the way, or there is none: no pass
    // can place another, however many are asked for.
    if (!placeable) break;
    // A place whose change is still on its way stays empty and may be drawn again.
    ceFlower* flower = empty[Pick(m_Seed, empty.GetCount())];
    if (flower->GetState() == ceFlower::kEmpty) flower->SetFlowerIndex(ceFlower::kWeed, true);
  }
}

void cLevel::DropSeed() {
  cGameWorld* world = GetWorld();
  if (!world || GetProperty("DayTime") <= 2.0f) return;
  // The kind is drawn before DropPacket starts on the position, and each packet draws its own, so
  // two or three may be alike.
  for (int32_t i = 0; i < 3; ++i) DropPacket(world, m_Seed, DrawSeedKind());
  FlashField(world, kPowerUps[kUseSeeds].light);
  ScreenText(world, ::GetText("GUI_NOMORESEEDS"), 200.0f);
}

void cLevel::InitPowerUps(int32_t kind) {
  cGameWorld* world = GetWorld();
  if (!world) return;
  int32_t slot = -1;
  // Going from the last slot down leaves the lowest free one in slot, and still checks the others
  // for the same kind. With types 6, 2, 6 and kind 3, slot becomes 2 and then 0; with kind 2 the
  // call ends at slot 1.
  for (int32_t s = kSlots - 1; s >= 0; --s) {
    const float type = GetProperty(TypeName(s));
    if (TruncateToInt(type) == kind) return;
    if (type == kEmptySlot) slot = s;
  }
  if (slot < 0) return;
  const bool tutorial = TruncateToInt(GetProperty("TutorialLevel")) == 1;
  cArray<ceWayPoint*> places;
  ForEachWayPoint([&](ceWayPoint* point) {
    const int32_t hidden = point->IsHidden();
    // Hiding places marked 2 are left out on tutorial level 1; those marked 1 serve everywhere.
    if (hidden == 1 || (hidden == 2 && !tutorial)) places.Add(point);
  });
  // With nowhere to hide four pieces the slot stays free: it could never be completed.
  if (places.GetCount() < kPieces) return;
  SetProperty(TypeName(slot), static_cast<float>(kind));
  for (int32_t p = 0; p < kPieces; ++p) SetProperty(FoundName(slot, p), 0.0f);

  const char* word = kind >= 0 && kind < kPowerUpKinds ? kPowerUps[kind].word : "";
  int32_t used[kPieces] = {};
  for (int32_t p = 0; p < kPieces; ++p) {
    auto* piece = dynamic_cast<ceCollectible*>(world->SpawnEntity("hidden", "COLLECTIBLE"));
    if (!piece) return;
    piece->SetClass(ceCollectible::kHiddenPiece);
    // One number holds both slot and piece: slot 2, piece 3 is 2 * 4 + 3 = 11. Dividing by kPieces
    // gives the slot back, the remainder the piece.
    piece->SetSubIndex(slot * kPieces + p);
    // Texture numbers start at 1 while pieces start at 0, so the first rain piece loads
    // "gui/main/hidden_rain_point_01".
    piece->SetTexture(cString("gui/main/hidden_") + word + "point_0" + cString::FromInt(p + 1, 0));
    piece->FadeInMain(5.0f);
    piece->SetDropped(true);
    piece->SetClickable(true);
    // Each piece its own hiding place.
    int32_t at = 0;
    // Draws again until the place is new. At most three are taken and at least four exist, so a
    // free one is left to find. Only the first p entries of used are compared, so the zeros it
    // starts with don't rule out place 0.
    for (bool taken = true; taken;) {
      at = Pick(m_Seed, places.GetCount());
      taken = false;
      for (int32_t q = 0; q < p; ++q) taken = taken || used[q] == at;
    }
    used[p] = at;
    const cVector& place = places[at]->GetPosition();
    piece->SetPosition({place.x, place.y, place.z - 1.5f});
  }
}

// Works only on a slot that holds a kind and has all four pieces found; any value other than 0
// counts as found. The effect, flash and text come first, and the slot is freed at the end.
void cLevel::UsePowerUp(int32_t slot) {
  cGameWorld* world = GetWorld();
  if (!world || slot < 0 || slot >= kSlots) return;
  const float type = GetProperty(TypeName(slot));
  if (type == kEmptySlot) return;
  for (int32_t p = 0; p < kPieces; ++p) {
    if (GetProperty(FoundName(slot, p)) == 0.0f) return;
  }
  Play("sfx/gui_usepowerup");
  const int32_t kind = TruncateToInt(type);
  const bool known = kind >= 0 && kind < kPowerUpKinds;
  switch (kind) {
    case kUseRain:
      if (cParticleSystem* rain = world->FindParticleHolder("ps_rainobject0")) rain->ResetParticles(0, 1500);
      // Besides the rain itself, a timer other than 0 is what LessonMessages waits for before its
      // last power-up message.
      m_RainTimer += 0.1f;
      Play("sfx/ambient_thunder_close");
      // Stage 1 to 2 is also the step LessonMessages takes with its first power-up message, so
      // using the rain at stage 1 skips that message.
      if (TruncateToInt(GetProperty("CompletionLevel_PowerUp")) == 1) SetProperty("CompletionLevel_PowerUp", 2.0f);
      break;
    case kUseSpeed:
      ForEachLivingBug([](ceBug* bug) {
        if (bug->IsWorker()) bug->SpeedUp(20.0f);
      });
      break;
    case kUsePesticide:
      ForEachLivingBug([](ceBug* bug) {
        if (!bug->IsWorker()) bug->Hit(10.0f, false);
      });
      break;
    case kUseMoney: {
      // A tenth of the goal, added to the level's money and to the profile's "TrophyValue3" alike.
      // The text further down works it out again and cuts the fraction: a goal of 1255 adds 125.5
      // and shows "+$125". Change both together.
      const float gain = GetProperty("MoneyGoal") / 10.0f;
      SetProperty("LevelMoney", GetProperty("LevelMoney") + gain);
      cGame* game = cGame::Get();
      if (cProfile* profile = game ? game->GetProfile() : nullptr)
        profile->SetProperty("TrophyValue3", profile->GetProperty("TrophyValue3") + gain);
      break;
    }
    case kUseTime:
      SetProperty("DayTime", GetProperty("DayTime") + 30.0f);
      m_OrderTimeOut += 30.0f;
      // The order's time can't pass its maximum: with 50 left of 60, the 30 extra bring it to 60.
      if (m_OrderTimeOut > m_OrderTimeOutMax) m_OrderTimeOut = m_OrderTimeOutMax;
      // A timed wait gets 30 longer and a wait for money is left alone. Any other script state is
      // replaced by a fresh timed wait of 30.
      if (m_ScriptState == kTimedWait) {
        m_WaitValue += 30.0f;
      } else if (m_ScriptState != kWaitForMoney) {
        m_ScriptState = kTimedWait;
        m_WaitValue = 30.0f;
      }
      break;
    case kUseSeeds:
      for (int32_t i = 0; i < 3; ++i) DropPacket(world, m_Seed, DrawSeedKind());
      break;
    default:
      break;
  }
  // A kind outside the table has no light to look up, but its slot is still freed below.
  if (known) FlashField(world, kPowerUps[kind].light);
  if (kind == kUseMoney)
    ScreenText(world, "+$" + cString::FromInt(TruncateToInt(GetProperty("MoneyGoal") / 10.0f), 0), 200.0f);
  else if (kind == kUseTime)
    ScreenText(world, ::GetText("GUI_PLUSTIME"), 128.0f);
  else if (kind == kUseSeeds)
    ScreenText(world, ::GetText("GUI_PLUSSEEDS"), 200.0f);
  // Makes the slot available to InitPowerUps again, and lets the automatic power-up timer run if
  // every slot was taken.
  SetProperty(TypeName(slot), kEmptySlot);
  for (int32_t p = 0; p < kPieces; ++p) SetProperty(FoundName(slot, p), 0.0f);
}

namespace {

// The first kind whose running sum of weights passes u times their sum; -1
// when every weight is 0.
template <int32_t kWeights>
int32_t DrawWeighted(const float (&weights)[kWeights], float u) {
  float sum = 0.0f;
  for (float w : weights) sum += w;
  // Without this check, all-zero weights would still run through the loop; callers take -1 as
  // nothing to spawn.
  if (sum <= 0.0f) return -1;
  float running = 0.0f;
  for (int32_t i = 0; i < kWeights; ++i) {
    running += weights[i];
    // For weights 1, 0, 3 and u = 0.5 the mark is 2 and the sums run 1, 1, 4, so kind 2 is chosen.
    // The strict comparison keeps a kind of weight 0 from being picked, even when u is 0.
    if (running > u * sum) return i;
  }
  return -1;
}

// A timer at 0 is wound up by the draw; a running one counts down and fires
// once as it reaches 0, which leaves it at 0 for the next wind-up.
template <typename tWindUp>
bool Runs(float& timer, float dt, tWindUp windUp) {
  // The call that winds the timer up takes no time off it. Wound to 5 with dt 0.5, it fires on the
  // tenth call after that. A draw of exactly 0 leaves it unwound, and the next call draws again.
  if (timer == 0.0f) {
    timer = windUp();
    return false;
  }
  timer -= dt;
  if (timer > 0.0f) return false;
  // Time past the mark is dropped rather than carried over; a negative rest would not count as 0
  // and would fire again on the next call.
  timer = 0.0f;
  return true;
}

}  // namespace

// A latest time of 0 switches that hazard off. All three share m_Seed, so changing the order of
// the blocks changes what a given seed produces.
void cLevel::UpdateAutomaticHazards(float dt) {
  bool emptySlot = false;
  for (int32_t slot = 0; slot < 3; ++slot) emptySlot = emptySlot || GetProperty(TypeName(slot)) == kEmptySlot;
  const auto between = [this](const auto& values) {
    // With earliest 10, latest 30 and a unit draw of 0.25 the wait is 15.
    return values.earliest + (values.latest - values.earliest) * RandomUnit(m_Seed);
  };
  // The tests before Runs hold the timer: while every slot is taken it neither counts down nor
  // winds up, and it resumes from the same value once one is freed.
  if (m_AutoPowerUps.latest != 0.0f && emptySlot &&
      Runs(m_PowerUpTimer, dt, [&] { return RandomRange(m_Seed, m_AutoPowerUps.earliest, m_AutoPowerUps.latest); })) {
    const int32_t kind = DrawWeighted(m_AutoPowerUps.weights, RandomUnit(m_Seed));
    if (kind >= 0) InitPowerUps(kind);
  }
  if (m_AutoPests.latest != 0.0f && Runs(m_PestTimer, dt, [&] { return between(m_AutoPests); })) {
    const int32_t kind = DrawWeighted(m_AutoPests.weights, RandomUnit(m_Seed));
    if (kind >= 0) SpawnPest(kind);
  }
  // The weeds' one weight is how many come at a time.
  if (m_AutoWeeds.latest != 0.0f && Runs(m_WeedTimer, dt, [&] { return between(m_AutoWeeds); }))
    SpawnWeed(TruncateToInt(m_AutoWeeds.weights[0]));
}
