// The training places: which bee a click sends, the ten seconds of training
// in the world's hundredth steps, what each place makes of the bee, a saved
// training taken up again, and a bee that leaves the world mid-way.

#include "entities/ItemPlaceFixture.h"
#include "graphics/cAnimationTrack.h"
#include "graphics/cSprite.h"
#include "interface/cGameInterface.h"

namespace {

class ItemTrainingTest : public ItemPlaceFixture {
 protected:
  // Frames until the bee has flown in and the training runs.
  void ArriveAt(ceItem* place) {
    ASSERT_TRUE(StepUntil([&] { return place->GetTrainingTimer() > 0.0f; }, 0.02f));
  }
  static bool Reversed(ceItem* place) {
    cAnimationTrack* track = place->GetMainModel()->FindNode("Body")->GetTrack(1);
    return track && track->IsReverse();
  }
};

TEST_F(ItemTrainingTest, AClickSendsTheBestBeeThePlaceStillChangesAndOnlyOne) {
  PlayWithProfile(0.0f);
  SpawnBees({{"s", "bee_strong"}});
  ceItem* gym = Item("gym_t");
  ASSERT_TRUE(gym && gym->GetMouseDetector() && gym->GetTrainingObject());
  platform.GetFiles().ClearCalls();
  Click(gym);
  EXPECT_EQ(gym->GetWorkerBee(), nullptr) << "every bee is strong already";
  EXPECT_FALSE(Sent(Bug("s"), gym));
  EXPECT_EQ(Heard("sfx/menu_click"), 0);

  // Of two plain bees with equal scores the earlier in "Bugs" goes.
  SpawnBees({{"a", "bee"}, {"b", "bee"}});
  platform.GetFiles().ClearCalls();
  Click(gym);
  ceBug* a = Bug("a");
  EXPECT_EQ(gym->GetWorkerBee(), a);
  EXPECT_TRUE(Sent(a, gym));
  EXPECT_EQ(Heard("sfx/menu_click"), 1);
  // A second click while the bee is on its way does nothing.
  Click(gym);
  EXPECT_EQ(Heard("sfx/menu_click"), 1);
  EXPECT_FALSE(Sent(Bug("b"), gym));
  EXPECT_EQ(gym->GetWorkerBee(), a);

  // The rest place passes over a bee whose speed-up runs, however well it scores.
  Bug("b")->SpeedUp(20.0f);
  ceItem* rest = Item("rest_t");
  Click(rest);
  EXPECT_EQ(rest->GetWorkerBee(), Bug("s")) << "a is taken by the gym, b is fast already";
  EXPECT_TRUE(Sent(Bug("s"), rest));

  // Called back on its way, the bee is let go; once training it is kept.
  rest->ReleaseWorkerBee();
  EXPECT_EQ(rest->GetWorkerBee(), nullptr);
  ArriveAt(gym);
  EXPECT_EQ(a->GetBugState(), ceBug::kInTraining);
  EXPECT_EQ(gym->GetWorkerBee(), nullptr) << "no calling back once the training runs";
  gym->ReleaseWorkerBee();
  Step(0.01f);
  EXPECT_GT(gym->GetTrainingTimer(), 0.0f);
}

TEST_F(ItemTrainingTest, TenSecondsInHundredthStepsWindBackFromEightAndChangeTheBee) {
  PlayWithProfile(0.0f);
  // One bee through all three: strong, then smart, then rested and still smart.
  SpawnBees({{"a", "bee"}});
  struct sCase {
    const char* place;
    const char* becomes;
    const char* message;
    bool spedUp;
  };
  const sCase cases[] = {
      {"gym_t", "bee_strong", "HINT_BOX_STRONGREADY", false},
      {"lab_t", "bee_smart", "HINT_BOX_SMARTREADY", false},
      {"rest_t", "bee_smart", "HINT_BOX_SPEEDREADY", true},
  };
  ceBug* bee = Bug("a");
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.place);
    ceItem* place = Item(c.place);
    ASSERT_TRUE(StepUntil([&] { return bee->GetBugState() == ceBug::kIdleAtBase; }));
    Click(place);
    ASSERT_EQ(place->GetWorkerBee(), bee);
    ArriveAt(place);
    EXPECT_FALSE(place->GetTrainingObject()->IsSuspended()) << "the animated bee trains in its place";
    EXPECT_FALSE(place->GetTrainingProp()->IsSuspended());
    EXPECT_EQ(place->GetMainModel()->GetCurrentAnimation(), 1);
    EXPECT_TRUE(place->GetPipeIcon()->IsVisible());
    // Every place stands its objects on its own spot of the model.
    EXPECT_LT(VectorDistanceSquared(
                  place->GetTrainingObject()->GetPosition(),
                  dynamic_cast<cBody*>(place->GetMainModel()->FindModule(c.place[0] == 'g'   ? "anim_pos_gym"
                                                                         : c.place[0] == 'l' ? "anim_pos_lab"
                                                                                             : "anim_pos_rest"))
                      ->GetWorldPosition()),
              1e-6f);

    // The world's steps, by hand: the item alone, one hundredth at a time.
    float reversedFrom = -1.0f, endedFrom = -1.0f;
    for (int step = 0; step < 1100 && endedFrom < 0.0f; ++step) {
      const float before = place->GetTrainingTimer();
      const bool wasReversed = Reversed(place);
      place->Update(0.01f, 0.0f);
      if (!wasReversed && Reversed(place)) reversedFrom = before;
      if (place->GetTrainingTimer() == 0.0f) endedFrom = before;
    }
    EXPECT_NEAR(reversedFrom, 8.0f, 0.002f) << "on the step from 8.00 to 8.01";
    EXPECT_NEAR(endedFrom, 9.99f, 0.002f) << "on the step that reaches 10";
    EXPECT_EQ(place->GetWorkerBee(), nullptr);
    EXPECT_TRUE(place->GetTrainingObject()->IsSuspended());
    EXPECT_TRUE(place->GetTrainingProp()->IsSuspended());
    EXPECT_EQ(place->GetMainModel()->GetCurrentAnimation(), 0);
    const cGameInterface* hud = Hud();
    EXPECT_TRUE(hud->GetWaitingMessage().Equals(c.message) || hud->GetCurrentMessage().Equals(c.message));
    EXPECT_EQ(bee->IsSpedUp(), c.spedUp);
    if (c.spedUp) {
      EXPECT_FLOAT_EQ(bee->GetSpeedUpTimer(), 45.0f);
    }
    // The class comes from the job thread, and the bee back to its base.
    ASSERT_TRUE(StepUntil([&] {
      return bee->GetBugClass().Equals(c.becomes) && bee->IsClassLoaded() && bee->GetBugState() != ceBug::kInTraining;
    }));
    EXPECT_TRUE(bee->IsAvailable());
  }
}

TEST_F(ItemTrainingTest, ASavedTrainingGoesOnAndABeeThatLeavesTheWorldFreesThePlace) {
  PlayWithProfile(0.0f);
  SpawnBees({{"a", "bee"}});
  ceItem* gym = Item("gym_t");
  Click(gym);
  ArriveAt(gym);
  for (int step = 0; step < 1000 && gym->GetTrainingTimer() < 5.0f; ++step) gym->Update(0.01f, 0.0f);
  Run("SaveWorld at5");
  for (float timer : {9.0f, 5.0f}) {
    SCOPED_TRACE(timer);
    if (timer == 9.0f) {
      for (int step = 0; step < 1000 && gym->GetTrainingTimer() < 9.0f; ++step) gym->Update(0.01f, 0.0f);
      Run("SaveWorld at9");
      LoadAndPlay("LoadWorld at9");
    } else {
      LoadAndPlay("LoadWorld at5");
    }
    gym = Item("gym_t");
    ASSERT_NE(gym, nullptr);
    EXPECT_GE(gym->GetTrainingTimer(), timer);
    EXPECT_EQ(gym->GetTrainingObject()->IsSuspended(), timer >= 8.0f) << "shown while the animation runs forward";
    EXPECT_EQ(gym->GetTrainingProp()->IsSuspended(), timer >= 8.0f);
    ASSERT_NE(Bug("a"), nullptr);
    EXPECT_EQ(Bug("a")->GetBugState(), ceBug::kInTraining);
    if (timer < 8.0f) {
      EXPECT_EQ(gym->GetMainModel()->GetCurrentAnimation(), 1);
    }
    Step(0.01f);
    EXPECT_GT(gym->GetTrainingTimer(), timer) << "the saved bee is the item's again";
  }

  // The bee goes in the middle of its training: the place is idle again.
  World()->RemoveEntity(Bug("a"));
  Step(0.01f);
  EXPECT_EQ(gym->GetTrainingTimer(), 0.0f);
  EXPECT_TRUE(gym->GetTrainingObject()->IsSuspended());
  EXPECT_TRUE(gym->GetTrainingProp()->IsSuspended());
  EXPECT_FALSE(gym->GetPipeIcon()->IsVisible());
  // And one that goes on its way there leaves nothing behind: the next click sends another.
  SpawnBees({{"b", "bee"}, {"c", "bee"}});
  Click(gym);
  ASSERT_EQ(gym->GetWorkerBee(), Bug("b"));
  World()->RemoveEntity(Bug("b"));
  Step(0.01f);
  EXPECT_EQ(gym->GetWorkerBee(), nullptr);
  Click(gym);
  EXPECT_EQ(gym->GetWorkerBee(), Bug("c"));
}

}  // namespace
