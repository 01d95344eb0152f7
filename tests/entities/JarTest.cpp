// Honey jars on a small belt: three conveyor paths from their start past
// their filling spot to the belt's end, the mix jar, the portions' way to a
// jar, the honey inside, and what a full jar is worth and shows.

#include "entities/ceFlower.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/DayFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"

namespace {

// Each test puts a jar into a known state with the fixture's helpers, moves it on with Update or
// Run, and reads back its place, portions, money, texts and sounds. Slot -1 is the mix jar and
// slots 0 to 2 are the belt jars. Money and trophies pile up in the level and the player, so most
// tests compare them with a value taken beforehand, while sounds are counted from the last
// ClearCalls.
class JarTest : public DayFixture {};

TEST_F(JarTest, TheWorldsJarsWaitAtTheirStartsAndTheMixJarOnItsStand) {
  const cVector starts[] = {{-60, 0, 0}, {-60, 20, 0}, {-60, 40, 0}};
  const int32_t kinds[] = {0, 1, 1};
  for (int32_t i = 0; i < 3; ++i) {
    ceJar* jar = JarOf(i);
    EXPECT_EQ(jar->GetState(), ceJar::kWaiting) << i;
    EXPECT_EQ(jar->GetFlowerIndex(), kinds[i]) << i;
    EXPECT_TRUE(Near(jar->GetPosition(), starts[i])) << i;
    EXPECT_TRUE(jar->GetJarModel()->IsSuspended()) << "a waiting jar's glass stands still";
    EXPECT_TRUE(jar->IsInGroup("Jars"));
  }
  ceJar* mix = JarOf(-1);
  EXPECT_EQ(mix->GetState(), ceJar::kMixJar);
  EXPECT_TRUE(Near(mix->GetPosition(), {22.5f, 22.5f, -6.5f}));
  EXPECT_EQ(mix->GetRadius(), 4.5f);

  // A kind outside the flower kinds is refused and the order kept.
  const size_t logged = Log().size();
  // Kind 8 is one past the highest and -2, below, one past the lowest. The jar must still hold
  // kind 0 after both.
  JarOf(0)->SetOrder(0, 8);
  ASSERT_EQ(Log().size(), logged + 1);
  EXPECT_NE(Log().back().find("Cannot order jar 'jar_1' with flower kind 8. Kinds run from -1 to 7."),
            std::string::npos)
      << Log().back();
  JarOf(0)->SetOrder(0, -2);
  EXPECT_EQ(JarOf(0)->GetFlowerIndex(), 0);
}

TEST_F(JarTest, APortionGoesToAnOrderedJarAtItsSpotWithRoomSlotsTwoOneZeroElseToTheMixJar) {
  ceJar* zero = AtSpot(0, 3, 2);
  ceJar* two = AtSpot(2, 3, 4);
  // Slot 2 wins although it holds 4 portions against 2 in slot 0, so the slot decides and not the
  // room left.
  EXPECT_EQ(ceJar::ForPortion(3), two);
  two->AddHoney(3);
  EXPECT_EQ(ceJar::ForPortion(3), zero) << "slot 2 is full";
  EXPECT_EQ(ceJar::ForPortion(4), JarOf(-1)) << "no jar was ordered with kind 4";
  // Slot 0 still has kind 3 and room for three portions. Only its state rules it out once it
  // leaves.
  zero->Leave();
  two->Leave();
  EXPECT_EQ(ceJar::ForPortion(3), JarOf(-1)) << "no jar stands at its spot";
  ceJar* one = JarOf(1);
  one->SetOrder(1, 3);
  one->Start();
  EXPECT_EQ(ceJar::ForPortion(3), JarOf(-1)) << "a jar on its way takes nothing yet";
}

TEST_F(JarTest, AJarRunsItsPathBrakesBeforeItsStopsAndEmptiesAtTheBeltsEnd) {
  ceJar* jar = JarOf(0);
  jar->SetOrder(0, 2);
  // An order alone moves nothing. The jar needs Start, and then an update to take up its target
  // and set the glass moving.
  Run(jar, 1.0f);
  EXPECT_TRUE(Near(jar->GetPosition(), {-60, 0, 0})) << "a waiting jar stays";
  jar->Start();
  jar->Update(0.01f, 0.01f);
  EXPECT_FALSE(jar->GetJarModel()->IsSuspended());
  EXPECT_EQ(jar->GetTargetWaypoint(), World()->FindEntity("jar1_fill"));
  // The way from -60 to -30 takes about three seconds at full speed. The rest of the ten is for
  // the braking, which slows the jar more the nearer it gets.
  Run(jar, 10.0f);
  EXPECT_EQ(jar->GetState(), ceJar::kAtFillingSpot);
  EXPECT_NEAR(jar->GetPosition().x, -30.0f, 0.25f);
  EXPECT_EQ(jar->GetSpeed(), 0.0f);
  EXPECT_TRUE(jar->GetLabel()->IsVisible());

  // 3.9 short of the belt's end the jar brakes to a quarter of the distance a second, times 10.
  jar->AddHoney(2);
  jar->Leave();
  jar->SetPosition(-3.9f, 0.0f, 0.0f);
  // The jar was moved by hand, so its speed and both waypoints are set to match: full speed on the
  // last leg, whose end lies at x = 0.
  jar->SetProperty("Save_JarSpeed", 1.0f);
  jar->SetStringProperty("Save_CurrentWaypoint", "jar1_fill");
  jar->SetStringProperty("Save_TargetWaypoint", "jar1_end");
  jar->Update(0.01f, 0.01f);
  // The share of full speed is 3.9 / 4 = 0.975, so a hundredth of a second covers 0.0975 instead
  // of 0.1.
  EXPECT_NEAR(jar->GetPosition().x, -3.9f + 3.9f * 0.025f, 1e-4f);
  // 4.1 short of a spot it runs at full speed: 10 a second.
  jar->SetPosition(-4.1f, 0.0f, 0.0f);
  jar->Update(0.01f, 0.01f);
  EXPECT_NEAR(jar->GetPosition().x, -4.0f, 1e-4f);
  Run(jar, 5.0f);
  EXPECT_EQ(jar->GetState(), ceJar::kWaiting) << "at the belt's end";
  EXPECT_EQ(jar->GetPortionCount(), 0);
  EXPECT_EQ(jar->GetCurrentWaypoint(), nullptr);

  // The next order brings it in from its start again.
  jar->Start();
  jar->Update(0.01f, 0.01f);
  // With no current waypoint left from the last round, the jar is put back at its start instead of
  // running on from the belt's end.
  EXPECT_TRUE(Near(jar->GetPosition(), {-60, 0, 0}));
  EXPECT_EQ(jar->GetCurrentWaypoint(), World()->FindEntity("jar1_start"));
}

// The next order of the same kind may come while the full jar is still on its
// way out: it goes on to the belt's end, empties, and comes back for it.
TEST_F(JarTest, AnOrderThatComesWhileTheJarLeavesBringsItBackEmptyFromTheBeltsEnd) {
  ceJar* jar = AtSpot(0, 2, ceJar::kPortions);
  jar->Leave();
  // Half a second at 10 a second covers at most 5 of the 30 units to the end, so the order surely
  // finds the jar still leaving.
  Run(jar, 0.5f);
  jar->SetOrder(0, 2);  // the same slot and kind: it stays where it is
  jar->Start();
  // Start must not cut the way out short. The full jar would otherwise turn up for the new order
  // with the old honey in it.
  EXPECT_EQ(jar->GetState(), ceJar::kLeaving);
  EXPECT_GT(jar->GetPosition().x, -30.0f);
  Run(jar, 10.0f);
  EXPECT_EQ(jar->GetState(), ceJar::kAtFillingSpot) << "round the belt's end and in again";
  EXPECT_NEAR(jar->GetPosition().x, -30.0f, 0.25f);
  EXPECT_EQ(jar->GetPortionCount(), 0);
}

TEST_F(JarTest, TheBeltJarStartsAndStopsTheBeltAndScrollsItsTexture) {
  platform.GetFiles().ClearCalls();
  // The helper brings the jar all the way in, so the belt has both started and stopped by the time
  // it returns.
  ceJar* jar = AtSpot(2, 5, 0);
  EXPECT_EQ(Heard("sfx/item_conveyor_start"), 1);
  EXPECT_EQ(Heard("sfx/item_conveyor_stop"), 1);
  EXPECT_FALSE(jar->IsConveyorStarted());
  AtSpot(1, 5, 0);
  EXPECT_EQ(Heard("sfx/item_conveyor_start"), 1) << "only slot 2 runs the belt";
}

TEST_F(JarTest, ASixthPortionCompletesAnUncappedFullJarEmptiesItAndBecomesItsFirst) {
  ceJar* jar = AtSpot(1, 1, 5);
  const float jars = Player()->GetProperty("TrophyValue2");
  // No update has run since the jar was filled, so it is full but not yet capped. AddHoney has to
  // complete it before emptying it, or the jar would never be counted.
  jar->AddHoney(1);
  EXPECT_EQ(Player()->GetProperty("TrophyValue2"), jars + 1.0f) << "completed on the way";
  EXPECT_EQ(jar->GetPortionCount(), 1);
  EXPECT_EQ(jar->GetHoneyIndex(0), 1);
  EXPECT_EQ(jar->GetHoneyIndex(1), -1);

  // Its own update completes a full jar once, and caps it.
  for (int i = 0; i < 4; ++i) jar->AddHoney(1);
  jar->Update(0.01f, 0.01f);
  // The second update finds the cap and must not count the jar again.
  jar->Update(0.01f, 0.01f);
  EXPECT_TRUE(jar->IsCapped());
  EXPECT_EQ(Player()->GetProperty("TrophyValue2"), jars + 2.0f);
  // Kind 6 differs from the old honey, so finding it at index 0 shows that the portions were
  // replaced.
  jar->AddHoney(6);
  EXPECT_EQ(Player()->GetProperty("TrophyValue2"), jars + 2.0f) << "a capped jar is only emptied";
  EXPECT_FALSE(jar->IsCapped());
  EXPECT_EQ(jar->GetHoneyIndex(0), 6);
}

TEST_F(JarTest, TheFullMixJarEmptiesOnlyAfterMoreThanFiveSeconds) {
  ceJar* mix = JarOf(-1);
  for (int i = 0; i < 5; ++i) mix->AddHoney(0);
  Run(mix, 4.9f);
  EXPECT_TRUE(mix->IsFull());
  EXPECT_NEAR(mix->GetMixTimer(), 4.9f, 1e-3f) << "from the update that caps it";
  // This brings the timer to about 5.01, just over the limit.
  Run(mix, 0.11f);
  EXPECT_EQ(mix->GetPortionCount(), 0);
  EXPECT_EQ(mix->GetMixTimer(), 0.0f);
}

TEST_F(JarTest, TheHoneyRisesTowardAFifthAPortionAndAFullJarsAnimationReachesItsEnd) {
  ceJar* jar = AtSpot(0, 0, 0);
  jar->AddHoney(0);
  Run(jar, 0.5f);
  // One portion aims at 0.2. After half a second the level is still on its way there, since it
  // rises gradually and does not jump.
  const float one = jar->GetFillLevel();
  EXPECT_GT(one, 0.1f);
  EXPECT_LT(one, 0.2f);
  for (int i = 0; i < 4; ++i) jar->AddHoney(0);
  Run(jar, 10.0f);
  EXPECT_NEAR(jar->GetFillLevel(), 1.0f, 1e-3f);
  EXPECT_NEAR(jar->GetHoneyModel()->GetAnimationTime(), 3.333f, 2e-3f);

  // Emptied and drained to 0.28, one portion is near enough a quarter to stand.
  jar->ClearHoney();
  jar->SetProperty("Save_PercentLevel", 0.28f);
  jar->AddHoney(0);
  Run(jar, 1.0f);
  EXPECT_FLOAT_EQ(jar->GetFillLevel(), 0.28f);
  // Two portions aim at 0.4, far enough from 0.28 for the level to move again.
  jar->AddHoney(0);
  Run(jar, 1.0f);
  EXPECT_GT(jar->GetFillLevel(), 0.3f);
}

TEST_F(JarTest, ASavedJarComesBackWithItsSlotKindStatePortionsAndWaypoints) {
  ceJar* jar = AtSpot(1, 4, 3);
  // The saved text is run on the jar of slot 2, so slot 1, kind 4 and the rest can only have come
  // from the text.
  const cString saved = jar->Save("", false);
  ceJar* other = JarOf(2);
  RunLines(other, saved);
  EXPECT_EQ(other->GetSlot(), 1);
  EXPECT_EQ(other->GetFlowerIndex(), 4);
  EXPECT_EQ(other->GetState(), ceJar::kAtFillingSpot);
  EXPECT_EQ(other->GetPortionCount(), 3);
  EXPECT_EQ(other->GetHoneyIndex(2), 4);
  EXPECT_EQ(other->GetCurrentWaypoint(), World()->FindEntity("jar2_start"));
  EXPECT_TRUE(other->GetLabel()->IsVisible());

  // A waypoint the world no longer has is none.
  other->SetStringProperty("Save_CurrentWaypoint", "gone");
  // The name is looked up in the world, so callers must be ready for null.
  EXPECT_EQ(other->GetCurrentWaypoint(), nullptr);
}

TEST_F(JarTest, AFullJarIsWorthAFifthOfEachKindsValueAndTheMixJarMultipliesByItsKinds) {
  // Each portion's fifth is rounded down before adding: 12 gives 2, 23 gives 4, 9 gives 1 and 4
  // gives 0. The first row makes 2 + 4 + 2 + 1 + 4 = 13, doubled for three kinds to 26. The second
  // makes 0 + 1 + 2 + 1 + 1 = 5, times 4 for five kinds. Two kinds, or one, multiply by 1.
  const float values[] = {4, 5, 12, 7, 8, 23, 6, 9};
  for (int32_t k = 0; k < 8; ++k) game->GetFlowerKind(k)->SetProperty("Value", values[k]);
  struct sCase {
    int32_t slot;
    int32_t kinds[5];
    float pays;
    const char* text;
    float mostKinds;
  };
  // The order of the rows matters: the record of most kinds stays at 5 after the second row, so
  // the row with three kinds has to come first.
  const sCase cases[] = {
      {-1, {2, 5, 2, 7, 5}, 26, "Full\n#CcDelicious\n#Ca#ca$#Cc#c026", 3},
      {-1, {0, 1, 2, 3, 4}, 20, "Full\n#CrUnbelievable\n#Ca#ca$#Cr#c020", 5},
      {-1, {3, 3, 3, 6, 6}, 5, "Full\n#Ca#ca$#C0#c05", 5},
      {0, {2, 2, 2, 2, 2}, 10, "Full\n#Ca#ca$#C0#c010", 5},
  };
  for (const sCase& c : cases) {
    ceJar* jar = c.slot < 0 ? JarOf(-1) : AtSpot(c.slot, c.kinds[0], 0);
    const float money = Level()->GetProperty("LevelMoney"), trophy = Player()->GetProperty("TrophyValue3");
    const float mixed = Level()->GetProperty("Stat_MixMade");
    platform.GetFiles().ClearCalls();
    for (int32_t kind : c.kinds) jar->AddHoney(kind);
    jar->Update(0.01f, 0.01f);
    EXPECT_EQ(Level()->GetProperty("LevelMoney") - money, c.pays) << c.text;
    EXPECT_EQ(Player()->GetProperty("TrophyValue3") - trophy, c.pays);
    EXPECT_EQ(Player()->GetProperty("TrophyValue4"), c.mostKinds) << "the most kinds never falls";
    EXPECT_EQ(Level()->GetProperty("Stat_MixMade") - mixed, c.slot < 0 ? 1.0f : 0.0f);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), c.text);
    EXPECT_EQ(Heard("sfx/event_jar"), 1);
    EXPECT_TRUE(World()->GetExplosionLight()->IsFlashing());
    if (c.mostKinds == 3) {
      EXPECT_EQ(BonusSpots(), 2) << "three kinds: \"bonusspot 2 1\"";
    }
    // The mix jar serves three rows in turn, and each must start with it empty.
    jar->ClearHoney();
  }
}

TEST_F(JarTest, AtTheDaysEndAFullJarStillCountsAndShinesButPaysNothing) {
  Level()->SetProperty("DayTime", 0.0f);
  const float jars = Player()->GetProperty("TrophyValue2");
  // ClearCalls is only relied on for sounds, so the texts are compared by their number before and
  // after.
  const size_t texts = Texts().size();
  platform.GetFiles().ClearCalls();
  ceJar* jar = AtSpot(0, 1, 5);
  jar->Update(0.01f, 0.01f);
  EXPECT_EQ(Level()->GetProperty("LevelMoney"), 0.0f);
  EXPECT_EQ(Level()->GetProperty("Stat_OrderMoney"), 0.0f);
  EXPECT_EQ(Player()->GetProperty("TrophyValue2"), jars + 1.0f);
  EXPECT_EQ(Texts().size(), texts);
  EXPECT_EQ(Heard("sfx/event_jar"), 1);
  EXPECT_TRUE(World()->GetExplosionLight()->IsFlashing());
}

}  // namespace
