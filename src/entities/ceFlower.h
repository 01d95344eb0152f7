#pragma once
// A plantable place of the field and what grows on it. A flower's kind (0-7,
// 8 the weed) comes from its flower script, "Scripts/Flowers/flower_" + the
// kind plus one as two digits; the game keeps one flower per kind 0-7 whose
// properties are the tuning values of that kind.
//
// A change of kind may run on the job thread: the body is suspended from the
// post until the job's end, and the ready flag is down while the job loads,
// so a half-loaded flower is neither drawn nor run through its life.

#include "core/cWorker.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceParticleHolder.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class cAnimatedObject;
class cBone;
class cSprite;
class ceItem;

class ceFlower : public cpSphere, public cWorker {
 public:
  static constexpr int32_t kWeed = 8;
  static constexpr int32_t kCactus = 6;
  static constexpr int32_t kStateModels = 6;
  enum eState { kEmpty = 0, kPlanned = 1, kSeedling = 2, kGrowing = 3, kBlooming = 4, kDrooping = 5, kWithered = 6 };
  enum eIcon { kWaterBack = 0, kWaterLevel = 1, kCompostIcon = 2, kWaterWarning = 3, kBeePipe = 4, kIcons = 5 };
  enum ePropertyId {
    kNameText = 26,
    kDescText = 27,
    kDescTextB = 28,
    kScaleFactor = 29,
    kModel = 30,
    kPostModel = 31,
    kIcon = 32,
    kColor = 33,
    kCompostNeed = 34,
    kWaterNeed = 35,
    kRewaterNeed = 36,
    kNectars = 37,
    kNectarMidTime = 38,
    kExtraSeedChance = 39,
    kValue = 40,
    kGrowTime = 41,
    kWaterTime = 42,
    kWaterMidTime = 43,
    kBloomings = 44,
    kSaveState = 45,
    kSaveFlowerIndex = 46,
    kSaveWateringsLeft = 47,
    kSaveCompostLeft = 48,
    kSaveWaterMidTimer = 49,
    kSaveWaterTimerMax = 50,
    kSaveWaterTimer = 51,
    kSaveGrowTimer = 52,
    kSaveNectarsLeft = 53,
    kSaveNectarMidTimer = 54,
    kSaveBloomingsLeft = 55,
    kSaveInstantIndex = 56,
    kSaveWorkerBeeID = 57,
    kSaveNectarID = 58,
    kSaveReloadTimer = 59,
  };

  ceFlower();
  ~ceFlower() override;

  cBody* Spawn(const cString& name) override;
  // The state models, the place marker, the need icons and the bonus gizmo,
  // the two detector spheres in the world, then "Flowers".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  void Update(float t, float dt) override;
  void OnJob(cJob* job) override;

  // Gives the flower a kind, runs the kind's script and loads its state
  // models, at once or, when asynchronous, through a job on the job thread.
  void SetFlowerIndex(int32_t kind, bool asynchronous);
  // An empty place turns into a weed; any other state stays as it is.
  void BecomeWeed();
  // The place becomes a bonus spot for the kind (0-7), or none with -1.
  void SetInstantIndex(int32_t index, bool announce);

  int32_t GetFlowerIndex() const { return m_Kind; }
  uint32_t GetColor() const { return m_Color; }
  bool IsReady() const { return m_Ready; }
  int32_t GetState() const { return m_State; }
  void SetState(int32_t state) { m_State = state; }
  ceBug* GetWorkerBee() const { return m_WorkerBee; }
  void SetWorkerBee(ceBug* bee) { m_WorkerBee = bee; }
  ceCollectible* GetNectar() const { return m_Nectar; }
  void SetNectar(ceCollectible* nectar);
  int32_t GetInstantIndex() const { return m_InstantIndex; }
  int32_t GetWateringsLeft() const { return m_WateringsLeft; }
  int32_t GetCompostLeft() const { return m_CompostLeft; }
  int32_t GetNectarsLeft() const { return m_NectarsLeft; }
  int32_t GetBloomingsLeft() const { return m_BloomingsLeft; }
  float GetWaterMidTimer() const { return m_WaterMidTimer; }
  float GetWaterTimer() const { return m_WaterTimer; }
  float GetWaterTimerMax() const { return m_WaterTimerMax; }
  float GetGrowTimer() const { return m_GrowTimer; }
  float GetNectarMidTimer() const { return m_NectarMidTimer; }
  float GetReloadTimer() const { return m_ReloadTimer; }
  float GetHitFlashTimer() const { return m_HitFlashTimer; }
  float GetClock() const { return m_Clock; }

  bool HasNectar() const { return m_Nectar != nullptr; }
  bool HasInstantIndex() const { return m_InstantIndex != -1; }
  bool NeedsCompost() const { return m_WaterMidTimer == 0.0f && m_CompostLeft != 0; }
  bool NeedsCompostAndFree() const { return NeedsCompost() && !m_WorkerBee; }
  bool NeedsWater() const {
    return m_WaterTimer != 0.0f && m_WaterTimerMax != 0.0f && m_WaterMidTimer == 0.0f && m_CompostLeft == 0;
  }
  bool NeedsWaterAndFree() const { return NeedsWater() && !m_WorkerBee; }
  bool IsBeingRemoved() const { return m_RemovalProgress != 0.0f; }
  bool IsHovered() const;

  // A bee's delivery: one need less, the next one's timers loaded.
  void DeliverWater();
  void DeliverCompost();
  // The waiting drop, or null; the bee that takes it carries it on.
  ceCollectible* TakeNectar();
  // A planned place becomes empty again; otherwise the bee drops its work here.
  void ReleaseWorkerBee();
  // A pest ate the flower: an empty place.
  void Reset();
  // A pest bites: the current model flashes red.
  void FlashHit() { m_HitFlashTimer = 0.5f; }

  // A seed packet arrived: an empty or planned place starts a seedling, or
  // blooms at once on a bonus spot of its kind; other states ignore it.
  void Plant();
  // What the flower does and needs, for the info panel; "" for an empty place.
  cString GetStateText() const;
  float GetRemovalProgress() const { return m_RemovalProgress; }

  // Built parts, null on a flower that was never built.
  cAnimatedObject* GetStateModel(int32_t i) const { return m_StateModels[i]; }
  cSprite* GetBubble(int32_t i) const { return m_Bubbles[i]; }
  cSprite* GetIcon(int32_t i) const { return m_Icons[i]; }
  // The top of the plant's head now, in the world (its state model's
  // node "top"): the need icons stand on it, and so do the hints that point at it.
  cVector GetPlantTop() const;
  // How high the need icons' middle stands over the plant's top.
  float GetIconLift() const { return m_IconLift; }
  // Whether a need icon shows over the plant.
  bool ShowsNeedIcons() const;
  cSprite* GetBonusGizmo() const { return m_Gizmo; }
  float GetGizmoFade() const { return m_GizmoFade; }
  float GetMarkerFade() const { return m_MarkerFade; }
  float GetIconFade() const { return m_IconFade; }
  float GetPipeGrowth() const { return m_PipeGrowth; }
  float GetFadeOutTimer(int32_t i) const { return m_FadeOut[i]; }
  ceMouseDetectorSphere* GetDetector(int32_t i) const { return m_Detectors[i]; }
  cpeSimplePointEmitter& GetSparks() { return m_Sparks; }

 private:
  void LoadStateModels();
  // The first bin of "Items" the player owns, or null.
  ceItem* OwnedBin() const;
  void UpdateGizmo(float t);
  void UpdateIcons(float t, bool freeCompost);
  void UpdateMarker(float t);
  void FadeModels(float t);
  // Bobbing with its middle `height` over the plant's top.
  void PlaceIcon(cSprite* sprite, float height) const;
  // The plant's top as the current state model holds it, for GetPlantTop.
  void FindPlantTop();
  cAnimatedObject* CurrentModel() const;
  // The shooting kinds' step while blooming, before the nectar rules.
  void Shoot(float t);

  // The life cycle: the step of states 2-5, with its drops and feedback.
  void StepState(float t);
  void StepSeedling(float t);
  void StepGrowing(float t);
  void StepBlooming(float t);
  void StepDrooping(float t);
  // A timer's step; hurried ones run three times as fast in the rain.
  static float RunTimer(float timer, float t, bool hurried);
  void NeedsWaterSound(float speed) const;
  void Bloom();
  void Wither(float animationSpeed);
  void DropNectar();
  void DropSeeds();
  void DryOutFeedback(uint32_t color);
  void InstantBloomFeedback();
  // A world text above the flower, drifting along z.
  void ShowWorldText(const char* textId, float raise, uint32_t color, uint32_t color2, float drift);

  // Removal and clicks, with both detector spheres there.
  void StepRemoval(float t, ceItem* bin);
  void FinishRemoval(ceItem* bin);
  void StepClicks(float t, bool freeCompost);
  void PlantingClick(ceItem* bin);
  void PlaceDetectors();
  // A's click first, else B's; the flag read is cleared.
  bool TakeClick();
  // Queues the pair on the bee and keeps it as the worker bee; null without a bee.
  ceBug* SendTask(int32_t first, cBody* firstTarget, int32_t second, cBody* secondTarget, ceBug* bee);

  uint32_t m_Seed;
  float m_MarkerFade = 0.0f;
  float m_FadeOut[kStateModels] = {};
  float m_Clock = 0.0f;
  float m_Spin = 0.0f;
  cSprite* m_Bubbles[2] = {};
  float m_IconFade = 0.0f;
  float m_PipeGrowth = 0.0f;
  float m_HitFlashTimer = 0.0f;
  float m_RemovalProgress = 0.0f;
  float m_ReloadTimer = 0.0f;
  bool m_Ready = false;
  int32_t m_State = kEmpty;
  int32_t m_Kind = 0;
  int32_t m_CompostLeft = 0;
  int32_t m_WateringsLeft = 0;
  float m_WaterMidTimer = 0.0f;
  float m_WaterTimerMax = 0.0f;
  float m_WaterTimer = 0.0f;
  float m_GrowTimer = 0.0f;
  int32_t m_NectarsLeft = 0;
  float m_NectarMidTimer = 0.0f;
  int32_t m_BloomingsLeft = 0;
  int32_t m_InstantIndex = -1;
  cSprite* m_Icons[kIcons] = {};
  // Children of the flower, owned through the body.
  cAnimatedObject* m_StateModels[kStateModels] = {};
  // Each state model's node "top", or null; nodes of the models above.
  cBone* m_TopNodes[kStateModels] = {};
  // In the flower's frame, up being -z.
  cVector m_PlantTop;
  float m_IconLift = 0.0f;
  cEntityRef<ceBug> m_WorkerBee;
  cEntityRef<ceCollectible> m_Nectar;
  cSprite* m_Gizmo = nullptr;
  float m_GizmoFade = 0.0f;
  // World entities: the world removes them.
  cEntityRef<ceMouseDetectorSphere> m_Detectors[2];
  // Bursts into the world's sparks, and lets go of them when they go.
  cpeLentEmitter m_Sparks;
  uint32_t m_Color = 0x00FFFFFFu;
};
