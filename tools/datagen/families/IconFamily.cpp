#include "families/IconFamily.h"

#include <cmath>
#include <string>
#include <vector>

#include "families/GuiStyle.h"
#include "kit/Atlas.h"

namespace {

// A dark halo under an icon, so it reads over the sky, the grass and the bar alike.
void Halo(cairo_t* c, double cx, double cy, double r) { Glow(c, cx, cy, r, 0xFF1A0E04, 0.55); }

// Flower icon of kind k (-1 the mixed jar): the order icons, the jars' portions, the seed details.
void FlowerIcon(cairo_t* c, double w, int kind) {
  Halo(c, w / 2, w / 2 + 1, w / 2);
  FlowerHead(c, kind, w / 2, w / 2, w * 0.42);
}

// ---------------------------------------------------------------------------
// Need icons over a flower, all 64 x 64 and drawn over one another: the
// water drop's glass (drop_a_b), the water in it (drop_a_a; the flower
// shows its lower part as the water runs out), the warning that blinks over
// both, and the pipe of a bee on its way.

constexpr double kDropX = 32, kDropY = 40, kDropR = 19;

void DropGlass(cairo_t* c, int, int) {
  Halo(c, kDropX, kDropY - 6, 31);
  DropPath(c, kDropX, kDropY, kDropR);
  FillRadial(c, kDropX - 6, kDropY - 8, kDropX, kDropY, kDropR * 1.6, {{0, 0xC0FFFFFF}, {1, 0x90B8D8F0}}, true);
  Stroke(c, 0xFF1A4A90, 3);
}

void DropWater(cairo_t* c, int, int) {
  DropPath(c, kDropX, kDropY, kDropR);
  FillRadial(c, kDropX - 7, kDropY - 6, kDropX, kDropY, kDropR * 1.5,
             {{0, 0xFFA8DCFF}, {0.45, 0xFF3A8AE8}, {1, 0xFF1A4AA8}}, true);
  Stroke(c, 0xFF12387A, 3);
  Ellipse(c, kDropX - 7, kDropY - 5, 4, 7);
  Ink(c, 0xC0FFFFFF);
  cairo_fill(c);
}

void DropWarning(cairo_t* c, int, int) {
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t color = pass ? 0xFFE82020 : 0xFFFFFFFF;
    const double grow = pass ? 0 : 3.5;
    RoundedRectangle(c, kDropX - 5 - grow, 6 - grow, 10 + 2 * grow, 34 + 2 * grow, 5 + grow);
    cairo_new_sub_path(c);
    cairo_arc(c, kDropX, 52, 5.5 + grow, 0, 2 * kPi);
    Ink(c, color);
    cairo_fill(c);
  }
}

void BeePipe(cairo_t* c, int w, int) {
  Halo(c, w / 2.0, w / 2.0, w / 2.0);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 3; ++k) {
    cairo_move_to(c, 6 + 2 * k, 24 + 8 * k);
    cairo_line_to(c, 16 + 2 * k, 24 + 8 * k);
    Stroke(c, 0xE0FFFFFF, 3);
  }
  Bee(c, 36, 36, 40);
}

void CompostIcon(cairo_t* c, int w, int) {
  Halo(c, w / 2.0, w / 2.0 + 2, w / 2.0);
  // A full sack tied at the neck, a leaf stuck in its knot.
  cairo_move_to(c, 24, 20);
  cairo_curve_to(c, 8, 30, 6, 52, 14, 58);
  cairo_line_to(c, 50, 58);
  cairo_curve_to(c, 58, 52, 56, 30, 40, 20);
  cairo_close_path(c);
  FillLinear(c, 8, 0, 56, 0, {{0, 0xFF7A4A1E}, {0.4, 0xFFB88448}, {1, 0xFF5A3412}}, true);
  Stroke(c, 0xFF3A2008, 2.5);
  cairo_move_to(c, 24, 20);
  cairo_curve_to(c, 22, 12, 26, 8, 32, 10);
  cairo_curve_to(c, 38, 8, 42, 12, 40, 20);
  FillDown(c, 8, 20, {{0, 0xFFB88448}, {1, 0xFF7A4A1E}}, true);
  Stroke(c, 0xFF3A2008, 2.5);
  cairo_move_to(c, 22, 21);
  cairo_line_to(c, 42, 21);
  Stroke(c, 0xFFE8D8A0, 3);
  cairo_move_to(c, 36, 16);
  cairo_curve_to(c, 44, 4, 54, 4, 58, 8);
  cairo_curve_to(c, 54, 16, 44, 18, 36, 16);
  FillLinear(c, 36, 16, 58, 8, {{0, 0xFF2E7A1A}, {1, 0xFF8AD24A}}, true);
  Stroke(c, 0xFF1A4A0E, 1.5);
  // Crumbs of earth on the cloth.
  for (const auto& [x, y] : {std::pair{22.0, 40.0}, {34.0, 46.0}, {42.0, 36.0}, {28.0, 32.0}}) {
    cairo_arc(c, x, y, 2.2, 0, 2 * kPi);
    Ink(c, 0xA03A2008);
    cairo_fill(c);
  }
}

// ---------------------------------------------------------------------------
// Gizmos lying on the field.

// A bonus spot for kind k: a golden ring of rays around the kind's flower.
void BonusSpot(cairo_t* c, double w, int kind) {
  const double cx = w / 2, r = w * 0.46;
  for (int k = 0; k < 16; ++k) {
    const double a = k * kPi / 8;
    cairo_move_to(c, cx, cx);
    cairo_arc(c, cx, cx, r, a - 0.07, a + 0.07);
    cairo_close_path(c);
    FillRadial(c, cx, cx, cx, cx, r, {{0.3, 0xA0FFE890}, {1, 0x00FFE890}});
  }
  cairo_arc(c, cx, cx, r * 0.72, 0, 2 * kPi);
  Stroke(c, 0xE0A66E0C, w * 0.07, true);
  Stroke(c, 0xFFFFE27A, w * 0.04);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4 + kPi / 8;
    Star(c, cx + r * 0.72 * std::cos(a), cx + r * 0.72 * std::sin(a), w * 0.05, w * 0.02, 4, a);
    Ink(c, 0xFFFFFFFF);
    cairo_fill(c);
  }
  cairo_arc(c, cx, cx, r * 0.55, 0, 2 * kPi);
  Ink(c, 0x80201004);
  cairo_fill(c);
  FlowerHead(c, kind, cx, cx, r * 0.5);
}

// The marker under a pest the pointer is on: white, so the game's tint colours it.
void Target(cairo_t* c, int w, int) {
  const double cx = w / 2.0, r = w * 0.38;
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t color = pass ? 0xFFFFFFFF : 0x90000000;
    const double extra = pass ? 0 : 3;
    cairo_arc(c, cx, cx, r, 0, 2 * kPi);
    Stroke(c, color, 6 + 2 * extra);
    for (int k = 0; k < 4; ++k) {
      const double a = k * kPi / 2;
      const double ca = std::cos(a), sa = std::sin(a);
      // A wedge on the ring pointing in at the pest.
      cairo_move_to(c, cx + (r - 18 - extra) * ca, cx + (r - 18 - extra) * sa);
      cairo_line_to(c, cx + (r + 12 + extra) * ca - (10 + extra) * sa, cx + (r + 12 + extra) * sa + (10 + extra) * ca);
      cairo_line_to(c, cx + (r + 12 + extra) * ca + (10 + extra) * sa, cx + (r + 12 + extra) * sa - (10 + extra) * ca);
      cairo_close_path(c);
      Ink(c, color);
      cairo_fill(c);
    }
  }
}

// The hint arrow, pointing up here: the text holder shows it turned half a turn.
// Drawn point down: the text holder shows its picture turned, and the
// engine's sprites take a picture's rows from the bottom, so it points down
// at what it shows.
void HintArrow(cairo_t* c, int w, int h) {
  cairo_translate(c, 0, h);
  cairo_scale(c, 1, -1);
  auto arrow = [&] {
    cairo_new_path(c);
    cairo_move_to(c, w / 2.0, 5);
    cairo_line_to(c, w - 5, 62);
    cairo_line_to(c, w * 0.7, 62);
    cairo_line_to(c, w * 0.7, h - 6);
    cairo_line_to(c, w * 0.3, h - 6);
    cairo_line_to(c, w * 0.3, 62);
    cairo_line_to(c, 5, 62);
    cairo_close_path(c);
  };
  arrow();
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  FillLinear(c, 0, 0, w, 0, {{0, 0xFFFFE890}, {0.45, 0xFFFFB020}, {1, 0xFFD86A08}}, true);
  Stroke(c, 0xFF5A2A04, 4);
  cairo_move_to(c, w * 0.42, 20);
  cairo_line_to(c, w * 0.18, 52);
  cairo_move_to(c, w * 0.4, 70);
  cairo_line_to(c, w * 0.4, h - 16);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  Stroke(c, 0xA0FFFFFF, 4);
}

// ---------------------------------------------------------------------------
// Collectibles. The seed packets are a sheet of two by two, paper-white so
// the kind's colour tints them; the outlines are the same sheet's rims,
// a ring outside each packet that shows when it can be clicked.

// Packet k's outline as a path in a 64 x 64 cell.
void PacketPath(cairo_t* c, int k) {
  cairo_new_path(c);
  switch (k) {
    case 0:  // a zigzag top
      cairo_move_to(c, 12, 12);
      for (int j = 1; j <= 8; ++j) cairo_line_to(c, 12 + j * 5, j % 2 ? 8 : 12);
      cairo_line_to(c, 52, 56);
      cairo_line_to(c, 12, 56);
      break;
    case 1:  // a folded flap
      cairo_move_to(c, 12, 10);
      cairo_line_to(c, 52, 10);
      cairo_line_to(c, 52, 56);
      cairo_line_to(c, 12, 56);
      break;
    case 2:  // a pouch tied at the top
      cairo_move_to(c, 26, 12);
      cairo_line_to(c, 38, 12);
      cairo_curve_to(c, 34, 18, 54, 28, 52, 46);
      cairo_curve_to(c, 50, 58, 14, 58, 12, 46);
      cairo_curve_to(c, 10, 28, 30, 18, 26, 12);
      break;
    default:  // a tall packet, its top turned down
      cairo_move_to(c, 16, 8);
      cairo_line_to(c, 48, 8);
      cairo_line_to(c, 50, 58);
      cairo_line_to(c, 14, 58);
      break;
  }
  cairo_close_path(c);
}

void Packet(cairo_t* c, int k) {
  PacketPath(c, k);
  FillLinear(c, 10, 0, 54, 0, {{0, 0xFFD8D8D8}, {0.35, 0xFFFFFFFF}, {1, 0xFFC0C0C0}}, true);
  Stroke(c, 0xFF404040, 2.5);
  // A window with seeds in it, or a flower drawing, and a stripe.
  switch (k) {
    case 0:
      cairo_arc(c, 32, 34, 11, 0, 2 * kPi);
      break;
    case 1:
      cairo_move_to(c, 12, 10);
      cairo_line_to(c, 32, 24);
      cairo_line_to(c, 52, 10);
      Stroke(c, 0xFF606060, 2);
      cairo_rectangle(c, 21, 30, 22, 18);
      break;
    case 2:
      cairo_move_to(c, 22, 16);
      cairo_line_to(c, 42, 16);
      Stroke(c, 0xFF604020, 3);
      Ellipse(c, 32, 40, 12, 9);
      break;
    default:
      cairo_rectangle(c, 15, 14, 34, 6);
      Ink(c, 0xFF909090);
      cairo_fill(c);
      cairo_arc(c, 32, 38, 10, 0, 2 * kPi);
      break;
  }
  FillRadial(c, 30, 32, 32, 36, 14, {{0, 0xFFF8F8F8}, {1, 0xFFB8B8B8}}, true);
  Stroke(c, 0xFF505050, 1.5);
  for (int s = 0; s < 5; ++s) {
    const double a = s * 1.3 + k, d = 2 + s * 1.2;
    Ellipse(c, 32 + d * std::cos(a), 37 + d * std::sin(a), 2, 1.3);
    Ink(c, 0xFF4A3018);
    cairo_fill(c);
  }
}

void PacketOutline(cairo_t* c, int k) {
  PacketPath(c, k);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, 0x60FFFFFF, 11, true);
  Stroke(c, 0xFFFFFFFF, 6);
  cairo_save(c);
  cairo_set_operator(c, CAIRO_OPERATOR_DEST_OUT);
  PacketPath(c, k);
  Ink(c, 0xFF000000);
  cairo_fill(c);
  cairo_restore(c);
}

// Each of the four cells of a two by two sheet.
void Sheet(cairo_t* c, double w, void (*cell)(cairo_t*, int)) {
  for (int k = 0; k < 4; ++k) {
    cairo_save(c);
    cairo_translate(c, (k % 2) * w / 2, (k / 2) * w / 2);
    cairo_scale(c, w / 128, w / 128);
    cell(c, k);
    cairo_restore(c);
  }
}

void Nectar(cairo_t* c, int w, int) {
  const double s = w / 64.0;
  cairo_scale(c, s, s);
  DropPath(c, 32, 40, 19);
  FillRadial(c, 25, 32, 32, 40, 30, {{0, 0xFFFFF4B0}, {0.4, 0xFFFFC028}, {1, 0xFFC06A08}}, true);
  Stroke(c, 0xFF7A3A04, 2.5);
  Ellipse(c, 25, 34, 4, 7);
  Ink(c, 0xD0FFFFFF);
  cairo_fill(c);
}

void WhiteGlow(cairo_t* c, int w, int) { Glow(c, w / 2.0, w / 2.0, w / 2.0, 0xFFFFFFFF, 1.0); }

// The bugs' shadow: a soft white blob that the game tints dark.
void Blob(cairo_t* c, int w, int) {
  cairo_arc(c, w / 2.0, w / 2.0, w / 2.0, 0, 2 * kPi);
  FillRadial(c, w / 2.0, w / 2.0, w / 2.0, w / 2.0, w / 2.0,
             {{0, 0xFFFFFFFF}, {0.45, 0xE0FFFFFF}, {0.75, 0x70FFFFFF}, {1, 0x00FFFFFF}});
}

// The place marker's ring.
// The place marker's ripple, drawn flat on a dark plot and no wider than a
// few units: a broad bright ring round a soft glow, so that it reads on the
// soil from the play camera at every size it spreads through.
void Bubble(cairo_t* c, int w, int) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, w / 2.0, 0, w / 2.0, w / 2.0, w * 0.42);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.97, 0.8, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.97, 0.8, 0.15);
  cairo_arc(c, w / 2.0, w / 2.0, w * 0.42, 0, 2 * kPi);
  cairo_set_source(c, glow);
  cairo_fill(c);
  cairo_pattern_destroy(glow);
  cairo_arc(c, w / 2.0, w / 2.0, w * 0.38, 0, 2 * kPi);
  Stroke(c, 0xC0FFF4C0, w * 0.2, true);
  Stroke(c, 0xFFFFFFFF, w * 0.12);
}

// ---------------------------------------------------------------------------
// The table.

std::vector<sPicture> IconPictures() {
  std::vector<sPicture> pictures = {
      // The flowers' need icons and the bee pipe, drawn 5 units wide over a flower;
      // the info panel shows water and compost at 48 x 48.
      {"gui/main/drop_a_a", 64, 64, Sized(DropWater)},
      {"gui/main/drop_a_b", 64, 64, Sized(DropGlass)},
      {"gui/main/drop_a_c", 64, 64, Sized(DropWarning)},
      {"gui/main/drop_a_pipe", 64, 64, Sized(BeePipe)},
      {"gui/main/compost_sp_a", 64, 64, Sized(CompostIcon)},
      // The hint arrow is drawn twice as high as wide.
      {"gui/main/arrow", 64, 128, Sized(HintArrow)},
      {"gui/gizmos/target_01", 128, 128, Sized(Target)},
      // Collectibles.
      {"Particles/seeds_a", 128, 128, [](cairo_t* c, double w, double, cRandom&) { Sheet(c, w, Packet); }},
      {"Particles/seeds_outline_a", 128, 128, [](cairo_t* c, double w, double, cRandom&) { Sheet(c, w, PacketOutline); }},
      {"Particles/nectar_a", 64, 64, Sized(Nectar)},
      {"Particles/glow_a", 64, 64, Sized(WhiteGlow)},
      {"Particles/blob_01", 64, 64, Sized(Blob)},
      {"Particles/bubble_01", 64, 64, Sized(Bubble)},
  };
  // "flower_icon_00_a" is the mixed jar's; "_01_a" to "_08_a" are the kinds 0-7.
  for (int kind = -1; kind < 8; ++kind) {
    const std::string number = "0" + std::to_string(kind + 1);
    pictures.push_back({"gui/main/flower_icon_" + number + "_a", 64, 64,
                        [kind](cairo_t* c, double w, double, cRandom&) { FlowerIcon(c, w, kind); }});
    if (kind >= 0) {
      pictures.push_back({"gui/gizmos/instant_" + number, 128, 128,
                          [kind](cairo_t* c, double w, double, cRandom&) { BonusSpot(c, w, kind); }});
    }
  }
  return pictures;
}

}  // namespace

void AddIconJobs(cJobList& jobs) { AddPictureJobs(jobs, IconPictures()); }
