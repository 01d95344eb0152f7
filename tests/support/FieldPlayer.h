#pragma once
// A plain player for a running day, as a new player plays: look over the
// field, and click what wants a click. Seeds lying about are picked up;
// waiting nectar is fetched; thirsty flowers are watered, hungry ones given
// compost; withered ones pulled; an empty place gets a seed of the kind the
// belt's jars wait for, else of any kind a bag holds. The frames are the
// hand's.

#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "support/FieldPointer.h"

class cFieldPlayer {
 public:
  explicit cFieldPlayer(cFieldHand& hand) : m_Hand(hand) {}

  // One look over the field: at most one thing clicked. False when there
  // was nothing to do.
  bool Turn() {
    cGameWorld* world = m_Hand.World();
    if (!world) return false;
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* seed = dynamic_cast<ceCollectible*>(world->GetChild(i));
      if (seed && seed->GetClass() == ceCollectible::kSeedPacket && seed->IsClickable() &&
          seed->GetFlightState() == ceCollectible::kAtRest && m_Hand.ClickAt(seed->GetPosition(), seed))
        return Clicked();
    }
    ceFlower* empty = nullptr;
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(world->GetChild(i));
      if (!flower || !flower->GetDetector(0)) continue;
      const bool wants = (flower->HasNectar() && !flower->GetWorkerBee()) || flower->NeedsWaterAndFree() ||
                         flower->NeedsCompostAndFree() ||
                         (flower->GetState() == ceFlower::kWithered && !flower->IsBeingRemoved());
      if (wants && m_Hand.Click(flower)) return Clicked();
      if (!empty && flower->GetState() == ceFlower::kEmpty && !flower->GetWorkerBee()) empty = flower;
    }
    if (!empty) return false;
    ceItem* bag = BagToPlant(*world);
    if (!bag) return false;
    if (world->GetSelectedSeedKind() != bag->GetItemLevel() && !m_Hand.Click(bag)) return false;
    if (!m_Hand.Click(empty)) return false;
    return Clicked();
  }
  int32_t GetClicks() const { return m_Clicks; }

 private:
  bool Clicked() {
    ++m_Clicks;
    return true;
  }
  // The bag of a kind a conveyor jar waits for, else the fullest bag.
  static ceItem* BagToPlant(const cGameWorld& world) {
    for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot) {
      ceJar* jar = world.GetJar(slot);
      const int32_t kind = jar ? jar->GetFlowerIndex() : -1;
      ceItem* bag = kind >= 0 ? world.FindSeedItem(kind) : nullptr;
      if (bag && bag->GetFreeSeeds() > 0 && jar->GetState() != ceJar::kWaiting) return bag;
    }
    ceItem* best = nullptr;
    for (int32_t kind = 0; kind < cGame::kFlowerKinds; ++kind) {
      ceItem* bag = world.FindSeedItem(kind);
      if (bag && bag->GetFreeSeeds() > 0 && (!best || bag->GetFreeSeeds() > best->GetFreeSeeds())) best = bag;
    }
    return best;
  }

  cFieldHand& m_Hand;
  int32_t m_Clicks = 0;
};
