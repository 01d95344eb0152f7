// The first levels played at a newcomer's pace, with only what the README
// and the screen tell: the hand follows the tutorial's arrow when one shows,
// clicks a flower that shows a need over it (a drop, a compost bag) or
// waiting nectar and no bee pipe, picks up lying seeds, clears what withered,
// and plants every empty place while a bag holds seeds. It does not know how
// long a flower waits, nor which bee is free. What the screen shows it reads
// from the game as the screen shows it (an icon shown is a need), and its
// clicks reach what they mean, as the arrows and icons drawn over what they
// name let a person's clicks do; the sight player (tests/gl) proves the same
// from the pixels. Each click lands 1.5 s of the game's clock after the look
// it answers and 3 s at least after the click before, a newcomer's pace. The
// day must reach its goal.

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/MenuRun.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceTextHolder.h"
#include "support/LogCapture.h"

namespace {

constexpr float kReaction = 1.5f;
constexpr float kClickGap = 3.0f;
constexpr float kFrame = 0.1f;

struct sCase {
  const char* level;
  const char* done;  // the levels completed before it
};

class NewcomerDayTest : public MenuRun, public ::testing::WithParamInterface<sCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    std::string profile = "sp \"PlayerName\" \"Ann\"\r\n";
    std::istringstream done(GetParam().done);
    for (std::string level; done >> level;)
      profile += "SetLevelState \"" + level + "\" " + std::to_string(cProfile::kLevelCompleted) + "\r\n";
    profile += "SetLevelState \"" + std::string(GetParam().level) + "\" " + std::to_string(cProfile::kLevelUnlocked) + "\r\n";
    MakeUserFolder("newcomer", {{"config.tsc", "screensize 320 240\r\nfullscreen 0\r\nLastProfile profile0\r\n"},
                                {"profile0.tsc", profile}});
    clock.SetLockstep(true);
    platform.GetRender().SetRecording(false);
  }

  void Frames(float seconds) {
    for (; seconds > 1e-4f; seconds -= kFrame) StepThenJobs(kFrame);
  }
  float Now() { return static_cast<float>(clock.GetTickCount()) / 1000.0f; }

  // What the hand decides on one look: the body to click, or none.
  cBody* Look(cGameWorld& world) {
    cLevel* level = game->GetLevel();
    // The tutorial's arrow first: what stands under its tip.
    if (ceTextHolder* arrow = level ? level->GetTutorialArrow() : nullptr) {
      cBody* nearest = nullptr;
      float best = 1e9f;
      const cVector at = arrow->GetPosition();
      for (int32_t i = 0; i < world.GetChildCount(); ++i) {
        cBody* body = dynamic_cast<cBody*>(world.GetChild(i));
        const bool clickable = dynamic_cast<ceFlower*>(body) || dynamic_cast<ceItem*>(body) ||
                               dynamic_cast<ceJar*>(body) || dynamic_cast<ceCollectible*>(body);
        if (!clickable) continue;
        cVector p = body->GetPosition();
        if (auto* item = dynamic_cast<ceItem*>(body))
          if (cBody* ref = item->GetRefNode()) p = ref->GetWorldPosition();
        const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        if (d < best) {
          best = d;
          nearest = body;
        }
      }
      // Jars are pointed at, not clicked: the arrow there tells what fills
      // them. A place to plant wants a seed picked first.
      auto* place = dynamic_cast<ceFlower*>(nearest);
      if (place && place->GetState() == ceFlower::kEmpty) return Plant(world, place);
      if (nearest && !dynamic_cast<ceJar*>(nearest)) return nearest;
    }
    for (int32_t i = 0; i < world.GetChildCount(); ++i) {
      auto* seed = dynamic_cast<ceCollectible*>(world.GetChild(i));
      if (seed && seed->GetClass() == ceCollectible::kSeedPacket && seed->IsClickable() &&
          seed->GetFlightState() == ceCollectible::kAtRest)
        return seed;
    }
    ceFlower* empty = nullptr;
    for (int32_t i = 0; i < world.GetChildCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(world.GetChild(i));
      if (!flower || !flower->GetDetector(0)) continue;
      // A bee on its way shows as the pipe over the flower.
      const bool coming = flower->GetPipeGrowth() > 0.0f;
      if (!coming && (flower->NeedsWater() || flower->NeedsCompost() || flower->HasNectar())) return flower;
      if ((flower->GetState() == ceFlower::kWithered || (flower->GetFlowerIndex() == ceFlower::kWeed &&
                                                          flower->GetState() != ceFlower::kEmpty)) &&
          !flower->IsBeingRemoved())
        return flower;
      if (!empty && flower->GetState() == ceFlower::kEmpty) empty = flower;
    }
    return empty ? Plant(world, empty) : nullptr;
  }
  // The place when a bag's seed is picked, else the bag to pick one from.
  static cBody* Plant(cGameWorld& world, ceFlower* empty) {
    ceItem* bag = nullptr;
    for (int32_t kind = 0; kind < cGame::kFlowerKinds; ++kind) {
      ceItem* b = world.FindSeedItem(kind);
      if (b && b->GetFreeSeeds() > 0 && (!bag || b->GetFreeSeeds() > bag->GetFreeSeeds())) bag = b;
    }
    if (!bag) return nullptr;
    const int32_t selected = world.GetSelectedSeedKind();
    ceItem* chosen = selected >= 0 ? world.FindSeedItem(selected) : nullptr;
    if (chosen && chosen->GetFreeSeeds() > 0) return empty;
    return bag;
  }

};

TEST_P(NewcomerDayTest, ANewcomersSlowHandReachesTheGoal) {
#ifdef TESK_SANITIZED
  GTEST_SKIP() << "a whole day is too slow under the sanitizers";
#endif
  const sCase& c = GetParam();
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  game->GetConsole()->SetEchoToStderr(false);
  cMenuInterface* menu = game->GetMenu();
  for (int i = 0; i < 400 && menu->GetState() != cMenuInterface::kStateMain; ++i) Step(0.05f);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Advance(2.1f);
  ClickOn(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Advance(2.2f);
  cButton* marker = menu->GetMissionMarker(c.level);
  ASSERT_TRUE(marker && marker->IsEnabled());
  ClickOn(marker);
  ASSERT_NO_FATAL_FAILURE(Settle());
  cLevel* level = game->GetLevel();
  const float goal = level->GetProperty("MoneyGoal");

  cFieldHand hand([this](float seconds) { StepThenJobs(seconds); });
  float lastClick = -1e9f;
  int32_t clicks = 0;
  const float limit = Now() + level->GetProperty("DayTime") + 200.0f;
  float money = -1.0f;
  while (menu->GetState() == cMenuInterface::kStateMission && Now() < limit) {
    cGameWorld* world = game->GetWorld();
    cGameInterface* hud = world->GetHUD();
    if (hud->GetMode() == cGameInterface::kModeEndOfDay) {
      if (money < 0.0f) money = level->GetProperty("LevelMoney");
      Frames(0.5f);
      continue;
    }
    if (hud->GetMode() != cGameInterface::kModeDay || world->IsPaused()) {
      Frames(0.5f);
      continue;
    }
    cBody* target = Look(*world);
    const float seen = Now();
    if (!target) {
      Frames(0.5f);
      continue;
    }
    const float at = std::max(seen + kReaction, lastClick + kClickGap);
    Frames(at - Now());
    if (hud->GetMode() != cGameInterface::kModeDay) continue;
    if (hand.Click(target)) {
      lastClick = Now();
      ++clicks;
      // What the click did shows a moment later.
      Frames(0.5f);
    } else {
      Frames(0.5f);
    }
  }
  std::printf("%s: the newcomer earned %.0f of the goal %.0f with %d clicks\n", c.level, money, goal, clicks);
  EXPECT_GE(money, goal);
}

const sCase kCases[] = {
    {"level_1_01", ""},
    {"level_1_02", "level_1_01"},
    {"level_1_03", "level_1_01 level_1_02"},
};

INSTANTIATE_TEST_SUITE_P(FirstLevels, NewcomerDayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<sCase>& info) { return std::string(info.param.level); });

}  // namespace
