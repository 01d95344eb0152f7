// Items: their purchase state and looks as they load, their parts about the
// ref node, their saved counts, and the rules that bees and flowers ask:
// free seeds and compost, packets from a bag, ownership along upgrade chains.

#include <string>
#include <utility>

#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cSkin.h"

namespace {

class ItemTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AddData("Models/items/box.t3dt", BoxModel());
    AddData("Models/props/coin_a.t3dt", BugModel());
    AddData("Models/props/arrow_a.t3dt", BugModel());
    for (int pile = 1; pile <= 5; ++pile) AddData("Models/props/seed_0" + std::to_string(pile) + ".t3dt", BugModel());
    const char* const items[][2] = {
        {"free", "sp \"Price\" 0"},
        {"priced", "sp \"Price\" 10"},
        {"locked", "sp \"Locked\" 1"},
        {"bag", "sp \"ItemClass\" \"seed\""},
        {"chain_a", "sp \"Upgrade\" \"chain_b\""},
        {"chain_b", "sp \"Upgrade\" \"chain_c\""},
        {"chain_c", "sp \"Upgrade\" \"chain_a\""},
    };
    for (const auto& item : items)
      AddData(std::string("Scripts/Items/") + item[0] + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/box\"", "sp \"RefOffset\" -2",
                     "sp \"RefSize\" 4", item[1]}));
    AddData("Models/items/box_click.tant", BugAnimation());
    for (const auto& [name, itemClass, level] : kSounding)
      AddData(std::string("Scripts/Items/") + name + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/box\"", "sp \"ClickAnim\" \"items/box_click\"",
                     ("sp \"ItemClass\" \"" + std::string(itemClass) + "\"").c_str(),
                     ("sp \"ItemLevel\" " + std::to_string(level)).c_str()}));
  }

  struct sSounding {
    const char* name;
    const char* itemClass;
    int level;
  };
  static constexpr sSounding kSounding[] = {
      {"faucet_w1", "faucet", 0}, {"faucet_w2", "faucet", 0}, {"faucet_w3", "faucet", 0},
      {"faucet_w4", "faucet", 0}, {"faucet_x", "faucet", 0},  {"trash", "bin", 0},
      {"compost", "bin", 1},      {"hive", "hive", 2},        {"funnel", "funnel", 0},
  };
  // The sounds asked for since the last look.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve)) {
      const std::string path = call.path.GetText();
      const size_t at = path.find("Data/Audio/");
      if (at != std::string::npos) heard.push_back(path.substr(at + 11));
    }
    platform.GetFiles().ClearCalls();
    return heard;
  }

  // The fixture's one-triangle model with more bones under its body, each at its place.
  static std::string ModelWithNodes(std::initializer_list<std::pair<const char*, const char*>> nodes) {
    std::string model = BugModel();
    std::string bones;
    for (const auto& [name, at] : nodes)
      bones +=
          Lines({("*BONE " + std::string(name)).c_str(), "*PARENT Body", ("*NEUTRALPOS " + std::string(at)).c_str()});
    const std::string root = "*NEUTRALPOS 0 0 0\r\n";
    model.insert(model.find(root) + root.size(), bones);
    return model;
  }
  // A box whose reference node "ref_top" stands at (1, 2, -3) of its file.
  static std::string BoxModel() { return ModelWithNodes({{"ref_top", "1 2 -3"}}); }

  ceItem* Item(const char* name) const { return dynamic_cast<ceItem*>(World()->FindEntity(name)); }
  static std::string MaterialOf(const ceItem* item) {
    cAnimatedObject* model = item->GetMainModel();
    for (int32_t i = 0; i < model->GetNodeCount(); ++i) {
      if (cSkin* skin = cAnimatedObject::SkinOf(model->GetNode(i)))
        return skin->GetSubsetMaterial(0) ? skin->GetSubsetMaterial(0)->GetName().GetText() : "";
    }
    return "<no mesh>";
  }
  void PlayWithProfile() {
    Start();
    game->SetProfile("profile0");
    cProfile* profile = game->GetProfile();
    profile->SetItemState("free", ceItem::kOffered);
    profile->SetItemState("priced", ceItem::kUnseen);
    profile->SetItemState("locked", ceItem::kUnseen);
    LoadAndPlay("LoadLevel fixture");
  }
};

TEST_F(ItemTest, AWorldItemShowsItsPurchaseStateAndMakesItsPartsAboutItsRefNode) {
  PlayWithProfile();
  cProfile* profile = game->GetProfile();
  struct sCase {
    const char* item;
    int32_t state;
    bool ghost;
  };
  const sCase cases[] = {
      {"free", ceItem::kOwned, false}, {"priced", ceItem::kOffered, true}, {"locked", ceItem::kUnseen, true}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.item);
    ceItem* item = Item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_EQ(profile->GetItemState(c.item), c.state);
    EXPECT_EQ(item->IsSuspended(), c.state < ceItem::kOffered)
        << "the load shows every item; the update hides the locked";
    EXPECT_EQ(MaterialOf(item) == "SYSTEM/yblendednotexture", c.ghost) << "a ghost until owned";
  }

  // The ref node is found by its prefix; the detector, coin and arrow stand about it.
  ceItem* item = Item("free");
  ASSERT_NE(item->GetRefNode(), nullptr);
  EXPECT_EQ(item->GetRefNode()->GetName(), "ref_top");
  ceMouseDetectorSphere* detector = item->GetMouseDetector();
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->GetOwner(), item);
  EXPECT_FLOAT_EQ(detector->GetRadius(), 4.0f);
  // The model stands as loading turned it: the node at (-1, -3, -2) in the world.
  EXPECT_TRUE(Near(item->GetRefNode()->GetWorldPosition(), {-1.0f, -3.0f, -2.0f}));
  ASSERT_NE(item->GetCoin(), nullptr);
  EXPECT_TRUE(Near(item->GetCoin()->GetPosition(), {-1.0f, -3.0f, -104.0f}));
  EXPECT_FALSE(item->GetCoin()->IsSaveable());
  ASSERT_NE(item->GetArrow(), nullptr);

  // A seed bag's fifteen piles, three groups of the five pictures.
  ceItem* bag = Item("bag");
  for (int32_t i = 0; i < ceItem::kSeedModels; ++i) {
    ASSERT_NE(bag->GetSeedModel(i), nullptr) << i;
    EXPECT_TRUE(bag->GetSeedModel(i)->IsSuspended()) << i;
    EXPECT_TRUE(Near(bag->GetSeedModel(i)->GetPosition(), {-3.5f, -3.0f, -2.0f})) << i;
  }

  // Loaded again, an item keeps its parts: one detector, one coin.
  cModule* coin = item->GetCoin();
  item->SetLoaded(false);
  item->Load("free");
  EXPECT_EQ(item->GetCoin(), coin);
  EXPECT_EQ(item->GetMouseDetector(), detector);
  EXPECT_TRUE(Near(detector->GetPosition(), {-1.0f, -3.0f, -4.0f})) << "raised by \"RefOffset\"";
}

TEST_F(ItemTest, WithoutAPlayerOnlyAFreeUnlockedItemShowsAndAPrototypeTouchesNoProfile) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  EXPECT_FALSE(Item("free")->IsSuspended());
  EXPECT_TRUE(Item("priced")->IsSuspended());
  EXPECT_TRUE(Item("locked")->IsSuspended());
  EXPECT_FALSE(Item("free")->IsOwned());

  game->SetProfile("profile0");
  cProfile* profile = game->GetProfile();
  profile->SetItemState("priced", ceItem::kUnseen);
  ceItem prototype;
  prototype.Load("priced");
  EXPECT_EQ(profile->GetItemState("priced"), ceItem::kUnseen) << "a prototype only runs its script";
  EXPECT_FLOAT_EQ(prototype.GetProperty("Price"), 10.0f);
}

TEST_F(ItemTest, SavedCountsAreWholeAndTheBinsBagsComeBack) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  ceItem* bag = Item("bag");
  bag->SetProperty("Save_Seeds", 2.9f);
  EXPECT_EQ(bag->GetSeeds(), 2);
  bag->SetProperty("Save_BeesCreated", 0.5f);
  EXPECT_FLOAT_EQ(bag->GetProperty("Save_BeesCreated"), 1.0f);
  bag->SetCompostBags(2);
  const std::string saved = bag->Save(cString(), false).GetText();
  EXPECT_NE(saved.find("\"Save_CompostBags\" 2"), std::string::npos) << saved;
  ceItem copy;
  ExecuteLine(&copy, "sp \"Save_CompostBags\" 2");
  EXPECT_EQ(copy.GetCompostBags(), 2);
  copy.AddCompostBags(5);
  EXPECT_EQ(copy.GetCompostBags(), ceItem::kMaxCompostBags);
  copy.SetCompostBags(-2);
  copy.ClampCompostBags();
  EXPECT_EQ(copy.GetCompostBags(), 0);
}

TEST_F(ItemTest, ASeedBagPromisesWhatItHoldsLessThePlannedPlacesOfItsKind) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  ceItem* bag = Item("bag");
  ASSERT_EQ(bag->GetItemLevel(), 0);
  struct sCase {
    int32_t seeds;
    int32_t planned;
    int32_t onTheirWay;
    int32_t lying;
    int32_t free;
  };
  const sCase cases[] = {{3, 1, 0, 0, 2}, {3, 2, 1, 0, 2}, {0, 0, 1, 0, 0}, {2, 0, 0, 1, 2}, {1, 3, 0, 0, -2}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seeds << " seeds, " << c.planned << " planned, " << c.onTheirWay
                                    << " on their way, " << c.lying << " lying");
    std::vector<cBody*> made;
    bag->SetSeeds(c.seeds);
    for (int32_t i = 0; i < c.planned; ++i) {
      auto* place = dynamic_cast<ceFlower*>(World()->SpawnEntity("place", "FLOWER"));
      place->SetState(ceFlower::kPlanned);
      made.push_back(place);
      // Another kind's planned place counts for another bag.
      auto* other = dynamic_cast<ceFlower*>(World()->SpawnEntity("other", "FLOWER"));
      other->SetFlowerIndex(3, false);
      other->SetState(ceFlower::kPlanned);
      made.push_back(other);
    }
    for (int32_t i = 0; i < c.onTheirWay + c.lying; ++i) {
      auto* packet = dynamic_cast<ceCollectible*>(World()->SpawnEntity("seed", "COLLECTIBLE"));
      packet->SetClass(ceCollectible::kSeedPacket);
      packet->SetSubIndex(0);
      packet->SetClickable(i >= c.onTheirWay);
      made.push_back(packet);
    }
    EXPECT_EQ(bag->GetFreeSeeds(), c.free);
    for (cBody* body : made) World()->RemoveEntity(body);
  }

  // A packet from the bag knows its kind and where it came from; an empty bag gives none.
  bag->SetSeeds(1);
  ceCollectible* packet = bag->TakeSeed();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(bag->GetSeeds(), 0);
  EXPECT_EQ(packet->GetClass(), ceCollectible::kSeedPacket);
  EXPECT_EQ(packet->GetSubIndex(), 0);
  EXPECT_EQ(packet->GetReferenceObject(), bag);
  const int32_t children = World()->GetChildCount();
  EXPECT_EQ(bag->TakeSeed(), nullptr);
  EXPECT_EQ(World()->GetChildCount(), children) << "nothing spawned";
}

TEST_F(ItemTest, AnUpgradeChainIsFollowedOnceAndACircleAnswersFalse) {
  PlayWithProfile();
  cProfile* profile = game->GetProfile();
  ceItem* a = Item("chain_a");
  ceItem* b = Item("chain_b");
  for (const char* name : {"chain_a", "chain_b", "chain_c"}) profile->SetItemState(name, ceItem::kOffered);
  EXPECT_FALSE(a->IsSuperseded());
  EXPECT_FALSE(a->IsSuperseded());
  EXPECT_EQ(Count("chain_a[ITEM]: Warning: Cannot follow upgrade of item 'chain_a'."), 1) << "told once";

  // The owned upgrade two steps up: A is superseded without being marked; B, one step below it, is marked.
  profile->SetItemState("chain_c", ceItem::kOwned);
  EXPECT_TRUE(a->IsSuperseded());
  EXPECT_EQ(profile->GetItemState("chain_a"), ceItem::kOffered);
  EXPECT_TRUE(b->IsSuperseded());
  EXPECT_EQ(profile->GetItemState("chain_b"), ceItem::kReplaced);
  EXPECT_TRUE(b->IsUpgradeTarget());
  EXPECT_EQ(b->FindUpgrade(), Item("chain_c"));

  // Owned with its upgrade offered; priced as the money stands.
  profile->SetItemState("chain_b", ceItem::kOwned);
  profile->SetItemState("chain_c", ceItem::kOffered);
  EXPECT_TRUE(b->IsUpgradeOffered());
  profile->SetItemState("chain_c", ceItem::kReplaced);
  EXPECT_FALSE(b->IsUpgradeOffered());
  profile->SetProperty("TotalMoney", 10.0f);
  EXPECT_TRUE(Item("priced")->CanAfford()) << "equal money is enough";
  profile->SetProperty("TotalMoney", 9.5f);
  EXPECT_FALSE(Item("priced")->CanAfford());
}

TEST_F(ItemTest, AnItemsUseSoundGoesWithItsClickAnimationAndWaitsForItsEnd) {
  PlayWithProfile();
  const std::vector<std::string> expected[] = {
      {"sfx/item_faucetb.ogg"},
      {"sfx/item_well.ogg"},
      {"sfx/item_faucet.ogg"},
      {"sfx/item_well.ogg"},
      {},
      {"sfx/item_trashcan.ogg"},
      {"sfx/item_compost.ogg"},
      {"sfx/item_hive.ogg"},
      {},
  };
  for (size_t i = 0; i < std::size(kSounding); ++i) {
    SCOPED_TRACE(kSounding[i].name);
    ceItem* item = Item(kSounding[i].name);
    ASSERT_NE(item, nullptr);
    Heard();
    item->PlaySound();
    EXPECT_EQ(Heard(), expected[i]);
    EXPECT_TRUE(item->GetMainModel()->IsAnimationPlaying()) << "the click animation plays with or without a sound";
    item->PlaySound();
    EXPECT_TRUE(Heard().empty()) << "not again while it plays";
  }

  // The material command: every subset, or the subsets of one file material.
  ceItem* tap = Item("faucet_w1");
  ExecuteLine(tap, "SetMaterial skin SYSTEM/lighted");
  EXPECT_EQ(MaterialOf(tap), "SYSTEM/lighted");
  ExecuteLine(tap, "SetMaterial shadow SYSTEM/blended");
  EXPECT_EQ(MaterialOf(tap), "SYSTEM/lighted") << "no subset of that name";
  ExecuteLine(tap, "SetMaterial * SYSTEM/a_metal_01");
  EXPECT_EQ(MaterialOf(tap), "SYSTEM/a_metal_01");
  ceItem prototype;
  ExecuteLine(&prototype, "SetMaterial * SYSTEM/lighted");
  EXPECT_EQ(prototype.GetMainModel(), nullptr) << "nothing to dress";
  // Written after the load, the model properties change the text only.
  const int32_t nodes = tap->GetMainModel()->GetNodeCount();
  tap->SetStringProperty("Model", "items/missing");
  EXPECT_EQ(tap->GetMainModel()->GetNodeCount(), nodes);
  EXPECT_EQ(CountHolding("items/missing"), 0);
}

TEST_F(ItemTest, ATrainingPlaceHasOneTrainingObjectAndASavedTrainingGoesOn) {
  AddData("Models/items/box_train.tant", BugAnimation());
  AddData("Scripts/Items/gym.tsc", Lines({"sp \"WorldID\" \"meadow\"", "sp \"ItemClass\" \"gym\"",
                                          "sp \"Model\" \"items/box\"", "sp \"SpecAnim\" \"items/box_train\""}));
  PlayWithProfile();
  ceItem* gym = Item("gym");
  cBody* object = gym->GetTrainingObject();
  ASSERT_NE(object, nullptr);
  ASSERT_NE(gym->GetTrainingProp(), nullptr);
  ASSERT_NE(gym->GetPipeIcon(), nullptr);
  EXPECT_TRUE(object->IsSuspended());
  EXPECT_FALSE(object->IsSaveable());
  const int32_t children = World()->GetChildCount();
  gym->SetLoaded(false);
  gym->Load("gym");
  EXPECT_EQ(gym->GetTrainingObject(), object);
  EXPECT_EQ(World()->GetChildCount(), children) << "loaded twice, made once";
  EXPECT_EQ(gym->GetModelCount(), 1) << "one pipe icon";

  // A training a save broke off goes on; 0 or 8 and more do not start it.
  for (const float timer : {0.0f, 8.0f}) {
    gym->SetProperty("Save_SpecTimer", timer);
    EXPECT_TRUE(object->IsSuspended()) << timer;
  }
  gym->SetProperty("Save_SpecTimer", 4.0f);
  EXPECT_FALSE(object->IsSuspended());
  EXPECT_FALSE(gym->GetTrainingProp()->IsSuspended());
  EXPECT_TRUE(gym->GetMainModel()->IsAnimationPlaying());

  // A bee on its way is called back; one in training is kept.
  auto* bee = dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG"));
  gym->SetProperty("Save_SpecTimer", 0.0f);
  gym->SetWorkerBee(bee);
  EXPECT_EQ(gym->GetWorkerBee(), bee);
  gym->StartTraining();
  EXPECT_FLOAT_EQ(gym->GetTrainingTimer(), 0.01f);
  EXPECT_EQ(gym->GetWorkerBee(), nullptr) << "training, not on its way";
  gym->ReleaseWorkerBee();
  EXPECT_EQ(gym->GetStringProperty("Save_WorkerBeeID"), "bee");
}

TEST_F(ItemTest, AnOwnedCompostBinHasItsBagPlacesAndPromisesTheBagsNoFlowerWaitsFor) {
  AddData("Models/items/bin.t3dt", ModelWithNodes({{"ref", "0 4 0"},
                                                   {"compost_bag_pos_1", "2 0 0"},
                                                   {"compost_bag_pos_2", "4 0 0"},
                                                   {"compost_bag_pos_3", "6 0 0"}}));
  AddData("Models/props/compost_bag_place.t3dt", BugModel());
  for (const char* bin : {"compost_bin", "trash_can"})
    AddData(std::string("Scripts/Items/") + bin + ".tsc",
            Lines({"sp \"WorldID\" \"meadow\"", "sp \"ItemClass\" \"bin\"", "sp \"Model\" \"items/bin\"",
                   std::string(bin) == "trash_can" ? "sp \"ItemLevel\" 0" : "sp \"ItemLevel\" 1"}));
  PlayWithProfile();
  ceItem* bin = Item("compost_bin");
  for (int32_t i = 0; i < ceItem::kBagPlaces; ++i) {
    cAnimatedObject* place = bin->GetBagPlace(i);
    ASSERT_NE(place, nullptr) << i;
    EXPECT_TRUE(place->IsSuspended());
    // Turned up by the loader: the text's (2i + 2, 0, 0) stands at world (-(2i + 2), 0, 0).
    EXPECT_TRUE(Near(place->GetPosition(), {-2.0f * (i + 1), 0.0f, 0.0f})) << i;
  }
  EXPECT_EQ(Item("trash_can")->GetBagPlace(0), nullptr) << "a trash can shows no bags";

  // One bag, one flower waiting for compost with a bee on its way: nothing left to promise.
  bin->SetCompostBags(1);
  EXPECT_EQ(bin->GetFreeCompost(), 1);
  auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity("needy", "FLOWER"));
  ExecuteLine(flower, "sp \"Save_CompostLeft\" 1");
  EXPECT_EQ(bin->GetFreeCompost(), 1) << "no bee sent yet";
  flower->SetWorkerBee(dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG")));
  EXPECT_EQ(bin->GetFreeCompost(), 0);
}

}  // namespace
