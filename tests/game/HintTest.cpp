// Tutorial hints on a played level: the lesson's arrows over the objects the
// player should use next, the stages that reports of done hints move on, the
// queen's messages, and arrows that go with their entity.

#include "WorldFixture.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceTextHolder.h"
#include "graphics/cRenderer.h"

namespace {

class HintTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AddData("Scripts/Items/bag_1.tsc",
            Lines({"sp \"ItemClass\" \"seed\"", "sp \"ItemLevel\" 1", "sp \"WorldID\" \"meadow\""}));
    AddData("Scripts/Items/gym_meadow.tsc",
            Lines({"sp \"ItemClass\" \"gym\"", "sp \"Price\" 100", "sp \"WorldID\" \"meadow\""}));
  }
  // The meadow played in the lesson; the first hint step after the start has run.
  // `extra` lines of the level script come after the lesson's.
  cLevel* Play(int32_t lesson, bool player = false, const std::string& extra = std::string()) {
    AddData("Scripts/Levels/fixture.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600",
                   ("sp \"TutorialLevel\" " + std::to_string(lesson)).c_str()}) +
                extra + Lines({"Script \"waitforload\"", "Script \"start\""}));
    Start();
    if (player) {
      game->SetProfile("profile0");
      game->GetProfile()->SetItemState("gym_meadow", ceItem::kOffered);
      game->GetProfile()->SetProperty("TotalMoney", 100.0f);
    }
    LoadAndPlay("LoadLevel fixture");
    // With a player the HUD's introduction runs on its timer from the world's
    // setup on the job thread, so how much of it a load leaves depends on how
    // fast the job ran: played out here, its next beat cannot take the HUD out
    // of a mode the test sets. Without one its timer stands still.
    if (player) {
      EXPECT_TRUE(PlayUntil([&] { return Hud()->GetMode() == cGameInterface::kModeDay; }, 0.05f, 5.0f));
    }
    // The player presses START: the day's queue starts the level.
    Hud()->SetMode(cGameInterface::kModeDay);
    Step(0.01f);
    cLevel* level = game->GetLevel();
    EXPECT_TRUE(level && level->IsStarted());
    Step(0.01f);
    return level;
  }
  // Frames until the next hint step has run.
  void NextSecond() {
    for (int i = 0; i < 11; ++i) Step(0.1f);
  }
  static std::string ArrowId(const cLevel* level) {
    return level->GetTutorialArrow() ? level->GetTutorialArrowId().GetText() : "<none>";
  }
  ceFlower* Place() const { return dynamic_cast<ceFlower*>(World()->FindEntity("rose")); }
};

TEST_F(HintTest, TheFirstLessonLeadsFromTheSeedBagToThePlacesAndPraisesTheLastPlanting) {
  cLevel* level = Play(1);
  ceTextHolder* arrow = level->GetTutorialArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(ArrowId(level), "HINT_ARROW_PICKSEED");
  // In the scene over the bag of kind 1, holding until the hint is done.
  EXPECT_TRUE(arrow->IsInWorld());
  EXPECT_EQ(arrow->GetStyle(), ceTextHolder::kArrow);
  EXPECT_FLOAT_EQ(arrow->GetInTime(), 2.0f);
  EXPECT_FLOAT_EQ(arrow->GetOutTime(), 1.0f);
  EXPECT_FALSE(arrow->IsAutoHide());
  EXPECT_FLOAT_EQ(arrow->GetSize(), 2.5f);
  EXPECT_EQ(arrow->GetColor(), 0xCFFF8000u);
  EXPECT_EQ(arrow->GetColor2(), 0xFFFFCF80u);
  ceItem* bag = World()->FindSeedItem(1);
  ASSERT_NE(bag, nullptr);
  EXPECT_TRUE(Near(arrow->GetTextPosition(), {bag->GetPosition().x - 1.5f, bag->GetPosition().y,
                                              bag->GetPosition().z - 5.0f}));

  // Another hint's report leaves the arrow and the stage.
  level->HintDone("HINT_ARROW_PLANT");
  EXPECT_EQ(level->GetTutorialArrow(), arrow);
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 0.0f);

  level->HintDone("HINT_ARROW_PICKSEED");
  EXPECT_EQ(level->GetTutorialArrow(), nullptr);
  EXPECT_TRUE(arrow->IsAutoHide()) << "the arrow fades out";
  EXPECT_EQ(level->GetTutorialArrowId(), "HINT_ARROW_PICKSEED") << "the id stays";
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 1.0f);

  // Stage 1 with no seed held points at the bag again; held, at the empty place.
  NextSecond();
  EXPECT_EQ(ArrowId(level), "HINT_ARROW_PICKSEED");
  level->HintDone("HINT_ARROW_PICKSEED");
  bag->SetSeeds(3);  // the world lets go of a kind without seeds
  World()->SelectSeedKind(1);
  NextSecond();
  ASSERT_EQ(ArrowId(level), "HINT_ARROW_PLANT");
  const cVector place = Place()->GetPosition();
  EXPECT_TRUE(Near(level->GetTutorialArrow()->GetTextPosition(), {place.x + 1.0f, place.y, place.z - 6.0f}));

  level->HintDone("HINT_ARROW_PLANT");
  NextSecond();
  EXPECT_EQ(ArrowId(level), "HINT_ARROW_PLANTMORE");
  level->HintDone("HINT_ARROW_PLANTMORE");
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 3.0f);
  EXPECT_EQ(Hud()->GetWaitingMessage(), "HINT_BOX_GREATJOB");
  EXPECT_EQ(Hud()->GetRequestedPortrait(), 1);
  // Nothing of the later stages stands on the meadow: no arrow, and the stages stay.
  NextSecond();
  EXPECT_EQ(ArrowId(level), "<none>");
  level->HintDone("HINT_ARROW_PLANTMORE");
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 3.0f);
}

TEST_F(HintTest, AnArrowGoesWithItsEntityAndTheNextIsLookedForASecondLater) {
  cLevel* level = Play(1);
  level->SetProperty("CompletionLevel_Planting", 2.0f);
  level->HintDone("HINT_ARROW_PICKSEED");  // not the stage's hint: only the arrow goes
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 2.0f);
  NextSecond();
  ceTextHolder* arrow = level->GetTutorialArrow();
  ASSERT_EQ(ArrowId(level), "HINT_ARROW_PLANTMORE");
  World()->RemoveEntity(Place());
  Step(0.01f);
  EXPECT_EQ(level->GetTutorialArrow(), nullptr);
  EXPECT_TRUE(arrow->IsAutoHide());
  NextSecond();
  EXPECT_EQ(ArrowId(level), "<none>") << "no empty place is left";
}

// An arrow whose task is gone while its target stays goes at the next hint
// step, and the lesson looks for its next arrow: a place planted by other
// means than the click the arrow asked for.
TEST_F(HintTest, AnArrowWhoseTaskHasGoneGoesAndTheLessonMovesOn) {
  cLevel* level = Play(1);
  level->SetProperty("CompletionLevel_Planting", 2.0f);
  level->HintDone("HINT_ARROW_PICKSEED");  // the first step's arrow
  NextSecond();
  ceTextHolder* arrow = level->GetTutorialArrow();
  ASSERT_EQ(ArrowId(level), "HINT_ARROW_PLANTMORE");
  Place()->SetState(ceFlower::kSeedling);
  NextSecond();
  EXPECT_TRUE(arrow->IsAutoHide()) << "the arrow leaves the planted place";
  EXPECT_NE(level->GetTutorialArrow(), arrow);
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 2.0f) << "the lesson's stage stays";
}

TEST_F(HintTest, LessonsWithoutTheirTargetsShowNothingAndTheRestLessonEndsTheTutorial) {
  for (int32_t lesson : {0, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(lesson);
    cLevel* level = Play(lesson);
    NextSecond();
    EXPECT_EQ(ArrowId(level), "<none>");
    if (lesson == 5) {
      level->HintDone("HINT_ARROW_REST");
      EXPECT_FLOAT_EQ(level->GetProperty("TutorialLevel"), 0.0f);
      EXPECT_EQ(Hud()->GetWaitingMessage(), "HINT_BOX_REST");
    }
    if (lesson == 0) {
      // The planting stages count even without a lesson.
      level->HintDone("HINT_ARROW_PICKSEED");
      EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_Planting"), 1.0f);
    }
    TearDown();
  }
}

TEST_F(HintTest, ThePowerUpMessagesFollowTheRainSlotItsPiecesAndTheShower) {
  cLevel* level = Play(1);
  level->SetProperty("CompletionLevel_Planting", 3.0f);
  level->SetProperty("CompletionLevel_PowerUp", 1.0f);
  level->SetProperty("PowerUpType0", 0.0f);
  level->SetProperty("PowerUpFound00", 1.0f);
  const auto next = [&](const char* message, float stage) {
    SCOPED_TRACE(message);
    EXPECT_TRUE(StepUntil([&] { return level->GetProperty("CompletionLevel_PowerUp") == stage; }, 0.2f));
    EXPECT_EQ(Hud()->GetWaitingMessage().IsEmpty() ? Hud()->GetCurrentMessage() : Hud()->GetWaitingMessage(),
              message);
  };
  next("HINT_BOX_POWERUP_01", 2.0f);
  for (const char* piece : {"PowerUpFound01", "PowerUpFound02", "PowerUpFound03"}) level->SetProperty(piece, 1.0f);
  next("HINT_BOX_POWERUP_02", 3.0f);
  ExecuteLine(level, "rain");
  next("HINT_BOX_POWERUP_03", 4.0f);
}

TEST_F(HintTest, AStageASaveWroteAsNoNumberOrAsAHugeOneIsCutToAWholeStage) {
  // No number is stage 0: the lesson begins at the seed bag.
  cLevel* level = Play(1, false, Lines({"sp \"CompletionLevel_Planting\" nan"}));
  EXPECT_EQ(ArrowId(level), "HINT_ARROW_PICKSEED");

  // Four pieces each found a huge number of times are found, and count no lower for it.
  TearDown();
  level = Play(1, false,
               Lines({"sp \"CompletionLevel_Planting\" 3", "sp \"CompletionLevel_PowerUp\" 1",
                      "sp \"PowerUpType0\" 0", "sp \"PowerUpFound00\" 1e39", "sp \"PowerUpFound01\" 1e39",
                      "sp \"PowerUpFound02\" 1e39", "sp \"PowerUpFound03\" 1e39"}));
  NextSecond();
  EXPECT_FLOAT_EQ(level->GetProperty("CompletionLevel_PowerUp"), 1.0f) << "no call to look for the pieces";
  EXPECT_NE(Hud()->GetWaitingMessage(), "HINT_BOX_POWERUP_01");
  EXPECT_NE(Hud()->GetCurrentMessage(), "HINT_BOX_POWERUP_01");
}

TEST_F(HintTest, TheShopLessonPointsAtWhatTheMoneyBuysUntilTheTimerStartsAndThenAtAPest) {
  cLevel* level = Play(2, true);
  Hud()->SetMode(cGameInterface::kModeShop);
  NextSecond();
  ASSERT_EQ(ArrowId(level), "GUI_CLICKTOBUY");
  EXPECT_TRUE(level->GetTutorialArrow()->IsInWorld());
  // The arrow stays once the shop has closed, until the day's timer starts.
  Hud()->SetMode(cGameInterface::kModeDay);
  NextSecond();
  EXPECT_EQ(ArrowId(level), "GUI_CLICKTOBUY");
  ExecuteLine(level, "starttimer");
  EXPECT_EQ(ArrowId(level), "<none>");

  // A bumblebee out on the field: the warning on the screen, gone with the pest.
  ceBug* pest = World()->SpawnBug("pest", "bumblebee", 0, "wp0");
  ASSERT_NE(pest, nullptr);
  ASSERT_TRUE(StepUntil([&] { return ArrowId(level) == "HINT_ARROW_PEST"; }, 0.1f));
  ceTextHolder* warning = level->GetTutorialArrow();
  EXPECT_FALSE(warning->IsInWorld());
  EXPECT_EQ(warning->GetStyle(), ceTextHolder::kFade);
  EXPECT_FLOAT_EQ(warning->GetInTime(), 3.0f);
  EXPECT_FLOAT_EQ(warning->GetOutTime(), 2.0f);
  EXPECT_FLOAT_EQ(warning->GetSize(), 64.0f);
  const float c = static_cast<float>(cRenderer::Get()->GetVirtualWidth() / 2);
  EXPECT_TRUE(Near(warning->GetTextPosition(), {c - 800.0f, 850.0f, 0.0f}));
  World()->RemoveEntity(pest);
  Step(0.01f);
  EXPECT_EQ(ArrowId(level), "<none>");
}

}  // namespace
