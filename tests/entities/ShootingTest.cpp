// The blooming defenders: the cactus's volleys at the walking pests, the
// rose's two thorns and its mark on a bumblebee, the weed's warning and its
// projectile, which finds a worker bee by itself and slows it down.

#include <set>
#include <string>
#include <vector>

#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceLight.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"

namespace {

// A model whose bones stand where given, and an animation that keys them all.
std::string Rig(const std::vector<std::pair<std::string, std::string>>& bones) {
  // Each named bone hangs from Body, which stands at the origin, so its NEUTRALPOS is an offset
  // from the model's own place. The skin is a single triangle whose three vertices all follow Body
  // with weight 1, so the named bones carry no geometry and serve only as nodes.
  std::string out = "*BONE Body\r\n*PARENT Scene_Root\r\n*NEUTRALPOS 0 0 0\r\n";
  for (const auto& [name, at] : bones) out += "*BONE " + name + "\r\n*PARENT Body\r\n*NEUTRALPOS " + at + "\r\n";
  return out + Lines({"*MESH Skin", "*PARENT Body", "*VERTICES 3", "0 0 0", "-1 0 0", "0 1 0", "*INDICES 1", "0 1 2",
                      "*CLUSTER skin", "0", "*DEFORMERS", "Body", "*WEIGHTS", "1", "1", "1"});
}
// Takes the same list as Rig, so the bones of a model and of its animation agree in name and
// place.
std::string Keys(const std::vector<std::pair<std::string, std::string>>& bones) {
  std::string out;
  // Body is added first, so even an empty list gives an animation with one keyed bone.
  std::vector<std::pair<std::string, std::string>> all = {{"Body", "0 0 0"}};
  all.insert(all.end(), bones.begin(), bones.end());
  // The two position keys, at 0 and 15, hold the same value: the bones stand still while the
  // animation plays, and a node's place does not depend on how far it has run.
  for (const auto& [name, at] : all)
    out += "*BONE " + name + "\r\n*LOCALPOS 0 " + at + "\r\n*LOCALPOS 15 " + at + "\r\n*LOCALROT 0 0 0 0\r\n";
  return out;
}

// Builds a small world with three flower kinds and four bug classes. The tests place entities by
// hand and update them one by one, so an entity whose Update is not called keeps its place and
// timers unless another one acts on it.
class ShootingTest : public WorldFixture {
 protected:
  // The order matters: the base fixture first, then the data files, then Start and the level load.
  // The kinds table reads bareModels, so the flag has to be final before this runs.
  void SetUp() override {
    WorldFixture::SetUp();
    using tBones = std::vector<std::pair<std::string, std::string>>;
    // Four nodes on a cross, 8 units out along x and z, so pests on opposite sides have different
    // nearest nodes.
    const tBones cactus = {
        {"shoot_01", "8 0 0"}, {"shoot_02", "-8 0 0"}, {"shoot_03", "0 0 8"}, {"shoot_04", "0 0 -8"}};
    const tBones rose = {{"shoot", "2 0 0"}, {"shoot1", "-2 0 0"}};
    const tBones weed = {{"null_nectar", "0 3 0"}};
    const struct {
      const char* number;
      const char* model;
      tBones bones;
    } kinds[] = {{"07", "flowers/cactus", bareModels ? tBones{} : cactus},
                 {"08", "flowers/rose", bareModels ? tBones{} : rose},
                 {"09", "flowers/weed", weed}};
    for (const auto& kind : kinds) {
      AddData(std::string("Scripts/Flowers/flower_") + kind.number + ".tsc",
              Lines({("sp \"Model\" \"" + std::string(kind.model) + "\"").c_str(), "sp \"PostModel\" \"flowers/post\"",
                     "sp \"NectarMidTime\" 100", "sp \"Nectars\" 1"}));
      // Five stage models per kind, of which only the third gets the nodes. That is the one NodeAt
      // looks into; the others have Body alone.
      for (int stage = 1; stage <= 5; ++stage) {
        const std::string name = std::string("Models/") + kind.model + "_0" + std::to_string(stage);
        AddData(name + ".t3dt", Rig(stage == 3 ? kind.bones : tBones{}));
        AddData(name + ".tant", Keys(stage == 3 ? kind.bones : tBones{}));
      }
      AddData(std::string("Models/") + kind.model + "_03_shoot.tant", Keys(kind.bones));
    }
    AddData("Models/flowers/post.t3dt", BugModel());
    AddData("Models/flowers/post.tant", BugAnimation());
    // MaxHealth 3 is what the three-volley test counts on: a change here changes the number of
    // thorns needed.
    for (const char* bug : {"bee", "bumblebee", "runner", "caterpillar"})
      AddData(std::string("Scripts/Bugs/") + bug + ".tsc",
              Lines({("sp \"Model\" \"Bugs/" + std::string(bug) + "\"").c_str(), "sp \"MaxHealth\" 3",
                     "sp \"Acceleration\" 100", "sp \"DirectionFactor\" 4"}));
    Start();
    LoadAndPlay("LoadLevel fixture");
    // Forgets the calls recorded while loading, so that a later Heard does not count them.
    platform.GetFiles().ClearCalls();
  }

  // A flower of the kind in bloom at the place, its nodes placed, its reload run out.
  ceFlower* Blooming(const char* name, int32_t kind, const cVector& at) {
    auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity(name, "FLOWER"));
    flower->SetFlowerIndex(kind, false);
    // The place is set before Bloom, because the shoot nodes take their world positions from it.
    flower->SetPosition(at);
    return Bloom(flower);
  }
  ceBug* Bug(const char* name, const char* bugClass, const cVector& at) {
    auto* bug = dynamic_cast<ceBug*>(World()->SpawnEntity(name, "BUG"));
    bug->SetBugClass(bugClass, false);
    bug->SetPosition(at);
    return bug;
  }
  // Walks the world's children and keeps the live collectibles whose name begins with the prefix;
  // rfind from position 0 matches at the start only. The result is in child order, which tests
  // that index it rely on. A killed shot is left out at once, so killing shots resets the count
  // for the next step.
  std::vector<ceCollectible*> Shots(const char* prefix) const {
    std::vector<ceCollectible*> out;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* shot = dynamic_cast<ceCollectible*>(World()->GetChild(i));
      if (shot && !shot->IsDead() && std::string(shot->GetName().GetText()).rfind(prefix, 0) == 0) out.push_back(shot);
    }
    return out;
  }
  // World position of a node on the blooming model. The node has to exist in the rig, as the
  // lookup result is used directly.
  static cVector NodeAt(ceFlower* flower, const char* node) {
    return dynamic_cast<cBody*>(flower->GetStateModel(ceFlower::kBlooming - 1)->FindModule(node))->GetWorldPosition();
  }

  // When true, the cactus and the rose are built with Body alone; the weed keeps its nectar node
  // either way.
  bool bareModels = false;
};

// Two distances are at work. Pests at 36 and 40 are both within 45 but draw no fire, as none is
// within 35. In the last case the runner at 30 opens fire, the caterpillar at 44 on the other side
// gets a thorn too, and the runner at 46 gets none: two thorns.
TEST_F(ShootingTest, ACactusFiresOnlyWithAWalkingPestWithin35ThenAtEveryOneWithin45) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, float>> pests;  // class, distance along x
    size_t thorns;
    float reload;
  } cases[] = {
      {"nobody close", {{"runner", 36.0f}, {"caterpillar", 40.0f}}, 0, 0.5f},
      {"a bumblebee is no walking pest", {{"bumblebee", 5.0f}}, 0, 0.5f},
      {"one close, all in reach",
       {{"runner", 30.0f}, {"caterpillar", -44.0f}, {"runner", 46.0f}, {"bumblebee", 3.0f}},
       2,
       2.0f},
  };
  // The tag takes n before the increment and the positions take it after, so case "0" stands at y
  // 500, the next at 1000. The rows are far beyond any reach of each other, and y 0 stays free for
  // the last cactus.
  int n = 0;
  for (const auto& c : cases) {
    const std::string tag = std::to_string(n++);
    ceFlower* cactus = Blooming(("cactus" + tag).c_str(), ceFlower::kCactus, {0, 500.0f * n, 0});
    std::vector<ceBug*> pests;
    for (const auto& [bugClass, x] : c.pests)
      pests.push_back(Bug(("pest" + tag + std::to_string(pests.size())).c_str(), bugClass, {x, 500.0f * n, 0}));
    platform.GetFiles().ClearCalls();
    // One step is enough, since the reload has run out. The new reload is set in this same step
    // and not yet counted down, hence exactly 2 after a volley and 0.5 after a fruitless look.
    cactus->Update(0.01f, 0.01f);
    const std::vector<ceCollectible*> thorns = Shots("cactus_projectile");
    EXPECT_EQ(thorns.size(), c.thorns) << c.name;
    EXPECT_FLOAT_EQ(cactus->GetReloadTimer(), c.reload) << c.name;
    // The sound belongs to the volley, not to the thorn: two thorns are still heard once.
    EXPECT_EQ(Heard("sfx/item_flower_cactus"), c.thorns ? 1 : 0) << c.name;
    for (ceCollectible* thorn : thorns) {
      EXPECT_EQ(thorn->GetClass(), ceCollectible::kThorn);
      EXPECT_EQ(thorn->GetSubIndex(), 0) << "the cactus spike";
      EXPECT_EQ(thorn->GetFlightState(), ceCollectible::kStraight);
      EXPECT_FLOAT_EQ(thorn->GetMaxFlyTime(), 1.0f);
      auto* target = dynamic_cast<ceBug*>(thorn->GetTarget());
      ASSERT_TRUE(target);
      EXPECT_TRUE(Near(thorn->GetEndPosition(), target->GetPosition()));
      // From the shoot node nearest its pest.
      const char* nearest = nullptr;
      // Squared distances order the nodes just as well as real ones. For a pest 30 along x, a node
      // at 8 gives 22 * 22 = 484 and one at -8 gives 38 * 38 = 1444, so the first wins.
      float best = 0.0f;
      for (const char* node : {"shoot_01", "shoot_02", "shoot_03", "shoot_04"}) {
        const float d = VectorDistanceSquared(NodeAt(cactus, node), target->GetPosition());
        if (!nearest || d < best) nearest = node, best = d;
      }
      EXPECT_TRUE(Near(thorn->GetStartPosition(), NodeAt(cactus, nearest))) << nearest;
      thorn->Kill();
    }
    for (ceBug* pest : pests) pest->Kill();
  }
  // Reloading, it waits.
  ceFlower* cactus = Blooming("cactus_reloading", ceFlower::kCactus, {0, 0, 0});
  Bug("close", "runner", {5, 0, 0});
  // Sets the timer directly. One step takes it from 0.5 to 0.49; a look for pests would have left
  // 0.5 or 2 instead.
  cactus->SetProperty("Save_ReloadTimer", 0.5f);
  cactus->Update(0.01f, 0.01f);
  EXPECT_TRUE(Shots("cactus_projectile").empty());
  EXPECT_FLOAT_EQ(cactus->GetReloadTimer(), 0.49f);
}

TEST_F(ShootingTest, ACactusKillsARunnerInThreeVolleysAndAThornWhosePestDiedGoesAtItsNextUpdate) {
  ceFlower* cactus = Blooming("cactus", ceFlower::kCactus, {0, 0, 0});
  ceBug* runner = Bug("runner", "runner", {20, 0, 0});
  // A thorn shows up in Shots at every step of its flight, so the set counts each one once, by its
  // address.
  std::set<ceCollectible*> thorns;
  // The limit of 1000 steps is 10 s. Volleys at about 0, 2 and 4 s plus a flight of at most 1 s
  // fit well within it, and the loop cannot hang if the runner never dies.
  for (int i = 0; i < 1000 && !runner->IsDying(); ++i) {
    cactus->Update(0.01f, 0.01f);
    for (ceCollectible* thorn : Shots("cactus_projectile")) {
      thorns.insert(thorn);
      thorn->Update(0.01f, 0.01f);
    }
  }
  EXPECT_TRUE(runner->IsDying());
  EXPECT_EQ(thorns.size(), 3u) << "a volley every 2 s, each thorn a hit of 1";
  cactus->Update(0.01f, 0.01f);
  EXPECT_TRUE(Shots("cactus_projectile").empty()) << "a dying pest is no target";

  ceBug* next = Bug("next", "runner", {-10, 0, 0});
  // With the timer at zero the cactus looks at once. The single thorn expected below is for the
  // new runner; the dying one at 20 gets none.
  cactus->SetProperty("Save_ReloadTimer", 0.0f);
  cactus->Update(0.01f, 0.01f);
  const std::vector<ceCollectible*> flying = Shots("cactus_projectile");
  ASSERT_EQ(flying.size(), 1u);
  // The first step flies with a living pest, so the thorn's end at the second step comes from the
  // pest's death.
  flying[0]->Update(0.01f, 0.01f);
  next->Kill();
  flying[0]->Update(0.01f, 0.01f);
  EXPECT_TRUE(flying[0]->IsDead()) << "its pest gone, the thorn goes";
}

// The runner at 5 is closest but is no bumblebee, so the first rose takes the one at 20 and both
// thorns go to it. The mark is set on shooting, not on hitting: the thorns are killed in flight
// and the mark stays.
TEST_F(ShootingTest, ARoseMarksTheNearestFreeBumblebeeAndNoRoseShootsItAgainUntilTheMarkIsCleared) {
  ceFlower* first = Blooming("rose_a", 7, {0, 0, 0});
  ceFlower* second = Blooming("rose_b", 7, {10, 0, 0});
  ceBug* far = Bug("far", "bumblebee", {0, 45, 0});
  ceBug* near = Bug("near", "bumblebee", {0, 20, 0});
  Bug("runner", "runner", {0, 5, 0});
  first->Update(0.01f, 0.01f);
  std::vector<ceCollectible*> thorns = Shots("rose_projectile");
  ASSERT_EQ(thorns.size(), 2u) << "one from each node";
  EXPECT_TRUE(Near(thorns[0]->GetStartPosition(), NodeAt(first, "shoot")));
  EXPECT_TRUE(Near(thorns[1]->GetStartPosition(), NodeAt(first, "shoot1")));
  for (ceCollectible* thorn : thorns) {
    EXPECT_EQ(thorn->GetTarget(), near);
    EXPECT_NE(thorn->GetSubIndex(), 0) << "the rose spike";
    thorn->Kill();
  }
  EXPECT_TRUE(near->IsWeedTarget());
  EXPECT_FLOAT_EQ(first->GetReloadTimer(), 2.5f);

  // The second rose takes the other one; with both marked, nobody is shot.
  second->Update(0.01f, 0.01f);
  thorns = Shots("rose_projectile");
  ASSERT_EQ(thorns.size(), 2u);
  EXPECT_EQ(thorns[0]->GetTarget(), far);
  for (ceCollectible* thorn : thorns) thorn->Kill();
  first->SetProperty("Save_ReloadTimer", 0.0f);
  first->Update(0.01f, 0.01f);
  EXPECT_TRUE(Shots("rose_projectile").empty());
  EXPECT_FLOAT_EQ(first->GetReloadTimer(), 0.5f) << "it looks again in half a second";

  // A hit clears the mark.
  near->Hit(1.0f, true);
  // The other bumblebee is still marked, so the two new thorns can only come from the mark that
  // the hit cleared. A hit of 1 out of 3 health leaves the target alive.
  first->SetProperty("Save_ReloadTimer", 0.0f);
  first->Update(0.01f, 0.01f);
  EXPECT_EQ(Shots("rose_projectile").size(), 2u);
}

class BareShootingTest : public ShootingTest {
 protected:
  // The flag goes first: the base SetUp builds the models from it, and set afterwards it would
  // change nothing.
  void SetUp() override {
    bareModels = true;
    ShootingTest::SetUp();
  }
};

// The cactus falls back to its own position as the start of the thorn. The rose has no such
// fallback: it makes no thorn, yet still marks its target.
TEST_F(BareShootingTest, WithoutNodesACactusShootsFromItselfAndARoseOnlyMarks) {
  ceFlower* cactus = Blooming("cactus", ceFlower::kCactus, {3, 4, 0});
  Bug("runner", "runner", {20, 4, 0});
  cactus->Update(0.01f, 0.01f);
  const std::vector<ceCollectible*> thorns = Shots("cactus_projectile");
  ASSERT_EQ(thorns.size(), 1u);
  EXPECT_TRUE(Near(thorns[0]->GetStartPosition(), {3, 4, 0}));

  ceFlower* rose = Blooming("rose", 7, {0, 300, 0});
  ceBug* bumblebee = Bug("bumblebee", "bumblebee", {0, 310, 0});
  rose->Update(0.01f, 0.01f);
  EXPECT_TRUE(Shots("rose_projectile").empty());
  EXPECT_TRUE(bumblebee->IsWeedTarget()) << "marked, never shot";
  // On this second look the only bumblebee is already marked, so the rose finds nobody and sets
  // the short reload of 0.5.
  rose->SetProperty("Save_ReloadTimer", 0.0f);
  rose->Update(0.01f, 0.01f);
  EXPECT_FLOAT_EQ(rose->GetReloadTimer(), 0.5f);
}

TEST_F(ShootingTest, AWeedWarnsAsItsNectarTimerPasses3_5AndSpitsOnceAsItPasses2_5) {
  // The nectar-mid timer before a step of 0.01 s.
  const struct {
    float timer;
    bool warns, spits;
  } cases[] = {
      {3.6f, false, false}, {3.505f, true, false}, {3.0f, false, false}, {2.505f, false, true}, {2.4f, false, false}};
  ceLight* light = World()->GetProjectileLight();
  ASSERT_TRUE(light);
  for (const auto& c : cases) {
    ceFlower* weed = Blooming("weed", ceFlower::kWeed, {0, 0, 0});
    // One nectar is left, so the count shows that a spit uses it up, while a warning leaves it at
    // 1.
    weed->SetProperty("Save_NectarsLeft", 1.0f);
    weed->SetProperty("Save_NectarMidTimer", c.timer);
    platform.GetFiles().ClearCalls();
    weed->Update(0.01f, 0.01f);
    EXPECT_EQ(Heard("sfx/item_flower_weed"), c.warns ? 1 : 0) << c.timer;
    const std::vector<ceCollectible*> spits = Shots("weed_projectile");
    ASSERT_EQ(spits.size(), c.spits ? 1u : 0u) << c.timer;
    EXPECT_EQ(weed->GetNectarsLeft(), c.spits ? 0 : 1) << c.timer;
    if (c.spits) {
      EXPECT_EQ(spits[0]->GetClass(), ceCollectible::kWeedProjectile);
      EXPECT_EQ(spits[0]->GetTarget(), nullptr) << "it aims by itself";
      EXPECT_TRUE(Near(spits[0]->GetPosition(), NodeAt(weed, "null_nectar")));
      // The world's projectile light is moved to the new projectile and flashes there.
      EXPECT_TRUE(light->IsFlashing());
      EXPECT_TRUE(Near(light->GetPosition(), spits[0]->GetPosition()));
      // Removed so that the next case, which expects none, starts from zero.
      spits[0]->Kill();
    }
    // Out of bloom it shoots no more.
    weed->SetState(ceFlower::kDrooping);
    weed->Kill();
  }
}

TEST_F(ShootingTest, WeedProjectilesPickDifferentFreeWorkersTheSlowedOnesLastAndSlowThemOnArrival) {
  ceBug* slowed = Bug("slowed", "bee", {1, 0, 0});
  slowed->SlowDown();
  // Clears the mark, so that being slowed is the only thing that puts this bee last, although at
  // distance 1 it is the closest.
  slowed->SetWeedTarget(false);
  ceBug* near = Bug("near", "bee", {10, 0, 0});
  ceBug* far = Bug("far", "bee", {30, 0, 0});
  Bug("pest", "bumblebee", {2, 0, 0});
  // Makes a projectile without a weed and gives it no target, so the choice of bee is left to its
  // own Update.
  const auto spit = [&](const char* name) {
    auto* made = dynamic_cast<ceCollectible*>(World()->SpawnEntity(name, "COLLECTIBLE"));
    made->SetClass(ceCollectible::kWeedProjectile);
    made->SetSubIndex(0);
    made->SetPosition({0, 0, 0});
    return made;
  };
  // Each grows to a size above 3 before it picks its bee.
  ceCollectible* a = spit("spit_a");
  ceCollectible* b = spit("spit_b");
  ceCollectible* c = spit("spit_c");
  // 40 steps are 0.4 s, too short to grow to the picking size. The order within a step matters: a
  // chooses before b, and b before c, so a gets the nearer free bee and b the one at 30.
  for (int i = 0; i < 40; ++i) a->Update(0.01f, 0.01f), b->Update(0.01f, 0.01f), c->Update(0.01f, 0.01f);
  EXPECT_EQ(a->GetTarget(), nullptr) << "still small";
  // Stops as soon as c has its bee, which is the last choice to be made.
  for (int i = 0; i < 30 && !c->GetTarget(); ++i)
    a->Update(0.01f, 0.01f), b->Update(0.01f, 0.01f), c->Update(0.01f, 0.01f);
  EXPECT_EQ(a->GetTarget(), near);
  EXPECT_EQ(b->GetTarget(), far) << "never the same bee";
  EXPECT_EQ(c->GetTarget(), slowed) << "a slowed bee only when every free one is taken";
  EXPECT_EQ(a->GetFlightState(), ceCollectible::kArc);
  EXPECT_FLOAT_EQ(a->GetMaxFlyTime(), 1.5f);
  EXPECT_TRUE(near->IsWeedTarget());

  // It follows its bee and, on arrival, slows it for 20 s with the weed hint.
  near->SetPosition({12, 5, 0});
  platform.GetFiles().ClearCalls();
  // 150 steps of 0.01 s are the whole flight time of 1.5 s. Only a is updated, so b and c keep
  // their bees meanwhile.
  for (int i = 0; i < 150 && !a->IsDead(); ++i) a->Update(0.01f, 0.01f);
  EXPECT_TRUE(a->IsDead());
  // The bee itself is not updated, so its timer still holds the full 20 s.
  EXPECT_FLOAT_EQ(near->GetSlowDownTimer(), 20.0f);
  EXPECT_FALSE(near->IsWeedTarget());
  EXPECT_EQ(Heard("sfx/bug_kill"), 1);
  cGameInterface* hud = World()->GetHUD();
  // The hint may still be queued or already on show, so either place counts.
  EXPECT_TRUE(hud->GetWaitingMessage().Equals("HINT_BOX_WEED") || hud->GetCurrentMessage().Equals("HINT_BOX_WEED"));

  // A bee that goes while one flies at it: the projectile looks for another.
  far->Kill();
  // Two steps leave room for dropping the lost bee and choosing again. The other slowed bee is
  // still c's target, so the choice falls on the one a has just slowed, whose mark was cleared on
  // arrival.
  b->Update(0.01f, 0.01f);
  b->Update(0.01f, 0.01f);
  EXPECT_EQ(b->GetTarget(), near);
}

}  // namespace
