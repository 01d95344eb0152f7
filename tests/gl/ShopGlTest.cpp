// The shop on the first field in a real window: the gym for sale under the
// pointer with its price in the info panel, a bee training in the bought gym,
// and a trophy's grade announced in the message box. The pictures are
// written for a person to look at.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "app/cScreen.h"
#include "entities/ceBug.h"
#include "entities/ceItem.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "platform/api/cPlatformWindow.h"
#include "platform/sdl/cSdlPlatform.h"

namespace {

class ShopGlTest : public GameGlFixture {
 protected:
  void Write(const char* name) {
    std::vector<uint32_t> frame;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Capture(frame, width, height));
    std::filesystem::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + name;
    EXPECT_TRUE(WritePng(path, frame, width, height)) << path;
    std::printf("picture: %s\n", path.c_str());
  }
  // The pixel the world point is drawn at, from the world layer's matrices.
  static bool ScreenPoint(cLayer* layer, const cVector& p, int32_t width, int32_t height, int32_t& x, int32_t& y) {
    const cMatrix& v = layer->GetView();
    const cMatrix& q = layer->GetProjection();
    float e[4];
    for (int j = 0; j < 4; ++j) e[j] = p.x * v.m[j] + p.y * v.m[4 + j] + p.z * v.m[8 + j] + v.m[12 + j];
    float c[4];
    for (int j = 0; j < 4; ++j) c[j] = e[0] * q.m[j] + e[1] * q.m[4 + j] + e[2] * q.m[8 + j] + e[3] * q.m[12 + j];
    if (!(c[3] > 0.0f)) return false;
    x = static_cast<int32_t>((c[0] / c[3] + 1.0f) * 0.5f * static_cast<float>(width));
    y = static_cast<int32_t>((1.0f - c[1] / c[3]) * 0.5f * static_cast<float>(height));
    return true;
  }
  // Puts the pointer where the world picks the item; false when no place near its ref node does.
  bool PointAt(ceItem* item) {
    cGameWorld* world = game->GetWorld();
    const cVector at = item->GetMouseDetector()->GetPosition();
    int32_t cx = 0, cy = 0;
    if (!ScreenPoint(world->GetLayer(), at, 800, 600, cx, cy)) return false;
    for (int ring = 0; ring <= 4; ++ring) {
      for (int dy = -ring; dy <= ring; ++dy) {
        for (int dx = -ring; dx <= ring; ++dx) {
          if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
          cInterface::GetInterface()->SetMousePosition(static_cast<int16_t>(cx + 10 * dx),
                                                       static_cast<int16_t>(cy + 10 * dy));
          RunFor(0.05);
          if (world->GetHoveredEntity() == item) return true;
        }
      }
    }
    return false;
  }
};

TEST_F(ShopGlTest, TheShopShowsItsPricesABeeTrainsInTheGymAndATrophyIsAnnounced) {
  game = TNEW cGame();
  game->Init();
  game->SetProfile("profile0");
  cProfile* profile = game->GetProfile();
  ASSERT_NE(profile, nullptr);
  profile->SetProperty("TotalMoney", 400.0f);
  for (const char* item : {"gym_w1", "lab_w1", "hive_w1_rest"}) profile->SetItemState(item, ceItem::kOffered);
  LoadLevelPastTheMenu("level_1_01");
  SettleStartLevel();
  cGameWorld* world = game->GetWorld();
  world->GetLayer()->SetEnabled(true);
  cGameInterface* hud = world->GetHUD();
  hud->SetHidden(false);
  // Without a window manager the window is in front only once its focus has come through.
  cPlatformWindow* window = cScreen::GetMainWindow();
  ASSERT_NE(window, nullptr);
  const auto focusBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window->IsForeground() && std::chrono::steady_clock::now() < focusBy) {
    real.sdl.GetEvents().Pump();
    usleep(10000);
  }
  hud->SetMode(cGameInterface::kModeShop);
  RunFor(2.0);

  // The gym for sale: a ghost under its coin, the price under the pointer.
  auto* gym = dynamic_cast<ceItem*>(world->FindEntity("gym_w1"));
  ASSERT_TRUE(gym && gym->GetMouseDetector());
  ASSERT_TRUE(PointAt(gym)) << "the pointer finds the gym";
  RunFor(1.2);
  EXPECT_FALSE(gym->IsSuspended());
  EXPECT_TRUE(gym->GetCoin()->IsVisible()) << "the price coin has come down";
  Write("shop_prices.png");

  // Bought, the day started, a bee sent: it trains.
  gym->GetMouseDetector()->SetClicked();
  RunFor(0.1);
  ASSERT_EQ(profile->GetItemState("gym_w1"), ceItem::kOwned);
  EXPECT_FLOAT_EQ(profile->GetProperty("TotalMoney"), 150.0f);
  hud->OnEvent(hud->GetStartButton(), kEventClick, 0, 0.0f, 0.0f, 0);
  ceBug* bee = world->SpawnBug("trainee", "bee", 1, "");
  ASSERT_TRUE(RunUntil([&] { return bee->IsClassLoaded(); })) << "the bee's class loaded";
  RunFor(1.0);
  gym->GetMouseDetector()->SetClicked();
  RunFor(0.1);
  ASSERT_EQ(gym->GetWorkerBee(), bee);
  for (int i = 0; i < 300 && gym->GetTrainingTimer() == 0.0f; ++i) RunFor(0.05);
  ASSERT_GT(gym->GetTrainingTimer(), 0.0f) << "the bee reached the gym";
  // The pointer over the gym: the field's view leans toward it.
  EXPECT_TRUE(PointAt(gym));
  RunFor(1.5);
  EXPECT_FALSE(gym->GetTrainingObject()->IsSuspended());
  EXPECT_TRUE(gym->GetPipeIcon()->IsVisible());
  Write("shop_training.png");

  // A trophy's first grade: the watch has seen 99, then 100 comes.
  profile->SetProperty("TrophyValue2", 99.0f);
  RunFor(0.3);
  profile->SetProperty("TrophyValue2", 100.0f);
  // After what the level's own story still has to say, the grade's message.
  const auto shown = [&] {
    return hud->GetMessageState() == cGameInterface::kMessageShowing &&
           hud->GetCurrentMessage().Equals("TROPHY_MAIN_03");
  };
  for (int i = 0; i < 600 && !shown(); ++i) RunFor(0.05);
  ASSERT_TRUE(shown()) << hud->GetCurrentMessage().GetText();
  RunFor(0.5);
  Write("shop_trophy.png");
}

}  // namespace
