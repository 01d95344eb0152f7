/*
 * Runs the honey jars: a belt jar rides a path of waypoints to its filling spot, collects portions
 * of one flower kind and rides on to the path's end, while the mixed jar, kind -1, stands at a
 * fixed place. SetOrder dresses the jar and places it, Start and Leave switch m_State, and Update
 * acts on that state, calling Move while the jar rides. AddHoney stores portions; the honey level,
 * the cap and the completion normally follow from the count in the next Update. The property
 * methods at the end carry the same state to a save and back.
 */
#include "entities/ceJar.h"

#include <algorithm>
#include <cmath>

#include "base/Numbers.h"
#include "core/Log.h"
#include "entities/ceFlower.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceWayPoint.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"

namespace {
// The top byte is opacity. The two whites and the faint one differ in nothing else, so a fade
// between them changes how solid a part looks and not its tint.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFaintWhite = 0x0EFFFFFFu;
constexpr uint32_t kGlass = 0xA0A0A0A0u;
constexpr uint32_t kLabelShown = 0xCFFFFFFFu;
constexpr uint32_t kLabelCapped = 0x40FFFFFFu;
constexpr float kBelt = -0.6f;  // the belt's pan
// A jar this near a stop brakes; this near any waypoint it has reached it.
constexpr float kBrakeDistance = 4.0f;
constexpr float kArrival = 0.25f;
// Seconds a full mixed jar stays on show before Update empties it; a belt jar is emptied at the
// end of its path instead.
constexpr float kMixHold = 5.0f;

cGameWorld* World() {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

void PlayOnce(const char* name, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, 1.0f, kBelt, speed, false);
}

// A child model of the jar, kept out of saves.
cAnimatedObject* AddPart(ceJar* jar, const cString& model, const char* name) {
  auto* part = TNEW cAnimatedObject();
  part->SetName(name);
  part->LoadModel(1.0f, kWhite, model);
  // BuildModel and SetOrder make the parts anew, so the saved flower index is enough to bring back
  // the right glass.
  part->SetSaveable(false);
  jar->AddChild(part);
  return part;
}

cString WayPointName(const cBody* waypoint) { return waypoint ? waypoint->GetName() : cString(); }
}  // namespace

ceJar::ceJar() {
  m_Type = "JAR";
  RegisterCommands();
  // The picking ray hits it; contacts push nothing.
  SetCollidable(true);
  SetKeepContacts(true);
  SetDynamic(false);
  RegisterProperty("Save_State", kSaveState, 0.0f, 98);
  RegisterProperty("Save_FlowerIndex", kSaveFlowerIndex, 0.0f, 99);
  RegisterProperty("Save_JarIndex", kSaveJarIndex, 0.0f, 100);
  RegisterProperty("Save_DiscreteLevel", kSaveDiscreteLevel, 0.0f, 0);
  RegisterProperty("Save_PercentLevel", kSavePercentLevel, 0.0f, 0);
  for (int32_t i = 0; i < kPortions; ++i)
    RegisterProperty("Save_HoneyIndices" + cString::FromInt(i, 0), kSaveHoneyIndices0 + i, 0.0f, 0);
  RegisterProperty("Save_JarSpeed", kSaveJarSpeed, 0.0f, 0);
  RegisterProperty("Save_ConveyorStarted", kSaveConveyorStarted, 0.0f, 0);
  RegisterProperty("Save_ConveyorSoundTimer", kSaveConveyorSoundTimer, 0.0f, 0);
  RegisterProperty("Save_MixJarTimer", kSaveMixJarTimer, 0.0f, 0);
  RegisterProperty("Save_Capped", kSaveCapped, 0.0f, 0);
  RegisterStringProperty("Save_CurrentWaypoint", kSaveCurrentWaypoint, "0.00", -1);
  RegisterStringProperty("Save_TargetWaypoint", kSaveTargetWaypoint, "0.00", -2);
}

ceJar::~ceJar() {
  StopConveyorSound();
  // The emitter hangs on the particle system of another entity, the holder found in BuildModel, so
  // it lets go before the jar is gone.
  m_Sparks.DetachAll();
}

cBody* ceJar::Spawn(const cString& name) { return SpawnOf<ceJar>(name); }

void ceJar::BuildModel() {
  // Guards the parts against being made twice; the radius, the group and the base call below run
  // on every call.
  if (!m_HoneyModel) {
    m_HoneyModel = AddPart(this, "Props/honey", "Honey");
    m_HoneyModel->SetMaterial("SYSTEM/blendedlighted");
    m_HoneyModel->LoadAnimation(0, false, 1.0f, "Props/honey");
    m_HoneyModel->SetAnimationTime(0, 0.0f);
    m_HoneyModel->SetColor(kFaintWhite);
    m_HoneyModel->ForceSkinUpdate();

    m_Label = TNEW cSprite();
    m_Label->SetColor(0xA0FFFFFFu);
    m_Label->SetAllMaterials("SYSTEM/yblendednormal");
    m_Label->SetAllTextures("gui/main/flower_icon_00_a", 0);
    m_Label->SetSize(3.0f, 3.0f);
    m_Label->Rebuild();
    // 17 above the jar: the world's up is -z.
    m_Label->SetPosition(-1.0f, 0.0f, -17.0f);
    static_cast<cModel*>(m_Label)->SetColor(kClearWhite);
    AddModel(m_Label);
    m_Label->SetVisible(false);

    m_CapModel = AddPart(this, "Props/jar_cap", "Cap");
    m_CapModel->SetMaterial("SYSTEM/blendedlighted");
    m_CapModel->SetColor(kFaintWhite);

    if (cGameWorld* world = World()) {
      auto* sparks = dynamic_cast<ceParticleHolder*>(world->FindEntity("ps_gravityspark"));
      if (sparks && sparks->GetParticleSystem()) {
        m_SparkHolder = sparks;
        m_Sparks.Attach(sparks->GetParticleSystem());
        // Attached but silent: at rate 0 nothing is emitted until a rate is set.
        m_Sparks.SetRate(0.0f);
        m_Sparks.SetFrameRange0To3();
      }
    }
  }
  SetRadius(4.5f);
  JoinGroup("Jars");
  cpSphere::BuildModel();
}

void ceJar::DropJarModel() {
  if (!m_JarModel) return;
  m_JarModel->Clear();
  // Taken out of the children before the delete, so the jar never holds a freed child. The null
  // afterwards is what FreezeJar and UpdateHighlight test for.
  RemoveChild(m_JarModel);
  delete m_JarModel;
  m_JarModel = nullptr;
}

void ceJar::SetOrder(int32_t slot, int32_t kind) {
  if (kind < -1 || kind >= cGame::kFlowerKinds) {
    // A kind outside the flower kinds names no model nor icon.
    Log("Cannot order jar '" + GetName() + "' with flower kind " + cString::FromInt(kind, 0) +
            ". Kinds run from -1 to 7.",
        2);
    return;
  }
  // Repeating the same order changes nothing, so a jar already under way is not thrown back to the
  // start of its path.
  if (slot == m_Slot && kind == m_Kind) return;
  DropJarModel();
  m_Slot = slot;
  m_Kind = kind;
  // Model numbers run one above the kinds: kind 0 takes jar number 1, kind 7 jar number 8.
  const cString model = kind == -1 ? cString("Props/jar_mix") : "Props/jar_" + cString::FromInt(kind + 1, -2);
  m_JarModel = AddPart(this, model, "Jar");
  m_JarModel->SetMaterial("SYSTEM/x_glass_01");
  m_JarModel->ReplaceMaterial("label", "SYSTEM/lighted");
  m_JarModel->SetColor(kGlass);
  if (kind != -1 && m_Label) {
    cGame* game = cGame::Get();
    if (ceFlower* type = game ? game->GetFlowerKind(kind) : nullptr)
      m_Label->SetAllTextures(type->GetStringProperty("Icon"), 0);
  }
  // The mixed jar gets a state that Update never moves. A belt jar without a start waypoint keeps
  // its place and state.
  if (kind == -1) {
    SetPosition(kMixX, kMixY, kMixZ);
    m_State = kMixJar;
  } else if (ceWayPoint* start = ceWayPoint::FindJarStart(slot)) {
    SetPosition(start->GetPosition());
    m_Target = nullptr;
    m_State = kWaiting;
    m_ComeBack = false;
    m_Current = start;
    FreezeJar(true);
  }
  SetDirection({-1.0f, 1.0f, 0.0f});
}

void ceJar::FreezeJar(bool frozen) {
  if (m_JarModel) m_JarModel->SetSuspended(frozen);
  if (m_HoneyModel) m_HoneyModel->SetSuspended(frozen);
}

void ceJar::ShowLabel() {
  if (!m_Label) return;
  m_Label->SetVisible(true);
  m_Label->FadeColor(m_Capped ? kLabelCapped : kLabelShown, 1.0f);
}

void ceJar::FadeCap(uint32_t color) {
  if (m_CapModel) m_CapModel->FadeColor(color, 1.0f);
}

void ceJar::Start() {
  // On its way out, the jar is past its filling spot: turned about there it
  // would never arrive, and the order would find no jar.
  if (m_State == kLeaving) {
    // Move reads this at the end of the path and then goes to kMovingIn instead of kWaiting, so
    // the jar comes round again by itself.
    m_ComeBack = true;
    return;
  }
  m_State = kMovingIn;
}

void ceJar::Leave() {
  m_State = kLeaving;
  if (m_Label) m_Label->FadeColor(kClearWhite, 1.0f);
}

void ceJar::AddHoney(int32_t kind) {
  // A portion can arrive before Update has dealt with a full jar. The jar is then completed and
  // emptied here, and the new portion becomes its first; without this the index would run past
  // m_Portions.
  if (m_PortionCount >= kPortions) {
    if (!m_Capped) Complete();
    ClearHoney();
  }
  m_Portions[m_PortionCount] = kind;
  ++m_PortionCount;
}

void ceJar::ClearHoney() {
  // -1 marks an empty place. m_FillLevel is left alone, so the honey sinks over the next steps in
  // UpdateHoney rather than vanishing at once.
  for (int32_t& portion : m_Portions) portion = -1;
  m_PortionCount = 0;
  m_Capped = false;
  FadeCap(kClearWhite);
}

// Looks for a jar standing at its filling spot with the same kind and room left, from the highest
// slot down. A jar still riding or already full does not count, and the portion then goes to the
// mixed jar.
ceJar* ceJar::ForPortion(int32_t kind) {
  cGameWorld* world = World();
  if (!world) return nullptr;
  for (int32_t slot = cGameWorld::kConveyorJars - 1; slot >= 0; --slot) {
    ceJar* jar = world->GetJar(slot);
    if (jar && jar->m_State == kAtFillingSpot && jar->m_Kind == kind && jar->m_PortionCount < kPortions) return jar;
  }
  return world->GetJar(-1);
}

void ceJar::StopConveyorSound() {
  if (!m_ConveyorSound) return;
  m_ConveyorSound->SetVolume(0.0f);
  m_ConveyorSound->Stop();
  m_ConveyorSound = nullptr;
}

void ceJar::PlayBelt(float t) {
  // The loop starts at volume 0 and fades in from the next step. While there is no sound device
  // the channel stays null and each call tries again.
  if (!m_ConveyorSound) {
    cSoundManager* sound = cSoundManager::GetSoundManager();
    if (sound && sound->HasDevice()) m_ConveyorSound = sound->Play("sfx/item_conveyor_loop2", 0.0f, kBelt, 1.0f, true);
    m_ConveyorSoundLevel = 0.0f;
    return;
  }
  // Volume moves by t, so a full fade takes one second. Only Move calls this, so the level holds
  // still while the jar stands.
  if (m_ConveyorStarted)
    m_ConveyorSoundLevel = std::min(1.0f, m_ConveyorSoundLevel + t);
  else
    m_ConveyorSoundLevel = std::max(0.0f, m_ConveyorSoundLevel - t);
  m_ConveyorSound->SetVolume(m_ConveyorSoundLevel);
}

void ceJar::ScrollBelt(float t, float length) {
  cResourceManager* manager = cResourceManager::Get();
  cMaterial* belt = manager ? manager->GetMaterial("SYSTEM/a_conveyor_01", false) : nullptr;
  if (!belt) return;
  cStageStateBlock& stage = belt->GetStageStates(0);
  stage.transformFlags = eTextureTransform::Count2;
  // The offset falls as the jar rides and is wrapped back into 0 to 1: from 0.001, a step of
  // 0.0015 gives -0.0005, which becomes 0.9995.
  stage.matrix.m[8] -= t * length * 0.15f * m_Speed;
  while (stage.matrix.m[8] < 0.0f) stage.matrix.m[8] += 1.0f;
}

void ceJar::Move(float t) {
  if (!m_Current) {
    // Back to the start of the path; no start, no move.
    if (ceWayPoint* start = ceWayPoint::FindJarStart(m_Slot)) {
      SetPosition(start->GetPosition());
      m_Current = start;
      m_Target = nullptr;
    }
    return;
  }
  if (!m_Target) {
    m_Target = m_Current->GetConnection(0);
    if (!m_Target) {
      // The end of the belt: from the start again when an order waits.
      m_Speed = 0.0f;
      // With no current waypoint, the next Move puts the jar back at the start of its path. In
      // kWaiting no Move runs, so it stands frozen here until Start.
      m_Current = nullptr;
      m_State = m_ComeBack ? kMovingIn : kWaiting;
      m_ComeBack = false;
      ClearHoney();
      return;
    }
  }
  const bool belt = m_Slot == kBeltSlot;
  if (belt) PlayBelt(t);
  auto* target = static_cast<cBody*>(m_Target);
  cVector d;
  VectorSubtract(d, target->GetPosition(), GetPosition());
  const float dist = VectorLength(d);
  auto* waypoint = dynamic_cast<ceWayPoint*>(target);
  const bool fillingSpot = waypoint && waypoint->IsFillingSpotOf(m_Slot);
  const bool end = target->GetConnection(0) == nullptr;
  cVector direction;
  // Full pace far from the target, and also right through waypoints that are neither this jar's
  // filling spot nor the end of the path.
  if (dist > kBrakeDistance || (!fillingSpot && !end)) {
    direction = d;
    VectorNormalize(direction);
    if (belt && !m_ConveyorStarted) {
      PlayOnce("sfx/item_conveyor_start", 1.3f);
      m_ConveyorStarted = true;
    }
  } else {
    // A quarter of the distance has length 1 at 4 units, so braking sets in without a jerk; at 2
    // units the jar goes at half pace. It would only creep ever closer, which is why arrival is a
    // radius and not an exact point.
    VectorScale(direction, d, 0.25f);
    if (belt && m_ConveyorStarted) {
      PlayOnce("sfx/item_conveyor_stop", 1.3f);
      m_ConveyorStarted = false;
    }
  }
  // Picks up speed over about a second. The sum can pass 1 slightly, and the next step sets it
  // back to 1.
  if (m_Speed < 1.0f)
    m_Speed += t;
  else
    m_Speed = 1.0f;
  cVector step;
  VectorScale(step, direction, t * 10.0f * m_Speed);
  cVector at;
  VectorAdd(at, GetPosition(), step);
  SetPosition(at);
  if (belt) ScrollBelt(t, VectorLength(direction));
  if (dist >= kArrival) return;
  // m_Target stays on the filling spot. After Leave the jar is still within reach of it, so the
  // next Move takes the other branch and the one after heads for the following waypoint.
  if (fillingSpot && m_State == kMovingIn) {
    m_Speed = 0.0f;
    m_State = kAtFillingSpot;
    if (m_Label) {
      m_Label->SetVisible(true);
      m_Label->FadeColor(kLabelShown, 1.0f);
    }
  } else {
    m_Current = target;
    m_Target = nullptr;
  }
}

void ceJar::UpdateHoney(float t) {
  if (!m_HoneyModel) return;
  const int32_t n = std::min(m_PortionCount, kPortions);
  // The test allows a quarter a portion; the level aims at a fifth.
  if (std::fabs(m_FillLevel - 0.25f * static_cast<float>(n)) <= 0.05f) return;
  // Closes 2t of the gap each step: with t at 0.01, one portion lifts an empty jar from 0 to 0.004
  // first, then by ever less.
  m_FillLevel += 2.0f * t * (0.2f * static_cast<float>(n) - m_FillLevel);
  // Up to level 0.2 the animation stays at its beginning; level 0.6 gives time 1.67 and level 1.0
  // gives 3.33.
  m_HoneyModel->SetAnimationTime(0, std::max(m_FillLevel - 0.2f, 0.0f) * 10.0f / 15.0f / 0.8f * 5.0f);
  m_HoneyModel->FadeColor(m_PortionCount > 0 ? kWhite : kFaintWhite, 0.5f);
  m_HoneyModel->ForceSkinUpdate();
}

void ceJar::UpdateHighlight() {
  if (!m_JarModel) return;
  // The menu's scene keeps its jars plain.
  cGame* game = cGame::Get();
  if (game && game->IsMenuLevel()) return;
  if (m_Hovered)
    m_JarModel->FadeColor(kWhite, 0.2f);
  else
    m_JarModel->FadeColor(kGlass, 0.5f);
}

void ceJar::Update(float t, float dt) {
  FreezeJar(m_State == kWaiting);
  if (m_State == kMovingIn || m_State == kLeaving) Move(t);
  UpdateHoney(t);
  UpdateHighlight();
  // m_Capped keeps Complete from running again on each following step while the jar stays full.
  if (m_PortionCount >= kPortions && !m_Capped) {
    Complete();
    m_Capped = true;
    FadeCap(kWhite);
  }
  if (m_PortionCount == kPortions && m_Capped && m_Kind == -1) {
    m_MixTimer += t;
    if (m_MixTimer > kMixHold) {
      m_MixTimer = 0.0f;
      ClearHoney();
    }
  } else {
    m_MixTimer = 0.0f;
  }
  // Hover lasts for one step: it is cleared after UpdateHighlight has read it and must be set anew
  // to keep the jar lit.
  m_Hovered = false;
  cpSphere::Update(t, dt);
}

void ceJar::UpdateProperty(cProperty* property) {
  const int32_t id = property->GetId();
  const auto set = [property](float value) { property->SetValue(0, value); };
  // The portions' ids must stay consecutive, with no other property inside their range, since the
  // id less the first one is the index.
  if (id >= kSaveHoneyIndices0 && id < kSaveHoneyIndices0 + kPortions) {
    set(static_cast<float>(m_Portions[id - kSaveHoneyIndices0]));
    return;
  }
  switch (id) {
    case kSaveState:
      set(static_cast<float>(m_State));
      break;
    case kSaveFlowerIndex:
      set(static_cast<float>(m_Kind));
      break;
    case kSaveJarIndex:
      set(static_cast<float>(m_Slot));
      break;
    case kSaveDiscreteLevel:
      set(static_cast<float>(m_PortionCount));
      break;
    case kSavePercentLevel:
      set(m_FillLevel);
      break;
    case kSaveJarSpeed:
      set(m_Speed);
      break;
    case kSaveConveyorStarted:
      set(m_ConveyorStarted ? 1.0f : 0.0f);
      break;
    case kSaveConveyorSoundTimer:
      set(m_ConveyorSoundLevel);
      break;
    case kSaveMixJarTimer:
      set(m_MixTimer);
      break;
    case kSaveCapped:
      set(m_Capped ? 1.0f : 0.0f);
      break;
    case kSaveCurrentWaypoint:
      // Waypoints are saved by name, because a pointer means nothing once the world has been
      // loaded again.
      property->SetString(WayPointName(m_Current));
      break;
    case kSaveTargetWaypoint:
      property->SetString(WayPointName(m_Target));
      break;
    default:
      cpSphere::UpdateProperty(property);
  }
}

void ceJar::CommitProperty(cProperty* property) {
  const int32_t id = property->GetId();
  const float number = property->GetValue(0);
  const int32_t value = TruncateToInt(number);
  if (id >= kSaveHoneyIndices0 && id < kSaveHoneyIndices0 + kPortions) {
    m_Portions[id - kSaveHoneyIndices0] = value;
    return;
  }
  switch (id) {
    case kSaveState:
      m_State = value;
      if (m_State == kMovingIn || m_State == kAtFillingSpot) ShowLabel();
      break;
    case kSaveFlowerIndex:
      // SetOrder uses m_Slot and overwrites m_State and the waypoints, so the jar index has to be
      // committed before this and those others after it.
      SetOrder(m_Slot, value);
      break;
    case kSaveJarIndex:
      m_Slot = value;
      break;
    case kSaveDiscreteLevel:
      // A damaged save holds no more portions than a jar has room for.
      m_PortionCount = std::clamp(value, 0, kPortions);
      break;
    case kSavePercentLevel:
      m_FillLevel = number;
      break;
    case kSaveJarSpeed:
      m_Speed = number;
      break;
    case kSaveConveyorStarted:
      m_ConveyorStarted = number != 0.0f;
      break;
    case kSaveConveyorSoundTimer:
      m_ConveyorSoundLevel = number;
      break;
    case kSaveMixJarTimer:
      m_MixTimer = number;
      break;
    case kSaveCapped:
      // Restored so that a jar saved full and capped is not completed a second time by Update.
      m_Capped = value != 0;
      if (m_Capped) FadeCap(kWhite);
      // The label's opacity depends on m_Capped and its showing on m_State, so both commits
      // refresh it, whichever comes last.
      if (m_State == kMovingIn || m_State == kAtFillingSpot) ShowLabel();
      break;
    case kSaveCurrentWaypoint:
    case kSaveTargetWaypoint: {
      cGameWorld* world = World();
      if (!world) break;
      // A name that finds no body gives null, which Move copes with: without a current waypoint it
      // goes to the path's start, without a target it takes the current one's first connection.
      auto* found = dynamic_cast<cBody*>(world->FindChild(property->GetString()));
      (id == kSaveCurrentWaypoint ? m_Current : m_Target) = found;
      break;
    }
    default:
      cpSphere::CommitProperty(property);
  }
}
