#include "families/GuiFamily.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>

#include "kit/Cairo.h"
#include "kit/Atlas.h"
#include "kit/Jpeg.h"

namespace {

constexpr double kPi = 3.14159265358979;

// ---------------------------------------------------------------------------
// The house style: dark honey panels with a cream rim and a honeycomb in the
// grain, so the menus' white and yellow lettering reads on them; amber
// glossy buttons; cream check boxes.

const uint32_t kCream = 0xFFFFF1CC, kBrown = 0xFF7A420C;

// Fills the current path with a vertical gradient through ARGB stops; the path stays when asked.
void FillDown(cairo_t* c, double top, double bottom, std::initializer_list<std::pair<double, uint32_t>> stops,
              bool keep = false) {
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
  for (const auto& [at, argb] : stops) {
    cairo_pattern_add_color_stop_rgba(fill, at, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0,
                                      (argb & 255) / 255.0, (argb >> 24) / 255.0);
  }
  cairo_set_source(c, fill);
  keep ? cairo_fill_preserve(c) : cairo_fill(c);
  cairo_pattern_destroy(fill);
}

void Honeycomb(cairo_t* c, double w, double h, double r, uint32_t color, double line) {
  SetColor(c, color);
  cairo_set_line_width(c, line);
  const double dx = r * std::sqrt(3.0), dy = r * 1.5;
  for (int row = -1; row * dy < h + r; ++row) {
    for (int col = -1; col * dx < w + dx; ++col) {
      const double cx = col * dx + (row % 2 ? dx / 2 : 0), cy = row * dy;
      for (int k = 0; k <= 6; ++k) {
        const double a = kPi / 6 + k * kPi / 3;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        k ? cairo_line_to(c, x, y) : cairo_move_to(c, x, y);
      }
      cairo_stroke(c);
    }
  }
}

void Panel(cairo_t* c, int w, int h) {
  const double inset = 6, radius = 40;
  // A soft shadow under the panel.
  for (int k = 0; k < 5; ++k) {
    RoundedRectangle(c, inset + k - 2, inset + k + 2, w - 2 * inset - 2 * k + 4, h - 2 * inset - 2 * k + 2, radius);
    cairo_set_source_rgba(c, 0, 0, 0, 0.05);
    cairo_fill(c);
  }
  auto outline = [&] { RoundedRectangle(c, inset, inset, w - 2 * inset, h - 2 * inset - 4, radius); };
  outline();
  FillDown(c, 0, h, {{0, 0xFF734514}, {1, 0xFF40210A}}, true);
  cairo_save(c);
  cairo_clip(c);
  Honeycomb(c, w, h, 30, 0x30FFC860, 3);
  // Light from the top.
  cairo_rectangle(c, 0, 0, w, h * 0.5);
  FillDown(c, 0, h * 0.5, {{0, 0x38FFE699}, {1, 0x00FFE699}});
  cairo_restore(c);
  // The rim: cream with a darker edge.
  outline();
  SetColor(c, kBrown);
  cairo_set_line_width(c, 10);
  cairo_stroke_preserve(c);
  SetColor(c, kCream);
  cairo_set_line_width(c, 5);
  cairo_stroke(c);
}

void Button(cairo_t* c, int w, int h, bool arrow) {
  const double m = 4, radius = (h - 2 * m) / 2;
  RoundedRectangle(c, m, m + 2, w - 2 * m, h - 2 * m - 2, radius);
  cairo_set_source_rgba(c, 0, 0, 0, 0.25);
  cairo_fill(c);
  RoundedRectangle(c, m, m, w - 2 * m, h - 2 * m - 3, radius);
  FillDown(c, m, h - m, {{0, 0xFFFFD466}, {0.5, 0xFFF29E1E}, {1, 0xFFC76B0A}}, true);
  SetColor(c, kBrown);
  cairo_set_line_width(c, 3);
  cairo_stroke(c);
  // The gloss over the upper half.
  RoundedRectangle(c, m + radius * 0.5, m + 4, w - 2 * m - radius, (h - 2 * m) * 0.42, radius * 0.6);
  FillDown(c, m, m + (h - 2 * m) * 0.45, {{0, 0x99FFFFFF}, {1, 0x0DFFFFFF}});
  if (arrow) {
    const double x = w - m - radius * 1.2, y = h / 2.0 - 1;
    cairo_move_to(c, x - radius * 0.35, y - radius * 0.45);
    cairo_line_to(c, x + radius * 0.35, y);
    cairo_line_to(c, x - radius * 0.35, y + radius * 0.45);
    cairo_close_path(c);
    SetColor(c, 0xFFFFFBEA);
    cairo_fill_preserve(c);
    SetColor(c, kBrown);
    cairo_set_line_width(c, 2.5);
    cairo_stroke(c);
  }
}

void CheckBox(cairo_t* c, int w, int h, bool ticked) {
  RoundedRectangle(c, 4, 4, w - 8, h - 8, 9);
  FillDown(c, 0, h, {{0, 0xFFEDDEB8}, {1, 0xFFFFF7E0}}, true);
  SetColor(c, kBrown);
  cairo_set_line_width(c, 3.5);
  cairo_stroke(c);
  if (!ticked) return;
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(c, w * 0.24, h * 0.52);
  cairo_line_to(c, w * 0.43, h * 0.72);
  cairo_line_to(c, w * 0.8, h * 0.26);
  SetColor(c, 0xFF1E6A14);
  cairo_set_line_width(c, 8);
  cairo_stroke_preserve(c);
  SetColor(c, 0xFF58C83A);
  cairo_set_line_width(c, 4.5);
  cairo_stroke(c);
}

void DeleteButton(cairo_t* c, int w, int h) {
  const double r = std::min(w, h) / 2.0 - 3;
  cairo_arc(c, w / 2.0, h / 2.0 + 1, r, 0, 2 * kPi);
  cairo_set_source_rgba(c, 0, 0, 0, 0.3);
  cairo_fill(c);
  cairo_arc(c, w / 2.0, h / 2.0, r, 0, 2 * kPi);
  cairo_pattern_t* fill = cairo_pattern_create_radial(w * 0.4, h * 0.35, 1, w / 2.0, h / 2.0, r);
  cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.55, 0.45);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0.72, 0.1, 0.06);
  cairo_set_source(c, fill);
  cairo_fill_preserve(c);
  cairo_pattern_destroy(fill);
  SetColor(c, 0xFF5A0A04);
  cairo_set_line_width(c, 2.5);
  cairo_stroke(c);
  const double k = r * 0.45;
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(c, w / 2.0 - k, h / 2.0 - k);
  cairo_line_to(c, w / 2.0 + k, h / 2.0 + k);
  cairo_move_to(c, w / 2.0 + k, h / 2.0 - k);
  cairo_line_to(c, w / 2.0 - k, h / 2.0 + k);
  SetColor(c, 0xFFFFFFFF);
  cairo_set_line_width(c, 6);
  cairo_stroke(c);
}

void SliderBar(cairo_t* c, int w, int h) {
  // Near white, so the menu's tint gives the bar and the fill their colours.
  RoundedRectangle(c, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
  FillDown(c, 0, h, {{0, 0xFFC7C7C7}, {0.45, 0xFFFFFFFF}, {1, 0xFFD1D1D1}}, true);
  cairo_set_source_rgba(c, 0.3, 0.3, 0.3, 0.9);
  cairo_set_line_width(c, 2);
  cairo_stroke(c);
}

void BottomBar(cairo_t* c, int w, int h) {
  // A shelf of comb that repeats every 512 units: the honeycomb's period divides the width.
  cairo_rectangle(c, 0, 10, w, h - 10);
  FillDown(c, 10, h, {{0, 0xFF8C5417}, {1, 0xFF4D290A}});
  cairo_save(c);
  cairo_rectangle(c, 0, 10, w, h - 10);
  cairo_clip(c);
  const double r = w / 16.0 / std::sqrt(3.0);  // 16 cells across
  Honeycomb(c, w, h, r, 0x40FFD070, 3);
  cairo_restore(c);
  cairo_rectangle(c, 0, 10, w, 7);
  SetColor(c, kCream);
  cairo_fill(c);
  cairo_rectangle(c, 0, 17, w, 3);
  SetColor(c, kBrown);
  cairo_fill(c);
}

void Glow(cairo_t* c, int w, int h) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.3);
  cairo_pattern_add_color_stop_rgba(glow, 0.6, 1, 0.9, 0.6, 0.12);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.6, 0);
  cairo_set_source(c, glow);
  cairo_paint(c);
}

// A flower of n petals around a centre, in the size of the box.
void Flower(cairo_t* c, double cx, double cy, double radius, int petals, uint32_t petal, uint32_t tip,
            uint32_t heart) {
  for (int layer = 0; layer < 2; ++layer) {
    for (int k = 0; k < petals; ++k) {
      const double a = (k + layer * 0.5) * 2 * kPi / petals;
      const double len = radius * (layer ? 0.78 : 1.0), wide = radius * (layer ? 0.22 : 0.27);
      cairo_save(c);
      cairo_translate(c, cx, cy);
      cairo_rotate(c, a);
      cairo_move_to(c, 0, 0);
      cairo_curve_to(c, wide, -len * 0.3, wide * 1.1, -len * 0.85, 0, -len);
      cairo_curve_to(c, -wide * 1.1, -len * 0.85, -wide, -len * 0.3, 0, 0);
      cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, -len);
      const uint32_t base = layer ? MixColor(petal, 0xFFFFFFFF, 0.15f) : petal;
      cairo_pattern_add_color_stop_rgb(fill, 0.1, ((base >> 16) & 255) / 400.0, ((base >> 8) & 255) / 400.0, (base & 255) / 400.0);
      cairo_pattern_add_color_stop_rgb(fill, 0.45, ((base >> 16) & 255) / 255.0, ((base >> 8) & 255) / 255.0, (base & 255) / 255.0);
      cairo_pattern_add_color_stop_rgb(fill, 1, ((tip >> 16) & 255) / 255.0, ((tip >> 8) & 255) / 255.0, (tip & 255) / 255.0);
      cairo_set_source(c, fill);
      cairo_fill_preserve(c);
      cairo_pattern_destroy(fill);
      cairo_set_source_rgba(c, 0.3, 0.05, 0.15, 0.5);
      cairo_set_line_width(c, radius * 0.015);
      cairo_stroke(c);
      cairo_restore(c);
    }
  }
  cairo_arc(c, cx, cy, radius * 0.26, 0, 2 * kPi);
  cairo_pattern_t* disc = cairo_pattern_create_radial(cx - radius * 0.08, cy - radius * 0.08, 1, cx, cy, radius * 0.26);
  cairo_pattern_add_color_stop_rgb(disc, 0, 1.0, 0.9, 0.4);
  cairo_pattern_add_color_stop_rgb(disc, 1, ((heart >> 16) & 255) / 255.0, ((heart >> 8) & 255) / 255.0, (heart & 255) / 255.0);
  cairo_set_source(c, disc);
  cairo_fill(c);
  // Seeds in the disc.
  for (int k = 0; k < 21; ++k) {
    const double a = k * 2.39996, d = radius * 0.22 * std::sqrt((k + 0.5) / 21.0);
    cairo_arc(c, cx + d * std::cos(a), cy + d * std::sin(a), radius * 0.018, 0, 2 * kPi);
    cairo_set_source_rgba(c, 0.45, 0.2, 0.02, 0.7);
    cairo_fill(c);
  }
}

// A cartoon bee facing right, its body `size` long, centred on (x, y).
void Bee(cairo_t* c, double x, double y, double size) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_scale(c, size / 100.0, size / 100.0);
  cairo_set_line_width(c, 3);
  // Wings behind the body.
  for (int k = 0; k < 2; ++k) {
    cairo_save(c);
    cairo_translate(c, -5 + k * 12, -28);
    cairo_rotate(c, -0.5 + k * 0.6);
    cairo_scale(c, 1, 0.55);
    cairo_arc(c, 0, -22, 24, 0, 2 * kPi);
    cairo_restore(c);
    cairo_set_source_rgba(c, 0.85, 0.95, 1.0, 0.75);
    cairo_fill_preserve(c);
    cairo_set_source_rgba(c, 0.3, 0.4, 0.55, 0.8);
    cairo_stroke(c);
  }
  // Body with stripes.
  auto body = [c] {
    cairo_save(c);
    cairo_scale(c, 1, 0.72);
    cairo_arc(c, -6, 0, 38, 0, 2 * kPi);
    cairo_restore(c);
  };
  body();
  SetColor(c, 0xFFF7C928);
  cairo_fill_preserve(c);
  cairo_save(c);
  cairo_clip(c);
  SetColor(c, 0xFF2B1D12);
  for (int k = 0; k < 3; ++k) {
    cairo_rectangle(c, -34 + k * 17, -40, 8, 80);
    cairo_fill(c);
  }
  cairo_restore(c);
  body();
  SetColor(c, 0xFF2B1D12);
  cairo_stroke(c);
  // Sting.
  cairo_move_to(c, -43, -3);
  cairo_line_to(c, -56, 2);
  cairo_line_to(c, -43, 7);
  cairo_close_path(c);
  cairo_fill(c);
  // Head, eye and smile.
  cairo_arc(c, 40, -6, 22, 0, 2 * kPi);
  SetColor(c, 0xFFF5C332);
  cairo_fill_preserve(c);
  SetColor(c, 0xFF2B1D12);
  cairo_stroke(c);
  cairo_arc(c, 47, -12, 9, 0, 2 * kPi);
  SetColor(c, 0xFFFFFFFF);
  cairo_fill_preserve(c);
  SetColor(c, 0xFF2B1D12);
  cairo_stroke(c);
  cairo_arc(c, 50, -12, 4.5, 0, 2 * kPi);
  cairo_fill(c);
  cairo_arc(c, 44, 2, 9, 0.3, kPi - 0.6);
  cairo_stroke(c);
  // Antennae.
  cairo_move_to(c, 36, -26);
  cairo_curve_to(c, 34, -44, 44, -50, 50, -52);
  cairo_move_to(c, 44, -25);
  cairo_curve_to(c, 46, -40, 58, -44, 64, -44);
  cairo_stroke(c);
  cairo_arc(c, 50, -52, 4, 0, 2 * kPi);
  cairo_arc(c, 64, -44, 4, 0, 2 * kPi);
  cairo_fill(c);
  cairo_restore(c);
}

// Lettering with a dark outline and a warm fill, its baseline centred at (x, y).
void Title(cairo_t* c, const char* text, double x, double y, double size, uint32_t top, uint32_t bottom) {
  UseFontFile(c, FontPath("DejaVuSans-Bold.ttf"));
  cairo_set_font_size(c, size);
  cairo_text_extents_t extents;
  cairo_text_extents(c, text, &extents);
  cairo_move_to(c, x - extents.width / 2 - extents.x_bearing, y);
  cairo_text_path(c, text);
  SetColor(c, 0xFF3A1E06);
  cairo_set_line_width(c, size * 0.14);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(c);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y - size * 0.75, 0, y);
  cairo_pattern_add_color_stop_rgb(fill, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0, (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(fill, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0, (bottom & 255) / 255.0);
  cairo_set_source(c, fill);
  cairo_fill(c);
  cairo_pattern_destroy(fill);
}

void BeeLogo(cairo_t* c, int w, int h) {
  // A dotted flight path behind the title, the bee at its end.
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  const double dash[] = {0.1, 14};
  cairo_set_dash(c, dash, 2, 0);
  cairo_move_to(c, 30, h * 0.86);
  cairo_curve_to(c, w * 0.3, h * 1.02, w * 0.6, h * 0.55, w * 0.8, h * 0.3);
  cairo_set_source_rgba(c, 1, 1, 1, 0.8);
  cairo_set_line_width(c, 7);
  cairo_stroke(c);
  cairo_set_dash(c, nullptr, 0, 0);
  Title(c, "Kestrova", w * 0.4, h * 0.5, 82, 0xFFFFE27A, 0xFFF29A12);
  Title(c, "Velloran", w * 0.44, h * 0.8, 50, 0xFFFFFFFF, 0xFFFFC850);
  Bee(c, w * 0.85, h * 0.36, 90);
}

void CompanyLogo(cairo_t* c, int w, int h) {
  const double cx = w / 2.0, cy = h * 0.42, r = w * 0.3;
  // A hexagon badge with a stylised leaf and a sun.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k <= 6; ++k) {
      const double a = kPi / 6 + k * kPi / 3, rr = pass ? r : r + 12;
      const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
      k ? cairo_line_to(c, x, y) : cairo_move_to(c, x, y);
    }
    cairo_close_path(c);
    if (pass == 0) {
      SetColor(c, 0xFF2E4A1C);
      cairo_fill(c);
    } else {
      cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
      cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.86, 0.45);
      cairo_pattern_add_color_stop_rgb(fill, 1, 0.95, 0.55, 0.12);
      cairo_set_source(c, fill);
      cairo_fill(c);
      cairo_pattern_destroy(fill);
    }
  }
  cairo_arc(c, cx, cy - r * 0.2, r * 0.32, 0, 2 * kPi);
  SetColor(c, 0xFFFFF6D8);
  cairo_fill(c);
  cairo_move_to(c, cx - r * 0.55, cy + r * 0.45);
  cairo_curve_to(c, cx - r * 0.2, cy - r * 0.2, cx + r * 0.35, cy - r * 0.1, cx + r * 0.6, cy + r * 0.45);
  cairo_curve_to(c, cx + r * 0.2, cy + r * 0.25, cx - r * 0.2, cy + r * 0.3, cx - r * 0.55, cy + r * 0.45);
  SetColor(c, 0xFF3C7A24);
  cairo_fill(c);
  Title(c, "ORVANE", cx, h * 0.86, 74, 0xFFFFFFFF, 0xFFE8E0C8);
  Title(c, "GAMES", cx, h * 0.97, 40, 0xFFFFE27A, 0xFFF2A71E);
}

void MenuFlower(cairo_t* c, int w, int h) { Flower(c, w / 2.0, h / 2.0, w * 0.47, 8, 0xFFC8307A, 0xFFFF9CC8, 0xFFE08A10); }

void NameField(cairo_t* c, int w, int) {
  Panel(c, w, 400);
  RoundedRectangle(c, 110, 182, w - 220, 86, 22);
  SetColor(c, 0xFF2A1606);
  cairo_fill_preserve(c);
  SetColor(c, kCream);
  cairo_set_line_width(c, 3);
  cairo_stroke(c);
}

// The brand screen's title picture.
void TitlePicture(cairo_t* c, int w, int h) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.7);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.35, 0.6, 0.92);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.93, 0.82);
  cairo_set_source(c, sky);
  cairo_paint(c);
  cairo_pattern_destroy(sky);
  cairo_pattern_t* sun = cairo_pattern_create_radial(w * 0.8, h * 0.2, 10, w * 0.8, h * 0.2, h * 0.4);
  cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.98, 0.8, 1);
  cairo_pattern_add_color_stop_rgba(sun, 0.2, 1, 0.92, 0.6, 0.6);
  cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.9, 0.6, 0);
  cairo_set_source(c, sun);
  cairo_paint(c);
  cairo_pattern_destroy(sun);
  // Three rows of hills, lighter far away.
  const double greens[3][3] = {{0.55, 0.75, 0.45}, {0.38, 0.65, 0.28}, {0.25, 0.5, 0.16}};
  for (int row = 0; row < 3; ++row) {
    const double base = h * (0.58 + 0.12 * row);
    cairo_move_to(c, 0, h);
    for (int x = 0; x <= w; x += 8) {
      cairo_line_to(c, x, base - 30 * std::sin(x * 0.006 + row * 1.7) - 18 * std::sin(x * 0.017 + row));
    }
    cairo_line_to(c, w, h);
    cairo_close_path(c);
    cairo_set_source_rgb(c, greens[row][0], greens[row][1], greens[row][2]);
    cairo_fill(c);
  }
  // Flowers in the meadow, small ones far away.
  const uint32_t petals[] = {0xFFC8307A, 0xFFF2F0EA, 0xFFF2C020, 0xFF7A4AD8, 0xFFE8502A};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  for (int k = 0; k < 46; ++k) {
    const double depth = next();
    const double y = h * (0.7 + 0.28 * depth), x = next() * w, r = 10 + 38 * depth;
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + 2, y + r * 2.5);
    cairo_set_source_rgb(c, 0.2, 0.45, 0.12);
    cairo_set_line_width(c, 2 + r * 0.1);
    cairo_stroke(c);
    const uint32_t petal = petals[static_cast<int>(next() * 5) % 5];
    Flower(c, x, y, r, 5 + static_cast<int>(next() * 4), petal, MixColor(petal, 0xFFFFFFFF, 0.5f), 0xFFE08A10);
  }
  Bee(c, w * 0.72, h * 0.5, 230);
  Bee(c, w * 0.18, h * 0.62, 90);
  Title(c, "Kestrova", w * 0.5, h * 0.25, 150, 0xFFFFE27A, 0xFFF29A12);
  Title(c, "Velloran", w * 0.5, h * 0.38, 78, 0xFFFFFFFF, 0xFFFFC850);
}

// ---------------------------------------------------------------------------
// The table: each picture at the size its widget takes (a widget is the
// size of its picture), and how it is drawn.

enum eStyle {
  kPanel,
  kNamePanel,
  kButton,
  kArrowButton,
  kCheckOut,
  kCheckIn,
  kDelete,
  kSlider,
  kBottomBar,
  kGlow,
  kBigFlower,
  kBeeLogo,
  kCompanyLogo,
};

struct sGuiPicture {
  const char* name;  // "Textures/" + name + ".ttx"
  int32_t width, height;
  eStyle style;
};

const sGuiPicture kMenuPictures[] = {
    // Panels: the chooser and the results, the name entry, pause and options, the popup, the briefing.
    {"gui/menu/menu_profile_panel", 800, 840, kPanel},
    {"gui/menu/menu_profilecreate_panel", 800, 400, kNamePanel},
    {"gui/menu/menu_pause_panel", 800, 700, kPanel},
    {"gui/menu/menu_popup_panel", 1024, 440, kPanel},
    {"gui/menu/menu_briefing_panel", 1024, 640, kPanel},
    // Buttons: a player in the chooser (eight fit at 68 apart), OK and BACK of the name entry,
    // the pause menu's, the popup's and the map's.
    {"gui/menu/menu_profile_button", 512, 64, kButton},
    {"gui/menu/menu_profilecreate_button", 224, 80, kButton},
    {"gui/menu/menu_pause_button", 512, 80, kButton},
    {"gui/menu/menu_popup_button", 312, 96, kButton},
    {"gui/menu/menu_popup_button_dir", 312, 96, kArrowButton},
    {"gui/menu/menu_delete_button", 52, 52, kDelete},
    {"gui/menu/check_out", 48, 48, kCheckOut},
    {"gui/menu/check_in", 48, 48, kCheckIn},
    // The slider: 238 units of travel, 26 high.
    {"gui/main/maingui_basebar_small", 238, 26, kSlider},
    // The bottom bar repeats every 512 units.
    {"gui/main/bottom_bar", 512, 128, kBottomBar},
    {"gui/main/maingui_transparent", 256, 256, kGlow},
    {"gui/menu/flower_01", 256, 256, kBigFlower},
    {"gui/menu/bee_logo_v01", 512, 256, kBeeLogo},
    {"gui/menu/company_logo_01", 512, 512, kCompanyLogo},
};

void Draw(cairo_t* c, const sGuiPicture& p) {
  switch (p.style) {
    case kPanel: return Panel(c, p.width, p.height);
    case kNamePanel: return NameField(c, p.width, p.height);
    case kButton: return Button(c, p.width, p.height, false);
    case kArrowButton: return Button(c, p.width, p.height, true);
    case kCheckOut: return CheckBox(c, p.width, p.height, false);
    case kCheckIn: return CheckBox(c, p.width, p.height, true);
    case kDelete: return DeleteButton(c, p.width, p.height);
    case kSlider: return SliderBar(c, p.width, p.height);
    case kBottomBar: return BottomBar(c, p.width, p.height);
    case kGlow: return Glow(c, p.width, p.height);
    case kBigFlower: return MenuFlower(c, p.width, p.height);
    case kBeeLogo: return BeeLogo(c, p.width, p.height);
    case kCompanyLogo: return CompanyLogo(c, p.width, p.height);
  }
}

cImage Paint(int32_t width, int32_t height, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* surface = NewSurface(width, height);
  cairo_t* c = cairo_create(surface);
  draw(c);
  cairo_destroy(c);
  cImage image = FromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

bool MakePicture(const sGuiPicture& p, sJobContext& context) {
  cImage image = Paint(p.width, p.height, [&](cairo_t* c) { Draw(c, p); });
  if (!image.WriteTtx(context.Out(std::string("Textures/") + p.name + ".ttx")))
    return context.Fail(std::string("cannot write ") + p.name);
  context.manifest.Add("texture", p.name, std::to_string(p.width) + " " + std::to_string(p.height));
  context.manifest.AddPreview({p.name, nullptr, std::move(image)});
  return true;
}

// The brand screen reads its picture as a JPEG beside Data/, from the run folder.
bool MakeTitlePicture(sJobContext& context) {
  constexpr int32_t kWidth = 1024, kHeight = 768;
  cImage image = Paint(kWidth, kHeight, [](cairo_t* c) { TitlePicture(c, kWidth, kHeight); });
  if (!WriteJpeg(context.dataFolder + "/../screenbranding/loading.jpg", image, 90))
    return context.Fail("cannot write screenbranding/loading.jpg");
  context.manifest.Add("jpeg", "screenbranding/loading.jpg", "1024 768");
  context.manifest.AddPreview({"screenbranding/loading.jpg", nullptr, std::move(image)});
  return true;
}

}  // namespace

void AddGuiJobs(cJobList& jobs) {
  for (const sGuiPicture& picture : kMenuPictures) {
    jobs.Add(std::string("picture ") + picture.name, [&picture](sJobContext& context) { return MakePicture(picture, context); });
  }
  jobs.Add("title picture", MakeTitlePicture);
}
