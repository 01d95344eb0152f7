// The HUD's trophy watch: grades announced as the profile's values pass
// their thresholds, the first update after a level's start only recording,
// menu levels announcing nothing; and the trophy message the box shows.

#include "HudFixture.h"

namespace {

class TrophyTest : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    AddData("Scripts/lang0.tln", Language({{"TROPHY_NEWBRONZE", "New bronze trophy!"},
                                           {"TROPHY_NEWGOLD", "New gold trophy!"},
                                           {"TROPHY_NAME_03", "Jar Filler"},
                                           {"TROPHY_MAIN_03", "Jars filled: %d"}}));
  }
  void Set(int32_t row, float value) {
    game->GetProfile()->SetProperty("TrophyValue" + cString::FromInt(row, 0), value);
  }
  // One watch; the message and portrait it asked for, "" and -1 for none.
  std::pair<std::string, int32_t> Watch() {
    Hud()->Talk(cString(), -1);
    Hud()->WatchTrophies(game->GetProfile(), Level());
    return {Hud()->GetWaitingMessage().GetText(), Hud()->GetRequestedPortrait()};
  }
};

TEST_F(TrophyTest, GradesAreAnnouncedOnceAsTheirThresholdsArePassed) {
  Play();
  Hud()->SetMode(cGameInterface::kModeStart);
  Set(2, 99.0f);
  Set(4, 2.0f);
  Set(3, 20000.0f);
  EXPECT_EQ(Watch(), std::make_pair(std::string(), -1)) << "the first watch only records";
  EXPECT_EQ(Hud()->GetTrophyValueSeen(3), 20000);

  struct sStep {
    int32_t row;
    float value;
    const char* message;
    int32_t portrait;
  };
  const sStep steps[] = {
      {2, 100.0f, "TROPHY_MAIN_03", 10}, {2, 100.0f, "", -1}, {2, 499.0f, "", -1},
      {2, 500.9f, "TROPHY_MAIN_03", 18}, {4, 5.0f, "TROPHY_MAIN_05", 28},  // 2 to 5: gold only
  };
  for (const sStep& s : steps) {
    SCOPED_TRACE(s.value);
    Set(s.row, s.value);
    EXPECT_EQ(Watch(), std::make_pair(std::string(s.message), s.portrait));
  }
  EXPECT_EQ(Hud()->GetTrophyValueSeen(2), 500) << "values are truncated";

  // In a menu level the values follow the profile unannounced.
  ExecuteLine(Level(), "menumode 1");
  Set(2, 1000.0f);
  EXPECT_EQ(Watch(), std::make_pair(std::string(), -1));
  ExecuteLine(Level(), "menumode 0");
  EXPECT_EQ(Watch(), std::make_pair(std::string(), -1));
}

TEST_F(TrophyTest, TheMessageBoxShowsTheGradeTheNameAndTheFilledText) {
  Play();
  EXPECT_EQ(cGameInterface::TrophyMessage(10, "TROPHY_MAIN_03"), "New bronze trophy! Jar Filler\n\nJars filled: 100");
  EXPECT_EQ(cGameInterface::TrophyMessage(26, "TROPHY_MAIN_03"), "New gold trophy! Jar Filler\n\nJars filled: 1000");
  // Through the box: a day's update announces and shows it.
  Hud()->SetMode(cGameInterface::kModeStart);
  Set(2, 99.0f);
  Advance(0.125f);
  Set(2, 100.0f);
  Advance(0.125f);
  EXPECT_EQ(Hud()->GetCurrentMessage(), "TROPHY_MAIN_03");
  EXPECT_EQ(Hud()->GetShownPortrait(), 10);
  EXPECT_EQ(Hud()->GetMessageText()->GetText(), "New bronze trophy! Jar Filler\n\nJars filled: 100");
}

}  // namespace
