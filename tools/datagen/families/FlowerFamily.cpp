/*
 * Builds five growth-stage models for each of nine flower kinds, plus a planting mound, and writes
 * their textures and animations. MakeKind registers the kind's painters in one atlas, lets a
 * cFlowerBuild per stage assemble mesh, bones and poses, and only then writes the atlas and fits
 * the meshes to it. The five stages share that one picture, which holds three looks. Lengths stay
 * in build units until MakeKind scales mesh, pivots and pose shifts together. Each kind runs as
 * its own job.
 */
#include "families/FlowerFamily.h"

#include <cmath>
#include <memory>

#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;

// ---------------------------------------------------------------------------
// The kinds. Kind k runs the flower script flower_<k + 1>, whose "Model" is
// "flowers/" + name and whose state models add "_01" to "_05".

enum eBloom { kDaisy, kTulip, kCornflower, kPoppy, kSunflower, kLavender, kCactus, kRose, kWeed };

// One row of the table below. Both widths are half widths, since PetalPoint spreads the surface
// from -w to +w: the poppy's 2.55 allows 5.1 across before the profile narrows it. The weed has no
// stem leaves, as its rosette takes count and size from the petal fields.
struct sFlowerKind {
  const char* name;  // the models "flowers/<name>_0n", and the texture
  eBloom bloom;
  float height;      // stem height in bloom
  int32_t petals;    // petals in a ring
  int32_t rings;
  float petalLength, petalWidth;
  float lift;        // degrees the petals rise at their root
  float curl;        // and bend further toward their tip
  float heart;       // radius of the flower's heart
  uint32_t root, petal, tip, centre;  // petal colours from root to tip; the heart
  uint32_t stem, leaf;
  int32_t leaves;
  float leafLength, leafWidth;
};

// Nine kinds a player tells apart at a glance: by shape first, then colour.
const sFlowerKind kKinds[] = {
    // name        bloom        height petals rings length width lift   curl   heart  root        petal       tip         centre      stem        leaf        leaves length width
    {"flower_01", kDaisy,      5.0f,  16,    1,    2.7f,  0.48f, 10.0f, -14.0f, 1.00f, 0xFFF2EEDA, 0xFFFAF6EA, 0xFFF6B4C8, 0xFFF6BE1E, 0xFF4E8F2E, 0xFF5FA238, 4,     2.4f,  0.46f},
    {"flower_02", kTulip,      5.6f,  3,     2,    3.4f,  1.50f, 62.0f, 22.0f,  0.40f, 0xFFF6D040, 0xFFDE2A2E, 0xFFFF6A56, 0xFF2A1A14, 0xFF4C8A3A, 0xFF6AA64A, 2,     4.2f,  0.80f},
    {"flower_03", kCornflower, 5.8f,  11,    1,    2.4f,  0.70f, 28.0f, -6.0f,  0.62f, 0xFF22308A, 0xFF3A62E8, 0xFF7A9AFF, 0xFF2A1E66, 0xFF5A8A58, 0xFF7A9E78, 4,     2.8f,  0.22f},
    {"flower_04", kPoppy,      5.6f,  4,     1,    3.0f,  2.55f, 26.0f, 30.0f,  0.85f, 0xFF1A1212, 0xFFF0461C, 0xFFFF7A34, 0xFF7A8A5A, 0xFF5E9442, 0xFF6EA64E, 3,     2.4f,  0.70f},
    {"flower_05", kSunflower,  6.4f,  12,    2,    2.8f,  0.72f, 6.0f,  -16.0f, 2.40f, 0xFFE8A214, 0xFFFFC61A, 0xFFFFDE50, 0xFF6A3A14, 0xFF5A9A34, 0xFF4E9430, 4,     3.0f,  1.50f},
    {"flower_06", kLavender,   5.8f,  2,     1,    0.0f,  0.00f, 0.0f,  0.0f,   0.18f, 0xFF6A3AA0, 0xFF9A6ADA, 0xFFC0A0F4, 0xFF7A4AB0, 0xFF7C9A6A, 0xFF96B08A, 6,     2.4f,  0.18f},
    {"flower_07", kCactus,     4.6f,  8,     1,    1.6f,  0.60f, 34.0f, 14.0f,  0.55f, 0xFFFFD0E4, 0xFFFF6AB0, 0xFFFFA4D2, 0xFFFFE060, 0xFF4E9A3E, 0xFFF4EEC0, 0,     0.0f,  0.00f},
    {"flower_08", kRose,       5.8f,  5,     3,    2.1f,  1.75f, 16.0f, -22.0f, 0.40f, 0xFF6A0A1E, 0xFFC8163E, 0xFFE83A62, 0xFF8A0A26, 0xFF3E7A34, 0xFF3E8A3A, 3,     1.8f,  0.85f},
    {"flower_09", kWeed,       2.4f,  9,     1,    3.2f,  0.65f, 6.0f,  -8.0f,  1.00f, 0xFF2E4A1A, 0xFF3E5E22, 0xFF55701E, 0xFF8A2AA0, 0xFF4A6A2A, 0xFF3E5E22, 0,     0.0f,  0.00f},
};

enum eStage { kSprout, kBud, kBloom, kDroop, kWither, kStages };
const char* const kStageSuffix[kStages] = {"_01", "_02", "_03", "_04", "_05"};
// Colour looks: fresh, drooping, withered.
enum eLook { kFresh, kFaded, kDry, kLooks };

// Pulls a colour toward its own grey, then toward brown, and darkens it last. The grey weights 3,
// 5 and 2 add up to 10, so the result stays within 0 to 255: the tulip's 0xFFDE2A2E holds 222, 42
// and 46, which gives 968 / 10 = 96.
uint32_t Age(uint32_t c, eLook look) {
  if (look == kFresh) return c;
  const uint32_t a = c & 0xFF000000u;
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  const int grey = (r * 3 + g * 5 + b * 2) / 10;
  const uint32_t dull = a | static_cast<uint32_t>(grey) << 16 | static_cast<uint32_t>(grey) << 8 | static_cast<uint32_t>(grey);
  if (look == kFaded) return ShadeColor(MixColor(MixColor(c, dull, 0.35f), 0xFF8A7040, 0.18f), 0.9f);
  return ShadeColor(MixColor(MixColor(c, dull, 0.5f), 0xFF7A5A34, 0.72f), 0.85f);
}

// ---------------------------------------------------------------------------
// Surfaces.

// A petal or leaf from its root at the origin along +x: it rises by `lift`
// degrees at the root and bends by `curl` more toward the tip; its edges
// rise by `cup` of its half width. s runs along, t across.
struct sPetalShape {
  float length, width;
  float lift, curl, cup;
  float (*profile)(float s);
};

// Follows an arc of constant bend: the direction at s is lift + curl * s, and x and y are the
// integrals of its cosine and sine, so the midline keeps the length it was given. With lift 62 and
// curl 22 the tulip's petal leaves its root at 62 degrees and ends at 84.
sVec3 PetalPoint(const sPetalShape& p, float s, float t, sVec3* normal = nullptr) {
  const float a0 = p.lift * kDegree, k = p.curl * kDegree;
  const float a = a0 + k * s;
  float x, y;
  // The integral divides by k, so a petal with almost no curl takes the straight line instead.
  if (std::fabs(k) < 1e-4f) {
    x = s * std::cos(a0), y = s * std::sin(a0);
  } else {
    x = (std::sin(a) - std::sin(a0)) / k, y = (std::cos(a0) - std::cos(a)) / k;
  }
  const sVec3 n{-std::sin(a), std::cos(a), 0.0f};
  if (normal) *normal = n;
  // s is clamped for the profile alone, which may take a root or power of it; the arc itself runs
  // on past either end.
  const float w = p.width * p.profile(std::fmin(std::fmax(s, 0.0f), 1.0f));
  const float c = t * 2.0f - 1.0f;
  return sVec3{x * p.length, y * p.length, c * w} + n * (p.cup * w * c * c);
}

// Lays the same grid of points twice, once for each face, so a petal costs two surfaces of along
// by across. The passes differ only in the reference point: one unit below the surface first, then
// one above.
void Petal(cMesh& mesh, const sPlacement& where, const sPetalShape& shape, int32_t along, int32_t across) {
  auto surface = [&](float s, float t) { return PetalPoint(shape, s, t); };
  for (int side : {+1, -1}) {
    mesh.AddSurface(
        where, surface,
        [&, side](float s, float t) {
          sVec3 n;
          const sVec3 p = PetalPoint(shape, s, t, &n);
          return p - n * static_cast<float>(side);
        },
        along, across);
  }
}

// The profiles here give the share of the half width at s. Oval keeps s off 0 and 1, where
// rounding could push the sine below zero and the power would fail; its ends thus keep about a
// tenth of the width.
float Oval(float s) { return std::pow(std::sin(kPi * std::fmin(std::fmax(s, 0.02f), 0.98f)), 0.8f); }
float Strap(float s) { return 0.35f + 0.65f * std::sqrt(std::sin(kPi * std::fmin(0.5f + 0.5f * s, 0.99f))); }
float Spoon(float s) { return std::sqrt(std::fmax(0.0f, std::sin(kPi * (0.08f + 0.9f * s)))) * (0.55f + 0.45f * s); }
float Fan(float s) { return 0.2f + 0.8f * std::sqrt(s) * (1.0f - 0.15f * s); }
float Round(float s) { return std::sqrt(std::fmax(0.0f, std::sin(kPi * (0.05f + 0.93f * s)))) * (0.5f + 0.5f * std::sqrt(s)); }
float Lance(float s) { return std::pow(std::sin(kPi * std::fmin(std::fmax(s, 0.02f), 0.98f)), 0.6f) * (1.0f - 0.35f * s); }
float Heart(float s) { return std::pow(std::sin(kPi * std::fmin(std::fmax(s * 0.92f + 0.05f, 0.02f), 0.98f)), 0.5f) * (1.15f - 0.5f * s); }

// ---------------------------------------------------------------------------
// Painters.

uint32_t PaintPetal(const sFlowerKind& k, eLook look, float s, float t, uint32_t seed) {
  uint32_t c = MixColor(k.root, k.petal, SmoothStep(0.0f, 0.35f, s));
  c = MixColor(c, k.tip, SmoothStep(0.45f, 1.0f, s));
  const float across = std::fabs(t - 0.5f) * 2.0f;
  // A midrib and a few soft veins toward the tip.
  c = ShadeColor(c, 1.0f - 0.12f * (1.0f - SmoothStep(0.0f, 0.08f, across)) * (1.0f - s));
  c = ShadeColor(c, 0.96f + 0.04f * std::cos(across * 9.0f + s * 2.0f));
  c = shape::Mottle(c, s, t, seed, 0.05f, 3.0f);
  c = ShadeColor(c, 1.0f - 0.12f * SmoothStep(0.75f, 1.0f, across));
  // Alpha is cleared beyond a zigzag of five notches: at t = 0.1 teeth is 0 and the cut starts at
  // 0.8, at t = 0.2 teeth is 1 and it starts at 0.98. The colour bits stay.
  if (k.bloom == kCornflower && s > 0.78f) {
    // The ragged fringe of a cornflower's floret.
    const float teeth = std::fabs(std::fmod(t * 5.0f, 1.0f) - 0.5f) * 2.0f;
    if (s > 0.8f + 0.18f * teeth) c &= 0x00FFFFFFu;
  }
  if (k.bloom == kPoppy) c = MixColor(c, k.root, 1.0f - SmoothStep(0.1f, 0.22f, s + 0.2f * across * across));
  return Age(c, look);
}

uint32_t PaintHeart(const sFlowerKind& k, eLook look, float s, float t, uint32_t seed) {
  // t runs from the top of the dome; s around it.
  uint32_t c = k.centre;
  switch (k.bloom) {
    case kSunflower: {
      // Rows of seeds in two spirals, darker toward the middle.
      const float r = t, a = s * 2.0f * kPi;
      // Adding 0.05 keeps the logarithm finite at the centre, and the whole arm counts, 21 and 13,
      // let the pattern meet itself where s wraps from 1 to 0. Seeds are light where both waves
      // agree in sign.
      const float seeds = std::cos(a * 21.0f + std::log(r + 0.05f) * 34.0f) * std::cos(a * 13.0f - std::log(r + 0.05f) * 21.0f);
      c = ShadeColor(c, 0.75f + 0.25f * seeds + 0.35f * SmoothStep(0.5f, 0.95f, r));
      c = MixColor(c, 0xFF3A2A10, 1.0f - SmoothStep(0.1f, 0.25f, r));
      break;
    }
    case kDaisy:
    case kCornflower:
      c = shape::Mottle(c, s, t, seed, 0.12f, 8.0f);
      c = MixColor(c, ShadeColor(c, 0.7f), 1.0f - SmoothStep(0.1f, 0.3f, t));
      break;
    case kPoppy: {
      // A seed capsule with a dark star on its lid.
      const float star = std::fabs(std::cos(s * 2.0f * kPi * 4.0f));
      // The absolute value doubles the four waves to eight rays. They show only on the lid, where
      // t is below 0.24.
      c = MixColor(c, 0xFF2A2030, (1.0f - SmoothStep(0.18f, 0.24f, t)) * (0.4f + 0.6f * star));
      c = shape::Mottle(c, s, t, seed, 0.08f);
      break;
    }
    case kWeed: {
      const float spots = FractalNoise2(s * 6.0f, t * 6.0f, seed, 2);
      c = MixColor(c, 0xFFE05AE8, SmoothStep(0.6f, 0.75f, spots) * 0.8f);
      c = MixColor(c, 0xFF401050, SmoothStep(0.6f, 1.0f, t));
      break;
    }
    default:
      c = shape::Mottle(c, s, t, seed, 0.08f);
      break;
  }
  return Age(c, look);
}

uint32_t PaintStem(const sFlowerKind& k, eLook look, float s, float t) {
  uint32_t c = ShadeColor(k.stem, 0.9f + 0.14f * std::cos(s * 2.0f * kPi * 3.0f));
  c = MixColor(c, ShadeColor(k.stem, 0.75f), 0.3f * t);
  // The barrel is painted with the stem region, so the colour worked out above is replaced. The
  // absolute cosine peaks twelve times around, the same count as the bulges Head gives the barrel
  // and the columns in Spines; a change to one needs the other two.
  if (k.bloom == kCactus) {
    // The barrel's ribs, with a paler crown.
    c = ShadeColor(k.stem, 0.78f + 0.3f * std::pow(std::fabs(std::cos(s * kPi * 12.0f)), 0.6f));
    c = MixColor(c, 0xFF88C860, 0.35f * (1.0f - SmoothStep(0.05f, 0.35f, t)));
  }
  return Age(c, look);
}

uint32_t PaintLeaf(const sFlowerKind& k, eLook look, float s, float t, uint32_t seed) {
  const float across = std::fabs(t - 0.5f) * 2.0f;
  uint32_t c = MixColor(ShadeColor(k.leaf, 1.08f), ShadeColor(k.leaf, 0.82f), across);
  c = MixColor(c, ShadeColor(k.leaf, 1.25f), 1.0f - SmoothStep(0.02f, 0.07f, across));  // the midrib
  const float vein = std::fabs(std::fmod(s * 6.0f + across * 1.6f, 1.0f) - 0.5f);
  c = ShadeColor(c, 1.0f - 0.06f * (1.0f - SmoothStep(0.03f, 0.1f, vein)));
  c = shape::Mottle(c, s, t, seed, 0.06f, 3.0f);
  if (k.bloom == kRose || k.bloom == kWeed) {
    // Toothed edges.
    const float teeth = std::fabs(std::fmod(s * (k.bloom == kWeed ? 7.0f : 11.0f), 1.0f) - 0.5f) * 2.0f;
    if (across > 0.86f + 0.14f * teeth) c &= 0x00FFFFFFu;
  }
  return Age(c, look);
}

uint32_t PaintBud(const sFlowerKind& k, eLook look, float s, float t) {
  // t from the top: the petals' colour shows between green sepals.
  const float sepal = std::fabs(std::cos(s * kPi * 5.0f));
  // The edge of the green waves five times around the bud: it is full by t = 0.45 where sepal is 0
  // but only by 0.75 where sepal is 1, so the green reaches up in five points.
  const float green = SmoothStep(0.25f + 0.3f * sepal, 0.45f + 0.3f * sepal, t);
  uint32_t c = MixColor(k.petal, ShadeColor(k.stem, 1.1f), green);
  if (k.bloom == kLavender || k.bloom == kWeed) c = MixColor(k.centre, ShadeColor(k.stem, 1.1f), 0.6f * green);
  return Age(ShadeColor(c, 0.9f + 0.1f * (1.0f - t)), look);
}

uint32_t PaintSpine(float, float t) { return MixColor(0xFFF8F2D2, 0xFFB0A070, t); }

// ---------------------------------------------------------------------------
// The regions of a kind's atlas: one of each in every look, and the shadow.

struct sLookRegions {
  int32_t petal, heart, stem, leaf, bud;
};

struct sRegions {
  sLookRegions look[kLooks];
  int32_t shadow, spine;
};

// Registers 17 regions: five for each of the three looks and two shared ones. The painters hold
// the kind by reference, so it has to outlive the atlas, while look and seed are copied because
// they belong to this call. One seed for all looks keeps the mottling in place while the flower
// ages.
sRegions AddRegions(cAtlas& atlas, const sFlowerKind& k) {
  sRegions r;
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(k.name));
  for (int l = 0; l < kLooks; ++l) {
    const auto look = static_cast<eLook>(l);
    sLookRegions& g = r.look[l];
    g.petal = atlas.Add(64, 32, [&k, look, seed](float s, float t) { return PaintPetal(k, look, s, t, seed); });
    g.heart = atlas.Add(64, 32, [&k, look, seed](float s, float t) { return PaintHeart(k, look, s, t, seed); });
    g.stem = atlas.Add(32, 32, [&k, look](float s, float t) { return PaintStem(k, look, s, t); });
    g.leaf = atlas.Add(48, 32, [&k, look, seed](float s, float t) { return PaintLeaf(k, look, s, t, seed); });
    g.bud = atlas.Add(32, 32, [&k, look](float s, float t) { return PaintBud(k, look, s, t); });
  }
  r.shadow = atlas.Add(8, 32, shape::Shadow);
  r.spine = atlas.Add(8, 16, PaintSpine);
  return r;
}

// ---------------------------------------------------------------------------
// One state model of one kind.

struct sFold {
  int32_t bone;
  // The part's outward direction crossed with up: a part along +x gets +z, about which a positive
  // turn lifts +x toward +y.
  sVec3 axis;     // turning about it by a positive angle raises the part
  float close;    // degrees that fold it shut
};

// Assembles one stage of one kind. Build runs once, before the mesh, rig or poses are read,
// because it fills them. The kind and the regions are held by reference and must outlive the
// object; MakeKind declares the regions before its list of builders, so they are destroyed after
// it.
class cFlowerBuild {
 public:
  cFlowerBuild(const sFlowerKind& kind, eStage stage, const sRegions& regions)
      : m_Kind(kind), m_Stage(stage), m_Regions(regions), m_Mesh(std::make_shared<cMesh>()) {
    m_Skin = m_Mesh->AddCluster("flower", kind.name);
    m_Shadow = m_Mesh->AddCluster("shadow", kind.name);
    const eLook look = stage == kDroop ? kFaded : stage == kWither ? kDry : kFresh;
    m_Look = regions.look[look];
  }

  void Build();

  const cRig& Rig() const { return m_Rig; }
  // Shares the mesh rather than giving it up: the builder keeps its pointer, so what the caller
  // changes is the same mesh.
  std::shared_ptr<cMesh> TakeMesh() { return m_Mesh; }
  const sPose& Rest() const { return m_Rest; }
  // The pose the grow-in starts from.
  const sPose& Start() const { return m_Start; }
  bool Shoots() const { return m_Kind.bloom == kCactus || m_Kind.bloom == kRose || m_Kind.bloom == kWeed; }
  // The shoot animation's pose at u in [0, 1], from rest to rest.
  sPose Shoot(float u) const;

 private:
  sPlacement At(sVec3 at, int32_t bone, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}) const {
    sPlacement p;
    p.at = at, p.turn = turn, p.size = size, p.bone = bone, p.region = region, p.cluster = m_Skin;
    return p;
  }
  void MakeRig();
  void Stem(float height, float radius);
  void StemWeights(size_t first, float height);
  void LeafAt(float height, float angle, float length, float width, float lift, float curl, float (*profile)(float),
              int32_t bone);
  void Ring(int32_t count, float radius, float y, float offset, const sPetalShape& shape, int32_t firstBone);
  void Dome(sVec3 at, float radius, float height, int32_t region, int32_t bone);
  void Spines(sVec3 centre, float radius, float height);
  void ShadowDisc(float radius);
  void Head();
  void Sprout();
  void Poses();

  const sFlowerKind& m_Kind;
  eStage m_Stage;
  const sRegions& m_Regions;
  sLookRegions m_Look;
  std::shared_ptr<cMesh> m_Mesh;
  int32_t m_Skin, m_Shadow;
  cRig m_Rig;
  int32_t m_Root = 0, m_Stems[3] = {}, m_Head = 0, m_Nektar = 0;
  std::vector<sFold> m_Leaves, m_Petals;
  float m_Height = 0;  // stem height of this stage
  sPose m_Rest, m_Start;
};

// Bones: the root, three stem bones, the head and the nectar point, the
// leaves, the petals (or what opens like them) and the shooting kinds' nodes.
void cFlowerBuild::MakeRig() {
  // Each bone hangs on its parent, yet pivots are measured from the ground: with h = 6 the stem
  // bones sit at 0, 2 and 4 and the head at 6. m_Height must therefore be set before this runs.
  const sFlowerKind& k = m_Kind;
  const float h = m_Height;
  m_Root = m_Rig.Add("flower", -1, {});
  m_Stems[0] = m_Rig.Add("stem_0", m_Root, {});
  m_Stems[1] = m_Rig.Add("stem_1", m_Stems[0], {0, h / 3.0f, 0});
  m_Stems[2] = m_Rig.Add("stem_2", m_Stems[1], {0, h * 2.0f / 3.0f, 0});
  m_Head = m_Rig.Add("head", m_Stems[2], {0, h, 0});
  float top = h + k.heart * 0.5f;
  if (k.bloom == kLavender) top = h + 0.5f;
  if (k.bloom == kTulip) top = h + 0.6f;
  if (k.bloom == kRose) top = h + 0.9f;
  if (k.bloom == kWeed) top = h + 1.1f;
  if (k.bloom == kCactus) top = h + 0.35f;
  m_Nektar = m_Rig.Add("nektar", m_Head, {0, top, 0});
}

// Spreads the vertices from first on over the stem chain by their height, replacing the bone they
// were placed on. Callers take the vertex count before adding their shapes and pass it as first.
void cFlowerBuild::StemWeights(size_t first, float height) {
  const int32_t chain[4] = {m_Stems[0], m_Stems[1], m_Stems[2], m_Head};
  m_Mesh->Reweigh(first, [&](sMeshVertex& v) {
    // u counts thirds of the height, and x shifts it by half a bone so that the blend falls on the
    // joints. With height 6, y = 3 gives u = 1.5 and x = 1, which is stem_1 alone; y = 2 gives x =
    // 0.5, between stem_0 and stem_1.
    const float u = std::fmin(std::fmax(v.position.y / height * 3.0f, 0.0f), 3.5f);
    // Between the middles of the two nearest bones.
    const float x = std::fmin(std::fmax(u - 0.5f, 0.0f), 2.999f);
    // The cap of 2.999 holds k at 2 or less, so chain[k + 1] never runs past the head.
    const int32_t k = static_cast<int32_t>(x);
    const float f = shape::Ease(x - static_cast<float>(k));
    v.bones = {chain[k], chain[k + 1], -1, -1};
    v.weights = {1.0f - f, f, 0, 0};
  });
}

void cFlowerBuild::Stem(float height, float radius) {
  const size_t first = m_Mesh->GetVertexCount();
  std::vector<sVec3> path;
  std::vector<float> radii;
  for (int i = 0; i <= 6; ++i) {
    const float f = i / 6.0f;
    path.push_back({0.12f * std::sin(f * kPi * 1.3f) * height / 6.0f, height * f, 0});
    radii.push_back(radius * (1.0f - 0.3f * f));
  }
  m_Mesh->Tube(At({}, m_Stems[0], m_Look.stem), path, radii, 8);
  StemWeights(first, height);
}

void cFlowerBuild::LeafAt(float height, float angle, float length, float width, float lift, float curl,
                          float (*profile)(float), int32_t bone) {
  const sVec3 d{std::cos(angle * kDegree), 0, std::sin(angle * kDegree)};
  const sVec3 root = sVec3{0, height, 0} + d * 0.1f;
  const int32_t parent = height < m_Height / 3.0f ? m_Stems[0] : height < m_Height * 2.0f / 3.0f ? m_Stems[1] : m_Stems[2];
  // A negative bone asks for a new one. It is named by the list's size before its entry is added,
  // so names count up from leaf_0.
  if (bone < 0) {
    bone = m_Rig.Add("leaf_" + std::to_string(m_Leaves.size()), parent, root);
    m_Leaves.push_back({bone, Cross(d, {0, 1, 0}), 55.0f});
  }
  const sPetalShape shape{length, width, lift, curl, 0.25f, profile};
  Petal(*m_Mesh, At(root, bone, m_Look.leaf, {0, -angle, 0}), shape, 8, 2);
}

void cFlowerBuild::Ring(int32_t count, float radius, float y, float offset, const sPetalShape& shape, int32_t firstBone) {
  // A dropped petal is skipped only after its bone and fold are made, so the withered rig has the
  // same bones as the bloom's. Every third one stays: 6 of the daisy's 16, one of a tulip ring's
  // 3.
  const bool dropSome = m_Stage == kWither;
  for (int32_t i = 0; i < count; ++i) {
    const float angle = offset + 360.0f * static_cast<float>(i) / static_cast<float>(count);
    const sVec3 d{std::cos(angle * kDegree), 0, std::sin(angle * kDegree)};
    const sVec3 root = sVec3{0, y, 0} + d * radius;
    int32_t bone = firstBone >= 0 ? firstBone + i : -1;
    if (bone < 0) {
      bone = m_Rig.Add("petal_" + std::to_string(m_Petals.size()), m_Head, root);
      // The fold brings the petal's mean direction, lift plus half the curl, to 86 degrees, almost
      // upright. The daisy needs 86 - 10 + 7 = 83; the tulip's inner ring comes to 7 and is raised
      // to 12, which leaves steep petals some way to open.
      m_Petals.push_back({bone, Cross(d, {0, 1, 0}), std::fmax(12.0f, 86.0f - shape.lift - 0.5f * shape.curl)});
    }
    // A withered flower has lost most of its petals.
    if (dropSome && i % 3 != 0) continue;
    Petal(*m_Mesh, At(root, bone, m_Look.petal, {0, -angle, 0}), shape, 8, 3);
  }
}

void cFlowerBuild::Dome(sVec3 at, float radius, float height, int32_t region, int32_t bone) {
  // The ellipsoid's poles lie along z, so it is tipped by -90 degrees to stand up, and its third
  // size becomes the height. The buds, florets and barrel use the same turn.
  m_Mesh->Ellipsoid(At(at, bone, region, {-90, 0, 0}, {radius, radius, height}), 20, 10);
}

void cFlowerBuild::Spines(sVec3 centre, float radius, float height) {
  // Little cream spines on the ribs of a barrel, each on the stem bone of its height.
  const size_t first = m_Mesh->GetVertexCount();
  for (int rib = 0; rib < 12; ++rib) {
    for (int row = 0; row < 4; ++row) {
      const float a = (rib + 0.5f * (row % 2)) / 12.0f * 2.0f * kPi;
      const float v = 0.18f + 0.2f * row;
      const float r = radius * std::sin(kPi * std::fmin(v + 0.08f, 0.95f)) * 1.06f;
      const sVec3 at = centre + sVec3{r * std::cos(a), height * (v - 0.5f), r * std::sin(a)};
      // Normalised because the pitch takes an arcsine of y, which must lie within -1 and 1. Yaw
      // and pitch then swing the cone onto this direction.
      const sVec3 out = Normalize({std::cos(a), 0.25f, std::sin(a)});
      const float yaw = std::atan2(out.x, out.z) / kDegree, pitch = -std::asin(out.y) / kDegree;
      m_Mesh->Lathe(At(at, m_Stems[0], m_Regions.spine, {pitch, yaw, 0}), {{0.0f, 0.07f}, {0.35f, 0.0f}}, 5);
    }
  }
  StemWeights(first, m_Height);
}

void cFlowerBuild::ShadowDisc(float radius) {
  sPlacement p = At({0, 0.04f, 0}, m_Root, m_Regions.shadow);
  p.cluster = m_Shadow;
  shape::Disc(*m_Mesh, p, radius, 20);
}

// The sprout: a short stem and two seed leaves; the cactus a little ball,
// the weed a small rosette.
void cFlowerBuild::Sprout() {
  const sFlowerKind& k = m_Kind;
  // Set before MakeRig, which places the bones by it, and in place of the kind's own height.
  m_Height = k.bloom == kCactus ? 1.2f : 1.8f;
  MakeRig();
  ShadowDisc(1.0f);
  if (k.bloom == kCactus) {
    const size_t first = m_Mesh->GetVertexCount();
    m_Mesh->Ellipsoid(At({0, 0.65f, 0}, m_Stems[0], m_Look.stem, {-90, 0, 0}, {0.75f, 0.75f, 0.7f}), 16, 10);
    StemWeights(first, m_Height);
    Spines({0, 0.65f, 0}, 0.7f, 1.2f);
    return;
  }
  if (k.bloom == kWeed) {
    const sPetalShape leaf{1.4f, 0.4f, 40.0f, -30.0f, 0.2f, Lance};
    for (int i = 0; i < 4; ++i) LeafAt(0.1f, 45.0f + 90.0f * i, leaf.length, leaf.width, leaf.lift, leaf.curl, Lance, -1);
    for (sFold& f : m_Leaves) f.close = 70.0f;
    return;
  }
  Stem(m_Height, 0.13f);
  const sPetalShape seedLeaf{1.1f, 0.5f, 24.0f, -18.0f, 0.3f, Round};
  for (int side = 0; side < 2; ++side) {
    const float angle = side * 180.0f;
    const sVec3 d{std::cos(angle * kDegree), 0, std::sin(angle * kDegree)};
    const int32_t bone = m_Rig.Add("leaf_" + std::to_string(m_Leaves.size()), m_Stems[2], {0, m_Height, 0});
    m_Leaves.push_back({bone, Cross(d, {0, 1, 0}), 70.0f});
    Petal(*m_Mesh, At({0, m_Height - 0.05f, 0}, bone, m_Look.leaf, {0, -angle, 0}), seedLeaf, 6, 2);
  }
  // A first hint of the kind's colour between the seed leaves.
  m_Mesh->Ellipsoid(At({0, m_Height + 0.15f, 0}, m_Head, m_Look.bud, {-90, 0, 0}, {0.2f, 0.2f, 0.3f}), 10, 6);
}

// The head of a bloom (also of the drooping and withered models), or the
// bud of a growing flower.
void cFlowerBuild::Head() {
  const sFlowerKind& k = m_Kind;
  const float h = m_Height;
  // The buds of the daisy, tulip, cornflower, poppy, sunflower and rose leave the switch at once
  // and get the plain bud after it. The lavender, cactus and weed go on, since their bodies are
  // drawn in both stages.
  const bool bud = m_Stage == kBud;
  const sPetalShape petal{k.petalLength, k.petalWidth, k.lift, k.curl, 0.18f, Oval};
  switch (k.bloom) {
    case kDaisy:
      if (bud) break;
      Dome({0, h + 0.05f, 0}, k.heart, 0.45f, m_Look.heart, m_Head);
      Ring(k.petals, k.heart * 0.7f, h, 0.0f, {k.petalLength, k.petalWidth, k.lift, k.curl, 0.12f, Strap}, -1);
      break;
    case kTulip:
      if (bud) break;
      Dome({0, h + 0.25f, 0}, k.heart, 0.6f, m_Look.heart, m_Head);
      Ring(3, 0.25f, h, 0.0f, {k.petalLength, k.petalWidth, k.lift, k.curl, 0.55f, Spoon}, -1);
      // Turned by 60 degrees, half the spacing of three petals, so the inner ring fills the gaps
      // of the outer one. The poppy's 45 and the sunflower's 15 are the same half step for 4 and
      // 12 petals.
      Ring(3, 0.18f, h + 0.05f, 60.0f, {k.petalLength * 0.92f, k.petalWidth * 0.9f, k.lift + 6.0f, k.curl, 0.55f, Spoon}, -1);
      break;
    case kCornflower:
      if (bud) break;
      Dome({0, h + 0.1f, 0}, k.heart, 0.55f, m_Look.heart, m_Head);
      Ring(k.petals, k.heart * 0.6f, h + 0.1f, 0.0f, {k.petalLength, k.petalWidth, k.lift, k.curl, 0.3f, Fan}, -1);
      // Small florets in the middle, standing up.
      Ring(6, k.heart * 0.3f, h + 0.2f, 15.0f, {k.petalLength * 0.55f, k.petalWidth * 0.6f, 60.0f, -10.0f, 0.3f, Fan}, -1);
      break;
    case kPoppy:
      if (bud) break;
      Dome({0, h + 0.35f, 0}, k.heart * 0.6f, 0.55f, m_Look.heart, m_Head);
      Ring(4, 0.2f, h, 0.0f, {k.petalLength, k.petalWidth, k.lift, k.curl, 0.3f, Round}, -1);
      Ring(4, 0.15f, h + 0.08f, 45.0f, {k.petalLength * 0.9f, k.petalWidth * 0.9f, k.lift + 8.0f, k.curl, 0.3f, Round}, -1);
      break;
    case kSunflower:
      if (bud) break;
      Dome({0, h + 0.1f, 0}, k.heart, 0.55f, m_Look.heart, m_Head);
      Ring(k.petals, k.heart * 0.92f, h, 0.0f, petal, -1);
      Ring(k.petals, k.heart * 0.85f, h + 0.06f, 15.0f,
           {k.petalLength * 0.85f, k.petalWidth * 0.9f, k.lift + 8.0f, k.curl, 0.18f, Oval}, -1);
      break;
    case kLavender: {
      // Spikes of small florets: the middle one on the stem, two on side stems.
      const int32_t sides[2] = {m_Rig.Add("petal_0", m_Stems[1], {0, h * 0.45f, 0}),
                                m_Rig.Add("petal_1", m_Stems[1], {0, h * 0.45f, 0})};
      // The side stems lean about 20 degrees off upright, and a turn of 18 about these axes brings
      // them almost against the middle one. Listed as petals, they open and bend in Poses without
      // a case of their own.
      for (int s = 0; s < 2; ++s) m_Petals.push_back({sides[s], {0, 0, s ? -1.0f : 1.0f}, 18.0f});
      const int32_t region = bud ? m_Look.bud : m_Look.heart;
      auto spike = [&](sVec3 base, sVec3 dir, float length, int32_t bone, bool weighStem) {
        const size_t first = m_Mesh->GetVertexCount();
        if (!weighStem) {
          m_Mesh->Tube(At({}, bone, m_Look.stem), {base, base + dir * (length * 0.6f), base + dir * length}, {0.08f, 0.07f, 0.05f}, 6);
        }
        const int rows = bud ? 6 : 9;
        for (int r = 0; r < rows; ++r) {
          const float f = 0.5f + 0.5f * r / (rows - 1.0f);
          for (int j = 0; j < 4; ++j) {
            const float a = (j / 4.0f + r * 0.13f) * 2.0f * kPi;
            const float rr = 0.22f * (1.0f - 0.5f * f);
            const sVec3 at = base + dir * (length * f) + sVec3{rr * std::cos(a), 0, rr * std::sin(a)};
            const float size = (bud ? 0.16f : 0.24f) * (1.1f - 0.4f * f);
            m_Mesh->Ellipsoid(At(at, bone, region, {-90, 0, 0}, {size, size, size * 1.4f}), 6, 4);
          }
        }
        // The middle florets pass to the stem chain and bend with it; the side ones stay whole on
        // their own bone, which this call would take from them.
        if (weighStem) StemWeights(first, m_Height);
      };
      spike({0, 0, 0}, {0, 1, 0}, h + 0.2f, m_Stems[0], true);
      for (int s = 0; s < 2; ++s) {
        const float side = s ? -1.0f : 1.0f;
        spike({0, h * 0.45f, 0}, Normalize({side * 0.35f, 1, 0.1f * side}), h * 0.62f, sides[s], false);
      }
      break;
    }
    case kCactus: {
      // A ribbed barrel on the stem bones, with a flower (or bud) on its crown.
      const size_t first = m_Mesh->GetVertexCount();
      const float r = bud ? 1.9f : 2.4f;
      m_Mesh->Ellipsoid(At({0, h * 0.5f, 0}, m_Stems[0], m_Look.stem, {-90, 0, 0}, {r, r, h * 0.5f}), 36, 16,
                        [](sVec3 d) {
                          const float a = std::atan2(d.y, d.x);
                          // Twelve bulges around the barrel. The square root fades them out toward
                          // the poles, where the ribs would meet in a point, and the floor of zero
                          // guards it against rounding.
                          return 0.07f * std::cos(a * 12.0f) * std::sqrt(std::fmax(0.0f, 1.0f - d.z * d.z));
                        });
      StemWeights(first, m_Height);
      Spines({0, h * 0.5f, 0}, r, h);
      if (!bud) {
        Dome({0, h - 0.05f, 0}, k.heart, 0.35f, m_Look.heart, m_Head);
        Ring(k.petals, 0.25f, h - 0.1f, 0.0f, petal, -1);
        // Four spikes that shoot: their nodes stand just off the barrel.
        for (int i = 0; i < 4; ++i) {
          const float a = (i * 90.0f + 45.0f) * kDegree;
          m_Rig.Add("shoot_0" + std::to_string(i + 1), m_Stems[1], {(r + 0.6f) * std::cos(a), h * 0.55f, (r + 0.6f) * std::sin(a)});
        }
      }
      break;
    }
    case kRose:
      if (bud) break;
      Dome({0, h + 0.3f, 0}, 0.42f, 0.9f, m_Look.petal, m_Head);
      // Open outer petals with turned-back tips, a cupped middle ring, a tight heart.
      for (int ring = 0; ring < k.rings; ++ring) {
        // f goes 0, 0.5, 1 over the three rings, so the lift climbs from 16 to 45 to 74 degrees
        // while the petals shorten. The division needs at least two rings.
        const float f = ring / (k.rings - 1.0f);
        Ring(k.petals, 0.1f + 0.2f * (1.0f - f), h + 0.06f * ring, 36.0f * ring + 11.0f * ring * ring,
             {k.petalLength * (1.0f - 0.35f * f), k.petalWidth * (1.0f - 0.3f * f), k.lift + 58.0f * f,
              k.curl + 50.0f * f, 0.5f, Round},
             -1);
      }
      // Sepals under the head.
      for (int i = 0; i < 5; ++i) {
        const float angle = 18.0f + i * 72.0f;
        Petal(*m_Mesh, At({0, h - 0.1f, 0}, m_Head, m_Look.leaf, {0, -angle, 0}), {0.9f, 0.22f, -35.0f, -20.0f, 0.1f, Lance}, 5, 2);
      }
      break;
    case kWeed: {
      // A purple pod on a short stalk; open, it bristles with spikes.
      Dome({0, h + 0.45f, 0}, k.heart * (bud ? 0.6f : 1.0f), bud ? 0.8f : 0.95f, m_Look.heart, m_Head);
      if (!bud) {
        const size_t first = m_Mesh->GetVertexCount();
        for (int i = 0; i < 14; ++i) {
          // Steps of 2.4 radians, close to the golden angle, and even steps of z from 0.93 to
          // -0.93 spread the spikes evenly over a sphere. z becomes the upright part of out, whose
          // length is 1.
          const float a = i * 2.4f, z = 1.0f - 2.0f * (i + 0.5f) / 14.0f;
          const float rr = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
          const sVec3 out{rr * std::cos(a), z, rr * std::sin(a)};
          const sVec3 at = sVec3{0, h + 0.45f, 0} + Scale(out, {k.heart, 0.95f, k.heart});
          const float yaw = std::atan2(out.x, out.z) / kDegree, pitch = -std::asin(out.y) / kDegree;
          m_Mesh->Lathe(At(at, m_Head, m_Look.petal, {pitch, yaw, 0}), {{0.0f, 0.13f}, {0.55f, 0.0f}}, 5);
        }
        (void)first;
        m_Rig.Add("null_nectar", m_Head, {0, h + 1.5f, 0});
      }
      break;
    }
  }
  if (bud && k.bloom != kLavender && k.bloom != kCactus && k.bloom != kWeed) {
    // The centre lies 0.8 sizes above the stem's end and the half height is 1.6 sizes, so the bud
    // reaches down over the stem: the sunflower's by 0.88.
    const float size = k.bloom == kSunflower ? 1.1f : k.bloom == kPoppy ? 0.7f : 0.55f;
    m_Mesh->Ellipsoid(At({0, h + size * 0.8f, 0}, m_Head, m_Look.bud, {-90, 0, 0}, {size, size, size * 1.6f}), 14, 10);
  }
  if (bud && k.bloom == kCactus) {
    m_Mesh->Ellipsoid(At({0, h + 0.1f, 0}, m_Head, m_Look.bud, {-90, 0, 0}, {0.4f, 0.4f, 0.55f}), 12, 8);
  }
}

// The order matters: the height comes first, then the bones placed by it, then foliage and head,
// which add bones of their own. Poses runs last because it needs the final bone count and the
// lists of folds.
void cFlowerBuild::Build() {
  const sFlowerKind& k = m_Kind;
  if (m_Stage == kSprout) {
    Sprout();
    Poses();
    return;
  }
  const bool bud = m_Stage == kBud;
  m_Height = k.height * (bud ? 0.72f : 1.0f);
  MakeRig();
  // A shadow close about the foot: one that reached past the leaves would be
  // the widest thing drawn of the plant, and the place's lower detector,
  // lifted with the plant, only covers the ground right at the stem.
  const float spread = k.bloom == kSunflower ? 2.0f : k.bloom == kWeed ? 2.0f : 1.6f;
  ShadowDisc(spread);
  const float grow = bud ? 0.8f : 1.0f;
  switch (k.bloom) {
    case kCactus:
      break;
    case kWeed: {
      // A flat rosette of toothed leaves, opening like petals.
      Stem(m_Height, 0.14f);
      const int32_t count = bud ? 7 : k.petals;
      for (int i = 0; i < count; ++i) {
        const float angle = i * 360.0f / count + 10.0f;
        const sVec3 d{std::cos(angle * kDegree), 0, std::sin(angle * kDegree)};
        // These leaves hang on the root and not on the stem, so the rosette keeps its place on the
        // ground when the stem bends.
        const int32_t bone = m_Rig.Add("leaf_" + std::to_string(m_Leaves.size()), m_Root, d * 0.15f);
        m_Leaves.push_back({bone, Cross(d, {0, 1, 0}), 60.0f});
        const float length = k.petalLength * grow * (0.8f + 0.2f * ((i * 7) % 3) / 2.0f);
        Petal(*m_Mesh, At(d * 0.15f + sVec3{0, 0.08f, 0}, bone, m_Look.leaf, {0, -angle, 0}),
              {length, k.petalWidth * grow, k.lift, k.curl, 0.2f, Lance}, 8, 2);
      }
      break;
    }
    default: {
      const float radius = k.bloom == kSunflower ? 0.3f : k.bloom == kTulip ? 0.16f : 0.13f;
      Stem(m_Height, radius);
      for (int i = 0; i < k.leaves; ++i) {
        // Four leaves stand at 0.12, 0.30, 0.49 and 0.67 of the height, while the tulip's all
        // start near the ground. The fmax keeps a single leaf from dividing by zero.
        const float f = k.bloom == kTulip ? 0.08f : 0.12f + 0.55f * i / std::fmax(1.0f, k.leaves - 1.0f);
        const float angle = 40.0f + 137.5f * i;
        float (*profile)(float) = k.bloom == kSunflower ? Heart : k.bloom == kTulip || k.bloom == kLavender ? Lance : Oval;
        const float lift = k.bloom == kTulip ? 62.0f : k.bloom == kLavender ? 55.0f : 32.0f;
        LeafAt(m_Height * f, angle, k.leafLength * grow * (1.0f - 0.25f * f), k.leafWidth * grow, lift,
               k.bloom == kTulip ? -40.0f : -48.0f, profile, -1);
      }
      if (k.bloom == kRose) {
        // Thorns down the stem; the two that shoot carry the nodes.
        const size_t first = m_Mesh->GetVertexCount();
        for (int i = 0; i < 7; ++i) {
          const float y = m_Height * (0.15f + 0.11f * i), a = i * 2.3f;
          const sVec3 out{std::cos(a), -0.4f, std::sin(a)};
          const float yaw = std::atan2(out.x, out.z) / kDegree, pitch = -std::asin(Normalize(out).y) / kDegree;
          m_Mesh->Lathe(At({0.13f * std::cos(a), y, 0.13f * std::sin(a)}, m_Stems[0], m_Regions.spine, {pitch, yaw, 0}),
                        {{0.0f, 0.09f}, {0.35f, 0.0f}}, 5);
        }
        StemWeights(first, m_Height);
        if (!bud) {
          m_Rig.Add("shoot", m_Stems[1], {0.7f, m_Height * 0.5f, 0.2f});
          m_Rig.Add("shoot1", m_Stems[2], {-0.7f, m_Height * 0.72f, -0.2f});
        }
      }
      break;
    }
  }
  Head();
  Poses();
}

// Rest poses and grow-in starts. The drooping and withered models rest
// bent, faded and (withered) bare; their grow-ins start from the stage before.
void cFlowerBuild::Poses() {
  const size_t n = m_Rig.Size();
  // Bends add up along the chain and share the x axis, so a drooped head leans 24 + 52 = 76
  // degrees in all and a withered one 34 + 70 = 104, past level. Leaves and petals turn against
  // their fold: positive amounts lower them, and the cactus's negative ones raise its petals.
  auto bend = [&](float stem, float head, float leaves, float petals) {
    sPose p(n);
    p.turn[static_cast<size_t>(m_Stems[1])] = {stem * 0.4f, 0, 0};
    p.turn[static_cast<size_t>(m_Stems[2])] = {stem * 0.6f, 0, 0};
    p.turn[static_cast<size_t>(m_Head)] = {head, 0, 0};
    for (const sFold& f : m_Leaves) p.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, -leaves).ToEuler();
    for (const sFold& f : m_Petals) p.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, -petals).ToEuler();
    return p;
  };
  const bool cactus = m_Kind.bloom == kCactus;
  const sPose upright(n);
  const sPose drooped = cactus ? bend(10.0f, 12.0f, 0, -25.0f) : bend(24.0f, 52.0f, 24.0f, 30.0f);
  const sPose withered = cactus ? bend(16.0f, 22.0f, 0, -45.0f) : bend(34.0f, 70.0f, 55.0f, 55.0f);
  sPose sunflower(n);
  // Only the sunflower's open head nods; for the other kinds this pose stays empty and adding it
  // changes nothing.
  if (m_Kind.bloom == kSunflower && m_Stage >= kBloom) sunflower.turn[static_cast<size_t>(m_Head)] = {14, 0, 0};
  // Adding Euler angles part by part is exact here, because the one turn added, the sunflower's
  // nod, is about the same x axis as the head's droop.
  auto plus = [&](sPose a, const sPose& b) {
    for (size_t i = 0; i < n; ++i) a.turn[i] = a.turn[i] + b.turn[i], a.shift[i] = a.shift[i] + b.shift[i];
    return a;
  };
  switch (m_Stage) {
    case kSprout: {
      m_Rest = upright;
      m_Start = upright;
      // The shift sits on the root and so carries the whole plant: it rises out of the ground
      // while its leaves open.
      m_Start.shift[static_cast<size_t>(m_Root)] = {0, -1.6f, 0};
      for (const sFold& f : m_Leaves) m_Start.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, f.close).ToEuler();
      break;
    }
    case kBud: {
      m_Rest = upright;
      m_Start = upright;
      const float seg = m_Height / 3.0f;
      // Each bone hands its drop on to those above, so the head starts three times as low: the
      // daisy's bud is 3.6 high, a third is 1.2, each bone drops 0.66 and the head 1.98.
      for (int32_t b : {m_Stems[1], m_Stems[2], m_Head}) m_Start.shift[static_cast<size_t>(b)] = {0, -seg * 0.55f, 0};
      for (const sFold& f : m_Leaves) m_Start.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, f.close).ToEuler();
      break;
    }
    case kBloom: {
      m_Rest = sunflower;
      m_Start = sunflower;
      for (const sFold& f : m_Petals) m_Start.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, f.close).ToEuler();
      m_Start.shift[static_cast<size_t>(m_Head)] = {0, -0.4f, 0};
      break;
    }
    case kDroop:
      m_Rest = plus(drooped, sunflower);
      // The start is the rest pose of the stage before, so changing from the bloom's model to this
      // one shows no jump in pose. The withered stage starts from the drooped pose for the same
      // reason.
      m_Start = sunflower;
      break;
    case kWither:
      m_Rest = plus(withered, sunflower);
      m_Start = plus(drooped, sunflower);
      break;
    default:
      break;
  }
}

sPose cFlowerBuild::Shoot(float u) const {
  // A quick recoil that settles back into rest.
  const float kick = std::sin(u * kPi) * std::exp(-2.0f * u) * 1.6f;
  const float shake = std::sin(u * kPi * 6.0f) * (1.0f - u);
  sPose p = m_Rest;
  switch (m_Kind.bloom) {
    case kCactus:
      p.shift[static_cast<size_t>(m_Stems[1])] = p.shift[static_cast<size_t>(m_Stems[1])] + sVec3{0, -0.35f * kick, 0};
      p.turn[static_cast<size_t>(m_Stems[0])] = p.turn[static_cast<size_t>(m_Stems[0])] + sVec3{4.0f * shake, 0, 3.0f * shake};
      break;
    case kRose:
      p.turn[static_cast<size_t>(m_Stems[1])] = p.turn[static_cast<size_t>(m_Stems[1])] + sVec3{-10.0f * kick, 0, 6.0f * shake};
      p.turn[static_cast<size_t>(m_Head)] = p.turn[static_cast<size_t>(m_Head)] + sVec3{-14.0f * kick, 0, 0};
      break;
    default: {
      // The weed's pod swells and trembles before it spits.
      const float swell = std::sin(u * kPi);
      p.shift[static_cast<size_t>(m_Head)] = p.shift[static_cast<size_t>(m_Head)] + sVec3{0, 0.5f * swell, 0};
      p.turn[static_cast<size_t>(m_Head)] = p.turn[static_cast<size_t>(m_Head)] + sVec3{8.0f * shake, 0, 8.0f * shake};
      for (const sFold& f : m_Leaves) {
        // Sets the turn instead of adding to it, which works because the bloom's leaves rest
        // unturned.
        p.turn[static_cast<size_t>(f.bone)] = sTurn::About(f.axis, 12.0f * swell).ToEuler();
      }
      break;
    }
  }
  return p;
}

// Blends each turn and shift along its own straight line, Euler angles included. Both poses need
// the same bone count, since the loop runs by the first one's.
sPose Lerp(const sPose& a, const sPose& b, float t) {
  sPose out = a;
  for (size_t i = 0; i < a.turn.size(); ++i) {
    out.turn[i] = a.turn[i] + (b.turn[i] - a.turn[i]) * t;
    out.shift[i] = a.shift[i] + (b.shift[i] - a.shift[i]) * t;
  }
  return out;
}

// The game plays them at twice their speed: a grow-in takes a second.
constexpr int32_t kGrowFrames = 30;
constexpr int32_t kShootFrames = 24;

// The models are built at a fifth under the size they show: every length
// grows by this, turns stay.
constexpr float kGrow = 1.25f;

sPose Grown(sPose pose) {
  for (sVec3& s : pose.shift) s = s * kGrow;
  return pose;
}

// Mesh, pivots and shifts must grow by the same factor, or parts would turn about points beside
// their joints: the daisy's head pivot goes from 5 to 6.25 with its vertices.
cRig Grown(const cRig& rig) {
  cRig out = rig;
  for (size_t i = 0; i < rig.Size(); ++i) out.SetPivot(i, rig.Pivot(i) * kGrow);
  return out;
}

// Writes one kind: its texture, five models with a grow-in each and, for the cactus, rose and weed
// in bloom, a shot. The first failure ends the work with false.
bool MakeKind(const sFlowerKind& kind, sJobContext& context) {
  cAtlas atlas;
  const sRegions regions = AddRegions(atlas, kind);
  std::vector<std::unique_ptr<cFlowerBuild>> stages;
  // All stages can be built before the atlas is written, as they need only region numbers; the
  // rectangles behind those come out of WriteAtlas.
  for (int s = 0; s < kStages; ++s) {
    stages.push_back(std::make_unique<cFlowerBuild>(kind, static_cast<eStage>(s), regions));
    stages.back()->Build();
  }
  cImage picture(256, 256);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, kind.name, 256, picture, rects)) return false;
  for (int s = 0; s < kStages; ++s) {
    cFlowerBuild& b = *stages[static_cast<size_t>(s)];
    std::shared_ptr<cMesh> mesh = b.TakeMesh();
    mesh->PlaceInAtlas(rects);
    // Starting from 0 this visits every vertex, so it serves to scale positions and leaves the
    // weights alone.
    mesh->Reweigh(0, [](sMeshVertex& v) { v.position = v.position * kGrow; });
    cRig rig = Grown(b.Rig());
    sPose start = Grown(b.Start()), end = Grown(b.Rest());
    // From here on the mesh stands in its rest pose, while rig still holds the unbent pivots. The
    // search for the head's top reads the bent mesh, so it has to come after this.
    cRig rest = BakePose(rig, end, *mesh);
    // The node "top" rides the head, on its top at rest: over the head's
    // middle, as high as the head reaches. A drooping stem arches higher,
    // but thin: the eye takes the head for the top. The game stands a
    // flower's need icons and the hints that point at it there.
    const int32_t head = rig.Find("head");
    const sNodeFrame frame = SolvePose(rig, end)[static_cast<size_t>(head)];
    // A vertex belongs to the head if its heaviest bone is the head or hangs from it, which the
    // walk up the parents finds. Petals on the head count this way; the lavender's side spikes,
    // which hang from the stem, do not.
    const auto onHead = [&](const sMeshVertex& v) {
      int32_t most = 0;
      for (int32_t k = 1; k < 4; ++k)
        if (v.weights[k] > v.weights[most]) most = k;
      for (int32_t bone = v.bones[most]; bone >= 0; bone = rig.Parent(static_cast<size_t>(bone)))
        if (bone == head) return true;
      return false;
    };
    float highest = 0.0f;
    for (const sMeshVertex& v : mesh->GetVertices())
      if (onHead(v)) highest = std::fmax(highest, v.position.y);
    // The head's own position is the fallback for a model without head vertices; the first one
    // found clears x and z before the average begins.
    sVec3 top{frame.origin.x, highest, frame.origin.z};
    float count = 0.0f;
    for (const sMeshVertex& v : mesh->GetVertices()) {
      if (!onHead(v)) continue;
      if (count == 0.0f) top.x = top.z = 0.0f;
      top.x += v.position.x, top.z += v.position.z, count += 1.0f;
    }
    if (count > 0.0f) top.x /= count, top.z /= count;
    // rig is unbent, so the offset is turned back by the transpose of the head's frame, its
    // inverse, before it joins the pivot; posing the rig then brings the node to top again. rest
    // already holds the bend and takes the point as it is.
    rig.Add("top", head, rig.Pivot(static_cast<size_t>(head)) + frame.turn.Transposed() * (top - frame.origin));
    rest.Add("top", head, top);
    // The new node is one bone more than the builder's poses know, so each of them, the shot's
    // frames included, gets an empty entry at the end.
    const auto withTop = [](sPose pose) {
      pose.turn.emplace_back();
      pose.shift.emplace_back();
      return pose;
    };
    start = withTop(start), end = withTop(end);
    const std::string name = std::string("flowers/") + kind.name + kStageSuffix[s];
    // The model gets the bent rig that fits the baked mesh; the animations get the unbent one,
    // because their poses, the resting one included, are turned from there.
    if (!WriteModel(context, name, "flower", rest, mesh, "plant", picture)) return false;
    if (!WriteAnimation(context, name, name, 0, rig, end, "plant", kGrowFrames, kOnce, [&](int32_t f) {
          return Lerp(start, end, shape::Ease(static_cast<float>(f) / kGrowFrames));
        })) {
      return false;
    }
    if (s == kBloom && b.Shoots()) {
      if (!WriteAnimation(context, name + "_shoot", name, 1, rig, end, "plant", kShootFrames, kOnce,
                          [&](int32_t f) { return withTop(Grown(b.Shoot(static_cast<float>(f) / kShootFrames))); })) {
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The planting mound of a planned place: fresh soil with a little marker stick.

uint32_t PaintSoil(float s, float t) {
  const uint32_t c = shape::Mottle(0xFF6A4A2C, s, t, 77, 0.22f, 6.0f);
  return MixColor(c, 0xFF3A2616, 1.0f - SmoothStep(0.1f, 0.25f, t));
}

// Follows MakeKind's steps for a single model but without kGrow, so the sizes below are written as
// they stand.
bool MakePost(sJobContext& context) {
  cAtlas atlas;
  const int32_t soil = atlas.Add(64, 32, PaintSoil);
  const int32_t wood = atlas.Add(16, 32, [](float s, float t) { return shape::Mottle(0xFFC8A070, s, t, 5, 0.1f); });
  const int32_t tag = atlas.Add(32, 32, [](float s, float t) {
    uint32_t c = 0xFFF4ECD4;
    return MixColor(c, 0xFF5FA238, (1.0f - SmoothStep(0.2f, 0.28f, Length(sVec3{s - 0.5f, t - 0.5f, 0}))));
  });
  const int32_t shadow = atlas.Add(8, 32, shape::Shadow);
  cImage picture(128, 128);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, "flowerpst", 128, picture, rects)) return false;
  auto mesh = std::make_shared<cMesh>();
  const int32_t skin = mesh->AddCluster("post", "flowerpst"), dark = mesh->AddCluster("shadow", "flowerpst");
  cRig rig;
  const int32_t root = rig.Add("post", -1, {});
  const int32_t mound = rig.Add("mound", root, {});
  const int32_t stick = rig.Add("stick", mound, {1.2f, 0.5f, -0.6f});
  auto at = [&](sVec3 p, int32_t bone, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}, int32_t cluster = -1) {
    sPlacement out;
    out.at = p, out.turn = turn, out.size = size, out.bone = bone, out.region = region, out.cluster = cluster < 0 ? skin : cluster;
    return out;
  };
  shape::Disc(*mesh, at({0, 0.04f, 0}, root, shadow, {}, {1, 1, 1}, dark), 3.6f, 20);
  mesh->Ellipsoid(at({0, 0, 0}, mound, soil, {-90, 0, 0}, {2.4f, 2.4f, 0.9f}), 24, 10, [](sVec3 d) {
    return 0.08f * (ValueNoise3(d.x * 4 + 9, d.y * 4 + 9, d.z * 4 + 9, 3) - 0.5f);
  });
  mesh->Tube(at({}, stick, wood), {{1.2f, 0.5f, -0.6f}, {1.25f, 2.4f, -0.6f}}, {0.09f, 0.08f}, 6);
  mesh->RoundedBox(at({1.25f, 2.5f, -0.58f}, stick, tag, {0, 20, 0}), {0.55f, 0.4f, 0.05f}, 0.3f, 6);
  mesh->PlaceInAtlas(rects);
  const std::string name = "flowers/flower_post";
  if (!WriteModel(context, name, "flower", rig, mesh, "soil", picture)) return false;
  sPose start(rig.Size());
  start.shift[static_cast<size_t>(mound)] = {0, -1.0f, 0};
  // The stick hangs on the mound and sinks with it, 3.2 in all, which takes the tag's middle from
  // 2.5 to 0.7 under the ground. The mound's 0.9 vanishes with its own shift of 1.0.
  start.shift[static_cast<size_t>(stick)] = {0, -2.2f, 0};
  const sPose rest(rig.Size());
  return WriteAnimation(context, name, name, 0, rig, rest, "soil", 20, kOnce,
                        [&](int32_t f) { return Lerp(start, rest, shape::Ease(f / 20.0f)); });
}

}  // namespace

sFlowerColors FlowerColors(int32_t kind) {
  // Numbers outside the table are held to its ends, 0 and 8, so every input gives colours.
  const sFlowerKind& k = kKinds[kind < 0 ? 0 : kind > 8 ? 8 : kind];
  return {k.petal, k.tip, k.centre};
}

// Here kind is a reference to a row of the constant table, so the captured reference stays valid
// after the loop; one to a copy made in the loop would not.
void AddFlowerJobs(cJobList& jobs) {
  for (const sFlowerKind& kind : kKinds) {
    jobs.Add(std::string("flower ") + kind.name, [&kind](sJobContext& context) { return MakeKind(kind, context); });
  }
  jobs.Add("flower post", MakePost);
}
