#include "families/TrophyFamily.h"

#include <cmath>
#include <string>
#include <vector>

#include "families/GuiStyle.h"

namespace {

// Trophies are 128 x 128: the cabinet's rows stand 162 apart and 143 above
// one another, and the message box shows them at 192 x 192. Each stands on
// a plinth whose foot is at y 124.

constexpr double kFoot = 124;

bool Won(const sMetal& metal) { return metal.light != metal.dark; }

void Plinth(cairo_t* c, const sMetal& metal) {
  cairo_move_to(c, 34, 104);
  cairo_line_to(c, 94, 104);
  cairo_line_to(c, 102, kFoot);
  cairo_line_to(c, 26, kFoot);
  cairo_close_path(c);
  if (Won(metal)) {
    FillDown(c, 104, kFoot, {{0, 0xFF7A4418}, {1, 0xFF3A1E08}}, true);
    Stroke(c, 0xFF2A1404, 2);
  } else {
    FillMetal(c, metal, 0, 0, 0, 0, 2);
  }
  RoundedRectangle(c, 30, 97, 68, 9, 3);
  FillMetal(c, metal, 30, 97, 98, 106, 2);
  cairo_rectangle(c, 50, 110, 28, 9);
  FillMetal(c, metal, 50, 110, 78, 119, 1.2);
}

// A stroke of engraving in the metal's line colour.
void Engrave(cairo_t* c, const sMetal& metal, double width) { Stroke(c, (metal.line & 0x00FFFFFFu) | 0xB0000000u, width); }

// Row 0, challenges at expert: a medal on its ribbon, a stopwatch struck in it.
void Medal(cairo_t* c, const sMetal& m) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(c, 64 + side * 10, 60);
    cairo_line_to(c, 64 + side * 34, 6);
    cairo_line_to(c, 64 + side * 18, 6);
    cairo_line_to(c, 64 - side * 4, 54);
    cairo_close_path(c);
    if (Won(m)) {
      FillLinear(c, 40, 0, 88, 0, {{0, side < 0 ? 0xFFC8283A : 0xFF3A5AC8}, {1, side < 0 ? 0xFFE85A6A : 0xFF6A8AF0}}, true);
      Stroke(c, 0xFF2A1010, 2);
    } else {
      FillMetal(c, m, 0, 0, 0, 0, 2);
    }
  }
  cairo_rectangle(c, 52, 88, 24, 10);
  FillMetal(c, m, 52, 88, 76, 98, 2);
  cairo_arc(c, 64, 62, 30, 0, 2 * kPi);
  FillMetal(c, m, 34, 32, 94, 92, 2.5);
  cairo_arc(c, 64, 64, 17, 0, 2 * kPi);
  Engrave(c, m, 2.5);
  cairo_rectangle(c, 60, 41, 8, 5);
  Engrave(c, m, 2);
  cairo_move_to(c, 64, 64);
  cairo_line_to(c, 64, 53);
  cairo_move_to(c, 64, 64);
  cairo_line_to(c, 72, 68);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Engrave(c, m, 3);
}

// The bowl of a cup, its rim at y `top`.
void CupBowl(cairo_t* c, double top, double wide, double deep) {
  cairo_move_to(c, 64 - wide, top);
  cairo_line_to(c, 64 + wide, top);
  cairo_curve_to(c, 64 + wide, top + deep * 0.7, 64 + wide * 0.5, top + deep, 64, top + deep);
  cairo_curve_to(c, 64 - wide * 0.5, top + deep, 64 - wide, top + deep * 0.7, 64 - wide, top);
  cairo_close_path(c);
}

// Row 1, levels at expert: a cup with two handles and a star.
void Cup(cairo_t* c, const sMetal& m) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_sub_path(c);
    cairo_arc(c, 64 + side * 34, 34, 14, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc_negative(c, 64 + side * 34, 34, 8, 2 * kPi, 0);
    FillMetal(c, m, 14, 20, 114, 48, 2);
  }
  cairo_rectangle(c, 58, 66, 12, 22);
  FillMetal(c, m, 58, 66, 70, 88, 2);
  Ellipse(c, 64, 92, 22, 6);
  FillMetal(c, m, 42, 86, 86, 98, 2);
  CupBowl(c, 12, 36, 60);
  FillMetal(c, m, 28, 12, 100, 72, 2.5);
  Ellipse(c, 64, 12, 36, 5);
  FillMetal(c, m, 100, 12, 28, 12, 2);
  Star(c, 64, 38, 14, 6, 5, -kPi / 2);
  Engrave(c, m, 2.5);
}

// Row 2, jars filled: a honey jar with its lid and a drip.
void Jar(cairo_t* c, const sMetal& m) {
  RoundedRectangle(c, 32, 30, 64, 66, 16);
  FillMetal(c, m, 32, 30, 96, 96, 2.5);
  RoundedRectangle(c, 36, 16, 56, 16, 5);
  FillMetal(c, m, 36, 16, 92, 32, 2.5);
  cairo_move_to(c, 46, 32);
  cairo_curve_to(c, 46, 44, 52, 44, 52, 38);
  cairo_curve_to(c, 52, 48, 58, 48, 58, 36);
  Engrave(c, m, 2.5);
  Polygon(c, 64, 64, 15, 6, kPi / 6);
  Engrave(c, m, 3);
  Polygon(c, 64, 64, 7, 6, kPi / 6);
  Engrave(c, m, 2);
}

// Row 3, money earned: a great coin standing in a cradle.
void Coin(cairo_t* c, const sMetal& m) {
  cairo_move_to(c, 40, 80);
  cairo_curve_to(c, 44, 96, 84, 96, 88, 80);
  cairo_line_to(c, 82, 96);
  cairo_line_to(c, 46, 96);
  cairo_close_path(c);
  FillMetal(c, m, 40, 80, 88, 96, 2);
  cairo_arc(c, 64, 50, 38, 0, 2 * kPi);
  FillMetal(c, m, 26, 12, 102, 88, 2.5);
  cairo_arc(c, 64, 50, 30, 0, 2 * kPi);
  Engrave(c, m, 2);
  Polygon(c, 64, 50, 17, 6, kPi / 6);
  FillMetal(c, m, 81, 67, 47, 33, 2);
}

// Row 4, kinds in one jar: a vase with a flower.
void Vase(cairo_t* c, const sMetal& m) {
  cairo_move_to(c, 64, 66);
  cairo_curve_to(c, 62, 50, 66, 40, 64, 30);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Stroke(c, m.line, 7, true);
  Stroke(c, m.middle, 4);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(c, 64, 54);
    cairo_curve_to(c, 64 + side * 10, 44, 64 + side * 22, 46, 64 + side * 26, 50);
    cairo_curve_to(c, 64 + side * 18, 58, 64 + side * 8, 58, 64, 54);
    FillMetal(c, m, 40, 44, 88, 58, 1.5);
  }
  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3;
    cairo_arc(c, 64 + 12 * std::cos(a), 22 + 12 * std::sin(a), 9, 0, 2 * kPi);
    FillMetal(c, m, 44, 4, 84, 40, 1.5);
  }
  cairo_arc(c, 64, 22, 7, 0, 2 * kPi);
  FillMetal(c, m, 71, 29, 57, 15, 1.5);
  cairo_move_to(c, 50, 62);
  cairo_line_to(c, 78, 62);
  cairo_curve_to(c, 74, 70, 90, 78, 84, 92);
  cairo_line_to(c, 44, 92);
  cairo_curve_to(c, 38, 78, 54, 70, 50, 62);
  cairo_close_path(c);
  FillMetal(c, m, 40, 62, 88, 92, 2.5);
  cairo_move_to(c, 48, 80);
  cairo_line_to(c, 80, 80);
  Engrave(c, m, 2);
}

// Row 5, instant blooms: a burst star on a short post.
void Burst(cairo_t* c, const sMetal& m) {
  cairo_rectangle(c, 58, 78, 12, 20);
  FillMetal(c, m, 58, 78, 70, 98, 2);
  Star(c, 64, 46, 44, 22, 8, -kPi / 2);
  FillMetal(c, m, 20, 2, 108, 90, 2.5);
  Star(c, 64, 46, 24, 12, 8, -kPi / 2 + kPi / 8);
  Engrave(c, m, 2);
  cairo_arc(c, 64, 46, 8, 0, 2 * kPi);
  FillMetal(c, m, 72, 54, 56, 38, 2);
}

// Row 6, pests squashed: a shield with two stings crossed over it.
void Shield(cairo_t* c, const sMetal& m) {
  cairo_move_to(c, 32, 14);
  cairo_line_to(c, 96, 14);
  cairo_curve_to(c, 96, 54, 88, 80, 64, 96);
  cairo_curve_to(c, 40, 80, 32, 54, 32, 14);
  cairo_close_path(c);
  FillMetal(c, m, 32, 14, 96, 96, 2.5);
  cairo_move_to(c, 40, 22);
  cairo_line_to(c, 88, 22);
  cairo_curve_to(c, 88, 54, 82, 74, 64, 87);
  cairo_curve_to(c, 46, 74, 40, 54, 40, 22);
  cairo_close_path(c);
  Engrave(c, m, 2);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(c, 64 + side * 30, 78);
    cairo_line_to(c, 64 - side * 24, 18);
    cairo_line_to(c, 64 - side * 18, 30);
    cairo_close_path(c);
    FillMetal(c, m, 34, 18, 94, 78, 1.8);
  }
}

// Row 7, hidden pieces found: a puzzle piece standing up.
void PuzzlePiece(cairo_t* c, const sMetal& m) {
  cairo_move_to(c, 34, 30);
  cairo_line_to(c, 54, 30);
  cairo_arc(c, 64, 24, 12, kPi * 0.8, kPi * 2.2);
  cairo_line_to(c, 94, 30);
  cairo_line_to(c, 94, 50);
  cairo_arc(c, 100, 60, 12, -kPi * 0.7, kPi * 0.7);
  cairo_line_to(c, 94, 92);
  cairo_line_to(c, 74, 92);
  cairo_arc_negative(c, 64, 98, 11, -kPi * 0.2, -kPi * 0.8);
  cairo_line_to(c, 34, 92);
  cairo_line_to(c, 34, 70);
  cairo_arc_negative(c, 28, 60, 11, kPi * 0.3, -kPi * 0.3);
  cairo_close_path(c);
  FillMetal(c, m, 22, 12, 112, 98, 2.5);
  RoundedRectangle(c, 42, 38, 44, 46, 8);
  Engrave(c, m, 2);
}

using Shape = void (*)(cairo_t*, const sMetal&);
// By row of the trophy table: what each trophy counts.
const Shape kShapes[8] = {Medal, Cup, Jar, Coin, Vase, Burst, Shield, PuzzlePiece};

void Trophy(cairo_t* c, int row, const sMetal& metal) {
  Plinth(c, metal);
  kShapes[row](c, metal);
  if (&metal == &kGold) {
    Star(c, 100, 20, 12, 2.5, 4, 0);
    Ink(c, 0xF0FFFFFF);
    cairo_fill(c);
  }
}

// ---------------------------------------------------------------------------
// The cabinet: the trophies stand on its three shelves at their places of
// the trophy table, so each shelf runs under one row's feet. The hovered
// trophy's name and texts are written above the cabinet, from the screen's
// top down to 240 (88 into the picture), so the cabinet itself begins lower.

struct sPlace {
  double x, y;
};
const sPlace kPlaces[8] = {{618, 439}, {456, 439}, {538, 583}, {294, 439}, {697, 583}, {213, 583}, {292, 724}, {454, 724}};
constexpr double kCabinetTop = 100;

void Cabinet(cairo_t* c, int w, int h) {
  const double top = kCabinetTop;
  RoundedRectangle(c, 8, top + 12, w - 16, h - top - 16, 36);
  Ink(c, 0x60000000);
  cairo_fill(c);
  RoundedRectangle(c, 4, top + 4, w - 12, h - top - 14, 36);
  FillLinear(c, 0, top, w, h, {{0, 0xFFA86A24}, {0.5, 0xFF7A4418}, {1, 0xFF4A260A}}, true);
  Stroke(c, kBrown, 8, true);
  Stroke(c, kCream, 3);
  // The back wall behind the glass.
  RoundedRectangle(c, 44, top + 40, w - 92, h - top - 84, 22);
  FillDown(c, top + 40, h - 44, {{0, 0xFF3A2010}, {1, 0xFF1E0E04}}, true);
  cairo_save(c);
  cairo_clip(c);
  Honeycomb(c, w, h, 26, 0x24FFC860, 2.5);
  for (const sPlace& p : kPlaces) Glow(c, p.x + 64, p.y + 60, 96, 0xFFFFE8A8, 0.35);
  cairo_restore(c);
  RoundedRectangle(c, 44, top + 40, w - 92, h - top - 84, 22);
  Stroke(c, 0xFF1A0A02, 4);
  // The shelves, one under each row's feet.
  for (double row : {439.0, 583.0, 724.0}) {
    const double shelf = row + kFoot;
    cairo_rectangle(c, 150, shelf, w - 300, 20);
    FillDown(c, shelf, shelf + 20, {{0, 0xFFF0BC7C}, {0.5, 0xFFC88A48}, {1, 0xFF6A3A10}}, true);
    Stroke(c, 0xFF2A1404, 1.5);
    cairo_rectangle(c, 150, shelf + 20, w - 300, 12);
    FillDown(c, shelf + 20, shelf + 32, {{0, 0x70000000}, {1, 0x00000000}});
  }
  // Glass over it all: a sheen across the top corner.
  cairo_move_to(c, 60, top + 40);
  cairo_line_to(c, 300, top + 40);
  cairo_line_to(c, 60, top + 320);
  cairo_close_path(c);
  FillLinear(c, 60, top + 40, 180, top + 180, {{0, 0x30FFFFFF}, {1, 0x00FFFFFF}});
  // A crown over the cabinet's door.
  const double cx = w / 2.0, y = top - 12;
  cairo_move_to(c, cx - 44, y + 44);
  cairo_line_to(c, cx - 54, y + 8);
  cairo_line_to(c, cx - 22, y + 26);
  cairo_line_to(c, cx, y);
  cairo_line_to(c, cx + 22, y + 26);
  cairo_line_to(c, cx + 54, y + 8);
  cairo_line_to(c, cx + 44, y + 44);
  cairo_close_path(c);
  FillMetal(c, kGold, cx - 54, y, cx + 54, y + 44, 3);
}

}  // namespace

void AddTrophyJobs(cJobList& jobs) {
  std::vector<sPicture> pictures = {{"gui/main/trophy_bg", 1024, 920, Sized(Cabinet)}};
  const sMetal* const grades[4] = {&kUnwon, &kBronze, &kSilver, &kGold};
  for (int row = 0; row < 8; ++row) {
    for (int g = 0; g < 4; ++g) {
      const sMetal* metal = grades[g];
      pictures.push_back({"gui/main/trophy_0" + std::to_string(row + 1) + "_0" + std::to_string(g), 128, 128,
                          [row, metal](cairo_t* c, double, double, cRandom&) { Trophy(c, row, *metal); }});
    }
  }
  AddPictureJobs(jobs, pictures);
}
