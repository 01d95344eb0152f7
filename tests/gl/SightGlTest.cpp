// The first levels won by a hand that only sees the screen, at a newcomer's
// pace: from the map (after a new player's name, or with a player who has
// come that far) to the results. It clicks at least 1.5 s of the game's clock
// after the look it answers and 2 s after its click before, and it knows
// only what the README and the screen tell: it follows the tutorial's arrow
// to what the arrow points at, and clicks what the field shows wanting a
// click (a drop over a thirsty flower, a golden drop of nectar, a withered
// flower, an empty place's ripple after a seed bag). Where the places and
// the bags stand it knows from the data, as a person sees them; what they
// show it finds on the frames the game drew. It knows no wait, count or
// timing of the game's: a flower it clicked it leaves a few seconds, as a
// person watches what a click did.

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
// the gold of the tutorial's arrow, from its light edge to its dark one, seen
// through its slight transparency;
bool ArrowGold(uint32_t p) {
  const int r = Red(p), g = Green(p), b = Blue(p);
  return r > 140 && g > 90 && g <= r && b * 100 < r * 30;
}
// the glow round a drop of nectar waiting at a bloom: the grass behind it
// lit up, greener and brighter, not white;
bool NectarGlow(uint32_t p) {
  const int r = Red(p), g = Green(p), b = Blue(p);
  return g > 175 && b > 95 && g > r + 10 && b < g - 40;
}
// the bee pipe drawn dark over a pointed-at flower a bee would be sent to;
bool Dark(uint32_t p) { return Red(p) + Green(p) + Blue(p) < 130; }
// the big green lettering of the goal reached, across the middle of the screen.
bool GoalGreen(uint32_t p) { return Green(p) > 190 && Red(p) < 110 && Blue(p) < 110; }

struct sLevelCase {
  const char* level;
  int32_t width, height;
  const char* done;  // the levels the player has completed before, or null for a new player
};

class SightGlTest : public cSightGame, public ::testing::WithParamInterface<sLevelCase> {
 protected:
  static constexpr float kReaction = 1.5f;  // from a look to the click that answers it
  static constexpr float kClickGap = 2.0f;  // from one click to the next
  static constexpr float kPatience = 5.0f;  // a place clicked is watched, not clicked, this long

  // A place as the hand keeps it in mind.
  struct sPlace {
    cVector at;
    float plantedAt = -1e9f;
    int kind = -1;  // the seed given last, until it has taken
    float restUntil = 0.0f;  // left alone until then after a click
    float pointedAt = -1e9f;  // when the pointer last went there to see what it wants
  };

  static cVector Above(const cVector& at, float height) { return {at.x, at.y, at.z - height}; }
  static float Square(float x) { return x * x; }
  // The pixels that pass the test in the column over a place where what a
  // flower shows over itself is drawn: from that height over its soil to
  // well above its tallest bloom, a little wider than the flower.
  template <typename tTest>
  static int32_t CountAbove(const sSightFrame& frame, const cVector& at, tTest test, float from) {
    float x0, y0, x1, y1;
    if (!frame.Project(Above(at, from), x0, y0) || !frame.Project(Above(at, 14.0f), x1, y1)) return 0;
    const float half = 3.5f * Scale(frame, Above(at, 9.0f));
    return frame.Count(0.5f * (x0 + x1), 0.5f * (y0 + y1), half, 0.5f * std::fabs(y0 - y1), test);
  }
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

  // When the hand may press: a person's reaction to the look it answers,
  // and a person's pace between clicks.
  void ReactTo(float seenAt) {
    float until = seenAt + kReaction;
    if (clicks > 0) until = std::max(until, lastClick + kClickGap);
    // The eyes stay open meanwhile.
    while (gameTime < until - 1e-4f) {
      ASSERT_NO_FATAL_FAILURE(Wait(std::min(1.0f, until - gameTime)));
      Look();
    }
  }
  // The pointer onto a point of the world seen at `seenAt`, following it with
  // the eyes while the view leans after the pointer, and pressed when a
  // person's reaction allows.
  void ClickWorldSeen(const cVector& at, float seenAt, int32_t button = 1) {
    sSightFrame frame = Look();
    float x, y;
    ASSERT_TRUE(frame.Project(at, x, y));
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
    ASSERT_NO_FATAL_FAILURE(ReactTo(seenAt));
    frame = Look();
    ASSERT_TRUE(frame.Project(at, x, y));
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
    ASSERT_TRUE(PressButton(button));
    lastClick = gameTime;
    ++clicks;
    ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
  }
  // A point of the screen as it was seen, pressed when the reaction allows.
  void ClickScreenSeen(float x, float y, float seenAt) {
    ASSERT_NO_FATAL_FAILURE(Point(x, y));
    ASSERT_NO_FATAL_FAILURE(ReactTo(seenAt));
    ASSERT_TRUE(PressButton(1));
    lastClick = gameTime;
    ++clicks;
    ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
  }

  // The tutorial's arrow: the biggest upright shape of the arrow's gold in
  // the frame, and the point just under its tip, where it points. False
  // when no arrow shows.
  static bool ArrowTip(const sSightFrame& frame, float& tipX, float& tipY) {
    constexpr int32_t kCell = 6;
    const int32_t cw = frame.width / kCell, ch = frame.height / kCell;
    std::vector<uint8_t> gold(static_cast<size_t>(cw) * ch, 0);
    for (int32_t cy = 0; cy < ch; ++cy)
      for (int32_t cx = 0; cx < cw; ++cx) {
        int32_t n = 0;
        for (int32_t y = cy * kCell; y < (cy + 1) * kCell; ++y)
          for (int32_t x = cx * kCell; x < (cx + 1) * kCell; ++x) n += ArrowGold(frame.At(x, y)) ? 1 : 0;
        gold[static_cast<size_t>(cy) * cw + cx] = n * 2 >= kCell * kCell ? 1 : 0;
      }
    // The cells' connected shapes; the arrow stands at least twice as high as wide.
    std::vector<int32_t> mark(gold.size(), 0);
    int32_t bestArea = 0;
    for (size_t start = 0; start < gold.size(); ++start) {
      if (!gold[start] || mark[start]) continue;
      std::vector<size_t> stack{start}, cells;
      mark[start] = 1;
      int32_t x0 = cw, x1 = -1, y0 = ch, y1 = -1;
      while (!stack.empty()) {
        const size_t c = stack.back();
        stack.pop_back();
        cells.push_back(c);
        const int32_t cx = static_cast<int32_t>(c % cw), cy = static_cast<int32_t>(c / cw);
        x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int32_t nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
          const size_t n = static_cast<size_t>(ny) * cw + nx;
          if (gold[n] && !mark[n]) {
            mark[n] = 1;
            stack.push_back(n);
          }
        }
      }
      const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1, area = static_cast<int32_t>(cells.size());
      // Big enough to be read at a glance (a twentieth of the screen's height),
      // and shaped as the arrow is, about twice as high as wide, unlike the
      // thin gold edges of the interface's frames.
      if (h * kCell < frame.height / 20 || w * kCell < frame.height / 50 || 4 * h < 6 * w || h > 4 * w ||
          area <= bestArea)
        continue;
      bestArea = area;
      // The tip: the middle of the shape's lowest row of cells.
      float sum = 0.0f;
      int32_t count = 0;
      for (const size_t c : cells)
        if (static_cast<int32_t>(c / cw) == y1) sum += static_cast<float>(c % cw), ++count;
      tipX = (sum / static_cast<float>(count) + 0.5f) * kCell;
      tipY = static_cast<float>(y1 + 1) * kCell + 0.01f * static_cast<float>(frame.height);
    }
    return bestArea > 0;
  }

  void Play(const sSightField& field) {
    unseen = true;
    const float end = gameTime + field.dayTime + 40.0f;
    int selected = -1;  // the bag picked last, until its seed was planted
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
      const float seenAt = gameTime;
      if (gameTime > nextPicture) {
        Keep(frame, name + "_" + std::to_string(picture++));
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
      const auto rested = [&](const sPlace& p) { return gameTime >= p.restUntil; };
      // The nearest place to a point of the screen, by what the frame shows.
      const auto placeAt = [&](float x, float y, float reach) {
        int best = -1;
        float bestD = reach * reach;
        for (size_t i = 0; i < places.size(); ++i) {
          float px, py;
          if (!frame.Project(places[i].at, px, py)) continue;
          const float d = (px - x) * (px - x) + (py - y) * (py - y);
          if (d < bestD) bestD = d, best = static_cast<int>(i);
        }
        return best;
      };
      bool acted = false;
      // The arrow first: what it points at is clicked, as its text says. An
      // arrow that stays where it was after two clicks under it wants no
      // click (it names a thing, as the mix jar's does): it is left alone.
      float tipX = 0.0f, tipY = 0.0f;
      if (ArrowTip(frame, tipX, tipY)) {
        const float reach = 40.0f * static_cast<float>(frame.height) / 1024.0f;
        const bool same = std::hypot(tipX - arrowX, tipY - arrowY) < reach;
        if (!same) arrowMisses = 0;
        const int near = placeAt(tipX, tipY, reach);
        if (same && arrowMisses >= 2) {
          // Left alone.
        } else if (near >= 0 && !growing[near] && selected < 0) {
          // A place to plant wants a seed picked first.
        } else if (near < 0 || rested(places[near])) {
          std::printf("%6.1f arrow at %.0f,%.0f (place %d)\n", gameTime, tipX, tipY, near);
          ASSERT_NO_FATAL_FAILURE(ClickScreenSeen(tipX, tipY, seenAt));
          arrowX = tipX, arrowY = tipY;
          ++arrowMisses;
          if (near >= 0) {
            places[near].restUntil = gameTime + kPatience;
            if (!growing[near]) places[near].plantedAt = gameTime, places[near].kind = selected;
          }
          acted = true;
        }
      }
      // Then what a flower shows over itself, looking along the field from
      // another place each time, as the eye wanders: a drop over a thirsty
      // flower; a withered flower, cleared away; the glow of a drop of nectar
      // at a bloom, which a bee takes to the funnel.
      for (size_t n = 0; n < places.size() && !acted; ++n) {
        const size_t i = (n + firstLook) % places.size();
        sPlace& p = places[i];
        if (!growing[i] || !rested(p)) continue;
        const char* what = nullptr;
        if (CountAbove(frame, p.at, WaterBlue, 1.0f) > 60) {
          what = "water";
        } else if (CountAround(frame, Above(p.at, 3.5f), 2.5f, Withered) > 80) {
          what = "clear";
        } else if (CountAbove(frame, p.at, NectarGlow, 4.0f) > 0.8f * Square(Scale(frame, Above(p.at, 6.0f)))) {
          what = "nectar";
        }
        if (!what) continue;
        std::printf("%6.1f %s %zu\n", gameTime, what, i);
        ASSERT_NO_FATAL_FAILURE(ClickWorldSeen(Above(p.at, 2.0f), seenAt));
        p.restUntil = gameTime + kPatience;
        acted = true;
      }
      // A seed a flower dropped glows where it lies, at a seed place: a click
      // puts it back in its bag.
      for (const cVector& at : field.seedPlaces) {
        if (acted || !OnScreen(frame, at)) continue;
        float x, y;
        if (!frame.Project(at, x, y)) continue;
        const float r = 4.0f * Scale(frame, at);
        int32_t n = 0;
        float sx = 0.0f, sy = 0.0f;
        for (int32_t py = static_cast<int32_t>(y - r); py <= static_cast<int32_t>(y + r); ++py)
          for (int32_t px = static_cast<int32_t>(x - r); px <= static_cast<int32_t>(x + r); ++px)
            if (px >= 0 && py >= 0 && px < frame.width && py < frame.height && NectarGlow(frame.At(px, py)))
              ++n, sx += static_cast<float>(px), sy += static_cast<float>(py);
        if (n < 0.8f * Square(Scale(frame, at))) continue;
        std::printf("%6.1f seed at %.0f,%.0f\n", gameTime, sx / n, sy / n);
        ASSERT_NO_FATAL_FAILURE(ClickScreenSeen(sx / n, sy / n, seenAt));
        acted = true;
      }
      // With nothing else to do, a flower is pointed at to see what it wants:
      // the dark pipe over it says a click sends a bee (for compost, say,
      // whose sign is faint until pointed at).
      for (size_t n = 0; n < places.size() && !acted; ++n) {
        const size_t i = (n + firstLook) % places.size();
        sPlace& p = places[i];
        if (!growing[i] || !rested(p) || gameTime < p.pointedAt + kPatience * 2.0f) continue;
        p.pointedAt = gameTime;
        const int32_t dark = CountAbove(frame, p.at, Dark, 1.0f);
        float x, y;
        if (!frame.Project(Above(p.at, 2.0f), x, y)) continue;
        ASSERT_NO_FATAL_FAILURE(Point(x, y));
        ASSERT_NO_FATAL_FAILURE(Wait(0.3f));
        const int32_t pointed = CountAbove(Look(), p.at, Dark, 1.0f);
        if (pointed <= dark + 15) break;
        std::printf("%6.1f wants %zu (dark %d to %d)\n", gameTime, i, dark, pointed);
        ASSERT_NO_FATAL_FAILURE(ClickWorldSeen(Above(p.at, 2.0f), seenAt));
        p.restUntil = gameTime + kPatience;
        acted = true;
      }
      ++firstLook;
      // Seeds in the empty places the screen shows. A bag whose seed did not
      // take (the place still ripples a while later) is taken for empty.
      for (sPlace& p : places) {
        if (p.kind >= 0 && gameTime - p.plantedAt > 20.0f) {
          if (!growing[&p - places.data()]) emptyUntil[p.kind] = gameTime + 60.0f;
          p.kind = -1;
        }
      }
      for (size_t i = 0; i < places.size() && !acted; ++i) {
        sPlace& p = places[i];
        if (growing[i] || !rested(p) || !OnScreen(frame, p.at)) continue;
        // The bags the level fills, in turn.
        int kind = selected;
        if (kind < 0 || gameTime < emptyUntil[kind]) {
          kind = -1;
          for (size_t k = 0; k < field.seeds.size() && kind < 0; ++k) {
            auto at = field.seeds.begin();
            std::advance(at, (turnKind + k) % field.seeds.size());
            if (gameTime >= emptyUntil[at->first]) kind = at->first;
          }
          if (kind < 0) break;
          ++turnKind;
          std::printf("%6.1f bag %d\n", gameTime, kind);
          ASSERT_NO_FATAL_FAILURE(ClickWorldSeen(sSightField::Bag(kind), seenAt));
          selected = kind;
          acted = true;
          break;
        }
        std::printf("%6.1f plant %zu kind %d\n", gameTime, i, kind);
        ASSERT_NO_FATAL_FAILURE(ClickWorldSeen(p.at, seenAt));
        p.plantedAt = gameTime;
        p.kind = kind;
        p.restUntil = gameTime + kPatience;
        acted = true;
      }
      if (!acted) Wait(0.5f);
    }
  }

  // The goal's lettering rises over the field for a moment as the money
  // passes it, whatever the hand is busy with, or the day's verdict says it.
  void Seen(const sSightFrame& frame) override {
    // As many pixels at every screen size as 600 are at 1280 x 1024: the
    // lettering as the money passes the goal, or the verdict's when the
    // day's last seeds paid the way there.
    const float share = static_cast<float>(frame.height) / 1024.0f;
    if (goalSeenAt < 0.0f && dayStart >= 0.0f &&
        frame.Count(frame.width / 2.0f, frame.height * 0.5f, frame.width / 2.0f, frame.height * 0.15f, GoalGreen) >
            600.0f * share * share) {
      goalSeenAt = gameTime;
      Keep(frame, name + "_goal");
    }
  }

  std::vector<sPlace> places;
  std::string name;
  float dayStart = -1.0f;   // when the day's clock came down
  float arrowX = -1e9f, arrowY = -1e9f;  // where the arrow clicked last stood
  int arrowMisses = 0;  // clicks under it since it came there
  size_t firstLook = 0;  // the place the eye starts from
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
  // A day whose seeds left in the bags paid the last of the way shows its
  // verdict in the results only, never over the field.
  if (goalSeenAt < 0.0f) std::printf("%s: the goal was passed only in the results\n", name.c_str());
  EXPECT_TRUE(won) << "see" << pictures;
  std::printf("pictures:%s\n", pictures.c_str());
}

const sLevelCase kCases[] = {
    {"level_1_01", 1280, 1024, nullptr},
    {"level_1_02", 1280, 1024, "level_1_01"},
    {"level_1_03", 1280, 1024, "level_1_01 level_1_02"},
    {"level_1_01", 1024, 768, nullptr},
    {"level_1_02", 1024, 768, "level_1_01"},
    {"level_1_03", 1024, 768, "level_1_01 level_1_02"},
    {"level_1_01", 1920, 1080, nullptr},
};

INSTANTIATE_TEST_SUITE_P(FirstLevels, SightGlTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<sLevelCase>& info) {
                           return std::string(info.param.level) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
