// Levels: their properties, loading and resetting, the level save read back,
// the script queue with its waits and skipping, and the light.

#include "GameFixture.h"
#include "entities/ceLight.h"
#include "graphics/cRenderer.h"
#include "gui/ciImagePanel.h"

namespace {

// Each test writes a level as a script, loads it and then drives it by hand, with RunLoadScript
// for the first run of the queue and Frame for the steps after it.
class LevelTest : public GameFixture {
 protected:
  // A level of the data folder, played: its world's HUD runs the day.
  cLevel* Play(const std::string& script) {
    // The script is added before the level is loaded from it. Loading only fills the queue; a test
    // that wants the queued lines to run calls RunLoadScript itself. The HUD is put in the day
    // mode because the queue stands still outside the day's modes.
    AddData("Scripts/Levels/fixture.tsc", script);
    Start();
    auto* level = TNEW cLevel();
    level->Load("fixture", false);
    game->SetLevel(level);
    Hud()->SetMode(cGameInterface::kModeDay);
    return level;
  }
  // Copies the texts, so a result stays usable after the level has changed its queue.
  std::vector<std::string> Queue(const cLevel* level) const {
    std::vector<std::string> lines;
    for (const cString* line : level->GetQueue()) lines.push_back(line->GetText());
    return lines;
  }
  // The frame step of the level alone, as the game runs it in play.
  void Frame(cLevel* level, float dt) { level->Update(dt); }
};

TEST_F(LevelTest, LoadingSetsThePropertiesAndQueuesTheStory) {
  // Plain lines take effect during the load, while the argument of a Script line is only stored,
  // which is why the queue holds two entries afterwards.
  cLevel* level = Play(Lines({"sp \"World\" \"meadow\"", "sp \"Type\" \"normal\"", "sp \"MoneyGoal\" 300",
                              "UnlockLevel \"level_1_01\"", "Script \"echo one\"", "Script \"wait 2\"", "start"}));
  EXPECT_EQ(level->GetLevelName(), "fixture");
  EXPECT_EQ(level->GetStringProperty("OriginalName"), "fixture");
  EXPECT_EQ(level->GetWorldName(), "meadow");
  EXPECT_FLOAT_EQ(level->GetProperty("MoneyGoal"), 300.0f);
  EXPECT_EQ(Queue(level), (std::vector<std::string>{"echo one", "wait 2"}));
  ASSERT_EQ(level->GetUnlockNames().GetCount(), 1);
  EXPECT_FALSE(level->IsStarted()) << "a load ends with the level not started";
  EXPECT_TRUE(game->IsMenuLevel() == false);

  // A reset empties the lists and the day; the power-up slots become empty.
  level->SetProperty("PowerUpType1", 2.0f);
  level->Reset();
  EXPECT_EQ(level->GetQueue().GetCount(), 0);
  EXPECT_EQ(level->GetUnlockNames().GetCount(), 0);
  for (const char* slot : {"PowerUpType0", "PowerUpType1", "PowerUpType2"})
    EXPECT_FLOAT_EQ(level->GetProperty(slot), 6.0f);
  EXPECT_FLOAT_EQ(level->GetProperty("MoneyGoal"), 300.0f) << "the descriptive properties stay";
  EXPECT_EQ(level->GetLevelName(), "");
}

// Saves a level in the middle of a wait, loads the text into a second level and saves that one
// again. If both texts are equal, what the save holds has survived the round trip.
TEST_F(LevelTest, TheSaveRestoresTheLevelWhenRunOnAResetOne) {
  cLevel* level =
      Play(Lines({"sp \"Type\" \"challenge\"", "sp \"MoneyGoal\" 250", "addhint \"HINT_ARROW_PLANT\"",
                  "OrderSetup 0 2 -1 -1 45 100 20 10", "setorder 0 75", "autospawnpests 5 9 100 0 0",
                  "Script \"waitforload\"", "Script \"echo started\"", "Script \"wait 30\"", "Script \"echo later\""}));
  level->RunLoadScript();
  Frame(level, 0.0f);
  ASSERT_EQ(level->GetScriptState(), cLevel::kTimedWait);
  // 10 of the 30 seconds pass, so the save below holds "wait 20.00". The echo before the wait has
  // run and is not saved; the one after it is.
  Frame(level, 10.0f);
  level->SetProperty("Save_PestTimer", 3.5f);
  level->SetProperty("LevelMoney", 120.0f);
  const size_t logged = Log().size();
  const cString saved = level->Save(cString(), false);
  const std::string text = saved.GetText();
  // Asking rfind for position 0 tests whether the text starts with the block. The order of the
  // lines is thereby fixed too, with the light first and the rest of the script behind a fresh
  // "waitforload".
  EXPECT_EQ(
      text.rfind(Lines({"setlight 0 ffffffff 20242424 ffffffff 0.70 60.00 0.00 30.00 0.00 1000.00",
                        "Script \"waitforload\"", "Script \"wait 20.00\"", "Script \"echo later\"",
                        "addhint \"HINT_ARROW_PLANT\"", "sethintfreq 20.00", "OrderSetup 0 2 -1 -1 45.00 100.00 20 10",
                        "setorder 0 75.00", "autopowerup 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                        "autospawnpests 5.00 9.00 100.00 0.00 0.00", "autospawnweed 0.00 0.00 0.00"}),
                 0),
      0u)
      << text;
  EXPECT_NE(text.find("sp \"Save_PestTimer\" 3.5"), std::string::npos);
  // The search starts at 10 to step over the line at the very beginning.
  EXPECT_EQ(text.find("setlight", 10), std::string::npos) << "one light line while no transition runs";
  EXPECT_EQ(Log().size(), logged) << "reading and saving the properties is silent";

  AddUser("profile0_level.tsc", text);
  // A separate level that is never given to the game; it is read from the user folder, as the true
  // in Load asks.
  cLevel restored;
  restored.Load("profile0_level", true);
  EXPECT_EQ(restored.GetLevelName(), "fixture") << "the level keeps its own name";
  EXPECT_TRUE(restored.IsLoadedFromSave());
  EXPECT_FLOAT_EQ(restored.GetProperty("Save_PestTimer"), 3.5f) << "the property lines come last and win";
  EXPECT_FLOAT_EQ(restored.GetProperty("LevelMoney"), 120.0f);
  // Runs the queue past "waitforload" and into the wait of 20 again, the point at which the first
  // level was saved. Without this the queues would differ and the texts could not match.
  restored.RunLoadScript();
  EXPECT_EQ(restored.Save(cString(), false), saved);
}

TEST_F(LevelTest, ALightTransitionIsSavedAsItsRestAndStartsFromTheOldTarget) {
  // The arguments are the duration, the fog colour, the ambient colour, the light colour, the
  // intensity, three angles, and the start and end of the fog.
  cLevel* level = Play(Lines({"setlight 4 ff000000 40404040 ff808080 1 90 0 0 10 500"}));
  ASSERT_TRUE(level->IsLightChanging());
  // Saved as it starts, and saved again from that save, the light is the start's:
  // a save and a continue never darken it.
  const std::string start = "setlight 0 ffffffff 20242424 ffffffff 0.70 60.00 0.00 30.00 0.00 1000.00";
  cString saved = level->Save(cString(), false);
  // Each cycle loads the last save and saves it again. A small drift toward the target in each
  // cycle would add up, so the text is compared every time.
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    EXPECT_EQ(std::string(saved.GetText()).rfind(start + "\r\n", 0), 0u) << saved.GetText();
    AddUser("profile0_level.tsc", saved.GetText());
    cLevel restored;
    restored.Load("profile0_level", true);
    restored.RunLoadScript();
    const cString again = restored.Save(cString(), false);
    EXPECT_EQ(std::string(again.GetText()), saved.GetText());
    saved = again;
  }

  // One of the four seconds, so each value has gone a quarter of its way: intensity 0.7 to 0.775,
  // written as 0.77, the first angle 60 to 67.5, the fog's end 1000 to 875. The remaining 3
  // seconds are saved as a queued setlight with the same target.
  Frame(level, 1.0f);
  ASSERT_TRUE(level->IsLightChanging());
  const std::string text = level->Save(cString(), false).GetText();
  // A quarter of the way: ff toward 00 is bf, 20 toward 40 is 28, 24 toward 40 is 2b.
  EXPECT_EQ(text.rfind(Lines({"setlight 0 ffbfbfbf 282b2b2b ffdfdfdf 0.77 67.50 0.00 22.50 2.50 875.00",
                              "Script \"setlight 3.00 ff000000 40404040 ff808080 1.00 90.00 0.00 0.00 10.00 500.00\"",
                              "Script \"waitforload\""}),
                       0),
            0u)
      << text;

  // A new transition is cut loose from the target, not from the blend.
  ExecuteLine(level, "setlight 2 ffffffff ffffffff ffffffff 0.5 0 0 0 0 100");
  // The saved blend had ffdfdfdf and a fog end of 875. The new start has the old target's ff808080
  // and 500 instead.
  EXPECT_EQ(level->GetStartLight().lightColor, 0xFF808080u);
  EXPECT_FLOAT_EQ(level->GetStartLight().fogEnd, 500.0f);
  // Without a tenth argument the fog ends at 1000.
  ExecuteLine(level, "setlight 0 ffffffff ffffffff ffffffff 0.5 0 0 0 0");
  EXPECT_FLOAT_EQ(level->GetTargetLight().fogEnd, 1000.0f);
  // A duration of 0 sets the light at once, so no transition is left running.
  EXPECT_FALSE(level->IsLightChanging());
}

TEST_F(LevelTest, TheLightReachesTheWorldTheRendererAndTheSun) {
  cLevel* level = Play(Lines({"setlight 0 ff102030 40404040 ff808080 1.5 90 0 180 10 500"}));
  auto* sun = TNEW ceLight();
  // The level finds its sun by this name, so it has to be set for the light to arrive there.
  sun->SetName("light");
  game->GetWorld()->AddChild(sun);
  level->RunLoadScript();
  cGameWorld* world = game->GetWorld();
  EXPECT_EQ(world->GetFogColor(), 0xFF102030u);
  EXPECT_FLOAT_EQ(world->GetFogStart(), 10.0f);
  EXPECT_FLOAT_EQ(world->GetFogEnd(), 500.0f);
  EXPECT_EQ(cRenderer::Get()->GetAmbientScale(), 0x40404040u);
  EXPECT_EQ(sun->GetLightData().m_Color, 0xFF808080u);
  EXPECT_FLOAT_EQ(sun->GetLightData().m_Intensity, 1.5f);
  // The sun turns by the three angles, given in degrees.
  cMatrix turned;
  MatrixSetEuler(turned, 3.14159265f / 2.0f, 0.0f, 3.14159265f);
  // Only the nine rotation elements are compared; the skipped indexes hold the rest of the 4 by 4
  // matrix, the translation among them.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(sun->GetLocalMatrix().m[i], turned.m[i], 1e-5f) << i;

  // A shower darkens a bright light toward the rain's.
  ExecuteLine(level, "rain");
  // Applies the light directly, without a frame, so that no time passes between the rain and the
  // check.
  level->ApplyLight();
  // Only a range is checked: darker than the level's 1.5, but not all the way down.
  EXPECT_LT(sun->GetLightData().m_Intensity, 1.5f);
  EXPECT_GT(sun->GetLightData().m_Intensity, 0.4f);
}

// Walks one queue through its waits. The pattern is the same each time: the frame in which a
// condition is met only ends the wait, and the next frame runs the lines behind it.
TEST_F(LevelTest, WaitsHoldTheQueueAndEndAsTheirConditionsSay) {
  cLevel* level =
      Play(Lines({"Script \"echo a\"", "Script \"wait 0.5\"", "Script \"echo b\"", "Script \"waituntilmoney 500\"",
                  "Script \"echo c\"", "Script \"wait 0\"", "Script \"echo d\""}));
  // Runs the lines at once up to the first wait, so "a" is there before any frame.
  level->RunLoadScript();
  EXPECT_EQ(Count("a"), 1);
  EXPECT_EQ(level->GetScriptState(), cLevel::kTimedWait);
  Frame(level, 0.3f);
  EXPECT_EQ(Count("b"), 0);
  Frame(level, 0.3f);  // the wait is over: the queue runs on in the next frame
  Frame(level, 0.0f);
  EXPECT_EQ(Count("b"), 1);
  EXPECT_EQ(level->GetScriptState(), cLevel::kWaitForMoney);
  // Exactly the amount asked for is enough; the goal does not have to be passed.
  level->SetProperty("LevelMoney", 500.0f);
  Frame(level, 0.01f);
  EXPECT_EQ(level->GetScriptState(), cLevel::kRunning);
  Frame(level, 0.01f);
  EXPECT_EQ(Count("c"), 1);
  EXPECT_EQ(level->GetScriptState(), cLevel::kTimedWait) << "a wait of 0";
  Frame(level, 0.01f);
  Frame(level, 0.01f);
  EXPECT_EQ(Count("d"), 1) << "a wait of 0 ends at the next frame step";

  // The HUD's shop holds the script until the player leaves it.
  ExecuteLine(level, "Script \"shop\"");
  ExecuteLine(level, "Script \"echo after-shop\"");
  Frame(level, 0.01f);
  EXPECT_EQ(level->GetScriptState(), cLevel::kShop);
  EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeShop);
  Frame(level, 0.01f);
  EXPECT_EQ(Count("after-shop"), 0) << "outside the day's modes nothing runs";
  // Stands for the player leaving the shop. The first frame then ends the shop state and the
  // second runs the line behind it.
  Hud()->SetMode(cGameInterface::kModeDay);
  Frame(level, 0.01f);
  Frame(level, 0.01f);
  EXPECT_EQ(Count("after-shop"), 1);
}

// The first line, when run, queues "start" behind the lines that are already there. So "first" is
// printed and the wait begins before the level can start.
TEST_F(LevelTest, AScriptLineInTheQueueGoesToItsEnd) {
  cLevel* level = Play(Lines({"Script \"Script start\"", "Script \"echo first\"", "Script \"wait 1\""}));
  level->RunLoadScript();
  EXPECT_EQ(Count("first"), 1);
  // The wait itself has left the queue while it runs; only the line added last remains.
  EXPECT_EQ(Queue(level), (std::vector<std::string>{"start"}));
  EXPECT_FALSE(level->IsStarted());
  // 1.5 seconds end the wait of 1, and the short frame after it runs "start".
  Frame(level, 1.5f);
  Frame(level, 0.01f);
  EXPECT_TRUE(level->IsStarted());
}

TEST_F(LevelTest, ALineThatQueuesItselfAgainWaitsForTheNextStep) {
  // The script the line runs queues the line once more.
  AddData("Scripts/again.tsc", Lines({"Script \"run Scripts/again\"", "echo again"}));
  cLevel* level = Play(Lines({"Script \"run Scripts/again\"", "Script \"echo after\""}));
  level->RunLoadScript();
  EXPECT_EQ(Count("again"), 1);
  EXPECT_EQ(Count("after"), 1) << "the lines queued before it still run";
  EXPECT_EQ(Queue(level), (std::vector<std::string>{"run Scripts/again"}));
  // Each step runs the line once and finds it queued once more afterwards, so the count grows by
  // exactly one a step.
  for (int step = 2; step <= 4; ++step) {
    Frame(level, 0.01f);
    EXPECT_EQ(Count("again"), step);
    EXPECT_EQ(Queue(level), (std::vector<std::string>{"run Scripts/again"}));
  }
}

// A skip first fades to black for a second while the current wait goes on. After that, talks and
// timed waits are passed over until the script needs the player.
TEST_F(LevelTest, ASkipCutsWaitsShortFadesAndEndsAtTheNextPlayerStep) {
  cLevel* level = Play(Lines({"Script \"movie 1\"", "Script \"wait 30\"", "Script \"talk 2 HINT_SKIPPED\"",
                              "Script \"wait 30\"", "Script \"waituntilinteraction\"", "Script \"echo never\""}));
  level->RunLoadScript();
  EXPECT_TRUE(Hud()->IsMovieMode());
  ASSERT_EQ(level->GetScriptState(), cLevel::kTimedWait);
  level->StartSkip();
  EXPECT_EQ(Hud()->GetFadePanel()->GetFadeTarget(), 0xFF000000u);
  EXPECT_FLOAT_EQ(Hud()->GetFadePanel()->GetFadeDuration(), 1.0f);
  // Half a second is short of the fade's second, so the wait still holds. The next frame brings
  // the total to 1.1 and ends it, far ahead of its 30 seconds.
  Frame(level, 0.5f);
  EXPECT_EQ(level->GetScriptState(), cLevel::kTimedWait);
  Frame(level, 0.6f);  // the skip timer reached 1: the wait ends in this frame
  EXPECT_EQ(level->GetScriptState(), cLevel::kRunning);
  Frame(level, 0.01f);  // the talk is skipped, the next wait does nothing
  EXPECT_EQ(Hud()->GetWaitingMessage(), "");
  EXPECT_EQ(level->GetScriptState(), cLevel::kWaitForInteraction);
  EXPECT_FALSE(level->IsSkipping()) << "waiting for the player ends the skip";
  EXPECT_EQ(Hud()->GetFadePanel()->GetFadeTarget(), 0u) << "and fades back in";
  EXPECT_FLOAT_EQ(Hud()->GetFadePanel()->GetFadeDuration(), 1.0f);
  // This wait has no time limit, and with the skip over nothing passes it, so the last line stays
  // queued.
  Frame(level, 5.0f);
  EXPECT_EQ(Count("never"), 0);

  // A started level's cut-scene can no longer be skipped.
  ExecuteLine(level, "start");
  level->StartSkip();
  EXPECT_FALSE(level->IsSkipping());
}

TEST_F(LevelTest, OrderSlotsAndFlowerKindsOutsideTheirBoundsAreRefused) {
  cLevel* level = Play(Lines({"OrderSetup 1 0 -1 -1 60 100 10 10"}));
  ASSERT_EQ(level->GetOrderSlots().GetCount(), 2) << "a slot makes every slot below it";
  // Slots run from 0 to 63 and flower kinds from 0 to 7. The large numbers test the conversion:
  // 2147483520 is the largest float that still fits a 32-bit integer, while 1e10 does not fit.
  // Both must be refused.
  for (const char* line : {"OrderSetup -1 0 -1 -1 60 100 10 10", "OrderSetup 64 0", "OrderSetup 1e10 0",
                           "setorder -1 50", "setorder 64 50", "OrderSetup 0 8 -1 -1", "OrderSetup 0 -2 -1 -1",
                           "OrderSetup 1 0 2147483520 -1", "OrderSetup 1 0 -1 1e10", "OrderSetup 1 0 -1 -1e10"}) {
    // Taken anew for each line, so every refusal has to log exactly one message of its own.
    const size_t logged = Log().size();
    ExecuteLine(level, line);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), logged + 1) << line;
    EXPECT_NE(log.back().find("Cannot set"), std::string::npos) << log.back();
  }
  EXPECT_EQ(level->GetOrderSlots().GetCount(), 2);
  // Slot 0 exists only because slot 1 was made; it stays empty, and none of the refused lines has
  // added an order to either.
  EXPECT_EQ(level->GetOrderSlots()[0]->orders.GetCount(), 0);
  EXPECT_EQ(level->GetOrderSlots()[1]->orders.GetCount(), 1);
  ExecuteLine(level, "OrderSetup 1 7 -1 0");  // the last kind and "no jar" are kinds
  // A second set-up of the same slot adds an order to it and does not replace the first.
  EXPECT_EQ(level->GetOrderSlots()[1]->orders.GetCount(), 2);
  ExecuteLine(level, "setorder 5 50");  // within the bound but not made: nothing
  ExecuteLine(level, "setorder 1 50");
  EXPECT_FLOAT_EQ(level->GetOrderSlots()[1]->share, 50.0f);
}

}  // namespace
