#pragma once
// Every bee and every pest: a self-steering body whose bug class says what it
// is. Its class script ("Scripts/Bugs/" + the class) fills its properties on
// the job thread; it works through a queue of commands, each a behaviour
// state with a target; flowers and items append work to it, the world and
// the level send it to waypoints, hit it and call it back.

#include "base/cArray.h"
#include "core/cWorker.h"
#include "entities/ceActive.h"
#include "entities/ceParticleHolder.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cEntityRef.h"

class cAnimatedObject;
class cGameWorld;
class cJob;
class cSprite;
class cText;
class ceAnimated;
class ceCollectible;

class ceBug : public ceActive, public cWorker {
 public:
  enum eState {
    kStart = 1,
    kIdleAtBase = 2,
    kWalkToWayPoint = 3,
    kFlyToWayPoint = 4,
    kReturnToBase = 5,
    kFetchSeed = 6,
    kReturnSeed = 7,
    kPlant = 8,
    kFetchWater = 9,
    kWaterFlower = 10,
    kFetchCompost = 11,
    kCompostFlower = 12,
    kTakeNectar = 13,
    kDeliverNectar = 14,
    kGoToTraining = 15,
    kInTraining = 16,
    kDying = 17,
    kPestEating = 18,
  };
  enum ePropertyId {
    kScaleFactor = 31,
    kCanFly = 32,
    kCanGather = 33,
    kSpeed = 34,
    kModel = 35,
    kAnimWalk = 36,
    kAnimGrabHeavy = 43,
    kMaterial0 = 44,
    kMaterial1 = 45,
    kMaterial2 = 46,
    kMaterial3 = 47,
    kAnimBaseSpeed = 48,
    kAnimRatio = 49,
    kRadius = 50,
    kWaveAmplitude = 51,
    kTextColorTop = 52,
    kTextColorBottom = 53,
    kNameText = 54,
    kMaxHealth = 55,
    kSavePlayerID = 56,
    kSaveReturning = 57,
    kSaveFlying = 58,
    kSaveWait = 59,
    kSaveInternalTimer = 60,
    kSaveTargetPosition = 61,
    kSaveBugState = 62,
    kSaveHealth = 63,
    kSaveSpeedUpTimer = 64,
    kSaveSlowDownTimer = 65,
    kSaveHungerTimer = 66,
    kSaveTargetObjectName = 67,
    kSaveFlyToSpeed = 68,
    kSaveBasePosition = 69,
    kSaveOriginalAcceleration = 70,
    kSaveOriginalDirectionFactor = 71,
    kSaveEatenSeedID = 72,
    kSaveWaterAmount = 73,
    kSaveCompostAmount = 74,
    kSaveWaterTimer = 75,
    kSaveChowTimer = 76,
    kSaveCollectibleID = 77,
    kSaveFlyToWPID = 78,
    kSaveTargetWPID = 79,
    kSaveTargetFlowerID = 80,
    kSaveTargetSeedID = 81,
    kSaveCommandTargetID = 82,
    kSaveRandomFactor = 83,
    kSaveRandomPhase = 84,
  };
  enum eCommandId { kSetBugClassCommand = 2, kQueueCommand = 3 };
  // The animation tracks the "Anim..." properties load.
  enum eAnimation { kAnimWalkTrack = 0, kAnimIdle = 1, kAnimIdle2 = 2, kAnimTalk = 3, kAnimGrab = 6, kAnimHeavy = 7 };

  // One queued command: a behaviour state and what it is aimed at (null
  // when nothing, or once that has gone).
  struct sCommand : cAllocated {
    int32_t state = 0;
    cEntityRef<> target;
  };

  ceBug();
  ~ceBug() override;

  cBody* Spawn(const cString& name) override;
  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  cString Save(const cString& indent, bool withChildren) override;
  // Model, marker, shadow and speech text; "Bugs"; the emitters and the
  // carried props; state 1; then "PhysicsEntities".
  void BuildModel() override;
  void Update(float t, float dt) override;
  // The carried props go with the bug, and its class job if still queued.
  void Kill() override;
  void RegisterCommands() override;
  void OnJob(cJob* job) override;

  // The class names the bug's script; the worker bees are "bee", "bee_strong"
  // and "bee_smart". Asynchronous from the main thread: a job runs it later.
  void SetBugClass(const cString& bugClass, bool asynchronous);
  const cString& GetBugClass() const { return m_BugClass; }
  bool IsWorker() const { return m_Worker; }
  bool IsClassLoaded() const { return m_ClassLoaded; }
  int32_t GetPlayerID() const { return m_PlayerID; }
  // A new player id clears the returning flag.
  void SetPlayerID(int32_t id);
  bool IsReturning() const { return m_Returning; }
  bool IsActor() const { return m_Actor; }
  void SetActor(bool on) { m_Actor = on; }
  bool IsFlying() const { return m_Flying; }
  // When not empty a resting bug turns toward the entity of that name.
  const cString& GetFacingTarget() const { return m_FacingTarget; }
  void SetFacingTarget(const cString& name) { m_FacingTarget = name; }
  void SetTargetObjectName(const cString& name) { m_FacingTarget = name; }
  int32_t GetBugState() const { return m_State; }
  void SetBugState(int32_t state) { m_State = state; }
  float GetHealth() const { return m_Health; }
  float GetWait() const { return m_Wait; }
  float GetInternalTimer() const { return m_InternalTimer; }
  float GetRandomFactor() const { return m_RandomFactor; }
  float GetRandomPhase() const { return m_RandomPhase; }
  float GetHighlight() const { return m_Highlight; }
  const cVector& GetTargetPosition() const { return m_TargetPosition; }
  void SetTargetPosition(const cVector& at) { m_TargetPosition = at; }
  const cVector& GetBasePosition() const { return m_BasePosition; }
  void SetBasePosition(const cVector& at) { m_BasePosition = at; }
  cBody* GetTargetWayPoint() const { return m_TargetWayPoint; }
  cBody* GetFlyToWayPoint() const { return m_FlyToWayPoint; }
  float GetFlyToSpeed() const { return m_FlyToSpeed; }
  cBody* GetCommandTarget() const { return m_CommandTarget; }
  ceCollectible* GetCollectible() const;
  void SetCollectible(ceCollectible* collectible);
  int32_t GetWaterAmount() const { return m_WaterAmount; }
  void SetWaterAmount(int32_t n) { m_WaterAmount = n; }
  int32_t GetCompostAmount() const { return m_CompostAmount; }
  void SetCompostAmount(int32_t n) { m_CompostAmount = n; }
  float GetWaterTimer() const { return m_WaterTimer; }
  bool IsShadowHidden() const { return m_ShadowHidden; }
  const cString& GetSpeech() const { return m_Speech; }
  float GetSpeechTime() const { return m_SpeechTime; }
  float GetSpeechElapsed() const { return m_SpeechElapsed; }
  bool HasSpeechTimeLeft() const { return m_SpeechTime - m_SpeechElapsed >= 3.0f; }
  bool IsSpedUp() const { return m_SpeedUpTimer != 0.0f; }
  bool IsSlowedDown() const { return m_SlowDownTimer != 0.0f; }
  float GetSpeedUpTimer() const { return m_SpeedUpTimer; }
  float GetSlowDownTimer() const { return m_SlowDownTimer; }
  float GetSavedAcceleration() const { return m_SavedAcceleration; }
  bool IsDying() const { return m_State == kDying; }
  // Resting at its base or on its way there.
  bool IsAvailable() const { return m_State == kIdleAtBase || m_State == kReturnToBase; }
  bool IsWeedTarget() const { return m_WeedTarget; }
  // What a pest eats, and how long it has chewed and stays full.
  cBody* GetTargetFlower() const { return m_TargetFlower; }
  cBody* GetTargetSeed() const { return m_TargetSeed; }
  int32_t GetEatenSeedID() const { return m_EatenSeedID; }
  float GetChowTimer() const { return m_ChowTimer; }
  float GetHungerTimer() const { return m_HungerTimer; }
  void SetWeedTarget(bool on) { m_WeedTarget = on; }

  // The appearance's parts, for the frame and for tests.
  cAnimatedObject* GetBugModel() const { return m_Model; }
  cSprite* GetShadow() const { return m_Shadow; }
  cSprite* GetTargetMarker() const { return m_Marker; }
  cText* GetSpeechText() const { return m_SpeechText; }
  ceAnimated* GetSmallCan() const;
  ceAnimated* GetBigCan() const;
  ceAnimated* GetCompostBag() const;
  cpeSimplePointEmitter& GetWaterEmitter() { return m_WaterEmitter; }
  cpeSimplePointEmitter& GetSmokeEmitter() { return m_SmokeEmitter; }
  cpeSimplePointEmitter& GetSpeedUpEmitter() { return m_SpeedUpEmitter; }
  cpeSimplePointEmitter& GetCompostEmitter() { return m_CompostEmitter; }
  cpeSimplePointEmitter& GetSparkleEmitter() { return m_SparkleEmitter; }

  void QueueCommand(int32_t state, cBody* target);
  // A fetch of a seed packet from the bag, before everything else.
  void PushCommandFront(cBody* target);
  // Takes the first command; false, with nothing changed, when there is none.
  bool NextCommand();
  // The next command, or back to base with none left.
  void NextCommandOrReturn();
  int32_t GetQueueLength() const { return m_Queue.GetCount(); }
  const sCommand& GetCommand(int32_t i) const { return *m_Queue[i]; }
  // How well the bug suits a task of the kind (the state of the task's
  // deliver command): the highest of the workers gets it.
  float JobScore(int32_t kind) const;
  // The live worker of "Bugs" with the best score for the kind; of equal
  // scores the earlier. Null when there is none.
  static ceBug* ChooseWorkerBee(int32_t kind);
  // Drops everything the bug would still do for the target; with release
  // the flowers so aimed at are freed of their reservation too.
  void CancelTarget(cBody* target, bool release);
  // Every queued planting and the fetch just before it; the places are free again.
  void DropPlantingCommands();

  // Walks or flies to the world's entity of that name; nothing for a name it lacks.
  void GoToWayPoint(const cString& name);
  void FlyToWayPoint(const cString& name, float speed);
  // A click, a thorn (by a cactus), the pesticide or a weed eaten; a dying
  // bug and the queen actor take none. At no health left the bug dies.
  void Hit(float amount, bool byCactus);
  void HideShadow();
  void Say(const cString& text, float seconds);
  void SpeedUp(float seconds);
  void SlowDown();

 private:
  cGameWorld* World() const;
  cBody* FindInWorld(const cString& name) const;
  void LoadClass(const cString& bugClass);
  void RebuildShadow();
  void CommitModelProperty(cProperty* property);
  ceAnimated* SpawnProp(const char* name, const char* model, const char* material, bool loop, float speed);
  void RemoveProps();
  // The queued plant command's place, freed as a released target is.
  static void ReleasePlace(cBody* target);

  // The frame's steps.
  void PlaceShadow();
  void UpdateHighlight(float dt);
  void UpdateSpeech(float dt);
  void UpdateSpeedTimers(float dt);
  // True when the state's step ended the frame's update.
  bool RunState(float dt, int32_t& next);
  void UpdateCarried();
  void FlyToTask(float dt);
  void ChooseSkinInterval();
  void UpdateTrails();
  void BlendTo(int32_t animation);
  void StandardAnimation(int32_t work);
  void FaceTarget(float dt);
  bool AnimationPlays(int32_t animation) const;
  // The walk's speed follows the bug's own.
  void SetWalkAnimationSpeed();

  // The state steps; each sets the next state or takes a command.
  void StepStart(int32_t& next);
  void StepIdle(float dt, int32_t& next);
  void StepFlyToWayPoint(float dt, int32_t& next);
  void StepReturn(int32_t& next);
  void StepDying();
  void StepInTraining();
  // The work steps of the bees.
  void StepWork(float dt, int32_t& next);
  // The next queued command, or the state given with none left.
  void NextOr(int32_t otherwise, int32_t& next);
  // Leaving a watering or a composting, done or called off: its timer, its
  // emitters and the can's pour stop.
  void EndPouring();

  // The pests.
  void StepWalk(int32_t& next);
  // True when a weed eaten ended the frame.
  bool StepPestEating(float dt, int32_t& next);
  void StepBumblebeeIdle(int32_t& next);
  // A bumblebee's take at a flower: home with the nectar, or idle without.
  void EndTheft(int32_t& next);
  // Another pest touching this one that this one has more squarely ahead.
  bool MeetsPestAhead() const;
  // A seed packet for a caterpillar, a flower for a runner: the target and its eating spot.
  bool FindFood();
  // The next waypoint of the path, or idle where it ends.
  void FollowPath(int32_t& next);
  void Talk(const char* textId, int32_t portrait);
  void Burst(cpeSimplePointEmitter& emitter, int32_t count, float spread, const cVector& velocity, float speed,
             int32_t mode, uint32_t color);
  void Die(bool byCactus);
  // The eaten kind as a seed, on its way to the seed place nearest the bug.
  void DropEatenSeed(cGameWorld* world, const cVector& at);

  cString m_BugClass;
  // The class the last queued class job sets: a save made before it runs names it.
  cString m_PendingClass;
  bool m_CanFly = false;
  bool m_CanGather = false;
  float m_Speed = 10.0f;
  float m_WaveAmplitude = 0.0f;
  int32_t m_PlayerID = 0;
  bool m_Returning = false;
  bool m_Flying = false;
  int32_t m_State = 0;
  float m_Wait = 0.0f;
  float m_InternalTimer = 0.0f;
  float m_RandomPhase = 0.0f;
  float m_RandomFactor = 1.0f;
  cVector m_TargetPosition;
  float m_Health = 0.0f;
  float m_SpeedUpTimer = 0.0f;
  float m_SlowDownTimer = 0.0f;
  float m_HungerTimer = 0.0f;
  cString m_FacingTarget;
  float m_FlyToSpeed = 0.0f;
  cVector m_BasePosition;
  float m_SavedAcceleration = 0.0f;
  float m_SavedDirectionFactor = 0.0f;
  int32_t m_EatenSeedID = -1;
  int32_t m_WaterAmount = 0;
  int32_t m_CompostAmount = 0;
  float m_WaterTimer = 0.0f;
  float m_ChowTimer = 0.0f;
  cString m_Speech;
  float m_SpeechTime = 0.0f;
  float m_SpeechElapsed = 0.0f;
  bool m_Actor = false;
  bool m_ClassLoaded = false;
  cArray<sCommand*> m_Queue;
  cEntityRef<> m_Collectible;
  cEntityRef<> m_FlyToWayPoint;
  cEntityRef<> m_TargetWayPoint;
  cEntityRef<> m_TargetFlower;
  cEntityRef<> m_TargetSeed;
  cEntityRef<> m_CommandTarget;
  cEntityRef<> m_SmallCan;
  cEntityRef<> m_BigCan;
  cEntityRef<> m_CompostBag;
  float m_ScaleFactor = 1.0f;
  cAnimatedObject* m_Model = nullptr;
  bool m_ShadowHidden = false;
  cSprite* m_Shadow = nullptr;
  cText* m_SpeechText = nullptr;
  float m_Highlight = 0.0f;
  cSprite* m_Marker = nullptr;
  float m_IdleTimer = 0.0f;
  uint32_t m_TextColorTop = 0x00FFFFFFu;
  uint32_t m_TextColorBottom = 0x00FFFFFFu;
  float m_AnimBaseSpeed = 0.0f;
  float m_AnimRatio = 1.0f;
  bool m_Worker = false;
  uint32_t m_Seed;
  cpeLentEmitter m_WaterEmitter;
  cpeLentEmitter m_SmokeEmitter;
  cpeLentEmitter m_SpeedUpEmitter;
  cpeLentEmitter m_CompostEmitter;
  cpeLentEmitter m_SparkleEmitter;
  bool m_WeedTarget = false;
};
