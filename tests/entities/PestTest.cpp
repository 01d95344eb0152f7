// The pests in a running world on the fixed clock: runners and caterpillars
// on their paths, what they eat, how they give way to each other; the
// bumblebee's theft and wandering; hits, kills and what a kill leaves; the
// speech of actors; and how many pests the level lets into the field.

#include <set>
#include <string>
#include <vector>

#include "core/cJob.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceLight.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/WorldFixture.h"
#include "graphics/cParticleSystem.h"
#include "gui/cText.h"
#include "support/cJobBlocker.h"

namespace {

class PestTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    const auto script = [](const char* model, const char* speed, bool flies, const char* radius) {
      return Lines({("sp \"Model\" \"Bugs/" + std::string(model) + "\"").c_str(),
                    ("sp \"AnimIdle\" \"Bugs/" + std::string(model) + "_idle\"").c_str(),
                    flies ? "sp \"CanFly\" 1" : "sp \"CanFly\" 0", ("sp \"Radius\" " + std::string(radius)).c_str(),
                    "sp \"Mass\" 1", ("sp \"Speed\" " + std::string(speed)).c_str(), "sp \"Acceleration\" 200",
                    "sp \"DirectionFactor\" 6", "sp \"MaxHealth\" 3"});
    };
    AddData("Scripts/Bugs/runner.tsc", script("runner", "14", false, "2.5"));
    AddData("Scripts/Bugs/caterpillar.tsc", script("caterpillar", "6", false, "2.5"));
    AddData("Scripts/Bugs/bumblebee.tsc", script("bumblebee", "22", true, "3"));
    AddData("Scripts/Bugs/bee_queen_actor.tsc", script("bee_queen", "20", true, "2"));
    for (const char* prop : {"can_small", "can_big", "compost_bag_carry"}) {
      AddData(std::string("Models/Props/") + prop + ".t3dt", BugModel());
      AddData(std::string("Models/Props/") + prop + ".tant", BugAnimation());
    }
    AddData("Scripts/Levels/level_4_09.tsc", Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"",
                                                     "sp \"DayTime\" 600", "Script \"waitforload\"", "Script \"start\""}));
    // The defenders: a cactus and a weed that shoot from where they stand,
    // a rose whose blooming model has its two shoot nodes.
    for (const char* number : {"07", "08", "09"}) {
      const std::string model = std::string("sp \"Model\" \"flowers/f") + number + "\"";
      AddData(std::string("Scripts/Flowers/flower_") + number + ".tsc",
              Lines({model.c_str(), "sp \"NectarMidTime\" 100", "sp \"Nectars\" 1"}));
    }
    AddData("Models/flowers/f08_03.t3dt",
            Lines({"*BONE Body", "*PARENT Scene_Root", "*NEUTRALPOS 0 0 0", "*BONE shoot", "*PARENT Body",
                   "*NEUTRALPOS 2 0 0", "*BONE shoot1", "*PARENT Body", "*NEUTRALPOS -2 0 0", "*MESH Skin",
                   "*PARENT Body", "*VERTICES 3", "0 0 0", "-1 0 0", "0 1 0", "*INDICES 1", "0 1 2", "*CLUSTER skin",
                   "0", "*DEFORMERS", "Body", "*WEIGHTS", "1", "1", "1"}));
    AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
    AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
    Start();
    LoadAndPlay("LoadLevel fixture");
  }

  ceWayPoint* WayPoint(const std::string& name, float x, float y, float z, const char* flags = "") {
    auto* waypoint = dynamic_cast<ceWayPoint*>(World()->SpawnEntity(name.c_str(), "WAYPOINT"));
    waypoint->SetPosition(x, y, z);
    if (*flags) ExecuteLine(waypoint, flags);
    return waypoint;
  }
  static void Connect(cBody* from, cBody* to) {
    ExecuteLine(from, ("ConnectTo \"" + std::string(to->GetName().GetText()) + "\"").c_str());
  }
  // A growing flower of the kind, far from thirst.
  ceFlower* Flower(const std::string& name, int32_t kind, float x, float y) {
    auto* flower = dynamic_cast<ceFlower*>(World()->SpawnEntity(name.c_str(), "FLOWER"));
    flower->SetFlowerIndex(kind, false);
    flower->SetPosition(x, y, 0.0f);
    for (const char* line : {"sp \"Save_State\" 3", "sp \"Save_WateringsLeft\" 2", "sp \"Save_WaterTimer\" 500",
                             "sp \"Save_WaterTimerMax\" 500", "sp \"Save_GrowTimer\" 500"})
      ExecuteLine(flower, line);
    return flower;
  }
  // A pest from the start waypoint on its way to the other, its class loaded.
  ceBug* Pest(const std::string& name, const char* bugClass, const std::string& start, const std::string& walkTo = "") {
    ceBug* bug = World()->SpawnBug(name.c_str(), bugClass, 1, start.c_str(), walkTo.c_str());
    EXPECT_TRUE(bug && StepUntil([&] { return bug->IsClassLoaded(); }));
    return bug;
  }
  ceBug* Bug(const std::string& name) const { return dynamic_cast<ceBug*>(World()->FindEntity(name.c_str())); }
  // Frames of the fixed clock until the condition holds, within that much game time.
  template <typename tCondition>
  bool PlayUntil(tCondition condition, float limit, float seconds = 0.02f) {
    for (float played = 0.0f; !condition(); played += seconds) {
      if (played > limit) return false;
      Step(seconds);
    }
    return true;
  }
  // The smoke the pests' hits and deaths leave, by particle colour.
  int Smoke(uint32_t color) const {
    cParticleSystem* smoke = World()->FindParticleHolder("ps_smoke");
    int n = 0;
    for (int32_t i = 0; smoke && i < smoke->GetCount(); ++i)
      n += smoke->GetParticle(i).alive && smoke->GetParticle(i).baseColor == color;
    return n;
  }
  // The HUD was asked for, or shows, the message with the portrait.
  bool Told(const char* id, int32_t portrait) {
    cGameInterface* hud = Hud();
    return (hud->GetWaitingMessage().Equals(id) && hud->GetRequestedPortrait() == portrait) ||
           (hud->GetCurrentMessage().Equals(id) && hud->GetShownPortrait() == portrait);
  }
  int BugCount() const { return cInterpreter::GetInstance()->GetGroup("Bugs")->GetCount(); }
  // The names of the dropped seeds in the world: once the day runs, the level
  // drops packets of its own into a field without seeds.
  std::set<std::string> DroppedSeeds() const {
    std::set<std::string> names;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      const std::string name = World()->GetChildBody(i)->GetName().GetText();
      if (name.rfind("seed_dropped", 0) == 0 && dynamic_cast<ceCollectible*>(World()->GetChildBody(i)))
        names.insert(name);
    }
    return names;
  }
  // The dropped seed that was not there before.
  ceCollectible* DroppedSeed(const std::set<std::string>& before) const {
    for (const std::string& name : DroppedSeeds())
      if (!before.count(name)) return dynamic_cast<ceCollectible*>(World()->FindEntity(name.c_str()));
    return nullptr;
  }
};

TEST_F(PestTest, AtAWaypointARunnerTakesOnlyFoodItMayEat) {
  struct sCase {
    const char* what;
    float hunger, distance;
    int32_t kind;
    bool waypoint, eats;
  };
  const sCase cases[] = {
      {"full, a flower 10 away", 3.0f, 10.0f, 4, true, false},
      {"full, a flower 3 away", 3.0f, 3.0f, 4, true, true},
      {"hungry, a flower 10 away", 0.0f, 10.0f, 4, true, true},
      {"hungry, a cactus 3 away", 0.0f, 3.0f, ceFlower::kCactus, true, false},
      {"no waypoint: the spot at the flower's height", 0.0f, 3.0f, 4, false, true},
  };
  for (int i = 0; i < 5; ++i) {
    const sCase& c = cases[i];
    SCOPED_TRACE(c.what);
    const float x = 100.0f + 60.0f * static_cast<float>(i);
    const std::string n = std::to_string(i);
    WayPoint("w" + n, x, 0.0f, -2.0f);
    ceFlower* flower = nullptr;
    ceBug* runner = nullptr;
    {
      // Inside the frame lock, as the game runs its lines: the earlier
      // runners' class scripts share the interpreter on the job thread.
      cLockGuard frame(*game->GetFrameLock());
      flower = Flower("f" + n, c.kind, x + c.distance, 0.0f);
      runner = World()->SpawnBug(("r" + n).c_str(), "runner", 1, ("w" + n).c_str());
      ExecuteLine(runner, ("sp \"Save_HungerTimer\" " + std::to_string(c.hunger)).c_str());
      if (!c.waypoint) {
        ExecuteLine(runner, "sp \"Save_TargetWPID\" \"\"");
        ExecuteLine(runner, ("sp \"Save_TargetPosition\" " + std::to_string(x) + " 0 -2").c_str());
      }
    }
    ASSERT_TRUE(StepUntil([&] { return runner->IsClassLoaded() && runner->GetBugState() != 3; }, 0.02f));
    EXPECT_EQ(runner->GetBugState(), c.eats ? 18 : 2);
    EXPECT_EQ(runner->GetTargetFlower(), c.eats ? flower : nullptr);
    if (!c.eats) continue;
    // 4 units short of the flower, at the path's height or, with no path, the flower's own.
    const cVector spot = runner->GetTargetPosition();
    EXPECT_NEAR(spot.x, x + c.distance - 4.0f, 0.05f);
    EXPECT_NEAR(spot.z, c.waypoint ? -2.0f : 0.0f, 1e-4f);
  }
}

TEST_F(PestTest, ARunnerEatsAFlowerInThreeSecondsAndAWeedHurtsIt) {
  struct sCase {
    int32_t kind;
    float health;
    int32_t state, eaten;
    float healthAfter;
  };
  // A kind 4 flower feeds it; a weed costs 10 health, fatal unless it has more.
  const sCase cases[] = {{4, 3.0f, 3, 4, 3.0f}, {ceFlower::kWeed, 3.0f, 17, -1, 0.0f}, {ceFlower::kWeed, 11.0f, 3, -1, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    const sCase& c = cases[i];
    SCOPED_TRACE(i);
    const float x = 100.0f + 60.0f * static_cast<float>(i);
    const std::string n = std::to_string(i);
    WayPoint("w" + n, x, 0.0f, 0.0f);
    ceFlower* flower = Flower("f" + n, c.kind, x + 3.0f, 0.0f);
    ceBug* runner = Pest("r" + n, "runner", "w" + n);
    ExecuteLine(runner, ("sp \"Save_Health\" " + std::to_string(c.health)).c_str());
    platform.GetFiles().ClearCalls();
    float chewed = 0.0f;
    ASSERT_TRUE(PlayUntil([&] {
      if (runner->GetChowTimer() > 0.0f) chewed = runner->GetChowTimer();
      return flower->GetState() == ceFlower::kEmpty;
    }, 10.0f));
    EXPECT_GT(chewed, 3.0f);
    EXPECT_LE(chewed, 3.021f);
    EXPECT_EQ(Heard("sfx/bug_eatflower"), 1);
    EXPECT_TRUE(Told("HINT_BOX_FLOWEREATEN", 3) || Told("HINT_BOX_FLOWEREATENB", 7));
    EXPECT_EQ(runner->GetEatenSeedID(), c.eaten);
    EXPECT_EQ(runner->GetTargetFlower(), nullptr);
    EXPECT_FLOAT_EQ(runner->GetHealth(), c.healthAfter);
    EXPECT_EQ(Heard("sfx/item_flower_cactus"), c.kind == ceFlower::kWeed ? 1 : 0);
    if (c.state == 17) {
      EXPECT_EQ(runner->GetBugState(), 17);
      continue;
    }
    EXPECT_NEAR(runner->GetHungerTimer(), 3.0f, 0.05f);
    // Fed, it walks on: its path ends at once.
    ASSERT_TRUE(PlayUntil([&] { return runner->GetBugState() != 18; }, 1.0f));
    Step(0.02f);
    EXPECT_EQ(runner->GetBugState(), 2);
  }
}

TEST_F(PestTest, AFlowerGoneMidChewSendsTheRunnerOnUnfed) {
  WayPoint("w", 100.0f, 0.0f, 0.0f);
  WayPoint("next", 100.0f, 40.0f, 0.0f);
  Connect(World()->FindEntity("w"), World()->FindEntity("next"));
  ceFlower* flower = Flower("f", 4, 103.0f, 0.0f);
  ceBug* runner = Pest("r", "runner", "w");
  ASSERT_TRUE(PlayUntil([&] { return runner->GetChowTimer() > 1.0f; }, 5.0f));
  flower->Reset();
  ASSERT_TRUE(PlayUntil([&] { return runner->GetBugState() != 18; }, 3.0f));
  EXPECT_EQ(runner->GetBugState(), 3);
  EXPECT_EQ(runner->GetTargetFlower(), nullptr);
  EXPECT_EQ(runner->GetEatenSeedID(), -1);
  EXPECT_FLOAT_EQ(runner->GetHungerTimer(), 0.0f);
  EXPECT_TRUE(Near(runner->GetTargetPosition(), World()->FindEntity("w")->GetPosition()));
  ASSERT_TRUE(PlayUntil([&] { return runner->GetTargetWayPoint() == World()->FindEntity("next"); }, 1.0f));
  EXPECT_EQ(runner->GetBugState(), 3);
}

TEST_F(PestTest, ACaterpillarTakesTheBranchToTheSeedPlaceAndEatsASeedThere) {
  // The fork's connections in name order: "a" first, "b" second.
  struct sCase {
    bool seedA, seedB;
    const char* taken;
  };
  const sCase cases[] = {{true, false, "a"}, {false, true, "b"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const float x = 100.0f + 80.0f * static_cast<float>(i);
    const std::string n = std::to_string(i);
    ceWayPoint* fork = WayPoint("fork" + n, x, 0.0f, 0.0f);
    ceWayPoint* a = WayPoint("fork" + n + "a", x - 30.0f, 30.0f, 0.0f, cases[i].seedA ? "sp \"IsSeedPlace\" 1" : "");
    ceWayPoint* b = WayPoint("fork" + n + "b", x + 30.0f, 30.0f, 0.0f, cases[i].seedB ? "sp \"IsSeedPlace\" 1" : "");
    Connect(fork, b);
    Connect(fork, a);
    // Three in a row, so luck would not do.
    for (int k = 0; k < 3; ++k) {
      ceBug* caterpillar = Pest("c" + n + std::to_string(k), "caterpillar", fork->GetName().GetText());
      ASSERT_TRUE(PlayUntil([&] { return caterpillar->GetTargetWayPoint() != fork; }, 1.0f));
      EXPECT_EQ(caterpillar->GetTargetWayPoint(), World()->FindEntity(("fork" + n + cases[i].taken).c_str()));
      caterpillar->Kill();
    }
  }

  // A seed packet lying clickable by the path's end is eaten in 1.5 s.
  WayPoint("end", 300.0f, 0.0f, 0.0f);
  auto* seed = dynamic_cast<ceCollectible*>(World()->SpawnEntity("seed", "COLLECTIBLE"));
  seed->SetClass(ceCollectible::kSeedPacket);
  seed->SetSubIndex(5);
  seed->SetPosition(306.0f, 0.0f, 0.0f);
  seed->SetClickable(true);
  ceBug* caterpillar = Pest("eater", "caterpillar", "end");
  platform.GetFiles().ClearCalls();
  float chewed = 0.0f;
  ASSERT_TRUE(PlayUntil([&] {
    if (caterpillar->GetTargetSeed()) chewed = caterpillar->GetChowTimer();
    return seed->IsDead();
  }, 10.0f));
  EXPECT_GT(chewed, 1.47f);
  EXPECT_EQ(caterpillar->GetEatenSeedID(), 5);
  EXPECT_EQ(Heard("sfx/bug_eat_seed"), 1);
  EXPECT_TRUE(Told("HINT_BOX_SEEDEATEN", 3) || Told("HINT_BOX_SEEDEATENB", 6));
}

TEST_F(PestTest, OfTwoPestsBumpingTheOneBehindWaitsAndHeadOnNeitherDoes) {
  struct sCase {
    const char* what;
    float headingB;  // y of the second pest's heading
    bool behindWaits;
  };
  const sCase cases[] = {{"one behind the other", 1.0f, true}, {"head-on", -1.0f, false}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].what);
    const float x = 100.0f + 60.0f * static_cast<float>(i);
    const std::string n = std::to_string(i);
    // A walks up +y; B, just ahead of it, walks the same way or toward A.
    WayPoint("s" + n, x, -200.0f, 0.0f);
    WayPoint("fa" + n, x, 300.0f, 0.0f);
    WayPoint("fb" + n, x, 300.0f * cases[i].headingB, 0.0f);
    ceBug* a = Pest("a" + n, "runner", "s" + n, "fa" + n);
    ceBug* b = Pest("b" + n, "runner", "s" + n, "fb" + n);
    a->SetPosition(x, 0.0f, 0.0f);
    a->SetDirection({0.0f, 1.0f, 0.0f});
    a->GoToWayPoint(("fa" + n).c_str());
    b->SetPosition(x, 4.9f, 0.0f);
    b->SetDirection({0.0f, cases[i].headingB, 0.0f});
    b->GoToWayPoint(("fb" + n).c_str());
    for (ceBug* bug : {a, b}) ExecuteLine(bug, "sp \"Save_Wait\" 0");
    float waitA = 0.0f, waitB = 0.0f;
    PlayUntil([&] {
      if (waitA == 0.0f) waitA = a->GetWait();
      waitB = std::max(waitB, b->GetWait());
      return false;
    }, 1.0f);
    if (cases[i].behindWaits) {
      EXPECT_GE(waitA, 1.0f);
      EXPECT_LE(waitA, 2.0f);
    } else {
      EXPECT_EQ(waitA, 0.0f);
    }
    EXPECT_EQ(waitB, 0.0f);
    a->Kill();
    b->Kill();
  }
}

TEST_F(PestTest, HitsBurstUntilTheThirdKillsAndTheKillLeavesItsMark) {
  WayPoint("w", 100.0f, 0.0f, 0.0f);
  WayPoint("place", 120.0f, 10.0f, -2.0f, "sp \"IsSeedPlace\" 1");
  struct sCase {
    bool cactus;
    uint32_t colors[3];
    uint32_t flash;
    const char* sound;
  };
  const sCase cases[] = {{false, {0x3030C010u, 0x20508040u, 0x20A0B000u}, 0xFF10FF10u, "sfx/bug_pst"},
                         {true, {0x30100C08u, 0x20403020u, 0x20807050u}, 0xFFFFFFFFu, "sfx/item_flower_cactus"}};
  for (int i = 0; i < 2; ++i) {
    const sCase& c = cases[i];
    SCOPED_TRACE(c.cactus ? "thorns" : "clicks");
    ceBug* runner = Pest("r" + std::to_string(i), "runner", "w");
    ExecuteLine(runner, "sp \"Save_EatenSeedID\" 4");
    const float trophies = game->GetProfile()->GetProperty("TrophyValue6");
    platform.GetFiles().ClearCalls();
    for (int hit = 1; hit <= 2; ++hit) {
      const int before[3] = {Smoke(c.colors[0]), Smoke(c.colors[1]), Smoke(c.colors[2])};
      runner->Hit(1.0f, c.cactus);
      EXPECT_EQ(Smoke(c.colors[0]) - before[0], 30);
      EXPECT_EQ(Smoke(c.colors[1]) - before[1], 30);
      EXPECT_EQ(Smoke(c.colors[2]) - before[2], 25);
      EXPECT_NE(runner->GetBugState(), 17);
    }
    EXPECT_EQ(Heard(c.sound), 2);
    const std::set<std::string> seeds = DroppedSeeds();
    runner->Hit(1.0f, c.cactus);
    EXPECT_EQ(runner->GetBugState(), 17);
    EXPECT_EQ(runner->GetHealth(), 0.0f);
    EXPECT_EQ(Heard("sfx/bug_kill"), 1);
    EXPECT_FLOAT_EQ(game->GetProfile()->GetProperty("TrophyValue6"), trophies + 1.0f);
    auto* light = dynamic_cast<ceLight*>(World()->FindChild("ExplosionLight"));
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->IsFlashing());
    EXPECT_TRUE(Near(light->GetPosition(), runner->cPhysicsEntity::GetPosition()));
    // The kind it ate flies to the seed place nearest it, lands within 3 units and can be clicked.
    ceCollectible* seed = DroppedSeed(seeds);
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->GetSubIndex(), 4);
    EXPECT_EQ(seed->GetFlightState(), ceCollectible::kArc);
    EXPECT_NEAR(seed->GetEndPosition().x, 120.0f, 3.0f);
    EXPECT_NEAR(seed->GetEndPosition().y, 10.0f, 3.0f);
    EXPECT_FLOAT_EQ(seed->GetEndPosition().z, -3.0f);
    EXPECT_TRUE(seed->IsClickable());
    // Dying, it takes no more harm, then is gone after a second.
    runner->Hit(5.0f, false);
    EXPECT_EQ(Heard("sfx/bug_kill"), 1);
    Step(0.02f);
    EXPECT_EQ(light->GetLightData().m_Color, c.flash);
    ASSERT_TRUE(PlayUntil([&] { return !Bug("r" + std::to_string(i)); }, 1.5f));
    seed->Kill();
    Step(0.02f);
  }

  // The queen actor takes no damage at all.
  ceBug* queen = World()->SpawnBug("queen", "bee_queen_actor", 0, "w");
  ASSERT_TRUE(StepUntil([&] { return queen->IsClassLoaded(); }));
  queen->Hit(10.0f, false);
  EXPECT_FLOAT_EQ(queen->GetHealth(), 3.0f);
}

TEST_F(PestTest, TheBountyOfThePalaceGardensIsPaidOnlyWhileTheDayLasts) {
  LoadAndPlay("LoadLevel level_4_09");
  WayPoint("w", 100.0f, 0.0f, 0.0f);
  struct sCase {
    const char* bugClass;
    float dayTime;
    const char* text;
    float paid;
  };
  const sCase cases[] = {{"runner", 600.0f, "+$25", 25.0f}, {"caterpillar", 600.0f, "+$100", 100.0f},
                         {"bumblebee", 600.0f, "+$50", 50.0f}, {"runner", 0.0f, "+$25", 0.0f}};
  cLevel* level = game->GetLevel();
  for (int i = 0; i < 4; ++i) {
    const sCase& c = cases[i];
    SCOPED_TRACE(i);
    ceBug* pest = Pest("p" + std::to_string(i), c.bugClass, "w");
    level->SetProperty("DayTime", c.dayTime);
    const float money = level->GetProperty("LevelMoney");
    const float trophy = game->GetProfile()->GetProperty("TrophyValue3");
    pest->Hit(10.0f, false);
    EXPECT_FLOAT_EQ(level->GetProperty("LevelMoney") - money, c.paid);
    EXPECT_FLOAT_EQ(game->GetProfile()->GetProperty("TrophyValue3") - trophy, c.paid);
    ceTextHolder* shown = nullptr;
    for (int32_t k = 0; k < World()->GetChildCount(); ++k) {
      auto* text = dynamic_cast<ceTextHolder*>(World()->GetChildBody(k));
      if (text && text->GetWidget() && text->GetWidget()->GetText().Equals(c.text) &&
          text->GetPhase() == ceTextHolder::kFadingIn)
        shown = text;
    }
    ASSERT_NE(shown, nullptr) << c.text;
    EXPECT_TRUE(shown->IsInWorld());
    EXPECT_FLOAT_EQ(shown->GetTextPosition().z, pest->cPhysicsEntity::GetPosition().z - 6.0f);
    EXPECT_FLOAT_EQ(shown->GetVelocity().z, -1.0f);
  }
}

TEST_F(PestTest, SpeechFadesInHoldsAndFadesOutButNotInAMenuLevel) {
  WayPoint("w", 100.0f, 0.0f, 0.0f);
  ceBug* actor = Pest("actor", "bee_queen_actor", "w");
  actor->Say("Hello there", 10.0f);
  cText* text = actor->GetSpeechText();
  const auto alpha = [&] { return static_cast<int>(text->GetColor() >> 24); };
  // The alpha by the time shown: in over a second, held, out over the last two.
  const auto expected = [](float e) {
    return e < 1.0f ? static_cast<int>(207.0f * e) : e < 8.0f ? 207 : e < 10.0f ? static_cast<int>((10.0f - e) * 0.5f * 207.0f) : -1;
  };
  struct sAt {
    float time;
    bool timeLeft;
  };
  const sAt at[] = {{0.5f, true}, {1.5f, true}, {6.9f, true}, {7.1f, false}, {9.0f, false}, {10.1f, false}};
  float played = 0.0f;
  for (const sAt& a : at) {
    SCOPED_TRACE(a.time);
    while (played + 1e-4f < a.time) {
      Step(0.1f);
      played += 0.1f;
    }
    const float e = actor->GetSpeechElapsed();
    if (a.time > 10.0f) {
      EXPECT_FALSE(text->IsVisible());
      EXPECT_EQ(actor->GetSpeechTime(), 0.0f);
    } else {
      EXPECT_NEAR(e, a.time, 0.1f);
      EXPECT_TRUE(text->IsVisible());
      EXPECT_EQ(alpha(), expected(e));
    }
    EXPECT_EQ(actor->HasSpeechTimeLeft(), a.timeLeft);
  }
  game->GetLevel()->SetStringProperty("Type", "menu");
  actor->Say("Hello again", 10.0f);
  EXPECT_EQ(actor->GetSpeechTime(), 0.0f);
}

TEST_F(PestTest, ABumblebeeStealsTheNearestNectarTakesItHomeAndThenWanders) {
  WayPoint("hive", 60.0f, -40.0f, -20.0f, "sp \"IsBugStart\" 2");
  ceFlower* near = Flower("near", 4, 40.0f, -30.0f);
  ceFlower* far = Flower("far", 4, -40.0f, 30.0f);
  std::vector<ceCollectible*> drops;
  for (ceFlower* flower : {near, far}) {
    auto* nectar = dynamic_cast<ceCollectible*>(World()->SpawnEntity("nectar", "COLLECTIBLE"));
    nectar->SetClass(ceCollectible::kNectar);
    nectar->SetPosition(flower->GetPosition().x, flower->GetPosition().y, -4.0f);
    flower->SetNectar(nectar);
    drops.push_back(nectar);
  }
  ExecuteLine(game->GetLevel(), "spawnpest 0");
  ceBug* bumblebee = Bug("bumblebee");
  ASSERT_NE(bumblebee, nullptr);
  ASSERT_TRUE(StepUntil([&] { return bumblebee->IsClassLoaded(); }));
  ASSERT_TRUE(PlayUntil([&] { return bumblebee->GetCollectible() != nullptr; }, 30.0f));
  EXPECT_EQ(bumblebee->GetCollectible(), drops[0]);
  EXPECT_EQ(near->GetNectar(), nullptr);
  EXPECT_EQ(far->GetNectar(), drops[1]);
  EXPECT_EQ(bumblebee->GetBugState(), 5);
  EXPECT_TRUE(Told("HINT_BOX_NECTARSTOLEN", 2) || Told("HINT_BOX_NECTARSTOLENB", 5));
  const cVector base = bumblebee->GetBasePosition();
  EXPECT_TRUE(Near(base, {60.0f, -40.0f, -20.0f}));
  ASSERT_TRUE(PlayUntil([&] { return drops[0]->IsDead(); }, 30.0f));
  EXPECT_LT(VectorDistanceSquared(bumblebee->cPhysicsEntity::GetPosition(), base), 36.0f) << "destroyed at home";
  EXPECT_EQ(bumblebee->GetCollectible(), nullptr);

  // The other drop goes the same way; then, with no nectar left, it wanders in its box.
  ASSERT_TRUE(PlayUntil([&] { return drops[1]->IsDead(); }, 60.0f));
  int wanders = 0;
  cVector last;
  PlayUntil([&] {
    if (bumblebee->GetBugState() == 4 && bumblebee->GetFlyToWayPoint() == nullptr) {
      const cVector p = bumblebee->GetTargetPosition();
      EXPECT_TRUE(p.x >= -45.0f && p.x <= 20.0f && p.y >= -60.0f && p.y <= 35.0f && p.z >= -35.0f && p.z <= -15.0f)
          << p.x << " " << p.y << " " << p.z;
      if (!Near(p, last)) ++wanders;
      last = p;
    }
    return wanders >= 2;
  }, 60.0f);
  EXPECT_GE(wanders, 2) << "it flies to one point and on to another";
}

TEST_F(PestTest, TheLevelLetsInNoMoreThanItsLimitOfPestsAndNeverCrawlersWithRunners) {
  WayPoint("walk", 100.0f, 0.0f, 0.0f, "sp \"IsBugStart\" 1");
  WayPoint("fly", 100.0f, 50.0f, -20.0f, "sp \"IsBugStart\" 2");
  struct sCase {
    const char* what;
    const char* level;
    std::vector<const char*> living;
    int32_t kind;
    bool comes;
  };
  const sCase cases[] = {
      {"a runner with a runner", "fixture", {"runner"}, 1, true},
      {"a runner with a caterpillar", "fixture", {"caterpillar"}, 1, false},
      {"a caterpillar with a runner", "fixture", {"runner"}, 2, false},
      {"a bumblebee with a caterpillar", "fixture", {"caterpillar"}, 0, true},
      {"a seventh pest", "fixture", {"bumblebee", "bumblebee", "bumblebee", "runner", "runner", "runner"}, 0, false},
      {"a seventh pest in the palace gardens", "level_4_09",
       {"bumblebee", "bumblebee", "bumblebee", "runner", "runner", "runner"}, 0, true},
      {"an unknown kind", "fixture", {}, 3, false},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (game->GetLevel()->GetLevelName() != c.level) {
      LoadAndPlay(std::string("LoadLevel ") + c.level);
      WayPoint("walk", 100.0f, 0.0f, 0.0f, "sp \"IsBugStart\" 1");
      WayPoint("fly", 100.0f, 50.0f, -20.0f, "sp \"IsBugStart\" 2");
    }
    std::vector<ceBug*> living;
    for (const char* bugClass : c.living) living.push_back(Pest("living", bugClass, "fly"));
    const int before = BugCount();
    ExecuteLine(game->GetLevel(), ("spawnpest " + std::to_string(c.kind)).c_str());
    EXPECT_EQ(BugCount() - before, c.comes ? 1 : 0);
    if (c.comes) {
      static const char* const kStarts[] = {"fly", "walk", "walk"};
      static const char* const kClasses[] = {"bumblebee", "runner", "caterpillar"};
      auto* bug = dynamic_cast<ceBug*>(World()->FindEntity(kClasses[c.kind]));
      ASSERT_NE(bug, nullptr);
      EXPECT_TRUE(Near(bug->GetPosition(), World()->FindEntity(kStarts[c.kind])->GetPosition()));
      EXPECT_EQ(bug->GetPlayerID(), 1);
      living.push_back(bug);
    }
    for (ceBug* bug : living) bug->Kill();
    Step(0.02f);
  }
}

}  // namespace

namespace {

TEST_F(PestTest, ThornsHitTheirPestAndAPestThatGoesTakesItsQueuedClassWithIt) {
  WayPoint("w", 100.0f, 0.0f, 0.0f, "sp \"IsBugStart\" 1");
  ceBug* runner = Pest("r", "runner", "w");
  ceBug* doomed = Pest("d", "runner", "w");
  const auto thorn = [&](ceBug* at) {
    auto* spike = dynamic_cast<ceCollectible*>(World()->SpawnEntity("cactus_projectile", "COLLECTIBLE"));
    spike->SetClass(ceCollectible::kThorn);
    spike->SetSubIndex(0);
    spike->SetPosition(130.0f, 0.0f, -5.0f);
    spike->Launch(spike->GetPosition(), at->GetPosition(), at, 1.0f, ceCollectible::kStraight);
    return spike;
  };
  ceCollectible* hit = thorn(runner);
  ceCollectible* lost = thorn(doomed);
  ASSERT_TRUE(PlayUntil([&] { return hit->GetFlyTime() > 0.5f; }, 1.0f));
  doomed->Kill();
  Step(0.02f);
  EXPECT_TRUE(lost->IsDead()) << "its pest died in flight";
  ASSERT_TRUE(PlayUntil([&] { return hit->IsDead(); }, 1.0f));
  EXPECT_FLOAT_EQ(runner->GetHealth(), 2.0f);
  EXPECT_NE(runner->GetBugState(), 17);

  // Its class job still waiting, a pest is killed: the job never runs.
  cJobBlocker blocker;
  cJobHandler::GetInstance()->AddJob(&blocker, 0, "Block");
  ASSERT_TRUE(StepUntil([&] { return blocker.started.load(); }));
  ExecuteLine(game->GetLevel(), "spawnpest 1");
  ceBug* late = Bug("runner");
  ASSERT_NE(late, nullptr);
  late->Kill();
  blocker.released = true;
  // The queue counts a job until it has run: empty, the class job has run or was dropped.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cJobHandler::GetInstance()->GetQueueLength() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 0) << "the blocker and the class job gone";
  EXPECT_FALSE(late->IsClassLoaded());
  EXPECT_TRUE(late->GetBugClass().IsEmpty());
}

TEST_F(PestTest, OnAFieldWithItsDefendersEachPestComesEatsStealsAndDies) {
  // The job thread in step with the frames: the flowers' kinds and the
  // pests' classes land at the same frame however busy the machine, and the
  // shots meet the pests where they do on an idle one.
  clock.SetLockstep(true);
  // A path from the pest start past a flower to a seed place by a cactus;
  // a bumblebee start by a waiting nectar and a rose; a worker bee. All far
  // from the meadow's own seed place.
  constexpr float kY = 400.0f;
  ceWayPoint* start = WayPoint("start", -150.0f, kY, 0.0f, "sp \"IsBugStart\" 1");
  ceWayPoint* by = WayPoint("by", -100.0f, kY, 0.0f);
  ceWayPoint* place = WayPoint("place", 0.0f, kY, 0.0f, "sp \"IsSeedPlace\" 1");
  Connect(start, by);
  Connect(by, place);
  ceFlower* food = Flower("food", 4, -97.0f, kY);
  ceFlower* cactus = Bloom(Flower("cactus", ceFlower::kCactus, 30.0f, kY));
  WayPoint("hive", 150.0f, kY, -20.0f, "sp \"IsBugStart\" 2");
  // Off the hive's line: a flyer that overshoots a point straight behind it never turns.
  ceFlower* sweet = Flower("sweet", 2, 155.0f, kY + 40.0f);
  auto* nectar = dynamic_cast<ceCollectible*>(World()->SpawnEntity("nectar", "COLLECTIBLE"));
  nectar->SetClass(ceCollectible::kNectar);
  nectar->SetPosition(155.0f, kY + 40.0f, -4.0f);
  sweet->SetNectar(nectar);
  Bloom(Flower("rose", 7, 150.0f, kY + 60.0f));
  ceBug* bee = World()->SpawnBug("bee", "bee", 1, "");
  cLevel* level = game->GetLevel();

  // The runner eats the flower, walks on and the cactus kills it in three hits.
  ExecuteLine(level, "spawnpest 1");
  ceBug* runner = Bug("runner");
  ASSERT_NE(runner, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return food->GetState() == ceFlower::kEmpty; }, 30.0f));
  EXPECT_EQ(runner->GetEatenSeedID(), 4);
  EXPECT_EQ(runner->GetHealth(), 3.0f) << "no thorn reaches it by the flower";
  int hits = 0;
  float health = 3.0f;
  const std::set<std::string> seeds = DroppedSeeds();
  ASSERT_TRUE(PlayUntil([&] {
    if (runner->GetHealth() < health) ++hits;
    health = runner->GetHealth();
    return runner->IsDying();
  }, 30.0f));
  EXPECT_EQ(hits, 3);
  ceCollectible* seed = DroppedSeed(seeds);
  ASSERT_NE(seed, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return seed->GetFlightState() == ceCollectible::kAtRest && !Bug("runner"); }, 3.0f));
  EXPECT_LT(VectorDistanceSquared(seed->GetPosition(), place->GetPosition()), 20.0f) << "by the seed place";
  EXPECT_EQ(seed->GetSubIndex(), 4);
  // The cactus has done its work: cleared, it leaves the caterpillar to the player.
  cactus->Reset();

  // The caterpillar walks the same path and eats the seed; three clicks kill it.
  ExecuteLine(level, "spawnpest 2");
  ceBug* caterpillar = Bug("caterpillar");
  ASSERT_NE(caterpillar, nullptr);
  ASSERT_TRUE(PlayUntil([&] { return seed->IsDead(); }, 60.0f));
  EXPECT_EQ(caterpillar->GetEatenSeedID(), 4);
  for (int click = 0; click < 3; ++click) caterpillar->Hit(1.0f, false);
  EXPECT_TRUE(caterpillar->IsDying());

  // The bumblebee steals the nectar while the rose fires at it.
  ExecuteLine(level, "spawnpest 0");
  ceBug* bumblebee = Bug("bumblebee");
  ASSERT_NE(bumblebee, nullptr);
  // Tough enough to live through a few volleys.
  ASSERT_TRUE(StepUntil([&] { return bumblebee->IsClassLoaded(); }));
  ExecuteLine(bumblebee, "sp \"Save_Health\" 20");
  bool stolen = false, fired = false;
  ASSERT_TRUE(PlayUntil([&] {
    stolen = stolen || bumblebee->GetCollectible() == nectar;
    fired = fired || World()->FindEntity("rose_projectile");
    return stolen && fired && bumblebee->GetHealth() < 20.0f;
  }, 30.0f));
  EXPECT_EQ(sweet->GetNectar(), nullptr);

  // A weed comes up on an empty place, warns and slows the bee.
  ASSERT_TRUE(StepUntil([&] { return bee->IsClassLoaded(); }));
  ExecuteLine(level, "spawnweed 1");
  ceFlower* weed = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    cGroup* flowers = cInterpreter::GetInstance()->GetGroup("Flowers");
    for (int32_t i = 0; i < flowers->GetCount(); ++i) {
      auto* f = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (f && f->GetFlowerIndex() == ceFlower::kWeed && f->IsReady()) weed = f;
    }
    return weed != nullptr;
  }));
  Bloom(weed);
  weed->SetProperty("Save_NectarsLeft", 1.0f);
  platform.GetFiles().ClearCalls();
  // The bloom's nectar clock is the flower's own: here it is moved past the
  // warning and then past the shot by hand, one step each.
  for (const float timer : {3.505f, 2.505f, 0.0f}) {
    weed->SetProperty("Save_NectarMidTimer", timer);
    Step(0.01f);
  }
  ASSERT_TRUE(PlayUntil([&] { return bee->IsSlowedDown(); }, 10.0f));
  EXPECT_GE(Heard("sfx/item_flower_weed"), 1) << "the warning";
  EXPECT_TRUE(Told("HINT_BOX_WEED", 3));
}

}  // namespace
