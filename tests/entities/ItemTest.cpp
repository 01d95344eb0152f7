// Items: their purchase state and looks as they load, their parts about the
// ref node, their saved counts, and the rules that bees and flowers ask:
// free seeds and compost, packets from a bag, ownership along upgrade chains.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cSkin.h"
#include "interface/cGameInterface.h"

namespace {

// Builds a small world in memory, with models, animations and item scripts held as text, then
// plays a level in it and checks how the items behave. Files have to be added before the game
// starts and loads the level; the profile's item states are set between the start and the load,
// because loading an item reads them. The tests then drive the world frame by frame, or step one
// item by hand while the rest of the world stands still. Sounds are observed through the
// platform's log of file requests, which is shared state and is emptied by each look at it.
class ItemTest : public WorldFixture {
 protected:
  // Registers the files that the tests share, after the base fixture has set up its own. A test
  // that needs more adds them at its top, before it starts the game.
  void SetUp() override {
    WorldFixture::SetUp();
    AddData("Models/items/box.t3dt", BoxModel());
    AddData("Models/props/coin_a.t3dt", BugModel());
    AddData("Models/props/arrow_a.t3dt", BugModel());
    for (int pile = 1; pile <= 5; ++pile) AddData("Models/props/seed_0" + std::to_string(pile) + ".t3dt", BugModel());
    // Each row gives an item's name and the one script line that sets it apart. The last three
    // name each other as upgrades, a to b to c and back to a, so the chain closes into a circle.
    const char* const items[][2] = {
        {"free", "sp \"Price\" 0"},
        {"priced", "sp \"Price\" 10"},
        {"locked", "sp \"Locked\" 1"},
        {"bag", "sp \"ItemClass\" \"seed\""},
        {"chain_a", "sp \"Upgrade\" \"chain_b\""},
        {"chain_b", "sp \"Upgrade\" \"chain_c\""},
        {"chain_c", "sp \"Upgrade\" \"chain_a\""},
    };
    // The common lines give every one of these items the box model and a known "RefOffset" and
    // "RefSize"; the detector's height and radius are checked against the -2 and the 4.
    for (const auto& item : items)
      AddData(std::string("Scripts/Items/") + item[0] + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/box\"", "sp \"RefOffset\" -2",
                     "sp \"RefSize\" 4", item[1]}));
    AddData("Models/items/box_click.tant", BugAnimation());
    // This swing keys "ref_top" as well, so it comes to an end. The meter and "bag_1" use it
    // because their tests depend on the click animation finishing.
    AddData("Models/items/box_swing.tant", StillAnimation({{"ref_top", "1 2 -3"}}));
    // The table stands further down in the class; a member function's body may use it all the
    // same, since it is compiled as if the class were complete.
    for (const auto& [name, itemClass, level] : kSounding)
      AddData(std::string("Scripts/Items/") + name + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/box\"", "sp \"ClickAnim\" \"items/box_click\"",
                     ("sp \"ItemClass\" \"" + std::string(itemClass) + "\"").c_str(),
                     ("sp \"ItemLevel\" " + std::to_string(level)).c_str()}));
  }

  // One item for the use-sound test: the name serves both as the script's file name and as the
  // name the item is looked up by in the world, and the level is written as "ItemLevel".
  struct sSounding {
    const char* name;
    const char* itemClass;
    int level;
  };
  // The row order matters: the use-sound test pairs row i with entry i of its own list of expected
  // sounds, so a row added here needs an entry there. The two bins differ in level alone, and
  // sound different.
  static constexpr sSounding kSounding[] = {
      {"faucet_w1", "faucet", 0}, {"faucet_w2", "faucet", 0}, {"faucet_w3", "faucet", 0},
      {"faucet_w4", "faucet", 0}, {"faucet_x", "faucet", 0},  {"trash", "bin", 0},
      {"compost", "bin", 1},      {"hive", "hive", 2},        {"funnel", "funnel", 0},
  };
  // The sounds asked for since the last look.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    // A sound counts as heard when its file's path is resolved, so no audio has to play. The
    // folder is searched for anywhere in the path, and the 11 skipped characters are the length of
    // "Data/Audio/", leaving names such as "sfx/gui_click.ogg".
    for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve)) {
      const std::string path = call.path.GetText();
      const size_t at = path.find("Data/Audio/");
      if (at != std::string::npos) heard.push_back(path.substr(at + 11));
    }
    // Emptying the log makes the next look start from here. Tests also call this function and drop
    // the result, to forget sounds asked for earlier.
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
    // The new bones go right behind the first line of this exact text, line ending included, so
    // the base model must contain it: the insertion point is computed from where it is found.
    const std::string root = "*NEUTRALPOS 0 0 0\r\n";
    model.insert(model.find(root) + root.size(), bones);
    return model;
  }
  // A one-second animation that keys every node of such a model where it stands: a node
  // the animation leaves out would play on for ever.
  static std::string StillAnimation(std::initializer_list<std::pair<const char*, const char*>> nodes) {
    std::string keys;
    // Writes the same position at 0 and at 15, the two ends of the one second, with a rotation of
    // zero at both, so the node is animated but does not move.
    auto key = [&keys](const std::string& name, const std::string& at) {
      keys += Lines({("*BONE " + name).c_str(), ("*LOCALPOS 0 " + at).c_str(), ("*LOCALPOS 15 " + at).c_str(),
                     "*LOCALROT 0 0 0 0", "*LOCALROT 15 0 0 0"});
    };
    // The base model's own two nodes need keys too, for the same reason as the added ones.
    key("Body", "0 0 0");
    key("Skin", "0 0 0");
    for (const auto& [name, at] : nodes) key(name, at);
    return keys;
  }
  // A box whose reference node "ref_top" stands at (1, 2, -3) of its file.
  static std::string BoxModel() { return ModelWithNodes({{"ref_top", "1 2 -3"}}); }

  // Gives null when the entity found is not an item, so a misspelt name or a script that made
  // something else shows up as a null pointer at the caller.
  ceItem* Item(const char* name) const { return dynamic_cast<ceItem*>(World()->FindEntity(name)); }
  // Answers for the first node that has a skin, and for that skin's first subset. An empty string
  // means a skin without a material there, which the text for a model without any skin keeps
  // apart.
  static std::string MaterialOf(const ceItem* item) {
    cAnimatedObject* model = item->GetMainModel();
    for (int32_t i = 0; i < model->GetNodeCount(); ++i) {
      if (cSkin* skin = cAnimatedObject::SkinOf(model->GetNode(i)))
        return skin->GetSubsetMaterial(0) ? skin->GetSubsetMaterial(0)->GetName().GetText() : "";
    }
    return "<no mesh>";
  }
  static uint32_t ColorOf(const cAnimatedObject* part) {
    for (int32_t i = 0; i < part->GetNodeCount(); ++i) {
      if (cSkin* skin = cAnimatedObject::SkinOf(part->GetNode(i))) return skin->GetColor();
    }
    // Without a skin the answer is 0, transparent black. The faded-out colour the tests expect is
    // 0x00FFFFFF, so a part with no mesh cannot pass for one that has faded.
    return 0;
  }
  // Collects the bugs in the order of the world's children, whatever their class. The hive test
  // relies on that order to tell the first, second and third bee apart.
  std::vector<ceBug*> Bees() const {
    std::vector<ceBug*> bees;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      if (auto* bee = dynamic_cast<ceBug*>(World()->GetChild(i))) bees.push_back(bee);
    }
    return bees;
  }
  // Steps the item alone, as the world would.
  static void Run(ceItem* item, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole step, so a product that lands just
    // under a whole number does not lose one: 0.6 seconds gives 60 steps of 0.01.
    for (int32_t i = 0; i < static_cast<int32_t>(seconds * 100.0f + 0.5f); ++i) item->Update(0.01f, 0.01f);
  }
  // Equal but for the last bit a fade's blend may lose on each channel.
  static bool SameColor(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
      // The channels are widened to signed numbers before subtracting, so a difference can be
      // negative instead of wrapping. 0xFE against 0xFF gives -1 and passes; 0xFD against 0xFF
      // gives -2 and fails.
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -1 || d > 1) return false;
    }
    return true;
  }
  // Frames until the queued jobs (the bees' classes) have run: the test's own
  // calls into the items run outside a frame, where a job could run with them.
  void Settle() {
    EXPECT_TRUE(StepUntil([] { return cJobHandler::GetInstance()->GetQueueLength() == 0; }));
  }
  // Played past the level script's "start", and past the hive's bees it brings.
  void PlayStarted(const char* level = "fixture") {
    PlayWithProfile(level);
    EXPECT_TRUE(StepUntil([&] { return game->GetLevel()->IsStarted(); }));
    // These frames let the hive do its start work, which queues the bees' jobs. Waiting for the
    // queue first could find it empty and return before the bees had been asked for.
    Step(0.05f);
    Settle();
  }
  void PlayWithProfile(const char* level = "fixture") {
    Start();
    game->SetProfile("profile0");
    cProfile* profile = game->GetProfile();
    // Starting states, not final ones: the load moves "free" on from offered to owned and "priced"
    // from unseen to offered, while "locked" stays unseen. Set after the load, they would
    // overwrite its result instead of feeding it.
    profile->SetItemState("free", ceItem::kOffered);
    profile->SetItemState("priced", ceItem::kUnseen);
    profile->SetItemState("locked", ceItem::kUnseen);
    LoadAndPlay(std::string("LoadLevel ") + level);
  }
};

// Looks at three items that differ in price and lock, then at the parts the load made for them,
// and loads one again to see that the parts are reused.
TEST_F(ItemTest, AWorldItemShowsItsPurchaseStateAndMakesItsPartsAboutItsRefNode) {
  PlayWithProfile();
  cProfile* profile = game->GetProfile();
  struct sCase {
    const char* item;
    int32_t state;
    bool ghost;
  };
  // The states expected after the load. A price of 0 turns the offered item into an owned one; a
  // price of 10 leaves the item on offer and still a ghost; the lock keeps the third unseen.
  const sCase cases[] = {
      {"free", ceItem::kOwned, false}, {"priced", ceItem::kOffered, true}, {"locked", ceItem::kUnseen, true}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.item);
    ceItem* item = Item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_EQ(profile->GetItemState(c.item), c.state);
    EXPECT_EQ(MaterialOf(item) == "SYSTEM/yblendednotexture", c.ghost) << "a ghost until owned";
    // With a player the load shows every item; the update hides what is not on offer.
    EXPECT_EQ(item->IsSuspended(), c.state < ceItem::kOffered);
    item->SetLoaded(false);
    item->Load(c.item);
    EXPECT_FALSE(item->IsSuspended());
    item->Update(0.0f, 0.0f);
    EXPECT_EQ(item->IsSuspended(), c.state < ceItem::kOffered);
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
  // Loading turns a file's (x, y, z) into (-x, z, -y), so the ref node's (1, 2, -3) becomes (-1,
  // -3, -2). The "RefOffset" of -2 takes z to -4, where the detector stands, and the coin waits a
  // further 100 along, at -104.
  EXPECT_TRUE(Near(item->GetCoin()->GetPosition(), {-1.0f, -3.0f, -104.0f}));
  EXPECT_FALSE(item->GetCoin()->IsSaveable());
  ASSERT_NE(item->GetArrow(), nullptr);

  // A seed bag's fifteen piles, three groups of the five pictures.
  ceItem* bag = Item("bag");
  // All fifteen piles share one spot, 2.5 to the side of the ref node along x, and start hidden;
  // an update picks which of them to show.
  for (int32_t i = 0; i < ceItem::kSeedModels; ++i) {
    ASSERT_NE(bag->GetSeedModel(i), nullptr) << i;
    EXPECT_TRUE(bag->GetSeedModel(i)->IsSuspended()) << i;
    EXPECT_TRUE(Near(bag->GetSeedModel(i)->GetPosition(), {-3.5f, -3.0f, -2.0f})) << i;
  }

  // Loaded again, an item keeps its parts: one detector, one coin.
  cModule* coin = item->GetCoin();
  // The pointers are compared with those taken before the reload, so a part thrown away and made
  // anew would be noticed, as would a second one put in its place.
  item->SetLoaded(false);
  item->Load("free");
  EXPECT_EQ(item->GetCoin(), coin);
  EXPECT_EQ(item->GetMouseDetector(), detector);
  EXPECT_TRUE(Near(detector->GetPosition(), {-1.0f, -3.0f, -4.0f})) << "raised by \"RefOffset\"";
}

// The level is loaded here with no profile set. An item then shows by its script alone, that is by
// price and lock, and even the free one does not count as owned.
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
  // This item is not in the world. Its load reads the price from the script but leaves the
  // profile's state at unseen, where the same item loaded in the world would have moved it to
  // offered.
  ceItem prototype;
  prototype.Load("priced");
  EXPECT_EQ(profile->GetItemState("priced"), ceItem::kUnseen) << "a prototype only runs its script";
  EXPECT_FLOAT_EQ(prototype.GetProperty("Price"), 10.0f);
}

TEST_F(ItemTest, SavedCountsAreWholeAndTheBinsBagsComeBack) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  ceItem* bag = Item("bag");
  // The fraction is cut off, not rounded: 2.9 seeds are 2.
  bag->SetProperty("Save_Seeds", 2.9f);
  EXPECT_EQ(bag->GetSeeds(), 2);
  // Here 0.5 becomes 1 and not 0, so this value is treated as a yes or no and not cut to a whole
  // number like the seeds.
  bag->SetProperty("Save_BeesCreated", 0.5f);
  EXPECT_FLOAT_EQ(bag->GetProperty("Save_BeesCreated"), 1.0f);
  bag->SetCompostBags(2);
  const std::string saved = bag->Save(cString(), false).GetText();
  EXPECT_NE(saved.find("\"Save_CompostBags\" 2"), std::string::npos) << saved;
  ceItem copy;
  // Runs the same line that was just found in the saved text, so the two halves together cover the
  // way out and the way back.
  ExecuteLine(&copy, "sp \"Save_CompostBags\" 2");
  EXPECT_EQ(copy.GetCompostBags(), 2);
  // 2 and 5 would make 7; the addition stops at the limit.
  copy.AddCompostBags(5);
  EXPECT_EQ(copy.GetCompostBags(), ceItem::kMaxCompostBags);
  copy.SetCompostBags(-2);
  copy.ClampCompostBags();
  EXPECT_EQ(copy.GetCompostBags(), 0);
}

// Makes the flowers and packets for each case by hand, asks the bag, and clears them away again.
// The second half takes a packet out and then tries an empty bag.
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
  // Packets on their way cover planned places first, and what remains uncovered is taken off the
  // stock: 3 seeds, 2 places and 1 packet give 3 - (2 - 1) = 2. A packet with no place to cover
  // adds nothing, so the third case is 0. The result may fall below zero: 1 seed with 3 places
  // gives -2.
  const sCase cases[] = {{3, 1, 0, 0, 2}, {3, 2, 1, 0, 2}, {0, 0, 1, 0, 0}, {2, 0, 0, 1, 2}, {1, 3, 0, 0, -2}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seeds << " seeds, " << c.planned << " planned, " << c.onTheirWay
                                    << " on their way, " << c.lying << " lying");
    std::vector<cBody*> made;
    bag->SetSeeds(c.seeds);
    for (int32_t i = 0; i < c.planned; ++i) {
      // This flower keeps the index it was spawned with, which is the kind of the level 0 bag; the
      // one below is moved to kind 3 and must not change the answer.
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
      // Clickable tells a packet lying about from one on its way. The first packets, as many as
      // the case has on their way, are not clickable; the rest are, and those do not cover a
      // planned place.
      packet->SetClickable(i >= c.onTheirWay);
      made.push_back(packet);
    }
    EXPECT_EQ(bag->GetFreeSeeds(), c.free);
    // Everything made for this case has to go, since the bag counts over the whole world and
    // leftovers would shift the next case.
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
  // Counted before the failing call, so that a packet spawned and then not returned would still be
  // noticed.
  const int32_t children = World()->GetChildCount();
  EXPECT_EQ(bag->TakeSeed(), nullptr);
  EXPECT_EQ(World()->GetChildCount(), children) << "nothing spawned";
}

// Walks the circle of three upgrades with different owners along it. The states are written
// straight into the profile between the questions, without loading the items again.
TEST_F(ItemTest, AnUpgradeChainIsFollowedOnceAndACircleAnswersFalse) {
  PlayWithProfile();
  cProfile* profile = game->GetProfile();
  ceItem* a = Item("chain_a");
  ceItem* b = Item("chain_b");
  // With none of the three owned, the search from chain_a finds no owned upgrade and comes round
  // to its start. It has to stop there and answer false; asking twice shows that the warning is
  // given a single time.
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
  // The item costs 10, so the limit is tried from both sides: exactly 10 buys it, 9.5 does not.
  profile->SetProperty("TotalMoney", 10.0f);
  EXPECT_TRUE(Item("priced")->CanAfford()) << "equal money is enough";
  profile->SetProperty("TotalMoney", 9.5f);
  EXPECT_FALSE(Item("priced")->CanAfford());
}

TEST_F(ItemTest, AnItemsUseSoundGoesWithItsClickAnimationAndWaitsForItsEnd) {
  PlayWithProfile();
  // One entry for each row of the table of sounding items, in the same order. An empty entry means
  // the item is silent, which still leaves its click animation to play.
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
    // Throws away what was asked for up to now, so the next look holds this item's sound alone.
    Heard();
    item->PlaySound();
    EXPECT_EQ(Heard(), expected[i]);
    EXPECT_TRUE(item->GetMainModel()->IsAnimationPlaying()) << "the click animation plays with or without a sound";
    item->PlaySound();
    EXPECT_TRUE(Heard().empty()) << "not again while it plays";
  }

  // The material command: every subset, or the subsets of one file material.
  ceItem* tap = Item("faucet_w1");
  // The first word picks subsets by the material name in the model's file, the second names the
  // new material. A name that no subset has changes nothing, and the star takes them all.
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

// A gym is built from a script of its own, loaded twice, and then given timer values as a save
// would give them, before a bee is sent to it.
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
  // The world's child count catches a second training object or prop left behind by the reload,
  // which comparing one pointer would miss.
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
  // Writing the saved timer is enough to take the training up again: the object and the prop
  // appear and the model's animation plays without any update in between.
  gym->SetProperty("Save_SpecTimer", 4.0f);
  EXPECT_FALSE(object->IsSuspended());
  EXPECT_FALSE(gym->GetTrainingProp()->IsSuspended());
  EXPECT_TRUE(gym->GetMainModel()->IsAnimationPlaying());

  // A bee on its way is called back; one in training is kept.
  auto* bee = dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG"));
  // Back to 0, which means no training, so that the start below begins a new one and the bee is
  // still on its way.
  gym->SetProperty("Save_SpecTimer", 0.0f);
  gym->SetWorkerBee(bee);
  EXPECT_EQ(gym->GetWorkerBee(), bee);
  gym->StartTraining();
  // The timer starts at 0.01 and not at 0, because 0 stands for no training.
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
  // The two bins share class and model and differ in level alone: 1 makes a compost bin with
  // places for bags, 0 a trash can without them.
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
  // The promise is the stock less the flowers that still need compost and have a bee assigned: 1 -
  // 0 here, and 1 - 1 = 0 once the bee is set.
  EXPECT_EQ(bin->GetFreeCompost(), 1);
  auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity("needy", "FLOWER"));
  ExecuteLine(flower, "sp \"Save_CompostLeft\" 1");
  EXPECT_EQ(bin->GetFreeCompost(), 1) << "no bee sent yet";
  flower->SetWorkerBee(dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG")));
  EXPECT_EQ(bin->GetFreeCompost(), 0);
}

// Sets stock and planned places, updates the bag without letting time pass, and reads back which
// of the fifteen piles are visible.
TEST_F(ItemTest, ASeedBagShowsOnePileForItsStockAndForItsFreeSeedsAndABinItsBags) {
  PlayStarted();
  ceItem* bag = Item("bag");
  struct sCase {
    int32_t seeds;
    int32_t planned;
    std::vector<int32_t> shown;
  };
  // Piles 0 to 4 stand for the stock, 5 to 9 for the free seeds, 10 to 14 for free seeds beyond
  // five; in each group one pile shows, at the count less one, capped at five. With 7 seeds and 1
  // planned, the stock gives pile 4, the 6 free seeds give pile 9, and the one beyond five gives
  // pile 10.
  const sCase cases[] = {
      {0, 0, {}}, {1, 1, {0}}, {5, 0, {4, 9}}, {7, 1, {4, 9, 10}}, {12, 1, {4, 9, 14}}, {3, 0, {2, 7}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seeds << " seeds, " << c.planned << " planned");
    bag->SetSeeds(c.seeds);
    std::vector<cBody*> places;
    for (int32_t i = 0; i < c.planned; ++i) {
      auto* place = dynamic_cast<ceFlower*>(World()->SpawnEntity("place", "FLOWER"));
      place->SetState(ceFlower::kPlanned);
      places.push_back(place);
    }
    bag->Update(0.0f, 0.0f);
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < ceItem::kSeedModels; ++i) {
      if (!bag->GetSeedModel(i)->IsSuspended()) shown.push_back(i);
    }
    EXPECT_EQ(shown, c.shown);
    for (cBody* place : places) World()->RemoveEntity(place);
  }
}

TEST_F(ItemTest, ACompostBinShowsItsBagsAndTintsThosePromisedToAFlower) {
  // This bin's model has no nodes for bags, and the places are made even so.
  AddData("Models/items/bin.t3dt", ModelWithNodes({{"ref", "0 4 0"}}));
  AddData("Models/props/compost_bag_place.t3dt", BugModel());
  AddData("Scripts/Items/compost_bin.tsc", Lines({"sp \"WorldID\" \"meadow\"", "sp \"ItemClass\" \"bin\"",
                                                  "sp \"Model\" \"items/bin\"", "sp \"ItemLevel\" 1"}));
  PlayStarted();
  ceItem* bin = Item("compost_bin");
  bin->SetCompostBags(2);
  auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity("needy", "FLOWER"));
  ExecuteLine(flower, "sp \"Save_CompostLeft\" 1");
  flower->SetWorkerBee(dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG")));
  ASSERT_EQ(bin->GetFreeCompost(), 1);
  // Sixty steps, long enough for the colour fades to reach their ends before the colours are
  // compared.
  Run(bin, 0.6f);
  EXPECT_FALSE(bin->GetBagPlace(0)->IsSuspended());
  EXPECT_PRED2(SameColor, ColorOf(bin->GetBagPlace(0)), 0xFFFFFFFFu) << "free";
  EXPECT_FALSE(bin->GetBagPlace(1)->IsSuspended());
  // With 2 bags and 1 promised, the free bag takes the first place and the promised one the next,
  // which is tinted and partly transparent.
  EXPECT_PRED2(SameColor, ColorOf(bin->GetBagPlace(1)), 0xCF803030u) << "promised";
  EXPECT_TRUE(bin->GetBagPlace(2)->IsSuspended()) << "never there";
  // A bag taken fades out where it stood.
  bin->SetCompostBags(1);
  Run(bin, 0.6f);
  // A place that has shown a bag stays in the world and fades to clear white, unlike the third
  // place, which is still suspended.
  EXPECT_FALSE(bin->GetBagPlace(1)->IsSuspended());
  EXPECT_PRED2(SameColor, ColorOf(bin->GetBagPlace(1)), 0x00FFFFFFu);
}

TEST_F(ItemTest, AnOwnedHiveSpawnsItsBeesAboutItOnceTheLevelHasStartedAndNoMoreThanTen) {
  PlayStarted();
  ceItem* hive = Item("hive");
  ASSERT_EQ(hive->GetItemLevel(), 2);
  EXPECT_TRUE(hive->IsStartWorkDone());
  std::vector<ceBug*> bees = Bees();
  // The count is the level plus one.
  ASSERT_EQ(bees.size(), 3u) << "ItemLevel 2: three bees";
  EXPECT_EQ(bees[0]->GetBugClass(), "bee");
  // The first rests in front of the hive, the second to one side, the third to the other.
  const cVector r = hive->GetRefNode()->GetWorldPosition();
  struct sBox {
    float x0, x1, z0, z1;
  };
  // Ranges relative to the ref node, one row for each bee in spawning order: the least and
  // greatest x, then the least and greatest z. The height range is the same for all three and is
  // written into the checks below.
  const sBox rest[] = {{0, 0, -16, -3}, {8, 10, -16, -3}, {-10, -8, -18, -8}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const cVector base = bees[i]->GetBasePosition();
    // The small slack makes up for float rounding in the subtraction, which matters most for the
    // first bee, whose x has to match the ref node's.
    EXPECT_GE(base.x - r.x, rest[i].x0 - 1e-4f);
    EXPECT_LE(base.x - r.x, rest[i].x1 + 1e-4f);
    EXPECT_GE(base.y - r.y, 10.0f);
    EXPECT_LE(base.y - r.y, 14.0f);
    EXPECT_GE(base.z - r.z, rest[i].z0);
    EXPECT_LE(base.z - r.z, rest[i].z1);
  }
  Step(0.1f);
  EXPECT_EQ(Bees().size(), 3u) << "once per load";

  // In the shop the coin and the arrow turn half a turn a second, the two in opposite senses,
  // and the start work waits for the shop to close.
  hive->SetProperty("Save_BeesCreated", 0.0f);
  Hud()->SetMode(cGameInterface::kModeShop);
  // The turn about the part's own y axis, from its x axis before and after.
  const auto turn = [](const cMatrix& before, const cMatrix& after) {
    const cVector x0{before.m[0], before.m[1], before.m[2]}, x1{after.m[0], after.m[1], after.m[2]};
    const cVector y{before.m[4], before.m[5], before.m[6]};
    cVector cross;
    VectorCross(cross, x0, x1);
    // The cross product lies along the y axis, so its share along y carries the sign of the turn
    // and the dot product the cosine. Any scale of the x axes enters both alike and cancels in the
    // quotient.
    return std::atan2(VectorDot(cross, y) / VectorLength(y), VectorDot(x0, x1));
  };
  const cMatrix coin = hive->GetCoin()->GetLocalMatrix(), arrow = hive->GetArrow()->GetLocalMatrix();
  // Half a second at half a turn a second is a quarter turn, 1.5707963. That stays well short of
  // half a turn, where the sign of the angle would become ambiguous.
  hive->Update(0.5f, 0.0f);
  EXPECT_EQ(Bees().size(), 3u);
  const float coinTurn = turn(coin, hive->GetCoin()->GetLocalMatrix());
  EXPECT_NEAR(std::fabs(coinTurn), 1.5707963f, 1e-3f);
  EXPECT_NEAR(turn(arrow, hive->GetArrow()->GetLocalMatrix()), -coinTurn, 1e-3f);
  Hud()->SetMode(cGameInterface::kModeDay);
  hive->Update(0.01f, 0.0f);
  // The 3 bees of the first start work are still there, and closing the shop brings 3 more.
  EXPECT_EQ(Bees().size(), 6u);
  Settle();

  // A damaged save asks for thousands.
  hive->SetProperty("ItemLevel", 5000.0f);
  hive->SetProperty("Save_BeesCreated", 0.0f);
  hive->Update(0.01f, 0.0f);
  EXPECT_EQ(Bees().size(), 16u);
  Settle();
  EXPECT_EQ(Count("hive[ITEM]: Warning: Cannot spawn 5001 bees from hive 'hive'; spawning 10."), 1);
}

// The same level 2 hive that sends three bees elsewhere sends one in this level. The level's
// script has to be added before the game starts, like any other file.
TEST_F(ItemTest, ThePestHuntsHiveSendsOneBeeWhateverItsLevel) {
  AddData("Scripts/Levels/level_4_09.tsc", Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"",
                                                  "sp \"DayTime\" 600", "Script \"waitforload\"", "Script \"start\""}));
  PlayStarted("level_4_09");
  ASSERT_TRUE(StepUntil([&] { return Item("hive")->IsStartWorkDone(); }));
  EXPECT_EQ(Bees().size(), 1u);
}

// Feeds the level's order times to the meter by hand and steps the meter alone, so the time it
// sees is exactly what the test wrote.
TEST_F(ItemTest, TheHoneyMeterShowsTheOrdersTimeOnTheDialOfItsLengthAndRingsAsItRunsOut) {
  for (const char* part : {"face_a", "face_b", "face_c", "finger"})
    AddData(std::string("Models/items/honey_meter_") + part + ".t3dt", BugModel());
  AddData("Models/items/honey_meter_finger.tant", BugAnimation());
  AddData("Scripts/Items/meter.tsc", Lines({"sp \"WorldID\" \"meadow\"", "sp \"ItemClass\" \"meter\"",
                                            "sp \"Model\" \"items/box\"", "sp \"ClickAnim\" \"items/box_swing\""}));
  PlayStarted();
  ceItem* meter = Item("meter");
  cAnimatedObject* needle = meter->GetNeedle();
  ASSERT_NE(needle, nullptr);
  cLevel* level = game->GetLevel();
  // Writes both times together, the order's full length and what is left of it, as the meter reads
  // them from the level.
  auto order = [&](float max, float left) {
    level->SetProperty("Save_OrderTimeOutMax", max);
    level->SetProperty("Save_OrderTimeOut", left);
  };

  // The dial that fits the order's length.
  const std::pair<float, int32_t> dials[] = {{68.0f, 0}, {99.0f, 0}, {100.0f, 1}, {189.0f, 1}, {190.0f, 2}};
  for (const auto& [max, dial] : dials) {
    SCOPED_TRACE(max);
    order(max, max);
    // The dials cross-fade, so the colours are read after 0.6 seconds, when the old one has gone
    // clear and the new one is full.
    Run(meter, 0.6f);
    for (int32_t i = 0; i < ceItem::kMeterFaces; ++i)
      EXPECT_PRED2(SameColor, ColorOf(meter->GetMeterFace(i)), i == dial ? 0xFFFFFFFFu : 0x00FFFFFFu) << i;
  }

  // A 60-second order: the needle holds for 5 s, follows with a lag and stops 3 s before the end, where the bell rings.
  meter->SetProperty("Save_ClockTime", 0.0f);
  Heard();
  float firstBell = -1.0f;
  for (int32_t step = 1; step <= 6600; ++step) {
    // Computed from the step number and not summed up, so 6600 small additions cannot drift away
    // from the true time.
    const float elapsed = step * 0.01f;
    // The full length is 68 because the 5 seconds of hold and the 3 seconds before the end come on
    // top of the 60 the needle sweeps. It therefore reaches for 60 at 65 seconds, with 3 left.
    order(68.0f, 68.0f - elapsed);
    meter->Update(0.01f, 0.01f);
    if (step == 500) {
      EXPECT_NEAR(meter->GetNeedleValue(), 0.0f, 1e-4f) << "held for 5 s";
    }
    if (step == 600) {
      EXPECT_GT(meter->GetNeedleValue(), 0.1f);
    }
    // Once the first ring is found the left side is false and the log is no longer looked at, so
    // the time noted stays that of the first ring.
    if (firstBell < 0.0f && !Heard().empty()) {
      firstBell = elapsed;
      // The needle still lags when the bell rings, so the ring follows the order's time and not
      // the needle's place.
      EXPECT_LT(meter->GetNeedleValue(), 59.5f) << "behind the time";
    }
  }
  EXPECT_NEAR(firstBell, 65.0f, 0.02f);
  int32_t bells = 0;
  for (int32_t step = 0; step < 3000; ++step) {
    // Time is held at half a second left for 30 seconds, so the needle can catch up with 60 and
    // the bell's swing can end and begin again several times.
    order(68.0f, 0.5f);
    meter->Update(0.01f, 0.01f);
    bells += static_cast<int32_t>(Heard().size());
  }
  EXPECT_GT(bells, 1) << "again each time the bell's swing ends";
  EXPECT_NEAR(meter->GetNeedleValue(), 60.0f, 0.01f);
  EXPECT_NEAR(needle->GetAnimationTime(), 1.8f, 0.001f) << "the end of dial a's sweep";
  EXPECT_NEAR(meter->GetProperty("Save_ClockTime"), 60.0f, 0.01f);

  // An order the day's end cut to 8 s or less stands at the end of its dial.
  for (const float max : {8.0f, 6.0f}) {
    order(max, max / 2.0f);
    meter->Update(0.01f, 0.01f);
    EXPECT_FLOAT_EQ(needle->GetAnimationTime(), 1.8f) << max;
  }
  // Without an order the needle is left where it is.
  order(0.0f, 0.0f);
  const float value = meter->GetNeedleValue();
  // An arbitrary time put on the needle as a mark: had the update moved it without an order, the
  // mark would be gone.
  needle->SetAnimationTime(0, 0.7f);
  meter->Update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(meter->GetNeedleValue(), value);
  EXPECT_FLOAT_EQ(needle->GetAnimationTime(), 0.7f);
}

TEST_F(ItemTest, AClickOnASeedBagSelectsItsKindAndOtherClicksSoundTheItem) {
  AddData("Scripts/Items/bag_1.tsc",
          Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/box\"", "sp \"ClickAnim\" \"items/box_swing\"",
                 "sp \"ItemClass\" \"seed\"", "sp \"ItemLevel\" 1"}));
  AddData("Models/items/tap.t3dt",
          ModelWithNodes({{"ref", "0 0 0"}, {"water_flow", "1 0 0"}, {"water_stream", "2 0 0"}}));
  AddData("Models/items/tap_run.tant",
          StillAnimation({{"ref", "0 0 0"}, {"water_flow", "1 0 0"}, {"water_stream", "2 0 0"}}));
  AddData("Scripts/Items/tap.tsc", Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/tap\"",
                                          "sp \"ClickAnim\" \"items/tap_run\"", "sp \"ItemClass\" \"faucet\""}));
  PlayStarted();
  // Marks the detector as clicked, empties the sound log, steps the item once and returns what
  // that step asked for. The log is emptied after the marking and before the step, so that earlier
  // sounds do not count.
  auto click = [&](const char* name) {
    ceItem* item = Item(name);
    item->GetMouseDetector()->SetClicked();
    Heard();
    item->Update(0.01f, 0.0f);
    EXPECT_FALSE(item->GetMouseDetector()->IsClicked()) << name << ": the click is used";
    return Heard();
  };
  ASSERT_TRUE(game->GetLevel()->IsStarted());
  cLevel* level = game->GetLevel();
  EXPECT_EQ(click("bag_1"), std::vector<std::string>{"sfx/gui_click.ogg"});
  // The kind selected is the bag's level, which is 1 for this bag and 0 for the plain one below.
  EXPECT_EQ(World()->GetSelectedSeedKind(), 1);
  EXPECT_FLOAT_EQ(World()->GetSeedSelectionTimer(), 0.0f);
  EXPECT_TRUE(Item("bag_1")->GetMainModel()->IsAnimationPlaying());
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 1.0f) << "the lesson's seed was picked";
  EXPECT_EQ(click("bag"), std::vector<std::string>{"sfx/gui_click.ogg"});
  EXPECT_EQ(World()->GetSelectedSeedKind(), 0);
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 1.0f) << "only kind 1 is the lesson's";
  EXPECT_EQ(click("trash"), std::vector<std::string>{"sfx/item_trashcan.ogg"});
  EXPECT_EQ(click("hive"), std::vector<std::string>{"sfx/item_hive.ogg"});
  EXPECT_TRUE(click("funnel").empty());
  EXPECT_TRUE(Item("funnel")->GetMainModel()->IsAnimationPlaying()) << "no sound, but the click animation";

  // A tap runs water while its click animation plays.
  ceItem* tap = Item("tap");
  EXPECT_TRUE(click("tap").empty());
  EXPECT_FLOAT_EQ(tap->GetWaterFlow().GetRate(), 0.0f) << "the water starts on the step after the click";
  tap->Update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(tap->GetWaterFlow().GetRate(), 100.0f);
  EXPECT_TRUE(Near(tap->GetWaterFlow().GetPosition(), {-1.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(tap->GetWaterStream().GetRate(), 60.0f);
  EXPECT_TRUE(Near(tap->GetWaterStream().GetPosition(), {-2.0f, 0.0f, 0.0f}));
  // Two seconds outlast the one-second click animation, and the water has to stop with it.
  Run(tap, 2.0f);
  ASSERT_FALSE(tap->GetMainModel()->IsAnimationPlaying());
  EXPECT_FLOAT_EQ(tap->GetWaterFlow().GetRate(), 0.0f);
  EXPECT_FLOAT_EQ(tap->GetWaterStream().GetRate(), 0.0f);
  // Its sparks' holder leaves while it runs: the water lets go of that system at once.
  EXPECT_EQ(tap->GetWaterFlow().GetSystemCount(), 1);
  click("tap");
  tap->Update(0.01f, 0.01f);
  World()->DespawnEntity("ps_spark");
  EXPECT_EQ(tap->GetWaterFlow().GetSystemCount(), 0);
  EXPECT_EQ(tap->GetWaterStream().GetSystemCount(), 0);
  // Half a second stays within the animation, so the tap is still meant to run although its
  // particle system has gone.
  Run(tap, 0.5f);
  EXPECT_FLOAT_EQ(tap->GetWaterFlow().GetRate(), 100.0f) << "it still runs, with nowhere to emit";

  // Before the level starts a seed bag's click selects nothing: it is only the bag's animation.
  World()->SelectSeedKind(-1);
  // Lets the animation of the earlier click run out first; otherwise finding it playing afterwards
  // would prove nothing about the new click.
  Run(Item("bag_1"), 2.0f);
  ASSERT_FALSE(Item("bag_1")->GetMainModel()->IsAnimationPlaying());
  level->ClearStarted();
  EXPECT_TRUE(click("bag_1").empty());
  EXPECT_TRUE(Item("bag_1")->GetMainModel()->IsAnimationPlaying());
  EXPECT_EQ(World()->GetSelectedSeedKind(), -1);
}

// Follows one item from hidden to offered, moves a coin by hand to see when it is drawn, and
// checks a container's flowers and clicks.
TEST_F(ItemTest, AnItemNotOnOfferIsHiddenAndItsDetectorTakesNoClicksWhileHidden) {
  AddData("Models/items/pots.t3dt", ModelWithNodes({{"ref", "0 4 0"}, {"pot_1", "5 0 0"}, {"pot_2", "-5 0 0"}}));
  AddData("Scripts/Items/pots.tsc",
          Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/pots\"", "sp \"ItemClass\" \"container\""}));
  PlayStarted();
  ceItem* locked = Item("locked");
  EXPECT_TRUE(locked->IsSuspended());
  EXPECT_FALSE(locked->GetMouseDetector()->IsCollidable());
  ceItem* owned = Item("free");
  EXPECT_TRUE(owned->GetMouseDetector()->IsCollidable());
  EXPECT_FALSE(owned->GetCoin()->IsVisible()) << "put away below the field";
  EXPECT_FALSE(owned->GetArrow()->IsVisible());
  // The coin's visibility goes by where it stands and is worked out anew by the update: hidden at
  // its resting place, shown at a z of -50.
  owned->GetCoin()->SetPosition(0.0f, 0.0f, -50.0f);
  owned->Update(0.0f, 0.0f);
  EXPECT_TRUE(owned->GetCoin()->IsVisible());

  // Offered now: shown by its load, and clickable from the update after.
  game->GetProfile()->SetItemState("locked", ceItem::kOffered);
  locked->SetLoaded(false);
  locked->Load("locked");
  locked->Update(0.0f, 0.0f);
  EXPECT_FALSE(locked->IsSuspended());
  EXPECT_TRUE(locked->GetMouseDetector()->IsCollidable());

  // A container plants a flower at each node but its ref, and takes clicks only outside the day.
  ceItem* pots = Item("pots");
  std::vector<cVector> flowers;
  for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
    auto* flower = dynamic_cast<ceFlower*>(World()->GetChild(i));
    // Searching backwards from position 0 can match at the very start alone, so this keeps flowers
    // whose names begin with "flower".
    if (flower && std::string(flower->GetName().GetText()).rfind("flower", 0) == 0)
      flowers.push_back(flower->GetPosition());
  }
  auto near = [&](const cVector& at) {
    return std::any_of(flowers.begin(), flowers.end(), [&](const cVector& f) { return Near(f, at); });
  };
  // The pots at x 5 and -5 in the file swap sides when the loader turns the model, and the ref
  // node's (0, 4, 0) becomes (0, 0, -4), where no flower may stand.
  EXPECT_TRUE(near({-5.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(near({5.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(near({0.0f, 0.0f, -4.0f})) << "none at the ref node";
  Hud()->SetMode(cGameInterface::kModeDay);
  pots->Update(0.0f, 0.0f);
  EXPECT_FALSE(pots->GetMouseDetector()->IsCollidable());
  Hud()->SetMode(cGameInterface::kModeShop);
  pots->Update(0.0f, 0.0f);
  EXPECT_TRUE(pots->GetMouseDetector()->IsCollidable());
}

}  // namespace
