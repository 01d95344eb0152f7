#pragma once
// A plain player for a running day, as a new player plays: look over the
// field, and click what wants a click. A pest is hit until it goes; seeds
// and hidden pieces lying about are picked up; withered flowers and weeds
// are pulled; thirsty flowers are watered, waiting nectar fetched, hungry
// flowers given compost; an empty place gets a seed of the kind the belt's
// jars wait for, else of any kind a bag holds. A bee's errand is given only
// while some bee has nothing queued, so that no flower waits behind a long
// queue to die of thirst; compost is asked for only while the bin has some;
// what was just clicked is left alone for a few looks. In the shop it buys
// whatever the money covers. The frames are the hand's.

#include <map>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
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
    ++m_Turn;
    if (ceBug* pest = PestToHit()) {
      // One that slipped away under the pointer is left a few looks.
      if (m_Hand.ClickAt(pest->GetPosition(), pest)) return Clicked();
      m_LastClicked[pest] = m_Turn;
    }
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* seed = dynamic_cast<ceCollectible*>(world->GetChild(i));
      const bool wanted = seed && (seed->GetClass() == ceCollectible::kSeedPacket ||
                                   seed->GetClass() == ceCollectible::kHiddenPiece);
      if (wanted && seed->IsClickable() &&
          seed->GetFlightState() == ceCollectible::kAtRest && m_Hand.ClickAt(seed->GetPosition(), seed))
        return Clicked();
    }
    // What wants a click, the most pressing first: a weed or a withered
    // flower (the hand pulls it, no bee is needed); then, with a bee free,
    // water (a thirsty flower dies), nectar (the money), compost.
    const bool compost = HasCompost(*world);
    const bool bee = HasFreeBee();
    ceFlower* best = nullptr;
    int32_t bestRank = 4;
    ceFlower* empty = nullptr;
    bool starved = false;
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(world->GetChild(i));
      if (!flower || !flower->GetDetector(0)) continue;
      starved = starved || flower->NeedsCompostAndFree();
      if (!Rested(flower)) continue;
      const bool weed = flower->GetFlowerIndex() == ceFlower::kWeed && flower->GetState() != ceFlower::kEmpty;
      int32_t rank = 4;
      if ((weed || flower->GetState() == ceFlower::kWithered) && !flower->IsBeingRemoved())
        rank = 0;
      else if (bee && flower->NeedsWaterAndFree())
        rank = 1;
      else if (bee && flower->HasNectar() && !flower->GetWorkerBee())
        rank = 2;
      else if (bee && flower->NeedsCompostAndFree() && compost)
        rank = 3;
      if (rank < bestRank) {
        best = flower;
        bestRank = rank;
      }
      if (bee && !empty && flower->GetState() == ceFlower::kEmpty && !flower->GetWorkerBee()) empty = flower;
    }
    if (best && m_Hand.Click(best)) return Clicked(best);
    if (!empty) return false;
    ceItem* bag = BagToPlant(*world);
    if (!bag) return false;
    // A seedling's red compost sign says the bin is empty: no more seeds of
    // a kind that wants compost until it has some again.
    if (!compost && starved && NeedsCompost(bag)) return false;
    if (world->GetSelectedSeedKind() != bag->GetItemLevel() && !m_Hand.Click(bag)) return false;
    // A place the pointer cannot reach just now (behind a bug, off the
    // screen) is left a few looks, and the next one is tried.
    if (!m_Hand.Click(empty)) {
      m_LastClicked[empty] = m_Turn;
      return false;
    }
    return Clicked(empty);
  }
  // One look over the shop: the first item on sale, or upgrade on offer,
  // that the money covers is clicked. False when nothing more can be bought.
  bool Shop() {
    cGameWorld* world = m_Hand.World();
    if (!world) return false;
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* item = dynamic_cast<ceItem*>(world->GetChild(i));
      if (!item || !item->GetMouseDetector() || item->IsSuspended()) continue;
      const bool forSale = !item->IsOwned() && item->IsAvailable() && item->CanAfford();
      const bool upgrade = item->IsOwned() && item->IsUpgradeOffered() && item->CanAffordUpgrade();
      if ((forSale || upgrade) && m_Hand.Click(item)) {
        ++m_Bought;
        return Clicked();
      }
    }
    return false;
  }
  int32_t GetClicks() const { return m_Clicks; }
  int32_t GetBought() const { return m_Bought; }

 private:
  // Looks over the field before what was clicked is clicked again.
  static constexpr int32_t kRest = 8;
  bool Clicked(const cBody* target = nullptr) {
    ++m_Clicks;
    if (target) m_LastClicked[target] = m_Turn;
    return true;
  }
  bool Rested(const cBody* target) const {
    const auto at = m_LastClicked.find(target);
    return at == m_LastClicked.end() || m_Turn - at->second > kRest;
  }
  static cGroup* Bugs() {
    cInterpreter* interpreter = cInterpreter::GetInstance();
    return interpreter ? interpreter->GetGroup("Bugs") : nullptr;
  }
  // The first pest in the field not tried a moment ago.
  ceBug* PestToHit() const {
    cGroup* bugs = Bugs();
    for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
      auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
      if (!bug || bug->IsDead() || bug->IsWorker() || !Rested(bug)) continue;
      const cString& kind = bug->GetBugClass();
      if (kind.Equals("runner") || kind.Equals("caterpillar") || kind.Equals("bumblebee")) return bug;
    }
    return nullptr;
  }
  // Whether some worker bee has no errand queued behind the one it runs.
  static bool HasFreeBee() {
    cGroup* bugs = Bugs();
    for (int32_t i = 0; bugs && i < bugs->GetCount(); ++i) {
      auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
      if (bug && !bug->IsDead() && bug->IsWorker() && bug->GetQueueLength() == 0) return true;
    }
    return false;
  }
  // Whether the player's bin holds a bag of compost no bee is yet sent for.
  static bool HasCompost(const cGameWorld& world) {
    for (int32_t i = 0; i < world.GetChildCount(); ++i) {
      auto* bin = dynamic_cast<ceItem*>(world.GetChild(i));
      if (bin && bin->IsClass("bin") && bin->IsOwned() && !bin->IsSuspended()) return bin->GetFreeCompost() > 0;
    }
    return false;
  }
  static bool NeedsCompost(const ceItem* bag) {
    const cGame* game = cGame::Get();
    ceFlower* kind = game ? game->GetFlowerKind(bag->GetItemLevel()) : nullptr;
    return kind && kind->GetProperty("CompostNeed") > 0.0f;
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
  int32_t m_Bought = 0;
  int32_t m_Turn = 0;
  std::map<const cBody*, int32_t> m_LastClicked;
};
