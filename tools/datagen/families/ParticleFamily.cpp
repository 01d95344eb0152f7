/*
 * Paints small sprite sheets for particles and grass, four frames to a sheet, and hands them over
 * as picture jobs. A table pairs each picture's name and size with a frame painter; one shared
 * routine splits the canvas into quarters and calls the painter once per quarter, with the origin
 * at that quarter's corner. Painters size their shapes mainly as fractions of the cell, while
 * outline widths are fixed numbers. One random generator runs through the four frames in order, so
 * an extra draw in an early frame changes the later ones.
 */
#include "families/ParticleFamily.h"

#include <cmath>
#include <vector>

#include "families/GuiStyle.h"
#include "kit/Atlas.h"
#include "kit/Noise.h"

namespace {

// Draws frame k of a two by two sheet into its cell, in cell units of `cell`.
using Frame = void (*)(cairo_t* c, int k, double cell, cRandom& random);

void Sheet(cairo_t* c, double w, Frame frame, cRandom& random) {
  const double cell = w / 2;
  for (int k = 0; k < 4; ++k) {
    cairo_save(c);
    // Frames run left to right, then down: k = 2 gives column 0, row 1, the lower left cell.
    cairo_translate(c, (k % 2) * cell, (k / 2) * cell);
    cairo_rectangle(c, 0, 0, cell, cell);
    // The clip keeps a shape that overshoots its cell out of the neighbouring frame; the restore
    // below undoes it together with the shift and any line settings the painter left.
    cairo_clip(c);
    frame(c, k, cell, random);
    cairo_restore(c);
  }
}

// Takes the alpha of the frame's pixels down by value noise, so puffs have a grain.
void Grain(cairo_t* c, double cell, uint32_t seed, double strength) {
  // Pixels are edited in memory behind cairo's back, so pending drawing is flushed first and the
  // surface marked dirty afterwards.
  cairo_surface_t* target = cairo_get_target(c);
  cairo_surface_flush(target);
  double ox = 0, oy = 0;
  // Only the cell's corner is converted to device space; the loops then step pixel by pixel, which
  // relies on one user unit being one pixel.
  cairo_user_to_device(c, &ox, &oy);
  const int32_t stride = cairo_image_surface_get_stride(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const auto n = static_cast<int32_t>(cell);
  for (int32_t y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y + static_cast<int32_t>(oy)) * stride);
    for (int32_t x = 0; x < n; ++x) {
      const float g = FractalNoise2(x * 6.0f / n, y * 6.0f / n, seed, 3);
      // With strength 0.35, noise of 0 keeps 0.65 of a pixel and 0.5 keeps 0.93; from 0.625 up the
      // cap below leaves it whole.
      const double keep = 1.0 - strength + strength * 1.6 * g;
      uint32_t& p = row[x + static_cast<int32_t>(ox)];
      uint32_t out = 0;
      // All four bytes shrink by the same factor because cairo stores colour premultiplied by
      // alpha; lowering alpha alone would leave colour larger than its alpha.
      for (int shift = 0; shift <= 24; shift += 8) {
        const double v = std::fmin(255.0, ((p >> shift) & 0xFF) * std::fmin(1.0, keep));
        out |= static_cast<uint32_t>(v) << shift;
      }
      p = out;
    }
  }
  cairo_surface_mark_dirty(target);
}

// Smoke: soft white puffs of a few lumps each; the particles' colours grey them.
void SmokeFrame(cairo_t* c, int k, double cell, cRandom& random) {
  const double m = cell / 2;
  const int lumps = 5 + k;
  for (int j = 0; j < lumps; ++j) {
    // An evenly spread distance, not area, crowds the lumps towards the middle, so the puff is
    // densest there.
    const double a = random.Range(0, 2 * kPi), d = random.Range(0, 0.22f) * cell;
    Glow(c, m + d * std::cos(a), m + d * std::sin(a), cell * random.Range(0.22f, 0.3f), 0xFFFFFFFF, 1.0);
  }
  // Comes last since it works on pixels already painted; the seed differs by frame so that no two
  // share a grain.
  Grain(c, cell, 101 + k, 0.35);
}

// Fire and rain: two hot puffs, then a falling streak and a drop (the rain takes frames 2 and 3).
void FireRainFrame(cairo_t* c, int k, double cell, cRandom&) {
  const double m = cell / 2;
  if (k < 2) {
    if (k == 0) {
      Glow(c, m, m, cell * 0.48, 0xFFFFF0C0, 1.0);
      Glow(c, m, m, cell * 0.22, 0xFFFFFFFF, 1.0);
    } else {
      for (int j = 0; j < 3; ++j) {
        // Each pass starts its tip 4 units lower but ends at the same foot, so the translucent
        // layers pile up into a denser core.
        cairo_move_to(c, m, cell * 0.06 + j * 4);
        cairo_curve_to(c, m + cell * 0.3, m - cell * 0.05, m + cell * 0.3, cell * 0.85, m, cell * 0.92);
        cairo_curve_to(c, m - cell * 0.3, cell * 0.85, m - cell * 0.3, m - cell * 0.05, m, cell * 0.06 + j * 4);
        FillRadial(c, m, cell * 0.65, m, cell * 0.65, cell * 0.45, {{0, 0xE0FFFFFF}, {0.6, 0x90FFE8B0}, {1, 0x00FFD080}});
      }
    }
    Grain(c, cell, 201 + k, 0.3);
    return;
  }
  if (k == 2) {
    cairo_move_to(c, m, cell * 0.05);
    cairo_line_to(c, m, cell * 0.95);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    // The streak fades in from its top and is strongest at the lower, leading end.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, cell);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 1);
    cairo_set_source(c, fade);
    cairo_set_line_width(c, cell * 0.07);
    cairo_stroke(c);
    // The context holds its own reference to the pattern, so this releases only the one from its
    // creation.
    cairo_pattern_destroy(fade);
  } else {
    DropPath(c, m, cell * 0.62, cell * 0.16);
    FillRadial(c, m - 3, cell * 0.55, m, cell * 0.62, cell * 0.3, {{0, 0xFFFFFFFF}, {1, 0xA0E0F0FF}});
  }
}

// Compost: crumbs of a light earth that the particles' colours darken.
void CompostFrame(cairo_t* c, int k, double cell, cRandom& random) {
  const double m = cell / 2;
  if (k == 3) {
    // A bit of leaf.
    cairo_move_to(c, cell * 0.15, cell * 0.7);
    cairo_curve_to(c, cell * 0.3, cell * 0.15, cell * 0.75, cell * 0.1, cell * 0.88, cell * 0.3);
    cairo_curve_to(c, cell * 0.75, cell * 0.75, cell * 0.4, cell * 0.85, cell * 0.15, cell * 0.7);
    FillLinear(c, 0, cell, cell, 0, {{0, 0xFFB8A060}, {1, 0xFFE8D090}}, true);
    Stroke(c, 0xFF6A5020, 2);
    return;
  }
  // Frames 0, 1 and 2 get 4, 7 and 10 crumbs. The farthest reaches 0.3 + 0.16 = 0.46 of a cell
  // from the middle, just inside the edge.
  const int crumbs = 4 + 3 * k;
  for (int j = 0; j < crumbs; ++j) {
    const double a = random.Range(0, 2 * kPi), d = random.Range(0, 0.3f) * cell;
    const double r = cell * random.Range(0.06f, 0.16f);
    Polygon(c, m + d * std::cos(a), m + d * std::sin(a), r, 5 + j % 3, random.Range(0, kPi));
    FillRadial(c, m - r, m - r, m, m, cell * 0.5, {{0, 0xFFF2DEB0}, {1, 0xFFB08A58}}, true);
    Stroke(c, 0xC06A4A20, 1.2);
  }
}

// Stars: a five-pointed star, a sparkle, a round glint and a twinkle, white.
void StarFrame(cairo_t* c, int k, double cell, cRandom&) {
  const double m = cell / 2;
  Glow(c, m, m, cell * 0.5, 0xFFFFFFFF, 0.5);
  switch (k) {
    case 0: Star(c, m, m, cell * 0.42, cell * 0.18, 5, -kPi / 2); break;
    case 1: Star(c, m, m, cell * 0.46, cell * 0.08, 4, 0); break;
    case 2: cairo_arc(c, m, m, cell * 0.2, 0, 2 * kPi); break;
    default:
      // Long rays lie on the diagonals and shorter ones upright and level, filled together below
      // as one path.
      Star(c, m, m, cell * 0.46, cell * 0.05, 4, kPi / 4);
      cairo_new_sub_path(c);
      Star(c, m, m, cell * 0.28, cell * 0.05, 4, 0);
      break;
  }
  Ink(c, 0xFFFFFFFF);
  cairo_fill(c);
}

// Grass tiles: blades rooted at the tile's foot, pale so a foliage control's colour tints them.
void GrassFrame(cairo_t* c, int k, double cell, cRandom& random) {
  const int blades = k == 1 ? 22 : 13;
  for (int j = 0; j < blades; ++j) {
    const double root = cell * random.Range(0.15f, 0.85f);
    const double height = cell * (k == 1 ? random.Range(0.35f, 0.6f) : random.Range(0.55f, 0.95f));
    // A tip may land between 0.15 - 0.25 = -0.1 and 0.85 + 0.25 = 1.1 cells across, so some blades
    // are cut at the tile's sides.
    const double lean = cell * random.Range(-0.25f, 0.25f), wide = cell * random.Range(0.03f, 0.06f);
    cairo_move_to(c, root - wide, cell);
    cairo_curve_to(c, root - wide, cell - height * 0.5, root + lean * 0.5, cell - height * 0.8, root + lean, cell - height);
    cairo_curve_to(c, root + lean * 0.5 + wide * 0.3, cell - height * 0.75, root + wide, cell - height * 0.4, root + wide, cell);
    cairo_close_path(c);
    FillDown(c, cell - height, cell, {{0, 0xFFFFFFF0}, {0.6, 0xFFE4F0D8}, {1, 0xFFA8B8A0}}, true);
    Stroke(c, 0x40506040, 1);
  }
  if (k == 2) {
    // Clover leaves among the blades.
    for (int j = 0; j < 3; ++j) {
      const double x = cell * (0.25 + 0.25 * j), y = cell * (0.62 + 0.1 * (j % 2));
      for (int l = 0; l < 3; ++l) {
        // Three leaves a third of a turn apart, the first pointing up; each circle's radius equals
        // its offset, so they meet at the stem.
        const double a = l * 2 * kPi / 3 - kPi / 2;
        cairo_arc(c, x + cell * 0.06 * std::cos(a), y + cell * 0.06 * std::sin(a), cell * 0.06, 0, 2 * kPi);
        Ink(c, 0xFFF4FFEC);
        cairo_fill_preserve(c);
        Stroke(c, 0x60506040, 1);
      }
    }
  }
  if (k == 3) {
    // Small white flowers on their stalks.
    for (int j = 0; j < 3; ++j) {
      const double x = cell * (0.28 + 0.22 * j), y = cell * (0.3 + 0.12 * (j % 2));
      cairo_move_to(c, x, cell);
      cairo_line_to(c, x, y);
      Stroke(c, 0xFFC8D8B8, 2);
      Star(c, x, y, cell * 0.07, cell * 0.035, 5, 0);
      Ink(c, 0xFFFFFFFF);
      cairo_fill(c);
      cairo_arc(c, x, y, cell * 0.02, 0, 2 * kPi);
      Ink(c, 0xFFFFF0A0);
      cairo_fill(c);
    }
  }
}

std::vector<sPicture> ParticlePictures() {
  auto sheet = [](Frame frame) {
    // The painter is captured by value because the returned function outlives this call. The
    // height is ignored, so sheets have to be square.
    return [frame](cairo_t* c, double w, double, cRandom& random) { Sheet(c, w, frame, random); };
  };
  return {
      {"Particles/sprites_smoke", 256, 256, sheet(SmokeFrame)},
      {"Particles/sprites_fire_rain", 128, 128, sheet(FireRainFrame)},
      {"Particles/sprites_compost", 128, 128, sheet(CompostFrame)},
      {"Particles/sprites_stars", 128, 128, sheet(StarFrame)},
      {"Particles/foliage_grass_01", 256, 256, sheet(GrassFrame)},
  };
}

}  // namespace

void AddParticleJobs(cJobList& jobs) { AddPictureJobs(jobs, ParticlePictures()); }
