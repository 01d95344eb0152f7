#pragma once
// One level: its descriptive properties, the rules of its day, its statistics
// and the state of its level script. A level is filled by running its script,
// "Scripts/Levels/" + name, on it; that script sets the properties at once and
// queues the lines of the level's story, which run one after another, pausing
// at waits. The level writes its whole state as a script that, run again on a
// reset level, restores it.

#include "base/Numbers.h"
#include "base/cArray.h"
#include "core/cModule.h"
#include "core/cSortedList.h"
#include "core/cVector.h"
#include "scene/cEntityRef.h"

class cGameInterface;
class cGameWorld;
class cSoundChannel;
class ceTextHolder;

class cLevel : public cModule {
 public:
  enum eScriptState { kIdle = 0, kTimedWait = 1, kWaitForMoney = 2, kWaitForInteraction = 3, kShop = 4, kRunning = 5 };
  enum eCommandId {
    kUnlockLevel = 0,
    kScript = 1,
    kOrderSetup = 2,
    kWait = 3,
    kWaitUntilMoney = 4,
    kWaitUntilInteraction = 5,
    kSetOrder = 6,
    kSetOrderWait = 7,
    kAddHint = 8,
    kRemoveHint = 9,
    kSetHintFreq = 10,
    kMenuMode = 11,
    kSetLight = 12,
    kShopCommand = 14,
    kAddSeed = 15,
    kStart = 16,
    kMovie = 17,
    kWaitForLoad = 18,
    kFade = 19,
    kCam = 20,
    kCamT = 21,
    kActor = 22,
    kStartTimer = 23,
    kTalk = 24,
    kGuiText = 25,
    kChangeMusic = 26,
    kUnlockItem = 27,
    kInitPowerUp = 28,
    kAutoPowerUp = 29,
    kSpawnPest = 30,
    kAutoSpawnPests = 31,
    kBonusSpot = 32,
    kEndSkip = 33,
    kSpawnWeed = 34,
    kAutoSpawnWeed = 35,
    kRain = 36,
  };
  enum ePropertyId {
    kWorld = 1,
    kOriginalName = 5,
    kType = 6,
    kDayTime = 9,
    kLevelMoney = 18,
    kIsTimerStarted = 19,
    kFirstSaveProperty = 41,  // Save_OrderBonus; bound up to Save_WeedTimer
    kLastProperty = 61,
  };
  static constexpr int32_t kFlowerKinds = 8;
  static constexpr int32_t kPowerUpKinds = 6;
  static constexpr int32_t kPestKinds = 3;
  // Order slots a script may name: a slot number makes every slot below it.
  static constexpr int32_t kMaxOrderSlots = 64;

  // Nine values that light the field.
  struct sLight {
    uint32_t lightColor = 0xFFFFFFFFu;
    uint32_t fogColor = 0xFFFFFFFFu;
    uint32_t ambientColor = 0x20242424u;
    float intensity = 0.7f;
    float fogStart = 0.0f;
    float fogEnd = 1000.0f;
    float angles[3] = {60.0f, 0.0f, 30.0f};  // degrees
  };
  struct sOrder {
    int32_t kinds[3];  // flower kinds of up to three jars, -1 no jar
    float time;
    int32_t orderBonus;
    int32_t timeBonus;
    float weight;
  };
  struct sOrderSlot : cAllocated {
    float share = 0.0f;  // percent
    cArray<sOrder> orders;
  };
  // Earliest and latest wait, and the weights of the kinds (or the weeds per spawn).
  template <int32_t kWeights>
  struct sAutomatic {
    float earliest = 0.0f;
    float latest = 0.0f;
    float weights[kWeights] = {};
  };

  cLevel();
  ~cLevel() override;

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  // The level save: a script that restores this level's state.
  cString Save(const cString& indent, bool withChildren) override;

  // From its level script, or from a save in the user folder.
  void Load(const cString& name, bool fromSave);
  void Reset();
  // The level's frame while its day runs.
  void Update(float dt);
  // The light in effect, with the rain's darkening, to the world and the renderer.
  void ApplyLight();
  // The load part of the script, once the world has been built: up to the first wait or "waitforload".
  void RunLoadScript();
  void StartSkip();
  void EndSkip();
  // The level's hazards and power-ups act on the running world.
  void DropSeed();
  void SpawnPest(int32_t kind);
  void SpawnWeed(int32_t count);
  void InitPowerUps(int32_t kind);
  // A slot whose four pieces are found: its power-up acts and the slot is free again.
  void UsePowerUp(int32_t slot);
  void OrderSetup(int32_t slot, int32_t a, int32_t b, int32_t c, float time, float weight, int32_t orderBonus,
                  int32_t timeBonus);
  // "Type" is the text, read without a copy: the day's rules ask every frame.
  bool IsOfType(const char* type) const;
  bool IsChallenge() const { return IsOfType("challenge"); }
  // The player did what the hint with that text id asks for: its arrow fades
  // out and the lesson moves on.
  void HintDone(const cString& hintId);
  // "bonusspot": that many spots, of the kind or of one the level offers (-1).
  void BonusSpots(int32_t count, bool show, int32_t kind);
  // One bonus spot on an empty or withered place, else on any without one;
  // the spot's kind, or -1 when no place is left.
  int32_t PlaceBonusSpot(int32_t kind, bool show);

  // The arrow shown, or null; its id stays after it has gone.
  ceTextHolder* GetTutorialArrow() const;
  const cString& GetTutorialArrowId() const { return m_TutorialArrowId; }
  float GetHintPauseTimer() const { return m_HintPauseTimer; }

  const cString& GetLevelName() const { return m_LevelName; }
  cString GetWorldName() { return GetStringProperty("World"); }
  bool IsMenuMode() const { return m_MenuMode; }
  bool IsStarted() const { return m_Started; }
  void ClearStarted() { m_Started = false; }
  bool IsLoadedFromSave() const { return m_LoadedFromSave; }
  bool IsInstant() const { return m_Instant; }
  bool IsSkipping() const { return m_SkipTimer != 0.0f; }
  bool IsScriptBusy() const { return m_Queue.GetCount() > 0 || m_ScriptState == kTimedWait; }
  int32_t GetScriptState() const { return m_ScriptState; }
  float GetWaitValue() const { return m_WaitValue; }
  float GetSkipTimer() const { return m_SkipTimer; }
  const cArray<cString*>& GetQueue() const { return m_Queue; }
  const cArray<cString*>& GetUnlockNames() const { return m_UnlockNames; }
  const cSortedList& GetHints() const { return m_Hints; }
  const cArray<sOrderSlot*>& GetOrderSlots() const { return m_OrderSlots; }
  int32_t GetOrderBonus() const { return m_OrderBonus; }
  float GetOrderTimeOut() const { return m_OrderTimeOut; }
  float GetOrderTimeOutMax() const { return m_OrderTimeOutMax; }
  int32_t GetTimeBonus() const;
  bool IsRaining() const { return m_RainTimer > 1.0f && m_RainTimer < 14.0f; }
  float GetRainTimer() const { return m_RainTimer; }
  bool IsSeedAvailable(int32_t kind) const { return kind >= 0 && kind < kFlowerKinds && m_SeedAvailable[kind]; }
  const sLight& GetStartLight() const { return m_StartLight; }
  const sLight& GetTargetLight() const { return m_TargetLight; }
  bool IsLightChanging() const { return m_LightDuration != 0.0f; }
  // The start light, or while a transition runs the blend toward the target.
  sLight GetLightInEffect() const;

 private:
  void RegisterCommands();
  void RegisterProperties();
  void ClearLists();
  void SetLight(const cCommand& command);
  void Movie(bool on);
  // "cam" (the eye) and "camt" (the look-at point).
  void Camera(const cCommand& command, bool eye);
  void Actor(const cCommand& command);
  void GuiText(const cCommand& command);
  // One queued line, out of the queue, run on the level.
  void RunFirstQueued();
  void StepScript(float dt);
  // Once a second: the next arrow of the lesson and the lesson's messages.
  void StepHints(float dt);
  void FindLessonArrow(int32_t lesson);
  bool FindFirstLessonArrow();
  void LessonMessages(int32_t lesson);
  // An arrow over the target (null for a screen text) with the text of the id.
  void ShowArrow(const char* id, cBody* target, const cVector& at, bool inWorld, float size);
  void ForgetArrow();
  // Whether what the shown arrow asks for can still be done to its target.
  bool ArrowStillApplies() const;
  int32_t Stage(const char* name) { return TruncateToInt(GetProperty(name)); }
  void SetStage(const char* name, int32_t value) { SetProperty(name, static_cast<float>(value)); }
  float* BoundNumber(int32_t id);
  // The day's rules, each frame of a running day.
  void UpdateWeather(float dt);
  void Thunder(float dt);
  void UpdateOrders(float dt);
  // The power-ups, pests and weeds the level sends by itself, each on its own timer.
  void UpdateAutomaticHazards(float dt);
  const sOrder* DrawOrder();
  void NewOrder(cGameWorld* world, cGameInterface* hud);
  void RunOrder(float dt, cGameWorld* world, cGameInterface* hud);
  void UpdateDayClock(float dt);
  cGameWorld* GetWorld() const;
  cGameInterface* GetHUD() const;
  // A kind the level offers seeds of, drawn; kind 1 when it offers none.
  int32_t DrawSeedKind();

  cString m_LevelName;
  uint32_t m_Seed = 0;
  sLight m_StartLight;
  sLight m_TargetLight;
  sLight m_RainLight;
  cSoundChannel* m_RainSound = nullptr;
  float m_LightElapsed = 0.0f;
  float m_LightDuration = 0.0f;
  float m_SkipTimer = 0.0f;
  float m_WaitValue = 0.0f;
  float m_HintFrequency = 20.0f;
  bool m_MenuMode = false;
  bool m_Started = false;
  bool m_LoadedFromSave = false;
  bool m_Instant = true;
  bool m_TimerStarted = false;
  float m_DayTime = 0.0f;
  int32_t m_ScriptState = kIdle;
  int32_t m_OrderBonus = 0;
  int32_t m_TimeBonus = 0;
  float m_ThunderTimer = 0.0f;
  float m_RainTimer = 0.0f;
  float m_OrderWaitMin = 0.0f;
  float m_OrderWaitMax = 0.0f;
  float m_OrderTimer = 0.0f;
  float m_OrderTimeOut = 0.0f;
  float m_OrderTimeOutMax = 0.0f;
  bool m_SeedAvailable[kFlowerKinds] = {};
  float m_PowerUpTimer = 0.0f;
  float m_PestTimer = 0.0f;
  float m_WeedTimer = 0.0f;
  sAutomatic<kPowerUpKinds> m_AutoPowerUps;
  sAutomatic<kPestKinds> m_AutoPests;
  sAutomatic<1> m_AutoWeeds;
  cArray<sOrderSlot*> m_OrderSlots;
  cArray<cString*> m_Queue;
  cSortedList m_Hints;
  cEntityRef<ceTextHolder> m_TutorialArrow;
  // The entity the arrow points at: the arrow goes when it goes.
  cEntityRef<> m_ArrowTarget;
  bool m_ArrowHasTarget = false;
  // The hint of the tutorial arrow shown last.
  cString m_TutorialArrowId;
  float m_HintPauseTimer = 0.0f;
  cArray<cString*> m_UnlockNames;
};
