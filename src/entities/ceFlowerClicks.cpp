// The player tends a flower by clicking it: a bee is sent with compost or
// water, for the nectar or with a seed packet to plant, and a weed or a
// withered flower is pulled out and flies into the bin. The flower keeps
// the bee it sent, so it sends no second one, and sends again when that bee
// gave the task up. Also the text the info panel shows for the flower.

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cAnimatedObject.h"
#include "sound/cSoundManager.h"

namespace {
constexpr float kPi = 3.14159265f;

void Play(const char* name, float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

void HintDone(const char* id) {
  cGame* game = cGame::Get();
  if (cLevel* level = game ? game->GetLevel() : nullptr) level->HintDone(id);
}

cGameWorld* World() {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

// The progress of a removal that has started but not yet moved.
constexpr float kRemovalStarted = 1.0e-6f;

// A trash can takes the waste at the bottom of its throw, a compost bin at once.
float BinThreshold(const ceItem* bin) { return bin->GetItemLevel() == 0 ? 0.45f : 0.1f; }
}  // namespace

bool ceFlower::TakeClick() { return m_Detectors[0]->WasClicked() || m_Detectors[1]->WasClicked(); }

ceBug* ceFlower::SendTask(int32_t first, cBody* firstTarget, int32_t second, cBody* secondTarget, ceBug* bee) {
  if (!bee) return nullptr;
  bee->QueueCommand(first, firstTarget);
  bee->QueueCommand(second, secondTarget);
  m_WorkerBee = bee;
  return bee;
}

void ceFlower::StepRemoval(float t, ceItem* bin) {
  if (m_RemovalProgress == 0.0f || !m_Ready) return;
  float& progress = m_RemovalProgress;
  progress += t;
  if (progress > 1.0f) progress = 1.0f;
  m_WaterTimer = m_WaterTimerMax = 0.0f;
  cAnimatedObject* model = CurrentModel();
  if (bin && model) {
    cBody* ref = bin->GetRefNode();
    cVector target = ref ? ref->GetWorldPosition() : bin->GetWorldPosition();
    target.z -= 8.0f;
    // Into the flower's own frame: the model is its child.
    cMatrix turn = GetLocalMatrix();
    turn.SetTranslation({0.0f, 0.0f, 0.0f});
    cMatrix back;
    MatrixInverse(turn, back);
    cVector way;
    VectorSubtract(way, target, GetPosition());
    VectorTransformInPlace(way, back);
    MatrixRotateX(model->GetLocalMatrix(), 2.0f * kPi * t);
    model->SetPosition(progress * way.x, progress * way.y, progress * way.z);
    const uint32_t color = m_State == kWithered ? 0xFF605020u : 0xFF808080u;
    if (progress < 0.5f)
      model->SetColor(color);
    else
      model->SetColor(static_cast<uint32_t>(TruncateToInt(255.0f - 384.0f * (progress - 0.5f))) << 24 |
                      (color & 0x00FFFFFFu));
    const float threshold = BinThreshold(bin);
    if (progress - t < threshold && progress >= threshold) bin->PlaySound();
  }
  if (progress >= 1.0f) FinishRemoval(bin);
}

void ceFlower::FinishRemoval(ceItem* bin) {
  if (bin && bin->GetItemLevel() != 0) bin->AddCompostBags(1);
  m_RemovalProgress = 0.0f;
  if (cAnimatedObject* model = CurrentModel()) {
    model->SetLocalMatrix(cMatrix());
    model->SetSuspended(true);
  }
  m_MarkerFade = 0.0f;
  // The kind stays until the next planting.
  m_State = kEmpty;
}

void ceFlower::StepClicks(float t, bool freeCompost) {
  ceBug* bee = m_WorkerBee;
  if (bee && !bee->IsDead() && bee->IsAvailable() && bee->GetQueueLength() == 0) {
    // The bee dropped the task: it is sent again in this step, click or not.
    m_Detectors[1]->WasClicked();
    m_WorkerBee = nullptr;
    m_Detectors[0]->SetClicked();
  }
  if (NeedsCompostAndFree()) {
    if (!TakeClick() || !freeCompost) return;
    if (SendTask(ceBug::kFetchCompost, nullptr, ceBug::kCompostFlower, this,
                 ceBug::ChooseWorkerBee(ceBug::kCompostFlower)))
      Play("sfx/menu_click", 0.5f, 1.0f);
    return;
  }
  if (NeedsWaterAndFree()) {
    if (!TakeClick()) return;
    ceBug* chosen = ceBug::ChooseWorkerBee(ceBug::kWaterFlower);
    HintDone("HINT_ARROW_WATER");
    if (SendTask(ceBug::kFetchWater, nullptr, ceBug::kWaterFlower, this, chosen)) Play("sfx/menu_click", 0.5f, 1.0f);
    return;
  }
  if (m_Nectar && !m_WorkerBee) {
    if (!TakeClick()) return;
    ceBug* chosen = ceBug::ChooseWorkerBee(ceBug::kTakeNectar);
    HintDone("HINT_ARROW_NECTAR");
    if (SendTask(ceBug::kTakeNectar, this, ceBug::kDeliverNectar, nullptr, chosen)) Play("sfx/menu_click", 0.5f, 1.0f);
    return;
  }
  const bool weed = m_Kind == kWeed && m_State != kEmpty;
  if ((weed || m_State == kWithered) && !IsBeingRemoved()) {
    if (!TakeClick()) return;
    Play("sfx/item_flower_wither", 1.0f, 1.5f);
    HintDone(weed ? "HINT_ARROW_WEED" : "HINT_ARROW_WITHERED");
    // A click in a frame with no fixed step still starts it: a progress of 0 means none.
    m_RemovalProgress = t > 0.0f ? t : kRemovalStarted;
    m_WorkerBee = nullptr;
  }
}

void ceFlower::PlantingClick(ceItem* bin) {
  cGameWorld* world = World();
  const bool clearing = (m_State == kWithered || m_Kind == kWeed) && IsBeingRemoved() && m_Ready;
  if (!(m_State == kEmpty || clearing) || !world || world->GetSelectedSeedKind() == -1 || m_WorkerBee) return;
  if (!TakeClick()) return;
  // Planting on a place being cleared finishes the clearing at once.
  if (IsBeingRemoved()) FinishRemoval(bin);
  const int32_t kind = world->GetSelectedSeedKind();
  ceBug* bee = ceBug::ChooseWorkerBee(ceBug::kPlant);
  world->SelectSeedKind(kind);
  HintDone("HINT_ARROW_PLANTMORE");
  HintDone("HINT_ARROW_PLANT");
  // Without a bag of the kind no bee could fetch a packet, and the place would stay planned.
  ceItem* bag = world->GetSelectedSeedItem();
  if (!bee || !bag) return;
  SetFlowerIndex(kind, true);
  SendTask(ceBug::kFetchSeed, bag, ceBug::kPlant, this, bee);
  m_State = kPlanned;
  Play("sfx/gui_plant", 1.0f, 1.5f);
}

void ceFlower::PlaceDetectors() {
  const cVector at = GetPosition();
  cGameWorld* world = World();
  const bool seedHeld = world && world->GetSelectedSeedKind() != -1;
  float a = -4.5f;
  if (m_State == kEmpty)
    a = -1.0f;
  else if (m_Kind == kWeed)
    a = -4.0f;
  else if (m_State == kPlanned || seedHeld)
    a = -2.0f;
  else if (m_State == kWithered)
    a = -4.5f;
  else if (const cProperty* scale = FindProperty("ScaleFactor"); scale && (NeedsWater() || m_Nectar))
    a = -7.777778f * scale->GetValue(0);
  m_Detectors[0]->SetPosition(at.x, at.y, at.z + a);
  // A withered flower lies bent over its foot: the lower sphere sits low
  // enough to hold the foot well inside it, seen from any camera.
  float b = -2.5f;
  if (m_State == kEmpty)
    b = -1.0f;
  else if (m_State == kWithered && m_Kind != kWeed)
    b = -1.5f;
  m_Detectors[1]->SetPosition(at.x, at.y, at.z + b);
}

cString ceFlower::GetStateText() const {
  const bool bee = m_WorkerBee != nullptr;
  const auto lines = [](const char* first, const char* second) {
    return second ? ::GetText(first) + "\n" + ::GetText(second) : ::GetText(first);
  };
  if (NeedsCompost()) return lines("FLOWERSTATE_NEEDSCOMPOST", bee ? "FLOWERSTATE_COMPOST" : nullptr);
  if (NeedsWater()) return lines("FLOWERSTATE_NEEDSWATER", bee ? "FLOWERSTATE_WATERING" : nullptr);
  switch (m_State) {
    case kBlooming:
      return lines("FLOWERSTATE_BLOOMING", bee ? "FLOWERSTATE_GATHER" : nullptr);
    case kSeedling:
    case kGrowing:
      return lines("FLOWERSTATE_GROWING", nullptr);
    case kPlanned:
      return lines("FLOWERSTATE_PLANNED", nullptr);
    case kWithered:
      return lines("FLOWERSTATE_WITHERED", nullptr);
    case kDrooping:
      return lines("FLOWERSTATE_DROOPING", m_BloomingsLeft != 0 ? nullptr : "FLOWERSTATE_SEED");
    default:
      return cString();
  }
}
