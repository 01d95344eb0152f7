/*
 * Builds the landscape around the field in code: trees, rocks and fences, two buildings on the
 * belt, a creek and three moving props. A single job paints one atlas, and its region numbers,
 * rectangles and picture are handed on to the builders. The plain models come from a table and are
 * centred on their own origin, while the buildings and the creek are shaped directly in their
 * world places. The creek also brings a second, wrapping texture of its own. The writes run one
 * after another, and the first failure ends the job.
 */
#include "families/SceneryFamily.h"

#include <cmath>
#include <functional>
#include <memory>

#include "families/Layout.h"
#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;
constexpr const char* kTexture = "scenery01";

uint32_t Bark(float s, float t) {
  // Ten furrows over the tile, their phase bent by up to three radians of noise so that they
  // wander instead of running straight.
  const float furrow = std::fabs(std::sin(s * kPi * 10.0f + 3.0f * ValueNoise2(s * 6, t * 2, 3)));
  return ShadeColor(0xFF6A4A30, 0.7f + 0.4f * furrow);
}

uint32_t Leaves(uint32_t base, uint32_t light, float s, float t, uint32_t seed) {
  // Clumps of leaves, lighter on top.
  const float clump = FractalNoise2(s * 10.0f, t * 6.0f, seed, 3);
  // Noise below 0.35 gives the base colour at 75 percent, above 0.75 the light one. The next line
  // then dims from 1.1 at t = 0 to 0.75 at t = 1.
  uint32_t c = MixColor(ShadeColor(base, 0.75f), light, SmoothStep(0.35f, 0.75f, clump));
  return ShadeColor(c, 1.1f - 0.35f * t);
}

uint32_t Wood(uint32_t base, float s, float t, uint32_t seed) {
  // The noise changes seven times faster along t than along s, which draws it out into grain.
  // Callers that paint boards pass a scaled s, and a different seed for each board.
  return ShadeColor(base, 0.78f + 0.38f * FractalNoise2(s * 2.0f, t * 14.0f, seed, 3));
}

// Atlas region numbers, left unset until AddRegions fills them; the models pass them on through
// sModel::At.
struct sRegions {
  int32_t bark, leaf, fruit, autumn, bush, bushAutumn, hay, hayEnd, rock, sandstone, fence, pumpkin, stalk, cactus, plank,
      shingle, wall, dark, cloth, straw, iron, blade;
};

sRegions AddRegions(cAtlas& a) {
  sRegions r;
  r.bark = a.Add(32, 64, Bark);
  r.leaf = a.Add(64, 64, [](float s, float t) { return Leaves(0xFF4A7A34, 0xFF86AE58, s, t, 5); });
  r.fruit = a.Add(64, 64, [](float s, float t) {
    uint32_t c = Leaves(0xFF467A38, 0xFF7EAA50, s, t, 7);
    const float fruit = ValueNoise2(s * 22.0f, t * 14.0f, 11);
    // Only the peaks of the noise become fruit. The colour starts red at 0.82 and brightens toward
    // the middle, to a weight of 0.9 at most when the noise reaches 1.
    return fruit > 0.82f ? MixColor(0xFFD8302A, 0xFFFF8A5A, (fruit - 0.82f) * 5.0f) : c;
  });
  r.autumn = a.Add(64, 64, [](float s, float t) {
    // Slow noise picks the darker colour patch by patch, from red to orange, while the light
    // colour stays the same for the whole crown.
    const float hue = FractalNoise2(s * 3.0f, t * 3.0f, 2, 2);
    return Leaves(MixColor(0xFFB0401A, 0xFFD89020, hue), 0xFFF0C040, s, t, 9);
  });
  r.bush = a.Add(32, 32, [](float s, float t) { return Leaves(0xFF426A34, 0xFF749A4E, s, t, 13); });
  r.bushAutumn = a.Add(32, 32, [](float s, float t) { return Leaves(0xFF8A3A1A, 0xFFD87A2A, s, t, 17); });
  r.hay = a.Add(64, 32, [](float s, float t) {
    return ShadeColor(MixColor(0xFFD8B050, 0xFFF0D080, FractalNoise2(s * 30.0f, t * 3.0f, 19, 2)), 0.85f + 0.15f * t);
  });
  r.hayEnd = a.Add(32, 32, [](float s, float t) {
    // Eight rings along t. One turn of s moves the phase by 2 pi, exactly two rings, so the rings
    // become a spiral that still meets itself at the seam. Hay uses t as the way from the rim to
    // the middle.
    const float spiral = std::fabs(std::sin(t * kPi * 8.0f + s * kPi * 2.0f));
    return ShadeColor(0xFFE0C070, 0.75f + 0.3f * spiral);
  });
  r.rock = a.Add(64, 32, [](float s, float t) { return shape::Mottle(0xFF8A8680, s, t, 23, 0.2f, 5.0f); });
  r.sandstone = a.Add(64, 64, [](float s, float t) {
    // Seven layers, with noise shifting each by up to two radians so that the bands aren't ruler
    // straight.
    const float layer = std::sin(t * kPi * 14.0f + 2.0f * ValueNoise2(s * 4.0f, t * 2.0f, 29));
    return shape::Mottle(MixColor(0xFFB0583A, 0xFFD8946A, 0.5f + 0.5f * layer), s, t, 31, 0.08f, 6.0f);
  });
  r.fence = a.Add(16, 64, [](float s, float t) { return Wood(0xFFA0784A, s, t, 37); });
  r.pumpkin = a.Add(32, 32, [](float s, float t) {
    // Eight ribs, the same number as the bulges Pumpkin gives its mesh, so paint and shape line
    // up. The power of 0.5 keeps most of a rib bright and narrows the dark groove.
    const float rib = std::pow(std::fabs(std::cos(s * kPi * 8.0f)), 0.5f);
    return ShadeColor(0xFFE8782A, 0.7f + 0.35f * rib - 0.15f * t);
  });
  r.stalk = a.Add(16, 16, [](float, float t) { return MixColor(0xFF5A7A2A, 0xFF3A5A1A, t); });
  r.cactus = a.Add(32, 32, [](float s, float t) {
    const float rib = std::pow(std::fabs(std::cos(s * kPi * 10.0f)), 0.7f);
    return ShadeColor(0xFF4E8A40, 0.7f + 0.35f * rib + 0.05f * t);
  });
  r.plank = a.Add(64, 32, [](float s, float t) {
    const float board = std::fmod(s * 8.0f, 1.0f);
    // Eight boards. The whole part of s * 8 goes into the seed, so each board has its own grain: s
    // = 0.4 is board 3, seed 44. The first 6 percent of a board is darkened as the joint.
    return ShadeColor(Wood(0xFF9A6A40, s * 8.0f, t, static_cast<uint32_t>(s * 8.0f) + 41), board < 0.06f ? 0.55f : 1.0f);
  });
  r.shingle = a.Add(64, 32, [](float s, float t) {
    // Odd rows slide by half a shingle so that joints don't line up from row to row. The edge
    // value is the nearer of the row line and the joint, and both are dark below 0.15.
    const float row = t * 8.0f, shift = (static_cast<int>(row) % 2) * 0.5f;
    const float edge = std::fmin(std::fmod(row, 1.0f), std::fabs(std::fmod(s * 12.0f + shift, 1.0f) - 0.5f) * 2.0f);
    return ShadeColor(0xFF9A3A2A, 0.7f + 0.35f * SmoothStep(0.0f, 0.15f, edge));
  });
  r.wall = a.Add(64, 64, [](float s, float t) {
    const float board = std::fmod(s * 10.0f, 1.0f);
    uint32_t c = ShadeColor(Wood(0xFFB0402A, s * 10.0f, t, static_cast<uint32_t>(s * 10.0f) + 43), board < 0.05f ? 0.6f : 1.0f);
    // A pale trim along both ends of t, solid up to 0.02 and gone at 0.04.
    return MixColor(c, 0xFFF0E8D8, 1.0f - SmoothStep(0.02f, 0.04f, std::fmin(t, 1.0f - t)));
  });
  r.dark = a.Add(16, 16, [](float, float) { return 0xFF1E1812; });
  r.cloth = a.Add(32, 32, [](float s, float t) {
    // A chequerboard of six by six cells, coloured by whether the cell's column and row add up to
    // an even number.
    const bool check = (static_cast<int>(s * 6.0f) + static_cast<int>(t * 6.0f)) % 2 == 0;
    return shape::Mottle(check ? 0xFF3A6AB0 : 0xFFD84A3A, s, t, 47, 0.08f);
  });
  r.straw = a.Add(32, 16, [](float s, float t) { return ShadeColor(0xFFE0C060, 0.8f + 0.3f * std::fabs(std::sin(s * 60.0f + t))); });
  r.iron = a.Add(16, 16, [](float s, float t) { return shape::Mottle(0xFF6A7078, s, t, 53, 0.1f); });
  r.blade = a.Add(32, 16, [](float s, float t) { return shape::Mottle(0xFFE8E4DC, s, t, 59, 0.05f); });
  return r;
}

// One scenery model: a rig (a root and maybe a moving part) and a mesh.
struct sModel {
  cRig rig;
  std::shared_ptr<cMesh> mesh = std::make_shared<cMesh>();
  int32_t skin;
  // The root is added first and is therefore bone 0, which At takes as its default and later bones
  // name as their parent.
  explicit sModel(const char* root) {
    skin = mesh->AddCluster("scenery", kTexture);
    rig.Add(root, -1, {});
  }
  // Positions are in the model's space whichever bone is named. The scarecrow's head, for one, is
  // placed at y = 9.9 directly, though its bone hangs from the body.
  sPlacement At(sVec3 at, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}, int32_t bone = 0) const {
    sPlacement p;
    p.at = at, p.turn = turn, p.size = size, p.region = region, p.cluster = skin, p.bone = bone;
    return p;
  }
  // For lathe profiles that should stand: the turn of -90 points their axis up, so a profile's
  // first number becomes a height.
  sPlacement Up(sVec3 at, int32_t region, int32_t bone = 0) const { return At(at, region, {-90, 0, 0}, {1, 1, 1}, bone); }
};

std::function<float(sVec3)> Lumpy(uint32_t seed, float depth) {
  // Subtracting 0.5 lets the noise push both ways, so lumps don't swell the shape overall. The + 5
  // keeps the coordinates positive, between 3 and 7. Seed and depth are copied into the function,
  // so it may outlive this call.
  return [=](sVec3 d) { return depth * (FractalNoise3(d.x * 2 + 5, d.y * 2 + 5, d.z * 2 + 5, seed, 2) - 0.5f); };
}

// A round tree: a trunk that forks, and a crown of leafy clumps.
sModel Tree(int32_t leaves, const sRegions& r, uint32_t seed) {
  sModel m("tree");
  // The trunk starts half a unit below the ground, so no gap shows where the ground isn't flat.
  m.mesh->Tube(m.At({}, r.bark), {{0, -0.5f, 0}, {0.3f, 5.0f, 0.2f}, {-0.4f, 10.0f, 0.0f}, {0.2f, 13.0f, -0.3f}}, {1.5f, 1.1f, 0.8f, 0.5f}, 10);
  m.mesh->Tube(m.At({}, r.bark), {{0.2f, 8.0f, 0.1f}, {3.0f, 11.5f, 0.8f}}, {0.55f, 0.3f}, 8);
  const sVec3 clumps[] = {{0, 16, 0}, {4.5f, 14.0f, 1.0f}, {-4.2f, 13.5f, 0.5f}, {0.5f, 13.0f, 4.0f}, {-0.5f, 13.5f, -4.2f}, {1.5f, 19.0f, -0.5f}};
  const float sizes[] = {6.5f, 4.8f, 4.6f, 4.4f, 4.6f, 4.2f};
  for (int i = 0; i < 6; ++i) {
    // A different turn and seed for each clump keep the six from looking alike. After the turn of
    // -90 the third size is the height, so 0.85 flattens them a little. Positions and sizes are
    // two lists read side by side; a new clump needs an entry in both and a higher loop limit.
    m.mesh->Ellipsoid(m.At(clumps[i], leaves, {-90, i * 50.0f, 0}, {sizes[i], sizes[i], sizes[i] * 0.85f}), 16, 10, Lumpy(seed + i, 0.35f));
  }
  return m;
}

sModel Bush(int32_t leaves, uint32_t seed) {
  sModel m("bush");
  const sVec3 clumps[] = {{0, 2.0f, 0}, {2.4f, 1.5f, 0.8f}, {-2.2f, 1.4f, 0.4f}, {0.3f, 1.4f, 2.0f}};
  const float sizes[] = {2.8f, 2.0f, 2.1f, 1.8f};
  for (int i = 0; i < 4; ++i) {
    m.mesh->Ellipsoid(m.At(clumps[i], leaves, {-90, i * 70.0f, 0}, {sizes[i], sizes[i], sizes[i] * 0.8f}), 14, 8, Lumpy(seed + i, 0.4f));
  }
  return m;
}

sModel Fence(const sRegions& r) {
  // One length along x, from -6 to 6, to join with the next.
  sModel m("fence");
  // Sizes are half lengths, so a post reaches from -0.1 to 4.5. Pieces set 12 apart bring their
  // end posts together at the same spot.
  for (float x : {-6.0f, 0.0f, 6.0f}) m.mesh->RoundedBox(m.At({x, 2.2f, 0}, r.fence), {0.42f, 2.3f, 0.42f}, 0.2f, 5);
  // The rails reach 6.3, slightly past the end posts, and so overlap the next piece. The two lean
  // opposite ways by 1.35 degrees, which makes the fence look handmade.
  for (float y : {1.6f, 3.4f}) m.mesh->RoundedBox(m.At({0, y, 0.45f}, r.fence, {0, 0, (y - 2.5f) * 1.5f}), {6.3f, 0.24f, 0.16f}, 0.2f, 5);
  return m;
}

sModel Rock(int32_t region, uint32_t seed) {
  sModel m("rock");
  // Half its height is 2.6 around a centre at 1.2, so the rock is sunk well into the ground and
  // shows no underside.
  m.mesh->Ellipsoid(m.At({0, 1.2f, 0}, region, {-90, 0, 0}, {3.6f, 2.8f, 2.6f}), 18, 10, Lumpy(seed, 0.6f));
  m.mesh->Ellipsoid(m.At({2.8f, 0.6f, 1.2f}, region, {-90, 40, 0}, {1.6f, 1.4f, 1.2f}), 12, 8, Lumpy(seed + 1, 0.6f));
  return m;
}

sModel Hay(const sRegions& r) {
  sModel m("hay");
  // Turned by 90 the axis lies along x, and the bale spans x = -2.4 to 2.4. Its radius of 2.65
  // around a centre at 2.6 presses it 0.05 into the ground.
  m.mesh->Lathe(m.At({-2.4f, 2.6f, 0}, r.hay, {0, 90, 0}), {{0.0f, 2.5f}, {0.2f, 2.65f}, {4.6f, 2.65f}, {4.8f, 2.5f}}, 20);
  for (float side : {-1.0f, 1.0f}) {
    // Each cap turns to face outward and runs from the rim to the middle, bulging by 0.05.
    m.mesh->Lathe(m.At({side * 2.4f, 2.6f, 0}, r.hayEnd, {0, side * 90.0f, 0}), {{0.0f, 2.5f}, {0.05f, 0.0f}}, 20);
  }
  return m;
}

sModel Pumpkin(const sRegions& r) {
  sModel m("pumpkin");
  m.mesh->Ellipsoid(m.At({0, 1.5f, 0}, r.pumpkin, {-90, 0, 0}, {2.2f, 2.2f, 1.5f}), 24, 12, [](sVec3 d) {
    // Eight bulges that fade out toward the poles, where the ribs meet. The fmax keeps a z that
    // rounds to slightly over 1 from giving the square root a negative number.
    return 0.08f * std::cos(std::atan2(d.y, d.x) * 8.0f) * std::sqrt(std::fmax(0.0f, 1.0f - d.z * d.z));
  });
  m.mesh->Tube(m.At({}, r.stalk), {{0, 2.8f, 0}, {0.2f, 3.5f, 0.1f}, {0.5f, 3.7f, 0.2f}}, {0.22f, 0.16f, 0.12f}, 6);
  return m;
}

sModel Saguaro(const sRegions& r) {
  sModel m("saguaro");
  m.mesh->Tube(m.At({}, r.cactus), {{0, -0.5f, 0}, {0, 8.0f, 0}, {0, 16.0f, 0}}, {1.4f, 1.35f, 1.2f}, 14);
  for (float side : {-1.0f, 1.0f}) {
    // One arm leaves the stem at 6.5 and the other at 9, so the cactus isn't symmetric.
    const float y = side > 0 ? 6.5f : 9.0f;
    m.mesh->Tube(m.At({}, r.cactus), {{0, y, 0}, {side * 3.2f, y + 0.2f, 0}, {side * 3.4f, y + 2.5f, 0}, {side * 3.4f, y + 6.0f, 0}},
                 {0.8f, 0.8f, 0.8f, 0.7f}, 10);
  }
  return m;
}

sModel Mesa(const sRegions& r) {
  // A flat-topped butte far off, its sides in layers.
  sModel m("mesa");
  m.mesh->Lathe(m.Up({}, r.sandstone),
                {{0.0f, 60.0f}, {8.0f, 54.0f}, {12.0f, 46.0f}, {30.0f, 42.0f}, {34.0f, 36.0f}, {52.0f, 33.0f}, {55.0f, 28.0f}, {56.0f, 0.0f}},
                28);
  m.mesh->Reweigh(0, [](sMeshVertex& v) {
    const float a = std::atan2(v.position.z, v.position.x);
    // The factor, between 0.82 and 1.18, depends on the angle alone, so a whole column moves
    // together and the layers stay level. Three and seven are whole numbers of waves, which lets
    // the outline close.
    const float wobble = 1.0f + 0.12f * std::sin(a * 3.0f) + 0.06f * std::sin(a * 7.0f + 1.0f);
    v.position.x *= wobble, v.position.z *= wobble;
  });
  return m;
}

sModel Bridge(const sRegions& r) {
  // A footbridge over the creek, its length along z.
  sModel m("bridge");
  m.mesh->AddSurface(
      m.At({}, r.plank), [](float s, float t) { return sVec3{(s * 2 - 1) * 3.0f, 0.6f + 1.4f * std::sin(t * kPi), (t * 2 - 1) * 10.0f}; },
      [](float s, float t) { return sVec3{(s * 2 - 1) * 3.0f, -1.0f + 1.4f * std::sin(t * kPi), (t * 2 - 1) * 10.0f}; }, 2, 10);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<sVec3> rail;
    for (int i = 0; i <= 6; ++i) {
      const float t = i / 6.0f;
      // Uses the deck's arch plus 2.4, so the rail keeps its height above the planks. The point is
      // pushed first because the post on the next line takes it as its top.
      rail.push_back({side * 3.0f, 3.0f + 1.4f * std::sin(t * kPi), (t * 2 - 1) * 10.0f});
      m.mesh->Tube(m.At({}, r.fence), {{side * 3.0f, 0.6f + 1.4f * std::sin(t * kPi), (t * 2 - 1) * 10.0f}, rail.back()}, {0.2f, 0.2f}, 5);
    }
    m.mesh->Tube(m.At({}, r.fence), rail, std::vector<float>(rail.size(), 0.2f), 6);
  }
  return m;
}

bool Write(sJobContext& context, const std::string& name, sModel& model, const std::string& meshName,
           const std::vector<std::array<float, 4>>& rects, const cImage& picture, const cRig* placed = nullptr) {
  // Moves the texture coordinates into the atlas tiles before the model is written. Rects must
  // come from the atlas that numbered the regions.
  model.mesh->PlaceInAtlas(rects);
  return WriteModel(context, name, "scenery", placed ? *placed : model.rig, model.mesh, meshName, picture);
}

// ---------------------------------------------------------------------------
// The buildings at the belt's ends, in their world places: a barn over its
// far end, whose door the jars come out of, and a hut over its near end.

// A model built in a frame square to the view at a point of the belt's line.
cRig PlaceOnBelt(sModel& m, float deep) {
  // Puts the model on the belt's line at the depth given and turns it to the camera. BakePose also
  // receives the mesh, so write the mesh together with the rig returned here, not with the model's
  // own.
  const sVec3 at = ToModel(Ground(Yard().conveyor.across, deep));
  return BakePose(m.rig, Placed(m.rig, at, FacingCamera()), *m.mesh);
}

// Walls around a footprint (x from -w to w, z from -d to d) with a door of
// width `door` in the wall at z = doorSide * d.
void Walls(sModel& m, const sRegions& r, float w, float d, float height, float door, float doorSide, float doorHeight) {
  const float t = 0.35f;
  for (float side : {-1.0f, 1.0f}) m.mesh->RoundedBox(m.At({side * w, height * 0.5f, 0}, r.wall), {t, height * 0.5f, d}, 0.1f, 6);
  for (float side : {-1.0f, 1.0f}) {
    const float z = side * d;
    // An exact comparison, so doorSide must be precisely 1 or -1; another value would leave both
    // end walls whole.
    if (side != doorSide) {
      m.mesh->RoundedBox(m.At({0, height * 0.5f, z}, r.wall), {w, height * 0.5f, t}, 0.1f, 6);
      continue;
    }
    // Half the width of the wall left on each side of the door. In the mill, w = 6 and a door of 3
    // give 2.25, and the piece centred at 3.75 runs from 1.5 to 6. The lintel below fills the gap
    // from doorHeight to height.
    const float piece = (w - door * 0.5f) * 0.5f;
    for (float s : {-1.0f, 1.0f}) {
      m.mesh->RoundedBox(m.At({s * (door * 0.5f + piece), height * 0.5f, z}, r.wall), {piece, height * 0.5f, t}, 0.1f, 6);
    }
    m.mesh->RoundedBox(m.At({0, (doorHeight + height) * 0.5f, z}, r.wall), {door * 0.5f, (height - doorHeight) * 0.5f, t}, 0.1f, 6);
    // The dark inside, seen through the door.
    m.mesh->RoundedBox(m.At({0, doorHeight * 0.5f, z - side * 2.0f}, r.dark), {door * 0.5f, doorHeight * 0.5f, 0.1f}, 0.1f, 4);
  }
  // A gable roof along z.
  for (float side : {-1.0f, 1.0f}) {
    // The gables rise 0.6 w over a half width of w, a slope of 31 degrees, which is where the turn
    // comes from. Each panel is centred halfway up the slope; 0.62 w is a little over half its
    // length of 1.17 w, so the roof overhangs.
    m.mesh->RoundedBox(m.At({side * w * 0.5f, height + w * 0.3f, 0}, r.shingle, {0, 0, -side * 31.0f}), {w * 0.62f, 0.3f, d + 1.2f}, 0.1f, 6);
  }
  for (float z : {-d, d}) {
    m.mesh->Extrude(m.At({0, height, z - 0.3f}, r.wall), {{-w, 0}, {w, 0}, {0, w * 0.6f}}, 0.6f);
  }
}

bool MakeBuildings(sJobContext& context, const sRegions& r, const std::vector<std::array<float, 4>>& rects, const cImage& picture) {
  const sConveyor& c = Yard().conveyor;
  {
    // The barn covers the starts; its door faces the field.
    sModel m("shed");
    // Depths along the belt: Walls takes half the distance and PlaceOnBelt the middle. The belt's
    // far end has to lie beyond 46, or d would turn negative.
    const float front = 52.0f, back = c.farEnd + 6.0f, middle = (front + back) * 0.5f, d = (back - front) * 0.5f;
    // Its door lets a jar (9.6 high on the belt) through.
    Walls(m, r, 8.5f, d, 20.0f, c.width + 2.5f, 1.0f, c.height + 11.0f);
    m.mesh->PlaceInAtlas(rects);
    const cRig placed = PlaceOnBelt(m, middle);
    // Calls WriteModel directly instead of Write, because the kind is "world" and the rig is the
    // placed one.
    if (!WriteModel(context, "Props/belt_shed", "world", placed, m.mesh, "barn", picture)) return false;
  }
  {
    // The hut over the belt's near end, open toward the field.
    sModel m("hut");
    const float back = c.nearEnd - 4.0f, front = -37.0f, middle = (front + back) * 0.5f, d = (front - back) * 0.5f;
    // The door is on the -z side here, opposite to the barn's, since the hut stands at the other
    // end and must open toward the field from there.
    Walls(m, r, 6.5f, d, 17.5f, c.width + 2.0f, -1.0f, c.height + 10.5f);
    m.mesh->PlaceInAtlas(rects);
    const cRig placed = PlaceOnBelt(m, middle);
    if (!WriteModel(context, "Props/belt_hut", "world", placed, m.mesh, "hutwalls", picture)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The creek of the second world, in its world place: its water runs along u
// (the game scrolls the creek's material 0.15 a second), with its own
// wrapping texture.

constexpr const char* kCreekTexture = "creek_wat";

bool MakeCreek(sJobContext& context, const sRegions& r, const std::vector<std::array<float, 4>>& rects) {
  cImage water(1, 1);
  const bool painted = WriteTexture(context, kCreekTexture, 128, 64, [](float u, float v) {
    // The noise repeats after four cells and u * 4 covers exactly four, so the picture joins
    // itself along the flow.
    const float ripple = TiledNoise2(u * 4.0f, v * 2.0f, 4, 61, 3);
    // Painted darker: the creek's material doubles it in the sun.
    uint32_t c = ShadeColor(MixColor(0xFF2A6AA0, 0xFF8AC8E8, SmoothStep(0.4f, 0.75f, ripple)), 0.7f);
    const float bank = std::fmin(v, 1.0f - v);
    c = MixColor(0xFF6A5A3A, c, SmoothStep(0.04f, 0.14f, bank));
    // Alpha goes from 240 at the banks to 140 in midstream, so the middle is the clearest.
    return WithAlpha(c, static_cast<uint32_t>(140.0f + 100.0f * (1.0f - SmoothStep(0.1f, 0.2f, bank))));
  }, water);
  if (!painted) return false;
  auto mesh = std::make_shared<cMesh>();
  // Two clusters, since the water repeats its own texture while the stones use the shared atlas.
  // The water's region of -1 names no tile, which leaves its u free to run past 1.
  const int32_t flow = mesh->AddCluster("water", kCreekTexture);
  const int32_t banks = mesh->AddCluster("banks", kTexture);
  // Across the field's far side, from left to right as the view sees it.
  const float path[][2] = {{-150, 98}, {-80, 84}, {-30, 90}, {8, 86}, {44, 80}, {84, 90}, {150, 84}};
  std::vector<sVec3> line;
  for (const auto& p : path) line.push_back(ToModel(Ground(p[0], p[1], 0.12f)));
  auto at = [&](float s) {
    const float x = s * (line.size() - 1);
    // Capped so that the end of the line still has a next point: s = 1 gives x = 6, k = 5 and f =
    // 1, the last point itself. The line needs at least two points, or the unsigned size() - 2
    // would wrap round.
    const size_t k = std::min(static_cast<size_t>(x), line.size() - 2);
    const float f = shape::Ease(x - k);
    return Lerp(line[k], line[k + 1], f);
  };
  auto across = [&](float s) {
    // The direction comes from two points close by on the line. At the ends one of them is
    // clamped, so the step is half as long, but it is normalized on the next line anyway.
    const sVec3 d = at(std::fmin(s + 0.01f, 1.0f)) - at(std::fmax(s - 0.01f, 0.0f));
    return Normalize(Cross({0, 1, 0}, d));
  };
  float length = 0.0f;
  for (size_t k = 1; k < line.size(); ++k) length += Length(line[k] - line[k - 1]);
  sPlacement where;
  where.cluster = flow, where.region = -1;
  constexpr float kWidth = 6.0f;
  mesh->AddSurface(
      where, [&](float s, float t) { return at(s) + across(s) * ((t * 2 - 1) * kWidth); },
      [&](float s, float t) { return at(s) + across(s) * ((t * 2 - 1) * kWidth) - sVec3{0, 1, 0}; }, 60, 2);
  // About 40 units of creek to one turn of its texture.
  mesh->Reweigh(0, [&](sMeshVertex& v) { v.u *= length / 40.0f; });
  // Stones along both banks.
  for (int i = 0; i < 60; ++i) {
    // Stones alternate between the banks, thirty to a side. The half step keeps the first and last
    // away from the creek's ends.
    const float s = (i + 0.5f) / 60.0f, side = i % 2 ? 1.0f : -1.0f;
    const sVec3 p = at(s) + across(s) * (side * (kWidth + 0.4f));
    const float size = 0.6f + 0.5f * ValueNoise2(s * 40.0f, side, 67);
    sPlacement stone;
    stone.at = p, stone.turn = {-90, s * 900.0f, 0}, stone.size = {size * 1.4f, size, size * 0.5f}, stone.cluster = banks, stone.region = r.rock;
    mesh->Ellipsoid(stone, 8, 5);
  }
  mesh->PlaceInAtlas(rects);
  cRig rig;
  rig.Add("creek", -1, {});
  return WriteModel(context, "Worlds/creek", "world", rig, mesh, "stream", water);
}

// ---------------------------------------------------------------------------
// The animated props of the later worlds.

bool WriteSpin(sJobContext& context, const std::string& name, sModel& m, int32_t bone, sVec3 axis,
               const std::vector<std::array<float, 4>>& rects, const cImage& picture, const std::string& meshName) {
  if (!Write(context, name, m, meshName, rects, picture)) return false;
  constexpr int32_t kFrames = 60;  // a quarter turn in four seconds
  return WriteAnimation(context, name, name, 0, m.rig, sPose(m.rig.Size()), meshName, kFrames, kSpin, [&](int32_t f) {
    sPose p(m.rig.Size());
    // The pose stores Euler angles, so the turn about the axis is converted. The loop closes only
    // for parts that look the same after 90 degrees: the wheel and the rotor both have twelve, 30
    // degrees apart, so each moves on by three places.
    p.turn[static_cast<size_t>(bone)] = sTurn::About(axis, -90.0f * f / kFrames).ToEuler();
    return p;
  });
}

bool MakeWaterwheel(sJobContext& context, const sRegions& r, const std::vector<std::array<float, 4>>& rects, const cImage& picture) {
  // A mill wheel of twelve paddles on its axle (along x) by a little mill house.
  sModel m("mill");
  // The wall facing +z is at 3.5, so the wheel turns just outside it. With a ring radius of 6.5
  // and a thickness of 0.35 its lowest point stays 0.15 above the ground.
  const sVec3 hub{0, 7.0f, 4.0f};
  const int32_t wheel = m.rig.Add("wheel", 0, hub);
  // Walls puts its parts on bone 0, so the house stands still while the wheel turns.
  Walls(m, r, 6.0f, 3.5f, 10.0f, 3.0f, 1.0f, 6.0f);
  for (float side : {-1.6f, 1.6f}) {
    m.mesh->Torus(m.At(hub + sVec3{side, 0, 0}, r.plank, {0, 90, 0}, {1, 1, 1}, wheel), 6.5f, 0.35f, 32, 6);
  }
  m.mesh->Tube(m.At({}, r.iron, {}, {1, 1, 1}, wheel), {hub - sVec3{2.4f, 0, 0}, hub + sVec3{2.4f, 0, 0}}, {0.5f, 0.5f}, 10);
  for (int i = 0; i < 12; ++i) {
    const float a = i * 30.0f * kDegree;
    const sVec3 d{0, std::cos(a), std::sin(a)};
    m.mesh->Tube(m.At({}, r.fence, {}, {1, 1, 1}, wheel), {hub, hub + d * 6.3f}, {0.2f, 0.2f}, 5);
    m.mesh->RoundedBox(m.At(hub + d * 6.2f, r.plank, {-i * 30.0f, 0, 0}, {1, 1, 1}, wheel), {1.5f, 0.9f, 0.12f}, 0.2f, 4);
  }
  return WriteSpin(context, "Props/waterwheel", m, wheel, {1, 0, 0}, rects, picture, "wheelhouse");
}

bool MakeWindpump(sJobContext& context, const sRegions& r, const std::vector<std::array<float, 4>>& rects, const cImage& picture) {
  // A lattice tower with a rotor of twelve blades and a tail vane.
  sModel m("pump");
  const sVec3 hub{0, 22.0f, 1.8f};
  const int32_t rotor = m.rig.Add("rotor", 0, hub);
  for (float x : {-3.0f, 3.0f}) {
    for (float z : {-3.0f, 3.0f}) m.mesh->Tube(m.At({}, r.iron), {{x, 0, z}, {x * 0.15f, 21.0f, z * 0.15f}}, {0.25f, 0.18f}, 5);
  }
  for (float y : {5.0f, 11.0f, 17.0f}) {
    // Follows the legs' taper, from 1 at the ground to 0.15 at y = 21, so each brace fits its
    // height. The 1.41 below turns the legs' x and z offset into their distance from the axis.
    const float k = 1.0f - y / 21.0f * 0.85f;
    m.mesh->Torus(m.At({0, y, 0}, r.iron, {90, 0, 0}), 3.0f * k * 1.41f, 0.12f, 4, 4);
  }
  m.mesh->Tube(m.At({}, r.iron), {{0, 21.0f, -5.0f}, {0, 22.0f, 1.2f}}, {0.3f, 0.3f}, 6);
  // The turn of 90 lays the outline along z, so the vane reaches from z = -5 back to -8.5, behind
  // the rotor.
  m.mesh->Extrude(m.At({0, 22.0f, -5.0f}, r.blade, {0, 90, 0}), {{0, -1.8f}, {3.5f, -1.2f}, {3.5f, 1.6f}, {0, 2.2f}}, 0.12f);
  m.mesh->Ellipsoid(m.At(hub, r.iron, {}, {0.7f, 0.7f, 0.5f}, rotor), 10, 6);
  for (int i = 0; i < 12; ++i) {
    const float a = i * 30.0f;
    // The blade's centre is swung round the hub and the blade itself is turned by the same angle,
    // which keeps it pointing outward; the 20 degrees give it a pitch.
    m.mesh->RoundedBox(m.At(hub + RotateEuler({0, 3.6f, 0.1f}, {0, 0, a}), r.blade, {0, 20, a}, {1, 1, 1}, rotor), {0.55f, 2.8f, 0.05f}, 0.3f, 4);
  }
  return WriteSpin(context, "Props/windpump", m, rotor, {0, 0, 1}, rects, picture, "tower");
}

bool MakeScarecrow(sJobContext& context, const sRegions& r, const std::vector<std::array<float, 4>>& rects, const cImage& picture) {
  // On its post, arms out in a checked shirt, a pumpkin for a head; its
  // sleeves and head sway in the wind.
  sModel m("scarecrow");
  // Head and arms are children of the body, so they lean with it and add their own sway on top.
  const int32_t body = m.rig.Add("body", 0, {0, 4.0f, 0});
  const int32_t head = m.rig.Add("head", body, {0, 9.2f, 0});
  const int32_t arms = m.rig.Add("arms", body, {0, 7.6f, 0});
  m.mesh->Tube(m.At({}, r.fence), {{0, -0.3f, 0}, {0, 9.0f, 0}}, {0.3f, 0.25f}, 6);
  m.mesh->Ellipsoid(m.At({0, 6.6f, 0}, r.cloth, {-90, 0, 0}, {1.4f, 0.9f, 1.6f}, body), 14, 10);
  m.mesh->Tube(m.At({}, r.cloth, {}, {1, 1, 1}, arms), {{-4.2f, 7.4f, 0}, {0, 7.7f, 0}, {4.2f, 7.4f, 0}}, {0.45f, 0.6f, 0.45f}, 8);
  for (float side : {-1.0f, 1.0f}) {
    m.mesh->Lathe(m.At({side * 4.4f, 7.4f, 0}, r.straw, {0, side * 90.0f, 0}, {1, 1, 1}, arms), {{0.0f, 0.3f}, {0.8f, 0.0f}}, 8);
  }
  m.mesh->Ellipsoid(m.At({0, 9.9f, 0}, r.pumpkin, {-90, 0, 0}, {1.2f, 1.2f, 1.0f}, head), 14, 10);
  m.mesh->Lathe(m.At({0, 10.7f, 0}, r.straw, {-90, 0, 0}, {1, 1, 1}, head), {{0.0f, 2.0f}, {0.25f, 1.9f}, {0.3f, 0.9f}, {1.4f, 0.7f}, {1.6f, 0.0f}}, 16);
  m.mesh->Reweigh(0, [&](sMeshVertex& v) {
    // The post was built on the root. Its upper end is handed to the body so that it leans along,
    // while the foot stays in the ground. Parts that already have another bone are left alone.
    if (v.bones[0] == 0 && v.position.y > 4.5f) v.bones[0] = body;
  });
  if (!Write(context, "Props/scarecrow", m, "figure", rects, picture)) return false;
  constexpr int32_t kFrames = 60;
  return WriteAnimation(context, "Props/scarecrow", "Props/scarecrow", 0, m.rig, sPose(m.rig.Size()), "figure", kFrames, kLoop,
                        [&](int32_t f) {
                          const float a = f * 2.0f * kPi / kFrames;
                          sPose p(m.rig.Size());
                          p.turn[static_cast<size_t>(body)] = {0, 0, 2.5f * std::sin(a)};
                          // Sine waves at one or two whole cycles return to their start after 60
                          // frames, so the loop closes. The added 1 and 2 radians make arms and
                          // head trail the body instead of moving in step.
                          p.turn[static_cast<size_t>(arms)] = {6.0f * std::sin(a * 2.0f), 0, 4.0f * std::sin(a + 1.0f)};
                          p.turn[static_cast<size_t>(head)] = {5.0f * std::sin(a + 2.0f), 8.0f * std::sin(a), 0};
                          return p;
                        });
}

bool MakeScenery(sJobContext& context) {
  cAtlas atlas;
  const sRegions r = AddRegions(atlas);
  cImage picture(512, 512);
  std::vector<std::array<float, 4>> rects;
  // Must succeed before a model is built: it fills the picture and rectangles used by the calls
  // below.
  if (!WriteAtlas(context, atlas, kTexture, 512, picture, rects)) return false;
  struct sPlain {
    const char* name;
    std::function<sModel()> build;
    const char* mesh;
  } const plain[] = {
      {"Worlds/tree_round", [&] { return Tree(r.leaf, r, 3); }, "crown"},
      {"Worlds/tree_fruit", [&] { return Tree(r.fruit, r, 5); }, "crown"},
      {"Worlds/tree_autumn", [&] { return Tree(r.autumn, r, 7); }, "crown"},
      {"Worlds/bush", [&] { return Bush(r.bush, 11); }, "leaves"},
      {"Worlds/bush_autumn", [&] { return Bush(r.bushAutumn, 13); }, "leaves"},
      {"Worlds/fence", [&] { return Fence(r); }, "rails"},
      {"Worlds/rock", [&] { return Rock(r.rock, 17); }, "stone"},
      {"Worlds/hay", [&] { return Hay(r); }, "bale"},
      {"Worlds/pumpkin", [&] { return Pumpkin(r); }, "gourd"},
      {"Worlds/saguaro", [&] { return Saguaro(r); }, "stem"},
      {"Worlds/mesa", [&] { return Mesa(r); }, "butte"},
      {"Worlds/bridge", [&] { return Bridge(r); }, "span"},
  };
  for (const sPlain& p : plain) {
    // Built inside the loop, so only one of these models is held at a time.
    sModel m = p.build();
    if (!Write(context, p.name, m, p.mesh, rects, picture)) return false;
  }
  // The && stops at the first failure; models written before it stay on disk.
  return MakeBuildings(context, r, rects, picture) && MakeCreek(context, r, rects) &&
         MakeWaterwheel(context, r, rects, picture) && MakeWindpump(context, r, rects, picture) &&
         MakeScarecrow(context, r, rects, picture);
}

}  // namespace

void AddSceneryJobs(cJobList& jobs) { jobs.Add("scenery", MakeScenery); }
