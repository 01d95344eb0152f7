// The first levels won by a hand that only sees the screen: from the map
// (after a new player's name, or with a player who has come that far) to the
// results, clicking at a person's pace, at most once a second. What it
// clicks it finds on the frames the game drew: the ripple of an empty place,
// the icons a flower shows over itself, the pipe that shows when a hovered
// flower would have a bee sent; where to look it knows from the data.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SightField.h"
#include "SightGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"

namespace {

// Colour tests for the pictures of our own data (tools/datagen):
// the water drop over a thirsty flower: faint, half-dark glass and water,
// but bluer than red where the grass and the soil behind it are not;
bool WaterBlue(uint32_t p) { return Blue(p) >= Red(p) + 10 && Blue(p) > 60; }
// a withered flower, all of it dry brown under its dark tint: redder than
// the soil, browner than the red of a fresh bloom;
bool Withered(uint32_t p) {
  const int r = Red(p), g = Green(p), b = Blue(p);
  return r > 40 && r < 170 && g * 100 < r * 58 && g * 100 > r * 35 && b * 100 < r * 40;
}
// the big green lettering of the goal reached, across the middle of the screen;
bool GoalGreen(uint32_t p) { return Green(p) > 190 && Red(p) < 110 && Blue(p) < 110; }
// the bee pipe drawn dark over a hovered flower a bee would be sent to.
bool Dark(uint32_t p) { return Red(p) + Green(p) + Blue(p) < 130; }

struct sLevelCase {
  const char* level;
  int32_t width, height;
  const char* done;  // the levels the player has completed before, or null for a new player
};

class SightGlTest : public cSightGame, public ::testing::WithParamInterface<sLevelCase> {
 protected:
  // A place as the hand keeps it in mind.
  struct sPlace {
    cVector at;
    float plantedAt = -1e9f;
    int kind = -1;  // the seed given last, until it has taken
    float restUntil = 0.0f;  // left alone until then after a click
    float hoverAfter = 0.0f;  // pointed at again to see what it wants
  };

  static cVector Above(const cVector& at, float height) { return {at.x, at.y, at.z - height}; }
  // A flower's need icons bob about 11 units over its place, a little to its left.
  static cVector Icon(const sPlace& p) { return Above(p.at, 11.5f); }
  // Pixels per world unit at a point of the frame, across the view.
  static float Scale(const sSightFrame& frame, const cVector& at) {
    float ax, ay, bx, by;
    if (!frame.Project(at, ax, ay) || !frame.Project({at.x + 1.0f, at.y, at.z}, bx, by)) return 0.0f;
    return std::max(1.0f, std::hypot(bx - ax, by - ay));
  }
  template <typename tTest>
  static int32_t CountAround(const sSightFrame& frame, const cVector& at, float reach, tTest test) {
    float x, y;
    if (!frame.Project(at, x, y)) return 0;
    const float r = reach * Scale(frame, at);
    return frame.Count(x, y, r, r, test);
  }
  bool OnScreen(const sSightFrame& frame, const cVector& at) const {
    float x, y;
    return frame.Project(at, x, y) && x >= 0 && y >= 0 && x < frame.width && y < frame.height;
  }
  // Moves the pointer over a world point as the frame shows it.
  void PointAtWorld(const cVector& at) {
    const sSightFrame frame = Look();
    float x, y;
    ASSERT_TRUE(frame.Project(at, x, y));
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
    // The camera leans after the pointer: point again once it has moved.
    const sSightFrame again = Look();
    ASSERT_TRUE(again.Project(at, x, y));
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
  }
  void ClickWorld(const cVector& at, int32_t button = 1) {
    ASSERT_NO_FATAL_FAILURE(PointAtWorld(at));
    ASSERT_NO_FATAL_FAILURE(Press(button));
  }

  // The brightness of the soil at points of a disc round each place, in
  // a few frames a quarter of a second apart: the ripple's rings spread and
  // fade once a second there, so an empty place is one whose soil flickers,
  // while the plot, its stones and the path beside it stand still (each
  // frame is seen through its own camera, which may still lean). Only the
  // near half of the disc is looked at: on the far half a grown flower's
  // swaying head and its pulsing glow come in front of the soil.
  std::vector<int32_t> Ripples() {
    constexpr int kRings = 4, kSpokes = 16, kFrames = 4;
    std::vector<std::vector<int32_t>> low(places.size(), std::vector<int32_t>(kRings * kSpokes, 1000));
    std::vector<std::vector<int32_t>> high(places.size(), std::vector<int32_t>(kRings * kSpokes, -1));
    for (int k = 0; k < kFrames; ++k) {
      const sSightFrame frame = Look();
      for (size_t i = 0; i < places.size(); ++i) {
        for (int r = 0; r < kRings; ++r) {
          for (int a = 0; a < kSpokes; ++a) {
            const float radius = 0.5f + 0.5f * r, angle = 6.2831853f * a / kSpokes;
            const cVector at{places[i].at.x + radius * std::cos(angle), places[i].at.y + radius * std::sin(angle),
                             places[i].at.z - 1.0f};
            float x, y, cx, cy;
            if (!frame.Project(at, x, y) || x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            if (!frame.Project(Above(places[i].at, 1.0f), cx, cy) || y < cy) continue;
            const uint32_t p = frame.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
            const int32_t v = Red(p) + Green(p) + Blue(p);
            int32_t& lo = low[i][r * kSpokes + a];
            int32_t& hi = high[i][r * kSpokes + a];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        }
      }
      if (k + 1 < kFrames) Wait(0.25f);
    }
    std::vector<int32_t> flicker(places.size(), 0);
    for (size_t i = 0; i < places.size(); ++i)
      for (size_t j = 0; j < low[i].size(); ++j) flicker[i] += high[i][j] - low[i][j] > 90 ? 1 : 0;
    return flicker;
  }

  void Play(const sSightField& field) {
    unseen = true;
    const float end = gameTime + field.dayTime + 40.0f;
    int selected = -1;
    std::map<int, float> emptyUntil;
    size_t turnKind = 0;
    int picture = 0;
    float nextPicture = gameTime + 5.0f;
    float dayEnd = end;
    // Each click is logged as it is made, for whoever reads a run after it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    while (gameTime < dayEnd) {
      // The pointer out of the field's way while the hand looks.
      ASSERT_NO_FATAL_FAILURE(Point(window.width * 0.5f, window.height * 0.45f));
      const std::vector<int32_t> ripples = Ripples();
      const sSightFrame frame = Look();
      if (gameTime > nextPicture) {
        // Kept with the boxes the hand reads the need icons in.
        sSightFrame marked = frame;
        for (const sPlace& p : places) {
          float x, y;
          if (!frame.Project(Icon(p), x, y)) continue;
          const float r = 3.5f * Scale(frame, Icon(p));
          for (int d = -static_cast<int>(r); d <= static_cast<int>(r); ++d)
            for (const auto& [px, py] : {std::pair<float, float>{x + d, y - r}, {x + d, y + r}, {x - r, y + d}, {x + r, y + d}})
              if (px >= 0 && py >= 0 && px < frame.width && py < frame.height)
                marked.pixels[static_cast<size_t>(py) * frame.width + static_cast<size_t>(px)] = 0xFFFF00FFu;
        }
        Keep(marked, name + "_" + std::to_string(picture++));
        nextPicture = gameTime + 30.0f;
      }
      // The day's clock comes down to the top of the screen as the day
      // starts: its plate is brown where the field behind it is green.
      if (dayStart < 0.0f) {
        const uint32_t plate = frame.At(frame.width / 2, static_cast<int32_t>(frame.height * 0.03f));
        if (Red(plate) > Green(plate) + 10) {
          dayStart = gameTime;
          dayEnd = dayStart + field.dayTime;
          std::printf("the clock is up at %.1f\n", gameTime);
        }
      }
      // Clicks count once the day has begun.
      if (dayStart < 0.0f) {
        Wait(0.5f);
        continue;
      }
      // What the places show: a ripple where nothing grows.
      std::vector<bool> growing(places.size());
      for (size_t i = 0; i < places.size(); ++i) growing[i] = ripples[i] <= 4;
      bool acted = false;
      // Thirsty flowers first: their water drop.
      for (size_t i = 0; i < places.size() && !acted; ++i) {
        sPlace& p = places[i];
        if (!growing[i] || gameTime < p.restUntil) continue;
        if (CountAround(frame, Icon(p), 3.5f, WaterBlue) > 60) {
          std::printf("%6.1f water %zu\n", gameTime, i);
          ASSERT_NO_FATAL_FAILURE(ClickWorld(Above(p.at, 2.0f)));
          // The drop stays up until the bee sent with the water is there:
          // clicked again meanwhile it sends no other, and the clicks the
          // nectar waits for go to waiting drops.
          p.restUntil = gameTime + 30.0f;
          acted = true;
        }
      }
      // A withered flower is cleared away by a click.
      for (size_t i = 0; i < places.size() && !acted; ++i) {
        sPlace& p = places[i];
        if (!growing[i] || gameTime < p.restUntil) continue;
        const int32_t dry = CountAround(frame, Above(p.at, 3.5f), 2.5f, Withered);
        if (dry > 80) {
          std::printf("%6.1f clear %zu (%d dry)\n", gameTime, i, dry);
          ASSERT_NO_FATAL_FAILURE(ClickWorld(Above(p.at, 2.0f)));
          p.restUntil = gameTime + 6.0f;
          acted = true;
        }
      }
      // Then what a hovered flower says a bee would be sent for: the pipe,
      // dark while none is on its way.
      for (size_t i = 0; i < places.size() && !acted; ++i) {
        sPlace& p = places[i];
        if (!growing[i] || gameTime < p.restUntil || gameTime < p.hoverAfter) continue;
        p.hoverAfter = gameTime + 4.0f;
        const int32_t before = CountAround(frame, Icon(p), 3.5f, Dark);
        float x, y;
        if (!frame.Project(Above(p.at, 2.0f), x, y)) continue;
        ASSERT_NO_FATAL_FAILURE(Point(x, y));
        ASSERT_NO_FATAL_FAILURE(Wait(0.2f));
        const sSightFrame hovered = Look();
        const int32_t during = CountAround(hovered, Icon(p), 3.5f, Dark);
        // A flower grown long enough is clicked as well, as a person clicks
        // what looks ripe: the pipe is small and a dark flower hides it, and
        // a click on a flower that wants nothing sends no bee.
        if (during > before + 15 || gameTime - p.plantedAt > 60.0f) {
          std::printf("%6.1f nectar %zu (dark %d to %d)\n", gameTime, i, before, during);
          ASSERT_NO_FATAL_FAILURE(Press());
          p.restUntil = gameTime + 6.0f;
          acted = true;
        }
      }
      // Then seeds in empty places, a few at a time and none while a flower
      // thirsts that no bee was sent to yet (the bees water the young ones
      // first), one a place until a bee has had time to plant it. A bag
      // whose seed did not take is taken for empty for a while.
      bool thirsty = false;
      for (size_t i = 0; i < places.size(); ++i)
        thirsty = thirsty || (growing[i] && gameTime >= places[i].restUntil &&
                              CountAround(frame, Icon(places[i]), 3.5f, WaterBlue) > 60);
      int recent = 0;
      for (sPlace& p : places) {
        recent += gameTime - p.plantedAt < 30.0f ? 1 : 0;
        // A seed that did not take: the place still ripples.
        if (p.kind >= 0 && gameTime - p.plantedAt > 45.0f) {
          if (!growing[&p - places.data()]) emptyUntil[p.kind] = gameTime + 60.0f;
          p.kind = -1;
        }
      }
      // The place that was given a seed longest ago first, so that every
      // place of the field has its turn.
      std::vector<size_t> order(places.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return places[a].plantedAt < places[b].plantedAt; });
      for (size_t n = 0; n < order.size() && !acted && !thirsty && recent < 4; ++n) {
        const size_t i = order[n];
        sPlace& p = places[i];
        if (growing[i] || gameTime - p.plantedAt < 45.0f || !OnScreen(frame, p.at)) continue;
        // The bags the level fills, in turn.
        int kind = -1;
        for (size_t k = 0; k < field.seeds.size() && kind < 0; ++k) {
          auto at = field.seeds.begin();
          std::advance(at, (turnKind + k) % field.seeds.size());
          if (gameTime >= emptyUntil[at->first]) kind = at->first;
        }
        if (kind < 0) break;
        ++turnKind;
        if (selected != kind) {
          ASSERT_NO_FATAL_FAILURE(ClickWorld(sSightField::Bag(kind)));
          selected = kind;
        }
        std::printf("%6.1f plant %zu kind %d\n", gameTime, i, kind);
        ASSERT_NO_FATAL_FAILURE(ClickWorld(p.at));
        p.plantedAt = gameTime;
        p.kind = kind;
        acted = true;
      }
      if (!acted) Wait(0.5f);
    }
  }

  // The goal's lettering rises over the field for a moment as the money
  // passes it, whatever the hand is busy with.
  void Seen(const sSightFrame& frame) override {
    if (goalSeenAt < 0.0f && dayStart >= 0.0f &&
        frame.Count(frame.width / 2.0f, frame.height * 0.5f, frame.width / 2.0f, frame.height * 0.1f, GoalGreen) > 1500) {
      goalSeenAt = gameTime;
      Keep(frame, name + "_goal");
    }
  }

  std::vector<sPlace> places;
  std::string name;
  float dayStart = -1.0f;   // when the day's clock came down
  float goalSeenAt = -1.0f;  // when the goal's lettering showed
};

// A day of each case takes the hand about seven minutes and three cores of
// software GL: more than ./test.sh's half hour holds beside the rest, so the
// cases play when asked, each on a display of its own at its size:
//   TESK_SIGHT=1 ctest --test-dir build -R SightGlTest -j 4
// (a display is needed to start them: ./test.sh's, or xvfb-run).
TEST_P(SightGlTest, TheHandWinsTheLevelFromTheMapToTheResults) {
  if (!std::getenv("TESK_SIGHT")) GTEST_SKIP() << "the sight player's days play with TESK_SIGHT=1";
  const sLevelCase& c = GetParam();
  name = std::string("sight_") + c.level + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
  // Full screen at the desktop's size, as a first start plays.
  ASSERT_TRUE(UseFullScreenOfSize(c.width, c.height, true));
  cPlatform bundle = GetPlatform();
  bundle.clock = &clock;
  SetPlatform(bundle);
  sSightField field;
  ASSERT_TRUE(field.Read(c.level)) << c.level;
  for (const cVector& at : field.places) places.push_back({at});

  const std::string config = "screensize 0 0\r\nfullscreen 1\r\ncustomcursors 0\r\n";
  std::string profile;
  if (c.done) {
    profile = "sp \"PlayerName\" \"Ann\"\r\n";
    std::istringstream done(c.done);
    for (std::string level; done >> level;)
      profile += "SetLevelState \"" + level + "\" " + std::to_string(cProfile::kLevelCompleted) + "\r\n";
    profile += "SetLevelState \"" + std::string(c.level) + "\" " + std::to_string(cProfile::kLevelUnlocked) + "\r\n";
  }
  ASSERT_NO_FATAL_FAILURE(Start(config + (c.done ? "LastProfile profile0\r\n" : ""), profile));
  ASSERT_EQ(window.width, c.width);

  if (!c.done) {
    // The brand and legal screens, then the name entry.
    ASSERT_NO_FATAL_FAILURE(Wait(16.0f));
    Keep(Look(), name + "_name");
    ASSERT_NO_FATAL_FAILURE(Type("Ann"));
    ASSERT_TRUE(PressKey("Return"));
  }
  ASSERT_NO_FATAL_FAILURE(Wait(c.done ? 16.0f : 5.0f));
  Keep(Look(), name + "_menu");
  // PLAY, the map, the level's marker.
  const float vw = static_cast<float>(VirtualWidth());
  ASSERT_NO_FATAL_FAILURE(ClickUnits(vw - 605.0f, 610.0f));
  ASSERT_NO_FATAL_FAILURE(Wait(3.0f));
  Keep(Look(), name + "_map");
  const float markerX = std::floor(vw / 2.0f) - 1066.40625f + field.mapX * 1200.0f / 1024.0f + 51.0f;
  const float markerY = field.mapY * 1200.0f / 1024.0f + 64.0f;
  ASSERT_NO_FATAL_FAILURE(ClickUnits(markerX, markerY));
  ASSERT_NO_FATAL_FAILURE(Wait(8.0f));
  Keep(Look(), name + "_field");

  ASSERT_NO_FATAL_FAILURE(Play(field));
  ASSERT_GE(dayStart, 0.0f) << "the day's clock never came down; see" << pictures;
  // The day's verdict over the field, then the results.
  ASSERT_NO_FATAL_FAILURE(Point(window.width * 0.5f, window.height * 0.45f));
  ASSERT_NO_FATAL_FAILURE(Wait(4.0f));
  Keep(Look(), name + "_verdict");
  ASSERT_NO_FATAL_FAILURE(Wait(12.0f));
  Keep(Look(), name + "_results");

  const bool won = game->GetProfile() && game->GetProfile()->GetLevelState(c.level) >= cProfile::kLevelCompleted;
  const float money = game->GetLevel() ? game->GetLevel()->GetProperty("LevelMoney") : -1.0f;
  std::printf("%s at %dx%d: earned %.0f of the goal %.0f with %d clicks\n", c.level, c.width, c.height, money,
              field.goal, clicks);
  EXPECT_GE(goalSeenAt, 0.0f) << "the goal's lettering never showed; see" << pictures;
  EXPECT_TRUE(won) << "see" << pictures;
  std::printf("pictures:%s\n", pictures.c_str());
}

const sLevelCase kCases[] = {
    {"level_1_01", 1280, 1024, nullptr},
    {"level_1_02", 1280, 1024, "level_1_01"},
    {"level_1_03", 1280, 1024, "level_1_01 level_1_02"},
    {"level_1_01", 1920, 1080, nullptr},
};

INSTANTIATE_TEST_SUITE_P(FirstLevels, SightGlTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<sLevelCase>& info) {
                           return std::string(info.param.level) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
