// The screens that show and change things: the results of a day and of a
// challenge, the trophy cabinet, the volume sliders, the display options,
// and the main menu's moving pictures.

#include <cmath>

#include "MenuFixture.h"
#include "game/cLevel.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

namespace {

class MenuScreensTest : public MenuFixture {
 protected:
  std::string Results() const { return Menu()->GetResultsText()->GetText().GetText(); }
  void SetLevel(std::initializer_list<std::pair<const char*, float>> values) {
    for (const auto& [name, value] : values) game->GetLevel()->SetProperty(name, value);
  }
  // One interface unit a pixel, the pointer at a point.
  void PointAtUnit(float x, float y) {
    Ui()->SetMouseMax(1600, 1200);
    Ui()->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
};

TEST_F(MenuScreensTest, ADaysResultsGiveTheVerdictAndTheStatistics) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  g.GetProfile()->SetProperty("TotalMoney", 900.0f);
  g.LoadLevel("level_1_01");
  SetLevel({{"MoneyGoal", 150.0f},
            {"MoneyExpert", 250.0f},
            {"Stat_CompletedOrders", 3.0f},
            {"Stat_AllOrders", 5.9f},
            {"Stat_OrderMoney", 120.0f},
            {"Stat_MixMade", 2.0f},
            {"Stat_MixMoney", 40.0f}});
  // The lines add up to the day's money: the seeds left in the bags, and
  // what no line names (power-ups, pests) on a line of its own.
  const struct {
    float money, seeds;
    const char* text;
  } cases[] = {
      {160.0f, 0.0f, "Goal\n\nOrders 3/5 for 120\n\nMixed 2 for 40\n\nMoney 160\n\nTotal 900"},
      {249.9f, 45.0f, "Goal\n\nOrders 3/5 for 120\n\nMixed 2 for 40\nSeeds 45\nOther 44\n\nMoney 249\n\nTotal 900"},
      {250.0f, 0.0f, "Expert\n\nOrders 3/5 for 120\n\nMixed 2 for 40\nOther 90\n\nMoney 250\n\nTotal 900"},
      {149.0f, 0.0f, "Missed\n\nOrders 3/5 for 120\n\nMixed 2 for 40\n\nMoney 149\n\nTotal 900"},
      {0.0f, 0.0f, "Missed\n\nOrders 3/5 for 120\n\nMixed 2 for 40\n\nTotal 900"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    SetLevel({{"LevelMoney", c.money}, {"Stat_SeedMoney", c.seeds}});
    menu->SetState(cMenuInterface::kStateMission);
    menu->SetState(cMenuInterface::kStateResults);
    EXPECT_EQ(Results(), c.text);
  }
  EXPECT_EQ(menu->GetResultsText()->GetColor(), 0xCFFFFFC0u);
  EXPECT_EQ(menu->GetResultsText()->GetSecondColor(), 0xFFFF8040u);
  EXPECT_EQ(menu->GetResultsTitle()->GetText(), "Results");
  EXPECT_TRUE(menu->GetResultsOk()->IsEnabled());
}

TEST_F(MenuScreensTest, AChallengesResultsGiveItsTimeItsPlaceAndTheBestTimes) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cGameInterface* hud = g.GetWorld()->GetHUD();
  g.LoadLevel("challenge_01");
  const auto finish = [&](bool won, float time) {
    hud->SetDayWon(won);
    SetLevel({{"DayTime", time}});
    menu->SetState(cMenuInterface::kStateMission);
    menu->SetState(cMenuInterface::kStateResults);
  };
  // A missed goal: the table only, nothing entered, the configuration left as it was.
  const std::string config = User("config.tsc");
  finish(false, 80.0f);
  EXPECT_EQ(Results(), "\n\n#ca#CyBest:");
  EXPECT_EQ(User("config.tsc"), config);

  finish(true, 75.5f);
  EXPECT_EQ(Results(),
            "Completed\nTime 1:15.50 First\n\n#ca#CyBest:\n#ca#CgAnn 1:15.50\n#ck#Ca-\n#ck#Ca-\n#ck#Ca-\n#ck#Ca-");
  EXPECT_NE(User("config.tsc").find("HighScore challenge_01 \"Ann\" 75.500"), std::string::npos);

  finish(true, 90.0f);
  EXPECT_EQ(
      Results(),
      "Completed\nTime 1:30.00 Second\n\n#ca#CyBest:\n#ca#CaAnn 1:15.50\n#ca#CgAnn 1:30.00\n#ck#Ca-\n#ck#Ca-\n#ck#Ca-");

  // A time that does not enter the full table: no place, every row plain, nothing written.
  for (const float time : {60.0f, 61.0f, 62.0f}) g.AddHighScore("challenge_01", "Bo", time);
  const std::string full = User("config.tsc");
  finish(true, 600.0f);
  EXPECT_EQ(Results(),
            "Completed\nTime 10:00.00\n\n#ca#CyBest:\n#ca#CaBo 1:00.00\n#ca#CaBo 1:01.00\n#ca#CaBo 1:02.00"
            "\n#ca#CaAnn 1:15.50\n#ca#CaAnn 1:30.00");
  EXPECT_EQ(User("config.tsc"), full);
}

TEST_F(MenuScreensTest, TheTrophiesShowTheGradeReachedAndWhatTheNextNeeds) {
  for (int n = 1; n <= 8; ++n)
    for (int grade = 0; grade < 4; ++grade)
      AddData("Textures/gui/main/trophy_0" + std::to_string(n) + "_0" + std::to_string(grade) + ".ttx",
              TtxBytes(96, 128, 96, 128));
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  ciImagePanel* jars = menu->GetTrophy(2);
  const struct {
    float value;
    const char* picture;
    const char* text;
    uint32_t top;
  } cases[] = {{99.9f, "gui/main/trophy_03_00", "Jars 99\n\nBronze 100", 0xFFB0B0B0u},
               {100.0f, "gui/main/trophy_03_01", "Jars 100\n\nSilver 500", 0xFFFFC080u},
               // The language's gold line holds a conversion that takes no number: it stays as it is.
               {500.0f, "gui/main/trophy_03_02", "Jars 500\n\nGold %s 1000", 0xFFFFFFFFu},
               {1000.0f, "gui/main/trophy_03_03", "Jars 1000", 0xFFFFFF00u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    g.GetProfile()->SetProperty("TrophyValue2", c.value);
    menu->SetState(cMenuInterface::kStateMainEntry);
    menu->SetState(cMenuInterface::kStateTrophies);
    EXPECT_EQ(jars->GetImageName(), c.picture);
    EXPECT_EQ(jars->GetHintText(), c.text);
    EXPECT_EQ(jars->GetHintTitleTopColor(), c.top);
    EXPECT_EQ(jars->GetHintTitle(), "Jar Filler");
  }
  EXPECT_EQ(g.GetWorld()->GetCameraMode(), 5);

  // Over a trophy the briefing shows its title and text.
  Advance(2.1f);
  float x, y;
  Corner(jars, x, y);
  PointAtUnit(x + 48.0f, y + 64.0f);
  Step(0.02f);
  Advance(1.0f);
  EXPECT_EQ(menu->GetBriefingTitle()->GetText(), "Jar Filler");
  EXPECT_EQ(menu->GetBriefingText()->GetText(), "Jars 1000");
  // Restarted every frame while the pointer rests, the fade draws close to the trophy's colour.
  EXPECT_GE(menu->GetBriefingTitle()->GetColor() >> 24, 0xF0u);
}

TEST_F(MenuScreensTest, TheSlidersSetTheVolumesFromWhereTheyAreHeld) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  cSoundManager* sound = g.GetSoundManager();
  ASSERT_TRUE(sound->HasDevice());
  menu->SetState(cMenuInterface::kStateMission);
  Key(kKeyEscape);
  Advance(1.1f);
  ciImagePanel* effects = menu->GetSliderBar(false, cMenuInterface::kSliderEffects);
  ciImagePanel* music = menu->GetSliderFill(false, cMenuInterface::kSliderMusic);
  float x, y;
  Corner(effects, x, y);
  EXPECT_FLOAT_EQ(x, 400.0f + 344.0f);
  EXPECT_FLOAT_EQ(y, 240.0f + 232.0f);

  const auto press = [&](float at) {
    PointAtUnit(x + at, y + 13.0f);
    Step(0.02f);
    Ui()->OnMouseDown(0);
    Step(0.02f);
  };
  const auto release = [&] {
    Ui()->OnMouseUp(0);
    Step(0.02f);
  };
  press(0.0f);
  EXPECT_FLOAT_EQ(sound->GetSFXVolume(), 0.0f) << "the left end";
  EXPECT_FLOAT_EQ(menu->GetSampleCooldown(), 0.2f - 0.02f);
  release();
  Advance(0.3f);
  press(119.0f);
  EXPECT_FLOAT_EQ(sound->GetSFXVolume(), 0.5f);
  // Moves while held follow the pointer; a value past the travel is the full volume.
  Send(effects, kEventMouseMove, 300.0f);
  EXPECT_FLOAT_EQ(sound->GetSFXVolume(), 1.0f);
  Send(effects, kEventMouseMove, -20.0f);
  EXPECT_FLOAT_EQ(sound->GetSFXVolume(), 0.0f);
  // The music slider does nothing for a button that went down on the effects one.
  const float before = sound->GetMusicVolume();
  Send(music, kEventMouseMove, 10.0f);
  EXPECT_FLOAT_EQ(sound->GetMusicVolume(), before);
  release();
  Send(effects, kEventMouseMove, 100.0f);
  EXPECT_FLOAT_EQ(sound->GetSFXVolume(), 0.0f) << "no button held";

  // The fills show the volumes: cut, not squeezed, and brighter while hovered.
  sound->SetSFXVolume(1.0f);
  PointAtUnit(5.0f, 5.0f);
  Step(0.02f);
  ciImagePanel* fill = menu->GetSliderFill(false, cMenuInterface::kSliderEffects);
  EXPECT_FLOAT_EQ(fill->GetWidth(), 238.0f);
  EXPECT_EQ(fill->GetSprite()->GetColor(), 0xBFFFFF00u);
  PointAtUnit(x + 100.0f, y + 13.0f);
  Step(0.02f);
  EXPECT_EQ(fill->GetSprite()->GetColor(), 0xFFFFFF00u);
  sound->SetSFXVolume(0.0f);
  Step(0.02f);
  EXPECT_FLOAT_EQ(fill->GetWidth(), 0.0f);
  EXPECT_EQ(fill->GetSprite()->GetColor(), 0x8000FF00u);

  // No sound device: both sliders show nothing.
  TearDown();
  platform.GetAudio().SetDevice(false);
  StartAtMainMenu();
  Menu()->SetState(cMenuInterface::kStateOptions);
  Step(0.02f);
  for (int k = 0; k < cMenuInterface::kSliderCount; ++k)
    EXPECT_FLOAT_EQ(Menu()->GetSliderFill(true, k)->GetWidth(), 0.0f);
}

TEST_F(MenuScreensTest, TheOptionsShowTheSettingsAndAChangeRebuildsTheScreen) {
  cGame& g = StartAtMainMenu();
  cMenuInterface* menu = Menu();
  menu->SetState(cMenuInterface::kStateOptions);
  EXPECT_FALSE(menu->GetFullScreenCheck()->IsChecked()) << "a window";
  EXPECT_FALSE(menu->GetHighResolutionCheck()->IsChecked()) << "a size of its own";
  EXPECT_EQ(menu->GetCustomCursorCheck()->IsChecked(), g.IsCustomCursors());
  EXPECT_FLOAT_EQ(menu->GetFullScreenCheck()->GetWidth(), 48.0f);

  // The custom pointer changes at once.
  const bool custom = g.IsCustomCursors();
  menu->GetCustomCursorCheck()->OnClick(0);
  EXPECT_EQ(g.IsCustomCursors(), !custom);
  EXPECT_EQ(platform.GetCursor().IsShown(), custom);
  menu->GetCustomCursorCheck()->OnClick(0);
  EXPECT_EQ(g.IsCustomCursors(), custom);

  // OK with nothing changed: saved, and back to the main menu.
  platform.GetFiles().RemoveFile((std::string(kUser) + "config.tsc").c_str());
  Click(menu->GetOptionsOk());
  EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  EXPECT_NE(User("config.tsc"), "<missing>");

  // A change: the size by the desktop's shape, and a new screen with the menu from its start.
  const struct {
    int width, height;
    const char* size;
  } desktops[] = {{1680, 1050, "screensize 960 600\r\n"}, {1280, 1024, "screensize 800 600\r\n"}};
  for (const auto& d : desktops) {
    SCOPED_TRACE(d.size);
    TearDown();
    sDisplayMode mode;
    platform.GetDisplay().GetDesktopMode(mode);
    mode.width = d.width;
    mode.height = d.height;
    platform.GetDisplay().SetDesktopMode(mode);
    cGame& again = StartAtMainMenu();
    cMenuInterface* before = Menu();
    before->SetState(cMenuInterface::kStateOptions);
    before->GetFullScreenCheck()->OnClick(0);
    EXPECT_EQ(before->GetFullScreenCheck()->IsChecked(), true);
    Click(before->GetOptionsOk());
    EXPECT_EQ(before->GetState(), cMenuInterface::kStateOptions);
    const std::string written = User("config.tsc");
    EXPECT_EQ(written.rfind(d.size, 0), 0u) << written;
    EXPECT_NE(written.find("fullscreen 1\r\n"), std::string::npos);
    Step(0.02f);
    ASSERT_NE(again.GetMenu(), nullptr);
    EXPECT_EQ(again.GetMenu()->GetState(), cMenuInterface::kStateNone) << "rebuilt, from its start";
  }
}

TEST_F(MenuScreensTest, TheMainMenusFlowersSwingGrowAndFadeWithIt) {
  StartAtMainMenu();
  cMenuInterface* menu = Menu();
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  menu->SetState(cMenuInterface::kStateMainEntry);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  for (int i = 0; i < cMenuInterface::kFlowerCount; ++i) EXPECT_FLOAT_EQ(menu->GetWobbleTimer(i), 2.6f + 0.2f * i);
  Advance(2.1f);
  EXPECT_EQ(menu->GetMenuFade(), 1.0f);
  for (int i = 0; i < cMenuInterface::kFlowerCount; ++i) {
    EXPECT_FLOAT_EQ(menu->GetFlowerSprite(i)->GetWidth(), 256.0f);
    EXPECT_EQ(menu->GetFlowerSprite(i)->GetColor(), 0xC0FFFFFFu);
  }
  Advance(1.5f);
  for (int i = 0; i < cMenuInterface::kFlowerCount; ++i) EXPECT_EQ(menu->GetWobbleTimer(i), 0.0f) << "stopped";

  // Leaving, the chosen flower swells while the others shrink away.
  Click(menu->GetFlower(cMenuInterface::kFlowerOptions));
  Advance(1.0f);
  const float f = menu->GetMenuFade();
  EXPECT_NEAR(f, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(menu->GetFlowerSprite(cMenuInterface::kFlowerOptions)->GetWidth(), 256.0f + 256.0f * (1.0f - f));
  EXPECT_FLOAT_EQ(menu->GetFlowerSprite(cMenuInterface::kFlowerPlay)->GetWidth(), 256.0f * f);

  // The bee logo drifts with the menu's clock.
  const float clock = menu->GetMenuClock();
  EXPECT_NEAR(menu->GetBeeLogo()->GetX(), 128.0f + 16.0f * std::sin(3.14159265f * clock / 14.0f), 1e-3f);
  EXPECT_NEAR(menu->GetBeeLogo()->GetY(), 16.0f * std::sin(3.14159265f * clock / 6.0f), 1e-3f);
}

}  // namespace
