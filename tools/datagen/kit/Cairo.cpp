/*
 * Converts pictures between straight alpha and cairo's premultiplied pixels, and supplies fonts,
 * paths and colours for drawing on them. Drawing usually runs from NewSurface or ToSurface,
 * through a context, to FromSurface. The font cache is the one state shared between calls, and a
 * lock guards it.
 */
#include "kit/Cairo.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>

#include "kit/Atlas.h"

cairo_surface_t* NewSurface(int32_t width, int32_t height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

cImage FromSurface(cairo_surface_t* surface) {
  // Cairo may hold back drawing, so the flush has to come before the pixels are read.
  cairo_surface_flush(surface);
  const int32_t w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // Rows can be padded, so they are stepped by the stride in bytes and not by width * 4.
  const int32_t stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  cImage image(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint32_t out = a << 24;
      if (a > 0) {
        for (int shift = 0; shift <= 16; shift += 8) {
          // Half of alpha is added to round to nearest: 64 under alpha 128 gives (16320 + 64) /
          // 128 = 128. The cap at 255 covers a channel larger than its alpha.
          const uint32_t c = ((p >> shift) & 0xFF) * 255 + a / 2;
          out |= std::min<uint32_t>(255, c / a) << shift;
        }
      }
      image.Set(x, y, out);
    }
  }
  BleedColor(image, 3);
  return image;
}

// The caller destroys the surface. Colour under alpha 0 becomes 0 here and does not survive a
// round trip.
cairo_surface_t* ToSurface(const cImage& image) {
  cairo_surface_t* surface = NewSurface(image.GetWidth(), image.GetHeight());
  cairo_surface_flush(surface);
  const int32_t stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      const uint32_t p = image.Get(x, y);
      const uint32_t a = p >> 24;
      uint32_t out = a << 24;
      for (int shift = 0; shift <= 16; shift += 8) out |= (((p >> shift) & 0xFF) * a + 127) / 255 << shift;
      row[x] = out;
    }
  }
  // Tells cairo that the pixels changed behind its back, so it does not draw from a stale copy.
  cairo_surface_mark_dirty(surface);
  return surface;
}

namespace {
// One FreeType face per font file for the whole run, shared by the threads
// under one lock while a face is made; cairo locks its own use of them.
std::mutex& FaceLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

bool UseFontFile(cairo_t* cairo, const std::string& path) {
  static FT_Library library = nullptr;
  static std::map<std::string, cairo_font_face_t*> faces;
  std::lock_guard<std::mutex> hold(FaceLock());
  if (!library && FT_Init_FreeType(&library) != 0) return false;
  auto found = faces.find(path);
  if (found == faces.end()) {
    FT_Face face = nullptr;
    // A file that fails to open is not remembered, so a later call tries it again.
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return false;
    // The cairo face uses the FreeType face without owning it, so both stay alive in the cache
    // until the process ends.
    found = faces.emplace(path, cairo_ft_font_face_create_for_ft_face(face, 0)).first;
  }
  cairo_set_font_face(cairo, found->second);
  return true;
}

std::string FontPath(const char* file) { return std::string("/usr/share/fonts/truetype/dejavu/") + file; }

// Adds a closed path and leaves the painting to the caller. The radius is cut to half the shorter
// side: 40 by 10 with radius 8 uses 5.
void RoundedRectangle(cairo_t* cairo, double x, double y, double w, double h, double r) {
  r = std::fmin(r, std::fmin(w, h) / 2);
  // Without a new sub-path, cairo would join the current point to the first arc with a line.
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cairo, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cairo, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cairo, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cairo);
}

void SetColor(cairo_t* cairo, uint32_t argb) {
  cairo_set_source_rgba(cairo, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}
