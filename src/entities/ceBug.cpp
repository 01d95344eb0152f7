#include "entities/ceBug.h"

#include "base/Numbers.h"
#include "entities/ceFlower.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"

ceBug::ceBug() {
  m_Type = "BUG";
  RegisterCommands();
  RegisterProperty("Save_PlayerID", kSavePlayerID, 0.0f, 120);
  RegisterProperty("Save_Returning", kSaveReturning, 0.0f, 0);
  RegisterProperty("Save_BugState", kSaveBugState, 0.0f, 0);
}

ceBug::~ceBug() {
  for (sCommand* command : m_Queue) delete command;
  m_Queue.Clear();
}

cBody* ceBug::Spawn(const cString& name) { return SpawnOf<ceBug>(name); }

void ceBug::BuildModel() {
  JoinGroup("Bugs");
  ceActive::BuildModel();
}

void ceBug::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSavePlayerID:
      property->SetValue(0, static_cast<float>(m_PlayerID));
      break;
    case kSaveReturning:
      property->SetValue(0, m_Returning ? 1.0f : 0.0f);
      break;
    case kSaveBugState:
      property->SetValue(0, static_cast<float>(m_State));
      break;
    default:
      ceActive::UpdateProperty(property);
  }
}

void ceBug::CommitProperty(cProperty* property) {
  const float value = property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f;
  switch (property->GetId()) {
    case kSavePlayerID:
      SetPlayerID(TruncateToInt(value));
      break;
    case kSaveReturning:
      m_Returning = value != 0.0f;
      break;
    case kSaveBugState:
      m_State = TruncateToInt(value);
      break;
    default:
      ceActive::CommitProperty(property);
  }
}

void ceBug::SetBugClass(const cString& bugClass, bool) {
  m_BugClass = bugClass;
  m_Worker = bugClass.Equals("bee") || bugClass.Equals("bee_strong") || bugClass.Equals("bee_smart");
}

void ceBug::SetPlayerID(int32_t id) {
  m_PlayerID = id;
  m_Returning = false;
}

void ceBug::QueueCommand(int32_t state, cBody* target) {
  auto* command = TNEW sCommand();
  command->state = state;
  command->target = target;
  m_Queue.Add(command);
}

bool ceBug::NextCommand() {
  if (m_Queue.GetCount() == 0) return false;
  sCommand* command = m_Queue[0];
  m_Queue.RemoveAt(0);
  m_State = command->state;
  m_CommandTarget = command->target;
  delete command;
  return true;
}

void ceBug::NextCommandOrReturn() {
  if (!NextCommand()) m_State = kReturnToBase;
}

void ceBug::CancelTarget(cBody* target, bool release) {
  if (!target) return;
  if (m_CommandTarget == target) {
    if (release) {
      if (auto* flower = dynamic_cast<ceFlower*>(target)) flower->ReleaseWorkerBee();
    }
    m_CommandTarget = nullptr;
    NextCommandOrReturn();
  }
  for (int32_t i = 0; i < m_Queue.GetCount();) {
    sCommand* command = m_Queue[i];
    if (command->target != target) {
      ++i;
      continue;
    }
    m_Queue.RemoveAt(i);
    delete command;
    if (release) {
      if (auto* flower = dynamic_cast<ceFlower*>(target)) flower->ReleaseWorkerBee();
    }
  }
}

cBody* ceBug::FindInWorld(const cString& name) const {
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  return world ? world->FindEntity(name) : nullptr;
}

void ceBug::GoToWayPoint(const cString& name) {
  cBody* waypoint = FindInWorld(name);
  if (!waypoint) return;
  m_State = kWalkToWayPoint;
  m_TargetPosition = waypoint->GetPosition();
  m_TargetWayPoint = waypoint->GetType().Equals("WAYPOINT") ? waypoint : nullptr;
}

void ceBug::FlyToWayPoint(const cString& name, float speed) {
  cBody* waypoint = FindInWorld(name);
  if (!waypoint) return;
  m_State = kFlyToWayPoint;
  m_TargetPosition = waypoint->GetPosition();
  if (waypoint->GetType().Equals("WAYPOINT")) m_FlyToWayPoint = waypoint;
  m_FlyToSpeed = speed;
}

void ceBug::Hit(float amount, bool) {
  if (m_State == kDying || m_BugClass.Equals("bee_queen_actor")) return;
  m_Health -= amount;
  if (m_Health > 0.0f) return;
  m_Health = 0.0f;
  m_Wait = 1.0f;
  m_State = kDying;
}

void ceBug::Say(const cString& text, float seconds) {
  m_Speech = text;
  m_SpeechTime = seconds;
}
