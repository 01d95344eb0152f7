#include "families/MapFamily.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "families/GuiStyle.h"
#include "kit/Atlas.h"
#include "kit/Noise.h"

namespace {

// The map is drawn in its own units, 1821 x 1024: the levels' map
// coordinates are given in them (a marker's top left corner). The menu
// shows it 1200 units high, so 1066 units to either side of the screen's
// middle: on a 5:4 screen only x 270-1550 shows, on 4:3 x 228-1593, and the
// bar at the bottom covers y 917 and below. The padlocks stand at (1282, 630),
// (530, 115) and (1282, 102) of the shown map, so the ways into worlds 2, 3
// and 4 pass (1149, 593), (507, 153) and (1149, 142) here.
//
// The worlds: 1 the meadow (lower left), 2 the orchard (lower right),
// 3 the lakes (upper left), 4 the highlands with the queen's palace (upper
// right). One road runs through all four, the way a player goes.
//
// The places are laid out first, then moved sideways where the map shows
// them: between the gates nothing moves, the outer worlds close in on them
// so that every marker stands within what a 5:4 screen shows, and the coasts
// widen to fill the sheet. The markers' map x follows the same move.

constexpr double kMapWidth = 1821, kMapHeight = 1024;

struct sPoint {
  double x, y;
};

// Where the map shows a place laid out at x: piecewise straight through these.
const sPoint kShown[] = {{0, 0}, {200, 280}, {507, 507}, {1149, 1149}, {1620, 1500}, {1821, 1821}};

double Shown(double x) {
  for (size_t i = 1; i < std::size(kShown); ++i) {
    const sPoint a = kShown[i - 1], b = kShown[i];
    if (x <= b.x || i + 1 == std::size(kShown)) return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
  }
  return x;
}
sPoint Shown(sPoint p) { return {Shown(p.x), p.y}; }

// The road, in the order it is travelled; the gates are where the padlocks stand.
const sPoint kRoad[] = {
    // World 1.
    {300, 880}, {410, 820}, {350, 740}, {450, 670}, {590, 700}, {690, 790}, {810, 830}, {910, 770}, {890, 670},
    {1010, 610},
    {1149, 593},  // gate 1
    // World 2.
    {1250, 650}, {1310, 750}, {1230, 840}, {1350, 880}, {1480, 850}, {1550, 760}, {1480, 680}, {1390, 630},
    {1430, 550}, {1530, 510},
    // Back west along the middle and up round the lake.
    {1420, 470}, {1200, 490}, {980, 500}, {760, 500}, {560, 490}, {380, 470}, {270, 400}, {250, 300}, {290, 210},
    {390, 160},
    {507, 153},  // gate 2
    // World 3.
    {620, 120}, {720, 170}, {640, 250}, {560, 330}, {660, 400}, {790, 380}, {760, 290}, {840, 220}, {940, 260},
    {1020, 190},
    {1149, 142},  // gate 3
    // World 4, ending at the palace's gate.
    {1250, 110}, {1330, 180}, {1250, 260}, {1320, 340}, {1440, 390}, {1550, 360}, {1480, 290}, {1390, 250},
    {1380, 160}, {1460, 120}, {1555, 235},
};
constexpr int kRoadPoints = sizeof kRoad / sizeof kRoad[0];
// Where each trail ends: at gates 1, 2 and 3, and at the palace.
const int kTrailEnds[4] = {10, 31, 42, kRoadPoints - 1};
const sPoint kPalace = {1560, 120};
const sPoint kLake = {420, 300}, kPond = {1000, 370};
const sPoint kWindmill = {1200, 900};
// Where no tree grows: the lakes, the palace, the fields, the windmill and the first hive.
const struct {
  sPoint at;
  double radius;
} kClearings[] = {{kLake, 130}, {kPond, 130}, {kPalace, 120}, {kWindmill, 60}, {{1140, 720}, 70}, {{1420, 770}, 70},
                  {{1540, 620}, 60}, {{250, 930}, 50}};

// The road from point `from` to point `to` as a smooth curve through them, where the map shows it.
void RoadPath(cairo_t* c, int from, int to) {
  auto at = [](int i) { return Shown(kRoad[std::clamp(i, 0, kRoadPoints - 1)]); };
  cairo_move_to(c, at(from).x, at(from).y);
  for (int i = from; i < to; ++i) {
    const sPoint p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    cairo_curve_to(c, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
}

// How far a point is from the road, both where the map shows them.
double RoadDistance(double x, double y) {
  double best = 1e9;
  for (int i = 0; i + 1 < kRoadPoints; ++i) {
    const sPoint a = Shown(kRoad[i]), b = Shown(kRoad[i + 1]);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
  }
  return best;
}

// ---------------------------------------------------------------------------
// The pieces of the map.

void Tree(cairo_t* c, double x, double y, double s, uint32_t leaves, bool fruit) {
  cairo_rectangle(c, x - s * 0.12, y - s * 0.2, s * 0.24, s * 0.5);
  Ink(c, 0xFF6A4420);
  cairo_fill(c);
  cairo_arc(c, x, y - s * 0.55, s * 0.5, 0, 2 * kPi);
  FillRadial(c, x - s * 0.2, y - s * 0.75, x, y - s * 0.55, s * 0.55, {{0, MixColor(leaves, 0xFFFFFFFF, 0.3f)}, {1, leaves}}, true);
  Stroke(c, 0xC0405020, s * 0.06);
  if (!fruit) return;
  for (int k = 0; k < 4; ++k) {
    cairo_arc(c, x + s * 0.25 * std::cos(k * 1.7), y - s * 0.55 + s * 0.25 * std::sin(k * 1.7), s * 0.08, 0, 2 * kPi);
    Ink(c, 0xFFD83020);
    cairo_fill(c);
  }
}

void Pine(cairo_t* c, double x, double y, double s) {
  cairo_move_to(c, x, y - s * 1.2);
  cairo_line_to(c, x + s * 0.45, y);
  cairo_line_to(c, x - s * 0.45, y);
  cairo_close_path(c);
  FillLinear(c, x - s * 0.45, 0, x + s * 0.45, 0, {{0, 0xFF5A8A4A}, {1, 0xFF2A5A2A}}, true);
  Stroke(c, 0xC0203A18, s * 0.05);
}

void Hill(cairo_t* c, double x, double y, double w, double h, uint32_t color) {
  cairo_move_to(c, x - w / 2, y);
  cairo_curve_to(c, x - w / 4, y - h, x + w / 4, y - h, x + w / 2, y);
  cairo_close_path(c);
  FillDown(c, y - h, y, {{0, MixColor(color, 0xFFFFFFFF, 0.3f)}, {1, color}}, true);
  Stroke(c, 0x80604830, 2);
}

void Mountain(cairo_t* c, double x, double y, double w, double h) {
  cairo_move_to(c, x - w / 2, y);
  cairo_line_to(c, x - w * 0.08, y - h);
  cairo_line_to(c, x + w * 0.05, y - h * 0.92);
  cairo_line_to(c, x + w / 2, y);
  cairo_close_path(c);
  FillLinear(c, x - w / 2, 0, x + w / 2, 0, {{0, 0xFFB8A8C8}, {0.5, 0xFF8A7A9A}, {1, 0xFF5A4A6A}}, true);
  Stroke(c, 0xC03A2A40, 2.5);
  cairo_move_to(c, x - w * 0.08, y - h);
  cairo_line_to(c, x - w * 0.22, y - h * 0.62);
  cairo_line_to(c, x - w * 0.1, y - h * 0.7);
  cairo_line_to(c, x, y - h * 0.6);
  cairo_line_to(c, x + w * 0.12, y - h * 0.72);
  cairo_line_to(c, x + w * 0.05, y - h * 0.92);
  cairo_close_path(c);
  Ink(c, 0xFFFFFFFF);
  cairo_fill(c);
}

void Field(cairo_t* c, double x, double y, double w, double h, double turn, uint32_t color) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_rotate(c, turn);
  cairo_rectangle(c, -w / 2, -h / 2, w, h);
  Ink(c, color);
  cairo_fill_preserve(c);
  Stroke(c, 0x80806030, 2);
  for (double k = -w / 2 + 8; k < w / 2; k += 10) {
    cairo_move_to(c, k, -h / 2 + 3);
    cairo_line_to(c, k, h / 2 - 3);
  }
  Stroke(c, ShadeColor(color, 0.8f), 2.5);
  cairo_restore(c);
}

void Windmill(cairo_t* c, double x, double y) {
  cairo_move_to(c, x - 16, y);
  cairo_line_to(c, x - 9, y - 50);
  cairo_line_to(c, x + 9, y - 50);
  cairo_line_to(c, x + 16, y);
  cairo_close_path(c);
  FillDown(c, y - 50, y, {{0, 0xFFF4E8D0}, {1, 0xFFC8B088}}, true);
  Stroke(c, 0xFF5A4020, 2);
  for (int k = 0; k < 4; ++k) {
    cairo_save(c);
    cairo_translate(c, x, y - 50);
    cairo_rotate(c, k * kPi / 2 + 0.4);
    cairo_rectangle(c, -4, 0, 8, 40);
    cairo_restore(c);
    Ink(c, 0xFFFFF8EC);
    cairo_fill_preserve(c);
    Stroke(c, 0xFF5A4020, 1.5);
  }
}

// A straw hive on a stand, the way every story of the bees begins.
void Skep(cairo_t* c, double x, double y, double s) {
  for (int k = 0; k < 4; ++k) {
    const double w = s * (0.9 - 0.17 * k), top = y - s * 0.25 * (k + 1);
    Ellipse(c, x, top + s * 0.12, w / 2, s * 0.16);
    FillDown(c, top, top + s * 0.3, {{0, 0xFFF2CC70}, {1, 0xFFB8862E}}, true);
    Stroke(c, 0xFF6A4410, 1.5);
  }
  Ellipse(c, x, y - s * 0.12, s * 0.12, s * 0.09);
  Ink(c, 0xFF2A1404);
  cairo_fill(c);
}

// The queen's palace: a great hive with towers and a flag.
void Palace(cairo_t* c, double x, double y) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_rectangle(c, x + side * 46 - 12, y - 70, 24, 70);
    FillDown(c, y - 70, y, {{0, 0xFFF2D890}, {1, 0xFFC8A050}}, true);
    Stroke(c, 0xFF5A3A10, 2);
    cairo_move_to(c, x + side * 46 - 16, y - 70);
    cairo_line_to(c, x + side * 46, y - 96);
    cairo_line_to(c, x + side * 46 + 16, y - 70);
    cairo_close_path(c);
    Ink(c, 0xFF9A3A8A);
    cairo_fill_preserve(c);
    Stroke(c, 0xFF3A0A34, 2);
  }
  Skep(c, x, y, 90);
  cairo_move_to(c, x, y - 100);
  cairo_line_to(c, x, y - 136);
  Stroke(c, 0xFF3A2A10, 2.5);
  cairo_move_to(c, x, y - 136);
  cairo_line_to(c, x + 26, y - 128);
  cairo_line_to(c, x, y - 120);
  cairo_close_path(c);
  Ink(c, 0xFFD8203A);
  cairo_fill(c);
  cairo_move_to(c, x - 14, y - 104);
  cairo_line_to(c, x - 18, y - 118);
  cairo_line_to(c, x - 7, y - 110);
  cairo_line_to(c, x, y - 122);
  cairo_line_to(c, x + 7, y - 110);
  cairo_line_to(c, x + 18, y - 118);
  cairo_line_to(c, x + 14, y - 104);
  cairo_close_path(c);
  FillMetal(c, kGold, x - 18, y - 122, x + 18, y - 104, 1.5);
}

void Compass(cairo_t* c, double x, double y, double r) {
  cairo_arc(c, x, y, r, 0, 2 * kPi);
  Stroke(c, 0xC05A3A1A, 3);
  cairo_arc(c, x, y, r * 0.8, 0, 2 * kPi);
  Stroke(c, 0x905A3A1A, 1.5);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 - kPi / 2, len = k % 2 ? r * 0.55 : r * 0.95;
    cairo_move_to(c, x + len * std::cos(a), y + len * std::sin(a));
    cairo_line_to(c, x + r * 0.14 * std::cos(a + kPi / 2), y + r * 0.14 * std::sin(a + kPi / 2));
    cairo_line_to(c, x + r * 0.14 * std::cos(a - kPi / 2), y + r * 0.14 * std::sin(a - kPi / 2));
    cairo_close_path(c);
    Ink(c, k == 0 ? 0xFFB8282A : (k % 2 ? 0xFFC8A878 : 0xFF5A3A1A));
    cairo_fill_preserve(c);
    Stroke(c, 0xFF3A2410, 1.2);
  }
}

// A soft wash of colour over a region, like watercolour on the paper.
void Wash(cairo_t* c, double x, double y, double rx, double ry, uint32_t color) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_scale(c, rx, ry);
  cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
  FillRadial(c, 0, 0, 0, 0, 1, {{0, color}, {0.7, color & 0x80FFFFFFu}, {1, color & 0x00FFFFFFu}});
  cairo_restore(c);
}

void Lake(cairo_t* c, double x, double y) {
  auto shore = [&](double grow) {
    cairo_new_path(c);
    for (int k = 0; k <= 24; ++k) {
      const double a = k * 2 * kPi / 24;
      const double r = (1 + 0.16 * std::sin(3 * a) + 0.08 * std::cos(5 * a)) + grow;
      const double px = x + 95 * r * std::cos(a), py = y + 68 * r * std::sin(a);
      k ? cairo_line_to(c, px, py) : cairo_move_to(c, px, py);
    }
    cairo_close_path(c);
  };
  shore(0.12);
  Ink(c, 0x60A8C890);
  cairo_fill(c);
  shore(0);
  FillRadial(c, x - 20, y - 20, x, y, 110, {{0, 0xFFB8E0F0}, {1, 0xFF5A9AC8}}, true);
  Stroke(c, 0xFF2A5A80, 2.5);
  for (int k = 0; k < 3; ++k) {
    cairo_move_to(c, x - 40 + 30 * k, y - 10 + 14 * k);
    cairo_curve_to(c, x - 32 + 30 * k, y - 16 + 14 * k, x - 24 + 30 * k, y - 4 + 14 * k, x - 16 + 30 * k, y - 10 + 14 * k);
    Stroke(c, 0xA0FFFFFF, 2);
  }
}

void Cloud(cairo_t* c, double x, double y, double s) {
  auto shape = [&] {
    cairo_new_path(c);
    cairo_arc(c, x - s * 0.4, y, s * 0.3, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc(c, x, y - s * 0.15, s * 0.4, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc(c, x + s * 0.42, y, s * 0.3, 0, 2 * kPi);
  };
  shape();
  Stroke(c, 0xC06A7A8A, 5);
  shape();
  Ink(c, 0xFFF4F8FC);
  cairo_fill(c);
  for (int k = 0; k < 4; ++k) {
    cairo_move_to(c, x - s * 0.45 + k * s * 0.3, y + s * 0.35);
    cairo_line_to(c, x - s * 0.55 + k * s * 0.3, y + s * 0.6);
  }
  Stroke(c, 0xC05A8AC8, 3);
}

void Sea(cairo_t* c, cRandom& random) {
  // The coasts at both ends of the map: only wide screens see them.
  for (int side = 0; side < 2; ++side) {
    cairo_new_path(c);
    const double edge = side ? kMapWidth : 0;
    cairo_move_to(c, edge, 0);
    for (int k = 0; k <= 32; ++k) {
      const double y = k * kMapHeight / 32;
      const double inland = 150 + 30 * std::sin(k * 0.9 + side * 2) + 16 * std::sin(k * 2.3);
      cairo_line_to(c, side ? kMapWidth - inland : inland, y);
    }
    cairo_line_to(c, edge, kMapHeight);
    cairo_close_path(c);
    FillLinear(c, side ? kMapWidth : 0, 0, side ? kMapWidth - 200 : 200, 0, {{0, 0xFF6AA0C8}, {1, 0xFFA8D0E0}}, true);
    Stroke(c, 0xFF3A6A90, 3);
  }
  for (int k = 0; k < 40; ++k) {
    const double x = k % 2 ? random.Range(10, 110) : random.Range(1711, 1811), y = random.Range(20, 1000);
    cairo_move_to(c, x - 10, y);
    cairo_curve_to(c, x - 5, y - 6, x, y - 6, x + 5, y);
    cairo_curve_to(c, x + 8, y - 4, x + 12, y - 4, x + 15, y);
    Stroke(c, 0xA0FFFFFF, 2);
  }
}

void Road(cairo_t* c) {
  RoadPath(c, 0, kRoadPoints - 1);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, 0x806A4A20, 22, true);
  Stroke(c, 0xFFE8D4A0, 15, true);
  const double dash[] = {14, 10};
  cairo_set_dash(c, dash, 2, 0);
  Stroke(c, 0xC08A6A3A, 3);
  cairo_set_dash(c, nullptr, 0, 0);
}

// The parchment: light paper, blotched and grained, darker toward the edges.
void Paper(cairo_t* c, double scale) {
  cairo_surface_t* target = cairo_get_target(c);
  cairo_surface_flush(target);
  const int32_t w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  const int32_t stride = cairo_image_surface_get_stride(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    const double my = (y + 0.5) / scale;
    for (int32_t x = 0; x < w; ++x) {
      const double mx = (x + 0.5) / scale;
      const float blotch = FractalNoise2(static_cast<float>(mx / 160), static_cast<float>(my / 160), 7, 3);
      const float grain = ValueNoise2(static_cast<float>(mx / 3), static_cast<float>(my / 3), 9);
      const double ex = std::min(mx, kMapWidth - mx) / 120, ey = std::min(my, kMapHeight - my) / 120;
      const double edge = std::clamp(std::min(ex, ey), 0.0, 1.0);
      const double shade = (0.82 + 0.16 * blotch + 0.05 * grain) * (0.7 + 0.3 * edge);
      const uint32_t paper = ShadeColor(0xFFF4E4BC, static_cast<float>(shade));
      row[x] = paper;
    }
  }
  cairo_surface_mark_dirty(target);
}

void MapPicture(cairo_t* c, double w) {
  const double scale = w / kMapWidth;
  Paper(c, scale);
  cairo_scale(c, scale, scale);
  cRandom random("map");  // the same map at both resolutions
  // The four worlds' colours.
  Wash(c, Shown(560), 760, 460, 260, 0x90A8D878);   // the meadow
  Wash(c, Shown(1330), 740, 380, 260, 0x90F0D070);  // the orchard
  Wash(c, Shown(560), 270, 460, 250, 0x8098D0D8);   // the lakes
  Wash(c, Shown(1330), 250, 380, 250, 0x90D0B8E8);  // the highlands
  Sea(c, random);
  // The meadow: hills, flowers and the first hive.
  for (const sPoint& p : {sPoint{520, 600}, {760, 650}, {300, 640}, {980, 860}, {600, 900}})
    Hill(c, Shown(p.x), p.y, 150, 50, 0xFF8AC060);
  Skep(c, Shown(250), 930, 60);
  // The orchard: fields and fruit trees, a windmill.
  Field(c, Shown(1140), 720, 90, 60, 0.2, 0xFFE8C860);
  Field(c, Shown(1420), 770, 80, 70, -0.15, 0xFFD8B850);
  Field(c, Shown(1540), 620, 70, 60, 0.1, 0xFFE8D070);
  Windmill(c, Shown(kWindmill.x), kWindmill.y);
  // The lakes: the great lake the road goes round, reeds and rain.
  Lake(c, Shown(kLake.x), kLake.y);
  Lake(c, Shown(kPond.x), kPond.y);
  for (const sPoint& p : {sPoint{690, 60}, {300, 80}}) Cloud(c, Shown(p.x), p.y, 70);
  // The highlands: mountains round the pass, heather hills, the palace.
  for (const sPoint& p : {sPoint{1060, 110}, {1230, 40}, {1000, 60}, {1330, 460}, {1180, 420}})
    Mountain(c, Shown(p.x), p.y, 140, 110);
  for (const sPoint& p : {sPoint{1560, 430}, {1420, 420}}) Hill(c, Shown(p.x), p.y, 140, 50, 0xFFB898D0);
  Palace(c, Shown(kPalace.x), kPalace.y);
  // Trees wherever the road, the lakes and the palace leave room.
  for (int k = 0; k < 160; ++k) {
    const double x = random.Range(200, 1620), y = random.Range(40, 940), shown = Shown(x);
    if (RoadDistance(shown, y) < 45) continue;
    if (std::any_of(std::begin(kClearings), std::end(kClearings), [&](const auto& clear) {
          return std::hypot(shown - Shown(clear.at.x), y - clear.at.y) < clear.radius;
        }))
      continue;
    const double s = random.Range(22, 34);
    if (y < 500 && x > 1000) {
      Pine(c, shown, y, s);
    } else if (y > 500 && x > 1000) {
      Tree(c, shown, y, s, 0xFF6AA040, true);
    } else if (y < 500) {
      Pine(c, shown, y, s * 0.9);
    } else {
      Tree(c, shown, y, s, 0xFF5A9A3A, false);
    }
  }
  Road(c);
  Compass(c, Shown(1730), 860, 60);
  // A double frame round the sheet.
  cairo_rectangle(c, 8, 8, kMapWidth - 16, kMapHeight - 16);
  Stroke(c, 0xFF6A4420, 6);
  cairo_rectangle(c, 20, 20, kMapWidth - 40, kMapHeight - 40);
  Stroke(c, 0xA06A4420, 2);
}

// The trail of a player who has come to world `world` + 1 (or, for world 4, to the palace):
// bold and red over the road, on a clear sheet the size of the map.
void TrailPicture(cairo_t* c, double w, int world) {
  const double scale = w / kMapWidth;
  cairo_scale(c, scale, scale);
  RoadPath(c, 0, kTrailEnds[world]);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, 0xC0FFF4D0, 16, true);
  const double dash[] = {18, 12};
  cairo_set_dash(c, dash, 2, 0);
  Stroke(c, 0xFFC82820, 8);
  cairo_set_dash(c, nullptr, 0, 0);
  const sPoint end = Shown(kRoad[kTrailEnds[world]]);
  // A flag where the trail has reached.
  cairo_move_to(c, end.x, end.y);
  cairo_line_to(c, end.x, end.y - 44);
  Stroke(c, 0xFF3A2410, 3);
  cairo_move_to(c, end.x, end.y - 44);
  cairo_line_to(c, end.x + 26, end.y - 36);
  cairo_line_to(c, end.x, end.y - 28);
  cairo_close_path(c);
  Ink(c, 0xFFC82820);
  cairo_fill_preserve(c);
  Stroke(c, 0xFF5A0A08, 1.5);
}

// ---------------------------------------------------------------------------
// Markers: map pins, 102 x 128, their point at (51, 124). A marker's
// completion text is centred under it at x 51, from y 128.

void PinPath(cairo_t* c) {
  cairo_new_path(c);
  cairo_move_to(c, 51, 124);
  cairo_curve_to(c, 40, 100, 12, 82, 12, 50);
  cairo_arc(c, 51, 48, 39, kPi, 2 * kPi);
  cairo_curve_to(c, 90, 82, 62, 100, 51, 124);
  cairo_close_path(c);
}

void Pin(cairo_t* c, uint32_t light, uint32_t dark) {
  cairo_save(c);
  cairo_translate(c, 3, 4);
  PinPath(c);
  Ink(c, 0x50000000);
  cairo_fill(c);
  cairo_restore(c);
  PinPath(c);
  FillLinear(c, 12, 10, 90, 110, {{0, MixColor(light, 0xFFFFFFFF, 0.4f)}, {0.5, light}, {1, dark}}, true);
  Stroke(c, ShadeColor(dark, 0.45f), 3.5);
  cairo_arc(c, 51, 48, 28, 0, 2 * kPi);
  FillRadial(c, 44, 40, 51, 48, 30, {{0, 0xFFFFFFFF}, {1, 0xFFF2E8D0}}, true);
  Stroke(c, ShadeColor(dark, 0.5f), 2);
}

void Tick(cairo_t* c, double x, double y, double s) {
  cairo_move_to(c, x - s * 0.5, y);
  cairo_line_to(c, x - s * 0.12, y + s * 0.38);
  cairo_line_to(c, x + s * 0.55, y - s * 0.45);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, 0xFFFFFFFF, s * 0.34, true);
  Stroke(c, 0xFF2A9A2A, s * 0.2);
}

void MissionOpen(cairo_t* c, int, int) {
  Pin(c, 0xFFF2A81E, 0xFFB8620A);
  FlowerHead(c, 2, 51, 48, 22);
}

void MissionDone(cairo_t* c, int, int) {
  Pin(c, 0xFF6AC84A, 0xFF2E7A1A);
  Tick(c, 51, 48, 40);
}

void MissionExpert(cairo_t* c, int, int) {
  Pin(c, 0xFFFFD84A, 0xFFC08A0A);
  Star(c, 51, 50, 24, 10, 5, -kPi / 2);
  FillMetal(c, kGold, 27, 26, 75, 74, 2);
  Star(c, 80, 14, 10, 2.5, 4, 0);
  Ink(c, 0xFFFFFFFF);
  cairo_fill(c);
}

void Padlock(cairo_t* c, double cx, double cy, double s) {
  cairo_arc(c, cx, cy - s * 0.1, s * 0.32, kPi, 2 * kPi);
  cairo_line_to(c, cx + s * 0.32, cy + s * 0.05);
  cairo_move_to(c, cx - s * 0.32, cy + s * 0.05);
  cairo_line_to(c, cx - s * 0.32, cy - s * 0.1);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
  Stroke(c, 0xFF3A3A44, s * 0.16, true);
  Stroke(c, 0xFFB8BCC8, s * 0.09);
  RoundedRectangle(c, cx - s * 0.45, cy, s * 0.9, s * 0.66, s * 0.1);
  FillMetal(c, kGold, cx - s * 0.45, cy, cx + s * 0.45, cy + s * 0.66, s * 0.04);
  cairo_arc(c, cx, cy + s * 0.25, s * 0.09, 0, 2 * kPi);
  cairo_move_to(c, cx - s * 0.04, cy + s * 0.28);
  cairo_line_to(c, cx - s * 0.06, cy + s * 0.48);
  cairo_line_to(c, cx + s * 0.06, cy + s * 0.48);
  cairo_line_to(c, cx + s * 0.04, cy + s * 0.28);
  Ink(c, 0xFF2A1A08);
  cairo_fill(c);
}

void MissionLocked(cairo_t* c, int, int) {
  Pin(c, 0xFFB8B8B8, 0xFF6A6A6A);
  Padlock(c, 51, 42, 40);
}

// The completion mark laid over a marker.
void CompletedMark(cairo_t* c, int, int) { Tick(c, 70, 26, 34); }

void GateLock(cairo_t* c, int w, int) {
  Glow(c, w / 2.0, w / 2.0 + 6, w / 2.0, 0xFF2A1A08, 0.5);
  Padlock(c, w / 2.0, w * 0.42, w * 0.8);
}

}  // namespace

void AddMapJobs(cJobList& jobs) {
  std::vector<sPicture> pictures = {
      {"gui/map/map_bg_hires", 2048, 1152, [](cairo_t* c, double w, double, cRandom&) { MapPicture(c, w); }},
      {"gui/map/map_bg_lowres", 1024, 576, [](cairo_t* c, double w, double, cRandom&) { MapPicture(c, w); }},
      {"gui/map/map_loc_lock", 128, 128, Sized(GateLock)},
      {"gui/map/map_mission", 102, 128, Sized(MissionOpen)},
      {"gui/map/map_mission_ready", 102, 128, Sized(MissionDone)},
      {"gui/map/map_mission_expert", 102, 128, Sized(MissionExpert)},
      {"gui/map/map_mission_lock", 102, 128, Sized(MissionLocked)},
      {"gui/map/map_completed", 102, 128, Sized(CompletedMark)},
  };
  for (int world = 0; world < 4; ++world) {
    const std::string name = "gui/map/map_path_0" + std::to_string(world + 1);
    pictures.push_back({name, 2048, 1152, [world](cairo_t* c, double w, double, cRandom&) { TrailPicture(c, w, world); }});
    pictures.push_back(
        {name + "_lowres", 1024, 576, [world](cairo_t* c, double w, double, cRandom&) { TrailPicture(c, w, world); }});
  }
  AddPictureJobs(jobs, pictures);
}
