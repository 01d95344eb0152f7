#include "families/GuiFamily.h"

#include <cmath>
#include <string>

#include "families/GuiStyle.h"
#include "kit/Atlas.h"
#include "kit/Jpeg.h"

namespace {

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

void EmptyBox(cairo_t* c, int w, int h) { CheckBox(c, w, h, false); }
void TickedBox(cairo_t* c, int w, int h) { CheckBox(c, w, h, true); }
void PlainButton(cairo_t* c, int w, int h) { Button(c, w, h, false); }
void ArrowButton(cairo_t* c, int w, int h) { Button(c, w, h, true); }

// Drawn narrower than its picture by `side` at either end: the panels and
// the player buttons that come in at the screen's right edge stand clear of it.
void Within(cairo_t* c, int w, int h, int side, void (*draw)(cairo_t*, int, int)) {
  cairo_save(c);
  cairo_translate(c, side, 0);
  draw(c, w - 2 * side, h);
  cairo_restore(c);
}
constexpr int kPanelSide = 48, kPlayerButtonSide = 24;
void MenuPanel(cairo_t* c, int w, int h) { Within(c, w, h, kPanelSide, Panel); }
void PlayerButton(cairo_t* c, int w, int h) { Within(c, w, h, kPlayerButtonSide, PlainButton); }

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

// The flower buttons' picture only gives them their size: the flower sprite
// on it is what shows. It stays clear, because the buttons stay drawn over
// every later screen once their flowers have shrunk away.
void ClearPicture(cairo_t*, int, int) {}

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

// A yellow flower with a broad pale heart: the menu draws its caption over
// the heart from light to dark green in a dark rim, so that even
// "Challenges" reads inside the flower, over the field showing faintly through.
void MenuFlower(cairo_t* c, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, r = w * 0.48, heart = w * 0.34;
  for (int layer = 0; layer < 2; ++layer) {
    const int petals = 16;
    for (int k = 0; k < petals; ++k) {
      const double a = (k + layer * 0.5) * 2 * kPi / petals;
      const double len = r * (layer ? 0.9 : 1.0), wide = r * 0.13;
      cairo_save(c);
      cairo_translate(c, cx, cy);
      cairo_rotate(c, a);
      cairo_move_to(c, 0, -heart * 0.8);
      cairo_curve_to(c, wide, -heart, wide * 1.2, -len * 0.8, 0, -len);
      cairo_curve_to(c, -wide * 1.2, -len * 0.8, -wide, -heart, 0, -heart * 0.8);
      const uint32_t base = layer ? 0xFFF2A81C : 0xFFFFC42E;
      FillLinear(c, 0, -heart, 0, -len, {{0, ShadeColor(base, 0.75f)}, {0.5, base}, {1, 0xFFFFE98A}}, true);
      Stroke(c, 0xA0603008, 1.5);
      cairo_restore(c);
    }
  }
  cairo_arc(c, cx, cy, heart, 0, 2 * kPi);
  FillRadial(c, cx - heart * 0.3, cy - heart * 0.3, cx, cy, heart,
             {{0, 0xFFFFFCF0}, {0.75, 0xFFFFF1C8}, {1, 0xFFF0D690}}, true);
  Stroke(c, 0xFF8A5A18, 3);
  // A ring of fine seeds round the heart's rim, clear of the caption across its middle.
  for (int k = 0; k < 48; ++k) {
    const double a = k * 2 * kPi / 48, d = heart * (k % 2 ? 0.88 : 0.8);
    cairo_arc(c, cx + d * std::cos(a), cy + d * std::sin(a), heart * 0.03, 0, 2 * kPi);
    cairo_set_source_rgba(c, 0.75, 0.55, 0.2, 0.6);
    cairo_fill(c);
  }
}

void NameField(cairo_t* c, int w, int) {
  Within(c, w, 400, kPanelSide, Panel);
  // The field behind the typed name (y 192, 48 high), clear of OK and BACK at y 256.
  RoundedRectangle(c, 110, 178, w - 220, 70, 22);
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

const std::vector<sPicture>& MenuPictures() {
  static const std::vector<sPicture> pictures = {
      // Panels: the chooser and the results, the name entry, pause and options, the popup, the briefing.
      {"gui/menu/menu_profile_panel", 800, 840, Sized(MenuPanel)},
      {"gui/menu/menu_profilecreate_panel", 800, 400, Sized(NameField)},
      {"gui/menu/menu_pause_panel", 800, 700, Sized(MenuPanel)},
      {"gui/menu/menu_popup_panel", 1024, 440, Sized(MenuPanel)},
      {"gui/menu/menu_briefing_panel", 1024, 640, Sized(MenuPanel)},
      // Buttons: a player in the chooser (eight fit at 68 apart), OK and BACK of the name entry,
      // the pause menu's, the popup's, and START and SKIP of the map and the HUD.
      {"gui/menu/menu_profile_button", 512, 64, Sized(PlayerButton)},
      {"gui/menu/menu_profilecreate_button", 224, 80, Sized(PlainButton)},
      {"gui/menu/menu_pause_button", 512, 80, Sized(PlainButton)},
      {"gui/menu/menu_popup_button", 312, 96, Sized(PlainButton)},
      {"gui/menu/menu_popup_button_dir", 312, 96, Sized(ArrowButton)},
      {"gui/menu/menu_delete_button", 52, 52, Sized(DeleteButton)},
      {"gui/menu/check_out", 48, 48, Sized(EmptyBox)},
      {"gui/menu/check_in", 48, 48, Sized(TickedBox)},
      // The slider: 238 units of travel, 26 high.
      {"gui/main/maingui_basebar_small", 238, 26, Sized(SliderBar)},
      // The bottom bar repeats every 512 units.
      {"gui/main/bottom_bar", 512, 128, Sized(BottomBar)},
      {"gui/main/maingui_transparent", 256, 256, Sized(ClearPicture)},
      {"gui/menu/flower_01", 256, 256, Sized(MenuFlower)},
      {"gui/menu/bee_logo_v01", 512, 256, Sized(BeeLogo)},
      {"gui/menu/company_logo_01", 512, 512, Sized(CompanyLogo)},
  };
  return pictures;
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
  AddPictureJobs(jobs, MenuPictures());
  jobs.Add("title picture", MakeTitlePicture);
}
