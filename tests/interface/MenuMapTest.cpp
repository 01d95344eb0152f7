// The level map: its markers as the game adds them, the zoom in and out,
// the markers and locks fading with it and pictured by each level's state,
// which map shows which levels, and the briefing's hover information.

#include "MenuFixture.h"
#include "game/cLevel.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

namespace {

// The tests drive the map through the menu's own calls and read back what it shows, stepping
// frames by hand so that a fade or zoom can be checked half way. A flower's click opens the map,
// which zooms in for a second and then fades its markers in for another. Level states set on the
// profile decide the pictures and locks. Hovering needs the pointer in interface units, so Hover
// changes the pointer's range before it places it.
class MenuMapTest : public MenuFixture {
 protected:
  std::string Picture(cButton* marker) const {
    cTexture* texture = marker->GetPicture()->GetSubsetTexture(0, 0);
    return texture ? texture->GetName().GetText() : "<none>";
  }
  // The map up, its markers faded in.
  void OpenMap(int flower = cMenuInterface::kFlowerPlay) {
    // The state changes within the click, but the view does not: about 1 s of zoom and 1 s of
    // marker fade follow, which the 2.1 s cover with a little to spare.
    Click(Menu()->GetFlower(flower));
    ASSERT_EQ(Menu()->GetState(), cMenuInterface::kStateMap);
    Advance(2.1f);
  }
  // The pointer over the middle of a widget, one interface unit a pixel.
  void Hover(cInterfaceObject* widget) {
    // With this range a pixel is one interface unit, so widget positions can be used as they are.
    // PointAt from the fixture divides by 5 and would miss after this call.
    Ui()->SetMouseMax(1600, 1200);
    float x, y;
    Corner(widget, x, y);
    PointAtUnit(x + widget->GetWidth() / 2.0f, y + widget->GetHeight() / 2.0f);
    Step(0.02f);
    Step(0.02f);
  }
  // Takes interface units only once Hover has set the pointer's range; fractions are cut off.
  void PointAtUnit(float x, float y) { Ui()->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y)); }
  std::string Title() const { return Menu()->GetBriefingTitle()->GetText().GetText(); }
  std::string Text() const { return Menu()->GetBriefingText()->GetText().GetText(); }
};

TEST_F(MenuMapTest, MarkersStandWhereTheLevelsSayAndOnlyMenuLevelsGetNone) {
  Start();
  cMenuInterface* menu = Menu();
  for (const char* menuLevel : {"mainmenu_01", "mainmenu_04", "menu"})
    EXPECT_EQ(menu->GetMissionMarker(menuLevel), nullptr);
  // Level files give positions on the map picture, and the marker stands at 1.171875 times those:
  // 1024 becomes 1200 and 512 becomes 600.
  menu->AddMissionMarker("normal", "level_5_01", 1024.0f, 512.0f);
  cButton* marker = menu->GetMissionMarker("level_5_01");
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->GetX(), 1200.0f);
  EXPECT_FLOAT_EQ(marker->GetY(), 600.0f);
  EXPECT_EQ(Picture(marker), "gui/map/map_mission");
  // A new marker is hidden and takes no clicks until a map that shows its kind opens.
  EXPECT_FALSE(marker->IsEnabled());
  EXPECT_FALSE(marker->IsVisible());
  EXPECT_EQ(marker->GetParent(), menu->GetMapBackground());
  ASSERT_NE(marker->FindChild("CompletedX"), nullptr);
  ASSERT_NE(marker->FindChild("CompletedText"), nullptr);
  EXPECT_FALSE(dynamic_cast<cInterfaceObject*>(marker->FindChild("CompletedX"))->IsVisible());
  EXPECT_EQ(Picture(menu->GetMissionMarker("challenge_01")), "<none>") << "a challenge's picture comes with the map";
}

TEST_F(MenuMapTest, TheMapZoomsInThenItsMarkersFadeInAndLockedOnesShowTheirLock) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Advance(0.5f);
  EXPECT_NEAR(menu->GetMapZoom(), 0.5f, 1e-4f);
  ciImagePanel* map = menu->GetMapBackground();
  EXPECT_NEAR(map->GetWidth(), 5776.0f, 0.5f);
  EXPECT_NEAR(map->GetHeight(), 3248.0f, 0.5f);
  // The picture's point (910, 512) is held at the screen's middle (800, 600) while the scale
  // shrinks. Half way the scale is 3.171875, so a height of 1024 gives 3248; at the end it is
  // 1.171875, which gives 1200, the full screen height.
  EXPECT_NEAR(map->GetX(), 800.0f - 910.0f * 3.171875f, 0.5f);
  EXPECT_NEAR(map->GetY(), 600.0f - 512.0f * 3.171875f, 0.5f);
  // Alpha follows the zoom: half of 255, rounded down, is 0x7F.
  EXPECT_EQ(map->GetSprite()->GetColor(), 0x7FFFFFFFu);
  EXPECT_FALSE(map->IsSuspended());
  EXPECT_EQ(menu->GetMarkerFade(), 0.0f) << "not while zooming";
  EXPECT_TRUE(menu->GetMapPath()->IsSuspended()) << "no world completed";

  while (menu->GetZoomDirection() != 0.0f) Step(0.05f);
  EXPECT_EQ(menu->GetMapZoom(), 1.0f);
  EXPECT_FLOAT_EQ(map->GetX(), 800.0f - 1066.40625f);
  EXPECT_FLOAT_EQ(map->GetY(), 0.0f);
  Advance(0.5f);
  EXPECT_NEAR(menu->GetMarkerFade(), 0.5f, 1e-4f) << "fading in over a second";
  // 1.05 s of fading in all, so this also checks that the fade stops at exactly 1.
  Advance(0.55f);
  EXPECT_EQ(menu->GetMarkerFade(), 1.0f);

  cButton* open = menu->GetMissionMarker("level_1_01");
  EXPECT_TRUE(open->IsVisible());
  EXPECT_TRUE(open->IsEnabled());
  EXPECT_EQ(Picture(open), "gui/map/map_mission");
  EXPECT_EQ(open->GetPicture()->GetColor(), 0xC0C0C0C0u);
  cButton* locked = menu->GetMissionMarker("level_1_02");
  EXPECT_TRUE(locked->IsVisible());
  EXPECT_FALSE(locked->IsEnabled());
  EXPECT_EQ(Picture(locked), "gui/map/map_mission_lock");
  EXPECT_EQ(locked->GetHintTitle(), "Locked!");
  EXPECT_EQ(locked->GetPicture()->GetColor(), 0xA0909090u);
  EXPECT_FALSE(menu->GetMissionMarker("challenge_01")->IsVisible()) << "the PLAY map shows normal levels only";
  for (int i = 0; i < cMenuInterface::kLockCount; ++i) {
    EXPECT_FALSE(menu->GetMapLock(i)->IsSuspended());
    EXPECT_EQ(menu->GetMapLock(i)->GetSprite()->GetColor(), 0xFFFFFFFFu);
  }

  // The CHALLENGES map shows the challenges only.
  menu->SetState(cMenuInterface::kStateMainEntry);
  // Shorter than the 2 s it takes to come in, yet enough for both the fade and the zoom out.
  Advance(1.6f);
  EXPECT_EQ(menu->GetMapZoom(), 0.0f) << "the markers faded, then the map zoomed out";
  EXPECT_TRUE(map->IsSuspended());
  OpenMap(cMenuInterface::kFlowerChallenges);
  EXPECT_TRUE(menu->GetMissionMarker("challenge_01")->IsVisible());
  EXPECT_EQ(Picture(menu->GetMissionMarker("challenge_02")), "gui/map/map_mission_lock");
  EXPECT_FALSE(open->IsVisible());
  EXPECT_FALSE(menu->GetStartButton()->IsVisible()) << "START belongs to the PLAY map";
}

TEST_F(MenuMapTest, ProgressShowsAsMarkerPicturesThePathAndOpenedLocks) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cProfile* player = game->GetProfile();
  player->SetLevelState("level_1_01", cProfile::kLevelExpert);
  player->SetLevelState("level_1_02", cProfile::kLevelCompleted);
  // The last level of world 1 is completed and the first of world 2 unlocked. Both are set, so the
  // test does not tell which of them opens the lock.
  player->SetLevelState("level_1_10", cProfile::kLevelCompleted);
  player->SetLevelState("level_2_01", cProfile::kLevelUnlocked);
  OpenMap();
  EXPECT_EQ(Picture(menu->GetMissionMarker("level_1_01")), "gui/map/map_mission_expert");
  EXPECT_EQ(Picture(menu->GetMissionMarker("level_1_02")), "gui/map/map_mission_ready");
  EXPECT_EQ(Picture(menu->GetMissionMarker("level_2_01")), "gui/map/map_mission");
  EXPECT_FALSE(menu->GetMapPath()->IsSuspended());
  EXPECT_EQ(menu->GetMapPath()->GetImageName(), "gui/map/map_path_01_lowres");
  EXPECT_TRUE(menu->GetMapLock(0)->IsSuspended()) << "world 2 is open";
  // Nothing in world 3 was opened, so the next lock stays.
  EXPECT_FALSE(menu->GetMapLock(1)->IsSuspended());
}

TEST_F(MenuMapTest, LeavingTheMapWhileItZoomsInSendsItAwayAgain) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  Click(menu->GetFlower(cMenuInterface::kFlowerPlay));
  Advance(0.5f);
  menu->SetState(cMenuInterface::kStateMainEntry);
  // Still moving out after 0.6 s, with no marker fade begun in between.
  Advance(0.6f);
  EXPECT_EQ(menu->GetMarkerFade(), 0.0f) << "the markers do not come back";
  EXPECT_EQ(menu->GetZoomDirection(), -1.0f);
  // Long enough for a whole zoom of 1 s, wherever the map turned round.
  Advance(1.1f);
  EXPECT_EQ(menu->GetMapZoom(), 0.0f);
  EXPECT_TRUE(menu->GetMapBackground()->IsSuspended());
  EXPECT_FALSE(menu->GetMissionMarker("level_1_01")->IsVisible());
}

TEST_F(MenuMapTest, TheBriefingNamesTheHoveredLevelItsStateOrItsBestTimes) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cProfile* player = game->GetProfile();
  player->SetLevelState("level_2_01", cProfile::kLevelCompleted);
  OpenMap();
  Hover(menu->GetMissionMarker("level_2_01"));
  EXPECT_EQ(menu->GetSelectedLevel(), "level_2_01");
  EXPECT_EQ(Title(), "Second world");
  // "Done" is the language file's GUI_COMPLETED, and the title is the text behind the level's
  // NameText.
  EXPECT_EQ(Text(), "Done");
  EXPECT_FLOAT_EQ(menu->GetBriefingPanel()->GetY(), 16.0f);
  // Over the map the panel shows its texts without its background, however long the pointer rests.
  for (int i = 0; i < 10; ++i) {
    Step(0.05f);
    EXPECT_EQ(menu->GetBriefingPanel()->GetSprite()->GetColor(), 0u);
  }

  Hover(menu->GetMissionMarker("level_1_02"));
  EXPECT_EQ(Title(), "Locked");
  // The text is a single space here, not an empty string.
  EXPECT_EQ(Text(), " ");
  EXPECT_EQ(menu->GetSelectedLevel(), "level_2_01") << "a locked level is not chosen";

  // Away from the markers the texts fade and the title empties.
  PointAtUnit(5.0f, 5.0f);
  Advance(0.5f);
  EXPECT_EQ(Title(), "");

  // A challenge shows its best times, the empty ones left out.
  game->AddHighScore("challenge_02", "Ann", 75.5f);
  game->AddHighScore("challenge_02", "Bo", 600.0f);
  // Without this the challenge would count as locked, and the briefing would say so instead of
  // listing times.
  player->SetLevelState("challenge_02", cProfile::kLevelUnlocked);
  menu->SetState(cMenuInterface::kStateMainEntry);
  Advance(1.6f);
  OpenMap(cMenuInterface::kFlowerChallenges);
  Hover(menu->GetMissionMarker("challenge_02"));
  EXPECT_EQ(menu->GetSelectedLevel(), "challenge_02");
  EXPECT_EQ(Title(), "Rush");
  // Times are minutes, seconds and hundredths: 75.5 s reads 1:15.50 and 600 s reads 10:00.00. The
  // shorter time comes first, after the level's description.
  EXPECT_EQ(Text(), "Fast!\n#C0Highscores:\n\n#CaAnn #Ca1:15.50\n#CaBo #Ca10:00.00");
}

}  // namespace
