#pragma once
// A piece of the field's equipment that the player buys and upgrades. What an
// item is comes from its item script, "Scripts/Items/" + its name; the game
// keeps one item per script as the prototype of that item, which is never
// built. A world item is built, then loaded: the load makes its parts (the
// detector, the coin and the arrow, the parts of its class).

#include <algorithm>
#include <cstdint>

#include "entities/ceBug.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceParticleHolder.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class cAnimatedObject;
class cSprite;
class ceCollectible;

class ceItem : public cpSphere {
 public:
  static constexpr int32_t kSeedModels = 15;
  static constexpr int32_t kBagPlaces = 3;
  static constexpr int32_t kMeterFaces = 3;
  static constexpr int32_t kMaxCompostBags = 3;
  // Ten bees at most from one hive, whatever a damaged save says.
  static constexpr int32_t kMaxHiveLevel = 9;
  enum ePropertyId {
    kItemClass = 26,
    kItemLevel = 27,
    kNameText = 28,
    kWorldID = 29,
    kLocked = 30,
    kModel = 31,
    kClickAnim = 32,
    kSpecAnim = 33,
    kPrice = 34,
    kUpgrade = 35,
    kRefOffset = 36,
    kRefSize = 37,
    kCoinOffset = 38,
    kSaveSpecTimer = 39,
    kSaveSeeds = 40,
    kSaveCompostBags = 41,
    kSaveClockTime = 42,
    kSaveBeesCreated = 43,
    kSaveWorkerBeeID = 44,
  };
  enum eCommandId { kSetMaterial = 2 };
  // The profile's item states.
  enum eItemState { kUnseen = 0, kReplaced = 1, kOffered = 2, kOwned = 3 };

  ceItem();
  ~ceItem() override;

  cBody* Spawn(const cString& name) override;
  // The empty main model, the water emitters, then "Items"; an item takes no
  // part in physics.
  void BuildModel() override;
  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // Runs the item's script on it; with a current player, an unlocked item
  // gets its first state in the player's profile from its price. A built item
  // then shows as the state says and makes its parts about its ref node.
  void Load(const cString& itemName);
  // The use sound, with the click animation; nothing while that still plays.
  void PlaySound();

  const cString& GetItemName() const { return m_ItemName; }
  bool IsLoaded() const { return m_Loaded; }
  void SetLoaded(bool on) { m_Loaded = on; }
  bool IsBuilt() const { return m_Built; }
  // The class word, compared without a copy of the text.
  bool IsClass(const char* word) const;
  bool IsSeedBag() const { return IsClass("seed"); }
  // "ItemLevel" truncated: a seed bag's flower kind, a bin's trash-or-compost.
  int32_t GetItemLevel() const;

  // Ownership in the current player's profile; all false without one.
  bool IsOwned() const;
  bool IsAvailable() const;
  // Whether the upgrade, or one further up the chain, is owned; the direct
  // upgrade being owned marks this item replaced.
  bool IsSuperseded();
  bool IsUpgradeTarget() const;
  ceItem* FindUpgrade() const;
  bool IsUpgradeOffered() const;
  bool CanAffordUpgrade() const;
  bool CanAfford() const;

  int32_t GetSeeds() const { return m_Seeds; }
  void SetSeeds(int32_t seeds) { m_Seeds = seeds; }
  // A count a script gives stops at the ends of the range instead of wrapping round.
  void AddSeeds(int32_t n) {
    m_Seeds = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_Seeds} + n, INT32_MIN, INT32_MAX));
  }
  // A seed packet of the bag's kind, spawned in the world; null from an empty bag.
  ceCollectible* TakeSeed();
  // The seeds the bag can still promise to a flower.
  int32_t GetFreeSeeds() const;
  int32_t GetCompostBags() const { return m_CompostBags; }
  void SetCompostBags(int32_t bags) { m_CompostBags = bags; }
  // Within 0 to 3.
  void AddCompostBags(int32_t n);
  // Raises a negative count to 0.
  void ClampCompostBags() {
    if (m_CompostBags < 0) m_CompostBags = 0;
  }
  // The bags the bin can still promise; may be below 0.
  int32_t GetFreeCompost() const;

  // The bee on its way to train here; null once the training runs.
  ceBug* GetWorkerBee() const { return m_TrainingTimer == 0.0f ? m_WorkerBee.Get() : nullptr; }
  void SetWorkerBee(ceBug* bee) { m_WorkerBee = bee; }
  // Lets the bee go; a running training keeps it.
  void ReleaseWorkerBee();
  void StartTraining();
  float GetTrainingTimer() const { return m_TrainingTimer; }

  cBody* GetRefNode() const { return m_RefNode; }
  cAnimatedObject* GetMainModel() const { return m_MainModel; }
  cAnimatedObject* GetCoin() const { return m_Coin; }
  cAnimatedObject* GetArrow() const { return m_Arrow; }
  cAnimatedObject* GetSeedModel(int32_t i) const { return m_SeedModels[i]; }
  cAnimatedObject* GetBagPlace(int32_t i) const { return m_BagPlaces[i]; }
  cAnimatedObject* GetMeterFace(int32_t i) const { return m_MeterFaces[i]; }
  cAnimatedObject* GetNeedle() const { return m_Needle; }
  ceMouseDetectorSphere* GetMouseDetector() const { return m_MouseDetector; }
  cBody* GetTrainingObject() const { return m_TrainingObject; }
  cBody* GetTrainingProp() const { return m_TrainingProp; }
  cSprite* GetPipeIcon() const { return m_PipeIcon; }
  bool IsStartWorkDone() const { return m_StartWorkDone; }
  float GetNeedleValue() const { return m_NeedleValue; }
  cpeSimplePointEmitter& GetWaterFlow() { return m_WaterFlow; }
  cpeSimplePointEmitter& GetWaterStream() { return m_WaterStream; }
  float GetHideTimer() const { return m_HideTimer; }
  void Update(float t, float dt) override;

  // Training places (ceItemTraining.cpp), each one step of the update.
  // The animated bee and its prop stand at the model's training spot.
  void PlaceTrainingObjects();
  // The pipe icon, then the training's clock. A bee gone while sent or in
  // training leaves the place idle.
  void UpdateTraining(float t);
  // A click on an owned training place: the best bee that still gains from
  // it is sent; nothing while one is on its way or training.
  void SendBeeToTrain();

  // Buying and upgrading (ceItemShop.cpp), each one step of the update.
  // A click in the shop, or a free offer, buys the item or its upgrade. True
  // when the item then goes on as an owned one (its use clicks follow);
  // owned is false after an upgrade.
  bool UpdateBuying(bool& owned);
  // The price coin, the upgrade arrow and the tints, by ownership and shop.
  void UpdatePurchaseVisuals(float t, bool owned, bool available);

  // A module's property read quietly, as the item's scripts may leave it
  // out: 0 or the empty text when there is none.
  static float NumberOf(const cModule* module, const char* name);
  static const cString& TextOf(const cModule* module, const char* name);

 private:
  // The walk up the chain; every item passes once at most.
  bool IsSupersededFrom(ceItem* start, uint32_t walk);
  void MakeParts(cBody* ref);
  void MakeClassParts(cBody* ref, int32_t state);
  void MakeTrainingObjects();
  void ShowBagPlaces();
  void ShowSeedPiles();
  void RunWater(float t);
  void RunMeter(float t, float max, float left);
  // Once the level has started: the hive's bees, the container's flowers.
  void DoStartWork();
  void SpawnHiveBees();
  // The seed bag's and the hive's clicks: a seed bag selects its kind.
  void TakeStartedClick();
  void ResumeTraining();

  bool m_Built = false;
  cString m_ItemName;
  uint32_t m_Seed;
  const cProperty* m_ItemClass = nullptr;  // the "ItemClass" record
  float m_HideTimer = 0.0f;
  // Children of the item, owned through the body.
  cAnimatedObject* m_MainModel = nullptr;
  cAnimatedObject* m_Coin = nullptr;
  cAnimatedObject* m_Arrow = nullptr;
  cAnimatedObject* m_SeedModels[kSeedModels] = {};
  cAnimatedObject* m_MeterFaces[kMeterFaces] = {};
  cAnimatedObject* m_Needle = nullptr;
  cAnimatedObject* m_BagPlaces[kBagPlaces] = {};
  // World entities: the world removes them.
  cEntityRef<> m_TrainingObject;
  cEntityRef<> m_TrainingProp;
  float m_TrainingTimer = 0.0f;
  int32_t m_Seeds = 0;
  int32_t m_CompostBags = 0;
  float m_NeedleValue = 0.0f;
  bool m_StartWorkDone = false;
  cEntityRef<ceBug> m_WorkerBee;
  cpeLentEmitter m_WaterFlow;
  cpeLentEmitter m_WaterStream;
  // A node of the main model.
  cEntityRef<> m_RefNode;
  bool m_Loaded = false;
  cEntityRef<ceMouseDetectorSphere> m_MouseDetector;
  cSprite* m_PipeIcon = nullptr;
  float m_IconBobTimer = 0.0f;
  float m_IconGrowTimer = 0.0f;
  // A circular upgrade chain is told once.
  bool m_CycleLogged = false;
  uint32_t m_Walk = 0;

  // The resting bee shows as its class.
  void DressRestBase(const ceBug* bee);
  void EndTraining(ceBug* bee);
  void LeaveTraining();
  // A world position above the ref node, at that height over the coin's place.
  cVector CoinPoint(float height) const;
  void Purchase();
  void BuyUpgrade(ceItem* upgrade);
  void FadeAway(float t);
  void HideAfterFade(float t);
};
