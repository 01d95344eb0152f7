/*
 * Draws the shared shapes of the game's pictures with cairo and turns drawing functions into jobs
 * that write textures. A job paints a recipe onto a new surface through Paint, and WritePicture
 * then stores the result with its manifest entry and preview. The drawing helpers share one cairo
 * context: path functions add to its current path, and the fill and stroke helpers consume that
 * path unless told to keep it. So a shape that is filled, clipped and outlined must keep or
 * rebuild its path between steps. Larger figures are layered from back to front out of these
 * helpers, and FlowerHead picks the figure for a flower kind from a table of looks.
 */
#include "families/GuiStyle.h"

#include <cmath>

#include "kit/Atlas.h"

namespace {
// Splits each 0xAARRGGBB value into the 0 to 1 channels cairo expects, with alpha from the top
// byte: 0x80FFFFFF becomes white at 128 / 255, about 0.5.
void AddStops(cairo_pattern_t* pattern, std::initializer_list<std::pair<double, uint32_t>> stops) {
  for (const auto& [at, argb] : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, at, ((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0,
                                      (argb & 255) / 255.0, (argb >> 24) / 255.0);
  }
}

// Takes over the caller's reference to the pattern. The context holds its own reference once the
// pattern is its source, so dropping this one here leaks nothing and leaves the source usable.
void FillWith(cairo_t* c, cairo_pattern_t* pattern, bool keep) {
  cairo_set_source(c, pattern);
  keep ? cairo_fill_preserve(c) : cairo_fill(c);
  cairo_pattern_destroy(pattern);
}
}  // namespace

// ---------------------------------------------------------------------------
// Pictures as jobs.

cImage Paint(int32_t width, int32_t height, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* surface = NewSurface(width, height);
  cairo_t* c = cairo_create(surface);
  draw(c);
  cairo_destroy(c);
  // The surface must outlive this call, which reads its pixels; the context is already gone by
  // then.
  cImage image = FromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

bool WritePicture(sJobContext& context, const std::string& name, cImage image) {
  // The texture is written first, so a failed write returns before the manifest names a picture
  // that has no file.
  if (!image.WriteTtx(context.Out("Textures/" + name + ".ttx"))) return context.Fail("cannot write " + name);
  context.manifest.Add("texture", name, std::to_string(image.GetWidth()) + " " + std::to_string(image.GetHeight()));
  // The image is moved away here, so its width and height have to be read in the line before.
  context.manifest.AddPreview({name, nullptr, std::move(image)});
  return true;
}

// Adapts a plain function to a Recipe: the random source is dropped, and the sizes, which start
// out as whole numbers in sPicture, come back from double without loss.
Recipe Sized(void (*draw)(cairo_t* c, int w, int h)) {
  return [draw](cairo_t* c, double w, double h, cRandom&) { draw(c, static_cast<int>(w), static_cast<int>(h)); };
}

void AddPictureJobs(cJobList& jobs, const std::vector<sPicture>& pictures) {
  for (const sPicture& picture : pictures) {
    // The job holds its own copy of the picture, because the list may be a temporary, as the one
    // AddHudJobs passes. The inner lambda can capture by reference since Paint runs it before
    // returning.
    jobs.Add("picture " + picture.name, [picture](sJobContext& context) {
      cImage image = Paint(picture.width, picture.height, [&](cairo_t* c) {
        picture.draw(c, picture.width, picture.height, context.random);
      });
      return WritePicture(context, picture.name, std::move(image));
    });
  }
}

// ---------------------------------------------------------------------------
// Fills, strokes and paths.

void FillDown(cairo_t* c, double top, double bottom, std::initializer_list<std::pair<double, uint32_t>> stops,
              bool keep) {
  // Both ends lie at x 0, so the colour changes with y alone, whatever the path's horizontal
  // place.
  FillLinear(c, 0, top, 0, bottom, stops, keep);
}

void FillLinear(cairo_t* c, double x0, double y0, double x1, double y1,
                std::initializer_list<std::pair<double, uint32_t>> stops, bool keep) {
  cairo_pattern_t* fill = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStops(fill, stops);
  FillWith(c, fill, keep);
}

void FillRadial(cairo_t* c, double fx, double fy, double cx, double cy, double r,
                std::initializer_list<std::pair<double, uint32_t>> stops, bool keep) {
  // The first circle has radius 0, so the gradient starts from the point (fx, fy). Moving that
  // point off the centre shifts the highlight, as on a ball lit from one side. Beyond r the last
  // stop's colour goes on.
  cairo_pattern_t* fill = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
  AddStops(fill, stops);
  FillWith(c, fill, keep);
}

// Sets only colour and width; caps, joins and dashes are whatever the context last had. The width
// is measured under the transform in force at this call.
void Stroke(cairo_t* c, uint32_t argb, double width, bool keep) {
  SetColor(c, argb);
  cairo_set_line_width(c, width);
  keep ? cairo_stroke_preserve(c) : cairo_stroke(c);
}

void Glow(cairo_t* c, double cx, double cy, double r, uint32_t argb, double core) {
  const uint32_t rgb = argb & 0x00FFFFFFu;
  // Scales the colour's own alpha, so a translucent colour glows more weakly. With alpha 255 and
  // core 0.85 the centre gets 217 and the stop at 0.35 gets 119. The product must stay within 0 to
  // 255, or the shift loses its upper bits.
  const auto alpha = [&](double a) { return rgb | static_cast<uint32_t>(std::lround(a * (argb >> 24))) << 24; };
  cairo_arc(c, cx, cy, r, 0, 2 * kPi);
  // The last stop is the same colour with alpha 0, so the rim fades out without turning toward
  // black.
  FillRadial(c, cx, cy, cx, cy, r, {{0, alpha(core)}, {0.35, alpha(core * 0.55)}, {0.7, alpha(core * 0.15)}, {1, rgb}});
}

// Corner k lies at turn + k * 2 pi / sides, and y runs downward. Six sides with a turn of pi / 6
// put corners at 30, 90 and 150 degrees and so on: one points straight up, one straight down, and
// the left and right sides are upright.
void Polygon(cairo_t* c, double cx, double cy, double r, int sides, double turn) {
  for (int k = 0; k < sides; ++k) {
    const double a = turn + k * 2 * kPi / sides;
    k ? cairo_line_to(c, cx + r * std::cos(a), cy + r * std::sin(a)) : cairo_move_to(c, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(c);
}

// Walks 2 * points corners, even ones on the outer radius and odd ones on the inner. Four points
// give corners 45 degrees apart, with the tips at 0, 90, 180 and 270 degrees from the turn.
void Star(cairo_t* c, double cx, double cy, double outer, double inner, int points, double turn) {
  for (int k = 0; k < 2 * points; ++k) {
    const double a = turn + k * kPi / points, r = k % 2 ? inner : outer;
    k ? cairo_line_to(c, cx + r * std::cos(a), cy + r * std::sin(a)) : cairo_move_to(c, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(c);
}

// Adds a unit circle under a scaled transform, then restores the transform before anyone strokes
// it, so the pen keeps an even width. The path itself survives the restore. Neither radius may be
// 0, as cairo rejects a scale that cannot be inverted.
void Ellipse(cairo_t* c, double cx, double cy, double rx, double ry) {
  cairo_save(c);
  cairo_translate(c, cx, cy);
  cairo_scale(c, rx, ry);
  // Without a new subpath, cairo would draw a line from the current point to the start of the arc.
  cairo_new_sub_path(c);
  cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(c);
}

void DropPath(cairo_t* c, double cx, double cy, double r) {
  // A round belly of radius r whose sides meet in a point 1.9 r above its centre.
  cairo_new_sub_path(c);
  cairo_move_to(c, cx, cy - 1.9 * r);
  cairo_curve_to(c, cx + 0.35 * r, cy - 1.3 * r, cx + r, cy - 0.75 * r, cx + r, cy);
  // With y downward, the arc from 0 to pi runs through the bottom, from the right side where the
  // first curve ended to the left side where the next one starts.
  cairo_arc(c, cx, cy, r, 0, kPi);
  cairo_curve_to(c, cx - r, cy - 0.75 * r, cx - 0.35 * r, cy - 1.3 * r, cx, cy - 1.9 * r);
  cairo_close_path(c);
}

void Honeycomb(cairo_t* c, double w, double h, double r, uint32_t color, double line) {
  SetColor(c, color);
  cairo_set_line_width(c, line);
  // Cells with a corner up are sqrt(3) * r wide, and their rows interlock 1.5 * r apart. For r 30
  // that is about 52 across and 45 down, with odd rows moved by half a cell.
  const double dx = r * std::sqrt(3.0), dy = r * 1.5;
  // Starting at -1 and running past the far edges covers the borders with cut cells, so the lines
  // spill outside w x h and callers set a clip first. Row -1 counts as odd too, since -1 % 2 is -1
  // and not 0.
  for (int row = -1; row * dy < h + r; ++row) {
    for (int col = -1; col * dx < w + dx; ++col) {
      Polygon(c, col * dx + (row % 2 ? dx / 2 : 0), row * dy, r, 6, kPi / 6);
      // Cells are stroked one by one, so an edge shared by two cells is drawn twice and a
      // translucent colour comes out stronger there.
      cairo_stroke(c);
    }
  }
}

// ---------------------------------------------------------------------------
// The menu's pieces: dark honey panels with a cream rim and a honeycomb in
// the grain, so the menus' white and yellow lettering reads on them; dark
// glossy buttons.

void Panel(cairo_t* c, int w, int h) {
  const double inset = 6, radius = 40;
  // A soft shadow under the panel.
  for (int k = 0; k < 5; ++k) {
    // Each pass shrinks by 1 on every side and adds 5% black, so the shadow is faint at its rim
    // and denser inward. The first spans y 8 to h - 2, while the panel ends at h - 10, which
    // leaves the shadow showing below it.
    RoundedRectangle(c, inset + k - 2, inset + k + 2, w - 2 * inset - 2 * k + 4, h - 2 * inset - 2 * k + 2, radius);
    cairo_set_source_rgba(c, 0, 0, 0, 0.05);
    cairo_fill(c);
  }
  auto outline = [&] { RoundedRectangle(c, inset, inset, w - 2 * inset, h - 2 * inset - 4, radius); };
  outline();
  // The path is kept for the clip below, which uses it up; that is why the outline is built again
  // for the rim.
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
  // The 5 wide cream stroke covers the middle of the 10 wide brown one and leaves 2.5 of brown on
  // either side. The brown reaches 5 beyond the outline, which the inset of 6 keeps inside the
  // picture.
  Stroke(c, kBrown, 10, true);
  Stroke(c, kCream, 5);
}

void Button(cairo_t* c, int w, int h, bool arrow) {
  const double m = 4, radius = (h - 2 * m) / 2;
  // The shadow ends at h - 4 and the face at h - 7, so 3 units of it show beneath the button.
  RoundedRectangle(c, m, m + 2, w - 2 * m, h - 2 * m - 2, radius);
  cairo_set_source_rgba(c, 0, 0, 0, 0.25);
  cairo_fill(c);
  RoundedRectangle(c, m, m, w - 2 * m, h - 2 * m - 3, radius);
  // Dark chocolate: the captions drawn over it run from white to dark grey
  // over their whole glyph cells, so their letters, in the cells' middle,
  // come out light to middle grey (or yellow to red, yellow to green); the
  // menus dim a button not under the pointer to half its brightness. On a
  // dark face the letters stay the lighter, dimmed or not.
  FillDown(c, m, h - m, {{0, 0xFF60381A}, {0.5, 0xFF3A1E0A}, {1, 0xFF281204}}, true);
  Stroke(c, kInk, 3, true);
  // A cream line inside the edge, as the panels have.
  cairo_save(c);
  // Clipping to the face uses up the path and keeps the cream line from spilling over the edge.
  cairo_clip(c);
  RoundedRectangle(c, m + 2.5, m + 2.5, w - 2 * m - 5, h - 2 * m - 8, radius - 2.5);
  Stroke(c, 0x90FFF1CC, 2);
  cairo_restore(c);
  // The gloss over the upper half.
  RoundedRectangle(c, m + radius * 0.5, m + 4, w - 2 * m - radius, (h - 2 * m) * 0.38, radius * 0.6);
  FillDown(c, m, m + (h - 2 * m) * 0.42, {{0, 0x50FFE8B0}, {1, 0x06FFE8B0}});
  if (arrow) {
    // The arrow's place and size follow the corner radius: at h 64 the radius is 28, so its centre
    // is 37.6 from the right edge and it reaches 9.8 to either side.
    const double x = w - m - radius * 1.2, y = h / 2.0 - 1;
    cairo_move_to(c, x - radius * 0.35, y - radius * 0.45);
    cairo_line_to(c, x + radius * 0.35, y);
    cairo_line_to(c, x - radius * 0.35, y + radius * 0.45);
    cairo_close_path(c);
    SetColor(c, 0xFFFFFBEA);
    cairo_fill_preserve(c);
    Stroke(c, kBrown, 2.5);
  }
}

void Flower(cairo_t* c, double cx, double cy, double radius, int petals, uint32_t petal, uint32_t tip,
            uint32_t heart) {
  // The second layer lies on top, turned by half a petal's step, shorter, narrower and paler, so
  // its petals fill the gaps of the first. The flower therefore has twice `petals` petals.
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
      const uint32_t base = layer ? MixColor(petal, 0xFFFFFFFF, 0.15f) : petal;
      // The petal is drawn pointing up in its own rotated frame, so this one gradient from base to
      // tip turns along with it.
      FillLinear(c, 0, 0, 0, -len, {{0.1, ShadeColor(base, 0.64f)}, {0.45, base}, {1, tip}}, true);
      cairo_set_source_rgba(c, 0.3, 0.05, 0.15, 0.5);
      cairo_set_line_width(c, radius * 0.015);
      cairo_stroke(c);
      cairo_restore(c);
    }
  }
  cairo_arc(c, cx, cy, radius * 0.26, 0, 2 * kPi);
  FillRadial(c, cx - radius * 0.08, cy - radius * 0.08, cx, cy, radius * 0.26, {{0, 0xFFFFE566}, {1, heart}});
  // Seeds in the disc.
  for (int k = 0; k < 21; ++k) {
    // Each seed turns about 137.5 degrees from the last, and the square root gives each an equal
    // share of the area, so they do not crowd in the middle. The outermost lies at about 0.217 of
    // the radius, within the disc's 0.26.
    const double a = k * 2.39996, d = radius * 0.22 * std::sqrt((k + 0.5) / 21.0);
    cairo_arc(c, cx + d * std::cos(a), cy + d * std::sin(a), radius * 0.018, 0, 2 * kPi);
    cairo_set_source_rgba(c, 0.45, 0.2, 0.02, 0.7);
    cairo_fill(c);
  }
}

void Bee(cairo_t* c, double x, double y, double size) {
  cairo_save(c);
  cairo_translate(c, x, y);
  // From here on the coordinates are for a bee of size 100; line widths scale with them.
  cairo_scale(c, size / 100.0, size / 100.0);
  cairo_set_line_width(c, 3);
  // Wings behind the body.
  for (int k = 0; k < 2; ++k) {
    cairo_save(c);
    cairo_translate(c, -5 + k * 12, -28);
    cairo_rotate(c, -0.5 + k * 0.6);
    cairo_scale(c, 1, 0.55);
    cairo_arc(c, 0, -22, 24, 0, 2 * kPi);
    // Restoring before the stroke undoes the 0.55 squash, so the wing's outline has the same width
    // all round.
    cairo_restore(c);
    cairo_set_source_rgba(c, 0.85, 0.95, 1.0, 0.75);
    cairo_fill_preserve(c);
    cairo_set_source_rgba(c, 0.3, 0.4, 0.55, 0.8);
    cairo_stroke(c);
  }
  // Body with stripes.
  auto body = [c] { Ellipse(c, -6, 0, 38, 38 * 0.72); };
  body();
  SetColor(c, 0xFFF7C928);
  cairo_fill_preserve(c);
  cairo_save(c);
  cairo_clip(c);
  SetColor(c, kInk);
  for (int k = 0; k < 3; ++k) {
    cairo_rectangle(c, -34 + k * 17, -40, 8, 80);
    cairo_fill(c);
  }
  cairo_restore(c);
  // The clip used up the first body path, so it is built again; its outline then covers the ends
  // of the stripes.
  body();
  Stroke(c, kInk, 3);
  // Sting.
  cairo_move_to(c, -43, -3);
  cairo_line_to(c, -56, 2);
  cairo_line_to(c, -43, 7);
  cairo_close_path(c);
  // The sting takes the ink left as the source by the stroke before it. The pupil, smile and
  // antennae below rely on the last Stroke in the same way, so a colour change in between would
  // tint them.
  cairo_fill(c);
  // Head, eye and smile.
  cairo_arc(c, 40, -6, 22, 0, 2 * kPi);
  SetColor(c, 0xFFF5C332);
  cairo_fill_preserve(c);
  Stroke(c, kInk, 3);
  cairo_arc(c, 47, -12, 9, 0, 2 * kPi);
  SetColor(c, 0xFFFFFFFF);
  cairo_fill_preserve(c);
  Stroke(c, kInk, 3);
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
  // The second arc is joined to the first by a line, but under a fill that line encloses no area,
  // so just the two balls show.
  cairo_arc(c, 64, -44, 4, 0, 2 * kPi);
  cairo_fill(c);
  cairo_restore(c);
}

void Title(cairo_t* c, const char* text, double x, double y, double size, uint32_t top, uint32_t bottom) {
  UseFontFile(c, FontPath("DejaVuSans-Bold.ttf"));
  cairo_set_font_size(c, size);
  cairo_text_extents_t extents;
  cairo_text_extents(c, text, &extents);
  // Centres the visible ink rather than the advance: with width 40 and bearing 3 at x 100, the
  // origin is 77 and the letters cover 80 to 120. The font and size must be set before the extents
  // are measured.
  cairo_move_to(c, x - extents.width / 2 - extents.x_bearing, y);
  cairo_text_path(c, text);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  // The outline goes first and the fill covers its inner half, so 0.07 of the size shows around
  // the letters and their shapes stay full. The round join set above stays on in the context.
  Stroke(c, 0xFF3A1E06, size * 0.14, true);
  FillDown(c, y - size * 0.75, y, {{0, top}, {1, bottom}});
}

// ---------------------------------------------------------------------------
// Metals.

const sMetal kGold = {0xFFFFF4C0, 0xFFF2C23A, 0xFFA66E0C, 0xFF5E3A04};
const sMetal kSilver = {0xFFFFFFFF, 0xFFC9CEDA, 0xFF78808F, 0xFF3C404A};
const sMetal kBronze = {0xFFFFD9B0, 0xFFCF8448, 0xFF87461A, 0xFF4A2208};
const sMetal kUnwon = {0xC0989898, 0xC0989898, 0xC0989898, 0xC0686868};

void FillMetal(cairo_t* c, const sMetal& metal, double x0, double y0, double x1, double y1, double line) {
  // Equal light and dark mark a metal without sheen, as in kUnwon; a new metal that should shine
  // must have the two differ.
  if (metal.light == metal.dark) {
    // Not won: a flat silhouette.
    SetColor(c, metal.middle);
    cairo_fill_preserve(c);
  } else {
    // Two light ends around a dark band give the sheen. The path is kept, as the outline below
    // needs it.
    FillLinear(c, x0, y0, x1, y1,
               {{0, metal.light}, {0.28, metal.middle}, {0.55, metal.dark}, {0.78, metal.middle}, {1, metal.light}}, true);
  }
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  Stroke(c, metal.line, line);
}

// ---------------------------------------------------------------------------
// Flower kinds. The colours follow the kinds' models: a glance at an icon
// tells the kind the field shows.

namespace {
// The order matters: FlowerLook finds kind k at entry k + 1, with the mixed look first.
const sFlowerLook kLooks[] = {
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFE0A020, 7, sFlowerLook::kMixed},     // the mixed jar
    {0xFFF2BE1E, 0xFFFFE680, 0xFF7A4410, 14, sFlowerLook::kPointed},  // 0 sunflower yellow
    {0xFF3A66DC, 0xFF9CBCFF, 0xFF2A2A74, 10, sFlowerLook::kFringed},  // 1 cornflower blue
    {0xFFE0408A, 0xFFFFA8D0, 0xFFE0A010, 8, sFlowerLook::kPointed},   // 2 pink
    {0xFF7A48D6, 0xFFC8A8FF, 0xFFF2D040, 5, sFlowerLook::kRound},     // 3 violet
    {0xFFF07420, 0xFFFFB850, 0xFFB43A0C, 12, sFlowerLook::kRound},    // 4 orange
    {0xFFF2F0E6, 0xFFFFFFFF, 0xFFF0B020, 16, sFlowerLook::kPointed},  // 5 white
    {0xFFFF5AA0, 0xFFFFB0D4, 0xFF4E9A2A, 6, sFlowerLook::kCactus},    // 6 cactus
    {0xFFD01830, 0xFFF25A6A, 0xFF8A0A1A, 5, sFlowerLook::kRose},      // 7 rose
    {0xFF9A4AB0, 0xFFD8A0F0, 0xFF6A7A24, 9, sFlowerLook::kThistle},   // 8 weed
};
}  // namespace

// Kind 0 reads entry 1 and kind 8 entry 9; -1 and any other kind outside 0 to 8 fall back to entry
// 0, so the index stays in the table.
const sFlowerLook& FlowerLook(int kind) { return kLooks[kind < 0 || kind > 8 ? 0 : kind + 1]; }

namespace {
void RoundPetals(cairo_t* c, const sFlowerLook& look, double cx, double cy, double r) {
  for (int layer = 0; layer < 2; ++layer) {
    // The outer circles reach 0.56 + 0.42 = 0.98 of r, the inner ones 0.66, so the head stays
    // within its radius.
    const double d = r * (layer ? 0.36 : 0.56), pr = r * (layer ? 0.3 : 0.42);
    for (int k = 0; k < look.petals; ++k) {
      const double a = (k + 0.5 * layer) * 2 * kPi / look.petals - kPi / 2;
      const double px = cx + d * std::cos(a), py = cy + d * std::sin(a);
      cairo_arc(c, px, py, pr, 0, 2 * kPi);
      const uint32_t base = layer ? MixColor(look.petal, 0xFFFFFFFF, 0.12f) : look.petal;
      // The gradient is centred on the head, not on the petal, so each petal darkens toward the
      // middle of the flower.
      FillRadial(c, cx, cy, cx, cy, d + pr, {{0, ShadeColor(base, 0.7f)}, {0.6, base}, {1, look.tip}}, true);
      Stroke(c, 0x60300818, r * 0.03);
    }
  }
}

void FringedPetals(cairo_t* c, const sFlowerLook& look, double cx, double cy, double r) {
  for (int k = 0; k < look.petals; ++k) {
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_rotate(c, k * 2 * kPi / look.petals);
    // A trumpet that opens into three teeth.
    cairo_move_to(c, -r * 0.08, 0);
    cairo_line_to(c, -r * 0.3, -r * 0.82);
    cairo_line_to(c, -r * 0.18, -r * 0.96);
    cairo_line_to(c, -r * 0.08, -r * 0.84);
    cairo_line_to(c, 0, -r);
    cairo_line_to(c, r * 0.08, -r * 0.84);
    cairo_line_to(c, r * 0.18, -r * 0.96);
    cairo_line_to(c, r * 0.3, -r * 0.82);
    cairo_line_to(c, r * 0.08, 0);
    cairo_close_path(c);
    FillLinear(c, 0, 0, 0, -r, {{0, ShadeColor(look.petal, 0.6f)}, {0.5, look.petal}, {1, look.tip}}, true);
    Stroke(c, 0x70101040, r * 0.025);
    cairo_restore(c);
  }
}

void RosePetals(cairo_t* c, const sFlowerLook& look, double cx, double cy, double r) {
  // Rings of overlapping petals, darker toward the middle, closing in a spiral bud.
  for (int ring = 0; ring < 3; ++ring) {
    // The rings reach 1.0, 0.71 and 0.42 of r and are painted from the outside in, so each smaller
    // ring overlaps the one before.
    const double d = r * (0.5 - 0.17 * ring), pr = r * (0.5 - 0.12 * ring);
    const int n = look.petals;
    for (int k = 0; k < n; ++k) {
      const double a = (k + 0.37 * ring) * 2 * kPi / n;
      cairo_arc(c, cx + d * std::cos(a), cy + d * std::sin(a), pr, 0, 2 * kPi);
      const uint32_t base = ShadeColor(look.petal, 1.0f - 0.12f * ring);
      FillRadial(c, cx, cy, cx, cy, d + pr, {{0, look.heart}, {0.55, base}, {1, look.tip}}, true);
      Stroke(c, 0x90500008, r * 0.03);
    }
  }
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 26; ++k) {
    // The spiral grows from the centre to about 0.21 of r over 25 steps of 0.42 radians, some 1.7
    // turns.
    const double a = k * 0.42, d = r * 0.02 + r * 0.0075 * k;
    k ? cairo_line_to(c, cx + d * std::cos(a), cy + d * std::sin(a)) : cairo_move_to(c, cx, cy);
  }
  Stroke(c, 0xC0500010, r * 0.05);
}

void CactusHead(cairo_t* c, const sFlowerLook& look, double cx, double cy, double r) {
  // A round cactus with ribs and spines, crowned by a small flower.
  cairo_arc(c, cx, cy + r * 0.12, r * 0.86, 0, 2 * kPi);
  // For this kind the look's heart colour is the green of the body; the small flower on top gets a
  // yellow heart of its own.
  FillRadial(c, cx - r * 0.3, cy - r * 0.2, cx, cy, r, {{0, 0xFF9AD860}, {0.6, look.heart}, {1, 0xFF24561A}}, true);
  Stroke(c, 0xFF173C10, r * 0.05);
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4;
    cairo_move_to(c, cx, cy + r * 0.12);
    cairo_line_to(c, cx + r * 0.84 * std::cos(a), cy + r * 0.12 + r * 0.84 * std::sin(a));
    Stroke(c, 0x5020480F, r * 0.03);
    for (int s = 1; s <= 2; ++s) {
      // Two crossed spines per rib, at 0.38 and 0.76 of r, stand 0.3 radians beside it and within
      // the body's 0.86.
      const double px = cx + r * 0.38 * s * std::cos(a + 0.3), py = cy + r * 0.12 + r * 0.38 * s * std::sin(a + 0.3);
      cairo_move_to(c, px - r * 0.06, py - r * 0.06);
      cairo_line_to(c, px + r * 0.06, py + r * 0.06);
      cairo_move_to(c, px + r * 0.06, py - r * 0.06);
      cairo_line_to(c, px - r * 0.06, py + r * 0.06);
      Stroke(c, 0xE0FFF6D8, r * 0.025);
    }
  }
  Flower(c, cx, cy - r * 0.3, r * 0.42, look.petals, look.petal, look.tip, 0xFFF0D040);
}

void ThistleHead(cairo_t* c, const sFlowerLook& look, double cx, double cy, double r) {
  // A rosette of jagged leaves under a spiky purple tuft.
  for (int k = 0; k < look.petals; ++k) {
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_rotate(c, k * 2 * kPi / look.petals);
    cairo_move_to(c, 0, 0);
    for (int j = 0; j <= 6; ++j) {
      // The sine brings the width to 0 at both ends, and odd steps are 1.35 times wider, which
      // makes the teeth: 0.17 of r at step 2, 0.27 at step 3. The second loop must use the same
      // formula to mirror this side on the way back.
      const double t = j / 6.0, wide = r * 0.2 * std::sin(t * kPi) * (j % 2 ? 1.35 : 1.0);
      cairo_line_to(c, wide, -r * t);
    }
    for (int j = 6; j >= 0; --j) {
      const double t = j / 6.0, wide = r * 0.2 * std::sin(t * kPi) * (j % 2 ? 1.35 : 1.0);
      cairo_line_to(c, -wide, -r * t);
    }
    cairo_close_path(c);
    FillLinear(c, 0, 0, 0, -r, {{0, 0xFF4A5A18}, {1, look.heart}}, true);
    Stroke(c, 0xFF2A3208, r * 0.025);
    cairo_restore(c);
  }
  Star(c, cx, cy, r * 0.42, r * 0.2, 14, 0);
  FillRadial(c, cx, cy, cx, cy, r * 0.42, {{0, look.tip}, {1, look.petal}}, true);
  Stroke(c, 0xFF40104C, r * 0.03);
}

void MixedPetals(cairo_t* c, double cx, double cy, double r) {
  // Seven petals, each of another kind's colour: the mixed jar.
  for (int k = 0; k < 7; ++k) {
    // Takes the colours of kinds 0 to 6 from the table, so a change to one of those looks changes
    // this icon too.
    const sFlowerLook& kind = FlowerLook(k);
    const double a = k * 2 * kPi / 7 - kPi / 2;
    cairo_arc(c, cx + r * 0.55 * std::cos(a), cy + r * 0.55 * std::sin(a), r * 0.4, 0, 2 * kPi);
    FillRadial(c, cx, cy, cx, cy, r, {{0.3, ShadeColor(kind.petal, 0.75f)}, {0.7, kind.petal}, {1, kind.tip}}, true);
    Stroke(c, 0x60300818, r * 0.03);
  }
}
}  // namespace

void FlowerHead(cairo_t* c, int kind, double cx, double cy, double r) {
  const sFlowerLook& look = FlowerLook(kind);
  switch (look.shape) {
    // Flower draws two layers, so the count is halved: 14 petals become 7 per layer. An odd count
    // would lose one.
    case sFlowerLook::kPointed: Flower(c, cx, cy, r, look.petals / 2, look.petal, look.tip, look.heart); return;
    case sFlowerLook::kCactus: CactusHead(c, look, cx, cy, r); return;
    case sFlowerLook::kThistle: ThistleHead(c, look, cx, cy, r); return;
    case sFlowerLook::kRose: RosePetals(c, look, cx, cy, r); return;
    case sFlowerLook::kRound: RoundPetals(c, look, cx, cy, r); break;
    case sFlowerLook::kFringed: FringedPetals(c, look, cx, cy, r); break;
    case sFlowerLook::kMixed: MixedPetals(c, cx, cy, r); break;
  }
  // Just the round, fringed and mixed heads get here; the others returned above because they draw
  // their own middle.
  cairo_arc(c, cx, cy, r * 0.27, 0, 2 * kPi);
  FillRadial(c, cx - r * 0.08, cy - r * 0.08, cx, cy, r * 0.27, {{0, 0xFFFFE566}, {1, look.heart}}, true);
  Stroke(c, 0x80301000, r * 0.03);
}
