// The entities the game's catalogues hold: item prototypes with the player's
// item states, flower kinds with their scripts, and the light record.

#include <chrono>
#include <thread>

#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceLight.h"
#include "game/GameFixture.h"

namespace {

class EntitiesTest : public GameFixture {};

TEST_F(EntitiesTest, AnItemsScriptSetsItUpAndGivesTheCurrentPlayerItsFirstState) {
  AddData("Scripts/Items/tap.tsc", Lines({"sp \"ItemClass\" \"faucet\"", "sp \"WorldID\" \"all\"", "sp \"ItemLevel\" 2",
                                          "sp \"Model\" \"items/tap\"", "sp \"Upgrade\" \"tap_2\""}));
  AddData("Scripts/Items/well.tsc", Lines({"sp \"ItemClass\" \"faucet\"", "sp \"Price\" 90"}));
  AddData("Scripts/Items/gym.tsc", Lines({"sp \"ItemClass\" \"gym\"", "sp \"Price\" 90", "sp \"Locked\" 1"}));
  Start();
  ceItem prototype;
  const size_t logged = Log().size();
  prototype.Load("tap");
  EXPECT_EQ(Log().size(), logged) << "every property of the script is the item's";
  EXPECT_EQ(prototype.GetItemName(), "tap");
  EXPECT_TRUE(prototype.IsLoaded());
  EXPECT_EQ(prototype.GetStringProperty("ItemClass"), "faucet");
  EXPECT_EQ(prototype.GetStringProperty("WorldID"), "all");
  EXPECT_FLOAT_EQ(prototype.GetProperty("ItemLevel"), 2.0f);

  game->SetProfile("profile0");
  cProfile* profile = game->GetProfile();
  struct sCase {
    const char* item;
    int32_t before;
    int32_t after;
  };
  const sCase cases[] = {
      {"tap", 0, 3},  {"tap", 2, 3},  {"tap", 1, 1},  {"tap", 3, 3},  // free: owned, unless replaced
      {"well", 0, 2}, {"well", 1, 1}, {"well", 3, 3},                 // with a price: offered
      {"gym", 0, 0},  {"gym", 2, 2},                                  // locked: left alone
  };
  for (const sCase& c : cases) {
    profile->SetItemState(c.item, c.before);
    ceItem item;
    item.Load(c.item);
    EXPECT_EQ(profile->GetItemState(c.item), c.after) << c.item << " from " << c.before;
  }
}

TEST_F(EntitiesTest, WithoutAPlayerAnItemTouchesNoProfile) {
  Start();
  ASSERT_EQ(game->GetProfile(), nullptr);
  ceItem item;
  item.Load("seedbag_0");
  EXPECT_EQ(item.GetStringProperty("ItemClass"), "seed");
  EXPECT_EQ(User("profile0.tsc"), "<missing>");
}

TEST_F(EntitiesTest, AFlowerKindRunsItsScriptAndKeepsItsColourAsHex) {
  AddData("Scripts/Flowers/flower_03.tsc", Lines({"sp \"Color\" \"00FF8040\"", "sp \"GrowTime\" 12", "sp \"Nectars\" 4",
                                                  "sp \"Model\" \"flowers/flower_03\""}));
  Start();
  ceFlower flower;
  const size_t logged = Log().size();
  flower.SetFlowerIndex(2, false);
  EXPECT_EQ(Log().size(), logged);
  EXPECT_EQ(flower.GetFlowerIndex(), 2);
  EXPECT_TRUE(flower.IsReady());
  EXPECT_EQ(flower.GetColor(), 0x00FF8040u);
  EXPECT_EQ(flower.GetStringProperty("Color"), "ff8040");
  EXPECT_FLOAT_EQ(flower.GetProperty("GrowTime"), 12.0f);
  EXPECT_EQ(flower.GetStringProperty("Model"), "flowers/flower_03");
  EXPECT_EQ(flower.GetType(), "FLOWER");
}

TEST_F(EntitiesTest, AWeedPlantedOnTheJobThreadIsHeardAtOnce) {
  AddData("Scripts/Flowers/flower_09.tsc", Lines({"sp \"WaterNeed\" 2"}));
  Start();
  ceFlower flower;
  platform.GetFiles().ClearCalls();
  flower.SetFlowerIndex(ceFlower::kWeed, true);
  bool heard = false;
  for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
    heard = heard || std::string(call.path.GetText()).find("Data/Audio/sfx/gui_plant.ogg") != std::string::npos;
  EXPECT_TRUE(heard);
  for (int i = 0; i < 5000 && flower.GetPendingJobs() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(flower.GetPendingJobs(), 0);
  EXPECT_EQ(flower.GetFlowerIndex(), ceFlower::kWeed);
  EXPECT_FLOAT_EQ(flower.GetProperty("WaterNeed"), 2.0f);

  // Any other kind is planted without a sound of its own.
  platform.GetFiles().ClearCalls();
  flower.SetFlowerIndex(1, true);
  for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
    EXPECT_EQ(std::string(call.path.GetText()).find("gui_plant"), std::string::npos);
  for (int i = 0; i < 5000 && flower.GetPendingJobs() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(flower.GetFlowerIndex(), 1);
}

TEST_F(EntitiesTest, ALightIsADirectionalWhiteLightAboveTheGround) {
  Start();
  ceLight light;
  EXPECT_EQ(light.GetType(), "LIGHT");
  EXPECT_EQ(light.GetLightData().m_Kind, cLight::kDirectional);
  EXPECT_EQ(light.GetLightData().m_Color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(light.GetLightData().m_Intensity, 1.0f);
  EXPECT_FLOAT_EQ(light.GetPosition().z, -1.0f);
  cBody* spawned = light.Spawn("Lamp");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->GetName(), "Lamp");
  EXPECT_NE(dynamic_cast<ceLight*>(spawned), nullptr);
  delete spawned;
}

}  // namespace
