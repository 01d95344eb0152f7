#include "families/HudFamily.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "families/GuiStyle.h"
#include "kit/Atlas.h"

namespace {

// ---------------------------------------------------------------------------
// The coin feeder: a glass tube on the left of the bottom bar, in two halves
// that meet where the bar's top edge is (the lower one at bar y -64, the
// upper one 256 above it). Coins drop into it at x 64 and stack 10 apart
// from y 128 of the lower half, so the tube's middle is at x 112; the goal
// and expert labels stand to its right from x 176.

constexpr double kTubeLeft = 48, kTubeRight = 176, kTubeMiddle = 112;

void Glass(cairo_t* c, double top, double bottom) {
  cairo_rectangle(c, kTubeLeft, top, kTubeRight - kTubeLeft, bottom - top);
  FillLinear(c, kTubeLeft, 0, kTubeRight, 0,
             {{0, 0x70C8E0F0}, {0.12, 0x80FFFFFF}, {0.22, 0x30E8F4FF}, {0.8, 0x28E0F0FF}, {0.92, 0x60C8DCF0}, {1, 0x80A8BCD0}});
  for (double x : {kTubeLeft + 2, kTubeRight - 2}) {
    cairo_move_to(c, x, top);
    cairo_line_to(c, x, bottom);
  }
  Stroke(c, 0xD0704018, 4);
  // A highlight down the glass, through the whole height so the halves meet.
  cairo_move_to(c, kTubeLeft + 14, top);
  cairo_line_to(c, kTubeLeft + 14, bottom);
  Stroke(c, 0x90FFFFFF, 5);
}

// A band of brass around the tube.
void Collar(cairo_t* c, double y, double height) {
  RoundedRectangle(c, kTubeLeft - 8, y, kTubeRight - kTubeLeft + 16, height, 5);
  FillMetal(c, kGold, kTubeLeft, y, kTubeLeft, y + height, 2.5);
}

void FeederDown(cairo_t* c, int, int) {
  Glass(c, 0, 166);
  // The stand: a honey-wood foot with a hexagon badge.
  cairo_move_to(c, 38, 176);
  cairo_line_to(c, 186, 176);
  cairo_line_to(c, 214, 250);
  cairo_line_to(c, 10, 250);
  cairo_close_path(c);
  FillDown(c, 176, 250, {{0, 0xFFA86A24}, {1, 0xFF5A300C}}, true);
  Stroke(c, kBrown, 4, true);
  Stroke(c, kCream, 1.5);
  Polygon(c, kTubeMiddle, 214, 22, 6, kPi / 6);
  FillMetal(c, kGold, kTubeMiddle - 20, 194, kTubeMiddle + 20, 234, 2);
  Collar(c, 160, 18);
}

void FeederUp(cairo_t* c, int, int h) {
  Glass(c, 58, h);
  // A hopper on top that the coins fall in through.
  cairo_move_to(c, 14, 10);
  cairo_line_to(c, 210, 10);
  cairo_line_to(c, kTubeRight + 2, 60);
  cairo_line_to(c, kTubeLeft - 2, 60);
  cairo_close_path(c);
  FillLinear(c, 14, 0, 210, 0, {{0, 0xFF8A5418}, {0.3, 0xFFE6A448}, {0.6, 0xFFB8741E}, {1, 0xFF6A3A0C}}, true);
  Stroke(c, kBrown, 3);
  Ellipse(c, kTubeMiddle, 10, 98, 9);
  FillMetal(c, kGold, 14, 0, 210, 20, 2.5);
  Ellipse(c, kTubeMiddle, 10, 84, 5);
  Ink(c, 0xFF3A1E06);
  cairo_fill(c);
  Collar(c, 52, 14);
  // Marks for the coins of the last quarter, the expert's mark the longest.
  for (int coin = 14; coin <= 20; coin += 2) {
    const double y = 384 - 10 * coin + 4, length = coin == 20 ? 16 : 9;
    cairo_move_to(c, kTubeRight - 4 - length, y);
    cairo_line_to(c, kTubeRight - 4, y);
    Stroke(c, coin == 20 ? 0xE0F2C23A : 0xB0FFF1CC, coin == 20 ? 4 : 2.5);
  }
}

void CoinLight(cairo_t* c, int w, int h) {
  cairo_save(c);
  cairo_translate(c, kTubeMiddle, h / 2.0);
  cairo_scale(c, 0.85, 1.0);
  Glow(c, 0, 0, w / 2.0, 0xFFFFE9A0, 0.85);
  cairo_restore(c);
}

// A gold coin seen a little from above, as it lies in the stack.
void StackCoin(cairo_t* c, int w, int h) {
  const double rx = w / 2.0 - 2, ry = (h - 10) / 2.0;
  cairo_rectangle(c, 2, ry + 1, w - 4, 8);
  Ellipse(c, w / 2.0, ry + 9, rx, ry);
  FillLinear(c, 0, 0, w, 0, {{0, 0xFF8A5A0C}, {0.3, 0xFFD8A02A}, {0.7, 0xFFA8700E}, {1, 0xFF6A4208}});
  Ellipse(c, w / 2.0, ry + 1, rx, ry);
  FillLinear(c, 0, 0, w, h, {{0, 0xFFFFF0B0}, {0.5, 0xFFF2C23A}, {1, 0xFFC8901E}}, true);
  Stroke(c, 0xFF6A4208, 1.5);
  Ellipse(c, w / 2.0, ry + 1, rx * 0.7, ry * 0.62);
  Stroke(c, 0x90A66E0C, 1.5);
}

// A coin face on, with a hexagon struck in it.
void CoinFace(cairo_t* c, double cx, double cy, double r) {
  cairo_arc(c, cx + r * 0.05, cy + r * 0.07, r, 0, 2 * kPi);
  Ink(c, 0x50000000);
  cairo_fill(c);
  cairo_arc(c, cx, cy, r, 0, 2 * kPi);
  FillMetal(c, kGold, cx - r, cy - r, cx + r, cy + r, r * 0.07);
  cairo_arc(c, cx, cy, r * 0.78, 0, 2 * kPi);
  FillLinear(c, cx - r, cy - r, cx + r, cy + r, {{0, 0xFFE2A82A}, {0.5, 0xFFFFE27A}, {1, 0xFFD89A24}}, true);
  Stroke(c, 0xC0A66E0C, r * 0.05);
  Polygon(c, cx, cy, r * 0.42, 6, kPi / 6);
  FillMetal(c, kGold, cx + r * 0.4, cy + r * 0.4, cx - r * 0.4, cy - r * 0.4, r * 0.06);
  // A glint.
  Star(c, cx - r * 0.45, cy - r * 0.45, r * 0.28, r * 0.06, 4, 0);
  Ink(c, 0xE0FFFFFF);
  cairo_fill(c);
}

void CoinIcon(cairo_t* c, int w, int) { CoinFace(c, w / 2.0 - 1, w / 2.0 - 1, w * 0.44); }

// The goal mark: a pointer left of the tube and a dashed line across it, ending where the label begins.
void GoalArrow(cairo_t* c, int w, int h) {
  const double y = h / 2.0;
  const double dash[] = {10, 6};
  cairo_set_dash(c, dash, 2, 0);
  cairo_move_to(c, 38, y);
  cairo_line_to(c, w - 8, y);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
  Stroke(c, 0xE0FF4020, 3.5);
  cairo_set_dash(c, nullptr, 0, 0);
  cairo_arc(c, w - 8, y, 5, 0, 2 * kPi);
  Ink(c, 0xFFFF4020);
  cairo_fill_preserve(c);
  Stroke(c, 0xFF600A00, 1.5);
  cairo_move_to(c, 2, y - 12);
  cairo_line_to(c, 24, y - 12);
  cairo_line_to(c, 40, y);
  cairo_line_to(c, 24, y + 12);
  cairo_line_to(c, 2, y + 12);
  cairo_close_path(c);
  FillDown(c, y - 12, y + 12, {{0, 0xFFFFA070}, {0.5, 0xFFF04020}, {1, 0xFFA01808}}, true);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, 0xFF4A0800, 2.5);
}

// ---------------------------------------------------------------------------
// The clock plate hangs from the top edge; the clock's digits sit in its
// dark middle, y 8 to 80.

void ClockPlate(cairo_t* c, int w, int) {
  RoundedRectangle(c, 12, -40, w - 24, 146, 30);
  cairo_set_source_rgba(c, 0, 0, 0, 0.3);
  cairo_fill(c);
  RoundedRectangle(c, 16, -40, w - 32, 140, 28);
  FillDown(c, 0, 100, {{0, 0xFF8C5418}, {1, 0xFF4D290A}}, true);
  cairo_save(c);
  cairo_clip(c);
  Honeycomb(c, w, 120, 16, 0x30FFD070, 2);
  cairo_restore(c);
  RoundedRectangle(c, 16, -40, w - 32, 140, 28);
  Stroke(c, kBrown, 8, true);
  Stroke(c, kCream, 3.5);
  RoundedRectangle(c, 60, 8, w - 120, 74, 18);
  FillDown(c, 8, 82, {{0, 0xE0201004}, {1, 0xC0402208}}, true);
  Stroke(c, 0xA0FFE0A0, 2);
  for (double x : {38.0, w - 38.0}) {
    Polygon(c, x, 46, 12, 6, kPi / 6);
    FillMetal(c, kGold, x - 12, 34, x + 12, 58, 2);
  }
}

// ---------------------------------------------------------------------------
// The speech box stands on the bottom bar, its text at x 240-768 from y 64;
// its tail points right, to the portrait frame 897 units from its left.

void SpeechBox(cairo_t* c, int, int h) {
  auto bubble = [c, h] {
    cairo_new_path(c);
    cairo_move_to(c, 236, 34);
    cairo_line_to(c, 800, 34);
    cairo_curve_to(c, 824, 34, 836, 46, 836, 70);
    cairo_line_to(c, 836, 96);
    cairo_curve_to(c, 860, 104, 884, 108, 906, 104);  // the tail
    cairo_curve_to(c, 880, 124, 856, 140, 836, 150);
    cairo_line_to(c, 836, h + 40);
    cairo_line_to(c, 200, h + 40);
    cairo_line_to(c, 200, 70);
    cairo_curve_to(c, 200, 46, 212, 34, 236, 34);
    cairo_close_path(c);
  };
  cairo_save(c);
  cairo_translate(c, 4, 6);
  bubble();
  Ink(c, 0x40000000);
  cairo_fill(c);
  cairo_restore(c);
  bubble();
  FillDown(c, 34, h, {{0, 0xF0734514}, {1, 0xF040210A}}, true);
  cairo_save(c);
  cairo_clip_preserve(c);
  Honeycomb(c, 1024, h + 40, 24, 0x28FFC860, 2.5);
  cairo_rectangle(c, 0, 34, 1024, 70);
  FillDown(c, 34, 104, {{0, 0x30FFE699}, {1, 0x00FFE699}});
  cairo_restore(c);
  bubble();
  Stroke(c, kBrown, 9, true);
  Stroke(c, kCream, 4);
}

// ---------------------------------------------------------------------------
// The portrait frame: its window (32, 40) to (416, 424) holds the portrait
// and the light behind it; the screen's bottom edge cuts it at y 445.

void PortraitFrame(cairo_t* c, int w, int h) {
  RoundedRectangle(c, 6, 10, w - 8, h, 44);
  Ink(c, 0x50000000);
  cairo_fill(c);
  RoundedRectangle(c, 4, 6, w - 8, h, 44);
  FillLinear(c, 0, 0, w, h, {{0, 0xFFB8782A}, {0.45, 0xFF8C5418}, {1, 0xFF5A300C}}, true);
  cairo_save(c);
  cairo_clip(c);
  Honeycomb(c, w, h, 20, 0x40FFD888, 3);
  cairo_restore(c);
  RoundedRectangle(c, 4, 6, w - 8, h, 44);
  Stroke(c, kBrown, 6, true);
  Stroke(c, kCream, 2.5);
  // The window: dark honey, so the light behind a portrait shows.
  RoundedRectangle(c, 28, 36, w - 56, h - 12, 30);
  FillRadial(c, w / 2.0, h * 0.45, w / 2.0, h * 0.5, w * 0.62, {{0, 0xFF5A3210}, {1, 0xFF24120A}}, true);
  Stroke(c, kCream, 5, true);
  Stroke(c, kBrown, 2);
  // A small crown on the top of the frame: the queen's.
  const double cx = w / 2.0;
  cairo_move_to(c, cx - 34, 30);
  cairo_line_to(c, cx - 40, 4);
  cairo_line_to(c, cx - 18, 18);
  cairo_line_to(c, cx, -2);
  cairo_line_to(c, cx + 18, 18);
  cairo_line_to(c, cx + 40, 4);
  cairo_line_to(c, cx + 34, 30);
  cairo_close_path(c);
  FillMetal(c, kGold, cx - 40, 0, cx + 40, 30, 2.5);
  cairo_arc(c, cx, 20, 5, 0, 2 * kPi);
  Ink(c, 0xFFD8203A);
  cairo_fill(c);
}

void PortraitLight(cairo_t* c, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    cairo_move_to(c, cx, cy);
    cairo_arc(c, cx, cy, w * 0.5, a - 0.09, a + 0.09);
    cairo_close_path(c);
    FillRadial(c, cx, cy, cx, cy, w * 0.5, {{0, 0x60FFF8D8}, {1, 0x00FFF0C0}});
  }
  Glow(c, cx, cy, w * 0.48, 0xFFFFF6D0, 0.95);
}

void Black(cairo_t* c, int w, int h) {
  cairo_rectangle(c, 0, 0, w, h);
  Ink(c, 0xFF000000);
  cairo_fill(c);
}

void SlotGlow(cairo_t* c, int w, int h) {
  Glow(c, w / 2.0, h / 2.0, w / 2.0, 0xFFFFF2B8, 0.9);
  cairo_arc(c, w / 2.0, h / 2.0, w * 0.44, 0, 2 * kPi);
  Stroke(c, 0x60FFFFFF, 6);
}

// ---------------------------------------------------------------------------
// Portraits: 384 x 384 cut-outs that wobble in the frame's window, their
// lower edge faded so no hard line shows when they rise.

enum eEyes { kOpenEyes, kHappyEyes, kNarrowEyes };
enum eMouth { kTalkMouth, kSmileMouth, kGritMouth, kFrownMouth, kRoundMouth, kMunchMouth };
enum eExtra { kNoExtra, kPointing, kSteam, kSweat, kQuestion };

struct sFace {
  uint32_t head, headDark;  // the head's colours, light and shadow
  uint32_t lid;             // eyelids and brows
  double brow;              // brow slope: + sad (inner ends up), - angry (inner ends down)
  double browLift;          // raise of the brows
  eEyes eyes;
  double lookX, lookY;      // the pupils' shift, -1 to 1
  eMouth mouth;
  bool blush;
  double eyeSize;
};

// A cartoon eye; side -1 is the viewer's left.
void Eye(cairo_t* c, const sFace& f, double x, double y, double r, int side) {
  if (f.eyes == kHappyEyes) {
    cairo_arc(c, x, y + r * 0.2, r * 0.62, kPi * 1.1, kPi * 1.9);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    Stroke(c, kInk, r * 0.22);
    return;
  }
  Ellipse(c, x, y, r * 0.82, r);
  FillRadial(c, x - r * 0.2, y - r * 0.3, x, y, r * 1.1, {{0, 0xFFFFFFFF}, {0.7, 0xFFF2F2F0}, {1, 0xFFC8CCD6}}, true);
  Stroke(c, kInk, r * 0.11);
  const double px = x + f.lookX * r * 0.3, py = y + f.lookY * r * 0.3 + r * 0.1;
  cairo_save(c);
  Ellipse(c, x, y, r * 0.78, r * 0.96);
  cairo_clip(c);
  Ellipse(c, px, py, r * 0.46, r * 0.56);
  FillRadial(c, px, py, px, py, r * 0.56, {{0, 0xFF8A5A2A}, {0.6, 0xFF4A2A10}, {1, 0xFF2A1608}});
  Ellipse(c, px, py, r * 0.27, r * 0.33);
  Ink(c, 0xFF0A0806);
  cairo_fill(c);
  cairo_arc(c, px - r * 0.16, py - r * 0.2, r * 0.13, 0, 2 * kPi);
  Ink(c, 0xFFFFFFFF);
  cairo_fill(c);
  if (f.eyes == kNarrowEyes) {
    // Heavy lids over the top of the eye.
    cairo_rectangle(c, x - r, y - r * 1.1, 2 * r, r * 0.85);
    Ink(c, f.head);
    cairo_fill(c);
  }
  cairo_restore(c);
  if (f.eyes == kNarrowEyes) {
    cairo_move_to(c, x - r * 0.8, y - r * 0.25);
    cairo_line_to(c, x + r * 0.8, y - r * 0.25);
    Stroke(c, kInk, r * 0.12);
  }
  // The brow: its inner end (toward the face's middle) moves with the slope.
  const double inner = -side * r * 0.2, outer = side * r * 0.95;
  const double lift = y - r * (1.35 + f.browLift);
  cairo_move_to(c, x + inner, lift - f.brow * r * 0.4);
  cairo_curve_to(c, x + inner * 0.3 + outer * 0.3, lift - r * 0.18, x + outer * 0.7, lift - r * 0.1, x + outer,
                 lift + f.brow * r * 0.25);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Stroke(c, f.lid, r * 0.26);
}

// A mouth open between two curves, from its left corner to its right one and back; the
// points (corner, two controls, corner, two controls) are in units of its size s.
void OpenMouth(cairo_t* c, double x, double y, double s, std::initializer_list<double> points, uint32_t deep) {
  const double* p = points.begin();
  cairo_move_to(c, x + s * p[0], y + s * p[1]);
  cairo_curve_to(c, x + s * p[2], y + s * p[3], x + s * p[4], y + s * p[5], x + s * p[6], y + s * p[7]);
  cairo_curve_to(c, x + s * p[8], y + s * p[9], x + s * p[10], y + s * p[11], x + s * p[0], y + s * p[1]);
  cairo_close_path(c);
  FillDown(c, y, y + s * 0.4, {{0, 0xFF5A1008}, {1, deep}}, true);
  Stroke(c, kInk, s * 0.08);
}

void Mouth(cairo_t* c, const sFace& f, double x, double y, double s) {
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  switch (f.mouth) {
    case kTalkMouth:
      OpenMouth(c, x, y, s, {-0.5, -0.05, -0.2, 0.05, 0.2, 0.05, 0.5, -0.08, 0.3, 0.5, -0.3, 0.5}, 0xFF8A2A18);
      Ellipse(c, x, y + s * 0.3, s * 0.2, s * 0.08);
      Ink(c, 0xFFE8606A);
      cairo_fill(c);
      return;
    case kSmileMouth:
      OpenMouth(c, x, y, s, {-0.6, -0.1, -0.3, 0.55, 0.3, 0.55, 0.6, -0.1, 0.2, 0.1, -0.2, 0.1}, 0xFFB03A28);
      return;
    case kGritMouth:
      RoundedRectangle(c, x - s * 0.5, y - s * 0.1, s, s * 0.32, s * 0.1);
      Ink(c, 0xFFFFFCF2);
      cairo_fill_preserve(c);
      Stroke(c, kInk, s * 0.08);
      for (double k = -0.25; k <= 0.26; k += 0.25) {
        cairo_move_to(c, x + k * s, y - s * 0.1);
        cairo_line_to(c, x + k * s, y + s * 0.22);
      }
      cairo_move_to(c, x - s * 0.5, y + s * 0.06);
      cairo_line_to(c, x + s * 0.5, y + s * 0.06);
      Stroke(c, kInk, s * 0.05);
      return;
    case kFrownMouth:
      cairo_move_to(c, x - s * 0.4, y + s * 0.18);
      cairo_curve_to(c, x - s * 0.15, y - s * 0.1, x + s * 0.15, y - s * 0.1, x + s * 0.4, y + s * 0.18);
      Stroke(c, kInk, s * 0.1);
      return;
    case kRoundMouth:
      Ellipse(c, x, y + s * 0.1, s * 0.16, s * 0.2);
      FillDown(c, y - s * 0.1, y + s * 0.3, {{0, 0xFF5A1008}, {1, 0xFF8A2A18}}, true);
      Stroke(c, kInk, s * 0.08);
      return;
    case kMunchMouth:
      cairo_move_to(c, x - s * 0.6, y - s * 0.05);
      cairo_curve_to(c, x - s * 0.3, y + s * 0.5, x + s * 0.3, y + s * 0.5, x + s * 0.6, y - s * 0.05);
      cairo_close_path(c);
      FillDown(c, y, y + s * 0.4, {{0, 0xFF3A0804}, {1, 0xFF7A2010}}, true);
      Stroke(c, kInk, s * 0.08);
      for (int k = -1; k <= 1; k += 2) {
        RoundedRectangle(c, x + k * s * 0.14 - s * 0.1, y - s * 0.04, s * 0.2, s * 0.18, s * 0.04);
        Ink(c, 0xFFFFFCF2);
        cairo_fill_preserve(c);
        Stroke(c, kInk, s * 0.04);
      }
      return;
  }
}

// A fuzzy round head: short strokes stand out of its outline.
void FuzzyBall(cairo_t* c, double x, double y, double r, uint32_t light, uint32_t dark, double fuzz, cRandom& random) {
  for (int k = 0; k < 140; ++k) {
    const double a = k * 2 * kPi / 140 + random.Range(-0.02f, 0.02f);
    const double out = r * (1 + fuzz * random.Range(0.3f, 1.0f));
    cairo_move_to(c, x + r * 0.9 * std::cos(a), y + r * 0.9 * std::sin(a));
    cairo_line_to(c, x + out * std::cos(a + 0.03), y + out * std::sin(a + 0.03));
  }
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Stroke(c, dark, r * 0.05);
  cairo_arc(c, x, y, r, 0, 2 * kPi);
  FillRadial(c, x - r * 0.35, y - r * 0.4, x, y, r * 1.05, {{0, MixColor(light, 0xFFFFFFFF, 0.25f)}, {0.55, light}, {1, dark}}, true);
  Stroke(c, ShadeColor(dark, 0.6f), r * 0.03);
}

void Antenna(cairo_t* c, double x, double y, double dx, double dy, double bend, double r, uint32_t tip) {
  cairo_move_to(c, x, y);
  cairo_curve_to(c, x + dx * 0.2, y + dy * 0.5, x + dx * 0.5 + bend, y + dy * 0.9, x + dx, y + dy);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Stroke(c, kInk, r * 0.09);
  cairo_arc(c, x + dx, y + dy, r * 0.16, 0, 2 * kPi);
  Ink(c, tip);
  cairo_fill_preserve(c);
  Stroke(c, kInk, r * 0.05);
}

void Wings(cairo_t* c, double x, double y, double s) {
  for (int side = -1; side <= 1; side += 2) {
    for (int k = 0; k < 2; ++k) {
      cairo_save(c);
      cairo_translate(c, x + side * s * (0.55 + 0.25 * k), y - s * (0.15 - 0.35 * k));
      cairo_rotate(c, side * (0.5 + 0.5 * k));
      Ellipse(c, 0, -s * 0.35, s * (0.32 - 0.06 * k), s * (0.55 - 0.12 * k));
      cairo_restore(c);
      FillDown(c, y - s, y + s * 0.3, {{0, 0xB0F4F0FF}, {1, 0x80D8E4FF}}, true);
      Stroke(c, 0xC0506080, s * 0.02);
    }
  }
}

// The lower edge of a portrait fades out.
void FadeFoot(cairo_t* c, int w, int h) {
  cairo_save(c);
  cairo_set_operator(c, CAIRO_OPERATOR_DEST_OUT);
  cairo_rectangle(c, 0, h - 70, w, 70);
  FillDown(c, h - 70, h, {{0, 0x00000000}, {1, 0xFF000000}});
  cairo_restore(c);
}

// The queen: a bee with a long striped back, fuzzy shoulders and a crown, in a mood.
struct sMood {
  sFace face;
  double tilt;             // the head's turn, radians
  double antennaBend;      // + perky, - drooping
  eExtra extra;
  uint32_t flush;          // a colour over the face (furious red), 0 for none
};

void Queen(cairo_t* c, int w, int h, const sMood& mood, cRandom& random) {
  const double cx = w / 2.0, hy = 168, hr = 104;
  // Shoulders and the body's top: a fuzzy thorax and the first stripes.
  Wings(c, cx, 300, 150);
  // A royal mantle over the shoulders, trimmed with white fur.
  Ellipse(c, cx, 400, 170, 130);
  FillRadial(c, cx - 50, 320, cx, 400, 190, {{0, 0xFF9A3A8A}, {0.6, 0xFF6A1E5E}, {1, 0xFF3A0A34}}, true);
  Stroke(c, 0xFF2A0624, 4);
  FuzzyBall(c, cx, 372, 92, 0xFFE9A12C, 0xFF8A5410, 0.1, random);
  for (int k = -5; k <= 5; ++k) {
    const double x = cx + k * 26, y = 300 + 0.9 * k * k;
    cairo_arc(c, x, y, 22, 0, 2 * kPi);
    FillRadial(c, x - 6, y - 8, x, y, 24, {{0, 0xFFFFFFFF}, {1, 0xFFD8D4E0}}, true);
    Stroke(c, 0x80706880, 2);
    if (k % 2 == 0) {
      Ellipse(c, x, y + 4, 3, 6);
      Ink(c, kInk);
      cairo_fill(c);
    }
  }
  if (mood.extra == kPointing) {
    // A foreleg raised with a pointing tip, as one explains.
    cairo_move_to(c, cx + 110, 318);
    cairo_line_to(c, cx + 150, 270);
    cairo_line_to(c, cx + 140, 214);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    Stroke(c, kInk, 20, true);
    Stroke(c, 0xFF4A3020, 12);
    Ellipse(c, cx + 139, 206, 17, 15);
    FillRadial(c, cx + 134, 200, cx + 139, 206, 18, {{0, 0xFFFFFFFF}, {1, 0xFFD8D4E0}}, true);
    Stroke(c, kInk, 4);
    RoundedRectangle(c, cx + 133, 166, 12, 34, 6);
    FillRadial(c, cx + 136, 170, cx + 139, 180, 20, {{0, 0xFFFFFFFF}, {1, 0xFFD8D4E0}}, true);
    Stroke(c, kInk, 4);
  }
  cairo_save(c);
  cairo_translate(c, cx, hy);
  cairo_rotate(c, mood.tilt);
  // Antennae and the crown behind and above the head.
  for (int side = -1; side <= 1; side += 2) {
    const double bend = side * mood.antennaBend * 26;
    Antenna(c, side * 40, -80, side * (58 + 10 * mood.antennaBend), -60 - 40 * std::min(0.0, mood.antennaBend), bend, hr,
            0xFF3A1830);
  }
  FuzzyBall(c, 0, 0, hr, mood.face.head, mood.face.headDark, 0.06, random);
  if (mood.flush) {
    cairo_arc(c, 0, 0, hr, 0, 2 * kPi);
    FillRadial(c, 0, 10, 0, 10, hr, {{0, mood.flush}, {1, mood.flush & 0x00FFFFFFu}});
  }
  // The crown.
  cairo_move_to(c, -58, -76);
  cairo_line_to(c, -70, -136);
  cairo_line_to(c, -34, -106);
  cairo_line_to(c, 0, -150);
  cairo_line_to(c, 34, -106);
  cairo_line_to(c, 70, -136);
  cairo_line_to(c, 58, -76);
  cairo_curve_to(c, 20, -88, -20, -88, -58, -76);
  cairo_close_path(c);
  FillMetal(c, kGold, -70, -150, 70, -76, 4);
  for (int k = -1; k <= 1; ++k) {
    cairo_arc(c, k * 36, -92 - (k == 0 ? 6 : 0), k == 0 ? 9 : 7, 0, 2 * kPi);
    Ink(c, k == 0 ? 0xFFD8203A : 0xFF3A6ADC);
    cairo_fill_preserve(c);
    Stroke(c, 0xFF5E3A04, 2);
  }
  for (double x : {-70.0, 0.0, 70.0}) {
    cairo_arc(c, x, x == 0 ? -150 : -136, 7, 0, 2 * kPi);
    FillMetal(c, kGold, x - 7, -157, x + 7, -129, 2);
  }
  const sFace& f = mood.face;
  if (f.blush) {
    for (int side = -1; side <= 1; side += 2) {
      Ellipse(c, side * 62, 36, 20, 12);
      Ink(c, 0x70F05A5A);
      cairo_fill(c);
    }
  }
  for (int side = -1; side <= 1; side += 2) Eye(c, f, side * 40, -6, 30 * f.eyeSize, side);
  Mouth(c, f, 0, 50, 60);
  cairo_restore(c);
  switch (mood.extra) {
    case kSteam:
      for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 3; ++k) {
          cairo_arc(c, cx + side * (128 + 12 * k), 92 - 26 * k, 13 + 4 * k, 0, 2 * kPi);
          Ink(c, 0xD0F4F4F4);
          cairo_fill_preserve(c);
          Stroke(c, 0xA0808890, 2);
        }
      }
      break;
    case kSweat:
      DropPath(c, cx + 96, 122, 13);
      FillDown(c, 95, 135, {{0, 0xFFE8F6FF}, {1, 0xFF7AB8F0}}, true);
      Stroke(c, 0xFF2A5A90, 3);
      break;
    case kQuestion:
      Title(c, "?", cx + 140, 112, 96, 0xFFFFFFFF, 0xFFFFD860);
      break;
    case kNoExtra:
    case kPointing:
      break;
  }
  FadeFoot(c, w, h);
}

const uint32_t kQueenHead = 0xFFF7C63C, kQueenShade = 0xFFC07A18, kQueenLid = 0xFF3A1830;

const sMood kMoods[] = {
    // explanatory: one brow up, talking, a foreleg raised
    {{kQueenHead, kQueenShade, kQueenLid, -0.1, 0.15, kOpenEyes, 0.3, -0.2, kTalkMouth, false, 1.0}, -0.06, 0.6, kPointing, 0},
    // friendly: eyes closed in a smile, blushing
    {{kQueenHead, kQueenShade, kQueenLid, 0.3, 0.1, kHappyEyes, 0, 0, kSmileMouth, true, 1.0}, 0.08, 1.0, kNoExtra, 0},
    // furious: brows down, teeth set, red, steaming
    {{kQueenHead, kQueenShade, kQueenLid, -1.0, -0.1, kNarrowEyes, 0, 0.3, kGritMouth, false, 1.0}, 0.0, -0.2, kSteam, 0x80F03020},
    // rueful: brows up in the middle, a small frown and a drop of sweat
    {{kQueenHead, kQueenShade, kQueenLid, 0.9, 0.05, kOpenEyes, -0.3, 0.5, kFrownMouth, false, 0.95}, 0.1, -0.8, kSweat, 0},
    // asking what is up: head on one side, brows high, a round mouth
    {{kQueenHead, kQueenShade, kQueenLid, 0.2, 0.45, kOpenEyes, 0.6, -0.5, kRoundMouth, false, 1.1}, -0.18, 0.3, kQuestion, 0},
};

// The bumblebee: black fur with a yellow collar, a frown under heavy lids.
void BumblebeeFace(cairo_t* c, int w, int h, cRandom& random) {
  const double cx = w / 2.0;
  Wings(c, cx, 300, 150);
  FuzzyBall(c, cx, 372, 140, 0xFF3A302A, 0xFF141010, 0.14, random);
  cairo_save(c);
  cairo_arc(c, cx, 372, 140, 0, 2 * kPi);
  cairo_clip(c);
  cairo_rectangle(c, 0, 282, w, 48);
  FillDown(c, 282, 330, {{0, 0xFFFFD040}, {1, 0xFFE0A020}});
  cairo_restore(c);
  for (int side = -1; side <= 1; side += 2) Antenna(c, cx + side * 44, 92, side * 46, -44, side * 10, 110, 0xFF141010);
  FuzzyBall(c, cx, 178, 116, 0xFF4A3E36, 0xFF1A1410, 0.12, random);
  const sFace f = {0xFF4A3E36, 0xFF1A1410, 0xFF141010, -0.9, -0.05, kNarrowEyes, 0, 0.2, kFrownMouth, false, 1.0};
  for (int side = -1; side <= 1; side += 2) Eye(c, f, cx + side * 42, 162, 32, side);
  Mouth(c, f, cx, 236, 66);
  FadeFoot(c, w, h);
}

// The caterpillar: a round green head with yellow spots, its segments behind, munching.
void CaterpillarFace(cairo_t* c, int w, int h) {
  for (int k = 3; k >= 0; --k) {
    const double x = w / 2.0 - 110 + 52 * k * 0.4, y = 332 - 22 * k, r = 86 - 8 * k;
    cairo_arc(c, x - 40 + 70 * k, y, r, 0, 2 * kPi);
    FillRadial(c, x - 70 + 70 * k, y - 30, x - 40 + 70 * k, y, r, {{0, 0xFFA8E070}, {0.6, 0xFF74C43C}, {1, 0xFF3A7A1A}}, true);
    Stroke(c, 0xFF24561A, 3);
    cairo_arc(c, x - 40 + 70 * k, y - r * 0.45, r * 0.16, 0, 2 * kPi);
    Ink(c, 0xFFF2D23A);
    cairo_fill(c);
  }
  const double cx = w / 2.0, cy = 176;
  for (int side = -1; side <= 1; side += 2) Antenna(c, cx + side * 34, cy - 92, side * 34, -58, side * 12, 100, 0xFFF2D23A);
  cairo_arc(c, cx, cy, 118, 0, 2 * kPi);
  FillRadial(c, cx - 40, cy - 50, cx, cy, 124, {{0, 0xFFC8F090}, {0.55, 0xFF8AD24A}, {1, 0xFF3E8420}}, true);
  Stroke(c, 0xFF24561A, 4);
  const sFace f = {0xFF8AD24A, 0xFF3E8420, 0xFF24561A, 0.25, 0.1, kOpenEyes, 0.2, 0.1, kMunchMouth, true, 1.15};
  for (int side = -1; side <= 1; side += 2) Eye(c, f, cx + side * 44, cy - 14, 32 * f.eyeSize, side);
  Mouth(c, f, cx, cy + 52, 70);
  // A leaf in its mouth.
  cairo_move_to(c, cx + 20, cy + 66);
  cairo_curve_to(c, cx + 60, cy + 40, cx + 110, cy + 60, cx + 130, cy + 96);
  cairo_curve_to(c, cx + 96, cy + 110, cx + 50, cy + 100, cx + 20, cy + 66);
  FillLinear(c, cx + 20, cy + 66, cx + 130, cy + 96, {{0, 0xFF4E9A2A}, {1, 0xFF9AD860}}, true);
  Stroke(c, 0xFF24561A, 3);
  FadeFoot(c, w, h);
}

// The runner: a shiny blue beetle's head with long feelers and red-tipped jaws.
void RunnerFace(cairo_t* c, int w, int h, cRandom&) {
  const double cx = w / 2.0;
  // The shell of its back, split down the middle.
  Ellipse(c, cx, 396, 150, 120);
  FillRadial(c, cx - 60, 320, cx, 396, 160, {{0, 0xFF7ED0E8}, {0.35, 0xFF2C5A8C}, {1, 0xFF10243C}}, true);
  Stroke(c, 0xFF0A1420, 4);
  cairo_move_to(c, cx, 280);
  cairo_line_to(c, cx, h);
  Stroke(c, 0xFF0A1420, 4);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(c, cx + side * 50, 150);
    cairo_curve_to(c, cx + side * 120, 40, cx + side * 150, 20, cx + side * 180, 10);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    Stroke(c, 0xFF10243C, 7);
    // Jaws.
    cairo_move_to(c, cx + side * 30, 250);
    cairo_curve_to(c, cx + side * 56, 278, cx + side * 44, 300, cx + side * 14, 304);
    cairo_curve_to(c, cx + side * 34, 290, cx + side * 34, 274, cx + side * 18, 258);
    cairo_close_path(c);
    FillDown(c, 250, 304, {{0, 0xFF203A5A}, {1, 0xFFE03030}}, true);
    Stroke(c, 0xFF0A1420, 3);
  }
  Ellipse(c, cx, 182, 112, 92);
  FillRadial(c, cx - 40, 130, cx, 182, 120, {{0, 0xFF6A9ACC}, {0.4, 0xFF2C5A8C}, {1, 0xFF12263E}}, true);
  Stroke(c, 0xFF0A1420, 4);
  Ellipse(c, cx - 36, 124, 34, 14);
  Ink(c, 0x70FFFFFF);
  cairo_fill(c);
  const sFace f = {0xFF2C5A8C, 0xFF12263E, 0xFF0A1420, -0.5, 0.05, kOpenEyes, 0.4, 0.0, kFrownMouth, false, 0.9};
  for (int side = -1; side <= 1; side += 2) Eye(c, f, cx + side * 46, 184, 30, side);
  Mouth(c, f, cx, 238, 40);
  FadeFoot(c, w, h);
}

// ---------------------------------------------------------------------------
// Power-ups. The slot shows the badge "hud_00" (grey until all pieces are
// found) with its four pieces "hud_01"-"hud_04" over it, each a 256 x 256
// picture holding only its quarter in place: 1 top left, 2 top right,
// 3 bottom left, 4 bottom right. In the field a piece lies alone as
// "point_01"-"point_04".

struct sPowerUp {
  const char* word;  // "gui/main/hidden_" + word + ...
  uint32_t color;
  void (*symbol)(cairo_t* c, double cx, double cy, double r);
};

void RainSymbol(cairo_t* c, double cx, double cy, double r) {
  for (int k = 0; k < 3; ++k) {
    DropPath(c, cx - r * 0.45 + k * r * 0.45, cy + r * 0.62 + (k % 2) * r * 0.2, r * 0.14);
    FillDown(c, cy + r * 0.3, cy + r * 0.9, {{0, 0xFFE0F2FF}, {1, 0xFF3A8AE8}}, true);
    Stroke(c, 0xFF1A4A90, r * 0.04);
  }
  // A cloud of three puffs: outlined first and filled over, so only its rim shows.
  auto cloud = [&] {
    cairo_new_path(c);
    cairo_arc(c, cx - r * 0.42, cy + r * 0.02, r * 0.3, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc(c, cx, cy - r * 0.18, r * 0.42, 0, 2 * kPi);
    cairo_new_sub_path(c);
    cairo_arc(c, cx + r * 0.42, cy + r * 0.02, r * 0.32, 0, 2 * kPi);
    RoundedRectangle(c, cx - r * 0.72, cy - r * 0.05, r * 1.44, r * 0.4, r * 0.2);
  };
  cloud();
  Stroke(c, 0xFF506078, r * 0.1);
  cloud();
  FillDown(c, cy - r * 0.6, cy + r * 0.35, {{0, 0xFFFFFFFF}, {1, 0xFFB8C8DC}});
}

void SpeedSymbol(cairo_t* c, double cx, double cy, double r) {
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 3; ++k) {
    cairo_move_to(c, cx - r * (0.95 - 0.1 * k), cy - r * 0.25 + k * r * 0.3);
    cairo_line_to(c, cx - r * (0.45 + 0.05 * k), cy - r * 0.25 + k * r * 0.3);
    Stroke(c, 0xE0FFFFFF, r * 0.09);
  }
  Bee(c, cx + r * 0.12, cy + r * 0.05, r * 1.25);
}

void PesticideSymbol(cairo_t* c, double cx, double cy, double r) {
  // A spray can, its mist going up and left.
  RoundedRectangle(c, cx - r * 0.05, cy - r * 0.35, r * 0.62, r * 1.05, r * 0.12);
  FillLinear(c, cx - r * 0.05, 0, cx + r * 0.57, 0, {{0, 0xFF1E7A1E}, {0.35, 0xFF6AD85A}, {1, 0xFF145814}}, true);
  Stroke(c, 0xFF0A3A0A, r * 0.05);
  RoundedRectangle(c, cx + r * 0.06, cy - r * 0.52, r * 0.4, r * 0.18, r * 0.05);
  FillMetal(c, kSilver, cx, cy - r * 0.52, cx + r * 0.5, cy - r * 0.34, r * 0.04);
  cairo_rectangle(c, cx + r * 0.02, cy - r * 0.6, r * 0.18, r * 0.1);
  FillMetal(c, kSilver, cx, cy - r * 0.6, cx + r * 0.2, cy - r * 0.5, r * 0.03);
  // A skull-less warning: a crossed bug on the label.
  Ellipse(c, cx + r * 0.26, cy + r * 0.2, r * 0.16, r * 0.22);
  Ink(c, 0xFFFFF4D0);
  cairo_fill(c);
  cairo_move_to(c, cx + r * 0.14, cy + r * 0.04);
  cairo_line_to(c, cx + r * 0.38, cy + r * 0.36);
  cairo_move_to(c, cx + r * 0.38, cy + r * 0.04);
  cairo_line_to(c, cx + r * 0.14, cy + r * 0.36);
  Stroke(c, 0xFFD02020, r * 0.06);
  for (int k = 0; k < 6; ++k) {
    const double a = -2.1 - 0.18 * k, d = r * (0.35 + 0.11 * k);
    cairo_arc(c, cx + r * 0.05 + d * std::cos(a), cy - r * 0.56 + d * std::sin(a), r * (0.06 + 0.025 * k), 0, 2 * kPi);
    Ink(c, 0xE0F0FFE8);
    cairo_fill_preserve(c);
    Stroke(c, 0xC0208A20, r * 0.03);
  }
}

void MoneySymbol(cairo_t* c, double cx, double cy, double r) {
  for (int k = 0; k < 3; ++k) {
    const double y = cy + r * (0.55 - 0.17 * k);
    Ellipse(c, cx - r * 0.25, y + r * 0.06, r * 0.42, r * 0.14);
    Ink(c, 0xFF8A5A0C);
    cairo_fill(c);
    Ellipse(c, cx - r * 0.25, y, r * 0.42, r * 0.14);
    FillMetal(c, kGold, cx - r * 0.6, y - r * 0.1, cx + r * 0.2, y + r * 0.1, r * 0.03);
  }
  CoinFace(c, cx + r * 0.22, cy - r * 0.18, r * 0.52);
  Title(c, "$", cx + r * 0.22, cy + r * 0.02, r * 0.6, 0xFFFFF4C0, 0xFFF2C23A);
}

void TimeSymbol(cairo_t* c, double cx, double cy, double r) {
  // An alarm clock with a plus.
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(c, cx + side * r * 0.42, cy - r * 0.5, r * 0.2, 0, 2 * kPi);
    FillMetal(c, kGold, cx - r, cy - r, cx + r, cy, r * 0.04);
  }
  cairo_arc(c, cx, cy, r * 0.62, 0, 2 * kPi);
  FillMetal(c, kSilver, cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6, r * 0.05);
  cairo_arc(c, cx, cy, r * 0.5, 0, 2 * kPi);
  Ink(c, 0xFFFFFCF0);
  cairo_fill(c);
  for (int k = 0; k < 12; ++k) {
    const double a = k * kPi / 6;
    cairo_move_to(c, cx + r * 0.42 * std::cos(a), cy + r * 0.42 * std::sin(a));
    cairo_line_to(c, cx + r * 0.48 * std::cos(a), cy + r * 0.48 * std::sin(a));
  }
  Stroke(c, kInk, r * 0.03);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(c, cx, cy);
  cairo_line_to(c, cx, cy - r * 0.36);
  cairo_move_to(c, cx, cy);
  cairo_line_to(c, cx + r * 0.26, cy + r * 0.08);
  Stroke(c, kInk, r * 0.06);
  cairo_arc(c, cx + r * 0.55, cy + r * 0.5, r * 0.26, 0, 2 * kPi);
  Ink(c, 0xFF3A9A2A);
  cairo_fill_preserve(c);
  Stroke(c, 0xFFFFFFFF, r * 0.05);
  cairo_move_to(c, cx + r * 0.42, cy + r * 0.5);
  cairo_line_to(c, cx + r * 0.68, cy + r * 0.5);
  cairo_move_to(c, cx + r * 0.55, cy + r * 0.37);
  cairo_line_to(c, cx + r * 0.55, cy + r * 0.63);
  Stroke(c, 0xFFFFFFFF, r * 0.08);
}

void SeedsSymbol(cairo_t* c, double cx, double cy, double r) {
  // A packet with a sprout coming out of the soil in front of it.
  cairo_move_to(c, cx - r * 0.5, cy - r * 0.55);
  for (int k = 0; k <= 8; ++k) cairo_line_to(c, cx - r * 0.5 + k * r * 0.125, cy - r * (k % 2 ? 0.62 : 0.55));
  cairo_line_to(c, cx + r * 0.5, cy + r * 0.45);
  cairo_line_to(c, cx - r * 0.5, cy + r * 0.45);
  cairo_close_path(c);
  FillLinear(c, cx - r * 0.5, 0, cx + r * 0.5, 0, {{0, 0xFFF4E2B8}, {0.5, 0xFFFFF6E0}, {1, 0xFFD8C08A}}, true);
  Stroke(c, 0xFF6A4A1A, r * 0.05);
  FlowerHead(c, 2, cx, cy - r * 0.12, r * 0.3);
  Ellipse(c, cx, cy + r * 0.6, r * 0.55, r * 0.16);
  Ink(c, 0xFF6A3E14);
  cairo_fill(c);
  cairo_move_to(c, cx + r * 0.1, cy + r * 0.6);
  cairo_curve_to(c, cx + r * 0.1, cy + r * 0.4, cx + r * 0.2, cy + r * 0.3, cx + r * 0.25, cy + r * 0.25);
  Stroke(c, 0xFF2E7A1A, r * 0.05);
  for (int side = -1; side <= 1; side += 2) {
    Ellipse(c, cx + r * 0.25 + side * r * 0.13, cy + r * 0.22, r * 0.13, r * 0.06);
    Ink(c, 0xFF5ABA34);
    cairo_fill_preserve(c);
    Stroke(c, 0xFF24561A, r * 0.02);
  }
}

const sPowerUp kPowerUps[] = {
    {"rain_", 0xFF3A78E0, RainSymbol},       {"speed_", 0xFFFF8A20, SpeedSymbol},
    {"pesticide_", 0xFF3CB43C, PesticideSymbol}, {"money_", 0xFFF2B21E, MoneySymbol},
    {"time_", 0xFF8CCB48, TimeSymbol},       {"seeds_", 0xFFF07850, SeedsSymbol},
};

void Badge(cairo_t* c, const sPowerUp& kind, double size) {
  const double cx = size / 2, r = size * 0.45;
  cairo_arc(c, cx + 3, cx + 5, r, 0, 2 * kPi);
  Ink(c, 0x60000000);
  cairo_fill(c);
  cairo_arc(c, cx, cx, r, 0, 2 * kPi);
  FillLinear(c, 0, 0, size, size, {{0, MixColor(kind.color, 0xFFFFFFFF, 0.45f)}, {0.5, kind.color}, {1, ShadeColor(kind.color, 0.5f)}}, true);
  Stroke(c, ShadeColor(kind.color, 0.3f), 5);
  cairo_arc(c, cx, cx, r * 0.8, 0, 2 * kPi);
  FillRadial(c, cx - r * 0.2, cx - r * 0.3, cx, cx, r * 0.85,
             {{0, MixColor(kind.color, 0xFFFFFFFF, 0.75f)}, {1, MixColor(kind.color, 0xFFFFFFFF, 0.35f)}}, true);
  Stroke(c, 0xD0FFFFFF, 4);
  // Rivets on the ring.
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 + kPi / 8;
    cairo_arc(c, cx + r * 0.9 * std::cos(a), cx + r * 0.9 * std::sin(a), size * 0.014, 0, 2 * kPi);
    Ink(c, 0xC0FFFFFF);
    cairo_fill(c);
  }
  kind.symbol(c, cx, cx, r * 0.72);
  // Gloss over the top.
  Ellipse(c, cx, cx - r * 0.55, r * 0.62, r * 0.28);
  FillDown(c, cx - r * 0.83, cx - r * 0.27, {{0, 0x70FFFFFF}, {1, 0x00FFFFFF}});
}

// The cuts between the four pieces: wavy lines through the middle with a
// knob on each half, so the pieces lock like a puzzle's.
double Knob(double at, double centre) {
  const double d = (at - centre) / 15.0;
  return std::exp(-d * d);
}
double VerticalCut(double y, double size) {
  return size / 2 + size * 0.065 * (Knob(y, size * 0.25) - Knob(y, size * 0.75));
}
double HorizontalCut(double x, double size) {
  return size / 2 + size * 0.065 * (Knob(x, size * 0.75) - Knob(x, size * 0.25));
}
int PieceAt(double x, double y, double size) {
  return (y < HorizontalCut(x, size) ? 0 : 2) + (x < VerticalCut(y, size) ? 0 : 1);
}

// Piece p of a badge: its pixels and nothing else, a darker line along its cuts.
cImage Piece(const cImage& badge, int p) {
  const int32_t n = badge.GetWidth();
  cImage out(n, n);
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      if (PieceAt(px, py, n) != p) continue;
      const double edge = std::min(std::abs(px - VerticalCut(py, n)), std::abs(py - HorizontalCut(px, n)));
      uint32_t color = badge.Get(x, y);
      if (color >> 24 && edge < 3.0) color = ShadeColor(color, 0.55f + 0.15f * static_cast<float>(edge));
      out.Set(x, y, color);
    }
  }
  BleedColor(out, 3);
  return out;
}

// A piece as it lies in the field: alone, scaled into its square, with a light rim that reads on the grass.
cImage FieldPiece(const cImage& piece, int p, int32_t size) {
  const double n = piece.GetWidth();
  const double fit = size * 0.86 / (n * 0.57);
  // The piece's own square: its quarter and the knobs beyond it.
  const double left = p % 2 ? n * 0.43 : 0, top = p / 2 ? n * 0.43 : 0;
  return Paint(size, size, [&](cairo_t* c) {
    cairo_surface_t* surface = ToSurface(piece);
    cairo_translate(c, size * 0.07, size * 0.07);
    cairo_scale(c, fit, fit);
    cairo_translate(c, -left, -top);
    for (int k = 0; k < 12; ++k) {
      const double a = k * kPi / 6;
      Ink(c, 0xD0FFF8E0);
      cairo_mask_surface(c, surface, 4 * std::cos(a), 4 * std::sin(a));
    }
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_paint(c);
    cairo_surface_destroy(surface);
  });
}

bool MakePowerUp(const sPowerUp& kind, sJobContext& context) {
  constexpr int32_t kSlot = 256, kField = 128;
  const std::string stem = std::string("gui/main/hidden_") + kind.word;
  cImage badge = Paint(kSlot, kSlot, [&](cairo_t* c) { Badge(c, kind, kSlot); });
  for (int p = 0; p < 4; ++p) {
    cImage piece = Piece(badge, p);
    if (!WritePicture(context, stem + "point_0" + std::to_string(p + 1), FieldPiece(piece, p, kField))) return false;
    if (!WritePicture(context, stem + "hud_0" + std::to_string(p + 1), std::move(piece))) return false;
  }
  return WritePicture(context, stem + "hud_00", std::move(badge));
}

// ---------------------------------------------------------------------------
// The table.

std::vector<sPicture> HudPictures() {
  std::vector<sPicture> pictures = {
      // The coin feeder and what moves on it.
      {"gui/main/coin_feeder_down", 256, 256, Sized(FeederDown)},
      {"gui/main/coin_feeder_up", 256, 256, Sized(FeederUp)},
      {"gui/main/coin_light", 256, 256, Sized(CoinLight)},
      {"gui/main/coin", 96, 32, Sized(StackCoin)},
      {"gui/main/coin_sp_a", 64, 64, Sized(CoinIcon)},
      {"gui/main/arrow_coin", 192, 32, Sized(GoalArrow)},
      // The clock plate, 384 wide and centred, hidden 257 above the screen.
      {"gui/main/time_display", 384, 128, Sized(ClockPlate)},
      // The message box.
      {"gui/main/queen_text", 1024, 256, Sized(SpeechBox)},
      {"gui/main/queen_frame", 448, 448, Sized(PortraitFrame)},
      {"gui/main/queen_light", 384, 384, Sized(PortraitLight)},
      // The cinema bars take any size; the slots' glow is a slot's size.
      {"gui/main/maingui_black", 32, 32, Sized(Black)},
      {"gui/main/hidden_hud_glow", 256, 256, Sized(SlotGlow)},
      // The portraits 1-8 of the message box.
      {"gui/main/bug_bumblebee", 384, 384, [](cairo_t* c, double w, double h, cRandom& r) { BumblebeeFace(c, w, h, r); }},
      {"gui/main/bug_caterpillar", 384, 384, [](cairo_t* c, double w, double h, cRandom&) { CaterpillarFace(c, w, h); }},
      {"gui/main/bug_runner", 384, 384, [](cairo_t* c, double w, double h, cRandom& r) { RunnerFace(c, w, h, r); }},
  };
  const char* const moods[] = {"explanatory", "friendly", "furious", "rueful", "whatsup"};
  for (int m = 0; m < 5; ++m) {
    pictures.push_back({std::string("gui/main/queen_") + moods[m], 384, 384,
                        [m](cairo_t* c, double w, double h, cRandom& r) { Queen(c, w, h, kMoods[m], r); }});
  }
  return pictures;
}

}  // namespace

void AddHudJobs(cJobList& jobs) {
  AddPictureJobs(jobs, HudPictures());
  for (const sPowerUp& kind : kPowerUps) {
    jobs.Add(std::string("power-up ") + kind.word, [&kind](sJobContext& context) { return MakePowerUp(kind, context); });
  }
}
