// The game application on a real window and device with the generated data,
// put into its loading state: the white, fogged load screen with its bug
// turning, read back from the back buffer and written as pictures.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "game/cLoadScreen.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "gui/cInterface.h"
#include "interface/cMenuInterface.h"

namespace {

namespace fs = std::filesystem;

int Brightness(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

class LoadScreenGlTest : public GameGlFixture {};

TEST_F(LoadScreenGlTest, TheLoadScreenShowsItsBugTurningInWhiteFog) {
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  ASSERT_FALSE(game->HasFailed());
  // The menu's start-up screens would stand in front of the load screen and in its blurred copy.
  game->GetMenu()->SetVisible(false);
  RunFor(2.5);  // the start's fade from black
  SettleStartLevel();
  game->SetState(cGame::kStateLoading);
  RunFor(1.0);
  ASSERT_EQ(game->GetState(), cGame::kStateLoading);
  ASSERT_TRUE(game->GetLoadScreen()->IsShown());
  // The seed follows the clock; the picture shows the first bee it gives.
  for (int i = 0; i < 200 && game->GetLoadScreen()->GetBugKind() != "bee"; ++i) game->GetLoadScreen()->ChooseBug();
  ASSERT_EQ(game->GetLoadScreen()->GetBugKind(), "bee");
  RunFor(2.0);  // the blurred copy settles

  std::vector<uint32_t> screen;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Capture(screen, width, height));
  fs::create_directories(TESK_PICTURES);
  const std::string picture = std::string(TESK_PICTURES) + "/load_screen.png";
  ASSERT_TRUE(WritePng(picture, screen, width, height)) << picture;
  // White fog all round the bug.
  int white = 0;
  for (uint32_t p : screen) white += Brightness(p) > 700;
  EXPECT_GT(white, width * height * 3 / 4) << "see " << picture;

  if (game->GetLoadScreen()->GetBug()->GetNodeCount() == 0) {
    std::printf("The bug model '%s' is not in the data yet: the picture shows the fog alone.\n",
                game->GetLoadScreen()->GetBugKind().GetText());
    return;
  }
  // The scene under the blurred cover, twice: the bee shows in the middle and turns.
  cBody* cover = nullptr;
  cInterface* ui = cInterface::GetInterface();
  for (int32_t i = 0; i < ui->GetBodyCount(); ++i) {
    cBody* body = ui->GetBody(i);
    if (body->GetModelCount() == 1 && body->GetModel(0)->GetSubsetCount() > 0 &&
        body->GetModel(0)->GetSubsetMaterial(0) &&
        body->GetModel(0)->GetSubsetMaterial(0)->GetName().Equals("GAME/Blur"))
      cover = body;
  }
  ASSERT_NE(cover, nullptr);
  cover->SetVisible(false);
  std::vector<uint32_t> first, second;
  RunFor(0.2);
  ASSERT_TRUE(Capture(first, width, height));
  RunFor(0.7);
  ASSERT_TRUE(Capture(second, width, height));
  const std::string scene = std::string(TESK_PICTURES) + "/load_screen_scene.png";
  ASSERT_TRUE(WritePng(scene, first, width, height)) << scene;
  ASSERT_TRUE(WritePng(std::string(TESK_PICTURES) + "/load_screen_scene_later.png", second, width, height));
  int bug = 0, moved = 0;
  for (int32_t y = height / 4; y < height * 3 / 4; ++y) {
    for (int32_t x = width / 4; x < width * 3 / 4; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      bug += Brightness(first[i]) < 650;
      moved += std::abs(Brightness(first[i]) - Brightness(second[i])) > 30;
    }
  }
  EXPECT_GT(bug, 150) << "see " << scene;
  EXPECT_GT(moved, 30) << "the bee turns";
}

}  // namespace
