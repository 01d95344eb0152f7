// The HUD on a real window and device with the generated data and language:
// the day with a portrait message on show and the clock plate down, and the
// shop with its START button. Each part is proved at probe pixels by
// drawing the frame again without it; the frames are written as pictures.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "core/cInterpreter.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cLayer.h"
#include "gui/cButton.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"

namespace {

// A rectangle in interface units.
struct sArea {
  float x, y, w, h;
};

class HudGlTest : public GameGlFixture {
 protected:
  cGameInterface* Start() {
    game = TNEW cGame();
    game->Init();
    EXPECT_TRUE(game->IsInitialised());
    // The menu's start-up screens would stand over the HUD.
    game->GetMenu()->SetVisible(false);
    RunFor(2.5);  // the start's fade from black
    SettleStartLevel();
    // The first level's goals, without its story, which would start a cut-scene.
    auto* level = TNEW cLevel();
    level->Load("level_1_01", false);
    level->Reset();
    game->SetLevel(level);
    game->SetProfile("profile0");
    ExecuteLine(game, "customcursors 0");
    // The field's layer, cleared to a meadow's green, stands in for the world's.
    field = TNEW cLayer();
    field->SetSortKey(128);
    field->SetClearColor(0xFF3A6B2Au);
    cRenderer::Get()->AddLayer(field);
    // Playing, as after a level's load: the white cover clears.
    game->SetState(cGame::kStatePlaying);
    RunFor(1.0);
    EXPECT_EQ(game->GetState(), cGame::kStatePlaying);
    // As the world shows it when a level's world is set up.
    cGameInterface* hud = game->GetWorld()->GetHUD();
    hud->SetHidden(false);
    return hud;
  }
  void Shoot(std::vector<uint32_t>& frame) {
    RunFor(0.1);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Capture(frame, w, h));
    width = w;
    height = h;
  }
  // How many pixels of the area differ between the two frames.
  int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const sArea& area) const {
    const float scale = static_cast<float>(height) / 1200.0f;
    const int32_t x0 = static_cast<int32_t>(area.x * scale), y0 = static_cast<int32_t>(area.y * scale);
    const int32_t x1 = static_cast<int32_t>((area.x + area.w) * scale);
    const int32_t y1 = static_cast<int32_t>((area.y + area.h) * scale);
    int n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y) {
      for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
          d += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
        n += d > 24;
      }
    }
    return n;
  }
  // The area's size in pixels, times the share.
  int Share(const sArea& area, float share) const {
    const float scale = static_cast<float>(height) / 1200.0f;
    return static_cast<int>(area.w * scale * area.h * scale * share);
  }

  void TearDown() override {
    if (field && cRenderer::Get()) cRenderer::Get()->RemoveLayer(field);
    delete field;
    field = nullptr;
    GameGlFixture::TearDown();
  }

  cLayer* field = nullptr;
};

TEST_F(HudGlTest, TheDayShowsTheBarThePortraitAndItsMessageAndTheShopItsStartButton) {
  cGameInterface* hud = Start();
  const float vw = cInterfaceObject::GetInterfaceWidth();
  ASSERT_FLOAT_EQ(vw, 1600.0f);
  std::vector<uint32_t> empty, day, without;
  Shoot(empty);

  hud->SetMode(cGameInterface::kModeStart);
  hud->Talk("HINT_BOX_WELCOME", 1);
  // The day clock brings its plate down once the level's timer runs.
  hud->GetClockPanel()->MoveTo(false, cInterfaceObject::kMoveEase, vw / 2.0f - 192.0f, 0.0f, 1.0f, 0.0f);
  RunFor(6.0);  // 3 s to the day, the bar's slide and the message's fade-in
  ASSERT_EQ(hud->GetMode(), cGameInterface::kModeDay);
  ASSERT_EQ(hud->GetMessageState(), cGameInterface::kMessageShowing);
  ASSERT_FALSE(hud->GetMessageText()->GetText().IsEmpty()) << "the language holds the welcome";
  Shoot(day);
  Write(day, "hud_day.png");
  // A panel without its picture is drawn plain, at the size of the screen:
  // the probes wait for the HUD's pictures.
  const bool drawn = std::filesystem::exists("Data/Textures/gui/main/queen_frame.ttx");
  const auto probe = [&](int changed, int least, const char* what) {
    if (drawn) {
      EXPECT_GT(changed, least) << what << pictures;
    }
  };
  // Each part drawn again without it: what changes is that part.
  const auto without_ = [&](cInterfaceObject* part, const sArea& area, float share, const char* what) {
    part->SetHidden(true);
    Shoot(without);
    part->SetHidden(false);
    probe(Changed(day, without, area), Share(area, share), what);
  };

  const sArea bar{0.0f, 1075.0f, vw, 125.0f};
  const sArea frame{vw - 447.0f, 755.0f, 447.0f, 320.0f};
  const sArea text{vw - 1344.0f + 240.0f, 947.0f + 64.0f, 528.0f, 128.0f};
  const sArea clock{vw / 2.0f - 192.0f, 0.0f, 384.0f, 80.0f};
  probe(Changed(empty, day, bar), Share(bar, 0.5f), "the bar");
  probe(Changed(empty, day, clock), Share(clock, 0.2f), "the clock plate");
  probe(Changed(empty, day, frame), Share(frame, 0.3f), "the portrait's frame");
  ciImagePanel* portrait = hud->GetPortrait(1);
  const sArea face{vw - 447.0f + portrait->GetX(), 755.0f + portrait->GetY(), portrait->GetWidth(),
                   portrait->GetHeight()};
  without_(portrait, face, 0.3f, "the portrait");
  without_(hud->GetMessageText(), text, 0.02f, "the message");
  without_(hud->GetBottomBar(), bar, 0.5f, "the bar");

  // The shop: the bar with its title and the START button, blinking.
  hud->SetMode(cGameInterface::kModeShop);
  RunFor(2.5);
  std::vector<uint32_t> shop;
  Shoot(shop);
  Write(shop, "hud_shop.png");
  cButton* start = hud->GetStartButton();
  EXPECT_GT(start->GetWidth(), 100.0f) << "the button takes its picture's size";
  const sArea button{vw / 2.0f - 161.0f, 1075.0f + 16.0f, start->GetWidth(), start->GetHeight()};
  without_(start, button, 0.2f, "START");
  const sArea title{32.0f, 1075.0f + 12.0f, 400.0f, 110.0f};
  without_(hud->GetShopTitle(), title, 0.05f, "the shop's title");
  if (!drawn) std::printf("The HUD's pictures are not in the data yet: the pictures show what there is.\n");
  std::printf("pictures:%s\n", pictures.c_str());
}

}  // namespace
