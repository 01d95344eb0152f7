/*
 * Builds, loads, saves and steps one piece of equipment, driven by its script and the player's
 * profile. BuildModel has to run before Load, as it makes the main model that the script fills;
 * without one, Load ends early and leaves a prototype. Load then reads the item's state, finds the
 * ref node and sets the parts around it. Update runs training, water, meter, start work, clicks
 * and purchase visuals in that order. Saved members leave through UpdateProperty and return
 * through CommitProperty. Upgrades are linked by name through the "Items" group.
 */
#include "entities/ceItem.h"

#include "base/Numbers.h"
#include "core/cCommand.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceStatic.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "interface/cGameInterface.h"
#include "platform/api/cPlatform.h"
#include "sound/cSoundManager.h"

namespace {
cGame* Game() { return cGame::Get(); }
cProfile* Profile() {
  cGame* game = Game();
  return game ? game->GetProfile() : nullptr;
}
cGameWorld* World() {
  cGame* game = Game();
  return game ? game->GetWorld() : nullptr;
}

// A script writes "0" for no file, so that counts as empty just like a missing name.
bool NamesFile(const cString& name) { return !name.IsEmpty() && !name.Equals("0"); }


void Play(const char* name, float volume, float speed) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, speed, false);
}

// The other items of "Items", in group order.
template <typename tVisit>
bool AnyOtherItem(const ceItem* self, tVisit visit) {
  // The walk ends at the first item the visitor answers true for, so a visitor that wants the item
  // itself keeps it in a capture. Without the group the answer is false.
  cGroup* items = FindGroup("Items");
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (item && item != self && visit(item)) return true;
  }
  return false;
}

// A part the item owns: a model object child, never saved.
cAnimatedObject* MakePart(cBody* owner, cAnimatedObject*& part) {
  // The slot is passed by reference and filled only when null, so a second load reuses the child
  // instead of adding another.
  if (!part) {
    part = TNEW cAnimatedObject();
    owner->AddChild(part);
  }
  part->SetSaveable(false);
  return part;
}

// The object stays a child of the item and keeps its slot; just its contents go.
void EmptyPart(cAnimatedObject* part) {
  if (!part) return;
  part->SetSaveable(false);
  part->Clear();
}

// A world position written as the position of a part of an item that stands
// at the origin unturned.
void PlaceAt(cBody* part, const cVector& at) { part->SetPosition(at.x, at.y, at.z); }
}  // namespace

ceItem::ceItem() : m_Seed(PlatformTickCount()) {
  m_Type = "ITEM";
  RegisterCommands();
  if (cInterpreter* interpreter = cInterpreter::GetInstance()) {
    // Commands are looked up by type and word, so SetMaterial is added once for the type and later
    // items find it there.
    cCommand probe;
    probe.Parse(false, m_Type, 0, "SetMaterial");
    if (!interpreter->FindCommand(probe)) interpreter->AddCommand(this, kSetMaterial, "SetMaterial * null");
  }
  // The ids from kItemClass to kCoinOffset belong to the script and those from kSaveSpecTimer on
  // to the save. The property overrides test the first group as one range, so a new script value
  // needs an id inside it.
  RegisterStringProperty("ItemClass", kItemClass, cString(), 0);
  // Asked many times a step; the record lasts as long as the item.
  m_ItemClass = FindProperty("ItemClass");
  RegisterProperty("ItemLevel", kItemLevel, 0.0f, 0);
  RegisterStringProperty("WorldID", kWorldID, cString(), 0);
  RegisterProperty("Locked", kLocked, 0.0f, 0);
  RegisterStringProperty("Model", kModel, cString(), 0);
  RegisterStringProperty("ClickAnim", kClickAnim, cString(), 0);
  RegisterStringProperty("SpecAnim", kSpecAnim, cString(), 0);
  RegisterStringProperty("NameText", kNameText, cString(), 0);
  RegisterProperty("Price", kPrice, 0.0f, 0);
  RegisterStringProperty("Upgrade", kUpgrade, cString(), 0);
  RegisterProperty("RefOffset", kRefOffset, 0.0f, 0);
  RegisterProperty("RefSize", kRefSize, 0.0f, 0);
  RegisterProperty("CoinOffset", kCoinOffset, 0.0f, 0);
  RegisterProperty("Save_SpecTimer", kSaveSpecTimer, 0.0f, 0);
  RegisterProperty("Save_Seeds", kSaveSeeds, 0.0f, 0);
  // A compost bin's bags outlive a reload; older saves lack the line and read 0.
  RegisterProperty("Save_CompostBags", kSaveCompostBags, 0.0f, 0);
  RegisterProperty("Save_ClockTime", kSaveClockTime, 0.0f, 0);
  RegisterProperty("Save_BeesCreated", kSaveBeesCreated, 0.0f, 0);
  RegisterStringProperty("Save_WorkerBeeID", kSaveWorkerBeeID, cString(), 0);
}

ceItem::~ceItem() {
  // Both emitters work on a particle holder borrowed from the world, so they let go of their
  // particles before the item disappears.
  m_WaterFlow.DetachAll();
  m_WaterStream.DetachAll();
}

cBody* ceItem::Spawn(const cString& name) { return SpawnOf<ceItem>(name); }

// May run again without doubling anything it makes: the model is created once, and the emitters
// borrow "ps_spark" only while they have no holder. A model made here is what tells a world item
// from a prototype in Load.
void ceItem::BuildModel() {
  m_Built = true;
  if (!m_MainModel) {
    m_MainModel = TNEW cAnimatedObject();
    m_MainModel->SetSaveable(false);
    AddChild(m_MainModel);
  }
  cGameWorld* world = World();
  if (world && !m_WaterFlow.GetHolder()) {
    auto* sparks = dynamic_cast<ceParticleHolder*>(world->FindEntity("ps_spark"));
    m_WaterFlow.Borrow(sparks);
    m_WaterStream.Borrow(sparks);
  }
  JoinGroup("Items");
}

bool ceItem::IsClass(const char* word) const { return m_ItemClass && m_ItemClass->GetString().Equals(word); }

int32_t ceItem::GetItemLevel() const { return TruncateToInt(NumberOf(this, "ItemLevel")); }

void ceItem::ExecuteCommand(cCommand* command) {
  // Commands other than SetMaterial belong to the base class.
  if (command->GetId() != kSetMaterial) {
    cpSphere::ExecuteCommand(command);
    return;
  }
  // A prototype runs the same script without a model, so there is nothing to paint and the command
  // is dropped.
  if (!m_MainModel) return;
  const cString from = command->GetArgText(0);
  const cString to = command->GetArgText(1);
  // A star repaints the whole model with one material; any other first argument replaces just the
  // material of that name.
  if (from.Equals("*"))
    m_MainModel->SetMaterial(to);
  else
    m_MainModel->ReplaceMaterial(from, to);
}

// Copies the live members into their properties, the way out to a save. Flags become 1 or 0, and a
// place without a bee writes an empty name.
void ceItem::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSaveSpecTimer:
      property->SetValue(0, m_TrainingTimer);
      return;
    case kSaveSeeds:
      property->SetValue(0, static_cast<float>(m_Seeds));
      return;
    case kSaveCompostBags:
      property->SetValue(0, static_cast<float>(m_CompostBags));
      return;
    case kSaveClockTime:
      property->SetValue(0, m_NeedleValue);
      return;
    case kSaveBeesCreated:
      property->SetValue(0, m_StartWorkDone ? 1.0f : 0.0f);
      return;
    case kSaveWorkerBeeID:
      property->SetString(m_WorkerBee ? m_WorkerBee->GetName() : cString());
      return;
    default:
      break;
  }
  // The script's values stay in the properties themselves.
  if (property->GetId() >= kItemClass && property->GetId() <= kCoinOffset) return;
  cpSphere::UpdateProperty(property);
}

// The way back from a property to its member. The model, click and training animations are applied
// only on a built item whose m_Loaded is still false; at other times the new text just stays in
// the property.
void ceItem::CommitProperty(cProperty* property) {
  const float value = property->GetValue(0);
  // The model properties take effect while a load runs the script.
  const bool loading = m_MainModel && m_Built && !m_Loaded;
  switch (property->GetId()) {
    case kModel:
      if (loading) {
        m_MainModel->LoadModel(1.0f, 0xFFFFFFFFu, property->GetString());
        m_MainModel->SetSaveable(false);
      }
      return;
    case kClickAnim:
      if (loading && NamesFile(property->GetString()))
        m_MainModel->LoadAnimation(0, false, 2.0f, property->GetString());
      return;
    case kSpecAnim:
      if (loading && NamesFile(property->GetString()))
        m_MainModel->LoadAnimation(1, false, 1.5f, property->GetString());
      return;
    // Both ends of the range are excluded: 3.2 sets the animations going again, while 0 means no
    // training and 8 restores the number alone.
    case kSaveSpecTimer:
      m_TrainingTimer = value;
      // A training a save interrupted goes on.
      if (value > 0.0f && value < 8.0f) ResumeTraining();
      return;
    case kSaveSeeds:
      m_Seeds = TruncateToInt(value);
      return;
    case kSaveCompostBags:
      m_CompostBags = TruncateToInt(value);
      return;
    case kSaveClockTime:
      m_NeedleValue = value;
      return;
    case kSaveBeesCreated:
      m_StartWorkDone = value != 0.0f;
      return;
    case kSaveWorkerBeeID: {
      cGameWorld* world = World();
      if (!world) return;
      // The bee is saved by name and looked up among the world's children, so it has to exist
      // before this property is committed; otherwise the reference ends up null.
      m_WorkerBee = dynamic_cast<ceBug*>(world->FindChild(property->GetString()));
      if (m_WorkerBee && IsClass("rest")) DressRestBase(m_WorkerBee);
      return;
    }
    default:
      break;
  }
  if (property->GetId() >= kItemClass && property->GetId() <= kCoinOffset) return;
  cpSphere::CommitProperty(property);
}

// Animation 1 is the one "SpecAnim" loaded. The bee and its prop were already set playing when
// they were made, so lifting the suspension is enough to show them moving.
void ceItem::ResumeTraining() {
  if (m_MainModel) m_MainModel->PlayAnimation(1);
  if (m_TrainingObject) m_TrainingObject->SetSuspended(false);
  if (m_TrainingProp) m_TrainingProp->SetSuspended(false);
}

void ceItem::PlaySound() {
  // Quick clicks are swallowed while any animation runs, which also keeps the sounds from piling
  // up.
  if (!m_MainModel || m_MainModel->IsAnimationPlaying()) return;
  m_MainModel->PlayAnimation(0);
  const cString& name = GetName();
  // Faucets choose their sound by the entity's name, bins by level. Classes not listed here play
  // the animation silently.
  if (IsClass("faucet")) {
    if (name.Equals("faucet_w1"))
      Play("sfx/item_faucetb", 0.7f, 1.2f);
    else if (name.Equals("faucet_w3"))
      Play("sfx/item_faucet", 0.7f, 1.0f);
    else if (name.Equals("faucet_w2") || name.Equals("faucet_w4"))
      Play("sfx/item_well", 1.0f, 1.0f);
  } else if (IsClass("bin")) {
    if (GetItemLevel() == 0)
      Play("sfx/item_trashcan", 1.0f, 1.2f);
    else
      Play("sfx/item_compost", 1.0f, 0.8f);
  } else if (IsClass("hive")) {
    Play("sfx/item_hive", 0.7f, 1.2f);
  }
}

// The states are ordered, so one comparison is enough: offered is 2 and owned is 3. A replaced
// item, at 1, is neither owned nor available.
bool ceItem::IsOwned() const {
  cProfile* profile = Profile();
  return profile && profile->GetItemState(m_ItemName) >= kOwned;
}

bool ceItem::IsAvailable() const {
  cProfile* profile = Profile();
  return profile && profile->GetItemState(m_ItemName) >= kOffered;
}

// Each walk has its number; an item passed twice in one walk closes a circle.
bool ceItem::IsSuperseded() {
  // The count is shared by all items and raised before use, so the first walk is 1 and cannot
  // match the 0 an item starts with.
  static uint32_t walks = 0;
  return IsSupersededFrom(this, ++walks);
}

// Follows the upgrade names depth first. Say A leads to B, B to C, and C is owned: the call on B
// marks B replaced and returns true, and A then returns true with its own state untouched. A chain
// with no owned upgrade, or one that closes on itself, gives false.
bool ceItem::IsSupersededFrom(ceItem* start, uint32_t walk) {
  if (m_Walk == walk) {
    // The message names the item the walk began at, and the flag is kept there too, so each
    // starting item reports a circle once.
    if (!start->m_CycleLogged) start->Log("Cannot follow upgrade of item '" + start->GetItemName() + "'.", 2);
    start->m_CycleLogged = true;
    return false;
  }
  m_Walk = walk;
  cGroup* items = FindGroup("Items");
  const cString& upgrade = TextOf(this, "Upgrade");
  if (!items || upgrade.IsEmpty()) return false;
  cProfile* profile = Profile();
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    auto* item = dynamic_cast<ceItem*>(items->GetMember(i));
    if (!item || item == this || !item->GetItemName().Equals(upgrade)) continue;
    // Without a profile no upgrade counts as owned, but the walk still goes on up the chain.
    if (profile && profile->GetItemState(item->GetItemName()) >= kOwned) {
      profile->SetItemState(m_ItemName, kReplaced);
      return true;
    }
    if (item->IsSupersededFrom(start, walk)) return true;
  }
  return false;
}

bool ceItem::IsUpgradeTarget() const {
  return AnyOtherItem(this, [&](ceItem* item) { return TextOf(item, "Upgrade").Equals(m_ItemName); });
}

// Looks for an entity in this world whose name is the upgrade's; null when there is none, or while
// no level is present.
ceItem* ceItem::FindUpgrade() const {
  cGame* game = Game();
  if (!game || !game->GetWorld() || !game->GetLevel()) return nullptr;
  const cString& upgrade = TextOf(this, "Upgrade");
  ceItem* found = nullptr;
  AnyOtherItem(this, [&](ceItem* item) {
    if (!item->GetName().Equals(upgrade)) return false;
    found = item;
    return true;
  });
  return found;
}

// Asks the profile alone, so it can be true for an upgrade that has no entity in this world.
// Update has a separate click case for that.
bool ceItem::IsUpgradeOffered() const {
  cProfile* profile = Profile();
  const cString& upgrade = TextOf(this, "Upgrade");
  return profile && profile->GetItemState(m_ItemName) >= kOwned && !upgrade.IsEmpty() &&
         profile->GetItemState(upgrade) >= kOffered;
}

// Needs the upgrade's entity, because the price is read from it; with no such item in the world
// the answer is false. A price equal to the money is affordable.
bool ceItem::CanAffordUpgrade() const {
  cProfile* profile = Profile();
  if (!World() || !profile) return false;
  const float money = profile->GetProperty("TotalMoney");
  const cString& upgrade = TextOf(this, "Upgrade");
  return AnyOtherItem(
      this, [&](ceItem* item) { return item->GetName().Equals(upgrade) && NumberOf(item, "Price") <= money; });
}

bool ceItem::CanAfford() const {
  cProfile* profile = Profile();
  if (!World() || !profile) return false;
  return NumberOf(this, "Price") <= profile->GetProperty("TotalMoney");
}

ceCollectible* ceItem::TakeSeed() {
  cGameWorld* world = World();
  if (!world || m_Seeds == 0) return nullptr;
  auto* packet = dynamic_cast<ceCollectible*>(world->SpawnEntity("seed", "COLLECTIBLE"));
  // The count drops only after the packet exists, so a failed spawn costs no seed.
  if (!packet) return nullptr;
  --m_Seeds;
  packet->SetClass(ceCollectible::kSeedPacket);
  // The bag's level doubles as the flower kind, which is how GetFreeSeeds later matches packets to
  // bags.
  packet->SetSubIndex(GetItemLevel());
  packet->SetReferenceObject(this);
  return packet;
}

// Starts from the bag's count, adds packets of its kind that are under way and takes off flowers
// of that kind still only planned. With 5 seeds, 1 packet and 3 plans it gives 3.
int32_t ceItem::GetFreeSeeds() const {
  const int32_t kind = GetItemLevel();
  int32_t n = m_Seeds;
  if (cGroup* collectibles = FindGroup("Collectibles")) {
    for (int32_t i = 0; i < collectibles->GetCount(); ++i) {
      auto* packet = dynamic_cast<ceCollectible*>(collectibles->GetMember(i));
      // A packet in flight, to a place or back to its bag; one on the ground waits to be picked up.
      if (packet && !packet->IsDead() && packet->GetClass() == ceCollectible::kSeedPacket && !packet->IsClickable() &&
          packet->GetSubIndex() == kind)
        ++n;
    }
  }
  if (cGroup* flowers = FindGroup("Flowers")) {
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (flower && flower->GetState() == ceFlower::kPlanned && flower->GetFlowerIndex() == kind) --n;
    }
  }
  // Packets under way can offset plans but never raise the result above what the bag holds: 5
  // seeds, 2 packets and 1 plan make 6, returned as 5. More plans than seeds give a negative
  // number.
  return n < m_Seeds ? n : m_Seeds;
}

// The amount may be negative. From 2 bags, adding 5 stops at 3; from 1 bag, adding -4 stops at 0.
void ceItem::AddCompostBags(int32_t n) {
  m_CompostBags += n;
  if (m_CompostBags > kMaxCompostBags) m_CompostBags = kMaxCompostBags;
  ClampCompostBags();
}

// A flower that needs compost and already has its worker claims one bag, and a living worker with
// compost on it counts one back. One bag, two such flowers and one loaded worker come to 1 - 2 + 1
// = 0.
int32_t ceItem::GetFreeCompost() const {
  int32_t n = m_CompostBags;
  if (cGroup* flowers = FindGroup("Flowers")) {
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (flower && flower->NeedsCompost() && flower->GetWorkerBee()) --n;
    }
  }
  if (cGroup* bugs = FindGroup("Bugs")) {
    for (int32_t i = 0; i < bugs->GetCount(); ++i) {
      auto* bug = dynamic_cast<ceBug*>(bugs->GetMember(i));
      if (bug && !bug->IsDead() && bug->IsWorker() && NumberOf(bug, "Save_CompostAmount") != 0.0f) ++n;
    }
  }
  return n;
}

void ceItem::ReleaseWorkerBee() {
  if (m_TrainingTimer == 0.0f) m_WorkerBee = nullptr;
}

void ceItem::StartTraining() {
  if (!m_WorkerBee) return;
  // Zero means idle, so this small start is what marks the training as running: from here
  // GetWorkerBee returns null and ReleaseWorkerBee keeps the bee.
  m_TrainingTimer += 0.01f;
  ResumeTraining();
}

// Old contents are cleared before the script runs, since the script's property lines load the new
// model. m_Loaded is not reset here, so loading an item again needs SetLoaded(false) first, or the
// model properties have no effect.
void ceItem::Load(const cString& itemName) {
  m_StartWorkDone = false;
  m_ItemName = itemName;
  if (m_MainModel) m_MainModel->Clear();
  for (cAnimatedObject* part : m_SeedModels) EmptyPart(part);
  for (cAnimatedObject* part : m_BagPlaces) EmptyPart(part);
  RunScript(this, "Scripts/Items/" + itemName);
  cProfile* profile = Profile();
  if (!m_MainModel) {
    // A prototype carries its script's values, nothing more.
    m_Loaded = true;
    m_Seed = PlatformTickCount();
    return;
  }
  // The item starts suspended and is released below when there is a profile or, without one, when
  // it is unlocked and free.
  SetSuspended(true);
  int32_t state = kUnseen;
  if (profile) {
    // The default state has to be raised before it is read, or a first visit would take the item
    // for unseen.
    if (NumberOf(this, "Locked") == 0.0f) profile->RaiseDefaultItemState(m_ItemName, NumberOf(this, "Price"));
    state = profile->GetItemState(m_ItemName);
    SetSuspended(false);
    if (state < kOwned) {
      // Not the player's yet: a ghost of it.
      m_MainModel->SetMaterial("SYSTEM/yblendednotexture");
      m_MainModel->ReplaceMaterial("shadow", "SYSTEM/blended");
    }
  } else if (NumberOf(this, "Locked") == 0.0f && NumberOf(this, "Price") == 0.0f) {
    SetSuspended(false);
  }
  // The parts are placed around this node, so a model without one gets no detector, coin, arrow or
  // class parts. Training objects do not depend on it.
  m_RefNode = dynamic_cast<cBody*>(m_MainModel->FindModuleByPrefix("ref"));
  if (cBody* ref = m_RefNode) {
    MakeParts(ref);
    MakeClassParts(ref, state);
  }
  MakeTrainingObjects();
  m_Loaded = true;
  m_Seed = PlatformTickCount();
}

void ceItem::MakeParts(cBody* ref) {
  // The node's world place, before the first frame has placed it.
  m_MainModel->Transform(GetWorldMatrix(), true);
  const cVector at = ref->GetWorldPosition();
  const float offset = NumberOf(this, "RefOffset");
  if (cGameWorld* world = World()) {
    // The detector belongs to the world and is spawned once; each load only moves it, resizes it
    // and names its owner again.
    if (!m_MouseDetector)
      m_MouseDetector =
          dynamic_cast<ceMouseDetectorSphere*>(world->SpawnEntity("MouseDetector", "MOUSEDETECTORSPHERE"));
    if (ceMouseDetectorSphere* sphere = m_MouseDetector) {
      sphere->SetPosition(at.x, at.y, at.z + offset);
      sphere->SetRadius(NumberOf(this, "RefSize"));
      sphere->SetOwner(this);
    }
  }
  // The coin and the arrow begin 100 below their place so that they are out of sight. With a node
  // at 10, an offset of 5 and a coin offset of 20, z is -65, under the -60 at which Update hides
  // them.
  const cVector above{at.x, at.y, at.z + offset + NumberOf(this, "CoinOffset") - 100.0f};
  if (!m_Coin) {
    MakePart(this, m_Coin)->LoadModel(2.5f, 0xFFFFFFFFu, "props/coin_a");
    m_Coin->SetSaveable(false);
    PlaceAt(m_Coin, above);
  }
  m_Coin->SetMaterial("SYSTEM/b_metal_03");
  // Like the coin, the arrow is positioned only when first made; a later load renews just its
  // material.
  if (!m_Arrow) {
    MakePart(this, m_Arrow)->LoadModel(3.5f, 0xFFFFFFFFu, "props/arrow_a");
    m_Arrow->SetSaveable(false);
    PlaceAt(m_Arrow, above);
  }
  m_Arrow->SetMaterial("SYSTEM/b_metal_03");
}

void ceItem::MakeClassParts(cBody* ref, int32_t state) {
  const cVector at = ref->GetWorldPosition();
  if (IsClass("bin")) {
    // Only a bin above level 0 that the current player owns gets bag places.
    if (GetItemLevel() == 0 || !Profile() || state < kOwned) return;
    for (int32_t i = 0; i < kBagPlaces; ++i) {
      cAnimatedObject* bag = MakePart(this, m_BagPlaces[i]);
      bag->LoadModel(1.0f, 0xFFFFFFFFu, "props/compost_bag_place");
      bag->SetSaveable(false);
      // The model's nodes are numbered from 1, so place 0 stands at "compost_bag_pos_1". A bag
      // whose node is missing is left where it was.
      if (auto* place = dynamic_cast<cBody*>(m_MainModel->FindModule("compost_bag_pos_" + cString::FromInt(i + 1, 0))))
        PlaceAt(bag, place->GetWorldPosition());
      bag->SetMaterial("SYSTEM/blendedlighted");
      bag->SetColor(0x00FFFFFFu);
      bag->SetSuspended(true);
    }
  } else if (IsClass("seed")) {
    // Fifteen piles form three sets over the same five models: index 7 gives 7 % 5 + 1 = 3, so
    // "props/seed_03". The first set is tinted, the second plain, and the third turned with
    // another material.
    for (int32_t i = 0; i < kSeedModels; ++i) {
      cAnimatedObject* pile = MakePart(this, m_SeedModels[i]);
      pile->LoadModel(1.0f, 0xFFFFFFFFu, "props/seed_0" + cString::FromInt(i % 5 + 1, 0));
      pile->SetSaveable(false);
      cMatrix local;
      // The piles beyond five lie turned by an eighth.
      if (i >= 10) MatrixRotateY(local, 0.7853981852531433f);
      // The matrix goes in before the position, because a local matrix carries a place of its own
      // and would overwrite it.
      pile->SetLocalMatrix(local);
      PlaceAt(pile, {at.x - 2.5f, at.y, at.z});
      if (i < 5) pile->SetColor(0xCF803030u);
      pile->SetMaterial(i < 10 ? "SYSTEM/xblended" : "SYSTEM/yblended");
      pile->SetSuspended(true);
    }
  } else if (IsClass("meter")) {
    static const char* const kFaces[kMeterFaces] = {"items/honey_meter_face_a", "items/honey_meter_face_b",
                                                    "items/honey_meter_face_c"};
    for (int32_t i = 0; i < kMeterFaces; ++i) {
      cAnimatedObject* face = MakePart(this, m_MeterFaces[i]);
      // Load empties the seed and bag parts but not the meter's, so the faces and the needle are
      // cleared here before their models load again.
      face->Clear();
      face->LoadModel(1.0f, 0xFFFFFFFFu, kFaces[i]);
      face->SetSaveable(false);
      face->SetMaterial("SYSTEM/yblended");
      // The third face starts opaque and the other two fully transparent.
      face->SetColor(i == 2 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    }
    cAnimatedObject* needle = MakePart(this, m_Needle);
    needle->Clear();
    needle->LoadModel(1.0f, 0xFFFFFFFFu, "items/honey_meter_finger");
    needle->SetSaveable(false);
    needle->SetMaterial("SYSTEM/z_metal_03");
    needle->SetSuspended(false);
    needle->LoadAnimation(0, false, 1.0f, "items/honey_meter_finger");
    // The needle is set to the start of its animation and skinned at once, so it has a proper pose
    // before the first update.
    needle->SetAnimationTime(0, 0.0f);
    needle->ForceSkinUpdate();
  }
}

void ceItem::MakeTrainingObjects() {
  struct sPlace {
    const char* itemClass;
    const char* object;
    const char* prop;
    cVector direction;
  };
  static const sPlace kPlaces[] = {
      {"gym", "bugs/gym_base", "bugs/gym_base_prop", {-0.2f, 1.0f, 0.0f}},
      {"lab", "bugs/lab_base", "bugs/lab_base_prop", {-1.2f, 1.0f, 0.0f}},
      {"rest", "bugs/rest_base_bee", "bugs/rest_base_prop", {-0.6f, 1.0f, 0.0f}},
  };
  cGameWorld* world = World();
  // The bee and the prop are spawned once and kept over later loads. The table gives each training
  // class its two models and the direction they face; other classes match no row and get nothing.
  if (!m_TrainingObject && world) {
    for (const sPlace& place : kPlaces) {
      if (!IsClass(place.itemClass)) continue;
      auto* object = dynamic_cast<ceStatic*>(world->SpawnEntity("item_specobject", "ANIMATED"));
      auto* prop = dynamic_cast<ceStatic*>(world->SpawnEntity("item_specobject_prop", "ANIMATED"));
      m_TrainingObject = object;
      m_TrainingProp = prop;
      for (ceStatic* body : {object, prop}) {
        // Either spawn may fail; the other body is still set up.
        if (!body) continue;
        const char* name = body == object ? place.object : place.prop;
        LoadAnimatedModel(body, name, name, "SYSTEM/blendedlighted", 0.7f, true, false, 2.0f);
        // The animation is started before the body is suspended, so ResumeTraining has only to
        // wake it.
        if (cAnimatedObject* model = body->GetModel()) model->PlayAnimation(0);
        body->SetSuspended(true);
        body->SetDirection(place.direction);
      }
      break;
    }
  }
  // Leaves when the class has no training object, or when an earlier load already made the icon.
  if (!m_TrainingObject || m_PipeIcon) return;
  m_PipeIcon = TNEW cSprite();
  m_PipeIcon->SetColor(0xA0FFFFFFu);
  m_PipeIcon->SetAllMaterials("SYSTEM/yblended");
  m_PipeIcon->SetAllTextures("gui/main/drop_a_pipe", 0);
  m_PipeIcon->SetSize(5.0f, 5.0f);
  m_PipeIcon->SetFramesPerRow(1);
  m_PipeIcon->SetFrame(0);
  m_PipeIcon->Rebuild();
  m_PipeIcon->SetVisible(false);
  AddModel(m_PipeIcon);
  // Both bodies stay out of the save because a load makes them anew; the training clock and the
  // bee's name are what is saved.
  m_TrainingObject->SetSaveable(false);
  if (m_TrainingProp) m_TrainingProp->SetSaveable(false);
}

// The item's step. The steps of the other parts hook in here in their order.
void ceItem::Update(float t, float dt) {
  cGame* game = Game();
  cProfile* profile = Profile();
  cGameWorld* world = World();
  cLevel* level = game ? game->GetLevel() : nullptr;
  cGameInterface* hud = world ? world->GetHUD() : nullptr;
  const int32_t mode = hud ? hud->GetMode() : cGameInterface::kModeIdle;
  const float locked = NumberOf(this, "Locked");
  // Without a profile, an unlocked item with no price counts as owned and any unlocked one as
  // available. With a profile, its state decides both and these values are replaced.
  bool owned = locked == 0.0f && NumberOf(this, "Price") == 0.0f;
  bool available = locked == 0.0f;
  if (profile) {
    const int32_t state = profile->GetItemState(m_ItemName);
    owned = state >= kOwned;
    available = state >= kOffered;
  }
  PlaceTrainingObjects();
  ShowBagPlaces();
  ShowSeedPiles();
  if (m_MainModel && world && level) {
    UpdateTraining(t);
    RunWater(t);
    RunMeter(t, level->GetOrderTimeOutMax(), level->GetOrderTimeOut());
    if (mode == cGameInterface::kModeShop) {
      // The coin and the arrow turn half a turn a second, each its own way.
      for (cAnimatedObject* part : {m_Coin, m_Arrow}) {
        if (!part) continue;
        cMatrix turn;
        // The angle is pi times the step: at 0.5 seconds it is about 1.57, a quarter turn. The
        // arrow gets the negative angle.
        MatrixRotateY(turn, (part == m_Coin ? 1.0f : -1.0f) * 3.14159265f * t);
        cMatrix turned;
        MatrixMultiply(turned, turn, part->GetLocalMatrix());
        part->SetLocalMatrix(turned);
      }
    } else if (level->IsStarted() && game->GetState() != cGame::kStateLoading && !m_StartWorkDone) {
      // The done flag is saved as "Save_BeesCreated" and cleared at the start of Load, so a
      // restored game that has it set does not do the start work again.
      DoStartWork();
    }
    if (profile && m_MouseDetector) {
      // Once the level has started a seed bag's or the hive's click is theirs, not the shop's.
      if (level->IsStarted()) TakeStartedClick();
      // UpdateBuying stands first so that it runs every step, clicked or not, and it may change
      // owned, which the visuals below read. While an upgrade is on offer the click is not a use
      // click.
      if (UpdateBuying(owned) && !IsUpgradeOffered() && m_MouseDetector->WasClicked()) {
        if (IsClass("gym") || IsClass("lab") || IsClass("rest"))
          SendBeeToTrain();
        else if (!IsClass("meter"))
          PlaySound();
      }
      // A click no step took: an upgrade on offer whose item is not in this world.
      if (m_MouseDetector->WasClicked() && mode != cGameInterface::kModeShop && !IsClass("meter")) PlaySound();
    }
    if (m_MouseDetector && m_RefNode) {
      // Read anew each step, so the detector stays on the node when the model moves.
      const cVector at = m_RefNode->GetWorldPosition();
      m_MouseDetector->SetPosition(at.x, at.y, at.z + NumberOf(this, "RefOffset"));
      UpdatePurchaseVisuals(t, owned, available);
    }
  }
  // A suspended item's detector is not collidable, and neither is a container's in day mode.
  if (ceMouseDetectorSphere* sphere = m_MouseDetector)
    sphere->SetCollidable(!IsSuspended() && !(IsClass("container") && mode == cGameInterface::kModeDay));
  for (cAnimatedObject* part : {m_Coin, m_Arrow}) {
    if (!part) continue;
    // Parts parked below -60 are hidden and made transparent; at exactly -60 they still show.
    const bool away = part->GetPosition().z < -60.0f;
    if (away) part->SetColor(0x000E0E0Eu);
    part->SetVisible(!away);
  }
  // An item whose state falls below offered, such as one just marked replaced, is suspended here.
  if (!available && !IsSuspended()) SetSuspended(true);
  cpSphere::Update(t, dt);
}

const cString& ceItem::TextOf(const cModule* module, const char* name) {
  // The result is a reference, so the text for a missing property has to outlive the call.
  // Otherwise it refers to the property's own text and changes with it.
  static const cString kEmpty;
  const cProperty* property = module->FindProperty(name);
  return property ? property->GetString() : kEmpty;
}

float ceItem::NumberOf(const cModule* module, const char* name) {
  // A missing property reads as 0, so an item whose script leaves out "Locked" and "Price" is
  // unlocked and free.
  const cProperty* property = module->FindProperty(name);
  return property ? property->GetValue(0) : 0.0f;
}
