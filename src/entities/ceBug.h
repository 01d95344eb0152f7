#pragma once
// Every bee and every pest: a self-steering body whose bug class says what it
// is. It works through a queue of commands, each a behaviour state with a
// target; flowers and items append work to it, the world and the level send
// it to waypoints, hit it and call it back.

#include "base/cArray.h"
#include "core/cWorker.h"
#include "entities/ceActive.h"
#include "scene/cEntityRef.h"

class ceBug : public ceActive, public cWorker {
 public:
  enum eState { kWalkToWayPoint = 3, kFlyToWayPoint = 4, kReturnToBase = 5, kDying = 17 };
  enum ePropertyId { kSavePlayerID = 56, kSaveReturning = 57, kSaveBugState = 62 };

  // One queued command: a behaviour state and what it is aimed at (null
  // when nothing, or once that has gone).
  struct sCommand : cAllocated {
    int32_t state = 0;
    cEntityRef<> target;
  };

  ceBug();
  ~ceBug() override;

  cBody* Spawn(const cString& name) override;
  // Joins "Bugs", then "PhysicsEntities".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // The class names the bug's script; the worker bees are "bee", "bee_strong"
  // and "bee_smart".
  void SetBugClass(const cString& bugClass, bool asynchronous);
  const cString& GetBugClass() const { return m_BugClass; }
  bool IsWorker() const { return m_Worker; }
  int32_t GetPlayerID() const { return m_PlayerID; }
  // A new player id clears the returning flag.
  void SetPlayerID(int32_t id);
  bool IsReturning() const { return m_Returning; }
  bool IsActor() const { return m_Actor; }
  void SetActor(bool on) { m_Actor = on; }
  // When not empty the bug turns toward the entity of that name.
  const cString& GetFacingTarget() const { return m_FacingTarget; }
  void SetFacingTarget(const cString& name) { m_FacingTarget = name; }
  int32_t GetBugState() const { return m_State; }
  float GetHealth() const { return m_Health; }
  const cVector& GetTargetPosition() const { return m_TargetPosition; }
  cBody* GetTargetWayPoint() const { return m_TargetWayPoint; }
  cBody* GetFlyToWayPoint() const { return m_FlyToWayPoint; }
  float GetFlyToSpeed() const { return m_FlyToSpeed; }
  cBody* GetCommandTarget() const { return m_CommandTarget; }
  bool IsShadowHidden() const { return m_ShadowHidden; }
  const cString& GetSpeech() const { return m_Speech; }
  float GetSpeechTime() const { return m_SpeechTime; }

  void QueueCommand(int32_t state, cBody* target);
  // Takes the first command; false, with nothing changed, when there is none.
  bool NextCommand();
  // The next command, or back to base with none left.
  void NextCommandOrReturn();
  int32_t GetQueueLength() const { return m_Queue.GetCount(); }
  const sCommand& GetCommand(int32_t i) const { return *m_Queue[i]; }
  // Drops everything the bug would still do for the target; with release
  // the flowers so aimed at are freed of their reservation too.
  void CancelTarget(cBody* target, bool release);

  // Walks or flies to the world's entity of that name; nothing for a name it lacks.
  void GoToWayPoint(const cString& name);
  void FlyToWayPoint(const cString& name, float speed);
  // A bug at 0 health is dying; a dying bug and the queen actor take no harm.
  void Hit(float amount, bool byCactus);
  void HideShadow() { m_ShadowHidden = true; }
  void Say(const cString& text, float seconds);

 private:
  cBody* FindInWorld(const cString& name) const;

  cString m_BugClass;
  bool m_Worker = false;
  int32_t m_PlayerID = 0;
  bool m_Returning = false;
  int32_t m_State = 0;
  float m_Health = 0.0f;
  cVector m_TargetPosition;
  cString m_FacingTarget;
  float m_FlyToSpeed = 0.0f;
  float m_Wait = 0.0f;
  cString m_Speech;
  float m_SpeechTime = 0.0f;
  bool m_Actor = false;
  cArray<sCommand*> m_Queue;
  cEntityRef<> m_FlyToWayPoint;
  cEntityRef<> m_TargetWayPoint;
  cEntityRef<> m_CommandTarget;
  bool m_ShadowHidden = false;
};
