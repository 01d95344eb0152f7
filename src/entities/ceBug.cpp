/*
 * Drives a bug whose looks and abilities come from a class script and whose work comes from a
 * queue of commands. A new class travels from SetBugClass through a job and OnJob to LoadClass,
 * while a saved bug gets its class and queue through ExecuteCommand and its state through
 * CommitProperty. NextCommand moves the head of the queue into m_State and m_CommandTarget, which
 * the cancelling methods also change. A flower and its worker bee refer to each other, so
 * ReleasePlace and CancelTarget undo both sides. SpeedUp and SlowDown scale the steering values
 * that LoadClass stored.
 */
#include "entities/ceBug.h"

#include "app/cTesk.h"
#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cCommand.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cJob.h"
#include "core/cJobHandler.h"
#include "entities/ceAnimated.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "interface/cGameInterface.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr int32_t kSetBugClassJob = 0;
constexpr float kTwoPi = 6.2831854820251465f;

// Only these three classes count as workers; ChooseWorkerBee passes over the others.
bool IsWorkerClass(const cString& name) {
  return name.Equals("bee") || name.Equals("bee_strong") || name.Equals("bee_smart");
}

cString NameOf(const cBody* body) { return body ? body->GetName() : cString(); }
}  // namespace

ceBug::ceBug() : m_Seed(PlatformTickCount()) {
  m_Type = "BUG";
  RegisterCommands();
  RegisterProperty("ScaleFactor", kScaleFactor, 1.0f, 110);
  RegisterProperty("CanFly", kCanFly, 0.0f, 0);
  RegisterProperty("CanGather", kCanGather, 0.0f, 0);
  RegisterProperty("Speed", kSpeed, 10.0f, 0);
  RegisterStringProperty("Model", kModel, cString(), 100);
  static const char* const kAnimations[] = {"AnimWalk",        "AnimIdle", "AnimIdle2",    "AnimTalk",
                                            "AnimTalk2",       "AnimSpecialMove", "AnimGrab", "AnimGrabHeavy"};
  // The ids are counted up from kAnimWalk, so the order of the names must match the order of the
  // enum. CommitProperty also tests these ids as ranges.
  for (int32_t i = 0; i < 8; ++i) RegisterStringProperty(kAnimations[i], kAnimWalk + i, cString(), 0);
  for (int32_t i = 0; i < 4; ++i) RegisterStringProperty("Material" + cString::FromInt(i, 0), kMaterial0 + i, cString(), 0);
  RegisterProperty("AnimBaseSpeed", kAnimBaseSpeed, 0.0f, 0);
  RegisterProperty("AnimRatio", kAnimRatio, 1.0f, 0);
  RegisterProperty("Radius", kRadius, 1.0f, 0);
  RegisterProperty("WaveAmplitude", kWaveAmplitude, 0.0f, 0);
  RegisterStringProperty("TextColorTop", kTextColorTop, cString(), 0);
  RegisterStringProperty("TextColorBottom", kTextColorBottom, cString(), 0);
  RegisterStringProperty("NameText", kNameText, cString(), 0);
  RegisterProperty("MaxHealth", kMaxHealth, 0.0f, 0);
  RegisterProperty("Save_PlayerID", kSavePlayerID, 0.0f, 120);
  // The saved state, restored after the player id, the scale and the model.
  static const struct {
    const char* name;
    int32_t id;
    // True for values kept as text. Several rows with "ID" in their name are such: they hold an
    // entity's name, not a number.
    bool text;
  } kSaved[] = {
      {"Save_Returning", kSaveReturning, false},
      {"Save_Flying", kSaveFlying, false},
      {"Save_Wait", kSaveWait, false},
      {"Save_InternalTimer", kSaveInternalTimer, false},
      {"Save_TargetPosition", kSaveTargetPosition, false},
      {"Save_BugState", kSaveBugState, false},
      {"Save_Health", kSaveHealth, false},
      {"Save_SpeedUpTimer", kSaveSpeedUpTimer, false},
      {"Save_SlowDownTimer", kSaveSlowDownTimer, false},
      {"Save_HungerTimer", kSaveHungerTimer, false},
      {"Save_TargetObjectName", kSaveTargetObjectName, true},
      {"Save_FlyToSpeed", kSaveFlyToSpeed, false},
      {"Save_BasePosition", kSaveBasePosition, false},
      {"Save_OriginalAcceleration", kSaveOriginalAcceleration, false},
      {"Save_OriginalDirectionFactor", kSaveOriginalDirectionFactor, false},
      {"Save_EatenSeedID", kSaveEatenSeedID, false},
      {"Save_WaterAmount", kSaveWaterAmount, false},
      {"Save_CompostAmount", kSaveCompostAmount, false},
      {"Save_WaterTimer", kSaveWaterTimer, false},
      {"Save_ChowTimer", kSaveChowTimer, false},
      {"Save_CollectibleID", kSaveCollectibleID, true},
      {"Save_FlyToWPID", kSaveFlyToWPID, true},
      {"Save_TargetWPID", kSaveTargetWPID, true},
      {"Save_TargetFlowerID", kSaveTargetFlowerID, true},
      {"Save_TargetSeedID", kSaveTargetSeedID, true},
      {"Save_CommandTargetID", kSaveCommandTargetID, true},
      {"Save_RandomPhase", kSaveRandomPhase, false},
      {"Save_RandomFactor", kSaveRandomFactor, false},
  };
  for (const auto& saved : kSaved) {
    if (saved.text)
      RegisterStringProperty(saved.name, saved.id, cString(), 0);
    else
      RegisterProperty(saved.name, saved.id, 0.0f, 0);
  }
}

ceBug::~ceBug() {
  // A class job still queued must not run on a bug that went.
  CancelJobs();
  RemoveProps();
  // The queue holds plain pointers that the bug owns, so they are freed one by one before the list
  // is cleared.
  for (sCommand* command : m_Queue) delete command;
  m_Queue.Clear();
}

cBody* ceBug::Spawn(const cString& name) { return SpawnOf<ceBug>(name); }

void ceBug::RegisterCommands() {
  cBody::RegisterCommands();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (!interpreter) return;
  cCommand probe;
  // The constructor runs this for each bug, but the commands belong to the type word. The probe
  // finds them after the first bug, and m_Type must be set before this call.
  probe.Parse(false, m_Type, 0, "SetBugClass");
  if (interpreter->FindCommand(probe)) return;
  interpreter->AddCommand(this, kSetBugClassCommand, "SetBugClass ant");
  interpreter->AddCommand(this, kQueueCommand, "Queue 0 null");
}

void ceBug::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kSetBugClassCommand:
      // A saved bug: its properties follow, so its script does not run. An
      // empty quoted class gives no argument and stays empty, not the default.
      m_BugClass = command->GetGivenCount() == 0 && command->GetEmptyQuoteAt() == 0 ? cString() : command->GetArgText(0);
      m_Worker = IsWorkerClass(m_BugClass);
      m_ClassLoaded = true;
      SetSuspended(false);
      break;
    case kQueueCommand: {
      const cString name = command->GetArgText(1);
      // The word "null", which Save writes for a missing target, gives a command without one. The
      // lines arrive in saved order and QueueCommand appends, so the order of work survives.
      QueueCommand(TruncateToInt(command->GetArgNumber(0)), name.Equals("null") ? nullptr : FindInWorld(name));
      break;
    }
    default:
      ceActive::ExecuteCommand(command);
  }
}

void ceBug::UpdateProperty(cProperty* property) {
  const auto number = [property](float v) { property->SetValue(0, v); };
  const auto flag = [property](bool on) { property->SetValue(0, on ? 1.0f : 0.0f); };
  const auto integer = [property](int32_t n) { property->SetValue(0, static_cast<float>(n)); };
  switch (property->GetId()) {
    case kScaleFactor: number(m_ScaleFactor); break;
    case kCanFly: flag(m_CanFly); break;
    case kCanGather: flag(m_CanGather); break;
    case kSpeed: number(m_Speed); break;
    case kAnimBaseSpeed: number(m_AnimBaseSpeed); break;
    case kAnimRatio: number(m_AnimRatio); break;
    case kRadius: number(GetRadius()); break;
    case kWaveAmplitude: number(m_WaveAmplitude); break;
    case kSavePlayerID: integer(m_PlayerID); break;
    case kSaveReturning: flag(m_Returning); break;
    case kSaveFlying: flag(m_Flying); break;
    case kSaveWait: number(m_Wait); break;
    case kSaveInternalTimer: number(m_InternalTimer); break;
    case kSaveTargetPosition: property->SetVector(m_TargetPosition); break;
    case kSaveBugState: integer(m_State); break;
    case kSaveHealth: number(m_Health); break;
    case kSaveSpeedUpTimer: number(m_SpeedUpTimer); break;
    case kSaveSlowDownTimer: number(m_SlowDownTimer); break;
    case kSaveHungerTimer: number(m_HungerTimer); break;
    case kSaveTargetObjectName: property->SetString(m_FacingTarget); break;
    case kSaveFlyToSpeed: number(m_FlyToSpeed); break;
    case kSaveBasePosition: property->SetVector(m_BasePosition); break;
    case kSaveOriginalAcceleration: number(m_SavedAcceleration); break;
    case kSaveOriginalDirectionFactor: number(m_SavedDirectionFactor); break;
    case kSaveEatenSeedID: integer(m_EatenSeedID); break;
    case kSaveWaterAmount: integer(m_WaterAmount); break;
    case kSaveCompostAmount: integer(m_CompostAmount); break;
    case kSaveWaterTimer: number(m_WaterTimer); break;
    case kSaveChowTimer: number(m_ChowTimer); break;
    // References are saved by name, since a pointer means nothing in a later run. A null one gives
    // an empty text, which clears the reference when it is restored.
    case kSaveCollectibleID: property->SetString(NameOf(m_Collectible)); break;
    case kSaveFlyToWPID: property->SetString(NameOf(m_FlyToWayPoint)); break;
    case kSaveTargetWPID: property->SetString(NameOf(m_TargetWayPoint)); break;
    case kSaveTargetFlowerID: property->SetString(NameOf(m_TargetFlower)); break;
    case kSaveTargetSeedID: property->SetString(NameOf(m_TargetSeed)); break;
    case kSaveCommandTargetID: property->SetString(NameOf(m_CommandTarget)); break;
    case kSaveRandomFactor: number(m_RandomFactor); break;
    case kSaveRandomPhase: number(m_RandomPhase); break;
    case kTextColorTop: property->SetString(cString::FromHex(m_TextColorTop)); break;
    case kTextColorBottom: property->SetString(cString::FromHex(m_TextColorBottom)); break;
    default:
      // The model's names and the class's texts are read back as written.
      if (property->GetId() >= kModel && property->GetId() <= kMaxHealth) return;
      ceActive::UpdateProperty(property);
  }
}

void ceBug::CommitProperty(cProperty* property) {
  // Read before the id is looked at, so a property that carries no numbers must give 0 here.
  const float value = property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f;
  const bool on = value != 0.0f;
  const int32_t whole = TruncateToInt(value);
  // With no world a name keeps the pointer as it was.
  const auto lookUp = [this, property](cEntityRef<>& ref) {
    // An empty name finds nothing and so clears the reference.
    if (World()) ref = FindInWorld(property->GetString());
  };
  // What the bug carries and eats is used as its class: a name of another
  // class is dropped.
  const auto lookUpAs = [this, property, &lookUp](cEntityRef<>& ref, bool flower) {
    lookUp(ref);
    cBody* body = ref;
    if (!body || (flower ? dynamic_cast<ceFlower*>(body) != nullptr : dynamic_cast<ceCollectible*>(body) != nullptr))
      return;
    Log("Cannot restore " + property->GetRegisteredName() + " '" + body->GetName() + "'. It is not a " +
            (flower ? "flower." : "collectible."),
        2);
    ref = nullptr;
  };
  const int32_t id = property->GetId();
  // Model, animation and material names and the radius are handled wholly by this call; their ids
  // do nothing further below. CanFly needs both: this call, then its field in the switch.
  if ((id >= kModel && id <= kMaterial3) || id == kCanFly || id == kRadius) CommitModelProperty(property);
  switch (id) {
    case kScaleFactor: m_ScaleFactor = value; break;
    case kCanFly: m_CanFly = on; break;
    case kCanGather: m_CanGather = on; break;
    case kSpeed: m_Speed = value; break;
    case kAnimBaseSpeed: m_AnimBaseSpeed = value; break;
    case kAnimRatio: m_AnimRatio = value; break;
    case kRadius: break;
    case kWaveAmplitude: m_WaveAmplitude = value; break;
    case kSavePlayerID: SetPlayerID(whole); break;
    case kSaveReturning: m_Returning = on; break;
    case kSaveFlying: m_Flying = on; break;
    case kSaveWait: m_Wait = value; break;
    case kSaveInternalTimer: m_InternalTimer = value; break;
    case kSaveTargetPosition: m_TargetPosition = property->GetVector(); break;
    case kSaveBugState: m_State = whole; break;
    case kSaveHealth: m_Health = value; break;
    case kSaveSpeedUpTimer: m_SpeedUpTimer = value; break;
    case kSaveSlowDownTimer:
      m_SlowDownTimer = value;
      // A restored slowdown has to show its tint again, which needs the model to be there already.
      if (on && m_Model) m_Model->FadeColor(0xFFCF30FFu, 1.0f);
      break;
    case kSaveHungerTimer: m_HungerTimer = value; break;
    case kSaveTargetObjectName: m_FacingTarget = property->GetString(); break;
    case kSaveFlyToSpeed: m_FlyToSpeed = value; break;
    case kSaveBasePosition: m_BasePosition = property->GetVector(); break;
    case kSaveOriginalAcceleration: m_SavedAcceleration = value; break;
    case kSaveOriginalDirectionFactor: m_SavedDirectionFactor = value; break;
    case kSaveEatenSeedID: m_EatenSeedID = whole; break;
    case kSaveWaterAmount: m_WaterAmount = whole; break;
    case kSaveCompostAmount: m_CompostAmount = whole; break;
    case kSaveWaterTimer: m_WaterTimer = value; break;
    case kSaveChowTimer: m_ChowTimer = value; break;
    case kSaveCollectibleID: lookUpAs(m_Collectible, false); break;
    case kSaveFlyToWPID: lookUp(m_FlyToWayPoint); break;
    case kSaveTargetWPID: lookUp(m_TargetWayPoint); break;
    case kSaveTargetFlowerID: lookUpAs(m_TargetFlower, true); break;
    case kSaveTargetSeedID: lookUpAs(m_TargetSeed, false); break;
    // No class is demanded here: a command may aim at any entity, and the code that needs a flower
    // asks with dynamic_cast.
    case kSaveCommandTargetID: lookUp(m_CommandTarget); break;
    case kSaveRandomFactor: m_RandomFactor = value; break;
    case kSaveRandomPhase: m_RandomPhase = value; break;
    case kTextColorTop: m_TextColorTop = ParseHex(property->GetString().GetText()); break;
    case kTextColorBottom: m_TextColorBottom = ParseHex(property->GetString().GetText()); break;
    default:
      if (id >= kModel && id <= kMaxHealth) return;
      ceActive::CommitProperty(property);
  }
}

cString ceBug::Save(const cString& indent, bool withChildren) {
  if (!IsSaveable()) return cString();
  // While a class job waits, m_BugClass still names the old class, so the awaited one is saved.
  const cString& bugClass = GetPendingJobs() > 0 && !m_PendingClass.IsEmpty() ? m_PendingClass : m_BugClass;
  // The class line comes first, then the queue, then the base's text with the properties. The
  // quotes keep an empty class visible as "", which ExecuteCommand tells apart from a missing
  // argument.
  cString out = indent + "SetBugClass \"" + bugClass + "\"\r\n";
  for (const sCommand* command : m_Queue) {
    const cBody* target = command->target;
    out += indent + "Queue " + cString::FromInt(command->state, 0) + " " + (target ? target->GetName() : "null") +
           "\r\n";
  }
  out += "\r\n";
  out += ceActive::Save(indent, withChildren);
  return out;
}

void ceBug::OnJob(cJob* job) {
  // False makes SetBugClass load at once instead of queueing another job.
  if (job->GetId() == kSetBugClassJob) SetBugClass(job->GetArgText(0), false);
}

void ceBug::SetBugClass(const cString& bugClass, bool asynchronous) {
  cJobHandler* jobs = cJobHandler::GetInstance();
  // A call from the job thread, or one without a job handler, loads directly below. Only the
  // queued path resets the speech, the actor flag and the facing target.
  if (asynchronous && jobs && !jobs->IsJobThread()) {
    m_SpeechTime = 0.0f;
    m_SpeechElapsed = 0.0f;
    m_Actor = false;
    m_FacingTarget = cString();
    // Under the frame lock: the script and the model loads share the
    // interpreter and the resources with the main thread.
    cTesk* app = cTesk::GetApplication();
    // Set before the job is added, so Save finds the new name as soon as a job is pending.
    m_PendingClass = bugClass;
    jobs->AddJob(this, kSetBugClassJob, "SetBugClass " + bugClass, app ? app->GetFrameLock() : nullptr);
    return;
  }
  LoadClass(bugClass);
}

void ceBug::LoadClass(const cString& bugClass) {
  m_BugClass = bugClass;
  m_Worker = IsWorkerClass(bugClass);
  m_Wait = 0.0f;
  // The frame leaves the bug alone while its script runs.
  m_ClassLoaded = false;
  SetSuspended(true);
  m_Flying = false;
  // The class name is the script's name: "bee_smart" runs "Scripts/Bugs/bee_smart". What follows
  // reads values the script may have set, so it must stay after this call.
  RunScript(this, "Scripts/Bugs/" + bugClass);
  if (!m_ShadowHidden) RebuildShadow();
  if (m_Model) {
    m_Model->Transform(GetLocalMatrix(), true);
    m_Model->PlayAnimation(0);
  }
  // Flying was switched off before the script, so a class that cannot fly does not inherit it from
  // the one before.
  if (m_CanFly) m_Flying = true;
  m_ClassLoaded = true;
  m_Seed = PlatformTickCount();
  m_RandomPhase = RandomUnit(m_Seed) * kTwoPi;
  // A draw of 0.5 gives a factor of 1.125; the same draw for the phase gives half a turn.
  m_RandomFactor = 0.75f + 0.75f * RandomUnit(m_Seed);
  // The normal steering values, taken once the script has run. SpeedUp and SlowDown multiply these
  // and not the live ones, so repeated calls do not add up.
  m_SavedDirectionFactor = GetDirectionFactor();
  m_SavedAcceleration = GetAcceleration();
  // A newly loaded class starts at full health. The maximum has no field and is read from the
  // property.
  m_Health = GetProperty("MaxHealth");
  // A bug still sped up keeps the boost in its new class. This must follow the two saved values
  // above; a timer of 10 rises to 45, one of 60 stays.
  if (m_SpeedUpTimer > 0.0f) SpeedUp(45.0f);
}

void ceBug::SetPlayerID(int32_t id) {
  m_PlayerID = id;
  // A change of player ends the return, so a restored "Save_Returning" must be committed after the
  // player id or it is lost.
  m_Returning = false;
}

// The cast relies on what is stored: SetCollectible takes only collectibles, and CommitProperty
// drops a restored name of another class.
ceCollectible* ceBug::GetCollectible() const { return static_cast<ceCollectible*>(m_Collectible.Get()); }
void ceBug::SetCollectible(ceCollectible* collectible) { m_Collectible = collectible; }

// The queue owns the new command until it is started, cancelled or the bug is destroyed.
void ceBug::QueueCommand(int32_t state, cBody* target) {
  auto* command = TNEW sCommand();
  command->state = state;
  command->target = target;
  m_Queue.Add(command);
}

// Puts a seed trip before the waiting work; the current command goes on until NextCommand is
// called.
void ceBug::PushCommandFront(cBody* target) {
  auto* command = TNEW sCommand();
  command->state = kFetchSeed;
  command->target = target;
  m_Queue.Insert(0, command);
}

bool ceBug::NextCommand() {
  // Pouring ends even when the queue is empty and the state stays as it was.
  EndPouring();
  if (m_Queue.GetCount() == 0) return false;
  sCommand* command = m_Queue[0];
  m_Queue.RemoveAt(0);
  // State and target are copied out before the command is freed.
  m_State = command->state;
  m_CommandTarget = command->target;
  delete command;
  return true;
}

void ceBug::NextCommandOrReturn() {
  if (!NextCommand()) m_State = kReturnToBase;
}

// Rates how well this bee suits a new job; higher is better and the result may be negative. An
// idle plain worker with nothing queued, carried or boosted scores 5. Each queued command costs 1,
// and the cases then weigh the load and the class.
float ceBug::JobScore(int32_t kind) const {
  const bool available = IsAvailable();
  const int32_t queued = m_Queue.GetCount();
  const int32_t last = queued > 0 ? m_Queue[queued - 1]->state : 0;
  const bool strong = m_BugClass.Equals("bee_strong");
  const bool smart = m_BugClass.Equals("bee_smart");
  const bool carrying = m_Collectible.Get() != nullptr;
  const float water = static_cast<float>(m_WaterAmount);
  float s = available ? 5.0f : 0.0f;
  s -= static_cast<float>(queued);
  if (m_SpeedUpTimer != 0.0f) s += 8.0f;
  // Work of the same kind is kept together. A busy plain bee with one watering job queued gets -1
  // + 2, and 1 more below, so 2 for another watering.
  if (queued > 0 && last == kind) s += 2.0f;
  switch (kind) {
    case kPlant:
      s -= water;
      if (strong || smart) s -= 1.0f;
      break;
    case kWaterFlower:
      if (available) s += water;
      if (carrying) s -= 1.0f;
      if (strong)
        s += 3.0f;
      else if (smart)
        s -= 1.0f;
      if (last == kWaterFlower) s += 1.0f;
      break;
    case kCompostFlower:
      if (available) s += 10.0f * static_cast<float>(m_CompostAmount);
      if (carrying) s -= 1.0f;
      if (smart) s -= 1.0f;
      if (last == kCompostFlower) s += 1.0f;
      break;
    case kTakeNectar:
      s -= water;
      if (strong)
        s -= 1.0f;
      else if (smart)
        s += 4.0f;
      // A nectar trip fits well after a delivery. A busy smart bee with only a delivery queued and
      // no water gets -1 + 4 + 2 = 5, as much as an idle plain one.
      if (last == kDeliverNectar) s += smart ? 2.0f : 1.0f;
      break;
    case kGoToTraining:
      s -= water;
      if (carrying) s -= 1.0f;
      if (strong || smart) s -= 3.0f;
      // This outweighs the 8 points given above for the boost, so a sped-up bee ends 1 point lower
      // for training.
      if (m_SpeedUpTimer != 0.0f) s -= 9.0f;
      // Even with the 2 points for the same kind, a bee whose last queued job is training loses
      // 13.
      if (last == kGoToTraining) s -= 15.0f;
      break;
    default:
      break;
  }
  return s;
}

// Gives the living worker with the highest score, or null when the group is missing or has none.
ceBug* ceBug::ChooseWorkerBee(int32_t kind) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  cGroup* bugs = interpreter ? interpreter->GetGroup("Bugs") : nullptr;
  ceBug* best = nullptr;
  float bestScore = 0.0f;
  for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
    auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
    if (!bug || bug->IsDead() || !bug->IsWorker()) continue;
    const float score = bug->JobScore(kind);
    // The first candidate is taken whatever its score, so a negative one can still win. On a tie
    // the earlier member of the group stays.
    if (!best || score > bestScore) {
      best = bug;
      bestScore = score;
    }
  }
  return best;
}

// Frees a flower from its bee when a command for it is dropped. A planned flower handles this
// itself; for others the bee is detached and told to give up the target. Targets that are not
// flowers are ignored.
void ceBug::ReleasePlace(cBody* target) {
  auto* flower = dynamic_cast<ceFlower*>(target);
  if (!flower) return;
  if (flower->GetState() == ceFlower::kPlanned) {
    flower->ReleaseWorkerBee();
    return;
  }
  if (ceBug* bee = flower->GetWorkerBee()) {
    // The link is cut before the bee is told, and false keeps CancelTarget from calling back into
    // ReleasePlace.
    flower->SetWorkerBee(nullptr);
    bee->CancelTarget(flower, false);
  }
}

void ceBug::CancelTarget(cBody* target, bool release) {
  // Null would otherwise match commands that have no target.
  if (!target) return;
  if (m_CommandTarget == target) {
    m_CommandTarget = nullptr;
    if (release) {
      if (auto* flower = dynamic_cast<ceFlower*>(target)) flower->ReleaseWorkerBee();
    }
    NextCommandOrReturn();
  }
  for (int32_t i = 0; i < m_Queue.GetCount();) {
    sCommand* command = m_Queue[i];
    if (command->target != target) {
      // The index moves on only when nothing was removed, because a removal shifts the next
      // command into this place.
      ++i;
      continue;
    }
    m_Queue.RemoveAt(i);
    // Unlinked and freed before ReleasePlace, which can enter CancelTarget of this same bug again
    // if it is the flower's worker.
    delete command;
    if (release) ReleasePlace(target);
  }
}

void ceBug::DropPlantingCommands() {
  if (m_State == kPlant) {
    if (auto* flower = dynamic_cast<ceFlower*>(m_CommandTarget.Get())) flower->ReleaseWorkerBee();
  }
  for (int32_t i = 0; i < m_Queue.GetCount();) {
    sCommand* command = m_Queue[i];
    if (command->state != kPlant) {
      ++i;
      continue;
    }
    // Kept aside because the command is freed before the place is released.
    cBody* place = command->target;
    m_Queue.RemoveAt(i);
    delete command;
    // A seed trip directly before the planting serves it and goes too. From fetch, plant, water
    // with i at 1, both are removed, i becomes 0 and the watering is looked at next.
    if (i > 0 && m_Queue[i - 1]->state == kFetchSeed) {
      delete m_Queue[i - 1];
      m_Queue.RemoveAt(i - 1);
      --i;
    }
    ReleasePlace(place);
  }
}

cGameWorld* ceBug::World() const {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

cBody* ceBug::FindInWorld(const cString& name) const {
  cGameWorld* world = World();
  // Null without a world or for an empty name; callers take that as no target.
  return world && !name.IsEmpty() ? world->FindEntity(name) : nullptr;
}

void ceBug::GoToWayPoint(const cString& name) {
  cBody* waypoint = FindInWorld(name);
  // An unknown name leaves the bug at its present work, as nothing has been changed yet.
  if (!waypoint) return;
  EndPouring();
  m_State = kWalkToWayPoint;
  m_TargetPosition = waypoint->GetPosition();
  // Any entity can give the position to walk to, but only a real waypoint is remembered as one.
  m_TargetWayPoint = waypoint->GetType().Equals("WAYPOINT") ? waypoint : nullptr;
}

void ceBug::FlyToWayPoint(const cString& name, float speed) {
  cBody* waypoint = FindInWorld(name);
  if (!waypoint) return;
  EndPouring();
  m_State = kFlyToWayPoint;
  m_TargetPosition = waypoint->GetPosition();
  if (waypoint->GetType().Equals("WAYPOINT")) m_FlyToWayPoint = waypoint;
  m_FlyToSpeed = speed;
}

void ceBug::SpeedUp(float seconds) {
  // A shorter boost does not cut a longer one that is running.
  if (seconds > m_SpeedUpTimer) m_SpeedUpTimer = seconds;
  m_SlowDownTimer = 0.0f;
  if (m_Model) m_Model->FadeColor(0xFFFFFFFFu, 1.0f);
  // With saved values of 500 and 20 the boost gives 2000 and 50.
  SetAcceleration(m_SavedAcceleration * 4.0f);
  SetDirectionFactor(m_SavedDirectionFactor * 2.5f);
}

void ceBug::SlowDown() {
  m_WeedTarget = false;
  // The hint is given only when a slowdown begins, so this must be tested before the timer is set.
  // Another call while slowed just restarts the 20.
  if (m_SlowDownTimer == 0.0f) {
    cGameWorld* world = World();
    if (world && world->GetHUD()) world->GetHUD()->Talk("HINT_BOX_WEED", 3);
  }
  m_SlowDownTimer = 20.0f;
  m_SpeedUpTimer = 0.0f;
  // The boost timer is cleared and the slower values replace the boosted ones: from 500 and 20
  // they become 250 and 15.
  SetAcceleration(m_SavedAcceleration * 0.5f);
  SetDirectionFactor(m_SavedDirectionFactor * 0.75f);
  if (m_Model) m_Model->FadeColor(0xFFCF30FFu, 1.0f);
}
