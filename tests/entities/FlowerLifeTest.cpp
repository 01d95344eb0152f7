// A flower's life in a running field: its timers and the rain, planting on a
// bonus spot, the nectar drops and the seeds of a full life, and the clicks
// that send bees, pull out withered flowers and plant the held seed kind.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceLight.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cParticleSystem.h"
#include "gui/cText.h"

namespace {

// A stage model whose drop node, when it has one, stands off its centre.
std::string StageModel(const char* node) {
  // The vector holds bare pointers, so every string it points to must live until the joining loop
  // has run.
  std::vector<const char*> lines = {"*BONE Body", "*PARENT Scene_Root", "*NEUTRALPOS 0 0 0"};
  // Named here and not built inside the insert: a temporary's text would be gone before the loop
  // reads it. Without a node the string goes unused.
  const std::string bone = std::string("*BONE ") + (node ? node : "");
  if (node) lines.insert(lines.end(), {bone.c_str(), "*PARENT Body", "*NEUTRALPOS 2 6 1"});
  // The skin's three vertices are all bound to Body with weight 1, and the drop node carries none
  // of them.
  lines.insert(lines.end(), {"*MESH Skin", "*PARENT Body", "*VERTICES 3", "0 0 0", "-1 0 0", "0 1 0", "*INDICES 1",
                             "0 1 2", "*CLUSTER skin", "0", "*DEFORMERS", "Body", "*WEIGHTS", "1", "1", "1"});
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// Tests drive a flower in two ways. Run() updates that one flower by hand and leaves the rest of
// the world standing, which makes step counts exact; Step() and StepUntil() move the whole world,
// which bees, hovering and loading need. States are mostly not played through but written into the
// flower's Save_ properties by Place() or Set().
class FlowerLifeTest : public WorldFixture {
 protected:
  // Keys that hold the pose: the drop nodes stay where they are.
  static std::string Still() {
    return Lines({"*BONE Body", "*LOCALPOS 0 0 0 0", "*LOCALPOS 15 0 0 0", "*LOCALROT 0 0 0 0", "*LOCALROT 15 0 0 0"});
  }
  // Scripts, models, profile and config are all registered before Start() and LoadAndPlay(), so
  // they are there whichever of the two reads them. A failed assertion on the profile ends SetUp
  // and GoogleTest then skips the test body.
  void SetUp() override {
    WorldFixture::SetUp();
    // Kind 0 drops nectar from "nektar", kind 1 from "nectar", kind 2 from its place.
    const char* const kinds[][3] = {
        {"01", "flowers/daisy", "nektar"}, {"02", "flowers/tulip", "nectar"}, {"03", "flowers/bare", nullptr}};
    // All three kinds share one tuning, kept small so that a life is short: one bag of compost,
    // one watering, one drop per bloom, a second between needs and half a second to the drop. In
    // Run()'s steps of 0.01 a second is 100 steps. The tests' step counts depend on these numbers.
    for (const auto& kind : kinds) {
      const std::string model = std::string("sp \"Model\" \"") + kind[1] + "\"";
      AddData(std::string("Scripts/Flowers/flower_") + kind[0] + ".tsc",
              Lines({model.c_str(), "sp \"PostModel\" \"flowers/post\"", "sp \"ScaleFactor\" 1", "sp \"CompostNeed\" 1",
                     "sp \"WaterNeed\" 1", "sp \"RewaterNeed\" 1", "sp \"Nectars\" 1", "sp \"NectarMidTime\" 0.5",
                     "sp \"GrowTime\" 1", "sp \"WaterTime\" 10", "sp \"WaterMidTime\" 1", "sp \"Bloomings\" 2",
                     "sp \"Value\" 10"}));
      // The stage number is part of the file name: stage 3 of kind 0 is Models/flowers/daisy_03,
      // once as .t3dt for the model and once as .tant for the animation.
      for (int stage = 1; stage <= 5; ++stage) {
        const std::string name = std::string("Models/") + kind[1] + "_0" + std::to_string(stage);
        AddData(name + ".t3dt", StageModel(kind[2]));
        AddData(name + ".tant", Still());
      }
    }
    AddData("Models/flowers/post.t3dt", BugModel());
    AddData("Models/flowers/post.tant", BugAnimation());
    AddData("Scripts/Bugs/bee.tsc",
            Lines({"sp \"Model\" \"Bugs/bee\"", "sp \"AnimIdle\" \"Bugs/bee_idle\"", "sp \"CanFly\" 1",
                   "sp \"Radius\" 2", "sp \"Mass\" 1", "sp \"Speed\" 40", "sp \"MaxHealth\" 1"}));
    // The removal test measures against this position: it expects a pulled flower to head for 0,
    // 60, -8, which is 8 above it because up is negative z.
    AddData("Scripts/Items/bin_m.tsc", Lines({"sp \"ItemClass\" \"bin\"", "sp \"WorldID\" \"meadow\"",
                                              "sp \"ItemLevel\" 1", "sp \"Position\" 0 60 0"}));
    AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\"", "SetItemState \"bin_m\" 3"}));
    AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
    // The language file is key, text, key, text, with a zero character after every piece. The zero
    // has to be appended as a character, since a C string's own terminator is not copied. Tests
    // compare with the short texts, so "Dry" on screen stands for GUI_DRYEDOUT.
    std::string texts;
    for (const char* piece :
         {"GUI_INSTANTBLOOM", "Instant", "GUI_EXTRASEED", "Extra", "GUI_DRYEDOUT", "Dry", "FLOWERSTATE_NEEDSWATER",
          "Thirsty", "FLOWERSTATE_WATERING", "Coming", "FLOWERSTATE_DROOPING", "Drooping", "FLOWERSTATE_SEED", "Seeds"})
      texts += std::string(piece) + '\0';
    AddData("Scripts/lang0.tln", texts);
    Start();
    LoadAndPlay("LoadLevel fixture");
    ASSERT_NE(game->GetProfile(), nullptr);
    platform.GetFiles().ClearCalls();
  }

  // A place of the kind at the point, in the state the lines restore.
  ceFlower* Place(int32_t kind, const cVector& at, const std::string& values = "") {
    // The kind is set before the values, so that a value naming a tuning property, such as
    // "GrowTime 0", replaces what the kind's script gave and not the other way round.
    auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity("bed", "FLOWER"));
    flower->SetFlowerIndex(kind, false);
    flower->SetPosition(at);
    Set(flower, values);
    return flower;
  }
  // "Name value; Name value": the flower's properties set in that order.
  static void Set(ceFlower* flower, const std::string& values) {
    // "Save_State 5; Save_WateringsLeft 1" becomes two SetProperty calls; reading the name skips
    // the blank after the semicolon. An empty string yields no piece and sets nothing, and a name
    // without a number is set to 0.
    std::istringstream in(values);
    for (std::string item; std::getline(in, item, ';');) {
      std::istringstream pair(item);
      std::string name;
      float value = 0.0f;
      pair >> name >> value;
      flower->SetProperty(name.c_str(), value);
    }
  }
  static void Run(ceFlower* flower, int steps) {
    // The first argument is the fixed step. Timers are floats counted down in hundredths, so tests
    // stay a step or two clear of the exact end, with 99 or 101 steps around one second.
    for (int i = 0; i < steps; ++i) flower->Update(0.01f, 0.0f);
  }
  // Run() does not step the level, so the rain set here holds for a whole case, and it must be set
  // back to 0 for a dry one.
  void Rain(bool on) { game->GetLevel()->SetProperty("Save_RainTimer", on ? 5.0f : 0.0f); }
  ceItem* Bin() const { return dynamic_cast<ceItem*>(World()->FindEntity("bin_m")); }
  // A worker bee resting at its base.
  ceBug* Bee(const char* name) {
    ceBug* bee = World()->SpawnBug(name, "bee", 1, "");
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(StepUntil([&] { return bee->GetBugState() == ceBug::kIdleAtBase; }));
    return bee;
  }
  // The collectibles of the class in the world, oldest first.
  std::vector<ceCollectible*> Collectibles(int32_t collectibleClass) const {
    std::vector<ceCollectible*> found;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* c = dynamic_cast<ceCollectible*>(World()->GetChild(i));
      // A killed collectible can still be a child of the world, so the dead are left out of the
      // count.
      if (c && !c->IsDead() && c->GetClass() == collectibleClass) found.push_back(c);
    }
    return found;
  }
  using tTasks = std::vector<std::pair<int32_t, cBody*>>;
  // Commands are reduced to pairs of state and plain target pointer, so that a test can compare a
  // whole queue in one line, as with {kFetchSeed, bag}, {kPlant, place}.
  static tTasks Queue(const ceBug* bee) {
    tTasks out;
    for (int32_t i = 0; i < bee->GetQueueLength(); ++i)
      out.emplace_back(bee->GetCommand(i).state, bee->GetCommand(i).target);
    return out;
  }
  // The pair the bee was given last.
  static tTasks LastTask(const ceBug* bee) {
    const tTasks all = Queue(bee);
    // With fewer than two commands the whole queue is returned, since stepping back two from the
    // end would leave the vector. From a queue of four come entries 2 and 3.
    return all.size() < 2 ? all : tTasks(all.end() - 2, all.end());
  }
  // The pointer on the place's click target, as the picking ray finds it.
  void PointAt(ceFlower* flower) {
    // The conveyor's jars, counted from -1, are put far off so that none of them stands between
    // the ray and the place.
    for (int32_t i = -1; i < cGameWorld::kConveyorJars; ++i) World()->GetJar(i)->SetPosition(0.0f, 0.0f, 5000.0f);
    // 160, 120 is the middle of the 320 by 240 screen in the config. The wrapper is needed because
    // a fatal failure in a called function does not by itself stop the caller.
    ASSERT_NO_FATAL_FAILURE(PointAtAndSettle(160, 120));
    ceMouseRayCast* ray = World()->GetRayCast();
    cVector along;
    // One variable serves twice: first it is the ray's whole length as a vector, then the point a
    // twentieth of the way along it. The place is then set 1.5 below that point, midway between
    // the detector's two heights, so the ray passes within half a unit of it whether the place is
    // empty or planned.
    VectorSubtract(along, ray->GetEnd(), ray->GetPosition());
    VectorScale(along, along, 0.05f);
    VectorAdd(along, along, ray->GetPosition());
    // Detector A stands 1 above an empty place, 2 above a planned one.
    flower->SetPosition(along.x, along.y, along.z + 1.5f);
    // Callers ask for the hovered entity right after this, so the world has to step for the move
    // to reach the detector and the picking.
    Step(0.02f);
    Step(0.02f);
  }
};

// One flower goes through all its states on its own timers, with deliveries made by direct calls
// in place of bees. Each Run() ends just before or just after a timer's end, so a change in the
// order of updates or in the tuning shows up here first.
TEST_F(FlowerLifeTest, APlantGrowsFromSeedThroughItsBloomsToItsSeeds) {
  ceFlower* flower = Place(0, {30, 0, 0});
  flower->Plant();
  EXPECT_EQ(flower->GetState(), ceFlower::kSeedling);
  EXPECT_EQ(flower->GetCompostLeft(), 1);
  EXPECT_EQ(flower->GetWateringsLeft(), 1);
  EXPECT_FLOAT_EQ(flower->GetWaterMidTimer(), 1.0f);
  EXPECT_FLOAT_EQ(flower->GetGrowTimer(), 1.0f);
  Run(flower, 101);
  EXPECT_TRUE(flower->NeedsCompost());
  EXPECT_EQ(Heard("sfx/gui_click"), 1) << "the call for compost";
  flower->DeliverCompost();
  Run(flower, 101);
  EXPECT_TRUE(flower->NeedsWater());
  EXPECT_EQ(Heard("sfx/item_flower_needwater"), 1);
  flower->DeliverWater();
  // 99 steps leave the grow timer a hundredth short of its second; the two after them carry it
  // past.
  Run(flower, 99);
  EXPECT_EQ(flower->GetState(), ceFlower::kSeedling) << "growing for a second after the last watering";
  Run(flower, 2);
  EXPECT_EQ(flower->GetState(), ceFlower::kGrowing);
  EXPECT_EQ(flower->GetBloomingsLeft(), 2);
  Run(flower, 101);
  // This was the one watering of the growing stage, so the next step opens the bloom and takes one
  // from the two bloomings.
  flower->DeliverWater();
  Run(flower, 1);
  EXPECT_EQ(flower->GetState(), ceFlower::kBlooming);
  EXPECT_EQ(flower->GetBloomingsLeft(), 1);
  EXPECT_FLOAT_EQ(flower->GetReloadTimer(), 3.0f);

  // Half a second to the drop, which waits for its bee; taken, the flower droops.
  Run(flower, 52);
  ASSERT_TRUE(flower->HasNectar());
  // Compared exactly further down: the timer must stand still while a drop waits, not just run
  // slowly.
  const float waiting = flower->GetNectarMidTimer();
  Run(flower, 30);
  EXPECT_EQ(flower->GetNectarMidTimer(), waiting) << "no second drop while one waits";
  // TakeNectar() hands the drop over and leaves the flower without one. No bee carries it here, so
  // the test disposes of it.
  flower->TakeNectar()->Kill();
  Run(flower, 1);
  EXPECT_EQ(flower->GetState(), ceFlower::kDrooping);
  // Watered again it blooms a second time; then no bloom is left and it withers with its seed.
  Run(flower, 101);
  flower->DeliverWater();
  Run(flower, 1);
  EXPECT_EQ(flower->GetState(), ceFlower::kBlooming);
  EXPECT_EQ(flower->GetBloomingsLeft(), 0);
  Run(flower, 52);
  ASSERT_TRUE(flower->HasNectar());
  flower->TakeNectar()->Kill();
  // The first of these steps turns the flower to drooping and the other 101 use up its second
  // before the call for water. With no bloom left it withers right after that call, without
  // waiting for the water time.
  Run(flower, 102);
  EXPECT_EQ(flower->GetState(), ceFlower::kDrooping) << "its last call";
  Run(flower, 2);
  EXPECT_EQ(flower->GetState(), ceFlower::kWithered);
  EXPECT_EQ(Collectibles(ceCollectible::kSeedPacket).size(), 1u);
  EXPECT_EQ(Heard("sfx/item_flower_wither"), 1);
}

TEST_F(FlowerLifeTest, TimersFollowTheTuningAndTheRain) {
  using tRead = float (*)(const ceFlower*);
  // The readers capture nothing, so they convert to plain function pointers. The state is returned
  // as a float to let one expected field serve both states and timers.
  const tRead state = [](const ceFlower* f) { return static_cast<float>(f->GetState()); };
  const tRead mid = [](const ceFlower* f) { return f->GetWaterMidTimer(); };
  const tRead grow = [](const ceFlower* f) { return f->GetGrowTimer(); };
  const tRead nectar = [](const ceFlower* f) { return f->GetNectarMidTimer(); };
  struct sCase {
    bool rain;
    int steps;
    tRead read;
    float expected;
    const char* why;
    const char* values;  // the tuning and the saved state it starts from
  };
  // Shared by two cases that differ in one step. The first step of 0.01 uses up the 0.005, the
  // second withers the flower; the 10 seconds of water time left show that drying out is not the
  // cause.
  const char* const lastCall = "Save_State 5; Save_WateringsLeft 1; Save_WaterMidTimer 0.005; Save_WaterTimer 10";
  // Ten steps are 0.1 seconds: dry weather takes the timer from 1 to 0.9, rain at three times the
  // pace to 0.7.
  const char* const between = "Save_State 3; Save_WateringsLeft 1; Save_WaterMidTimer 1";
  // 3000 steps are 30 seconds, three times the script's WaterTime of 10, so the WaterTime 0 cases
  // would fail if that time still counted. The thirsty flower in the rain starts with two
  // waterings, so that one remains and the water-mid timer is set afresh to 1.
  const sCase cases[] = {
      {false, 1, state, ceFlower::kGrowing, "GrowTime 0 grows one step after the last watering",
       "GrowTime 0; Save_State 2"},
      {false, 3000, state, ceFlower::kGrowing, "WaterTime 0 never needs water",
       "WaterTime 0; Save_State 3; Save_WateringsLeft 1; Save_WaterMidTimer 0.5"},
      {false, 3000, state, ceFlower::kDrooping, "nor withers drooping with no bloom left",
       "WaterTime 0; Save_State 5; Save_WateringsLeft 1; Save_WaterMidTimer 0.5"},
      {false, 1, state, ceFlower::kDrooping, "no bloom left, the water-mid timer just run out", lastCall},
      {false, 2, state, ceFlower::kWithered, "withers one step later with water time to spare", lastCall},
      {false, 1, state, ceFlower::kBlooming, "Bloomings 0 blooms again for ever",
       "Save_State 5; Save_BloomingsLeft -1"},
      {false, 1, state, ceFlower::kEmpty, "a dry seedling becomes an empty place",
       "Save_State 2; Save_WateringsLeft 1; Save_WaterTimerMax 10; Save_WaterTimer 0.01"},
      {true, 1, mid, 1.0f, "rain waters a thirsty flower at once",
       "Save_State 3; Save_WateringsLeft 2; Save_WaterTimerMax 10; Save_WaterTimer 0.01"},
      {true, 10, mid, 0.7f, "rain runs the water-mid timer three times as fast", between},
      {true, 10, grow, 0.7f, "and the grow timer", "Save_State 2; Save_GrowTimer 1"},
      {true, 10, nectar, 0.9f, "but not the nectar timer", "Save_State 4; Save_NectarsLeft 1; Save_NectarMidTimer 1"},
      {false, 10, mid, 0.9f, "dry weather runs it at its pace", between},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.why);
    Rain(c.rain);
    ceFlower* flower = Place(0, {30, 0, 0});
    Set(flower, c.values);
    Run(flower, c.steps);
    EXPECT_NEAR(c.read(flower), c.expected, 1e-4f);
    // Removed so that the next case starts with a new flower and no leftover state.
    World()->RemoveEntity(flower);
  }
  EXPECT_EQ(Texts(), std::vector<std::string>{"Dry"}) << "the dry seedling told of it; a full life's end is no dry-out";
}

TEST_F(FlowerLifeTest, APacketPlantsOnlyAnEmptyOrPlannedPlaceAndABonusSpotOfItsKindBloomsAtOnce) {
  // Walks through all states in enum order; Plant() must change the first two and leave the others
  // as they are.
  for (int32_t state = ceFlower::kEmpty; state <= ceFlower::kWithered; ++state) {
    SCOPED_TRACE(state);
    ceFlower* flower = Place(0, {30, 0, 0});
    flower->SetState(state);
    flower->Plant();
    EXPECT_EQ(flower->GetState(), state <= ceFlower::kPlanned ? ceFlower::kSeedling : state);
    World()->RemoveEntity(flower);
  }

  ceLight* light = World()->GetProjectileLight();
  cParticleSystem* sparks = World()->FindParticleHolder("ps_gravityspark");
  ASSERT_TRUE(light && sparks);
  // The holder's list also contains slots of dead particles, so the flag is counted and not the
  // list's length.
  const auto alive = [sparks] {
    int32_t n = 0;
    for (int32_t i = 0; i < sparks->GetCount(); ++i) n += sparks->GetParticle(i).alive != 0;
    return n;
  };
  // Both baselines are taken before the spot of the wrong kind is planted. The later totals of
  // exactly 80 sparks and one trophy point therefore also show that the wrong kind added nothing.
  const int32_t before = alive();
  const float trophies = game->GetProfile()->GetProperty("TrophyValue5");
  ceFlower* other = Place(0, {50, 0, 0});
  other->SetInstantIndex(1, false);
  other->Plant();
  EXPECT_EQ(other->GetState(), ceFlower::kSeedling) << "a bonus spot of another kind";
  EXPECT_EQ(other->GetInstantIndex(), -1) << "used up all the same";

  ceFlower* spot = Place(0, {30, 0, 0});
  // The index matches the flower's kind 0, so Plant() skips the growing stages. The bloom it opens
  // is counted like any other: two bloomings become one, and the drop's half second starts from
  // the beginning.
  spot->SetInstantIndex(0, false);
  spot->Plant();
  EXPECT_EQ(spot->GetState(), ceFlower::kBlooming);
  EXPECT_EQ(spot->GetBloomingsLeft(), 1);
  EXPECT_FLOAT_EQ(spot->GetNectarMidTimer(), 0.5f);
  EXPECT_EQ(spot->GetNectarsLeft(), 1);
  EXPECT_EQ(spot->GetInstantIndex(), -1);
  EXPECT_EQ(game->GetProfile()->GetProperty("TrophyValue5"), trophies + 1.0f);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Instant"});
  EXPECT_EQ(alive() - before, 80);
  EXPECT_EQ(Heard("sfx/event_instantbloom"), 1);
  EXPECT_FLOAT_EQ(light->GetFlashTime(), 1.0f);
  EXPECT_TRUE(Near(light->GetPosition(), {30, 0, 0}));
  // The sparks' holder gone, the flower lets go of its system at once.
  World()->DespawnEntity("ps_gravityspark");
  EXPECT_EQ(spot->GetSparks().GetSystemCount(), 0);
}

TEST_F(FlowerLifeTest, ANectarDropLeavesItsNodeWithAFlashAndSeedsArcToTheNearestSeedPlace) {
  // Where the drop appears: the "nektar" node, else the "nectar" node, raised by 1; else the place.
  for (int32_t kind = 0; kind <= 2; ++kind) {
    SCOPED_TRACE(kind);
    ceFlower* flower = Place(kind, {30, 10, 0}, "Save_State 4; Save_NectarsLeft 1; Save_NectarMidTimer 0.2");
    ASSERT_TRUE(StepUntil([&] { return flower->HasNectar(); }, 0.01f));
    ceCollectible* drop = flower->GetNectar();
    EXPECT_EQ(drop->GetClass(), ceCollectible::kNectar);
    EXPECT_EQ(drop->GetSubIndex(), kind);
    EXPECT_EQ(flower->GetNectarsLeft(), 0);
    // The model of a state sits at the state's number less one.
    cAnimatedObject* blooming = flower->GetStateModel(ceFlower::kBlooming - 1);
    // Kind 2's models have no such node, so the search gives null and the expected point stays the
    // flower's own place.
    auto* node = dynamic_cast<cBody*>(blooming->FindModule(kind == 0 ? "nektar" : "nectar"));
    cVector at = flower->GetPosition();
    if (node) {
      at = node->GetWorldPosition();
      at.z -= 1.0f;
      // Guards the check on the drop: were the node at the centre, a drop that ignored it would
      // pass too.
      EXPECT_GT(VectorDistanceSquared(at, flower->GetPosition()), 1.0f) << "the node stands off the centre";
    }
    EXPECT_EQ(node != nullptr, kind < 2);
    EXPECT_TRUE(Near(drop->GetPosition(), at));
    ceLight* light = World()->GetProjectileLight();
    ASSERT_TRUE(light->IsFlashing());
    // The flash reaches the light's data in its update, so one short update is run before the
    // colour is read.
    light->Update(0.0f, 0.01f);
    EXPECT_EQ(light->GetLightData().m_Color, 0xFFFFC040u);
    EXPECT_TRUE(Near(light->GetPosition(), at));
  }
  EXPECT_EQ(Heard("sfx/item_flower_nectar"), 3);

  // The seed place nearest the aim; another far off is never chosen.
  auto* far = dynamic_cast<ceWayPoint*>(World()->SpawnEntity("far", "WAYPOINT"));
  far->SetPosition(400.0f, 400.0f, 0.0f);
  ExecuteLine(far, "sp \"IsSeedPlace\" 1");
  const cVector place = World()->FindEntity("wp0")->GetPosition();
  // The two ends of the percentage make the random draw certain: 0 gives one packet, 100 gives
  // two.
  for (const float chance : {0.0f, 100.0f}) {
    SCOPED_TRACE(chance);
    // Packets from the full life of the round before would spoil the count.
    for (ceCollectible* seed : Collectibles(ceCollectible::kSeedPacket)) World()->RemoveEntity(seed);
    ceFlower* flower =
        Place(1, {30, 10, 0}, "Save_State 5; Save_WateringsLeft 1; Save_WaterTimer 5; Save_WaterTimerMax 5");
    flower->SetProperty("ExtraSeedChance", chance);
    Run(flower, 1);
    EXPECT_EQ(flower->GetState(), ceFlower::kWithered);
    const std::vector<ceCollectible*> seeds = Collectibles(ceCollectible::kSeedPacket);
    ASSERT_EQ(seeds.size(), chance == 0.0f ? 1u : 2u);
    for (ceCollectible* seed : seeds) {
      EXPECT_EQ(seed->GetSubIndex(), 1);
      EXPECT_EQ(seed->GetFlightState(), ceCollectible::kArc);
      EXPECT_FLOAT_EQ(seed->GetMaxFlyTime(), 1.5f);
      EXPECT_EQ(seed->GetTarget(), nullptr);
      EXPECT_TRUE(seed->IsClickable());
      const cVector end = seed->GetEndPosition();
      // The landing point is scattered by up to 3 in x and y, hence the ranges; the height is
      // fixed at 1 above the seed place.
      EXPECT_LE(std::abs(end.x - place.x), 3.0f);
      EXPECT_LE(std::abs(end.y - place.y), 3.0f);
      EXPECT_FLOAT_EQ(end.z, place.z - 1.0f);
    }
  }
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Extra"), 1);
}

TEST_F(FlowerLifeTest, AClickSendsTheBestBeeWithTheTaskTheFlowerNeeds) {
  ceBug* bees[] = {Bee("first"), Bee("second")};
  ceItem* bin = Bin();
  ASSERT_NE(bin, nullptr);
  ASSERT_TRUE(bin->IsOwned());
  struct sCase {
    const char* why;
    const char* values;
    int32_t bags;
    std::vector<int32_t> states;  // the pair queued; the delivery names the flower
    bool removing;
  };
  const sCase cases[] = {
      {"needs compost and the bin has a bag", "Save_State 2; Save_CompostLeft 1", 1, {11, 12}, false},
      {"needs compost and the bin's one bag is promised to the first",
       "Save_State 2; Save_CompostLeft 1",
       0,
       {},
       false},
      {"needs water", "Save_State 3; Save_WateringsLeft 1; Save_WaterTimer 5; Save_WaterTimerMax 5", 0, {9, 10}, false},
      {"a growing flower between its needs", "Save_State 3; Save_WateringsLeft 1; Save_WaterMidTimer 1", 0, {}, false},
      {"a withered flower is pulled out", "Save_State 6", 0, {}, true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.why);
    bin->SetCompostBags(c.bags);
    ceFlower* flower = Place(0, {30, 0, 0});
    Set(flower, c.values);
    // The bees are not stepped between cases, so their queues keep growing. What a click added is
    // found by comparing with the length before it.
    const int32_t queued[] = {bees[0]->GetQueueLength(), bees[1]->GetQueueLength()};
    flower->GetDetector(1)->SetClicked();
    Run(flower, 1);
    std::vector<int32_t> sent;
    for (int32_t b = 0; b < 2; ++b) {
      for (int32_t i = queued[b]; i < bees[b]->GetQueueLength(); ++i) {
        const ceBug::sCommand& command = bees[b]->GetCommand(i);
        sent.push_back(command.state);
        // Among the states used here the even ones, 10 and 12, are deliveries that name the
        // flower; the odd ones, 9 and 11, fetch and name something else or nothing.
        EXPECT_EQ(command.target.Get() == flower, command.state % 2 == 0) << command.state;
        EXPECT_EQ(flower->GetWorkerBee(), bees[b]);
      }
    }
    EXPECT_EQ(sent, c.states);
    if (c.states.empty()) {
      EXPECT_EQ(flower->GetWorkerBee(), nullptr);
    }
    EXPECT_EQ(flower->IsBeingRemoved(), c.removing);
    EXPECT_FALSE(flower->GetDetector(1)->IsClicked()) << "the click is used up or dropped";
  }
  // The compost task goes to the first bee on a tie; the water task then goes to the second, whose
  // queue is still empty. So both end with one pair.
  EXPECT_EQ(bees[0]->GetQueueLength(), 2) << "of equal scores the earlier bee, then the one with less to do";
  EXPECT_EQ(bees[1]->GetQueueLength(), 2);
  EXPECT_EQ(Heard("sfx/menu_click"), 2);
  EXPECT_EQ(Heard("sfx/item_flower_wither"), 1);

  // A drop waits: the pair fetches it from the flower to the funnel.
  ceFlower* blooming = Place(0, {30, 0, 0}, "Save_State 4; Save_NectarsLeft 1");
  ASSERT_TRUE(StepUntil([&] { return blooming->HasNectar(); }, 0.01f));
  blooming->GetDetector(0)->SetClicked();
  Run(blooming, 1);
  ASSERT_NE(blooming->GetWorkerBee(), nullptr);
  EXPECT_EQ(LastTask(blooming->GetWorkerBee()),
            (tTasks{{ceBug::kTakeNectar, blooming}, {ceBug::kDeliverNectar, nullptr}}));

  // A bee back at base with nothing left to do has dropped the task: it goes out again without a click.
  ceBug* idle = Bee("idle");
  ceFlower* thirsty =
      Place(0, {50, 0, 0}, "Save_State 3; Save_WateringsLeft 1; Save_WaterTimer 5; Save_WaterTimerMax 5");
  // Naming a bee that has an empty queue stands for a dropped task. Until the flower's next update
  // its text still says that help is coming.
  thirsty->SetWorkerBee(idle);
  EXPECT_EQ(thirsty->GetStateText(), "Thirsty\nComing");
  Run(thirsty, 1);
  ASSERT_NE(thirsty->GetWorkerBee(), nullptr);
  EXPECT_EQ(LastTask(thirsty->GetWorkerBee()), (tTasks{{ceBug::kFetchWater, nullptr}, {ceBug::kWaterFlower, thirsty}}));
}

TEST_F(FlowerLifeTest, ARemovalTakesASecondAndGivesTheCompostBinABag) {
  struct sCase {
    float itemLevel;
    int32_t bags, after;
  };
  // At level 1 a bag is added to 1 but not to 3, where the bin is full; at level 0 the count stays
  // as it was.
  for (const sCase c : {sCase{1, 1, 2}, sCase{1, 3, 3}, sCase{0, 1, 1}}) {
    // Level and bags in one number: the three cases read 11, 13 and 1.
    SCOPED_TRACE(c.bags + 10 * static_cast<int>(c.itemLevel));
    Bin()->SetProperty("ItemLevel", c.itemLevel);
    Bin()->SetCompostBags(c.bags);
    ceFlower* flower = Place(0, {30, 0, 0}, "Save_State 6");
    Run(flower, 20);
    flower->GetDetector(0)->SetClicked();
    Run(flower, 1);
    ASSERT_TRUE(flower->IsBeingRemoved());
    Run(flower, 49);
    EXPECT_EQ(flower->GetState(), ceFlower::kWithered);
    // Half way to 8 above the bin, seen from the world.
    cAnimatedObject* model = flower->GetStateModel(ceFlower::kWithered - 1);
    // Run() does not refresh world matrices, so without this the model's world position would be
    // out of date.
    flower->Transform(World()->GetWorldMatrix(), true);
    const cVector above = {0.0f, 60.0f, -8.0f};
    const cVector start = flower->GetPosition();
    // Progress is read from the flower and not assumed to be exactly half, so rounding doesn't
    // disturb the position. At 0.5 the way from 30, 0, 0 to 0, 60, -8 gives 15, 30, -4.
    const float p = flower->GetRemovalProgress();
    EXPECT_NEAR(p, 0.5f, 1e-3f);
    const cVector expected = {start.x + p * (above.x - start.x), start.y + p * (above.y - start.y),
                              start.z + p * (above.z - start.z)};
    EXPECT_LT(VectorDistanceSquared(model->GetWorldPosition(), expected), 1e-2f);
    // 50 steps have run since the click; these make 97, still short of the second, and the next
    // five go past it.
    Run(flower, 47);
    EXPECT_EQ(flower->GetState(), ceFlower::kWithered);
    Run(flower, 5);
    EXPECT_EQ(flower->GetState(), ceFlower::kEmpty);
    EXPECT_FALSE(flower->IsBeingRemoved());
    EXPECT_EQ(Bin()->GetCompostBags(), c.after);
    EXPECT_TRUE(model->IsSuspended());
    World()->RemoveEntity(flower);
  }

  // A click in a frame in which no fixed step fell due starts the removal all the same.
  ceFlower* flower = Place(0, {30, 0, 0}, "Save_State 6");
  Run(flower, 20);
  const int heard = Heard("sfx/item_flower_wither");
  flower->GetDetector(0)->SetClicked();
  // A zero fixed step: the click must be taken up although no timer moves, so the removal's full
  // second is still ahead.
  flower->Update(0.0f, 0.0f);
  EXPECT_TRUE(flower->IsBeingRemoved());
  EXPECT_EQ(Heard("sfx/item_flower_wither"), heard + 1);
  Run(flower, 98);
  EXPECT_EQ(flower->GetState(), ceFlower::kWithered) << "a second of steps from the next";
  Run(flower, 3);
  EXPECT_EQ(flower->GetState(), ceFlower::kEmpty);
}

TEST_F(FlowerLifeTest, APlantingClickSendsABeeForAPacketOfTheHeldKindAndARightClickCallsItOff) {
  ceBug* bee = Bee("bee");
  ceFlower* place = dynamic_cast<ceFlower*>(World()->FindEntity("rose"));
  ASSERT_NE(place, nullptr);
  PointAt(place);
  ASSERT_EQ(World()->GetHoveredEntity(), place);

  // A kind with no bag: the click counts for the lesson, but no bee is sent and the place stays empty.
  cLevel* level = game->GetLevel();
  // Set to 1 so that a planting click can be seen to move it to 2; it is set back before the
  // second click for the same reason.
  level->SetProperty("CompletionLevel_Planting", 1);
  World()->SelectSeedKind(4);
  // The first float is the mouse button: 0 here, 2 for the right clicks at the end.
  World()->OnEvent(Hud(), kEventMouseDown, 0, 0.0f, 0.0f, 0);
  Step(0.02f);
  EXPECT_EQ(level->GetProperty("CompletionLevel_Planting"), 2.0f);
  EXPECT_EQ(place->GetState(), ceFlower::kEmpty);
  EXPECT_EQ(bee->GetQueueLength(), 0);
  EXPECT_EQ(Heard("sfx/gui_plant"), 0);

  level->SetProperty("CompletionLevel_Planting", 1);
  World()->SelectSeedKind(0);
  ceItem* bag = World()->GetSelectedSeedItem();
  ASSERT_NE(bag, nullptr);
  bag->SetSeeds(5);
  // Half a second of holding the seed kind brings its timer above 0.4, so that the reset by the
  // planting click can be told from a timer that had just begun.
  for (int i = 0; i < 5; ++i) Step(0.1f);
  EXPECT_GT(World()->GetSeedSelectionTimer(), 0.4f);
  PointAt(place);
  ASSERT_EQ(World()->GetHoveredEntity(), place);
  World()->OnEvent(Hud(), kEventMouseDown, 0, 0.0f, 0.0f, 0);
  Step(0.01f);
  EXPECT_EQ(place->GetState(), ceFlower::kPlanned);
  EXPECT_EQ(place->GetWorkerBee(), bee);
  EXPECT_EQ(Queue(bee), (tTasks{{ceBug::kFetchSeed, bag}, {ceBug::kPlant, place}}));
  EXPECT_LT(World()->GetSeedSelectionTimer(), 0.1f) << "the hold is timed anew";
  EXPECT_EQ(level->GetProperty("CompletionLevel_Planting"), 2.0f) << "one lesson step per click";
  EXPECT_EQ(Heard("sfx/gui_plant"), 1);
  // Changing the place to the held kind takes effect over several steps, so the index is read
  // after the place is ready and shown again.
  ASSERT_TRUE(StepUntil([&] { return place->IsReady() && !place->IsSuspended(); }));
  EXPECT_EQ(place->GetFlowerIndex(), 0);
  EXPECT_EQ(place->GetState(), ceFlower::kPlanned) << "the change of kind keeps the plan";

  // A right click lets the seed kind go first, then empties the place and calls the bee off.
  World()->OnEvent(Hud(), kEventMouseDown, 0, 2.0f, 0.0f, 0);
  EXPECT_EQ(World()->GetSelectedSeedKind(), -1);
  EXPECT_EQ(place->GetState(), ceFlower::kPlanned);
  World()->OnEvent(Hud(), kEventMouseDown, 0, 2.0f, 0.0f, 0);
  EXPECT_EQ(place->GetState(), ceFlower::kEmpty);
  EXPECT_EQ(place->GetWorkerBee(), nullptr);
  // Other commands may stay in the bee's queue; what must be gone is the planting, which would
  // fill the place just emptied.
  for (int32_t i = 0; i < bee->GetQueueLength(); ++i) EXPECT_NE(bee->GetCommand(i).state, ceBug::kPlant);
}

}  // namespace
