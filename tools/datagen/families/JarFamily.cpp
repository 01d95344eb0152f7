#include "families/JarFamily.h"

#include <cmath>
#include <memory>

#include "families/FlowerFamily.h"
#include "families/Layout.h"
#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// The shared atlas of the jars, their lids and the honey.
constexpr const char* kTexture = "jarshoney";

// A jar's middle is its origin (Layout.h): its foot stands kJarMiddle below.
// The game floats its label 17 above the origin and drops nectar into it
// from 10 above.
constexpr float kJarRadius = 3.9f;
constexpr float kHoneyTop = 7.4f;  // a full jar's honey, up to the shoulder

// The glass, revolved about the jar's axis: (height, radius).
const std::vector<std::pair<float, float>> kGlass = {
    {0.0f, 0.0f},  {0.0f, 3.3f},  {0.25f, 3.75f}, {0.9f, 3.9f},  {7.2f, 3.9f}, {8.1f, 3.35f},
    {8.7f, 2.95f}, {9.2f, 2.95f}, {9.35f, 3.15f}, {9.6f, 3.1f},  {9.6f, 2.9f},
};

// The label band and the honey inside it.
constexpr float kLabelLow = 2.6f, kLabelHigh = 6.3f;

// Mixed honey shows every kind's colour in stripes.
constexpr int32_t kMixJar = -1;

uint32_t Luma(uint32_t c) { return (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10; }

// A paper band: a coloured border, and small flowers of the kind on cream.
uint32_t PaintLabel(int32_t kind, float s, float t) {
  if (kind == kMixJar) {
    // Stripes of five kinds' colours, leaning, with a cream middle.
    const int stripe = static_cast<int>(std::floor(s * 15.0f + t * 1.5f)) % 5;
    const uint32_t c = FlowerColors(stripe == 0 ? 1 : stripe == 1 ? 4 : stripe == 2 ? 2 : stripe == 3 ? 5 : 3).petal;
    const float middle = 1.0f - SmoothStep(0.22f, 0.26f, std::fabs(t - 0.5f));
    return MixColor(c, 0xFFF6EED8, middle * 0.9f);
  }
  const sFlowerColors colors = FlowerColors(kind);
  const uint32_t ink = Luma(colors.petal) > 215 ? colors.heart : colors.petal;
  uint32_t c = 0xFFF6EED8;
  const float edge = std::fabs(t - 0.5f) * 2.0f;
  c = MixColor(c, ink, SmoothStep(0.68f, 0.72f, edge));
  c = MixColor(c, ShadeColor(ink, 0.7f), SmoothStep(0.9f, 0.94f, edge));
  // Four little flowers around the band.
  const float cell = s * 4.0f - std::floor(s * 4.0f);
  const float dx = (cell - 0.5f) * 2.2f, dy = (t - 0.5f) * 2.0f;
  const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
  const float petals = 0.42f + 0.16f * std::cos(a * 5.0f);
  c = MixColor(c, colors.petal == 0xFFFAF6EA ? 0xFFFFFFFF : colors.petal, 1.0f - SmoothStep(petals - 0.04f, petals, r));
  c = MixColor(c, colors.heart, 1.0f - SmoothStep(0.14f, 0.18f, r));
  return ShadeColor(c, 0.96f + 0.04f * ValueNoise2(s * 20.0f, t * 6.0f, 31));
}

uint32_t PaintGlass(float s, float t) {
  // Clear glass with a cool tint, a little more solid toward its rims, and two soft highlights.
  const float rim = std::fmax(SmoothStep(0.85f, 1.0f, t), 1.0f - SmoothStep(0.0f, 0.12f, t));
  const float shine = std::fmax(1.0f - SmoothStep(0.0f, 0.035f, std::fabs(s - 0.12f)),
                                0.6f * (1.0f - SmoothStep(0.0f, 0.02f, std::fabs(s - 0.2f))));
  const uint32_t alpha = static_cast<uint32_t>(130.0f + 70.0f * rim + 55.0f * shine);
  return WithAlpha(MixColor(0xFFDDEEF6, 0xFFFFFFFF, shine), alpha);
}

uint32_t PaintHoney(float s, float t) {
  // Darker at the bottom, glowing near the top.
  uint32_t c = MixColor(0xFFB05A0A, 0xFFF0A020, SmoothStep(0.9f, 0.1f, t));
  c = ShadeColor(c, 0.94f + 0.12f * ValueNoise2(s * 8.0f, t * 3.0f, 9));
  return WithAlpha(c, 235);
}

uint32_t PaintHoneyTop(float s, float t) {
  const float ring = std::cos(t * 18.0f + s * 2.0f) * 0.5f + 0.5f;
  return WithAlpha(MixColor(0xFFF8B838, 0xFFFFD870, 0.3f * ring + 0.5f * (1.0f - t)), 240);
}

uint32_t PaintLid(float s, float t) {
  // Gold lid with ridges down its side.
  const float ridge = std::pow(std::fabs(std::cos(s * kPi * 36.0f)), 0.5f);
  return ShadeColor(MixColor(0xFFE8B840, 0xFFFFE48A, 0.4f * (1.0f - t)), 0.75f + 0.3f * ridge);
}

struct sJarRegions {
  int32_t glass, label[9], honey, honeyTop, lid, lidTop;
};

sJarRegions AddJarRegions(cAtlas& atlas) {
  sJarRegions r;
  r.glass = atlas.Add(64, 64, PaintGlass);
  for (int32_t k = 0; k < 9; ++k) {
    const int32_t kind = k == 8 ? kMixJar : k;
    r.label[k] = atlas.Add(120, 24, [kind](float s, float t) { return PaintLabel(kind, s, t); });
  }
  r.honey = atlas.Add(32, 32, PaintHoney);
  r.honeyTop = atlas.Add(32, 32, PaintHoneyTop);
  r.lid = atlas.Add(64, 16, PaintLid);
  r.lidTop = atlas.Add(32, 32, [](float s, float t) { return PaintLid(s * 0.1f, t * 0.5f + 0.5f); });
  return r;
}

// Lathes turn about their z axis: stood up, it becomes the model's y; a
// jar's parts stand on its foot.
sPlacement Upright(int32_t cluster, int32_t region, int32_t bone = 0, float foot = -kJarMiddle) {
  sPlacement p;
  p.at = {0, foot, 0}, p.turn = {-90, 0, 0}, p.cluster = cluster, p.region = region, p.bone = bone;
  return p;
}

// A flat part at a height, facing up.
sPlacement Level(int32_t cluster, int32_t region, float height, float foot = -kJarMiddle) {
  sPlacement p;
  p.at = {0, height + foot, 0}, p.cluster = cluster, p.region = region;
  return p;
}

// A glass jar; `label` 0 to 7 for a kind, 8 for the mix jar.
std::shared_ptr<cMesh> MakeJar(const sJarRegions& r, int32_t label) {
  auto mesh = std::make_shared<cMesh>();
  const int32_t glass = mesh->AddCluster("glass", kTexture), paper = mesh->AddCluster("label", kTexture);
  mesh->Lathe(Upright(glass, r.glass), kGlass, 32);
  mesh->Lathe(Upright(paper, r.label[label]),
              {{kLabelLow, kJarRadius + 0.04f}, {kLabelHigh, kJarRadius + 0.04f}}, 32);
  return mesh;
}

bool MakeJars(sJobContext& context) {
  cAtlas atlas;
  const sJarRegions r = AddJarRegions(atlas);
  cImage picture(256, 256);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, kTexture, 256, picture, rects)) return false;
  cRig jarRig;
  jarRig.Add("jar", -1, {});
  for (int32_t k = 0; k < 9; ++k) {
    std::shared_ptr<cMesh> mesh = MakeJar(r, k);
    mesh->PlaceInAtlas(rects);
    const std::string name = k == 8 ? std::string("Props/jar_mix") : "Props/jar_0" + std::to_string(k + 1);
    if (!WriteModel(context, name, "jar", jarRig, mesh, "glassjar", picture)) return false;
  }

  // The lid a full jar is closed with.
  {
    auto mesh = std::make_shared<cMesh>();
    const int32_t lid = mesh->AddCluster("lid", kTexture);
    mesh->Lathe(Upright(lid, r.lid), {{9.2f, 3.2f}, {9.3f, 3.32f}, {10.3f, 3.32f}, {10.45f, 3.1f}}, 36);
    mesh->Lathe(Upright(lid, r.lidTop), {{10.45f, 3.1f}, {10.55f, 1.2f}, {10.9f, 0.9f}, {11.05f, 0.0f}}, 24);
    mesh->PlaceInAtlas(rects);
    cRig rig;
    rig.Add("cap", -1, {});
    if (!WriteModel(context, "Props/jar_cap", "jar", rig, mesh, "lid", picture)) return false;
  }

  // The honey: a column whose top rides on a bone. Its one animation lifts
  // the top from a fifth of the jar (one portion) to full in 3.333 s, the
  // time the game maps a full jar's level to.
  {
    auto mesh = std::make_shared<cMesh>();
    const int32_t honey = mesh->AddCluster("honey", kTexture);
    cRig rig;
    const int32_t base = rig.Add("honey", -1, {0, -kJarMiddle, 0});
    const int32_t top = rig.Add("honey_top", base, {0, kHoneyTop, 0});
    const float bottom = 0.3f, radius = 3.72f;
    mesh->Lathe(Upright(honey, r.honey), {{bottom, 0.0f}, {bottom, radius}, {kHoneyTop * 0.5f, radius}, {kHoneyTop, radius}}, 32);
    shape::Disc(*mesh, Level(honey, r.honeyTop, kHoneyTop), radius, 32);
    // Weighted by height, so the column stretches evenly as its top rises.
    mesh->Reweigh(0, [&](sMeshVertex& v) {
      const float f = std::fmin(std::fmax((v.position.y + kJarMiddle - bottom) / (kHoneyTop - bottom), 0.0f), 1.0f);
      v.bones = {base, top, -1, -1};
      v.weights = {1.0f - f, f, 0, 0};
    });
    mesh->PlaceInAtlas(rects);
    if (!WriteModel(context, "Props/honey", "jar", rig, mesh, "fill", picture)) return false;
    constexpr int32_t kFillFrames = 50;  // 3.333 s
    const sPose rest(rig.Size());
    if (!WriteAnimation(context, "Props/honey", "Props/honey", 0, rig, rest, "fill", kFillFrames, kOnce,
                        [&](int32_t f) {
                          sPose p(rig.Size());
                          const float level = 0.2f + 0.8f * static_cast<float>(f) / kFillFrames;
                          p.shift[static_cast<size_t>(top)] = {0, (level - 1.0f) * (kHoneyTop - bottom), 0};
                          return p;
                        })) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The conveyor, standing where the yard puts it. Its belt is the first
// subset, "SYSTEM/a_conveyor_01", with a texture of its own that wraps:
// the game scrolls it 0.015 of a turn per unit a jar travels, so the belt's
// texture runs once every 66.7 units, in the way the jars go.

constexpr float kBeltRepeat = 1.0f / 0.015f;
constexpr const char* kBeltTexture = "conv_belt";

bool PaintBelt(sJobContext& context) {
  // Ten slats a turn along u, the belt's edges along v.
  cImage belt(1, 1);
  return WriteTexture(context, kBeltTexture, 128, 32, [](float u, float v) {
    const float slat = std::fabs(std::fmod(u * 10.0f, 1.0f) - 0.5f) * 2.0f;
    uint32_t c = MixColor(0xFF3A3A3C, 0xFF56585A, SmoothStep(0.75f, 0.85f, slat));
    c = MixColor(c, 0xFFE0A020, 1.0f - SmoothStep(0.06f, 0.1f, std::fmin(v, 1.0f - v)));  // honey-yellow edges
    return ShadeColor(c, 0.95f + 0.1f * ValueNoise2(u * 40.0f, v * 8.0f, 3));
  }, belt);
}

bool MakeConveyor(sJobContext& context) {
  if (!PaintBelt(context)) return false;
  const sConveyor& c = Yard().conveyor;
  cAtlas atlas;
  const int32_t rail = atlas.Add(64, 16, [](float s, float t) {
    uint32_t col = shape::Mottle(0xFF4E7A5A, s, t, 4, 0.06f, 8.0f);
    // Rivets along the rail.
    const float rivet = std::hypot(std::fmod(s * 24.0f, 1.0f) - 0.5f, (t - 0.5f) * 2.0f);
    return MixColor(col, 0xFFB8C8B8, 1.0f - SmoothStep(0.2f, 0.3f, rivet));
  });
  const int32_t leg = atlas.Add(16, 32, [](float s, float t) { return shape::Mottle(0xFF7A5A3A, s, t, 6, 0.12f); });
  const int32_t roller = atlas.Add(32, 16, [](float s, float) {
    return ShadeColor(0xFF8A9098, 0.8f + 0.3f * std::fabs(std::cos(s * kPi * 8.0f)));
  });
  const int32_t under = atlas.Add(16, 16, [](float, float) { return 0xFF2A2A2C; });
  cImage picture(128, 128);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, "conveyor1", 128, picture, rects)) return false;

  // Built along +x from the far end to the near end, the belt's top at y = 0.
  const sVec3 from = ToModel(OnBelt(c.farEnd)), to = ToModel(OnBelt(c.nearEnd));
  const float length = Length(to - from);
  const sVec3 d = (to - from) * (1.0f / length);
  const float yaw = std::atan2(-d.z, d.x) * 180.0f / kPi;
  auto mesh = std::make_shared<cMesh>();
  const int32_t belt = mesh->AddCluster("SYSTEM/a_conveyor_01", kBeltTexture);
  const int32_t frame = mesh->AddCluster("frame", "conveyor1");
  const float half = c.width * 0.5f;
  sPlacement top;
  top.cluster = belt, top.region = -1;
  mesh->AddSurface(
      top, [&](float s, float t) { return sVec3{s * length, 0.0f, (t * 2.0f - 1.0f) * half}; },
      [&](float s, float t) { return sVec3{s * length, -1.0f, (t * 2.0f - 1.0f) * half}; }, 40, 2);
  mesh->Reweigh(0, [&](sMeshVertex& v) { v.u *= length / kBeltRepeat; });
  auto at = [&](sVec3 p, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}) {
    sPlacement out;
    out.at = p, out.turn = turn, out.size = size, out.cluster = frame, out.region = region;
    return out;
  };
  // The belt's return under it, the rails on either side, rollers at the ends.
  mesh->RoundedBox(at({length * 0.5f, -0.55f, 0}, under), {length * 0.5f, 0.4f, half - 0.1f}, 0.3f, 8);
  for (float side : {-1.0f, 1.0f}) {
    mesh->RoundedBox(at({length * 0.5f, -0.25f, side * (half + 0.3f)}, rail), {length * 0.5f + 0.4f, 0.55f, 0.3f}, 0.25f, 8);
  }
  for (float x : {0.0f, length}) {
    mesh->Tube(at({}, roller), {{x, -0.5f, -half - 0.7f}, {x, -0.5f, half + 0.7f}}, {0.55f, 0.55f}, 12);
  }
  // Legs in pairs, braced.
  const int32_t legs = static_cast<int32_t>(length / 12.0f);
  for (int32_t i = 0; i <= legs; ++i) {
    const float x = 2.0f + (length - 4.0f) * static_cast<float>(i) / static_cast<float>(legs);
    for (float side : {-1.0f, 1.0f}) {
      mesh->Tube(at({}, leg), {{x, -0.6f, side * (half + 0.2f)}, {x, -c.height, side * (half + 0.5f)}}, {0.32f, 0.38f}, 8);
    }
    mesh->Tube(at({}, leg), {{x, -c.height * 0.6f, -half - 0.3f}, {x, -c.height * 0.6f, half + 0.3f}}, {0.18f, 0.18f}, 6);
  }
  mesh->PlaceInAtlas(rects);
  cRig rig;
  rig.Add("conveyor", -1, {});
  const cRig placed = BakePose(rig, Placed(rig, from, yaw), *mesh);
  return WriteModel(context, "Props/conveyor", "world", placed, mesh, "belt", picture);
}

// The mix jar's stand: a wooden pedestal whose top is where the game puts the mix jar.
bool MakeStand(sJobContext& context) {
  const sWorldPoint mix = Yard().mixJar;
  // Up to the mix jar's foot.
  const float height = -mix.z - kJarMiddle;
  cAtlas atlas;
  const int32_t wood = atlas.Add(64, 32, [](float s, float t) {
    const float grain = FractalNoise2(s * 3.0f, t * 12.0f, 8, 3);
    return ShadeColor(0xFFB07A44, 0.8f + 0.35f * grain);
  });
  const int32_t band = atlas.Add(64, 8, [](float s, float) {
    const int stripe = static_cast<int>(std::floor(s * 10.0f)) % 5;
    return FlowerColors(stripe == 0 ? 1 : stripe == 1 ? 4 : stripe == 2 ? 2 : stripe == 3 ? 5 : 3).petal;
  });
  const int32_t top = atlas.Add(32, 32, [](float s, float t) { return shape::Mottle(0xFFC8925A, s, t, 2, 0.1f); });
  cImage picture(128, 128);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, "jarstand1", 128, picture, rects)) return false;
  auto mesh = std::make_shared<cMesh>();
  const int32_t skin = mesh->AddCluster("stand", "jarstand1");
  mesh->Lathe(Upright(skin, wood, 0, 0.0f),
              {{0.0f, 0.0f}, {0.0f, 3.4f}, {0.6f, 3.4f}, {0.9f, 2.2f}, {height - 1.4f, 1.7f}, {height - 0.9f, 3.6f},
               {height - 0.35f, 4.7f}, {height, 4.7f}},
              24);
  mesh->Lathe(Upright(skin, band, 0, 0.0f), {{height - 0.9f, 3.62f}, {height - 0.36f, 4.72f}}, 24);
  shape::Disc(*mesh, Level(skin, top, height, 0.0f), 4.7f, 24);
  mesh->PlaceInAtlas(rects);
  cRig rig;
  rig.Add("stand", -1, {});
  const cRig placed = BakePose(rig, Placed(rig, ToModel({mix.x, mix.y, 0.0f}), 0.0f), *mesh);
  return WriteModel(context, "Props/jar_stand", "world", placed, mesh, "pedestal", picture);
}

}  // namespace

void AddJarJobs(cJobList& jobs) {
  jobs.Add("jars", MakeJars);
  jobs.Add("conveyor", MakeConveyor);
  jobs.Add("jar stand", MakeStand);
}
