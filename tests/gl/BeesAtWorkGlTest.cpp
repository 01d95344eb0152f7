// The first level's field on a real window with bees at work on it: a
// strong bee fetching water for three flower places, a bee carrying compost
// from the bin. The picture is written for a person to look at.

#include <filesystem>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "graphics/cAnimatedObject.h"

namespace {

// The pixel holds red, green and blue from bit 16 downward. Red 224, green 176, blue 32 passes, as
// 224 > 92 and 176 > 62; white fails, as 255 is not above 315.
bool Yellow(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r > b + 60 && g > b + 30;
}

class BeesAtWorkGlTest : public GameGlFixture {};

TEST_F(BeesAtWorkGlTest, BeesFetchWaterAndCompostOnTheFirstField) {
  game = TNEW cGame();
  game->Init();
  LoadLevelPastTheMenu("level_1_01");
  SettleStartLevel();
  cGameWorld* world = game->GetWorld();
  ASSERT_NE(world->GetLayer(), nullptr);
  world->GetLayer()->SetEnabled(true);
  RunFor(0.3);
  std::vector<uint32_t> before, after;
  int32_t width = 0, height = 0;
  // The picture to compare with has to be taken before any bee is spawned.
  ASSERT_TRUE(Capture(before, width, height));

  // Three flower places want water, one compost; the bin has bags.
  cGroup* flowers = cInterpreter::GetInstance()->GetGroup("Flowers");
  ASSERT_TRUE(flowers && flowers->GetCount() >= 4);
  std::vector<ceFlower*> beds;
  for (int32_t i = 0; i < flowers->GetCount() && beds.size() < 4; ++i) {
    auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
    // Members that are not flowers and places already taken are passed over, so the beds need not
    // be the group's first four.
    if (!flower || flower->GetState() != ceFlower::kEmpty) continue;
    // beds grows only at the end of the pass, so its size here is 0 to 3 and the flowers get
    // indices 1 to 4.
    flower->SetFlowerIndex(static_cast<int32_t>(beds.size()) + 1, false);
    ExecuteLine(flower, "sp \"Save_State\" 2");
    ExecuteLine(flower, "sp \"Save_WateringsLeft\" 2");
    // Only the fourth place, met when three are already in the list, wants compost; beds[3] is the
    // one the second bee is sent to.
    ExecuteLine(flower, beds.size() == 3 ? "sp \"Save_CompostLeft\" 1" : "sp \"Save_CompostLeft\" 0");
    ExecuteLine(flower, "sp \"Save_WaterTimer\" 60");
    ExecuteLine(flower, "sp \"Save_WaterTimerMax\" 60");
    ExecuteLine(flower, "sp \"Save_WaterMidTimer\" 0");
    beds.push_back(flower);
  }
  // The commands below use beds[0] to beds[3], so the test cannot go on with fewer.
  ASSERT_EQ(beds.size(), 4u);
  if (auto* bin = dynamic_cast<ceItem*>(world->FindEntity("bin_w1"))) bin->SetCompostBags(2);
  ceBug* strong = world->SpawnBug("strong", "bee_strong", 1, "");
  ceBug* bee = world->SpawnBug("bee", "bee", 2, "");
  ASSERT_TRUE(strong && bee);
  for (ceBug* b : {strong, bee}) b->SetPosition(beds[0]->GetPosition().x, beds[0]->GetPosition().y, -20.0f);
  // The classes arrive some time after SpawnBug returns, so the game has to run until both are
  // there before the bees get their base positions and orders.
  ASSERT_TRUE(RunUntil([&] { return strong->IsClassLoaded() && bee->IsClassLoaded(); })) << "the bees' classes loaded";
  for (ceBug* b : {strong, bee}) b->SetBasePosition(b->cPhysicsEntity::GetPosition());
  for (int k = 0; k < 3; ++k) {
    // Each flower gets its own pair of orders, fetch and then pour, and the queue holds three such
    // pairs before the first is carried out.
    strong->QueueCommand(ceBug::kFetchWater, nullptr);
    strong->QueueCommand(ceBug::kWaterFlower, beds[k]);
  }
  bee->QueueCommand(ceBug::kFetchCompost, nullptr);
  bee->QueueCommand(ceBug::kCompostFlower, beds[3]);

  // Until the strong bee pours over its first flower.
  for (int i = 0; i < 300 && strong->GetWaterTimer() == 0.0f; ++i) RunFor(0.05);
  // The loop above runs the game for at most 300 * 0.05 = 15 seconds and stops at the first step
  // with a running water timer. If time runs out the timer is still 0 and this check fails.
  EXPECT_GT(strong->GetWaterTimer(), 0.0f) << "the strong bee reached its first flower with water";
  // Read as soon as the first pour is seen, before the game runs on and the amount can change.
  EXPECT_EQ(strong->GetWaterAmount(), 3);
  EXPECT_GT(strong->GetBugModel()->GetNodeCount(), 0);
  RunFor(0.4);
  ASSERT_TRUE(Capture(after, width, height));
  int yellowBefore = 0, yellowAfter = 0;
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    // A bool adds as 0 or 1, so these sums are counts of yellow pixels.
    yellowBefore += Yellow(before[i]);
    yellowAfter += Yellow(after[i]);
  }
  EXPECT_GT(yellowAfter, yellowBefore + 20) << "the bees show on the field";
  std::filesystem::create_directories(TESK_PICTURES);
  const std::string path = std::string(TESK_PICTURES) + "/bees_at_work.png";
  EXPECT_TRUE(WritePng(path, after, width, height)) << path;
}

}  // namespace
