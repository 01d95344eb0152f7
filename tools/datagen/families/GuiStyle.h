#pragma once
// The house style of the game's 2-D pictures, shared by the picture
// families: dark honey panels with a cream rim, dark glossy buttons,
// cartoon bees and flowers, lettering from the DejaVu files; and the job
// that paints a picture at its size and writes it where the game reads it.

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "kit/Cairo.h"
#include "kit/Jobs.h"

constexpr double kPi = 3.14159265358979;
constexpr uint32_t kCream = 0xFFFFF1CC, kBrown = 0xFF7A420C, kInk = 0xFF2B1D12;

// Draws a picture at its size; the random numbers are the job's own.
using Recipe = std::function<void(cairo_t* c, double w, double h, cRandom& random)>;

// One picture of a family's table: the texture's name below Textures/, its
// size (a widget takes the size of its picture), and how it is drawn.
struct sPicture {
  std::string name;
  int32_t width, height;
  Recipe draw;
};

// A recipe from a drawing function that takes the picture's size.
Recipe Sized(void (*draw)(cairo_t* c, int w, int h));

// A job per picture.
void AddPictureJobs(cJobList& jobs, const std::vector<sPicture>& pictures);
// Paints a picture of that size.
cImage Paint(int32_t width, int32_t height, const std::function<void(cairo_t*)>& draw);
// Writes a finished picture as "Textures/" + name + ".ttx", with its manifest line and its preview.
bool WritePicture(sJobContext& context, const std::string& name, cImage image);

// Sets an ARGB colour as the source (SetColor of the kit, shorter).
inline void Ink(cairo_t* c, uint32_t argb) { SetColor(c, argb); }
// Fills the current path with a gradient through ARGB stops, down from `top` to `bottom`,
// or along any line; the path stays when asked.
void FillDown(cairo_t* c, double top, double bottom, std::initializer_list<std::pair<double, uint32_t>> stops,
              bool keep = false);
void FillLinear(cairo_t* c, double x0, double y0, double x1, double y1,
                std::initializer_list<std::pair<double, uint32_t>> stops, bool keep = false);
// Fills the current path with a radial gradient from (fx, fy) out to radius r around (cx, cy).
void FillRadial(cairo_t* c, double fx, double fy, double cx, double cy, double r,
                std::initializer_list<std::pair<double, uint32_t>> stops, bool keep = false);
// Strokes the current path in a colour and width, keeping the path when asked.
void Stroke(cairo_t* c, uint32_t argb, double width, bool keep = false);
// A soft round glow of a colour, its alpha falling from `core` at the centre to 0 at r.
void Glow(cairo_t* c, double cx, double cy, double r, uint32_t argb, double core = 1.0);

// Paths (no fill): a regular polygon, a star, an ellipse, a drop whose point is up.
void Polygon(cairo_t* c, double cx, double cy, double r, int sides, double turn);
void Star(cairo_t* c, double cx, double cy, double outer, double inner, int points, double turn);
void Ellipse(cairo_t* c, double cx, double cy, double rx, double ry);
void DropPath(cairo_t* c, double cx, double cy, double r);
// Honeycomb lines over a w x h area.
void Honeycomb(cairo_t* c, double w, double h, double r, uint32_t color, double line);

// The menu's panel and button.
void Panel(cairo_t* c, int w, int h);
void Button(cairo_t* c, int w, int h, bool arrow);
// A flower of n petals (two layers) around a centre.
void Flower(cairo_t* c, double cx, double cy, double radius, int petals, uint32_t petal, uint32_t tip, uint32_t heart);
// A cartoon bee facing right, its body `size` long, centred on (x, y).
void Bee(cairo_t* c, double x, double y, double size);
// Outlined lettering, its baseline centred at (x, y).
void Title(cairo_t* c, const char* text, double x, double y, double size, uint32_t top, uint32_t bottom);
// Metal in three grades and the grey of a thing not yet won: light, middle, dark.
struct sMetal {
  uint32_t light, middle, dark, line;
};
extern const sMetal kGold, kSilver, kBronze, kUnwon;
// Fills the current path with the metal, lit from the top left, and outlines it.
void FillMetal(cairo_t* c, const sMetal& metal, double x0, double y0, double x1, double y1, double line = 2.5);

// A flower kind's look, for icons and gizmos (kinds 0-7, 8 the weed, and
// the mixed jar's icon as kind -1).
struct sFlowerLook {
  uint32_t petal, tip, heart;
  int petals;
  enum eShape { kRound, kPointed, kFringed, kRose, kCactus, kThistle, kMixed } shape;
};
const sFlowerLook& FlowerLook(int kind);
// A flower head of that kind seen from above, in a circle of radius r.
void FlowerHead(cairo_t* c, int kind, double cx, double cy, double r);
