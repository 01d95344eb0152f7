/*
 * Lays out and draws one tall picture of the manifest's previews, models above and plain pictures
 * below. The pictures are placed in a first pass, because the sheet's height must be known before
 * its surface is made. The drawing pass then walks the previews in the same order and takes the
 * stored places one by one. The height formula and the steps of y in the drawing describe the same
 * layout and have to change together.
 */
#include "kit/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "kit/Cairo.h"
#include "kit/Mesh.h"
#include "kit/Raster.h"

namespace {
constexpr int32_t kView = 200;
constexpr int32_t kCell = 170;
// Models stand in columns (three views and the texture each), so a few
// hundred of them still fit a picture's height.
constexpr int32_t kModelColumns = 3;
// Three views and a texture, each with a gap of 12, and 30 between columns: 4 * 212 + 30 = 878.
constexpr int32_t kModelWidth = 4 * (kView + 12) + 30;
constexpr int32_t kWidth = 40 + kModelColumns * kModelWidth;

// Needs a preview with a mesh. The triangles point at the preview's picture, so the preview must
// outlive them.
std::vector<sViewTriangle> Triangles(const sPreview& preview) {
  std::vector<sViewTriangle> out;
  const auto& vertices = preview.mesh->GetVertices();
  for (const sMeshTriangle& t : preview.mesh->GetTriangles()) {
    sViewTriangle v;
    for (int k = 0; k < 3; ++k) {
      const sMeshVertex& m = vertices[t.corners[k]];
      v.p[k] = m.position;
      v.uv[k][0] = m.u, v.uv[k][1] = m.v;
    }
    v.texture = &preview.picture;
    out.push_back(v);
  }
  return out;
}

void Label(cairo_t* cairo, double x, double y, const std::string& text, double size) {
  SetColor(cairo, 0xFF302418);
  cairo_set_font_size(cairo, size);
  cairo_move_to(cairo, x, y);
  cairo_show_text(cairo, text.c_str());
}

// Shows through where a picture is transparent. The last squares are cut to fit: a width of 25
// gives 10, 10 and 5.
void Checkers(cairo_t* cairo, double x, double y, double w, double h) {
  for (int j = 0; j * 10 < h; ++j) {
    for (int i = 0; i * 10 < w; ++i) {
      SetColor(cairo, (i + j) % 2 ? 0xFFC8C8C8 : 0xFFF0F0F0);
      cairo_rectangle(cairo, x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
      cairo_fill(cairo);
    }
  }
}
}  // namespace

bool WriteContactSheet(const cManifest& manifest, const std::string& path) {
  const std::vector<const sPreview*> previews = manifest.GetPreviews();
  size_t models = 0;
  for (const sPreview* p : previews) models += p->mesh ? 1 : 0;
  // Pictures flow in rows of cells; a large one takes a square of two by two.
  const int32_t perRow = (kWidth - 40) / kCell;
  struct sPlace {
    int32_t x, y, span;
  };
  std::vector<sPlace> places;
  int32_t column = 0, rowTop = 0, rowHeight = 1;
  for (const sPreview* p : previews) {
    if (p->mesh) continue;
    const int32_t span = p->picture.GetWidth() >= 512 || p->picture.GetHeight() >= 512 ? 2 : 1;
    // A wide sheet row has (2674 - 40) / 170 = 15 cells, so seven large pictures fit and an eighth
    // starts the next row, below the tallest entry of this one.
    if (column + span > perRow) column = 0, rowTop += rowHeight, rowHeight = 1;
    places.push_back({column, rowTop, span});
    column += span;
    rowHeight = std::max(rowHeight, span);
  }
  const int32_t rows = places.empty() ? 0 : rowTop + rowHeight;
  // Rounds up, so 7 models in 3 columns take 3 rows.
  const int32_t modelRows = static_cast<int32_t>((models + kModelColumns - 1) / kModelColumns);
  // With 3 model rows and 2 picture rows: 70 + 3 * 240 + 40 + 2 * 210 + 20 = 1270.
  const int32_t height = 70 + modelRows * (kView + 40) + 40 + rows * (kCell + 40) + 20;
  cairo_surface_t* sheet = NewSurface(kWidth, height);
  cairo_t* cairo = cairo_create(sheet);
  SetColor(cairo, 0xFFF4EEDF);
  cairo_paint(cairo);
  UseFontFile(cairo, FontPath("DejaVuSans-Bold.ttf"));
  Label(cairo, 20, 40, "Kestrova: Velloran - the generated models and pictures", 24);
  int32_t y = 70, modelColumn = 0;
  for (const sPreview* p : previews) {
    if (!p->mesh) continue;
    const int32_t left = 20 + modelColumn * kModelWidth;
    Label(cairo, left, y + 16, p->name, 16);
    const std::vector<sViewTriangle> triangles = Triangles(*p);
    int32_t x = left;
    for (eView view : {kViewFront, kViewSide, kViewTop}) {
      cImage frame(kView, kView);
      frame.Fill(0xFFDCE6EE);
      DrawView(frame, triangles, view);
      cairo_surface_t* image = ToSurface(frame);
      cairo_set_source_surface(cairo, image, x, y + 24);
      cairo_paint(cairo);
      // The context keeps its own reference to its source, so this one can be dropped at once.
      cairo_surface_destroy(image);
      x += kView + 12;
    }
    Checkers(cairo, x, y + 24, kView, kView);
    cairo_surface_t* texture = ToSurface(p->picture);
    cairo_save(cairo);
    cairo_translate(cairo, x, y + 24);
    // Stretches the texture to a square whatever its shape; save and restore keep the scale off
    // later drawing.
    cairo_scale(cairo, static_cast<double>(kView) / p->picture.GetWidth(), static_cast<double>(kView) / p->picture.GetHeight());
    cairo_set_source_surface(cairo, texture, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(texture);
    if (++modelColumn == kModelColumns) modelColumn = 0, y += kView + 40;
  }
  // A last row that is not full has not moved y yet.
  if (modelColumn) y += kView + 40;
  y += 20;
  size_t next = 0;
  for (const sPreview* p : previews) {
    if (p->mesh) continue;
    // Places exist for pictures alone, so next advances only past the mesh test.
    const sPlace& place = places[next++];
    const int32_t x = 20 + place.x * kCell, top = y + place.y * (kCell + 40);
    // A large picture also gains the label space between its two rows: across is 340 - 10 = 330
    // and down is 330 + 40 = 370.
    const double across = place.span * kCell - 10.0, down = across + (place.span - 1) * 40.0;
    // The limit of 1 keeps small pictures at their own size, while 1024 x 512 in a large place
    // shrinks by 330 / 1024.
    const double fit = std::min({1.0, across / p->picture.GetWidth(), down / p->picture.GetHeight()});
    Checkers(cairo, x, top, p->picture.GetWidth() * fit, p->picture.GetHeight() * fit);
    cairo_surface_t* image = ToSurface(p->picture);
    cairo_save(cairo);
    cairo_translate(cairo, x, top);
    cairo_scale(cairo, fit, fit);
    cairo_set_source_surface(cairo, image, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(image);
    const std::string size = std::to_string(p->picture.GetWidth()) + " x " + std::to_string(p->picture.GetHeight());
    Label(cairo, x, top + p->picture.GetHeight() * fit + 12, p->name, 10);
    Label(cairo, x, top + p->picture.GetHeight() * fit + 25, size, 10);
  }
  cairo_destroy(cairo);
  const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok;
}
