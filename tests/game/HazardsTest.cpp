// The level's hazards and power-ups on a running day: weeds on empty places,
// seeds dropped to a player without any, the four hidden pieces of a
// power-up, found by clicks, and the power-up spent once all four are found.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceLight.h"
#include "game/DayFixture.h"

namespace {

// Drives the level's hazard calls directly and reads the outcome back from level properties and
// from the live children of the world. A power-up slot is spread over properties whose names end
// in digits: PowerUpType plus the slot holds the kind, 0 to 5, or 6 when free, and PowerUpFound
// plus slot and piece holds 1 for a found piece. Tests first put down waypoints that mark hiding
// or seed places, since the level picks its spots from them. Weeds arrive through the job queue,
// so flower places are read only after it has drained.
class HazardsTest : public DayFixture {
 protected:
  // The bug scripts must exist before a test gives a bug its class. MaxHealth 3 is low enough for
  // the pesticide's hit of 10 to kill.
  void SetUp() override {
    DayFixture::SetUp();
    Hud()->SetMode(cGameInterface::kModeDay);
    for (const char* bug : {"bee", "runner"})
      AddData(std::string("Scripts/Bugs/") + bug + ".tsc", Lines({"sp \"MaxHealth\" 3", "sp \"Acceleration\" 100"}));
    platform.GetFiles().ClearCalls();
  }
  cBody* Point(const char* name, const char* property, float value, const cVector& at) {
    cBody* point = World()->SpawnEntity(name, "WAYPOINT");
    point->SetProperty(property, value);
    point->SetPosition(at);
    return point;
  }
  // Returns matches in the order of the world's children, which the tests rely on when they index
  // pieces by slot. Dead collectibles are left out, and rfind at position 0 makes this a prefix
  // match, so numbered names are found too.
  std::vector<ceCollectible*> Collectibles(const char* prefix) const {
    std::vector<ceCollectible*> out;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* c = dynamic_cast<ceCollectible*>(World()->GetChild(i));
      if (c && !c->IsDead() && std::string(c->GetName().GetText()).rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  float Slot(const char* property) const { return Level()->GetProperty(property); }
  // Sets only the level's flags and touches no collectible, so a slot can be made complete without
  // hiding or clicking pieces. Slot 2 with piece 3 gives PowerUpFound23.
  void FindAll(int32_t slot) {
    for (int p = 0; p < 4; ++p)
      Level()->SetProperty(("PowerUpFound" + std::to_string(slot) + std::to_string(p)).c_str(), 1.0f);
  }
  ceBug* Bug(const char* name, const char* bugClass) {
    auto* bug = dynamic_cast<ceBug*>(World()->SpawnEntity(name, "BUG"));
    bug->SetBugClass(bugClass, false);
    return bug;
  }
};

TEST_F(HazardsTest, PowerUpPiecesHideOnlyWhereFourPlacesAreAndEachKindTakesOneSlot) {
  for (int i = 0; i < 3; ++i) Point(("hide" + std::to_string(i)).c_str(), "IsHidden", 1.0f, {10.0f * i, 5, 0});
  // A place with the value 2 counts only outside a tutorial. The three above leave the tutorial
  // one short of four; once TutorialLevel is 0 this one makes up the number.
  Point("outside", "IsHidden", 2.0f, {0, 60, 0});
  Level()->SetProperty("TutorialLevel", 1.0f);
  Level()->InitPowerUps(3);
  EXPECT_EQ(Slot("PowerUpType0"), 6.0f) << "three places in a tutorial: the slot stays free";
  EXPECT_TRUE(Collectibles("hidden").empty());

  Level()->SetProperty("TutorialLevel", 0.0f);
  Level()->InitPowerUps(3);
  EXPECT_EQ(Slot("PowerUpType0"), 3.0f);
  std::vector<ceCollectible*> pieces = Collectibles("hidden");
  ASSERT_EQ(pieces.size(), 4u);
  // A set drops equal positions, so its size falls below 4 if two pieces share a place.
  std::set<std::pair<float, float>> places;
  for (int p = 0; p < 4; ++p) {
    ceCollectible* piece = pieces[p];
    EXPECT_EQ(piece->GetClass(), ceCollectible::kHiddenPiece);
    EXPECT_EQ(piece->GetSubIndex(), p);
    // Texture numbers start at 1 while sub-indices start at 0: piece 0 shows the picture ending in
    // 01.
    EXPECT_STREQ(piece->GetTextureName().GetText(), ("gui/main/hidden_money_point_0" + std::to_string(p + 1)).c_str());
    EXPECT_TRUE(piece->IsClickable());
    EXPECT_TRUE(piece->IsDropped());
    EXPECT_FLOAT_EQ(piece->GetPosition().z, -1.5f);
    places.insert({piece->GetPosition().x, piece->GetPosition().y});
  }
  EXPECT_EQ(places.size(), 4u) << "each piece its own place";

  Level()->InitPowerUps(3);
  EXPECT_EQ(Slot("PowerUpType1"), 6.0f) << "a kind already offered is not offered twice";
  Level()->InitPowerUps(1);
  EXPECT_EQ(Slot("PowerUpType1"), 1.0f);
  pieces = Collectibles("hidden");
  ASSERT_EQ(pieces.size(), 8u);
  // The sub-index runs on across slots as slot * 4 + piece, so the last piece of slot 1 is 1 * 4 +
  // 3 = 7.
  EXPECT_EQ(pieces[7]->GetSubIndex(), 7);
}

TEST_F(HazardsTest, ClickedPiecesMarkTheirSlotAndTheFourthPlaysTheCompleteSoundToo) {
  for (int i = 0; i < 4; ++i) Point(("hide" + std::to_string(i)).c_str(), "IsHidden", 1.0f, {10.0f * i, 5, 0});
  Level()->InitPowerUps(0);
  Level()->InitPowerUps(4);
  const float trophy = Player()->GetProperty("TrophyValue7");
  const std::vector<ceCollectible*> pieces = Collectibles("hidden");
  ASSERT_EQ(pieces.size(), 8u);
  // The second slot's pieces, the last one found last.
  for (int p = 0; p < 4; ++p) {
    // Visits pieces 2, 3, 0, 1 of slot 1, which are entries 6, 7, 4, 5. Ending on piece 1 shows
    // that the complete sound depends on how many are found, not on the piece's number.
    ceCollectible* piece = pieces[4 + (p + 2) % 4];
    // Cleared in each round, because the collecting sound is expected once per click and not as a
    // running total.
    platform.GetFiles().ClearCalls();
    piece->SetClicked();
    piece->Update(0.01f, 0.01f);
    EXPECT_FALSE(piece->IsClickable());
    EXPECT_EQ(piece->GetTargetSize(), 0.0f);
    EXPECT_EQ(Slot(("PowerUpFound1" + std::to_string((p + 2) % 4)).c_str()), 1.0f);
    EXPECT_EQ(Heard("sfx/event_hiddencollected"), 1);
    EXPECT_EQ(Heard("sfx/gui_hiddencollected"), p == 3 ? 1 : 0) << p;
  }
  EXPECT_EQ(Player()->GetProperty("TrophyValue7"), trophy + 4.0f);
  // Slot 0 has pieces out as well, and clicks on those of slot 1 must not mark it.
  EXPECT_EQ(Slot("PowerUpFound00"), 0.0f);
  // Collected, a piece shrinks away fast and goes.
  for (int i = 0; i < 200 && !pieces[4]->IsDead(); ++i) pieces[4]->Update(0.01f, 0.01f);
  // The loop above allows at most 200 updates of 0.01 s, so the piece has 2 s to vanish.
  EXPECT_TRUE(pieces[4]->IsDead());
}

TEST_F(HazardsTest, DroppedSeedsComeOnlyWhileTheDayHasMoreThanTwoSecondsAndArcToASeedPlace) {
  Point("seeds", "IsSeedPlace", 1.0f, {-20, 0, 0});
  // Exactly 2 seconds is the edge: it still counts as too late for a drop.
  Level()->SetProperty("DayTime", 2.0f);
  Level()->DropSeed();
  EXPECT_TRUE(Collectibles("seed_dropped").empty());

  Level()->SetProperty("DayTime", 100.0f);
  const size_t texts = Texts().size();
  Level()->DropSeed();
  const std::vector<ceCollectible*> packets = Collectibles("seed_dropped");
  ASSERT_EQ(packets.size(), 3u);
  for (ceCollectible* packet : packets) {
    EXPECT_EQ(packet->GetSubIndex(), 1) << "the level offers no seeds: kind 1";
    EXPECT_TRUE(packet->IsClickable());
    EXPECT_TRUE(packet->IsDropped());
    EXPECT_EQ(packet->GetFlightState(), ceCollectible::kArc);
    EXPECT_FLOAT_EQ(packet->GetStartPosition().z, -50.0f);
    // The landing spot is scattered by up to 3 units on each axis around the place at (-20, 0), so
    // x lies between -23 and -17.
    const cVector& end = packet->GetEndPosition();
    EXPECT_LE(std::abs(end.x + 20.0f), 3.0f);
    EXPECT_LE(std::abs(end.y), 3.0f);
    EXPECT_FLOAT_EQ(end.z, -1.0f);
  }
  EXPECT_TRUE(World()->GetExplosionLight()->IsFlashing());
  EXPECT_EQ(Texts().size(), texts + 1);
}

TEST_F(HazardsTest, APowerUpActsOnlyWithAllFourPiecesAndFreesItsSlot) {
  ceBug* bee = Bug("worker", "bee");
  ceBug* pest = Bug("pest", "runner");
  Level()->SetProperty("PowerUpType0", 3.0f);
  // Marks pieces 0 to 2 and leaves the flag of piece 3 unset, one short of a usable power-up.
  for (int p = 0; p < 3; ++p) Level()->SetProperty(("PowerUpFound0" + std::to_string(p)).c_str(), 1.0f);
  const float money = Level()->GetProperty("LevelMoney");
  Level()->UsePowerUp(0);
  EXPECT_EQ(Heard("sfx/gui_usepowerup"), 0) << "a piece missing: not even the sound";
  EXPECT_EQ(Level()->GetProperty("LevelMoney"), money);
  EXPECT_EQ(Slot("PowerUpType0"), 3.0f);

  const struct {
    int kind;
    const char* name;
  } cases[] = {{3, "money"}, {4, "time"}, {1, "speed"}, {2, "pesticide"}, {5, "seeds"}, {0, "rain"}};
  // Every kind goes through slot 2 in turn, which works only because each use frees the slot and
  // clears its four flags. Slot 0 keeps its incomplete power-up meanwhile.
  for (const auto& c : cases) {
    const float before[] = {Level()->GetProperty("LevelMoney"), Player()->GetProperty("TrophyValue3"),
                            Level()->GetProperty("DayTime")};
    const size_t texts = Texts().size();
    platform.GetFiles().ClearCalls();
    Level()->SetProperty("PowerUpType2", static_cast<float>(c.kind));
    FindAll(2);
    // No frame runs between this call and the checks, so timers can be compared with their full
    // starting values.
    Level()->UsePowerUp(2);
    EXPECT_EQ(Heard("sfx/gui_usepowerup"), 1) << c.name;
    EXPECT_TRUE(World()->GetExplosionLight()->IsFlashing()) << c.name;
    EXPECT_EQ(Slot("PowerUpType2"), 6.0f) << c.name;
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Slot(("PowerUpFound2" + std::to_string(p)).c_str()), 0.0f) << c.name;
    switch (c.kind) {
      case 3:
        EXPECT_EQ(Level()->GetProperty("LevelMoney"), before[0] + 10.0f) << "a tenth of the goal";
        EXPECT_EQ(Player()->GetProperty("TrophyValue3"), before[1] + 10.0f);
        EXPECT_NE(std::find(Texts().begin(), Texts().end(), "+$10"), Texts().end());
        break;
      case 4:
        EXPECT_FLOAT_EQ(Level()->GetProperty("DayTime"), before[2] + 30.0f);
        // With no wait running, the extra time starts one of its own, so the script is held for
        // the same 30 seconds.
        EXPECT_EQ(Level()->GetScriptState(), cLevel::kTimedWait);
        EXPECT_FLOAT_EQ(Level()->GetWaitValue(), 30.0f);
        EXPECT_EQ(Texts().size(), texts + 1);
        break;
      case 1:
        EXPECT_FLOAT_EQ(bee->GetSpeedUpTimer(), 20.0f);
        EXPECT_EQ(pest->GetSpeedUpTimer(), 0.0f);
        break;
      case 2:
        EXPECT_TRUE(pest->IsDying()) << "hit for 10";
        // The bee has the same 3 health as the pest, so it lives only because the pesticide passes
        // it over.
        EXPECT_FALSE(bee->IsDying());
        break;
      case 5:
        EXPECT_EQ(Collectibles("seed_dropped").size(), 3u);
        break;
      default:
        EXPECT_GT(Level()->GetRainTimer(), 0.0f) << "a shower starts";
        EXPECT_EQ(Heard("sfx/ambient_thunder_close"), 1);
        break;
    }
  }
  // Time during a wait for money leaves the wait alone; a running timed wait gets 30 s more.
  ExecuteLine(Level(), "waituntilmoney 5000");
  Level()->SetProperty("PowerUpType1", 4.0f);
  FindAll(1);
  Level()->UsePowerUp(1);
  // The wait value is an amount of money here; adding 30 would raise the sum the script waits for
  // to 5030.
  EXPECT_EQ(Level()->GetScriptState(), cLevel::kWaitForMoney);
  EXPECT_FLOAT_EQ(Level()->GetWaitValue(), 5000.0f);
  ExecuteLine(Level(), "wait 5");
  Level()->SetProperty("PowerUpType1", 4.0f);
  FindAll(1);
  Level()->UsePowerUp(1);
  // The 5 seconds still to wait plus the 30 gained.
  EXPECT_FLOAT_EQ(Level()->GetWaitValue(), 35.0f);
}

TEST_F(HazardsTest, AWeedTakesOneEmptyPlaceAndNoneWhenNoPlaceIsEmpty) {
  Level()->SpawnWeed(1);
  ASSERT_TRUE(StepUntil([] { return cJobHandler::GetInstance()->GetQueueLength() == 0; }));
  std::vector<ceFlower*> places;
  for (int i = 1; i <= 4; ++i)
    places.push_back(dynamic_cast<ceFlower*>(World()->FindEntity(("place" + std::to_string(i)).c_str())));
  int weeds = 0;
  for (ceFlower* place : places) weeds += place->GetFlowerIndex() == ceFlower::kWeed;
  EXPECT_EQ(weeds, 1);
  // Makes all four places count as taken, including those without a weed.
  for (ceFlower* place : places) place->SetState(ceFlower::kGrowing);
  Level()->SpawnWeed(3);
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 0);
  // However many are asked for, the passes end when no place is left to take a weed.
  Level()->SpawnWeed(2000000000);
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 0);
  for (ceFlower* place : places) {
    // Clears the kind as well as the state, so the weeds counted at the end can only come from the
    // next call.
    place->SetFlowerIndex(-1, false);
    place->SetState(ceFlower::kEmpty);
  }
  Level()->SpawnWeed(100000);
  EXPECT_LT(cJobHandler::GetInstance()->GetQueueLength(), 1000) << "a pass for every place, not for every weed asked";
  ASSERT_TRUE(StepUntil([] { return cJobHandler::GetInstance()->GetQueueLength() == 0; }));
  for (ceFlower* place : places) EXPECT_EQ(place->GetFlowerIndex(), ceFlower::kWeed);
}

// The level sends hazards by itself: each timer is wound up to a time between
// its earliest and latest wait, counts down over the running day and fires.
TEST_F(HazardsTest, TheLevelsOwnTimersSendItsWeedsAndPowerUpsBetweenTheirEarliestAndLatestWaits) {
  for (int i = 0; i < 4; ++i) Point(("hide" + std::to_string(i)).c_str(), "IsHidden", 1.0f, {10.0f * i, 5, 0});
  ExecuteLine(Level(), "autospawnweed 1.5 2 1");
  // After the two waits come six weights, one for each kind from 0 to 5. Only the fourth is set,
  // so the draw must give kind 3.
  ExecuteLine(Level(), "autopowerup 1.5 2 0 0 0 1 0 0");
  ExecuteLine(Level(), "autospawnpests 1.5 2 0 0 0");
  // The first update only winds the timers up and takes nothing off them, which is why the wait
  // read next can still be at least 1.5.
  Level()->Update(0.5f);
  const float weedWait = Level()->GetProperty("Save_WeedTimer");
  EXPECT_GE(weedWait, 1.5f);
  EXPECT_LE(weedWait, 2.0f);
  EXPECT_GE(Level()->GetProperty("Save_PestTimer"), 1.5f) << "wound up, though no pest kind has a weight";
  // Takes 1.0 s off waits of 1.5 to 2 s, so at least 0.5 s is left and nothing may have fired.
  for (int i = 0; i < 2; ++i) Level()->Update(0.5f);
  EXPECT_EQ(Slot("PowerUpType0"), 6.0f) << "a second before the earliest wait ends";
  EXPECT_EQ(cJobHandler::GetInstance()->GetQueueLength(), 0);
  // Brings the countdown to 2.0 s, the latest wait, so the timers have run out whatever times were
  // drawn.
  for (int i = 0; i < 2; ++i) Level()->Update(0.5f);
  EXPECT_EQ(Slot("PowerUpType0"), 3.0f) << "the only weighted kind";
  EXPECT_EQ(Collectibles("hidden").size(), 4u);
  EXPECT_EQ(Level()->GetProperty("Save_PestTimer"), 0.0f) << "fired, and drew no kind";
  ASSERT_TRUE(StepUntil([] { return cJobHandler::GetInstance()->GetQueueLength() == 0; }));
  int weeds = 0;
  for (int i = 1; i <= 4; ++i)
    weeds += dynamic_cast<ceFlower*>(World()->FindEntity(("place" + std::to_string(i)).c_str()))->GetFlowerIndex() ==
             ceFlower::kWeed;
  EXPECT_EQ(weeds, 1);

  // With every slot taken the power-up timer rests where it is.
  Level()->SetProperty("PowerUpType1", 0.0f);
  Level()->SetProperty("PowerUpType2", 1.0f);
  // Two updates of 0.5 s would use up 0.25 s at once, so an unchanged value shows that the timer
  // is not counting at all.
  Level()->SetProperty("Save_PowerUpTimer", 0.25f);
  for (int i = 0; i < 2; ++i) Level()->Update(0.5f);
  EXPECT_EQ(Level()->GetProperty("Save_PowerUpTimer"), 0.25f);
  EXPECT_EQ(Collectibles("hidden").size(), 4u);
}

}  // namespace
