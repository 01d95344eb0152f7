// What the classes do in the item's step: the seed piles and compost bags
// follow the counts, the honey meter the running order and a tap's water its
// click animation; the level's start brings the hive's bees and the
// container's flowers; a seed bag's click selects its kind.

#include <algorithm>
#include <cstring>

#include "base/Numbers.h"
#include "core/Random.h"
#include "entities/ceBug.h"
#include "entities/ceItem.h"
#include "entities/ceMouseDetectorSphere.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cAnimatedObject.h"
#include "sound/cSoundManager.h"

namespace {
constexpr uint32_t kShown = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;
// A bag or a seed promised to a flower already.
constexpr uint32_t kPromised = 0xCF803030u;
constexpr float kFade = 0.5f;

void Play(const char* name, float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

cBody* Node(cAnimatedObject* model, const cString& name) { return dynamic_cast<cBody*>(model->FindModule(name)); }

void Show(cAnimatedObject* part, bool on) {
  if (part) part->SetSuspended(!on);
}
}  // namespace

void ceItem::ShowBagPlaces() {
  if (!m_BagPlaces[0] && !m_BagPlaces[1] && !m_BagPlaces[2]) return;
  const int32_t bags = m_CompostBags;
  const int32_t free = GetFreeCompost();
  for (int32_t i = 0; i < kBagPlaces; ++i) {
    cAnimatedObject* place = m_BagPlaces[i];
    if (!place) continue;
    if (i < bags) {
      place->SetSuspended(false);
      place->FadeColor(i < free ? kShown : kPromised, kFade);
    } else {
      // Faded out, not hidden: the bag that goes is seen to go.
      place->FadeColor(kClear, kFade);
    }
  }
}

void ceItem::ShowSeedPiles() {
  if (!m_SeedModels[0] && !m_SeedModels[5] && !m_SeedModels[10]) return;
  const int32_t seeds = m_Seeds;
  const int32_t free = GetFreeSeeds();
  // The stock, the free seeds, and the free seeds beyond five: one pile of each shows at most.
  for (int32_t i = 0; i < 5; ++i) {
    Show(m_SeedModels[i], seeds == i + 1 || (i == 4 && seeds >= 5));
    Show(m_SeedModels[i + 5], free == i + 1 || (i == 4 && free >= 5));
    Show(m_SeedModels[i + 10], free == i + 6 || (i == 4 && free >= 10));
  }
}

void ceItem::RunWater(float t) {
  static const cString kFlow("water_flow");
  static const cString kFlowOld("flow_water");
  static const cString kStream("water_stream");
  const bool running = m_MainModel->IsAnimationPlaying();
  if (running) {
    const cString& name = GetName();
    cBody* flow = Node(m_MainModel, kFlow);
    if (!flow) flow = Node(m_MainModel, kFlowOld);
    if (flow) {
      const float w = name.Equals("faucet_w4") ? 5.0f : name.Equals("faucet_w1") ? 0.7f : 0.0f;
      m_WaterFlow.SetRate(100.0f);
      m_WaterFlow.SetPosition(flow->GetWorldPosition(), 0.0f);
      m_WaterFlow.SetVelocity({w, 0.0f, 0.0f}, 1.5f, cpeSimplePointEmitter::kSpreadAnyDirection);
    } else {
      m_WaterFlow.SetRate(0.0f);
    }
    if (cBody* stream = Node(m_MainModel, kStream)) {
      m_WaterStream.SetRate(60.0f);
      m_WaterStream.SetPosition(stream->GetWorldPosition(), 0.0f);
      if (name.Equals("faucet_w4"))
        m_WaterStream.SetVelocity({8.0f, 0.0f, 0.5f}, 0.5f, cpeSimplePointEmitter::kSpreadAnyDirection);
    } else {
      m_WaterStream.SetRate(0.0f);
    }
  } else {
    m_WaterFlow.SetRate(0.0f);
    m_WaterStream.SetRate(0.0f);
  }
  m_WaterFlow.Update(t);
  m_WaterStream.Update(t);
}

// max is the order's time plus 8 s (0 while none runs), left its time still to go.
void ceItem::RunMeter(float t, float max, float left) {
  if (!m_Needle) return;
  if (max != 0.0f) {
    // A longer order reads on a dial of a longer sweep.
    const int32_t dial = max >= 190.0f ? 2 : max >= 100.0f ? 1 : 0;
    static constexpr float kSpans[kMeterFaces] = {1.8f, 2.8f, 4.0f};
    for (int32_t i = 0; i < kMeterFaces; ++i) {
      if (m_MeterFaces[i]) m_MeterFaces[i]->FadeColor(i == dial ? kShown : kClear, kFade);
    }
    // The elapsed time less the first 5 s, up to 3 s before the end, where the bell rings.
    const float room = max - 8.0f;
    float target = max - left - 5.0f;
    if (target < 0.0f) {
      target = 0.0f;
    } else if (target > room) {
      target = room;
      if (!m_MainModel->IsAnimationPlaying()) {
        m_MainModel->PlayAnimation(0);
        Play("sfx/event_bell", 1.0f, 1.0f);
      }
    }
    m_NeedleValue += (target - m_NeedleValue) * t;
    // An order cut to 8 s or less by the day's end has no sweep left: the needle stands at its end.
    const float span = kSpans[dial];
    m_Needle->SetAnimationTime(0, room > 0.0f ? span * m_NeedleValue / room : span);
  }
  m_Needle->ForceSkinUpdate();
}

void ceItem::DoStartWork() {
  cProfile* profile = cGame::Get()->GetProfile();
  const bool owned = profile && profile->GetItemState(m_ItemName) >= kOwned;
  if (owned && IsClass("hive") && !IsSuperseded()) {
    SpawnHiveBees();
  } else if (owned && IsClass("container")) {
    cGameWorld* world = cGame::Get()->GetWorld();
    cBody* root = m_MainModel->GetChildCount() > 0 ? m_MainModel->GetChildBody(0) : nullptr;
    for (int32_t i = 0; root && i < root->GetChildCount(); ++i) {
      cBody* spot = root->GetChildBody(i);
      if (std::strncmp(spot->GetName().GetText(), "ref", 3) == 0) continue;
      if (cBody* flower = world->SpawnEntity("flower", "FLOWER")) flower->SetPosition(spot->GetWorldPosition());
    }
  }
  m_StartWorkDone = true;
}

void ceItem::SpawnHiveBees() {
  cGame* game = cGame::Get();
  cGameWorld* world = game->GetWorld();
  const bool oneBee = game->GetLevel()->GetLevelName().Equals("level_4_09");
  if (GetItemLevel() > kMaxHiveLevel)
    Log("Cannot spawn " + cString::FromInt(GetItemLevel() + 1, 0) + " bees from hive '" + GetName() + "'; spawning " +
            cString::FromInt(kMaxHiveLevel + 1, 0) + ".",
        2);
  for (int32_t i = 0; i < std::min(GetItemLevel(), kMaxHiveLevel) + 1 && !(oneBee && i > 0); ++i) {
    // A pass without a ref node spawns nothing but counts.
    if (!m_RefNode) continue;
    const cVector at = m_RefNode->GetWorldPosition();
    ceBug* bee = world->SpawnBug("bee", "bee", 0, cString());
    const float u1 = RandomUnit(m_Seed);
    const float u2 = RandomUnit(m_Seed);
    if (!bee) continue;
    bee->SetPosition({at.x + 80.0f * u2 - 40.0f, at.y + 30.0f * u1 - 60.0f, at.z - 60.0f});
    // The first three rest about the hive: in front, to one side, to the other.
    if (i > 2) continue;
    const float z = -8.0f + (i == 2 ? RandomRange(m_Seed, -10.0f, 0.0f) : RandomRange(m_Seed, -8.0f, 5.0f));
    const float y = 10.0f + RandomRange(m_Seed, 0.0f, 4.0f);
    float x = 0.0f;
    if (i == 1) x = 8.0f + RandomRange(m_Seed, 0.0f, 2.0f);
    if (i == 2) x = -8.0f + RandomRange(m_Seed, -2.0f, 0.0f);
    bee->SetBasePosition({at.x + x, at.y + y, at.z + z});
  }
}

void ceItem::TakeStartedClick() {
  const bool bag = IsSeedBag();
  if ((!bag && !IsClass("hive")) || !m_MouseDetector->WasClicked()) return;
  if (bag) {
    cGame* game = cGame::Get();
    Play("sfx/gui_click", 0.8f, 1.0f);
    const int32_t kind = GetItemLevel();
    game->GetWorld()->SelectSeedKind(kind);
    // Any bag does what the seed-bag hint asks: a first pick of another kind
    // would otherwise leave its arrow over the field all day.
    game->GetLevel()->HintDone("HINT_ARROW_PICKSEED");
  }
  PlaySound();
}
