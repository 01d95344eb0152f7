/*
 * Paints small tiles in code, builds simple meshes that point at them, and writes the results as
 * models, some with an animation. In each job the painters are registered with a cAtlas first, and
 * WriteAtlas then fills the picture and the tile rectangles. Only after that can a mesh be mapped
 * onto the atlas and written. The Make functions between know tiles just by region number, so
 * those numbers and the rectangles must come from the same atlas. The first write that fails ends
 * its job with false.
 */
#include "families/PropFamily.h"

#include <cmath>
#include <functional>
#include <memory>

#include "families/Layout.h"
#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kTexture = "propsatl1";

// ---------------------------------------------------------------------------
// Painters.

uint32_t Tin(uint32_t paint, float s, float t) {
  // Painted tin with a pale band and a little honeycomb badge on the front.
  uint32_t c = shape::Mottle(paint, s, t, 11, 0.05f, 6.0f);
  // Full strength within 0.04 of t = 0.3, gone at 0.07: t = 0.33 is all band, t = 0.37 is plain
  // paint.
  c = MixColor(c, 0xFFF4E8C8, 1.0f - SmoothStep(0.04f, 0.07f, std::fabs(t - 0.3f)));
  // The two factors undo the tile's 64 by 32 shape: a badge value of 0.5 lies 0.5 / 7 * 64 = 4.6
  // pixels away in s and 0.5 / 3.5 * 32 = 4.6 in t, so the badge is round in pixels.
  const float badge = std::hypot((s - 0.25f) * 7.0f, (t - 0.62f) * 3.5f);
  c = MixColor(c, 0xFFF6C23A, 1.0f - SmoothStep(0.45f, 0.55f, badge));
  return ShadeColor(c, 0.85f + 0.15f * (1.0f - t));
}

uint32_t Brass(float s, float t) { return ShadeColor(0xFFD8A848, 0.8f + 0.3f * std::fabs(std::cos(s * kPi * 4.0f + t))); }

uint32_t Burlap(float s, float t) {
  // The cosines sum to between -2 and 2, so weave stays between 0 and 1. They make 24 and 16 whole
  // waves over the tile, which lets the cloth join where s or t wraps round.
  const float weave = 0.5f + 0.25f * (std::cos(s * kPi * 48.0f) + std::cos(t * kPi * 32.0f));
  uint32_t c = ShadeColor(0xFFB8925A, 0.86f + 0.18f * weave);
  c = shape::Mottle(c, s, t, 21, 0.1f, 3.0f);
  return c;
}

uint32_t Compost(float s, float t) {
  const float n = FractalNoise2(s * 6.0f, t * 6.0f, 17, 3);
  return MixColor(0xFF3A2818, 0xFF6A4A28, n);
}

uint32_t Seed(float s, float t) {
  // A striped seed: dark with pale stripes along it, paler at its tip.
  const float stripe = std::fabs(std::cos(s * kPi * 6.0f));
  uint32_t c = MixColor(0xFF2A2420, 0xFFE8E0C8, SmoothStep(0.7f, 0.9f, stripe));
  return MixColor(c, 0xFFD8CCA8, SmoothStep(0.8f, 1.0f, t) * 0.6f);
}

uint32_t CoinFace(float s, float t) {
  // Gold with a raised rim and a honeycomb cell holding a drop.
  const float x = s * 2.0f - 1.0f, y = t * 2.0f - 1.0f, r = std::hypot(x, y);
  uint32_t c = MixColor(0xFFFFD650, 0xFFC8901E, 0.5f + 0.5f * y);
  // A groove inside the rim: brightness falls to 0.75 around r = 0.83 and is back at 1 from r =
  // 0.9 outward, which makes the edge look raised.
  c = ShadeColor(c, 1.0f - 0.25f * SmoothStep(0.78f, 0.82f, r) + 0.25f * SmoothStep(0.84f, 0.9f, r));
  // A hexagon's distance measure: points with the same value lie on one hexagon. At 0.55 its flat
  // sides are at y = 0.55 and -0.55 and its corners at x = 0.635 and -0.635; the next line darkens
  // a thin outline there.
  const float hex = std::fmax(std::fabs(x) * 0.866f + std::fabs(y) * 0.5f, std::fabs(y));
  c = ShadeColor(c, 1.0f - 0.3f * (1.0f - SmoothStep(0.02f, 0.05f, std::fabs(hex - 0.55f))));
  // An ellipse around (0, -0.08) whose low-y half gets an extra term that pulls it to a point. On
  // x = 0, y = 0.14 gives 0.79 and is inside, while y = -0.3, equally far from the centre, gives
  // 0.79 + 0.42 = 1.21 and is outside.
  const float drop = std::hypot(x / 0.22f, (y + 0.08f) / 0.28f) + (y < -0.08f ? -y * 1.4f : 0.0f);
  return MixColor(c, 0xFFE8A020, 1.0f - SmoothStep(0.9f, 1.05f, drop));
}

uint32_t ArrowPaint(float s, float t) {
  const float x = s * 2.0f - 1.0f, y = t * 2.0f - 1.0f;
  return MixColor(0xFF3AC85A, 0xFF9AF0A0, 0.5f - 0.5f * y + 0.1f * x);
}

uint32_t Spine(float, float t) { return MixColor(0xFFF8F0D0, 0xFF9A7A40, SmoothStep(0.5f, 1.0f, t)); }
uint32_t Prickle(float, float t) { return MixColor(0xFF7A2A1A, 0xFFD8B070, SmoothStep(0.6f, 1.0f, t)); }

// The numbers cAtlas::Add returned, one for each painted tile. The fields have no starting values,
// so a new one needs its Add in AddRegions before a prop reads it.
struct sRegions {
  int32_t green, red, brass, burlap, compost, rope, seed, coin, arrow, spine, prickle;
};

sRegions AddRegions(cAtlas& atlas) {
  sRegions r;
  r.green = atlas.Add(64, 32, [](float s, float t) { return Tin(0xFF3A9A5A, s, t); });
  r.red = atlas.Add(64, 32, [](float s, float t) { return Tin(0xFFD0402E, s, t); });
  r.brass = atlas.Add(16, 16, Brass);
  r.burlap = atlas.Add(64, 64, Burlap);
  r.compost = atlas.Add(32, 32, Compost);
  r.rope = atlas.Add(16, 16, [](float s, float t) { return ShadeColor(0xFFD8C090, 0.8f + 0.2f * std::cos((s + t) * kPi * 6.0f)); });
  r.seed = atlas.Add(32, 16, Seed);
  r.coin = atlas.Add(64, 64, CoinFace);
  r.arrow = atlas.Add(32, 32, ArrowPaint);
  r.spine = atlas.Add(8, 32, Spine);
  r.prickle = atlas.Add(8, 32, Prickle);
  return r;
}

// ---------------------------------------------------------------------------
// The props, each on a small rig.

struct sProp {
  cRig rig;
  // Shared ownership, because WriteModel and WriteAnimation work from the prop's parts: a copied
  // sProp points at the same mesh, and changing one changes both.
  std::shared_ptr<cMesh> mesh = std::make_shared<cMesh>();
  int32_t skin = 0;
  // Fills a placement for this prop's cluster, so skin must be set by AddCluster before the first
  // call. Turns are in degrees. Positions are in the model's space even on a moving bone; the bone
  // says what the part follows, not where it is measured from.
  sPlacement At(sVec3 at, int32_t bone, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}) const {
    sPlacement p;
    p.at = at, p.turn = turn, p.size = size, p.bone = bone, p.region = region, p.cluster = skin;
    return p;
  }
};

// A watering can hangs from the bee's grab point by its handle (the
// origin); it tips forward (+z) to pour from the rose, its "water_pos".
sProp MakeCan(const sRegions& r, int32_t paint, float size) {
  // The root bone stays still and carries nothing; the whole can hangs on "tilt", which MakeProps
  // finds by that name. Each length is multiplied by k, so a new part must be too or the big can
  // (1.45) would come out with mixed proportions.
  sProp p;
  p.skin = p.mesh->AddCluster("can", kTexture);
  const int32_t root = p.rig.Add("can", -1, {});
  const int32_t tilt = p.rig.Add("tilt", root, {});
  cMesh& m = *p.mesh;
  const float k = size;
  // Profile pairs are a distance along the axis and a radius. The turn of 90 points that axis
  // down, so the body hangs from y = -1 to -3.05 below the grip, and the zero radius at both ends
  // closes it.
  m.Lathe(p.At({0, -1.0f * k, 0}, tilt, paint, {90, 0, 0}),
          {{0.0f, 0.0f}, {0.0f, 0.95f * k}, {0.15f * k, 1.05f * k}, {1.75f * k, 1.05f * k}, {2.0f * k, 0.95f * k}, {2.05f * k, 0.0f}}, 20);
  m.Tube(p.At({}, tilt, paint), {{0, -2.5f * k, 0.7f * k}, {0, -2.0f * k, 1.6f * k}, {0, -1.35f * k, 2.5f * k}},
         {0.24f * k, 0.18f * k, 0.14f * k}, 10);
  m.Lathe(p.At({0, -1.3f * k, 2.55f * k}, tilt, r.brass, {-30, 0, 0}), {{0.0f, 0.12f * k}, {0.25f * k, 0.3f * k}, {0.3f * k, 0.0f}}, 12);
  m.Tube(p.At({}, tilt, r.brass), {{0, -1.0f * k, -0.75f * k}, {0, -0.25f * k, -0.5f * k}, {0, 0.0f, 0.0f}, {0, -0.25f * k, 0.5f * k}, {0, -1.0f * k, 0.75f * k}},
         {0.11f * k, 0.11f * k, 0.11f * k, 0.11f * k, 0.11f * k}, 6);
  // A child of "tilt", so the pouring point swings along with the spout. It sits a little beyond
  // the rose, which starts at z = 2.55.
  p.rig.Add("water_pos", tilt, {0, -1.3f * k, 2.95f * k});
  return p;
}

// The compost bag a bee carries hangs from its knot; compost falls from
// its bottom, the node "compos_bag_a.down".
sProp MakeBagCarry(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("bag", kTexture);
  const int32_t root = p.rig.Add("bag", -1, {});
  const int32_t swing = p.rig.Add("swing", root, {});
  cMesh& m = *p.mesh;
  // The turn stands the 1.45 half length upright, so the sack reaches from about y = -0.45 to
  // -3.35, and the node "compos_bag_a.down" at -3.4 lies just below it. The + 5 keeps the noise
  // coordinates positive: a direction of -1 to 1 becomes 2 to 8.
  m.Ellipsoid(p.At({0, -1.9f, 0}, swing, r.burlap, {90, 0, 0}, {1.15f, 1.05f, 1.45f}), 20, 12, [](sVec3 d) {
    return 0.06f * (ValueNoise3(d.x * 3 + 5, d.y * 3 + 5, d.z * 3 + 5, 8) - 0.5f);
  });
  // The gathered neck, tied with twine under the knot the bee holds.
  m.Lathe(p.At({0, -0.1f, 0}, swing, r.burlap, {90, 0, 0}), {{0.0f, 0.0f}, {0.05f, 0.28f}, {0.35f, 0.24f}, {0.7f, 0.55f}}, 12);
  m.Torus(p.At({0, -0.32f, 0}, swing, r.rope, {90, 0, 0}), 0.27f, 0.08f, 12, 6);
  m.Ellipsoid(p.At({0, -0.05f, 0}, swing, r.burlap, {}, {0.24f, 0.2f, 0.24f}), 8, 6);
  p.rig.Add("compos_bag_a.down", swing, {0, -3.4f, 0});
  return p;
}

// A full compost bag standing on a bin, open at the top.
sProp MakeBagPlace(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("bag", kTexture);
  const int32_t root = p.rig.Add("bag", -1, {});
  cMesh& m = *p.mesh;
  // Starts at radius 0, which closes the floor, but ends at radius 1.35, which leaves the mouth
  // open. The disc of compost below has radius 1.3 and fits inside the wall, about 1.39 wide at
  // that height; the mound on it tops out at 2.8, just over the lip at 2.65.
  m.Lathe(p.At({}, root, r.burlap, {-90, 0, 0}),
          {{0.0f, 0.0f}, {0.0f, 1.2f}, {0.3f, 1.45f}, {1.6f, 1.5f}, {2.3f, 1.3f}, {2.55f, 1.45f}, {2.65f, 1.35f}}, 20);
  shape::Disc(m, p.At({0, 2.45f, 0}, root, r.compost), 1.3f, 16);
  m.Ellipsoid(p.At({0, 2.45f, 0}, root, r.compost, {-90, 0, 0}, {1.1f, 1.1f, 0.35f}), 12, 6);
  return p;
}

// A pile of n seeds on the ground; the piles of one bag lie on each other,
// seed i always in the same place.
sProp MakeSeeds(const sRegions& r, int32_t n) {
  sProp p;
  p.skin = p.mesh->AddCluster("seeds", kTexture);
  const int32_t root = p.rig.Add("seeds", -1, {});
  // Each row is x, z and a turn about the vertical. The loop doesn't check n against the table, so
  // n must not exceed the five rows.
  const float spots[5][3] = {{0.0f, 0.0f, 10.0f}, {0.95f, 0.35f, 70.0f}, {-0.9f, 0.45f, 130.0f}, {0.3f, -0.95f, 40.0f}, {0.15f, 1.05f, 160.0f}};
  for (int32_t i = 0; i < n; ++i) {
    // 0.32 is also the seed's half height, so each one rests exactly on y = -kSeedBagRefHeight.
    p.mesh->Ellipsoid(p.At({spots[i][0], 0.32f - kSeedBagRefHeight, spots[i][1]}, root, r.seed, {0, spots[i][2], 0},
                           {0.42f, 0.32f, 0.75f}), 12, 8);
  }
  return p;
}

sProp MakeCoin(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("coin", kTexture);
  const int32_t root = p.rig.Add("coin", -1, {});
  std::vector<std::pair<float, float>> circle;
  // The outline isn't closed by hand: the last point stands one step, 11.25 degrees, short of the
  // first.
  for (int i = 0; i < 32; ++i) {
    const float a = i / 32.0f * 2.0f * kPi;
    circle.push_back({std::cos(a), std::sin(a)});
  }
  // Starting at half the thickness behind the origin centres the coin on z = 0, so it turns about
  // its own middle. MakeArrow does the same with 0.15 and 0.3.
  p.mesh->Extrude(p.At({0, 0, -0.11f}, root, r.coin), circle, 0.22f);
  return p;
}

sProp MakeArrow(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("arrow", kTexture);
  const int32_t root = p.rig.Add("arrow", -1, {});
  p.mesh->Extrude(p.At({0, 0, -0.15f}, root, r.arrow),
                  {{-0.3f, -0.8f}, {0.3f, -0.8f}, {0.3f, 0.1f}, {0.72f, 0.1f}, {0.0f, 0.9f}, {-0.72f, 0.1f}, {-0.3f, 0.1f}}, 0.3f);
  return p;
}

// Thorns fly point first, along their forward axis.
sProp MakeSpine(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("thorn", kTexture);
  const int32_t root = p.rig.Add("thorn", -1, {});
  // Without a turn the lathe's axis is z, so the thorn runs from z = -0.7 to its point at z = 0.8.
  p.mesh->Lathe(p.At({0, 0, -0.7f}, root, r.spine), {{0.0f, 0.0f}, {0.0f, 0.14f}, {0.35f, 0.12f}, {1.5f, 0.0f}}, 8);
  return p;
}

sProp MakePrickle(const sRegions& r) {
  sProp p;
  p.skin = p.mesh->AddCluster("thorn", kTexture);
  const int32_t root = p.rig.Add("thorn", -1, {});
  // A slightly hooked thorn along z, with one radius for each point of the path; both lists must
  // keep the same length.
  p.mesh->Tube(p.At({}, root, r.prickle), {{0, 0, -0.6f}, {0, 0.1f, -0.1f}, {0, 0.06f, 0.35f}, {0, -0.02f, 0.7f}},
               {0.32f, 0.2f, 0.09f, 0.02f}, 8);
  return p;
}

// A pose with one bone turned, in degrees, and the others left at their defaults. The bone must be
// a real index: a negative one would become a huge size_t and write outside the pose.
sPose Swing(const cRig& rig, int32_t bone, sVec3 turn) {
  sPose pose(rig.Size());
  pose.turn[static_cast<size_t>(bone)] = turn;
  return pose;
}

bool WriteProp(sJobContext& context, const std::string& name, sProp& prop, const std::string& meshName,
               const std::vector<std::array<float, 4>>& rects, const cImage& picture) {
  // Has to come before WriteModel, so that the model is written with its texture coordinates
  // already moved into the atlas tiles.
  prop.mesh->PlaceInAtlas(rects);
  return WriteModel(context, name, "prop", prop.rig, prop.mesh, meshName, picture);
}

bool MakeProps(sJobContext& context) {
  cAtlas atlas;
  const sRegions r = AddRegions(atlas);
  cImage picture(256, 256);
  std::vector<std::array<float, 4>> rects;
  // Gives the picture and rectangles that the WriteProp calls below depend on, so a tile must be
  // added to the atlas before this line.
  if (!WriteAtlas(context, atlas, kTexture, 256, picture, rects)) return false;

  // The cans pour: tipped forward for most of the animation (the game plays
  // it forward and back while a flower is watered).
  struct sCan {
    const char* name;
    int32_t paint;
    float size;
  } const cans[] = {{"Props/can_small", r.green, 1.0f}, {"Props/can_big", r.red, 1.45f}};
  for (const sCan& can : cans) {
    sProp p = MakeCan(r, can.paint, can.size);
    if (!WriteProp(context, can.name, p, "watercan", rects, picture)) return false;
    const int32_t tilt = p.rig.Find("tilt");
    if (!WriteAnimation(context, can.name, can.name, 0, p.rig, sPose(p.rig.Size()), "watercan", 30, kOnce, [&](int32_t f) {
          const float u = f / 30.0f;
          // The tip eases in over the first third, to 46 degrees. Then a wobble of 4 degrees fades
          // in between frames 9 and 15: at frame 18 it is 4 * sin(3.6 pi) = -3.8, a tilt of 42.2.
          // It makes whole waves, so frame 30 ends on 46 and the reversed play starts without a
          // jump.
          return Swing(p.rig, tilt, {46.0f * shape::Ease(u * 3.0f) + 4.0f * std::sin(u * kPi * 6.0f) * SmoothStep(0.3f, 0.5f, u), 0, 0});
        })) {
      return false;
    }
  }
  {
    sProp p = MakeBagCarry(r);
    if (!WriteProp(context, "Props/compost_bag_carry", p, "sack", rects, picture)) return false;
    const int32_t swing = p.rig.Find("swing");
    if (!WriteAnimation(context, "Props/compost_bag_carry", "Props/compost_bag_carry", 0, p.rig, sPose(p.rig.Size()),
                        "sack", 30, kLoop, [&](int32_t f) {
                          const float a = f / 30.0f * 2.0f * kPi;
                          // Sine on one axis and cosine on the other carry the sack round a flat
                          // circle instead of to and fro. Frame 30 equals frame 0, which closes
                          // the loop; that first frame already leans 7 degrees sideways.
                          return Swing(p.rig, swing, {5.0f * std::sin(a), 0, 7.0f * std::cos(a)});
                        })) {
      return false;
    }
  }
  sProp place = MakeBagPlace(r);
  if (!WriteProp(context, "Props/compost_bag_place", place, "sack", rects, picture)) return false;
  for (int32_t n = 1; n <= 5; ++n) {
    sProp seeds = MakeSeeds(r, n);
    if (!WriteProp(context, "Props/seed_0" + std::to_string(n), seeds, "pile", rects, picture)) return false;
  }
  sProp coin = MakeCoin(r), arrow = MakeArrow(r), spine = MakeSpine(r), prickle = MakePrickle(r);
  return WriteProp(context, "Props/coin_a", coin, "disc", rects, picture) &&
         WriteProp(context, "Props/arrow_a", arrow, "sign", rects, picture) &&
         WriteProp(context, "Props/spike_cactus", spine, "spike", rects, picture) &&
         WriteProp(context, "Props/spike_rose", prickle, "spike", rects, picture);
}

// ---------------------------------------------------------------------------
// The first world's animated prop: a windmill whose sails turn slowly. A
// quarter turn of its four sails is a whole loop.

bool MakeWindmill(sJobContext& context) {
  cAtlas atlas;
  const int32_t plaster = atlas.Add(128, 64, [](float s, float t) {
    uint32_t c = shape::Mottle(0xFFF0E8D8, s, t, 3, 0.06f, 5.0f);
    // A door and two windows on the front (s near 0.25 faces +z).
    const float door = std::fmax(std::fabs(s - 0.25f) * 14.0f, std::fabs(t - 0.88f) * 8.0f);
    const float window = std::fmax(std::fabs(s - 0.25f) * 18.0f, std::fabs(t - 0.45f) * 10.0f);
    const float side = std::fmax(std::fabs(s - 0.5f) * 18.0f, std::fabs(t - 0.3f) * 10.0f);
    c = MixColor(c, 0xFF6A4428, 1.0f - SmoothStep(0.9f, 1.0f, door));
    c = MixColor(c, 0xFF3A4A66, 1.0f - SmoothStep(0.9f, 1.0f, std::fmin(window, side)));
    return ShadeColor(c, 0.9f + 0.1f * (1.0f - t));
  });
  const int32_t roof = atlas.Add(64, 32, [](float s, float t) {
    // Odd columns are shifted by half a row. The 24 columns are an even number, so the pattern
    // still alternates across the seam from column 23 to column 0.
    const float shingle = std::fabs(std::fmod(t * 8.0f + (static_cast<int>(s * 24.0f) % 2) * 0.5f, 1.0f) - 0.5f);
    return ShadeColor(0xFFC0442E, 0.8f + 0.35f * shingle);
  });
  const int32_t wood = atlas.Add(16, 32, [](float s, float t) { return shape::Mottle(0xFF8A6240, s, t, 9, 0.12f); });
  const int32_t cloth = atlas.Add(32, 64, [](float s, float t) {
    // Sailcloth on a lattice; the gaps let the sky through.
    const float gx = std::fabs(std::fmod(s * 4.0f, 1.0f) - 0.5f), gy = std::fabs(std::fmod(t * 8.0f, 1.0f) - 0.5f);
    const bool frame = gx > 0.42f || gy > 0.44f;
    return frame ? 0xFF7A5A3A : shape::Mottle(0xFFF2EAD6, s, t, 4, 0.05f);
  });
  cImage picture(256, 256);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, "windmill1", 256, picture, rects)) return false;
  sProp p;
  p.skin = p.mesh->AddCluster("mill", "windmill1");
  const int32_t root = p.rig.Add("windmill", -1, {});
  // The pivot of the sails. At this height the roof is about 3.6 in radius, so z = 4.3 keeps the
  // sails clear of it, while the axle starts at z = 2.8, inside the roof.
  const sVec3 hub{0, 20.0f, 4.3f};
  const int32_t sails = p.rig.Add("sails", root, hub);
  cMesh& m = *p.mesh;
  m.Lathe(p.At({}, root, plaster, {-90, 0, 0}), {{0.0f, 5.4f}, {0.5f, 5.2f}, {18.0f, 3.6f}, {18.4f, 4.0f}}, 28);
  m.Lathe(p.At({0, 18.4f, 0}, root, roof, {-90, 0, 0}), {{0.0f, 4.2f}, {2.6f, 3.2f}, {5.2f, 0.0f}}, 24);
  m.Tube(p.At({}, sails, wood), {{0, hub.y, 2.8f}, {0, hub.y, hub.z + 0.6f}}, {0.55f, 0.55f}, 10);
  for (int i = 0; i < 4; ++i) {
    const float a = (i * 90.0f + 20.0f);
    const sVec3 d{std::cos(a * kPi / 180.0f), std::sin(a * kPi / 180.0f), 0};
    m.Tube(p.At({}, sails, wood), {hub + sVec3{0, 0, 0.5f}, hub + d * 12.5f + sVec3{0, 0, 0.5f}}, {0.3f, 0.2f}, 6);
    // The sail beside its spar, facing forward.
    const sVec3 across{-d.y, d.x, 0};
    // Both calls draw the same cloth and differ in the second function, which lies behind it (z +
    // 0) here and before it (z + 1.1) in the next. That gives the sail a face on either side.
    m.AddSurface(
        p.At({}, sails, cloth),
        [=](float s, float t) { return hub + d * (2.5f + 10.0f * t) + across * (0.4f + 2.6f * s) + sVec3{0, 0, 0.55f}; },
        [=](float s, float t) { return hub + d * (2.5f + 10.0f * t) + across * (0.4f + 2.6f * s); }, 2, 4);
    m.AddSurface(
        p.At({}, sails, cloth),
        [=](float s, float t) { return hub + d * (2.5f + 10.0f * t) + across * (0.4f + 2.6f * s) + sVec3{0, 0, 0.55f}; },
        [=](float s, float t) { return hub + d * (2.5f + 10.0f * t) + across * (0.4f + 2.6f * s) + sVec3{0, 0, 1.1f}; }, 2, 4);
  }
  p.mesh->PlaceInAtlas(rects);
  const std::string name = "Props/windmill";
  if (!WriteModel(context, name, "prop", p.rig, p.mesh, "mill", picture)) return false;
  constexpr int32_t kFrames = 60;  // a quarter turn in four seconds
  // The last frame stands at -90 degrees, where each sail has taken its neighbour's place, so the
  // jump back to 0 can't be seen. With another number of sails the angle must change to a multiple
  // of 360 divided by it.
  return WriteAnimation(context, name, name, 0, p.rig, sPose(p.rig.Size()), "mill", kFrames, kSpin,
                        [&](int32_t f) { return Swing(p.rig, sails, {0, 0, -90.0f * f / kFrames}); });
}

}  // namespace

// Two separate jobs, each with its own atlas, so neither needs the other to have run.
void AddPropJobs(cJobList& jobs) {
  jobs.Add("props", MakeProps);
  jobs.Add("windmill", MakeWindmill);
}
