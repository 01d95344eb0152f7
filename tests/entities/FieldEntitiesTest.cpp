// The field's plain entities: waypoints with their flags and paths, props
// with their models and animation, and the foliage controls the grass grows
// from.

#include "entities/ceAnimated.h"
#include "entities/ceFoliageControl.h"
#include "entities/ceStart.h"
#include "entities/ceWayPoint.h"
#include "game/GameFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cFoliage.h"
#include "graphics/cMaterial.h"

namespace {

class FieldEntitiesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    AddData("Models/props/mill.t3dt", BugModel());
    AddData("Models/props/mill_turn.tant", BugAnimation());
    Start();
  }
  // A waypoint built as the world builds it, under a parent so that its
  // connection commands find their siblings.
  template <typename tWayPoint = ceWayPoint>
  tWayPoint* Place(const char* name, float jarId = 0.0f, cVector at = {}) {
    auto* waypoint = TNEW tWayPoint();
    waypoint->SetName(name);
    field.AddChild(waypoint);
    waypoint->BuildModel();
    waypoint->SetProperty("JarWaypointID", jarId);
    waypoint->SetPosition(at);
    return waypoint;
  }

  cBody field;
};

TEST_F(FieldEntitiesTest, WaypointsNumberTheConveyorPathsAndMarkTheSeedPlaces) {
  EXPECT_EQ(ceWayPoint::FindNearestSeedPlace({}), nullptr) << "no seed place yet";
  ceWayPoint* fill = Place("b_fill", 4.9f);
  Place("a_start", 1.0f);
  ceWayPoint* first = Place("a_first", 1.0f);
  EXPECT_TRUE(fill->IsFillingSpotOf(0)) << "4.9 reads as 4";
  EXPECT_FALSE(fill->IsFillingSpotOf(1));
  EXPECT_EQ(ceWayPoint::FindJarStart(0), first) << "of two with one number the lower name wins";
  EXPECT_EQ(ceWayPoint::FindJarStart(3), nullptr) << "there is no fourth conveyor slot";
  EXPECT_EQ(ceWayPoint::FindJarStart(1), nullptr);

  // A path follows the connection whose name sorts first and ends where none leaves.
  ceWayPoint* end = Place("z_end");
  ExecuteLine(first, "ConnectTo \"z_end\"");
  ExecuteLine(first, "ConnectTo \"b_fill\"");
  ExecuteLine(fill, "ConnectTo z_end");
  EXPECT_EQ(first->GetNextOnPath(), fill);
  EXPECT_EQ(fill->GetNextOnPath(), end);
  EXPECT_EQ(end->GetNextOnPath(), nullptr);

  // A start place is searched as any waypoint is, flags and all.
  auto* start = Place<ceStart>("pest_start", 0.0f, {30.0f, 0.0f, 0.0f});
  start->SetProperty("IsSeedPlace", 1.0f);
  EXPECT_FALSE(first->IsInGroup("Starts"));

  // Seed packets land on the nearest seed place; the first in name order wins a tie.
  ceWayPoint* near = Place("seed_b", 0.0f, {10.0f, 0.0f, 0.0f});
  ceWayPoint* tie = Place("seed_a", 0.0f, {-10.0f, 0.0f, 0.0f});
  near->SetProperty("IsSeedPlace", 1.0f);
  tie->SetProperty("IsSeedPlace", 0.5f);
  EXPECT_EQ(ceWayPoint::FindNearestSeedPlace({0.0f, 0.0f, 0.0f}), tie);
  EXPECT_EQ(ceWayPoint::FindNearestSeedPlace({25.0f, 0.0f, 0.0f}), start);
}

TEST_F(FieldEntitiesTest, PropsLoadTheirModelAndStartTheirAnimationWhicheverComesFirst) {
  ceStatic rock;
  rock.BuildModel();
  EXPECT_EQ(rock.GetModel()->GetParent(), &rock);
  EXPECT_EQ(rock.GetModel()->GetNodeCount(), 0) << "no model line, no nodes";
  const size_t logged = Log().size();
  rock.SetStringProperty("Model", "0");
  EXPECT_EQ(rock.GetModel()->GetNodeCount(), 0);
  EXPECT_EQ(Log().size(), logged) << "\"0\" asks for no file";

  // The animation waits for its model; when the model comes both load and track 0 plays.
  ceAnimated mill;
  mill.BuildModel();
  mill.SetStringProperty("Animation", "props/mill_turn");
  EXPECT_FALSE(mill.GetModel()->IsAnimationPlaying());
  mill.SetStringProperty("Model", "props/mill");
  ASSERT_GT(mill.GetModel()->GetNodeCount(), 0);
  EXPECT_TRUE(mill.GetModel()->IsAnimationPlaying());
  EXPECT_EQ(mill.GetModel()->GetAnimation(), 0);
  mill.SetProperty("MinPlaySpeed", 0.5f);

  // A save writes the animation first; read back, the second line starts it.
  const cString saved = mill.Save(cString(), true);
  const std::string text = saved.GetText();
  ASSERT_NE(text.find("\"Animation\""), std::string::npos);
  EXPECT_LT(text.find("\"Animation\""), text.find("\"Model\""));
  EXPECT_EQ(text.find("> \"Model\""), std::string::npos) << "the model object is made again, not saved";
  ceAnimated copy;
  copy.BuildModel();
  RunLines(&copy, saved);
  EXPECT_GT(copy.GetModel()->GetNodeCount(), 0);
  EXPECT_TRUE(copy.GetModel()->IsAnimationPlaying());
  EXPECT_FLOAT_EQ(copy.GetProperty("MinPlaySpeed"), 0.5f);

  // An item dresses a prop in one call; the animation waits to be started.
  ceAnimated bag;
  bag.BuildModel();
  LoadAnimatedModel(&bag, "props/mill", "props/mill_turn", "SYSTEM/lighted", 2.0f, false, true, 1.0f);
  ASSERT_GT(bag.GetModel()->GetNodeCount(), 0);
  EXPECT_FLOAT_EQ(bag.GetModel()->GetScale(), 2.0f);
  EXPECT_FALSE(bag.GetModel()->IsAnimationPlaying());
  bag.Restart();
  EXPECT_TRUE(bag.GetModel()->IsAnimationPlaying());
  LoadAnimatedModel(&bag, "props/mill", "props/mill_turn", "SYSTEM/lighted", 1.0f, true, false, 1.0f);
  EXPECT_FLOAT_EQ(bag.GetModel()->GetScale(), 1.0f) << "the old nodes went first";
}

TEST_F(FieldEntitiesTest, AFoliageControlsPropertiesShapeItsPatchOfBlades) {
  game->GetWorld()->CreateBodyClasses();
  game->GetWorld()->Setup();
  cGameWorld* world = game->GetWorld();
  auto* foliage = dynamic_cast<cFoliage*>(world->GetFoliageBody()->GetModel(0));
  ASSERT_NE(foliage, nullptr);
  cBody* patch = world->SpawnEntity("patch", "FOLIAGECONTROL");
  ASSERT_TRUE(patch->IsInGroup("FoliageControls"));
  EXPECT_FALSE(world->GetPrototypes().FindAs<cBody>("FOLIAGECONTROL")->IsInGroup("FoliageControls"));
  patch->SetPosition(5.0f, 6.0f, -1.0f);

  // The defaults: a rectangle of no extent holding 100 white blades on one point.
  world->BuildFoliage();
  ASSERT_EQ(foliage->GetBladeCount(), 100);
  for (int32_t i = 0; i < foliage->GetBladeCount(); ++i) {
    EXPECT_FLOAT_EQ(foliage->GetBlade(i).base.x, 5.0f);
    EXPECT_FLOAT_EQ(foliage->GetBlade(i).base.y, 6.0f);
  }
  EXPECT_EQ(foliage->GetBlade(0).color, 0xFFFFFFFFu);

  // A disc of diameter 20 in green.
  for (const char* line : {"sp \"Shape\" 1", "sp \"ShapeParam0\" 20", "sp \"Count\" 60", "sp \"Color\" \"FF00FF00\""})
    ExecuteLine(patch, line);
  EXPECT_EQ(foliage->GetBladeCount(), 100) << "nothing changes before the next rebuild";
  world->BuildFoliage();
  ASSERT_EQ(foliage->GetBladeCount(), 60);
  for (int32_t i = 0; i < foliage->GetBladeCount(); ++i) {
    const cVector& base = foliage->GetBlade(i).base;
    EXPECT_LE(VectorDistanceSquared(base, {5.0f, 6.0f, base.z}), 100.0f + 1e-3f);
    EXPECT_EQ(foliage->GetBlade(i).color, 0xFF00FF00u);
  }
  EXPECT_EQ(patch->GetStringProperty("Color"), "FF00FF00") << "the text is kept as written";
}

}  // namespace
