#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "scene/cBoundedObject.h"
#include "scene/cHashSection.h"
#include "scene/cHashSpace.h"
#include "support/LogCapture.h"

namespace {

// A body whose world box is the given box about the given position.
struct cBoxBody : cBoundedObject {
  cBoxBody(const cVector& lo, const cVector& hi, const cVector& at = {}) {
    SetLocalBox({lo, hi});
    MoveTo(at);
  }
  void MoveTo(const cVector& at) {
    SetPosition(at);
    UpdateBounds();
  }
};

// A cube of the given half size about a point.
cBoxBody* Cube(float half, const cVector& at) { return TNEW cBoxBody({-half, -half, -half}, {half, half, half}, at); }

std::set<std::string> CellNames(const cBoundedObject& body) {
  std::set<std::string> names;
  for (int32_t i = 0; i < body.GetSectionCount(); ++i) names.insert(body.GetSection(i)->GetName().GetText());
  return names;
}

TEST(cHashSpaceTest, ABodyIsFiledInEveryCellItsBoxTouches) {
  struct sCase {
    const char* name;
    cBox box;
    std::set<std::string> cells;
  } const cases[] = {
      {"about the origin",
       {{-10, -10, -10}, {10, 10, 10}},
       {"0:-1,-1,-1", "0:-1,-1,0", "0:-1,0,-1", "0:-1,0,0", "0:0,-1,-1", "0:0,-1,0", "0:0,0,-1", "0:0,0,0"}},
      {"a maximum on a boundary falls into the next cell", {{0, 0, 0}, {100, 0, 0}}, {"0:0,0,0", "0:1,0,0"}},
      {"far out", {{-250, 310, 99}, {-249, 311, 99.5f}}, {"0:-3,3,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cHashSpace space;
    cBoxBody body(c.box.min, c.box.max);
    space.Add(&body);
    EXPECT_EQ(CellNames(body), c.cells);
    EXPECT_EQ(body.GetCellRange().level, 0);
    EXPECT_EQ(body.GetCellRange().count, static_cast<int32_t>(c.cells.size()));
    for (int32_t i = 0; i < body.GetSectionCount(); ++i) {
      ASSERT_EQ(body.GetSection(i)->GetObjectCount(), 1);
      EXPECT_EQ(body.GetSection(i)->GetObject(0), &body);
    }
    EXPECT_EQ(body.GetHashSpace(), &space);
  }
}

TEST(cHashSpaceTest, EachCellLiesInsideItsParent) {
  struct sCase {
    int32_t level, x, y, z;
    const char* name;
    const char* parent;
  } const cases[] = {
      {1, -1, 0, 3, "1:-1,0,3", "0:-1,0,1"},  // -1 lies under -1, not under 0
      {1, 1, 1, 1, "1:1,1,1", "0:0,0,0"},
      {2, -3, 5, -4, "2:-3,5,-4", "1:-2,2,-2"},
      {0, -7, 0, 7, "0:-7,0,7", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cHashSpace space;
    EXPECT_EQ(space.GetSection(c.level, c.x, c.y, c.z, false), nullptr);
    cHashSection* cell = space.GetSection(c.level, c.x, c.y, c.z, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetName(), c.name);
    EXPECT_EQ(space.GetSection(c.level, c.x, c.y, c.z, false), cell);
    EXPECT_EQ(space.GetCellCount(), c.level + 1);  // the whole chain up to level 0 is made
    if (!c.parent) {
      EXPECT_EQ(cell->GetParent(), nullptr);
      continue;
    }
    ASSERT_NE(cell->GetParent(), nullptr);
    EXPECT_EQ(cell->GetParent()->GetName(), c.parent);
    ASSERT_EQ(cell->GetParent()->GetChildCount(), 1);
    EXPECT_EQ(cell->GetParent()->GetChild(0), cell);
  }
}

TEST(cHashSpaceTest, AddingTwiceIsRefused) {
  cLogCapture log;
  cHashSpace space;
  cBoxBody body({-1, -1, -1}, {1, 1, 1}, {50, 50, 50});
  space.Add(&body);
  space.Add(&body);
  EXPECT_EQ(log.Only(), "HashSpace: Warning: Object already added to HashSpace.");
  ASSERT_EQ(body.GetSectionCount(), 1);
  EXPECT_EQ(body.GetSection(0)->GetObjectCount(), 1);
}

TEST(cHashSpaceTest, NeighboursShareACellOrACellAboveOrBelow) {
  cHashSpace space;
  space.SetCrowdLimit(1);  // a cell holding more than one body sends the next one finer
  cBoxBody* a = Cube(1, {10, 10, 10});
  cBoxBody* b = Cube(1, {20, 10, 10});
  cBoxBody* far = Cube(1, {150, 10, 10});
  space.Add(a);
  space.Add(b);
  space.Add(far);
  EXPECT_TRUE(a->IsNeighbour(b) && b->IsNeighbour(a));
  EXPECT_FALSE(a->IsNeighbour(far) || far->IsNeighbour(a));
  EXPECT_FALSE(a->IsNeighbour(a));

  // Two bodies already crowd the level-0 cell: the third goes to level 1 and
  // is still the neighbour of both, through the cell above it.
  cBoxBody* fine = Cube(1, {30, 30, 30});
  space.Add(fine);
  EXPECT_EQ(fine->GetCellRange().level, 1);
  EXPECT_EQ(CellNames(*fine), std::set<std::string>{"1:0,0,0"});
  EXPECT_TRUE(fine->IsNeighbour(a) && fine->IsNeighbour(b));
  EXPECT_TRUE(a->IsNeighbour(fine));
  EXPECT_FALSE(fine->IsNeighbour(far));
  EXPECT_EQ(a->GetNeighbourCount(), 2);

  // Filed the other way round: a coarse body finds the fine one below it.
  cBoxBody* late = Cube(1, {60, 60, 60});
  space.SetCrowdLimit(128);
  space.Add(late);
  EXPECT_EQ(late->GetCellRange().level, 0);
  EXPECT_TRUE(late->IsNeighbour(fine));

  for (cBoxBody* body : {a, b, far, fine, late}) delete body;
}

TEST(cHashSpaceTest, BodiesOnTheNegativeSideMeetAcrossLevels) {
  // Both lie in x from -50 to 0: the level-1 cell -1 must hang under the
  // level-0 cell -1 for them to be neighbours.
  cHashSpace space;
  space.SetCrowdLimit(0);
  cBoxBody coarse({-1, -1, -1}, {1, 1, 1}, {-30, 10, 10});
  cBoxBody fine({-1, -1, -1}, {1, 1, 1}, {-29, 10, 10});
  space.Add(&coarse);
  space.Add(&fine);
  ASSERT_EQ(coarse.GetCellRange().level, 0);
  ASSERT_EQ(fine.GetCellRange().level, 1);
  EXPECT_EQ(CellNames(fine), std::set<std::string>{"1:-1,0,0"});
  EXPECT_TRUE(fine.IsNeighbour(&coarse));
  EXPECT_TRUE(coarse.IsNeighbour(&fine));
}

TEST(cHashSpaceTest, ALargeBodyStaysCoarseInACrowd) {
  cHashSpace space;
  space.SetCrowdLimit(0);
  cBoxBody coarse({-1, -1, -1}, {1, 1, 1}, {10, 10, 10});
  cBoxBody fine({-1, -1, -1}, {1, 1, 1}, {30, 30, 30});
  space.Add(&coarse);
  space.Add(&fine);
  ASSERT_EQ(fine.GetCellRange().level, 1);
  // 50 units across: 8 cells at level 1, but 27 at level 2, so it stays at
  // level 1 although the cell it shares with the fine body is crowded.
  cBoxBody large({-25, -25, -25}, {25, 25, 25}, {50, 50, 50});
  space.Add(&large);
  EXPECT_EQ(large.GetCellRange().level, 1);
  EXPECT_EQ(large.GetSectionCount(), 8);
  EXPECT_TRUE(large.IsNeighbour(&coarse));
  EXPECT_TRUE(large.IsNeighbour(&fine));
}

TEST(cHashSpaceTest, RefilingHappensOnlyWhenABodyCrossesIntoOtherCells) {
  cHashSpace space;
  cBoxBody mover({-1, -1, -1}, {1, 1, 1}, {50, 50, 50});
  cBoxBody still({-1, -1, -1}, {1, 1, 1}, {60, 50, 50});
  space.Add(&mover);
  space.Add(&still);
  cHashSection* cell = mover.GetSection(0);

  mover.MoveTo({90, 50, 50});
  space.Refile(&mover);
  EXPECT_EQ(mover.GetSection(0), cell);
  EXPECT_TRUE(mover.IsNeighbour(&still));

  mover.MoveTo({99.5f, 50, 50});  // the box now reaches into the next cell
  space.Refile(&mover);
  EXPECT_EQ(CellNames(mover), (std::set<std::string>{"0:0,0,0", "0:1,0,0"}));
  EXPECT_TRUE(mover.IsNeighbour(&still));

  mover.MoveTo({150, 50, 50});
  space.Refile(&mover);
  EXPECT_EQ(CellNames(mover), std::set<std::string>{"0:1,0,0"});
  EXPECT_FALSE(mover.IsNeighbour(&still));
  EXPECT_FALSE(still.IsNeighbour(&mover));
  EXPECT_EQ(cell->GetObjectCount(), 1);
}

TEST(cHashSpaceTest, RemovingOrDeletingABodyLeavesNoCellOrNeighbourHoldingIt) {
  cHashSpace space;
  cBoxBody keeper({-1, -1, -1}, {1, 1, 1}, {50, 50, 50});
  space.Add(&keeper);
  cBoxBody* removed = Cube(1, {55, 50, 50});
  cBoxBody* deleted = Cube(1, {45, 50, 50});
  space.Add(removed);
  space.Add(deleted);
  ASSERT_EQ(keeper.GetNeighbourCount(), 2);

  space.Remove(removed);
  EXPECT_EQ(removed->GetSectionCount(), 0);
  EXPECT_EQ(removed->GetNeighbourCount(), 0);
  EXPECT_EQ(removed->GetHashSpace(), nullptr);
  delete deleted;  // never taken out by hand
  EXPECT_EQ(keeper.GetNeighbourCount(), 0);
  EXPECT_EQ(keeper.GetSection(0)->GetObjectCount(), 1);
  EXPECT_EQ(space.GetCellCount(), 1);  // emptied cells stay

  space.Add(removed);  // and it can come back
  EXPECT_TRUE(keeper.IsNeighbour(removed));
  delete removed;

  space.Empty();
  EXPECT_EQ(space.GetCellCount(), 0);
  EXPECT_EQ(keeper.GetSectionCount(), 0);
  EXPECT_EQ(keeper.GetHashSpace(), nullptr);
}

std::vector<const cBoundedObject*> Neighbours(cHashSpace& space, cBoundedObject* body) {
  const cArray<cBoundedObject*>& neighbours = space.Neighbours(body);
  return std::vector<const cBoundedObject*>(neighbours.begin(), neighbours.end());
}

TEST(cHashSpaceTest, BodiesLeaveACrowdInStepsOfTheirNeighboursAndTheRestKeepTheirOrder) {
  // One cell holds the whole crowd: each body is every other's neighbour.
  constexpr int32_t kCrowd = 200;
  cHashSpace space;
  space.SetCrowdLimit(kCrowd);
  std::vector<cBoxBody*> crowd;
  for (int32_t i = 0; i < kCrowd; ++i) {
    crowd.push_back(Cube(1, {50, 50, 50}));
    space.Add(crowd.back());
  }
  ASSERT_EQ(crowd[0]->GetNeighbourCount(), kCrowd - 1);

  // The oldest first, as a crowd refiled in turn leaves: the entries looked
  // at stay within a few for each pair, where searching every neighbour's
  // list took about a third of the crowd cubed.
  cBoxBody* last = crowd.back();
  for (int32_t i = 0; i < kCrowd / 2; ++i) space.Remove(crowd[i]);
  EXPECT_EQ(last->GetNeighbourCount(), kCrowd / 2 - 1);
  const std::vector<const cBoundedObject*> kept(crowd.begin() + kCrowd / 2, crowd.end() - 1);
  EXPECT_EQ(Neighbours(space, last), kept) << "in the order they came";
  space.Add(crowd[0]);
  EXPECT_EQ(Neighbours(space, last).back(), crowd[0]) << "one that comes back comes last";
  space.Remove(crowd[0]);
  for (int32_t i = kCrowd / 2; i < kCrowd; ++i) space.Remove(crowd[i]);
  EXPECT_LE(space.GetRemovalVisits(), 4 * kCrowd * kCrowd);
  for (cBoxBody* body : crowd) {
    EXPECT_EQ(body->GetNeighbourCount(), 0);
    EXPECT_TRUE(Neighbours(space, body).empty());
    delete body;
  }
}

TEST(cHashSpaceTest, ABodyFarAwayOrNotANumberStillGetsCells) {
  cHashSpace space;
  const float inf = std::numeric_limits<float>::infinity();
  cBoxBody far({0, 0, 0}, {0, 0, 0}, {1e30f, -1e30f, 0});
  cBoxBody lost({0, 0, 0}, {0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), inf, -inf});
  space.Add(&far);
  space.Add(&lost);
  EXPECT_EQ(far.GetSectionCount(), 1);
  EXPECT_EQ(lost.GetSectionCount(), 1);
}

TEST(cHashSpaceTest, AHugeBodyIsFiledInAFewCoarseCellsAndStillMeetsTheSmallOnes) {
  for (const float radius : {5000.0f, 1e5f}) {
    SCOPED_TRACE(radius);
    cHashSpace space;
    cBoxBody* before = Cube(1, {radius * 0.8f, -radius * 0.8f, 10});
    space.Add(before);
    cBoxBody huge({-radius, -radius, -radius}, {radius, radius, radius});
    space.Add(&huge);
    EXPECT_LT(huge.GetCellRange().level, 0);
    EXPECT_LE(huge.GetSectionCount(), cHashSpace::kMaxBodyCells);
    EXPECT_LT(space.GetCellCount(), 4 * cHashSpace::kMaxBodyCells);
    cBoxBody* after = Cube(1, {-radius * 0.8f, radius * 0.8f, -10});
    space.Add(after);
    EXPECT_EQ(after->GetCellRange().level, 0);
    EXPECT_TRUE(huge.IsNeighbour(before) && before->IsNeighbour(&huge)) << "filed before it";
    EXPECT_TRUE(huge.IsNeighbour(after) && after->IsNeighbour(&huge)) << "filed after it";
    EXPECT_FALSE(before->IsNeighbour(after));

    // Moving inside its coarse cells keeps it where it is.
    const int32_t level = huge.GetCellRange().level;
    huge.MoveTo({1, 1, 1});
    space.Refile(&huge);
    EXPECT_EQ(huge.GetCellRange().level, level);
    EXPECT_TRUE(huge.IsNeighbour(after));
    delete before;
    delete after;
  }

  // A box reaching past any world is held to the cells nearest the origin.
  cLogCapture log;
  cHashSpace space;
  const float inf = std::numeric_limits<float>::infinity();
  cBoxBody endless({-inf, -inf, -inf}, {inf, inf, inf});
  space.Add(&endless);
  EXPECT_EQ(endless.GetSectionCount(), cHashSpace::kMaxBodyCells);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].Line(),
            "HashSpace: Warning: Cannot file a body whole. Its box reaches too far; it is filed in the cells nearest "
            "the origin.");
  log.Clear();
  space.Refile(&endless);
  EXPECT_TRUE(log.Entries().empty()) << "it stays in the same cells";
}

}  // namespace
