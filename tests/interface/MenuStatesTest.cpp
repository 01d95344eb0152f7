// The menu's states: the start-up screens and their timers, the layout that
// follows the screen's width, the rules of entering a state, the slides and
// fades each state makes, and the game's moments the update watches for.

#include <chrono>
#include <thread>

#include "MenuFixture.h"
#include "entities/ceTextHolder.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "gui/cFader.h"
#include "sound/cSoundChannel.h"

namespace {

using tState = cMenuInterface::eState;

class MenuStatesTest : public MenuFixture {
 protected:
  cGameWorld* World() const { return game->GetWorld(); }
  std::string Background() const {
    cLevel* level = game->GetLevel();
    return level ? level->GetStringProperty("OriginalName").GetText() : "<none>";
  }
};

TEST_F(MenuStatesTest, AFreshStartShowsTheLegalScreenLoadsTheBackgroundAndAsksForAName) {
  cGame& g = Start();
  cMenuInterface* menu = Menu();
  EXPECT_EQ(menu->GetSortKey(), cMenuInterface::kSortKey);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateNone);
  EXPECT_EQ(menu->GetNextState(), cMenuInterface::kStateLegal) << "no brand logo in this data";
  EXPECT_EQ(menu->GetMenuFader()->GetLevel(), 1.0f);
  EXPECT_EQ(menu->GetMenuFader()->GetState(), cFader::kFull);

  Step(0.05f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateNone);
  Step(0.06f);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateLegal) << "the first update after 0.1 s";
  EXPECT_EQ(Background(), "mainmenu_01") << "the background loads while the legal screen shows";
  EXPECT_NEAR(menu->GetStateTimer(), 4.0f, 1e-4f);

  // Four seconds of the game's clock. A frame that finds a job queued waits
  // for it on that clock too, so the frames are counted by the clock, not
  // by the steps given.
  const uint32_t shown = clock.GetTickCount();
  while (menu->GetState() == cMenuInterface::kStateLegal && clock.GetTickCount() - shown < 6000) Advance(0.05f);
  EXPECT_NEAR(static_cast<float>(clock.GetTickCount() - shown) / 1000.0f, 4.0f, 0.1f);
  // State 4 finds the background up, so the main menu opens at once, and
  // with no player there yet, the name entry.
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
  EXPECT_EQ(menu->GetMenuFader()->GetState(), cFader::kFadingIn) << "the white cover lifts over 3 s";
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 1);
  EXPECT_FALSE(menu->GetCreateOk()->IsEnabled());
  EXPECT_FALSE(menu->GetCreateBack()->IsEnabled()) << "nobody to go back to";
  Advance(1.6f);
  EXPECT_FLOAT_EQ(menu->GetCreatePanel()->GetX(), 1600.0f - 800.0f) << "in after half a second, for a second";
  EXPECT_FALSE(menu->GetCreatePanel()->IsSuspended());
  EXPECT_TRUE(menu->GetChooserPanel()->IsSuspended());
}

// What the host reads of the menu: its state, whether all of it has come to
// rest, the name typed so far and the seconds its frames have run.
TEST_F(MenuStatesTest, TheHostReadsTheStateTheRestTheTypedNameAndTheClockAndCannotSetThem) {
  Start();
  cMenuInterface* menu = Menu();
  const uint32_t start = clock.GetTickCount();
  while (menu->GetState() != cMenuInterface::kStateCreatePlayer && clock.GetTickCount() - start < 10000) Advance(0.05f);
  ASSERT_EQ(menu->GetProperty("State"), static_cast<float>(cMenuInterface::kStateCreatePlayer));
  EXPECT_EQ(menu->GetProperty("AtRest"), 0.0f) << "the name entry's panel is on its way in";
  EXPECT_TRUE(menu->GetCreatePanel()->IsMoving());
  // Once the panel and everything else has arrived.
  const uint32_t entered = clock.GetTickCount();
  while (menu->GetProperty("AtRest") == 0.0f && clock.GetTickCount() - entered < 5000) Step(0.05f);
  EXPECT_EQ(menu->GetProperty("AtRest"), 1.0f);
  EXPECT_FLOAT_EQ(menu->GetCreatePanel()->GetX(), 1600.0f - 800.0f) << "at rest where it stays";
  Type("Ann");
  EXPECT_EQ(menu->GetStringProperty("TypedName"), "Ann");
  // The legal screen's four seconds and the panel's glide have passed on the menu's clock.
  EXPECT_FLOAT_EQ(menu->GetProperty("Clock"), menu->GetMenuClock());
  EXPECT_GT(menu->GetMenuClock(), 4.5f);

  // Set as the host would set them, they stay what the menu makes them.
  menu->SetProperty("State", static_cast<float>(cMenuInterface::kStateMap));
  menu->SetProperty("AtRest", 0.0f);
  menu->SetStringProperty("TypedName", "Bob");
  menu->SetProperty("Clock", 0.0f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer);
  EXPECT_EQ(menu->GetProperty("AtRest"), 1.0f);
  EXPECT_EQ(menu->GetTypedName(), "Ann");
  EXPECT_GT(menu->GetProperty("Clock"), 4.5f);
}

// The main menu is at rest only once its flowers have faded in; the map once
// it has zoomed in and its markers have come.
TEST_F(MenuStatesTest, TheMainMenuRestsOnceItsFlowersHaveFadedInAndTheMapOnceItsMarkersHaveCome) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetMenuFade(), 1.0f);
  EXPECT_TRUE(menu->IsAtRest());
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  const auto restsAfter = [&] {
    float waited = 0.0f;
    for (; !menu->IsAtRest() && waited < 10.0f; waited += 0.05f) Step(0.05f);
    return waited;
  };
  const float toMap = restsAfter();
  EXPECT_EQ(menu->GetMapZoom(), 1.0f);
  EXPECT_EQ(menu->GetMarkerFade(), 1.0f);
  EXPECT_GT(toMap, 1.9f) << "a second's zoom, then a second of the markers' fade";
  EXPECT_LT(toMap, 10.0f);
}

TEST_F(MenuStatesTest, TheBrandLogoComesFirstWhenTheResourceManagerHoldsIt) {
  AddData("Textures/brandlogo.ttx", TtxBytes(64, 48, 64, 48));
  Start();
  ASSERT_NE(cResourceManager::Get()->GetTexture("brandlogo", true), nullptr);
  auto* menu = TNEW cMenuInterface();
  EXPECT_EQ(menu->GetNextState(), cMenuInterface::kStateBrand);
  EXPECT_EQ(menu->GetBrandLogo()->GetWidth(), 1024.0f);
  EXPECT_EQ(menu->GetBrandLogo()->GetHeight(), 768.0f);
  menu->Update(0.05f, 0.05f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateNone);
  menu->Update(0.06f, 0.06f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateBrand);
  menu->Update(0.44f, 0.44f);
  EXPECT_NEAR(menu->GetBrandLogo()->GetSprite()->GetColor() >> 24, 0x7Fu, 1u) << "half way through its fade in";
  for (int i = 0; i < 7; ++i) menu->Update(0.5f, 0.5f);
  menu->Update(0.05f, 0.05f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateBrand);
  menu->Update(0.02f, 0.02f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateLegal) << "after 4 s";
  delete menu;
}

TEST_F(MenuStatesTest, WithTheEditorHostTheMenuLeavesAtOnceAndTheStartUpScreensNeverShow) {
  cGame& g = Start(true);
  EXPECT_EQ(Menu()->GetState(), cMenuInterface::kStateLeaving);
  EXPECT_EQ(Menu()->GetNextState(), cMenuInterface::kStateLeaving);
  Advance(10.0f);
  EXPECT_EQ(Menu()->GetState(), cMenuInterface::kStateLeaving);
  EXPECT_EQ(g.GetLevel(), nullptr) << "no background was asked for";
  EXPECT_EQ(Menu()->GetLegalText()->GetColor() >> 24, 0u);
}

TEST_F(MenuStatesTest, TheMainMenuWaitsForALoadAndOpensASecondAfterIt) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  // Back to the main menu while another level is current: state 4 loads the background again.
  g.LoadLevel("level_1_01");
  Settle();
  menu->SetState(cMenuInterface::kStateMainEntry);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMainEntry) << "the background is not up";
  EXPECT_EQ(Background(), "mainmenu_01");
  // Its load has not reached the loading state yet: the main menu is a second
  // away. The job thread takes the load up before the next frame, as it does
  // within that second on an idle machine.
  ASSERT_TRUE(WaitForJobThread([&] { return g.GetTargetState() == cGame::kStateLoading; }));
  Step(0.02f);
  EXPECT_EQ(menu->GetNextState(), cMenuInterface::kStateMain);
  EXPECT_NEAR(menu->GetStateTimer(), 1.0f, 0.03f);
  // The load's fade takes part of that second; then the timer stands still while the world loads.
  for (int i = 0; i < 400 && g.GetState() != cGame::kStateLoading; ++i) Step(0.02f);
  ASSERT_EQ(g.GetState(), cGame::kStateLoading);
  const float held = menu->GetStateTimer();
  EXPECT_GT(held, 0.0f);
  for (Step(0.02f); g.GetState() == cGame::kStateLoading; Step(0.02f)) {
    EXPECT_EQ(menu->GetStateTimer(), held);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMainEntry);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  Settle();
  Advance(held + 0.05f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
}

TEST_F(MenuStatesTest, TheFlowersKeepTheirDistanceFromTheRightEdgeAndTheBarsRepeatAlongTheScreen) {
  for (const int width : {320, 384}) {
    SCOPED_TRACE(width);
    TearDown();
    AddUser("config.tsc", Lines({("screensize " + std::to_string(width) + " 240").c_str(), "fullscreen 0"}));
    Start();
    const int vw = cRenderer::Get()->GetVirtualWidth();
    EXPECT_EQ(vw, width == 320 ? 1600 : 1920);
    cButton* quit = Menu()->GetFlower(cMenuInterface::kFlowerQuit);
    EXPECT_FLOAT_EQ(quit->GetX(), width == 320 ? 982.0f : 1302.0f);
    EXPECT_FLOAT_EQ(quit->GetY(), 842.0f);
    EXPECT_FLOAT_EQ(quit->GetWidth(), 256.0f);
    for (ciImagePanel* bar : {Menu()->GetMainBar(), Menu()->GetMapBar()}) {
      EXPECT_FLOAT_EQ(bar->GetWidth(), vw + 1.0f);
      EXPECT_FLOAT_EQ(bar->GetY(), 1216.0f) << "below the screen";
    }
    EXPECT_FLOAT_EQ(Menu()->GetChangePlayer()->GetX(), vw + 32.0f);
    EXPECT_FLOAT_EQ(Menu()->GetPausePanel()->GetX(), vw / 2 - 400.0f);
  }
}

TEST_F(MenuStatesTest, TheMapTakesItsLowResolutionPicturesOnSmallScreensAndSmallDevices) {
  const struct {
    int width, height, largest;
    bool high;
  } cases[] = {{1200, 800, 4096, true}, {1024, 768, 4096, false}, {1200, 800, 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.largest));
    TearDown();
    sDeviceCaps caps;
    platform.GetRender().GetCaps(caps);
    caps.maxTextureWidth = caps.maxTextureHeight = c.largest;
    platform.GetRender().SetCaps(caps);
    platform.GetDisplay().SetFullScreenArea(1920, 1200);
    AddUser("config.tsc", Lines({("screensize " + std::to_string(c.width) + " " + std::to_string(c.height)).c_str(),
                                 "fullscreen 0"}));
    Start();
    EXPECT_EQ(Menu()->GetMapBackground()->GetImageName(), c.high ? "gui/map/map_bg_hires" : "gui/map/map_bg_lowres");
    EXPECT_EQ(Menu()->GetMapPath()->GetImageName(), c.high ? "gui/map/map_path_01" : "gui/map/map_path_01_lowres");
  }
}

TEST_F(MenuStatesTest, EnteringAStateTwiceChangesNothingAndMainMenuRedirects) {
  cGame& g = Start();
  cMenuInterface* menu = Menu();
  Advance(0.2f);
  menu->SetState(cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer) << "no players at all";
  menu->SetState(cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateCreatePlayer) << "asked again, as 14 is not 5";

  // The options once entered: a second entry restarts none of its moves.
  menu->SetState(cMenuInterface::kStateOptions);
  Advance(0.7f);
  const float x = menu->GetOptionsPanel()->GetX();
  menu->SetState(cMenuInterface::kStateOptions);
  Advance(0.05f);
  EXPECT_GT(menu->GetOptionsPanel()->GetX(), 0.0f);
  EXPECT_LT(menu->GetOptionsPanel()->GetX(), x) << "still gliding in as before";
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 3);

  // A player, but none chosen: the chooser.
  TearDown();
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  Start();
  Advance(0.2f);
  Menu()->SetState(cMenuInterface::kStateMain);
  EXPECT_EQ(Menu()->GetState(), cMenuInterface::kStateChoosePlayer);
}

TEST_F(MenuStatesTest, BackToTheMainMenuWithItsBackgroundUpUncoversAtOnceWithItsMusic) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  menu->SetState(cMenuInterface::kStateMap);
  Advance(0.2f);
  menu->SetState(cMenuInterface::kStateMainEntry);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetNextState(), cMenuInterface::kStateMain);
  EXPECT_EQ(menu->GetMenuFader()->GetState(), cFader::kFadingIn);
  cSoundChannel* music = g.GetSoundManager()->GetMusicChannel();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetStreamName(), "Data/Audio/music/theme_01.ogg");
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 0);

  // The background follows the player's progress.
  const struct {
    const char* unlocked;
    const char* background;
  } cases[] = {{"level_2_01", "mainmenu_02"}, {"level_3_01", "mainmenu_03"}, {"level_4_01", "mainmenu_04"}};
  for (const auto& c : cases) {
    g.GetProfile()->SetLevelState(c.unlocked, cProfile::kLevelUnlocked);
    menu->SetState(cMenuInterface::kStateMap);
    menu->SetState(cMenuInterface::kStateMainEntry);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMainEntry) << "a new background loads first";
    EXPECT_EQ(Background(), c.background);
    Settle();
    Advance(1.1f);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  }
}

TEST_F(MenuStatesTest, TheStatesSlideTheirPanelsInAndTheOthersOut) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Advance(2.1f);
  EXPECT_FLOAT_EQ(menu->GetMainBar()->GetY(), 1075.0f);
  EXPECT_FLOAT_EQ(menu->GetChangePlayer()->GetX(), 1600.0f - 512.0f);
  for (int i = 0; i < cMenuInterface::kFlowerCount; ++i) EXPECT_FALSE(menu->GetFlower(i)->IsClickThrough());
  EXPECT_FALSE(menu->IsClickThrough());

  menu->SetState(cMenuInterface::kStateChoosePlayer);
  Advance(2.1f);
  EXPECT_FLOAT_EQ(menu->GetMainBar()->GetY(), 1216.0f);
  EXPECT_FALSE(menu->GetMainBar()->IsSuspended()) << "slid away, not parked";
  EXPECT_FLOAT_EQ(menu->GetChooserPanel()->GetX(), 800.0f);
  EXPECT_TRUE(menu->GetChangePlayer()->IsSuspended());

  menu->SetState(cMenuInterface::kStateMap);
  Advance(2.1f);
  EXPECT_TRUE(menu->GetMainBar()->IsSuspended()) << "parked on arrival";
  EXPECT_TRUE(menu->GetChooserPanel()->IsSuspended());
  EXPECT_FLOAT_EQ(menu->GetMapBar()->GetY(), 1075.0f);
  EXPECT_FLOAT_EQ(menu->GetMapMenuButton()->GetY(), cMenuInterface::kCornerY);
  for (int i = 0; i < cMenuInterface::kFlowerCount; ++i) EXPECT_TRUE(menu->GetFlower(i)->IsClickThrough());

  // A mission: the in-game MENU waits off the screen and comes down after 5 s; the pointer reaches the field.
  menu->SetState(cMenuInterface::kStateMission);
  EXPECT_TRUE(menu->IsClickThrough());
  EXPECT_FLOAT_EQ(menu->GetGameMenuButton()->GetY(), -128.0f);
  EXPECT_FALSE(menu->GetGameMenuButton()->IsSuspended());
  Advance(5.5f);
  EXPECT_LT(menu->GetGameMenuButton()->GetY(), cMenuInterface::kCornerY);
  Advance(0.6f);
  EXPECT_FLOAT_EQ(menu->GetGameMenuButton()->GetY(), cMenuInterface::kCornerY);
  EXPECT_TRUE(game->GetWorld()->IsPaused() == false);

  // Pause and back: the MENU button stays where it is, and the field's
  // floating texts leave while the see-through box lies over the field.
  auto* hint = dynamic_cast<ceTextHolder*>(game->GetWorld()->SpawnEntity("Text", "TEXTHOLDER"));
  ASSERT_NE(hint, nullptr);
  hint->Show(true, ceTextHolder::kArrow, 0.1f, 0.0f, 1.0f, false, {}, "Click the seed bag", 2.5f, 0xFFFFFFFFu,
             0xFFFFFFFFu);
  Advance(0.2f);
  EXPECT_TRUE(hint->IsShown() && hint->GetWidget()->IsShown());
  menu->SetState(cMenuInterface::kStatePause);
  EXPECT_TRUE(game->GetWorld()->IsPaused());
  Advance(1.1f);
  EXPECT_FLOAT_EQ(menu->GetPausePanel()->GetY(), 240.0f);
  EXPECT_FALSE(hint->IsShown() || hint->GetWidget()->IsShown()) << "the hint is not seen through the pause";
  menu->SetState(cMenuInterface::kStateMission);
  EXPECT_FALSE(game->GetWorld()->IsPaused());
  EXPECT_FLOAT_EQ(menu->GetGameMenuButton()->GetY(), cMenuInterface::kCornerY);
  Advance(1.1f);
  EXPECT_TRUE(menu->GetPausePanel()->IsSuspended());
  EXPECT_TRUE(hint->IsShown() && hint->GetWidget()->IsShown()) << "and is back with the field";

  // The options come in half a second late and only state 5 sends them back.
  menu->SetState(cMenuInterface::kStateMain);
  menu->SetState(cMenuInterface::kStateOptions);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(menu->GetOptionsPanel()->GetX(), 1800.0f);
  Advance(1.05f);
  EXPECT_FLOAT_EQ(menu->GetOptionsPanel()->GetX(), 800.0f);
  menu->SetState(cMenuInterface::kStateMap);
  Advance(1.1f);
  EXPECT_FLOAT_EQ(menu->GetOptionsPanel()->GetX(), 800.0f);
  menu->SetState(cMenuInterface::kStateMain);
  Advance(1.1f);
  EXPECT_FLOAT_EQ(menu->GetOptionsPanel()->GetX(), 1800.0f);
}

TEST_F(MenuStatesTest, TheResultsOpenWhenTheHudShowsTheDayOverAndTheFinaleReturnsToTheMenu) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cGameInterface* hud = g.GetWorld()->GetHUD();
  g.LoadLevel("level_1_01");
  menu->SetState(cMenuInterface::kStateMission);
  hud->SetMode(cGameInterface::kModeEndOfDay);
  Advance(0.5f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission) << "not while the HUD shows the end of the day";
  hud->SetMode(cGameInterface::kModeDayOver);
  Step(0.02f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateResults);
  EXPECT_EQ(hud->GetMode(), cGameInterface::kModeIdle);
  EXPECT_FALSE(menu->IsFromMainMenu());
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 5);
  EXPECT_FALSE(menu->GetTryAgain()->IsSuspended()) << "the day's goal was missed";
  EXPECT_EQ(menu->GetResultsOk()->GetCaption(), "To the map");

  hud->SetDayWon(true);
  menu->SetState(cMenuInterface::kStateMission);
  menu->SetState(cMenuInterface::kStateResults);
  EXPECT_TRUE(menu->GetTryAgain()->IsSuspended());
  EXPECT_FALSE(menu->GetTryAgain()->IsEnabled());

  // The finale's story ends: back to the main menu.
  AddData("Scripts/Levels/level_4_11.tsc", Lines({"sp \"Type\" \"normal\"", "Script \"wait 1\""}));
  g.LoadLevel("level_4_11");
  menu->SetState(cMenuInterface::kStateMission);
  Step(0.02f);
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMission) << "its script still runs";
  g.GetLevel()->Reset();
  Step(0.02f);
  EXPECT_NE(menu->GetState(), cMenuInterface::kStateMission);
}

}  // namespace
