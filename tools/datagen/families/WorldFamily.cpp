#include "families/WorldFamily.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "families/Layout.h"
#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;

// ---------------------------------------------------------------------------
// The themes: the ground's and the sky's colours, the soil of the beds and
// the colour the grass blades are tinted with.

enum eTheme { kMeadow, kRiverside, kAutumn, kCanyon, kThemes };

struct sTheme {
  const char* name;            // "Worlds/ground_<name>", "Worlds/sky_<name>"
  const char* groundTexture;   // nine characters each
  const char* skyTexture;
  uint32_t grass, patch, speck;  // the ground: its colour, its broad patches, small flecks
  uint32_t zenith, horizon, cloud;
  uint32_t soil, edge;         // the beds and their border
  uint32_t path;
  uint32_t blades;             // grass blades' tint (their material doubles it)
  float hills;                 // how high the hills around the field rise
};

const sTheme kThemeTable[kThemes] = {
    // name        ground        sky           grass       patch       speck       zenith      horizon     cloud       soil        edge        path        blades      hills
    {"meadow",    "grnd_mead", "skymeadow", 0xFF7A9A4A, 0xFF8AA452, 0xFFB8C878, 0xFF3A7AD0, 0xFFA8CCEC, 0xFFFFFFFF, 0xFF5A3E26, 0xFF9A9488, 0xFFC8A878, 0xFF4F7231, 70.0f},
    {"riverside", "grnd_rivr", "skyriver1", 0xFF628E46, 0xFF72A04E, 0xFFD8D890, 0xFF2E6EC0, 0xFFB0D4EC, 0xFFF4F8FF, 0xFF4E3620, 0xFF8A8478, 0xFFB8A070, 0xFF3B6D27, 55.0f},
    {"autumn",    "grnd_autm", "skyautumn", 0xFF908A4A, 0xFFA88A52, 0xFFC8A050, 0xFF4A6AB0, 0xFFE8C8A8, 0xFFFFF2E4, 0xFF4A3220, 0xFF8A7A60, 0xFFB89060, 0xFF7C682C, 90.0f},
    {"canyon",    "grnd_cany", "skycanyon", 0xFFCCAE7E, 0xFFC09868, 0xFF9A7A58, 0xFF2A7AD8, 0xFFE8DCC4, 0xFFFFF8F0, 0xFF8A4A2A, 0xFFB07A50, 0xFFE8CC98, 0xFF776D40, 120.0f},
};

// ---------------------------------------------------------------------------
// The layout tables. Places are across and deep as the play camera sees
// them (Layout.h); heights above the ground.

struct sSpot {
  float across, deep;
};

// A bed of flower places in a grid.
struct sBed {
  sSpot centre;
  int32_t columns, rows;
  float spacing;
};

// A waypoint of the pests' paths. Walking pests start at a "start" and walk
// on to each "next" (a fork chooses among several); a seed place doubles as
// a landing place for dropped seeds.
struct sPathPoint {
  const char* name;
  float across, deep;
  bool start, seedPlace;
  std::vector<const char*> next;
};

struct sHide {
  float across, deep;
  int32_t kind;  // 1 every level, 2 not in tutorial levels
};

struct sFlyer {
  float across, deep, height;
};

// A prop: a static model, or an animated one with its looping animation.
struct sScenery {
  const char* model;
  float across, deep;
  float turn;  // degrees about the vertical from facing the camera
  bool animated;
};

// A patch of grass blades: a rectangle (width x depth, turned like the
// view) or, with no depth, a disc of that diameter.
struct sGrass {
  float across, deep;
  float width, depth;
  int32_t count, slot;
  float low, high;  // blade sizes
};

struct sWorld {
  const char* name;  // the world file "Worlds/<name>.tsc" and its beds model
  eTheme theme;
  std::vector<sBed> beds;
  std::vector<sSpot> seeds;
  std::vector<sPathPoint> paths;
  std::vector<sFlyer> flyers;
  std::vector<sHide> hidden;
  std::vector<sScenery> scenery;
  std::vector<sGrass> grass;
  bool places = true;  // false for a backdrop: beds, but no flower places
};

const std::vector<sWorld> kPlayable = {
    // The first world: a spring meadow with a windmill. Three beds of four.
    {"world_1",
     kMeadow,
     {{{-11.0f, -4.0f}, 2, 2, 9.0f}, {{17.0f, -4.0f}, 2, 2, 9.0f}, {{3.0f, 24.0f}, 2, 2, 9.0f}},
     {{3.0f, -6.0f}, {-11.0f, 11.0f}, {17.0f, 11.0f}, {3.0f, 9.0f}, {-23.0f, 30.0f}, {27.0f, 32.0f}},
     {
         {"east_start", 44.0f, 82.0f, true, false, {"east_1"}},
         {"east_1", 24.0f, 42.0f, false, false, {"middle"}},
         {"west_start", -22.0f, 84.0f, true, false, {"west_1"}},
         {"west_1", -9.0f, 40.0f, false, true, {"middle"}},
         {"middle", 3.0f, 11.0f, false, false, {"exit_left", "exit_right"}},
         // No seed place: a seed lying there would hide behind the seed bags.
         {"exit_left", -24.0f, -16.0f, false, false, {}},
         {"exit_right", 30.0f, -19.0f, false, false, {}},
     },
     {{36.0f, 120.0f, 28.0f}, {-30.0f, 126.0f, 32.0f}},
     {{-30.0f, -2.0f, 1}, {40.0f, 46.0f, 1}, {-25.0f, 47.0f, 1}, {36.0f, -25.0f, 1}, {5.0f, 44.0f, 2}},
     {
         {"Props/windmill", 72.0f, 82.0f, -25.0f, true},
         {"Worlds/tree_round", -62.0f, 104.0f, 0.0f, false},
         {"Worlds/tree_round", 96.0f, 66.0f, 70.0f, false},
         {"Worlds/tree_round", 118.0f, 150.0f, 20.0f, false},
         {"Worlds/tree_round", -36.0f, 152.0f, 140.0f, false},
         {"Worlds/tree_round", 20.0f, 176.0f, 200.0f, false},
         {"Worlds/tree_round", 82.0f, -24.0f, 35.0f, false},
         {"Worlds/bush", -44.0f, -36.0f, 0.0f, false},
         {"Worlds/bush", 46.0f, -30.0f, 60.0f, false},
         {"Worlds/bush", 64.0f, 12.0f, 120.0f, false},
         {"Worlds/hay", 58.0f, 66.0f, 30.0f, false},
         {"Worlds/hay", 66.0f, 74.0f, -20.0f, false},
         {"Worlds/rock", -30.0f, 56.0f, 0.0f, false},
         {"Worlds/fence", -34.0f, 76.0f, 0.0f, false},
         {"Worlds/fence", -20.0f, 76.0f, 0.0f, false},
         {"Worlds/fence", 8.0f, 76.0f, 0.0f, false},
         {"Worlds/fence", 22.0f, 76.0f, 0.0f, false},
         {"Worlds/fence", 36.0f, 76.0f, 0.0f, false},
     },
     {
         {3.0f, 8.0f, 64.0f, 10.0f, 120, 0, 2.5f, 4.0f},
         {-30.0f, 12.0f, 10.0f, 60.0f, 140, 1, 2.0f, 4.5f},
         {40.0f, 12.0f, 10.0f, 56.0f, 140, 1, 2.0f, 4.5f},
         {3.0f, 60.0f, 90.0f, 22.0f, 260, 0, 4.0f, 7.0f},
         {-62.0f, 104.0f, 24.0f, 0.0f, 90, 2, 4.0f, 7.0f},
         {96.0f, 66.0f, 24.0f, 0.0f, 90, 3, 4.0f, 7.0f},
         {3.0f, -33.0f, 60.0f, 6.0f, 80, 3, 1.5f, 3.0f},
     }},

    // The second world: a riverside orchard; the creek runs behind the field.
    {"world_2",
     kRiverside,
     {{{-12.0f, -5.0f}, 2, 2, 9.0f}, {{18.0f, -5.0f}, 2, 2, 9.0f}, {{-10.0f, 25.0f}, 2, 2, 9.0f}, {{20.0f, 25.0f}, 2, 2, 9.0f}},
     {{3.0f, -7.0f}, {3.0f, 10.0f}, {-12.0f, 10.0f}, {18.0f, 10.0f}, {5.0f, 38.0f}, {-28.0f, -9.0f}},
     {
         {"bridge_start", 10.0f, 118.0f, true, false, {"bridge"}},
         {"bridge", 8.0f, 86.0f, false, false, {"north"}},
         {"north", 5.0f, 40.0f, false, true, {"west", "east"}},
         {"west", -24.0f, 10.0f, false, false, {"south"}},
         {"east", 32.0f, 10.0f, false, false, {"south"}},
         {"south", 3.0f, -10.0f, false, true, {}},
         {"ford_start", -40.0f, 70.0f, true, false, {"west"}},
     },
     {{50.0f, 118.0f, 26.0f}, {-24.0f, 124.0f, 30.0f}},
     {{-30.0f, -2.0f, 1}, {38.0f, 44.0f, 1}, {-27.0f, 44.0f, 1}, {33.0f, -24.0f, 1}, {22.0f, 46.0f, 2}},
     {
         {"Props/waterwheel", 70.0f, 100.0f, -30.0f, true},
         {"Worlds/creek", 0.0f, 0.0f, 0.0f, false},
         {"Worlds/bridge", 8.0f, 86.0f, 0.0f, false},
         {"Worlds/tree_fruit", -58.0f, 96.0f, 0.0f, false},
         {"Worlds/tree_fruit", -30.0f, 112.0f, 80.0f, false},
         {"Worlds/tree_fruit", 36.0f, 104.0f, 160.0f, false},
         {"Worlds/tree_fruit", 98.0f, 110.0f, 40.0f, false},
         {"Worlds/tree_fruit", 90.0f, 40.0f, 100.0f, false},
         {"Worlds/tree_fruit", 78.0f, -20.0f, 10.0f, false},
         {"Worlds/bush", -44.0f, -36.0f, 0.0f, false},
         {"Worlds/bush", 48.0f, -30.0f, 90.0f, false},
         {"Worlds/rock", 46.0f, 74.0f, 30.0f, false},
         {"Worlds/rock", -22.0f, 76.0f, 80.0f, false},
     },
     {
         {3.0f, 10.0f, 70.0f, 8.0f, 120, 0, 2.5f, 4.0f},
         {-32.0f, 14.0f, 8.0f, 60.0f, 140, 3, 2.0f, 4.5f},
         {42.0f, 14.0f, 8.0f, 56.0f, 140, 3, 2.0f, 4.5f},
         {3.0f, 48.0f, 80.0f, 8.0f, 160, 1, 3.0f, 6.0f},
         {0.0f, 80.0f, 110.0f, 14.0f, 200, 0, 4.0f, 8.0f},
         {3.0f, -33.0f, 60.0f, 6.0f, 80, 2, 1.5f, 3.0f},
     }},

    // The third world: autumn vineyard rows on rolling hills.
    {"world_3",
     kAutumn,
     {{{3.0f, -10.0f}, 6, 1, 9.5f}, {{3.0f, 10.0f}, 6, 1, 9.5f}, {{3.0f, 30.0f}, 6, 1, 9.5f}},
     {{-26.0f, 0.0f}, {32.0f, 0.0f}, {-26.0f, 20.0f}, {32.0f, 20.0f}, {3.0f, 0.0f}, {3.0f, 20.0f}},
     {
         {"hill_start", 30.0f, 84.0f, true, false, {"row_3"}},
         {"row_3", 34.0f, 40.0f, false, false, {"row_2"}},
         {"row_2", -28.0f, 20.0f, false, true, {"row_1", "gap"}},
         {"gap", 3.0f, 0.0f, false, true, {"exit"}},
         {"row_1", 34.0f, 0.0f, false, false, {"exit"}},
         {"exit", 3.0f, -14.0f, false, false, {}},
         {"wood_start", -36.0f, 80.0f, true, false, {"row_2"}},
     },
     {{40.0f, 122.0f, 30.0f}, {-20.0f, 128.0f, 28.0f}},
     {{-30.0f, -2.0f, 1}, {42.0f, 44.0f, 1}, {-26.0f, 44.0f, 1}, {36.0f, -26.0f, 1}, {3.0f, 42.0f, 2}},
     {
         {"Props/scarecrow", 40.0f, 42.0f, -15.0f, true},
         {"Worlds/tree_autumn", -60.0f, 100.0f, 0.0f, false},
         {"Worlds/tree_autumn", 92.0f, 70.0f, 60.0f, false},
         {"Worlds/tree_autumn", 110.0f, 140.0f, 120.0f, false},
         {"Worlds/tree_autumn", -30.0f, 146.0f, 200.0f, false},
         {"Worlds/tree_autumn", 30.0f, 168.0f, 300.0f, false},
         {"Worlds/tree_autumn", 80.0f, -22.0f, 30.0f, false},
         {"Worlds/pumpkin", 52.0f, 54.0f, 0.0f, false},
         {"Worlds/pumpkin", 58.0f, 60.0f, 50.0f, false},
         {"Worlds/pumpkin", -44.0f, -36.0f, 120.0f, false},
         {"Worlds/hay", 66.0f, 70.0f, 10.0f, false},
         {"Worlds/bush_autumn", 46.0f, -30.0f, 0.0f, false},
         {"Worlds/bush_autumn", -34.0f, 58.0f, 70.0f, false},
     },
     {
         {3.0f, 0.0f, 70.0f, 6.0f, 110, 1, 2.0f, 3.5f},
         {3.0f, 20.0f, 70.0f, 6.0f, 110, 1, 2.0f, 3.5f},
         {3.0f, 50.0f, 90.0f, 16.0f, 200, 0, 4.0f, 7.0f},
         {-34.0f, 12.0f, 8.0f, 56.0f, 120, 2, 2.0f, 4.0f},
         {44.0f, 12.0f, 8.0f, 52.0f, 120, 3, 2.0f, 4.0f},
         {3.0f, -33.0f, 60.0f, 6.0f, 80, 0, 1.5f, 3.0f},
     }},

    // The fourth world: a canyon garden of sand and red rock, round beds.
    {"world_4",
     kCanyon,
     {{{-14.0f, -6.0f}, 2, 2, 9.0f},
      {{20.0f, -6.0f}, 2, 2, 9.0f},
      {{3.0f, 14.0f}, 2, 2, 9.0f},
      // No deeper: seen flatter, their far rows would hide behind the near ones.
      {{-14.0f, 30.0f}, 2, 2, 9.0f},
      {{20.0f, 30.0f}, 2, 2, 9.0f}},
     {{3.0f, -6.0f}, {-14.0f, 14.0f}, {20.0f, 14.0f}, {3.0f, 34.0f}, {-28.0f, -9.0f}, {34.0f, 48.0f}},
     {
         {"canyon_start", 40.0f, 88.0f, true, false, {"mesa"}},
         {"mesa", 30.0f, 48.0f, false, false, {"centre"}},
         {"centre", 3.0f, 24.0f, false, true, {"gully", "wash"}},
         {"gully", -26.0f, 4.0f, false, false, {"exit"}},
         {"wash", 34.0f, 4.0f, false, false, {"exit"}},
         {"exit", 3.0f, -10.0f, false, true, {}},
         {"cliff_start", -34.0f, 86.0f, true, false, {"centre"}},
     },
     {{46.0f, 124.0f, 30.0f}, {-28.0f, 120.0f, 34.0f}, {10.0f, 140.0f, 36.0f}},
     {{-30.0f, -2.0f, 1}, {42.0f, 50.0f, 1}, {-28.0f, 50.0f, 1}, {38.0f, -26.0f, 1}, {3.0f, 50.0f, 2}},
     {
         {"Props/windpump", 74.0f, 96.0f, -30.0f, true},
         {"Worlds/mesa", -120.0f, 240.0f, 0.0f, false},
         {"Worlds/mesa", 160.0f, 260.0f, 70.0f, false},
         {"Worlds/saguaro", 86.0f, 40.0f, 0.0f, false},
         {"Worlds/saguaro", -52.0f, 84.0f, 90.0f, false},
         {"Worlds/saguaro", 30.0f, 110.0f, 180.0f, false},
         {"Worlds/saguaro", 76.0f, -22.0f, 45.0f, false},
         {"Worlds/rock", -44.0f, -36.0f, 0.0f, false},
         {"Worlds/rock", 48.0f, -30.0f, 60.0f, false},
         {"Worlds/rock", 46.0f, 70.0f, 120.0f, false},
         {"Worlds/rock", -22.0f, 66.0f, 200.0f, false},
         {"Worlds/rock", 64.0f, 16.0f, 30.0f, false},
     },
     {
         {-36.0f, 14.0f, 6.0f, 56.0f, 60, 1, 2.0f, 3.5f},
         {44.0f, 14.0f, 6.0f, 56.0f, 60, 1, 2.0f, 3.5f},
         {3.0f, 60.0f, 80.0f, 14.0f, 90, 0, 3.0f, 5.0f},
     }},
};

// The menus' world ("menu", the menu level's): the first world's field as
// a backdrop, its beds bare, no places to plant and no pests.
sWorld Backdrop(const sWorld& from) {
  sWorld out = from;
  out.name = "menu";
  out.seeds.clear(), out.paths.clear(), out.flyers.clear(), out.hidden.clear();
  out.places = false;
  return out;
}

const std::vector<sWorld> kWorlds = [] {
  std::vector<sWorld> out = kPlayable;
  out.push_back(Backdrop(kPlayable.front()));
  return out;
}();

// ---------------------------------------------------------------------------
// The world files: command scripts in the form a world save takes (the
// world's own properties, a SpawnEntity line per entity, then each one's
// property block), with CR LF line ends.

std::string Number(float value) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 10);
  std::string text(buffer, result.ptr);
  if (text == "-0.0000000000") text = "0.0000000000";
  return text;
}

struct sEntity {
  std::string name, type;
  std::vector<std::string> lines;  // property lines and child blocks, without the block's indentation
  void Text(const std::string& property, const std::string& value) { lines.push_back("sp \"" + property + "\" \"" + value + "\""); }
  void Value(const std::string& property, std::vector<float> values) {
    std::string line = "sp \"" + property + "\"";
    for (float v : values) line += " " + Number(v);
    lines.push_back(line);
  }
  void Point(const std::string& property, sWorldPoint p) { Value(property, {p.x, p.y, p.z}); }
  // A child body's block holding a mesh node's material: the model object
  // is named after the model with its slashes turned into dots.
  void MeshMaterial(const std::string& model, const std::string& mesh, const std::string& material) {
    std::string object = model;
    std::replace(object.begin(), object.end(), '/', '.');
    lines.push_back("");
    lines.push_back("> \"" + object + "\"");
    lines.push_back("");
    lines.push_back("\t> \"" + mesh + "\"");
    lines.push_back("\t\tsp \"Material0\" \"" + material + "\"");
    lines.push_back("\t\t<");
    lines.push_back("");
    lines.push_back("\t<");
    lines.push_back("");
  }
};

// The world's heading as a body direction, from a turn about the vertical
// measured from facing the camera.
sWorldPoint Facing(float turn) {
  // Facing the camera is world (-0.664, 0.747); turns go the way the model turns.
  const sWorldPoint toCamera{Ground(0, -1).x - Ground(0, 0).x, Ground(0, -1).y - Ground(0, 0).y, 0.0f};
  const float a = -turn * kDegree;
  return {toCamera.x * std::cos(a) - toCamera.y * std::sin(a), toCamera.x * std::sin(a) + toCamera.y * std::cos(a), 0.0f};
}

sEntity Static(const std::string& name, const std::string& model, sWorldPoint at, sWorldPoint direction, bool animated) {
  sEntity e{name, animated ? "ANIMATED" : "STATIC", {}};
  // Property lines in name order, as a save writes them.
  if (animated) e.Text("Animation", model);
  e.Point("Direction", direction);
  if (animated) {
    e.Value("MaxPlaySpeed", {1.0f});
    e.Value("MinPlaySpeed", {1.0f});
  }
  e.Text("Model", model);
  e.Point("Position", at);
  return e;
}

sEntity Waypoint(const std::string& name, sWorldPoint at, int32_t bugStart, int32_t hidden, bool seedPlace, int32_t jar,
                 const std::vector<std::string>& next) {
  sEntity e{name, "WAYPOINT", {}};
  for (const std::string& n : next) e.lines.push_back("ConnectTo \"" + n + "\"");
  e.Value("Direction", {0, 1, 0});
  e.Value("IsBugStart", {static_cast<float>(bugStart)});
  e.Value("IsHidden", {static_cast<float>(hidden)});
  e.Value("IsSeedPlace", {seedPlace ? 1.0f : 0.0f});
  e.Value("JarWaypointID", {static_cast<float>(jar)});
  e.Point("Position", at);
  return e;
}

std::string Hex(uint32_t argb) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, argb, 16);
  return std::string(buffer, result.ptr);
}

std::string Numbered(const std::string& base, size_t i) {
  const std::string n = std::to_string(i + 1);
  return base + (n.size() < 2 ? "0" : "") + n;
}

// The flower places of a world, the most plainly seen last: the first
// lesson shows its arrow over the last empty place of the file, so that
// place is a near one by the middle of the view; the place before it too.
std::vector<sWorldPoint> FlowerPlaces(const sWorld& world) {
  std::vector<sSpot> spots;
  for (const sBed& bed : world.beds) {
    for (int32_t r = 0; r < bed.rows; ++r) {
      for (int32_t c = 0; c < bed.columns; ++c) {
        // A bed of rows has every other row moved half a place across, so that
        // no place stands straight behind another, whose detector would hide
        // it; the far row moves toward the middle of the view, where the
        // lines of sight to it leave the near row's places aside.
        const float toMiddle = bed.centre.across > 3.0f ? -1.0f : 1.0f;
        const float shift = bed.rows > 1 ? ((r % 2) - 0.5f) * 0.5f * bed.spacing * toMiddle : 0.0f;
        const float across = bed.centre.across + (c - (bed.columns - 1) * 0.5f) * bed.spacing + shift;
        // Rows a quarter farther apart than places in a row: the view is flatter along them.
        const float deep = bed.centre.deep + (r - (bed.rows - 1) * 0.5f) * bed.spacing * 1.25f;
        spots.push_back({across, deep});
      }
    }
  }
  // Far places first; off the middle of the view counts as a quarter as far.
  const auto farness = [](const sSpot& p) { return p.deep + 0.25f * std::fabs(p.across - 3.0f); };
  std::stable_sort(spots.begin(), spots.end(), [&](const sSpot& a, const sSpot& b) {
    const float fa = farness(a), fb = farness(b);
    return fa != fb ? fa > fb : a.across > b.across;
  });
  std::vector<sWorldPoint> out;
  for (const sSpot& p : spots) out.push_back(Ground(p.across, p.deep));
  return out;
}

// How far the camera leans after the pointer (the world's placement rule):
// so little that a thing the pointer is brought onto moves by a fifth of
// its width at most while the view settles, under 10 pixels on every screen.
constexpr float kLeanWidth = 5.0f, kLeanHeight = 2.5f;

std::string PlotModel(const sWorld& world) { return std::string("Worlds/") + world.name + "_plot"; }

std::string ShortName(const std::string& model) { return model.substr(model.rfind('/') + 1); }

bool WriteWorld(sJobContext& context, const sWorld& world) {
  const sTheme& theme = kThemeTable[world.theme];
  std::vector<sEntity> entities;
  const sWorldPoint origin{0, 0, 0}, up{0, 1, 0};

  sEntity light{"light", "LIGHT", {}};
  light.Point("Position", {0, 0, -100});
  entities.push_back(light);

  // Ground, sky, beds and the yard's fixtures stand at the origin: they are
  // built in their world places.
  const std::string ground = std::string("Worlds/ground_") + theme.name, sky = std::string("Worlds/sky_") + theme.name;
  sEntity turf = Static("ground", ground, origin, up, false);
  turf.MeshMaterial(ground, "turf", "SYSTEM/lightedwrap");
  entities.push_back(turf);
  sEntity dome = Static("sky", sky, origin, up, false);
  dome.MeshMaterial(sky, "dome", "SYSTEM/default");
  entities.push_back(dome);
  entities.push_back(Static("beds", std::string("Worlds/") + world.name + "_beds", origin, up, false));
  sEntity belt = Static("conveyor", "Props/conveyor", origin, up, false);
  belt.MeshMaterial("Props/conveyor", "belt", "SYSTEM/a_conveyor_01");
  entities.push_back(belt);
  entities.push_back(Static("mixjar_stand", "Props/jar_stand", origin, up, false));
  entities.push_back(Static("belt_shed", "Props/belt_shed", origin, up, false));
  entities.push_back(Static("belt_hut", "Props/belt_hut", origin, up, false));

  std::map<std::string, size_t> counts;
  for (const sScenery& s : world.scenery) {
    const std::string base = ShortName(s.model);
    const std::string name = Numbered(base, counts[base]++);
    const bool placed = s.across == 0.0f && s.deep == 0.0f;  // built in its world place
    sEntity e = Static(name, s.model, placed ? origin : Ground(s.across, s.deep), placed ? up : Facing(s.turn), s.animated);
    // The creek's water runs with the material the game scrolls.
    if (s.model == std::string("Worlds/creek")) e.MeshMaterial(s.model, "stream", "SYSTEM/b_creek_01");
    entities.push_back(e);
  }

  const std::vector<sWorldPoint> places = world.places ? FlowerPlaces(world) : std::vector<sWorldPoint>{};
  for (size_t i = 0; i < places.size(); ++i) {
    sEntity flower{Numbered("flower", i), "FLOWER", {}};
    flower.Point("Position", places[i]);
    entities.push_back(flower);
    // Each place is a plot of its own: what a player takes for the place is the place.
    entities.push_back(Static(Numbered("plot", i), PlotModel(world), places[i], Facing(0.0f), false));
  }

  // Each conveyor jar's path: its start in the shed, its filling spot, the
  // end of the belt in the hut.
  const sConveyor& c = Yard().conveyor;
  for (int32_t j = 0; j < 3; ++j) {
    const std::string base = "jar" + std::to_string(j + 1) + "_";
    entities.push_back(Waypoint(base + "a_start", JarOnBelt(c.start[j]), 0, 0, false, j + 1, {base + "b_spot"}));
    entities.push_back(Waypoint(base + "b_spot", JarOnBelt(c.spot[j]), 0, 0, false, j + 4, {base + "c_end"}));
    entities.push_back(Waypoint(base + "c_end", JarOnBelt(c.end[j]), 0, 0, false, 0, {}));
  }
  for (size_t i = 0; i < world.seeds.size(); ++i) {
    entities.push_back(Waypoint(Numbered("seed", i), Ground(world.seeds[i].across, world.seeds[i].deep), 0, 0, true, 0, {}));
  }
  for (const sPathPoint& p : world.paths) {
    std::vector<std::string> next;
    for (const char* n : p.next) next.push_back(std::string("path_") + n);
    entities.push_back(Waypoint(std::string("path_") + p.name, Ground(p.across, p.deep), p.start ? 1 : 0, 0, p.seedPlace, 0, next));
  }
  for (size_t i = 0; i < world.flyers.size(); ++i) {
    const sFlyer& f = world.flyers[i];
    entities.push_back(Waypoint(Numbered("flyer", i), Ground(f.across, f.deep, f.height), 2, 0, false, 0, {}));
  }
  for (size_t i = 0; i < world.hidden.size(); ++i) {
    const sHide& h = world.hidden[i];
    entities.push_back(Waypoint(Numbered("hide", i), Ground(h.across, h.deep), 0, h.kind, false, 0, {}));
  }
  // Grass: the game's patches are discs or rectangles square to the world's
  // axes, so a long patch of the view is laid as a row of discs.
  size_t patches = 0;
  for (const sGrass& g : world.grass) {
    const bool disc = g.depth == 0.0f;
    const float size = disc ? g.width : std::fmin(g.width, g.depth), length = disc ? g.width : std::fmax(g.width, g.depth);
    const int32_t n = std::max(1, static_cast<int32_t>(std::lround(length / size)));
    for (int32_t k = 0; k < n; ++k) {
      const float f = (k + 0.5f) / n - 0.5f;
      const float across = g.across + (g.width >= g.depth && !disc ? f * g.width : 0.0f);
      const float deep = g.deep + (g.depth > g.width ? f * g.depth : 0.0f);
      sEntity e{Numbered("grass", patches++), "FOLIAGECONTROL", {}};
      e.Text("Color", Hex(theme.blades));
      e.Value("Count", {static_cast<float>(std::max(1, g.count / n))});
      e.Value("Direction", {0, 1, 0});
      e.Value("Function", {0});
      e.Value("FunctionParam0", {0});
      e.Value("FunctionParam1", {0});
      e.Value("FunctionParam2", {0});
      e.Value("MaxSize", {g.high});
      e.Value("MinSize", {g.low});
      e.Point("Position", Ground(across, deep));
      e.Value("Shape", {1});
      // A disc a little wider than the row's step, so the row has no gaps.
      e.Value("ShapeParam0", {size * 1.25f});
      e.Value("ShapeParam1", {0});
      e.Value("Slot", {static_cast<float>(g.slot)});
      entities.push_back(e);
    }
  }

  std::sort(entities.begin(), entities.end(), [](const sEntity& a, const sEntity& b) { return a.name < b.name; });
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  // The world module's own properties, in name order.
  line("sp \"Ambient2Sfx\" \"sfx/ambient_cicada\"");
  line("sp \"AmbientSfx\" \"sfx/ambient_field\"");
  line("sp \"Direction\" " + Number(0) + " " + Number(1) + " " + Number(0));
  line("sp \"FlyHeight\" " + Number(60));
  line("sp \"FogColor\" \"" + Hex(theme.horizon) + "\"");
  line("sp \"FogEnd\" " + Number(1000));
  line("sp \"FogStart\" " + Number(0));
  line("sp \"FogType\" " + Number(0));
  line("sp \"Height\" " + Number(kLeanHeight));
  line("sp \"MaxCamDistance\" " + Number(300));
  line("sp \"MaxYaw\" " + Number(1.5f));
  line("sp \"MinAngle\" " + Number(0.8975979f));
  line("sp \"MinCamDistance\" " + Number(150));
  line("sp \"Offset\" " + Number(0) + " " + Number(-50) + " " + Number(0));
  line("sp \"Position\" " + Number(0) + " " + Number(0) + " " + Number(0));
  line("sp \"Width\" " + Number(kLeanWidth));
  line("");
  for (const sEntity& e : entities) line("SpawnEntity \"" + e.name + "\" \"" + e.type + "\"");
  for (const sEntity& e : entities) {
    line("> \"" + e.name + "\"");
    for (const std::string& l : e.lines) line(l.empty() ? std::string() : "\t" + l);
    line("\t<");
    line("");
  }
  const std::string path = std::string("Worlds/") + world.name + ".tsc";
  // The text sources are copied into the data folder as they are: one there
  // of the same name would race this one.
  if (!context.sourceFolder.empty() && std::filesystem::exists(context.sourceFolder + "/" + path)) {
    return context.Fail("data/" + path + " stands where the generated world goes");
  }
  if (!WriteTextFile(context.Out(path), out)) return context.Fail("cannot write " + path);
  context.manifest.Add("world", world.name, std::to_string(places.size()));
  return true;
}

// ---------------------------------------------------------------------------
// Ground, sky and beds.

// The game's lit materials double the texture; ground that faces the sun
// takes nearly all of its light, so the ground's pictures are painted darker.
constexpr float kSunlit = 0.66f;

// The ground's height: flat over the field and the yard, rising into hills
// beyond, so the far view ends on land, not in the sky.
float GroundHeight(const sTheme& theme, float across, float deep) {
  const float outside = std::fmax(std::fmax(std::fabs(across) - 110.0f, -deep - 70.0f), deep - 150.0f);
  if (outside <= 0.0f) return 0.0f;
  const float rise = SmoothStep(0.0f, 220.0f, outside);
  const float bumps = FractalNoise2(across * 0.012f + 3.0f, deep * 0.012f + 7.0f, static_cast<uint32_t>(theme.hills), 3);
  return theme.hills * rise * (0.45f + 0.9f * bumps);
}

bool MakeGround(sJobContext& context, const sTheme& theme) {
  // A tile of 256 pixels over 40 units, seamless: soft patches and flecks.
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(theme.name));
  cImage tile(1, 1);
  const bool painted = WriteTexture(context, theme.groundTexture, 256, 256, [&theme, seed](float s, float t) {
    const float u = s * 4.0f, v = t * 4.0f;
    const float broad = TiledNoise2(u, v, 4, seed, 3);
    const float fine = TiledNoise2(u * 4.0f, v * 4.0f, 16, seed + 5, 2);
    uint32_t c = MixColor(theme.grass, theme.patch, SmoothStep(0.4f, 0.75f, broad));
    c = MixColor(c, theme.speck, 0.25f * SmoothStep(0.7f, 0.82f, fine));
    return ShadeColor(c, kSunlit * (0.94f + 0.1f * TiledNoise2(u * 2.0f, v * 2.0f, 8, seed + 9, 2)));
  }, tile);
  if (!painted) return false;

  auto mesh = std::make_shared<cMesh>();
  const int32_t turf = mesh->AddCluster("ground", theme.groundTexture);
  // A square of the view's axes around the field: into the view farther
  // than toward the camera.
  constexpr float kHalf = 470.0f, kNear = 260.0f, kFar = 560.0f;
  auto point = [&](float s, float t) {
    const float across = (s * 2.0f - 1.0f) * kHalf, deep = -kNear + t * (kNear + kFar);
    sWorldPoint p = Ground(across, deep);
    p.z = -GroundHeight(theme, across, deep);
    return ToModel(p);
  };
  sPlacement where;
  where.cluster = turf, where.region = -1;
  mesh->AddSurface(
      where, point, [&](float s, float t) { return point(s, t) - sVec3{0, 10, 0}; }, 72, 64);
  // The texture repeats every 40 units.
  mesh->Reweigh(0, [](sMeshVertex& v) { v.u = -v.position.x / 40.0f, v.v = v.position.z / 40.0f; });
  cRig rig;
  rig.Add("ground", -1, {});
  return WriteModel(context, std::string("Worlds/ground_") + theme.name, "world", rig, mesh, "turf", tile);
}

bool MakeSky(sJobContext& context, const sTheme& theme) {
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(theme.skyTexture));
  cImage picture(1, 1);
  // Rows from the zenith (top) to below the horizon; columns round the sky.
  const bool painted = WriteTexture(context, theme.skyTexture, 256, 128, [&theme, seed](float s, float t) {
    // Blue down to a pale band just over the horizon, with fair-weather clouds.
    uint32_t c = MixColor(theme.zenith, theme.horizon, SmoothStep(0.5f, 0.9f, t));
    const float cloud = TiledNoise2(s * 8.0f, t * 3.0f, 8, seed, 4);
    const float band = SmoothStep(0.3f, 0.55f, t) * (1.0f - SmoothStep(0.72f, 0.86f, t));
    return MixColor(c, theme.cloud, SmoothStep(0.58f, 0.72f, cloud) * band * 0.85f);
  }, picture);
  if (!painted) return false;
  auto mesh = std::make_shared<cMesh>();
  const int32_t dome = mesh->AddCluster("sky", theme.skyTexture);
  constexpr float kRadius = 840.0f;
  const sVec3 centre = ToModel(Ground(0, 60));
  auto point = [&](float s, float t) {
    // t from the zenith down to 12 degrees below the horizon.
    const float elevation = (90.0f - t * 102.0f) * kDegree, around = s * 2.0f * kPi;
    return centre + sVec3{kRadius * std::cos(elevation) * std::cos(around), kRadius * std::sin(elevation),
                          kRadius * std::cos(elevation) * std::sin(around)};
  };
  sPlacement where;
  where.cluster = dome, where.region = -1;
  // Seen from inside: its faces look in.
  mesh->AddSurface(where, point, [&](float s, float t) { return centre + (point(s, t) - centre) * 2.0f; }, 48, 16);
  // The picture's columns go round with s and its rows down with t.
  mesh->Reweigh(0, [](sMeshVertex& v) { v.v = std::fmin(std::fmax(v.v, 0.002f), 0.998f); });
  cRig rig;
  rig.Add("sky", -1, {});
  return WriteModel(context, std::string("Worlds/sky_") + theme.name, "world", rig, mesh, "dome", picture);
}

// The soil of the beds and plots: rows of furrows, darker in their dips.
int32_t AddSoil(cAtlas& atlas, const sTheme& theme, uint32_t seed) {
  return atlas.Add(64, 64, [&theme, seed](float s, float t) {
    const float furrow = 0.5f + 0.5f * std::cos(t * kPi * 10.0f);
    uint32_t c = ShadeColor(theme.soil, kSunlit * (0.8f + 0.3f * furrow));
    return shape::Mottle(c, s, t, seed, 0.12f, 5.0f);
  });
}

int32_t AddStones(cAtlas& atlas, const sTheme& theme) {
  return atlas.Add(32, 16, [&theme](float s, float t) {
    return shape::Mottle(ShadeColor(theme.edge, kSunlit), s, t, 4, 0.15f, 6.0f);
  });
}

// A flower place's plot, about its origin: a round of dug soil no wider than
// the place's detector, ringed by small stones.
bool MakePlot(sJobContext& context, const sWorld& world, int32_t index) {
  const sTheme& theme = kThemeTable[world.theme];
  cAtlas atlas;
  const int32_t soil = AddSoil(atlas, theme, static_cast<uint32_t>(index + 11));
  const int32_t stones = AddStones(atlas, theme);
  cImage picture(128, 128);
  std::vector<std::array<float, 4>> rects;
  const std::string texture = "plot_wld" + std::to_string(index + 1);
  if (!WriteAtlas(context, atlas, texture, 128, picture, rects)) return false;
  auto mesh = std::make_shared<cMesh>();
  const int32_t skin = mesh->AddCluster("plot", texture);
  constexpr float kRadius = 3.1f;
  auto round = [&](float s, float r) {
    const float a = -s * 2.0f * kPi;
    return sVec3{kRadius * r * std::cos(a), 0.1f - 0.04f * r, kRadius * r * std::sin(a)};
  };
  sPlacement where;
  where.cluster = skin, where.region = soil;
  mesh->AddSurface(where, round, [&](float s, float t) { return round(s, t) - sVec3{0, 1, 0}; }, 24, 3);
  constexpr int32_t kStones = 14;
  for (int32_t i = 0; i < kStones; ++i) {
    const float s = (i + 0.5f) / kStones, a = s * 2.0f * kPi;
    const float size = 0.42f + 0.16f * ValueNoise2(s * 30.0f, static_cast<float>(index), 8);
    sPlacement stone;
    stone.at = {(kRadius + 0.25f) * std::cos(a), 0.0f, (kRadius + 0.25f) * std::sin(a)};
    stone.turn = {-90, s * 720.0f, 0}, stone.size = {size * 1.3f, size, size * 0.55f};
    stone.cluster = skin, stone.region = stones;
    mesh->Ellipsoid(stone, 8, 5);
  }
  mesh->PlaceInAtlas(rects);
  cRig rig;
  rig.Add("plot", -1, {});
  return WriteModel(context, PlotModel(world), "world", rig, mesh, "soil", picture);
}

// The beds of a backdrop: dark soil edged with stones (a played world's
// places are plots of their own); and the trodden paths of the pests.
bool MakeBeds(sJobContext& context, const sWorld& world, int32_t index) {
  const sTheme& theme = kThemeTable[world.theme];
  cAtlas atlas;
  const uint32_t seed = static_cast<uint32_t>(index + 1);
  const int32_t soil = AddSoil(atlas, theme, seed);
  const int32_t stones = AddStones(atlas, theme);
  const int32_t path = atlas.Add(64, 16, [&theme, seed](float s, float t) {
    // Trodden earth, frayed at its edges into the grass.
    const float edge = std::fabs(t - 0.5f) * 2.0f + 0.35f * (ValueNoise2(s * 24.0f, t * 3.0f, seed) - 0.5f);
    const uint32_t c = shape::Mottle(ShadeColor(theme.path, kSunlit), s, t, seed + 3, 0.1f, 6.0f);
    return WithAlpha(c, static_cast<uint32_t>(255.0f * (1.0f - SmoothStep(0.75f, 0.9f, edge))));
  });
  cImage picture(256, 256);
  std::vector<std::array<float, 4>> rects;
  const std::string texture = "beds_wld" + std::to_string(index + 1);
  if (!WriteAtlas(context, atlas, texture, 256, picture, rects)) return false;
  auto mesh = std::make_shared<cMesh>();
  const int32_t skin = mesh->AddCluster("beds", texture);
  const float yaw = FacingCamera();
  auto at = [&](sVec3 p, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}) {
    sPlacement out;
    out.at = p, out.turn = turn, out.size = size, out.cluster = skin, out.region = region;
    return out;
  };
  // Paths first, under the beds.
  std::map<std::string, sSpot> points;
  for (const sPathPoint& p : world.paths) points[p.name] = {p.across, p.deep};
  for (const sPathPoint& p : world.paths) {
    for (const char* n : p.next) {
      const sVec3 a = ToModel(Ground(p.across, p.deep, 0.03f)), b = ToModel(Ground(points[n].across, points[n].deep, 0.03f));
      const sVec3 d = b - a, side = Normalize(Cross({0, 1, 0}, d)) * 2.6f;
      mesh->AddSurface(
          at({}, path), [&](float s, float t) { return a + d * s + side * (t * 2.0f - 1.0f); },
          [&](float s, float t) { return a + d * s + side * (t * 2.0f - 1.0f) - sVec3{0, 1, 0}; }, 8, 2);
    }
  }
  for (const sBed& bed : world.beds) {
    if (world.places) break;
    const float halfA = (bed.columns * bed.spacing) * 0.5f + 1.2f, halfD = (bed.rows * bed.spacing) * 0.5f + 1.2f;
    const sVec3 c = ToModel(Ground(bed.centre.across, bed.centre.deep, 0.08f));
    // A soft-cornered patch: a superellipse of the view's axes.
    auto edge = [&](float s, float r) {
      const float a = s * 2.0f * kPi, ca = std::cos(a), sa = std::sin(a);
      const float x = halfA * (ca < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(ca), 0.4f) * r;
      const float z = halfD * (sa < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(sa), 0.4f) * r;
      return c + RotateEuler({x, 0, z}, {0, yaw, 0});
    };
    mesh->AddSurface(
        at({}, soil), [&](float s, float t) { return edge(-s, t); }, [&](float s, float t) { return edge(-s, t) - sVec3{0, 1, 0}; }, 32, 3);
    // Stones round the edge.
    const int32_t count = static_cast<int32_t>((halfA + halfD) * 1.3f);
    for (int32_t i = 0; i < count; ++i) {
      const float s = (i + 0.5f) / count;
      const sVec3 p = edge(s, 1.04f);
      const float size = 0.55f + 0.25f * ValueNoise2(s * 30.0f, static_cast<float>(index), 8);
      mesh->Ellipsoid(at(p, stones, {-90, s * 720.0f, 0}, {size * 1.3f, size, size * 0.55f}), 8, 5);
    }
  }
  mesh->PlaceInAtlas(rects);
  cRig rig;
  rig.Add("beds", -1, {});
  return WriteModel(context, std::string("Worlds/") + world.name + "_beds", "world", rig, mesh, "soil", picture);
}

}  // namespace

void AddWorldJobs(cJobList& jobs) {
  for (const sTheme& theme : kThemeTable) {
    jobs.Add(std::string("ground ") + theme.name, [&theme](sJobContext& context) { return MakeGround(context, theme); });
    jobs.Add(std::string("sky ") + theme.name, [&theme](sJobContext& context) { return MakeSky(context, theme); });
  }
  for (size_t i = 0; i < kWorlds.size(); ++i) {
    const sWorld& world = kWorlds[i];
    jobs.Add(std::string("beds ") + world.name,
             [&world, i](sJobContext& context) { return MakeBeds(context, world, static_cast<int32_t>(i)); });
    jobs.Add(std::string("world ") + world.name, [&world](sJobContext& context) { return WriteWorld(context, world); });
    if (world.places) {
      jobs.Add(std::string("plot ") + world.name,
               [&world, i](sJobContext& context) { return MakePlot(context, world, static_cast<int32_t>(i)); });
    }
  }
}
