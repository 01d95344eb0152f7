// The tutorial's hints: once a second the lesson's next arrow over the object
// the player should use, with the queen's messages; entities report what the
// player did, which takes the arrow away and moves the lesson's stages on.

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceTextHolder.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "interface/cGameInterface.h"

namespace {
// These four name level properties that serve as separate stage counters, each starting its lesson
// at 0. UsePowerUp also writes the power-up one under its literal name.
constexpr const char* kPlanting = "CompletionLevel_Planting";
constexpr const char* kWatering = "CompletionLevel_WateringThrowing";
constexpr const char* kHoney = "CompletionLevel_Honey";
constexpr const char* kPowerUp = "CompletionLevel_PowerUp";
constexpr uint32_t kArrowColor = 0xCFFF8000u;
constexpr uint32_t kArrowColor2 = 0xFFFFCF80u;
constexpr float kArrowSize = 2.5f;
// The arrow is drawn 5 sizes high about its holder and points down. Over a
// flower it stands on the plant's top, which moves from stage to stage:
// with the need icons showing there its tip rests in them, else it
// straddles the top as it bobs.
constexpr float kOverPlant = 0.0f;
constexpr float kOverIcons = 5.0f;
// A bug in this state may not count as dead yet, but the pest hint already passes it over.
constexpr int32_t kBugDying = 17;
constexpr int32_t kWeedKind = 8;
constexpr int32_t kOrderPlace = 2;
// Must equal kUseRain in cLevelHazards.cpp, which is what a slot's type property holds for rain.
constexpr int32_t kRainKind = 0;

// The last member of the group of that class for which the test holds.
template <typename tEntity, typename tTest>
tEntity* LastOf(const char* group, tTest test) {
  cGroup* members = FindGroup(group);
  // A missing group starts the index at -1, so the loop doesn't run and the answer is null.
  for (int32_t i = members ? members->GetCount() - 1 : -1; i >= 0; --i) {
    auto* entity = dynamic_cast<tEntity*>(members->GetMember(i));
    if (entity && test(entity)) return entity;
  }
  return nullptr;
}

// Items stand at the origin with their models authored in place: their ref
// node tells where they are.
cVector Where(cBody* target) {
  // An item without a ref node falls through to its plain position, as does an empty flower place,
  // which has no plant top to point at. The target must not be null.
  if (auto* item = dynamic_cast<ceItem*>(target))
    if (cBody* ref = item->GetRefNode()) return ref->GetWorldPosition();
  if (auto* flower = dynamic_cast<ceFlower*>(target); flower && flower->GetState() != ceFlower::kEmpty)
    return flower->GetPlantTop();
  return target->GetPosition();
}

cVector Above(cBody* target, const cVector& offset) {
  cVector at;
  VectorAdd(at, Where(target), offset);
  return at;
}

cVector OverFlower(const ceFlower* flower) {
  // Negative z is up. With icons showing at a lift of 3 the offset is -(3 + 5) = -8; without them
  // the arrow is centred on the plant's top.
  return {0.0f, 0.0f, flower->ShowsNeedIcons() ? -(flower->GetIconLift() + kOverIcons) : -kOverPlant};
}

// Looks at the first portion alone, where -1 means no honey. A null jar counts as empty, so
// callers can pass on what GetJar returns.
bool HoldsHoney(const ceJar* jar) { return jar && jar->GetHoneyIndex(0) != -1; }
}  // namespace

ceTextHolder* cLevel::GetTutorialArrow() const { return m_TutorialArrow; }

// For an arrow in the world, at is a world position; otherwise it is a place on the screen, and
// the target only decides how long the hint lasts. The world must exist. If no text holder can be
// spawned, the arrow fields keep their old values.
void cLevel::ShowArrow(const char* id, cBody* target, const cVector& at, bool inWorld, float size) {
  cGameWorld* world = GetWorld();
  auto* holder = dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER"));
  if (!holder) return;
  m_TutorialArrowId = id;
  m_TutorialArrow = holder;
  m_ArrowTarget = target;
  // Remembered apart from the target, since the reference reads null once its entity is gone.
  // ArrowStillApplies needs to tell that from an arrow that never had a target.
  m_ArrowHasTarget = target != nullptr;
  if (inWorld) {
    holder->Show(true, ceTextHolder::kArrow, 2.0f, 0.0f, 1.0f, false, at, ::GetText(id), size, kArrowColor,
                 kArrowColor2);
  } else {
    holder->Show(false, ceTextHolder::kFade, 3.0f, 0.0f, 2.0f, false, at, ::GetText(id), size, kArrowColor,
                 kArrowColor2);
  }
}

// The id is left as it was: StepHints and HintDone both check that there is an arrow before the id
// matters.
void cLevel::ForgetArrow() {
  if (ceTextHolder* arrow = m_TutorialArrow) arrow->Dismiss();
  m_TutorialArrow = nullptr;
  m_ArrowTarget = nullptr;
  m_ArrowHasTarget = false;
}

bool cLevel::ArrowStillApplies() const {
  cBody* target = m_ArrowTarget.Get();
  // A lost target ends the hint; a hint given without one stays.
  if (!target) return !m_ArrowHasTarget;
  cGameWorld* world = GetWorld();
  const cString& id = m_TutorialArrowId;
  // The target's class is tested first, then the id. Ids with no test of their own, such as
  // HINT_ARROW_POWERUP or GUI_CLICKTOBUY, reach the end and stay until their entity goes or
  // HintDone reports them.
  if (auto* flower = dynamic_cast<ceFlower*>(target)) {
    if (id.Equals("HINT_ARROW_PLANT") || id.Equals("HINT_ARROW_PLANTMORE")) return flower->GetState() == ceFlower::kEmpty;
    // A flower that withered while it waited for its water no longer wants it.
    if (id.Equals("HINT_ARROW_WATER")) return flower->NeedsWater() && flower->GetState() != ceFlower::kWithered;
    if (id.Equals("HINT_ARROW_WITHERED")) return flower->GetState() == ceFlower::kWithered && !flower->IsBeingRemoved();
    if (id.Equals("HINT_ARROW_NECTAR")) return flower->HasNectar();
    if (id.Equals("HINT_ARROW_WEED")) return flower->GetFlowerIndex() == kWeedKind && !flower->IsBeingRemoved();
  } else if (auto* jar = dynamic_cast<ceJar*>(target)) {
    if (id.Equals("HINT_ARROW_FILLMIXJAR")) return HoldsHoney(jar);
    if (id.Equals("HINT_ARROW_FILLORDER")) return jar->GetState() == ceJar::kAtFillingSpot;
  } else if (auto* packet = dynamic_cast<ceCollectible*>(target); packet && id.Equals("HINT_ARROW_COLLECTSEED")) {
    return packet->IsClickable();
  } else if (id.Equals("HINT_ARROW_PICKSEED")) {
    // A seed picked already: the lesson points at the places instead.
    return !world || world->GetSelectedSeedKind() == -1;
  }
  return true;
}

// The arrow is checked on every call, so a stale one goes at once, while the search for a new one
// and the messages wait for the pause. The search and the messages use the world and the HUD
// without checking, so both must exist.
void cLevel::StepHints(float dt) {
  // An arrow whose entity has gone points at nothing; one whose task has
  // gone otherwise (the flower withered, the place was planted) goes too.
  if (m_TutorialArrow.Get() && !ArrowStillApplies()) ForgetArrow();
  if (m_HintPauseTimer > 0.0f) {
    m_HintPauseTimer -= dt;
    // The call that ends the pause only clears it. After a pause of 1 with dt 0.3, the fourth call
    // brings it to 0 and the fifth looks for hints.
    if (m_HintPauseTimer <= 0.0f) m_HintPauseTimer = 0.0f;
    return;
  }
  const int32_t lesson = Stage("TutorialLevel");
  // Only one arrow shows at a time; while it applies, no other is looked for.
  if (!m_TutorialArrow.Get()) FindLessonArrow(lesson);
  LessonMessages(lesson);
  m_HintPauseTimer = 1.0f;
}

void cLevel::FindLessonArrow(int32_t lesson) {
  cGameInterface* hud = GetHUD();
  const bool shop = hud->GetMode() == cGameInterface::kModeShop;
  const cVector up{0.0f, 0.0f, -7.0f};
  // Lessons 1, 2, 3, 5 and 6 have arrows here. Any other number, including 0 for no lesson, shows
  // none.
  switch (lesson) {
    case 1:
      FindFirstLessonArrow();
      break;
    case 2:
      if (shop) {
        // Only an item the player can buy right now qualifies, so the arrow doesn't point at
        // something too dear or already owned.
        if (ceItem* item = LastOf<ceItem>("Items", [](ceItem* i) {
              return i->IsAvailable() && !i->IsOwned() && i->CanAfford() && !i->IsSuperseded();
            }))
          ShowArrow("GUI_CLICKTOBUY", item, Above(item, up), true, kArrowSize);
      } else if (ceBug* pest = LastOf<ceBug>("Bugs", [](ceBug* b) {
                   return !b->IsDead() && b->GetBugClass().Equals("bumblebee") && b->GetBugState() != kBugDying;
                 })) {
        cRenderer* renderer = cRenderer::Get();
        const float c = static_cast<float>((renderer ? renderer->GetVirtualWidth() : 0) / 2);
        // The text stays at a fixed place on the screen instead of following the bumblebee, which
        // is passed as target so that the hint goes when the bug does.
        ShowArrow("HINT_ARROW_PEST", pest, {c - 800.0f, 850.0f, 0.0f}, false, 64.0f);
      }
      break;
    case 3:
      if (ceFlower* weed = LastOf<ceFlower>("Flowers", [](ceFlower* f) {
            return f->GetFlowerIndex() == kWeedKind && f->GetState() != ceFlower::kEmpty && f->GetState() != 2 &&
                   !f->IsBeingRemoved();
          }))
        ShowArrow("HINT_ARROW_WEED", weed, Above(weed, OverFlower(weed)), true, kArrowSize);
      break;
    case 5:
      // Reporting this hint through HintDone ends the lesson by setting "TutorialLevel" to 0.
      if (m_Started)
        if (ceItem* rest = LastOf<ceItem>(
                "Items", [](ceItem* i) { return i->IsOwned() && i->GetName().Equals("hive_w1_rest"); }))
          ShowArrow("HINT_ARROW_REST", rest, Above(rest, up), true, 4.5f);
      break;
    case 6:
      if (shop)
        if (ceItem* item =
                LastOf<ceItem>("Items", [](ceItem* i) { return i->IsUpgradeOffered() && i->CanAffordUpgrade(); }))
          ShowArrow("GUI_CLICKTOUPGRADE", item, Above(item, up), true, 4.5f);
      break;
    default:
      break;
  }
}

// Topics are tried in the order planting, watering, honey, power-ups, and the first with something
// to point at wins. A topic whose object isn't there yet doesn't block the rest: with planting
// done and no flower thirsty, a flower with nectar can get the arrow.
bool cLevel::FindFirstLessonArrow() {
  cGameWorld* world = GetWorld();
  cGameInterface* hud = GetHUD();
  const int32_t p = Stage(kPlanting), w = Stage(kWatering), h = Stage(kHoney), u = Stage(kPowerUp);
  const bool selected = world->GetSelectedSeedKind() != -1;
  const auto flower = [](auto test) { return LastOf<ceFlower>("Flowers", test); };
  // Always gives true, so each branch can show its arrow and leave in one statement.
  const auto arrow = [&](const char* id, cBody* target, const cVector& offset, float size = kArrowSize) {
    ShowArrow(id, target, Above(target, offset), true, size);
    return true;
  };
  // Planting.
  if (p == 0 || (p == 1 && !selected)) {
    if (ceItem* bag = world->FindSeedItem(1)) return arrow("HINT_ARROW_PICKSEED", bag, {-1.5f, 0.0f, -5.0f});
  } else if (p == 1 || p == 2) {
    if (ceFlower* place = flower([](ceFlower* f) { return f->GetState() == ceFlower::kEmpty; }))
      return arrow(p == 1 ? "HINT_ARROW_PLANT" : "HINT_ARROW_PLANTMORE", place, {1.0f, 0.0f, -6.0f});
  }
  // Watering.
  if (w == 0) {
    if (ceFlower* thirsty = flower([](ceFlower* f) { return f->NeedsWater(); })) {
      // Spoken each time this arrow is put up, not every second, because StepHints searches only
      // while no arrow shows.
      hud->Talk("HINT_BOX_WATER", 2);
      return arrow("HINT_ARROW_WATER", thirsty, OverFlower(thirsty));
    }
  } else if (w == 1) {
    if (ceFlower* withered = flower([](ceFlower* f) { return f->GetState() == ceFlower::kWithered; })) {
      hud->Talk("HINT_BOX_SEEDS", 0);
      return arrow("HINT_ARROW_WITHERED", withered, OverFlower(withered));
    }
  } else if (w == 2) {
    if (ceCollectible* packet = LastOf<ceCollectible>(
            "Collectibles",
            [](ceCollectible* c) { return c->GetClass() == ceCollectible::kSeedPacket && c->IsClickable(); }))
      return arrow("HINT_ARROW_COLLECTSEED", packet, {1.0f, 0.0f, -7.0f});
  }
  // Honey.
  ceJar* orderJar = world->GetJar(kOrderPlace);
  if (h == 0) {
    if (ceFlower* nectar = flower([](ceFlower* f) { return f->HasNectar(); })) {
      hud->Talk("HINT_BOX_LOVENECTAR", 1);
      return arrow("HINT_ARROW_NECTAR", nectar, OverFlower(nectar));
    }
  } else if (h == 1) {
    if (ceJar* mix = world->GetJar(-1); HoldsHoney(mix)) return arrow("HINT_ARROW_FILLMIXJAR", mix, {-1.0f, 0.0f, -8.0f});
  } else if (h == 2 || h == 3) {
    if (orderJar && orderJar->GetState() == ceJar::kAtFillingSpot) {
      hud->Talk("HINT_BOX_FIRSTORDER", 4);
      return arrow("HINT_ARROW_FILLORDER", orderJar, {-1.0f, 0.0f, -8.0f});
    }
  }
  // Power-ups: the hidden piece lying lowest on the screen.
  if (u == 0) {
    ceCollectible* piece = nullptr;
    if (cGroup* members = FindGroup("Collectibles")) {
      for (int32_t i = 0; i < members->GetCount(); ++i) {
        auto* c = dynamic_cast<ceCollectible*>(members->GetMember(i));
        // Since negative z is up, the greatest z is the lowest piece. On a tie the first one found
        // stays.
        if (c && c->GetClass() == ceCollectible::kHiddenPiece && (!piece || Where(c).z > Where(piece).z)) piece = c;
      }
    }
    if (piece) {
      // Pieces with y below -30 get an arrow of size 5 instead of 2.5.
      if (Where(piece).y < -30.0f) return arrow("HINT_ARROW_POWERUP", piece, {1.0f, 0.0f, -7.0f}, 5.0f);
      return arrow("HINT_ARROW_POWERUP", piece, {2.0f, -1.0f, -7.0f});
    }
  }
  return false;
}

void cLevel::LessonMessages(int32_t lesson) {
  cGameWorld* world = GetWorld();
  cGameInterface* hud = GetHUD();
  // Stands before the lesson and talking checks, so the time bonus message isn't held back by
  // another one. Moving to stage 3 keeps it from being said twice.
  if (Stage(kHoney) == 2 && HoldsHoney(world->GetJar(kOrderPlace))) {
    hud->Talk("HINT_BOX_TIMEBONUS", 4);
    SetStage(kHoney, 3);
  }
  // Waits until the queen has finished, so the power-up messages below come one after another.
  if (lesson != 1 || hud->IsTalking()) return;
  const int32_t u = Stage(kPowerUp);
  // Only a rain power-up in slot 0 counts. An empty slot holds 6, so it can't be taken for rain,
  // which is 0.
  const bool rainSlot = Stage("PowerUpType0") == kRainKind;
  // Wide enough for four pieces a save wrote as huge numbers.
  int64_t found = 0;
  for (const char* piece : {"PowerUpFound00", "PowerUpFound01", "PowerUpFound02", "PowerUpFound03"})
    found += Stage(piece);
  // HintDone moves stage 0 to 1 when a hidden piece is reported; from there each call takes at
  // most one step. Fewer than four pieces gives 2, all four give 3, and the rain timer set by
  // UsePowerUp gives 4.
  if (u == 1 && rainSlot && found < 4) {
    hud->Talk("HINT_BOX_POWERUP_01", 4);
    SetStage(kPowerUp, 2);
  } else if (u == 2 && rainSlot && found >= 4) {
    hud->Talk("HINT_BOX_POWERUP_02", 4);
    SetStage(kPowerUp, 3);
  } else if (u == 3 && m_RainTimer != 0.0f) {
    hud->Talk("HINT_BOX_POWERUP_03", 0);
    SetStage(kPowerUp, 4);
  }
}

void cLevel::HintDone(const cString& id) {
  // Done before the world and HUD are checked, so the arrow goes even when the stages can't move.
  if (m_TutorialArrow.Get() && m_TutorialArrowId.Equals(id)) ForgetArrow();
  cGameWorld* world = GetWorld();
  cGameInterface* hud = GetHUD();
  if (!world || !hud) return;
  const int32_t lesson = Stage("TutorialLevel");
  // Moves a counter only from the exact stage named, so a repeated or early report changes
  // nothing: HINT_ARROW_WATER counts at watering stage 0 and is ignored at 1. The result tells the
  // caller whether the report was used.
  const auto advance = [&](const char* hint, const char* stage, int32_t from) {
    if (!id.Equals(hint) || Stage(stage) != from) return false;
    SetStage(stage, from + 1);
    return true;
  };
  // Outside a lesson the planting counter still moves on, but without messages.
  if (lesson == 0) {
    if (!advance("HINT_ARROW_PICKSEED", kPlanting, 0) && !advance("HINT_ARROW_PLANT", kPlanting, 1))
      advance("HINT_ARROW_PLANTMORE", kPlanting, 2);
  } else if (lesson == 1) {
    if (advance("HINT_ARROW_PICKSEED", kPlanting, 0) || advance("HINT_ARROW_PLANT", kPlanting, 1)) return;
    if (advance("HINT_ARROW_PLANTMORE", kPlanting, 2)) return hud->Talk("HINT_BOX_GREATJOB", 1);
    if (advance("HINT_ARROW_WATER", kWatering, 0)) return hud->Talk("HINT_BOX_MORETASKS", 4);
    if (advance("HINT_ARROW_WITHERED", kWatering, 1) || advance("HINT_ARROW_COLLECTSEED", kWatering, 2) ||
        advance("HINT_ARROW_NECTAR", kHoney, 0) || advance("HINT_ARROW_FILLMIXJAR", kHoney, 1))
      return;
    if (id.Equals("HINT_ARROW_FILLORDER") && (Stage(kHoney) == 2 || Stage(kHoney) == 3)) {
      // Only a full jar passes the first order.
      if (ceJar* jar = world->GetJar(kOrderPlace)) {
        // A jar with fewer portions leaves the stage at 2 or 3, so the arrow can come back for the
        // next jar at the filling spot.
        if (jar->GetPortionCount() == ceJar::kPortions) {
          SetStage(kHoney, 4);
        } else {
          hud->Talk("HINT_BOX_ORDERFAILED", 2);
        }
      }
      return;
    }
    // Stage 1 is where LessonMessages takes over the power-up topic.
    advance("HINT_ARROW_POWERUP", kPowerUp, 0);
  } else if (lesson == 5 && id.Equals("HINT_ARROW_REST")) {
    SetStage("TutorialLevel", 0);
    hud->Talk("HINT_BOX_REST", 0);
  }
}
