// The training places: the gym makes a strong bee, the lab a smart one, the
// rest place a fast one. A click sends the best bee that still gains; it
// flies in, hides, and an animated bee with its prop plays the training for
// ten seconds before the bee comes out changed.

#include <cmath>

#include "base/Numbers.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceItem.h"
#include "entities/ceStatic.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTrainingTime = 10.0f;
// The animation winds back over the training's last two seconds.
constexpr float kWindBackAt = 8.0f;
// Hundredth steps summed in floats drift by a few millionths; a mark is
// passed only by a step that really goes beyond it.
constexpr float kDrift = 0.001f;

cGameInterface* Hud() {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  return world ? world->GetHUD() : nullptr;
}

void PlayFromStart(cBody* body, int32_t animation) {
  auto* prop = dynamic_cast<ceStatic*>(body);
  if (cAnimatedObject* model = prop ? prop->GetModel() : nullptr) model->PlayAnimation(animation);
}

void Suspend(cBody* body, bool on) {
  if (body) body->SetSuspended(on);
}

struct sPlace {
  const char* itemClass;
  const char* spot;
  const char* becomes;  // the class the bee is given; null keeps its own
  const char* message;
  cVector icon;  // the pipe icon's place from the ref node, before its bob
};
constexpr sPlace kPlaces[] = {
    {"gym", "anim_pos_gym", "bee_strong", "HINT_BOX_STRONGREADY", {-3.0f, 12.0f, -4.0f}},
    {"lab", "anim_pos_lab", "bee_smart", "HINT_BOX_SMARTREADY", {-6.0f, 6.0f, -4.0f}},
    {"rest", "anim_pos_rest", nullptr, "HINT_BOX_SPEEDREADY", {-4.5f, 9.0f, -4.0f}},
};
}  // namespace

// Which of the three places the item is; null for any other class.
static const sPlace* PlaceOf(const ceItem* item) {
  for (const sPlace& place : kPlaces) {
    if (item->IsClass(place.itemClass)) return &place;
  }
  return nullptr;
}

void ceItem::DressRestBase(const ceBug* bee) {
  const char* base = "bugs/rest_base_bee";
  if (bee->GetBugClass().Equals("bee_strong"))
    base = "bugs/rest_base_strong";
  else if (bee->GetBugClass().Equals("bee_smart"))
    base = "bugs/rest_base_smart";
  if (auto* object = dynamic_cast<ceStatic*>(m_TrainingObject.Get()))
    LoadAnimatedModel(object, base, base, "SYSTEM/blendedlighted", 0.7f, true, false, 2.0f);
  PlayFromStart(m_TrainingObject, 0);
  PlayFromStart(m_TrainingProp, 0);
}

void ceItem::PlaceTrainingObjects() {
  const sPlace* place = PlaceOf(this);
  if (!place || !m_TrainingObject || !m_TrainingProp || !m_MainModel) return;
  auto* spot = dynamic_cast<cBody*>(m_MainModel->FindModule(place->spot));
  if (!spot) return;
  const cVector at = spot->GetWorldPosition();
  m_TrainingObject->SetPosition(at);
  m_TrainingProp->SetPosition(at);
}

void ceItem::SendBeeToTrain() {
  const sPlace* place = PlaceOf(this);
  if (!place || m_WorkerBee) return;
  PlaySound();
  const bool gym = IsClass("gym");
  const bool lab = IsClass("lab");
  cGroup* bugs = FindGroup("Bugs");
  ceBug* best = nullptr;
  float bestScore = 0.0f;
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* bee = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (!bee || bee->IsDead() || !bee->IsWorker()) continue;
    // Only a bee the place still changes.
    if (gym && bee->GetBugClass().Equals("bee_strong")) continue;
    if (lab && bee->GetBugClass().Equals("bee_smart")) continue;
    if (!gym && !lab && bee->GetSpeedUpTimer() != 0.0f) continue;
    const float score = bee->JobScore(ceBug::kGoToTraining);
    if (!best || score > bestScore) {
      best = bee;
      bestScore = score;
    }
  }
  if (!best) return;
  best->QueueCommand(ceBug::kGoToTraining, this);
  m_WorkerBee = best;
  const bool rest = !gym && !lab;
  if (rest) DressRestBase(best);
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play("sfx/menu_click", 0.5f, 0.0f, 1.0f, false);
  cGame* game = cGame::Get();
  if (rest && game && game->GetLevel()) game->GetLevel()->HintDone("HINT_ARROW_REST");
}

void ceItem::LeaveTraining() {
  m_TrainingTimer = 0.0f;
  m_WorkerBee = nullptr;
  if (m_MainModel) m_MainModel->PlayAnimation(0);
  Suspend(m_TrainingObject, true);
  Suspend(m_TrainingProp, true);
}

void ceItem::EndTraining(ceBug* bee) {
  const sPlace* place = PlaceOf(this);
  if (place->becomes) {
    bee->SetBugClass(place->becomes, true);
  } else {
    bee->SpeedUp(45.0f);
    // The class again, so that the bee looks itself once more.
    bee->SetBugClass(cString(bee->GetBugClass()), true);
  }
  if (cGameInterface* hud = Hud()) hud->Talk(place->message, 0);
  bee->NextCommandOrReturn();
  LeaveTraining();
}

void ceItem::UpdateTraining(float t) {
  const sPlace* place = PlaceOf(this);
  if (!place) return;
  // The bee went from the world (the reference emptied itself): the place
  // is idle again, not stuck in a training nobody ends.
  if (!m_WorkerBee && (m_TrainingTimer != 0.0f || (m_TrainingObject && !m_TrainingObject->IsSuspended())))
    LeaveTraining();
  cGame* game = cGame::Get();
  cGameInterface* hud = Hud();
  // The menu's background level leaves the icon as it is.
  if (m_PipeIcon && !(game && game->IsMenuLevel())) {
    m_IconBobTimer += t;
    const float bob = std::sin(kPi * m_IconBobTimer);
    const cVector ref = m_RefNode ? m_RefNode->GetWorldPosition() : cVector{};
    m_PipeIcon->SetPosition(ref.x + place->icon.x, ref.y + place->icon.y, ref.z + place->icon.z + bob);
    if (m_WorkerBee && m_TrainingTimer != 0.0f) {
      m_IconGrowTimer += t;
      if (m_IconGrowTimer > 0.5f) m_IconGrowTimer = 0.5f;
      const uint32_t alpha = static_cast<uint32_t>(TruncateToInt(m_IconGrowTimer * 416.0f + 47.0f));
      m_PipeIcon->SetColor(alpha << 24 | 0x00FFFFFFu);
      const float size = 20.0f - 20.0f * m_IconGrowTimer;
      m_PipeIcon->SetSize(size, size);
      m_PipeIcon->SetVisible(true);
    } else if (m_MouseDetector && m_TrainingTimer == 0.0f && hud && hud->GetMode() == cGameInterface::kModeDay) {
      const bool hovered = m_MouseDetector->IsHovered();
      if (hovered) {
        m_PipeIcon->SetColor(0xC0000000u);
        m_PipeIcon->SetSize(10.0f, 10.0f);
      }
      m_PipeIcon->SetVisible(hovered);
      m_IconGrowTimer = 0.0f;
    } else {
      m_IconGrowTimer = 0.0f;
      m_PipeIcon->SetVisible(false);
    }
  }
  ceBug* bee = m_WorkerBee;
  if (!bee || m_TrainingTimer == 0.0f) return;
  const float before = m_TrainingTimer;
  m_TrainingTimer = before + t;
  if (m_TrainingTimer > kTrainingTime - kDrift) m_TrainingTimer = kTrainingTime;
  if (m_TrainingTimer > kWindBackAt + kDrift && before <= kWindBackAt + kDrift && m_MainModel)
    m_MainModel->PlayAnimationReverse(1);
  if (m_TrainingTimer >= kTrainingTime) EndTraining(bee);
}
