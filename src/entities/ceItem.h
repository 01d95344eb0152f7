#pragma once
// A piece of the field's equipment that the player buys and upgrades. What an
// item is comes from its item script, "Scripts/Items/" + its name; the game
// keeps one item per script as the prototype of that item.

#include "entities/ceBug.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"


class ceItem : public cpSphere {
 public:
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
  };

  ceItem();

  cBody* Spawn(const cString& name) override;
  // Joins "Items"; an item takes no part in physics.
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // Runs the item's script on it; with a current player, an unlocked item
  // gets its first state in the player's profile from its price.
  void Load(const cString& itemName);

  const cString& GetItemName() const { return m_ItemName; }
  bool IsLoaded() const { return m_Loaded; }
  // An item of the class "seed", and the flower kind its "ItemLevel" names;
  // read every frame, so without a copy of the texts.
  bool IsSeedBag() const;
  int32_t GetItemLevel() const;
  // The seeds a seed bag holds.
  int32_t GetSeedCount() const { return m_SeedCount; }
  void SetSeedCount(int32_t count) { m_SeedCount = count; }
  ceBug* GetWorkerBee() const { return m_WorkerBee; }
  void SetWorkerBee(ceBug* bee) { m_WorkerBee = bee; }
  // Lets the bee go; a running training keeps it.
  void ReleaseWorkerBee();

 private:
  cString m_ItemName;
  uint32_t m_Seed;
  bool m_Loaded = false;
  int32_t m_SeedCount = 0;
  cEntityRef<ceBug> m_WorkerBee;
  float m_TrainingTimer = 0.0f;
};
