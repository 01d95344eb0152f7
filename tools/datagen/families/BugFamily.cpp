/*
 * Builds the bugs' meshes, textures and animations in code from a table of recipes. A job takes
 * one recipe, lets the builder for its body declare atlas regions and add parts, packs the atlas,
 * and then writes the texture, the mesh and the animations, noting each in the manifest. Geometry,
 * rig and poses meet only through the bone numbers, so the pivots, the weights and the pose
 * functions must agree on that enumeration. Model space has +x at the bug's left, +y up and +z at
 * its front.
 */
#include "families/BugFamily.h"

#include <cmath>
#include <memory>

#include "kit/Atlas.h"
#include "kit/Mesh.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------
// The rig every bug shares. Animations are matched to nodes by position, so
// the order never changes; a kind leaves the bones it has no part for unweighted.

enum eBone {
  kBug,  // the whole body: bob and tilt
  kThorax,
  kHead,
  kAbdomen,
  kAbdomen2,
  kTail,
  kWingL,
  kWingR,
  kLegL1,
  kLegL2,
  kLegL3,
  kLegR1,
  kLegR2,
  kLegR3,
  kGrab,  // where carried things hang
  // Stays last: it is the number of bones and sizes the name and pivot arrays.
  kBoneCount
};

// A bone number indexes this array directly, so a new bone needs its name at the same position
// here. A name left off the end would still compile and leave a null pointer.
const char* const kBoneNames[kBoneCount] = {"Bug",   "thorax", "head",   "abdomen", "abdomen2", "tail",
                                            "wing_l", "wing_r", "leg_l1", "leg_l2",  "leg_l3",   "leg_r1",
                                            "leg_r2", "leg_r3", "grab"};
const char* const kMeshNode = "body";

// Every bone hangs from "Bug"; the pivots are in model space.
std::vector<sRigNode> MakeRig(const sVec3 (&pivot)[kBoneCount]) {
  std::vector<sRigNode> rig;
  for (int b = 0; b < kBoneCount; ++b) {
    const bool top = b == kBug;
    // The root keeps its model-space pivot and the others are stored relative to it. The runner's
    // head at (0, 1.28, 0.95) under a root at (0, 1.3, 0) becomes (0, -0.02, 0.95).
    rig.push_back({kBoneNames[b], top ? "Scene_Root" : "Bug", top ? pivot[b] : pivot[b] - pivot[kBug]});
  }
  return rig;
}

// Counts on the three legs of a side being consecutive in the enumeration: side -1 with pair 2
// gives kLegR3. The pair must be 0 to 2, since pair 3 on the left would land on the first right
// leg.
int LegBone(int side, int pair) { return (side > 0 ? kLegL1 : kLegR1) + pair; }

// ---------------------------------------------------------------------------
// The kinds.

enum eBody { kBeeBody, kRunnerBody, kCaterpillarBody };
// Only the bee builder reads this. kFrown adds no part: it marks the bumblebee there and switches
// colours, proportions, mouth and eyelids.
enum eExtra { kPlain, kGlasses, kHelmet, kCrown, kFrown };

// The wing colour and the four size factors matter to the bee builder alone. The runner and the
// caterpillar take just the three body colours and the name, which seeds their noise.
struct sBugRecipe {
  const char* name;     // the model is "Bugs/" + name
  const char* texture;  // nine characters
  eBody body;
  eExtra extra;
  uint32_t fur;     // thorax, or the shell of a beetle, or a caterpillar's segments
  uint32_t band;    // the abdomen's stripes, or a second body colour
  uint32_t face;    // the head
  uint32_t wing;    // wing membrane, alpha included
  float thorax;     // thorax size
  float abdomen;    // abdomen length
  float roundness;  // abdomen width
  float fuzz;       // how far the fur stands out
};

// Kestrova's bugs, as the player meets them: the three workers and the
// queen share one build; the pests each have their own.
const sBugRecipe kBugs[] = {
    // name          texture      body              extra     fur         band        face        wing        thx   abd   rnd   fuzz
    {"bee",        "bug_bee01", kBeeBody,        kPlain,   0xFFE7A935, 0xFF2B1D12, 0xFFF5C332, 0x78D8ECFF, 1.00, 1.00, 1.00, 0.06},
    {"bee_smart",  "bug_smt01", kBeeBody,        kGlasses, 0xFFE3B13E, 0xFF22202A, 0xFFF3CC45, 0x78DCF0FF, 0.95, 0.95, 1.00, 0.05},
    {"bee_strong", "bug_stg01", kBeeBody,        kHelmet,  0xFFE48F2A, 0xFF2E1A0E, 0xFFF2B12A, 0x78E0ECFF, 1.30, 1.05, 1.10, 0.08},
    {"bee_queen",  "bug_qun01", kBeeBody,        kCrown,   0xFFE9A12C, 0xFF3A1830, 0xFFF7C63C, 0x80F0E4FF, 1.05, 1.55, 1.00, 0.05},
    {"bumblebee",  "bug_bmb01", kBeeBody,        kFrown,   0xFF2A2320, 0xFFF0BE2A, 0xFF3A302A, 0x88A8A8B0, 1.35, 0.95, 1.30, 0.13},
    {"runner",     "bug_run01", kRunnerBody,     kPlain,   0xFF2C5A8C, 0xFF7ED0E8, 0xFF203A5A, 0x00000000, 1.00, 1.00, 1.00, 0.00},
    {"caterpillar","bug_cat01", kCaterpillarBody, kPlain,  0xFF74C43C, 0xFFF2D23A, 0xFF8AD24A, 0x00000000, 1.00, 1.00, 1.00, 0.00},
};

// ---------------------------------------------------------------------------
// Painting helpers. Ellipsoid rectangles run around (s) and from the front
// pole (t = 0) to the back one.

sVec3 SphereDir(float s, float t) {
  // t goes half a turn from the +z pole to the -z pole while s goes once around. For example s =
  // 0.25 with t = 0.5 gives (0, 1, 0), the top of a part that is not turned, and t = 0 gives (0,
  // 0, 1) whatever s is.
  const float theta = t * kPi, phi = s * 2.0f * kPi;
  return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

uint32_t Fur(uint32_t base, sVec3 d, uint32_t seed, float depth) {
  // The noise is sampled by direction and not by s and t, so the pattern joins up where s wraps
  // and does not pinch at the poles. A noise of 0.5 keeps the base colour; with a depth of 0.18,
  // noise 0 shades by 0.82 and noise 1 by 1.18.
  const float n = FractalNoise3(d.x * 5 + 7, d.y * 5 + 7, d.z * 5 + 7, seed, 3);
  return ShadeColor(base, 1.0f - depth + 2.0f * depth * n);
}

// Soft-edged disc of a colour over another, at a distance from a centre.
uint32_t Spot(uint32_t under, uint32_t over, float distance, float radius, float edge = 0.04f) {
  // The colour on top is full up to radius - edge and gone from radius + edge on. A radius of 0.42
  // with an edge of 0.03 blends between 0.39 and 0.45.
  return MixColor(under, over, 1.0f - SmoothStep(radius - edge, radius + edge, distance));
}

struct sEyeStyle {
  float look;  // the pupil's shift toward the face's middle
  bool lids;   // angry lids of a pest
};

// An eye seen from its front pole; side +1 is the bug's left (+x).
cAtlas::Painter EyePainter(int side, sEyeStyle style, uint32_t lid) {
  // Captured by value, because the painter outlives this call. The lid colour is read only when
  // the style has lids, so the kinds without them pass 0.
  return [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    // The left eye's pupil moves toward -x and the right eye's toward +x, so both look inward. The
    // highlight further down ignores the side and sits at the same place in both eyes, as from one
    // light.
    const sVec3 pupil = Normalize({-side * style.look, 0.12f, 1.0f});
    const float away = Length(d - pupil);
    uint32_t c = 0xFFFAFAF6;
    c = MixColor(c, 0xFFD8DCE4, SmoothStep(0.6f, 1.4f, Length(d - sVec3{0, 0, 1})));  // shade the rim
    c = Spot(c, 0xFF3A2412, away, 0.42f, 0.03f);
    c = Spot(c, 0xFF0C0A0A, away, 0.30f, 0.03f);
    c = Spot(c, 0xFFFFFFFF, Length(d - Normalize({0.16f, 0.33f, 1.0f})), 0.09f, 0.03f);
    // On the left eye the lid's edge is at y = 0.26 - 0.19 = 0.07 for x = -0.5, next to the nose,
    // and at 0.45 for x = 0.5. The side factor mirrors this for the right eye. Above the edge the
    // lid replaces the eye; just below it a shadow fades in.
    if (style.lids) {
      // Brows that slope down toward the middle of the face.
      const float edge = 0.26f + 0.38f * side * d.x;
      if (d.y > edge) c = lid;
      else c = MixColor(c, ShadeColor(lid, 0.6f), SmoothStep(edge - 0.08f, edge, d.y) * 0.7f);
    }
    return c;
  };
}

// ---------------------------------------------------------------------------
// The builder: one mesh and its atlas.

class cBugBuilder {
 public:
  explicit cBugBuilder(const sBugRecipe& recipe) : m_Recipe(recipe) {
    m_Skin = m_Mesh->AddCluster("skin", recipe.texture);
    m_Eyes = m_Mesh->AddCluster("Eye", recipe.texture);
  }

  // The number returned is what parts refer to while the mesh is built; where the region lies in
  // the texture is settled in Finish.
  int32_t Region(int32_t w, int32_t h, cAtlas::Painter paint) { return m_Atlas.Add(w, h, std::move(paint)); }
  int32_t Cluster(const char* name) { return m_Mesh->AddCluster(name, m_Recipe.texture); }
  cMesh& Mesh() { return *m_Mesh; }
  std::shared_ptr<cMesh> TakeMesh() { return m_Mesh; }
  int32_t Skin() const { return m_Skin; }
  int32_t Eyes() const { return m_Eyes; }
  const sBugRecipe& Recipe() const { return m_Recipe; }
  // Call this once the last region and part have been added: the packing decides the rectangles,
  // and the mesh can take its texture coordinates from them only afterwards. On false the mesh has
  // not been placed and must not be written.
  bool Finish(cImage& texture) {
    std::vector<std::array<float, 4>> rects;
    if (!m_Atlas.Build(256, texture, rects)) return false;
    m_Mesh->PlaceInAtlas(rects);
    return true;
  }

  // The size holds half axes and the turn is in degrees. A negative cluster means the skin, so
  // just the eyes, wings and extra parts have to name theirs.
  sPlacement At(sVec3 at, sVec3 size, int32_t bone, int32_t region, sVec3 turn = {}, int32_t cluster = -1) const {
    sPlacement p;
    p.at = at, p.size = size, p.bone = bone, p.region = region, p.turn = turn;
    p.cluster = cluster < 0 ? m_Skin : cluster;
    return p;
  }

  // A leg of two segments and a foot, from the hip through the knee to the foot.
  void Leg(sVec3 hip, sVec3 knee, sVec3 foot, float radius, int32_t bone, int32_t region) {
    // The placement stays at the origin with unit size, so the three points are model-space
    // positions. The whole leg hangs on one bone and swings stiffly about that bone's pivot, which
    // the callers put at the hip.
    m_Mesh->Tube(At({}, {1, 1, 1}, bone, region), {hip, knee, foot}, {radius, radius * 0.85f, radius * 0.7f}, 8);
  }
  // An antenna: a stalk with an elbow and a ball at its end.
  void Antenna(sVec3 root, sVec3 elbow, sVec3 tip, float radius, int32_t region) {
    m_Mesh->Tube(At({}, {1, 1, 1}, kHead, region), {root, elbow, tip}, {radius, radius * 0.9f, radius * 0.8f}, 6);
    // The ball is 2.2 times as thick as the stalk's root, 0.099 for a radius of 0.045, and centred
    // on the tip so that it hides the stalk's open end.
    m_Mesh->Ellipsoid(At(tip, {radius * 2.2f, radius * 2.2f, radius * 2.2f}, kHead, region), 8, 6);
  }

 private:
  // A reference, so the recipe must outlive the builder; the recipes in the table do, being
  // static.
  const sBugRecipe& m_Recipe;
  std::shared_ptr<cMesh> m_Mesh = std::make_shared<cMesh>();
  cAtlas m_Atlas;
  int32_t m_Skin;
  int32_t m_Eyes;
};

// ---------------------------------------------------------------------------
// Bees and the bumblebee: fuzzy thorax, striped abdomen, cartoon eyes,
// elbowed antennae, two pairs of wings, six legs. The model's origin is the
// middle of the body, where the bug hovers.

struct sBeeShape {
  // Indexed by bone number, in model space. The runner and the caterpillar return this type too,
  // and MakeRig turns the values into offsets from the root.
  sVec3 pivot[kBoneCount];
};

sBeeShape BuildBee(cBugBuilder& b) {
  const sBugRecipe& r = b.Recipe();
  cMesh& mesh = b.Mesh();
  // The seed comes from the name, so the kinds differ in their noise without a seed in the table,
  // and renaming a kind changes its fur.
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(r.name));
  const bool bumble = r.extra == kFrown;
  const float th = r.thorax;

  // Regions of the atlas.
  const int32_t thoraxRegion = b.Region(96, 48, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = Fur(r.fur, d, seed, 0.18f);
    // A bumblebee wears a yellow collar.
    if (bumble) c = MixColor(c, Fur(r.band, d, seed + 1, 0.15f), 1.0f - SmoothStep(0.22f, 0.3f, t));
    return c;
  });
  // The two colours trade places for the bumblebee: its dark fur colour makes the waist and its
  // band colour the ground. The other bees share one fixed yellow ground and take their stripes
  // from the band colour.
  const uint32_t stripeColor = bumble ? r.fur : r.band;
  const uint32_t baseColor = bumble ? r.band : 0xFFF7C928;
  const int32_t abdomenRegion = b.Region(128, 64, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = baseColor;
    if (bumble) {
      // Yellow, a black waist and an orange tail.
      c = MixColor(c, stripeColor, SmoothStep(0.30f, 0.36f, t));
      c = MixColor(c, 0xFFF08A34, SmoothStep(0.66f, 0.72f, t));
    } else {
      // Start and end of each stripe along t, from the waist to the tail. The last one ends past
      // the pole, at 1.01, because the soft edge is 0.015 wide to either side: an end at exactly
      // 1.0 would leave the stripe at half strength on the tip.
      const float bands[][2] = {{0.30f, 0.41f}, {0.52f, 0.63f}, {0.74f, 0.84f}, {0.93f, 1.01f}};
      for (const auto& band : bands) {
        const float in = SmoothStep(band[0] - 0.015f, band[0] + 0.015f, t) *
                         (1.0f - SmoothStep(band[1] - 0.015f, band[1] + 0.015f, t));
        c = MixColor(c, stripeColor, in);
      }
    }
    // Of the recipes only the bumblebee, with a fuzz of 0.13, passes this limit and gets the
    // coarser shading; the strong bee has 0.08.
    return Fur(c, d, seed + 2, r.fuzz > 0.1f ? 0.16f : 0.08f);
  });
  const int32_t faceRegion = b.Region(96, 48, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = Fur(r.face, d, seed + 3, 0.06f);
    c = MixColor(c, ShadeColor(r.face, 0.55f), SmoothStep(-0.1f, -0.6f, d.z));  // the back of the head
    // The mouth and cheeks are drawn from x and y alone, so without this test they would show on
    // the back of the head as well.
    if (d.z > 0.2f) {
      // A smile; the bumblebee frowns.
      const float x = d.x, y = d.y;
      // A positive square term lifts the corners and a negative one drops them. From the middle to
      // x = 0.2 the smile goes from -0.46 up to about -0.435, and the frown from -0.36 down to
      // about -0.38.
      const float curve = bumble ? -0.36f - 0.55f * x * x : -0.46f + 0.62f * x * x;
      const float width = bumble ? 0.30f : 0.34f;
      if (std::fabs(x) < width) {
        const float line = 1.0f - SmoothStep(0.035f, 0.06f, std::fabs(y - curve));
        c = MixColor(c, bumble ? 0xFFE8C47A : 0xFF5A2812, line);
      }
      if (!bumble) {
        for (int side : {-1, 1}) c = MixColor(c, 0xFFF49A7A, 0.55f * (1.0f - SmoothStep(0.08f, 0.16f, Length(sVec3{x - side * 0.44f, y + 0.26f, 0}))));
      }
    }
    return c;
  });
  const sEyeStyle eyes{0.16f, bumble};
  // Index 0 is the left eye and 1 the right; the loop that places the eyes picks them by the same
  // rule.
  const int32_t eyeRegion[2] = {b.Region(64, 32, EyePainter(+1, eyes, 0xFF2A201A)),
                                b.Region(64, 32, EyePainter(-1, eyes, 0xFF2A201A))};
  // One small patch serves the sting, antennae, legs and feet.
  const int32_t darkRegion = b.Region(16, 16, [](float s, float t) {
    return ShadeColor(0xFF3A2C22, 0.9f + 0.2f * ValueNoise2(s * 4, t * 4, 5));
  });
  const uint32_t wing = r.wing;
  const int32_t wingRegion = b.Region(64, 32, [=](float s, float t) {
    // s runs from the wing's root to its tip and t across it, so this is 0 along the middle and 1
    // at both long sides.
    const float across = std::fabs(t * 2.0f - 1.0f);
    uint32_t c = MixColor(wing, 0xFFFFFFFF, 0.15f * (1.0f - across));
    // Veins from the root, and a darker rim.
    const float vein = std::fmin(std::fabs(t - 0.5f + 0.12f * s), std::fabs(t - 0.28f - 0.05f * s));
    // Taking the larger of the two puts the rim along both long sides and round the tip but leaves
    // the root open, where the wing meets the body.
    const float edge = std::fmax(across, s);
    uint32_t border = WithAlpha(ShadeColor(wing, 0.55f), 210);
    // The veins keep their strength up to s = 0.75 and fade out over the last quarter, before the
    // tip.
    const float veins = (1.0f - SmoothStep(0.012f, 0.03f, vein)) * SmoothStep(0.0f, 0.25f, 1.0f - s);
    c = MixColor(c, border, 0.8f * veins);
    c = MixColor(c, border, SmoothStep(0.86f, 0.94f, edge));
    return c;
  });

  // Sizes of this kind.
  const sVec3 thoraxAt{0, 0.05f, 0.1f};
  const sVec3 thoraxSize = sVec3{0.74f, 0.71f, 0.76f} * th;
  const float abdLength = 1.15f * r.abdomen;
  const sVec3 abdomenSize{0.82f * r.roundness * (bumble ? 1.25f : 1.0f), 0.78f * r.roundness * (bumble ? 1.22f : 1.0f),
                          abdLength * (bumble ? 1.05f : 1.0f)};
  // The abdomen begins well inside the thorax, so that no gap opens when it swings. For the plain
  // bee the waist is at 0.1 - 0.57 = -0.47 and the abdomen's middle at -0.47 - 0.98 = -1.45.
  // Before its tilt its front end then reaches -0.30, while the thorax ends at -0.66.
  const float waist = thoraxAt.z - thoraxSize.z * 0.75f;
  const sVec3 abdomenAt{0, -0.18f, waist - abdomenSize.z * 0.85f};
  const sVec3 abdTurn{bumble ? -6.0f : -14.0f, 0, 0};
  const float headScale = r.extra == kGlasses ? 1.1f : (bumble ? 1.05f : 1.0f);
  // The head moves forward with the thorax's size, or a large thorax would swallow it: z is about
  // 1.14 for a thorax of 1.0 and 1.32 for the strong bee's 1.3.
  const sVec3 headAt{0, 0.28f + 0.1f * (th - 1), thoraxAt.z + thoraxSize.z * 0.78f + 0.45f * headScale};
  const sVec3 headSize = sVec3{0.68f, 0.64f, 0.58f} * headScale;

  sBeeShape shape;
  for (sVec3& p : shape.pivot) p = {};
  shape.pivot[kBug] = {0, 0, 0};
  shape.pivot[kThorax] = thoraxAt;
  // Below and behind the head's middle, about where a neck would be, so that a nod swings the face
  // instead of spinning the head in place.
  shape.pivot[kHead] = {0, headAt.y - 0.2f, headAt.z - headSize.z * 0.9f};
  shape.pivot[kAbdomen] = {0, abdomenAt.y + 0.15f, waist + 0.05f};
  shape.pivot[kAbdomen2] = abdomenAt;
  // The rear end of the abdomen after its tilt. No part of a bee is bound to this bone, but the
  // sting below is placed by this point.
  shape.pivot[kTail] = abdomenAt + RotateEuler({0, 0, -abdomenSize.z}, abdTurn);
  // The square root lowers the load less than the thorax grows: at 1.3 it hangs at about -1.43,
  // where plain scaling would give -1.63.
  shape.pivot[kGrab] = {0, -1.25f * std::sqrt(th), thoraxAt.z + 0.1f};

  // Body.
  const float fuzz = r.fuzz;
  // The callback moves the surface in or out by direction, so points that coincide at the seam get
  // the same offset and the skin stays closed. Subtracting 0.3 makes most of the range stand
  // outward: for a fuzz of 0.13 it goes from -0.039 at noise 0 to 0.091 at noise 1.
  mesh.Ellipsoid(b.At(thoraxAt, thoraxSize, kThorax, thoraxRegion), 24, 14, [=](sVec3 d) {
    return fuzz * (ValueNoise3(d.x * 9 + 3, d.y * 9 + 3, d.z * 9 + 3, seed) - 0.3f);
  });
  mesh.Ellipsoid(b.At(abdomenAt, abdomenSize, kAbdomen, abdomenRegion, abdTurn), 24, 16, [=](sVec3 d) {
    return fuzz * 0.6f * (ValueNoise3(d.x * 8 + 1, d.y * 8 + 1, d.z * 8 + 1, seed + 9) - 0.3f);
  });
  // The sting.
  const sVec3 tip = shape.pivot[kTail];
  // A lathe's axis points to +z, so the half turn added to the abdomen's tilt aims the sting
  // backward along the abdomen. Its base starts 0.05 inside the tip, which hides the joint.
  mesh.Lathe(b.At(tip + RotateEuler({0, 0, 0.05f}, abdTurn), {1, 1, 1}, kAbdomen, darkRegion, {abdTurn.x + 180, 0, 0}),
             {{0.0f, 0.13f}, {0.18f, 0.08f}, {0.38f, 0.0f}}, 8);

  // Head, eyes, antennae.
  mesh.Ellipsoid(b.At(headAt, headSize, kHead, faceRegion), 24, 14);
  for (int side : {+1, -1}) {
    const sVec3 eyeAt = headAt + sVec3{side * 0.29f * headScale, 0.14f * headScale, headSize.z * 0.72f};
    // The eyes have a cluster apart from the skin but follow the head's bone.
    mesh.Ellipsoid(b.At(eyeAt, sVec3{0.27f, 0.33f, 0.21f} * headScale, kHead, eyeRegion[side > 0 ? 0 : 1], {}, b.Eyes()),
                   18, 12);
    const sVec3 root = headAt + sVec3{side * 0.2f, headSize.y * 0.85f, headSize.z * 0.35f};
    b.Antenna(root, root + sVec3{side * 0.12f, 0.6f, 0.0f}, root + sVec3{side * 0.42f, 0.85f, 0.55f}, 0.045f,
              darkRegion);
  }

  // Wings: a fore and a hind pair on each wing bone.
  const float wingSize = bumble ? 0.82f : 1.0f;
  // All four wings make one subset: a mesh names "Wing" once.
  const int32_t wings = b.Cluster("Wing");
  for (int side : {+1, -1}) {
    const int32_t bone = side > 0 ? kWingL : kWingR;
    const sVec3 root{side * 0.3f * th, thoraxAt.y + thoraxSize.y * 0.82f, thoraxAt.z + 0.05f};
    shape.pivot[bone] = root;
    // A blade grows toward +x, so the right wing's is turned half round. The sweep changes sign
    // with the side to keep the pair mirrored: the fore wings get 22 degrees on the left and 180 -
    // 22 = 158 on the right, both pointing back.
    const float yaw = side > 0 ? 0.0f : 180.0f;
    // The width along the blade, widest beyond the middle, with 0.04 added so that it never closes
    // to a point. The limit of 0.999 matters: kPi as a float is slightly more than pi, so at s = 1
    // the sine would be a tiny negative number and pow with a fractional exponent would return
    // NaN.
    const auto wingShape = [](float s) { return std::pow(std::sin(kPi * std::fmin(s, 0.999f)), 0.7f) * (0.55f + 0.45f * s) + 0.04f; };
    mesh.Blade(b.At(root, {1, 1, 1}, bone, wingRegion, {0, yaw + side * 22.0f, side * 18.0f}, wings),
               1.8f * wingSize, 0.5f * wingSize, wingShape, 10);
    mesh.Blade(b.At(root + sVec3{0, -0.03f, -0.22f}, {1, 1, 1}, bone, wingRegion, {0, yaw + side * 48.0f, side * 12.0f}, wings),
               1.25f * wingSize, 0.36f * wingSize, wingShape, 8);
  }

  // Legs under the thorax, front to back.
  const float legRadius = 0.07f * (r.extra == kHelmet ? 1.45f : 1.0f) * (bumble ? 1.2f : 1.0f);
  for (int side : {+1, -1}) {
    for (int pair = 0; pair < 3; ++pair) {
      // The pairs are 0.36 apart, scaled with the thorax. For a thorax of 1.0 the hips are at z =
      // 0.48, 0.12 and -0.24.
      const float z = thoraxAt.z + (0.38f - 0.36f * pair) * th;
      const sVec3 hip{side * 0.32f * th, thoraxAt.y - thoraxSize.y * 0.62f, z};
      const sVec3 knee{side * (0.72f * th + 0.05f), hip.y - 0.32f, z + 0.1f - 0.05f * pair};
      const sVec3 foot{side * (0.66f * th + 0.08f * pair), hip.y - 0.85f, z + 0.18f - 0.12f * pair};
      const int32_t bone = LegBone(side, pair);
      // The pivot is the point where the leg's tube begins, so a turned leg stays joined to the
      // body.
      shape.pivot[bone] = hip;
      b.Leg(hip, knee, foot, legRadius, bone, darkRegion);
      mesh.Ellipsoid(b.At(foot, sVec3{1, 0.8f, 1.2f} * (legRadius * 1.4f), bone, darkRegion), 8, 6);
    }
  }

  // The variants' extra parts: clusters of this mesh, on the head.
  if (r.extra == kGlasses) {
    const int32_t glass = b.Cluster("glass");
    const int32_t rim = b.Region(16, 16, [](float, float) { return 0xFF1E2A44; });
    const int32_t lens = b.Region(16, 16, [](float s, float t) {
      return MixColor(0x58C8E8FF, 0x90FFFFFF, SmoothStep(0.6f, 0.0f, Length(sVec3{s - 0.3f, t - 0.3f, 0})));
    });
    // The glasses must clear the eyes, which bulge 0.21 times the head scale from the same base.
    // With the scale of 1.1 an eye ends at 0.231 and the back of a lens lies at 0.286 - 0.01 -
    // 0.025 = 0.251, a gap of 0.02.
    const float z = headAt.z + headSize.z * 0.72f + 0.26f * headScale;
    for (int side : {+1, -1}) {
      const sVec3 c = headAt + sVec3{side * 0.34f * headScale, 0.14f * headScale, 0};
      mesh.Torus(b.At({c.x, c.y, z}, {1, 1.12f, 1}, kHead, rim, {}, glass), 0.3f * headScale, 0.04f, 24, 6);
      mesh.Ellipsoid(b.At({c.x, c.y, z - 0.01f}, {0.3f * headScale, 0.34f * headScale, 0.025f}, kHead, lens, {}, glass),
                     16, 6);
      // The arm back to the side of the head.
      mesh.Tube(b.At({}, {1, 1, 1}, kHead, rim, {}, glass),
                {{side * 0.66f * headScale, c.y, z - 0.02f}, {side * headSize.x * 0.99f, c.y + 0.02f, headAt.z}},
                {0.035f, 0.035f}, 5);
    }
  } else if (r.extra == kHelmet) {
    const int32_t helmet = b.Cluster("helmet");
    const int32_t paint = b.Region(64, 32, [](float s, float t) {
      uint32_t c = MixColor(0xFFD8342A, 0xFFFF7A5A, 0.4f * (1.0f - t));
      // The two centres are half a turn apart, so the white bands meet at the top and read as one
      // stripe over the dome.
      const float stripe = std::fmin(std::fabs(s - 0.25f), std::fabs(s - 0.75f));
      c = MixColor(c, 0xFFF4F0E8, 1.0f - SmoothStep(0.035f, 0.05f, stripe));
      return MixColor(c, 0xFF8A1A14, SmoothStep(0.08f, 0.0f, t));
    });
    // The dome is 12 percent wider than the head. Its profile starts at the rim, so the paint's t
    // = 0 is the rim too, where the dark edge goes.
    const float rr = headSize.x * 1.12f;
    // A dome over the top of the head, its axis up; a lip at the rim.
    mesh.Lathe(b.At(headAt + sVec3{0, 0.12f, -0.03f}, {1, 1, 1}, kHead, paint, {-90, 0, 0}, helmet),
               {{-0.06f, rr * 1.08f}, {0.0f, rr * 1.08f}, {0.02f, rr}, {rr * 0.45f, rr * 0.92f}, {rr * 0.8f, rr * 0.6f},
                {rr * 0.98f, rr * 0.2f}, {rr * 1.0f, 0.0f}},
               24);
  } else if (r.extra == kCrown) {
    const int32_t jewels = b.Cluster("jewelery");
    const int32_t gold = b.Region(64, 32, [](float s, float t) {
      uint32_t c = MixColor(0xFFFFD24A, 0xFFC8901A, t);
      // The fraction of s * 5 restarts five times around the band, which gives five gems, each at
      // the middle of its fifth.
      const float gem = Length(sVec3{std::fmod(s * 5.0f, 1.0f) - 0.5f, (t - 0.5f) * 0.6f, 0});
      return Spot(c, 0xFFD8203A, gem, 0.16f, 0.03f);
    });
    const sVec3 top = headAt + sVec3{0, headSize.y * 0.86f, -0.05f};
    // The profile runs from the middle of the floor out to the wall, up its outside, over the edge
    // and down the inside to the middle again, so the crown is a closed cup with no bare inner
    // face.
    mesh.Lathe(b.At(top, {1, 1, 1}, kHead, gold, {-90, 0, 0}, jewels),
               {{0.0f, 0.0f}, {0.0f, 0.36f}, {0.02f, 0.38f}, {0.2f, 0.4f}, {0.22f, 0.37f}, {0.05f, 0.34f}, {0.05f, 0.0f}}, 20);
    for (int k = 0; k < 5; ++k) {
      // The quarter turn puts the first point at the front: k = 0 gives a cosine of 0 and a sine
      // of 1, which is +z.
      const float a = (k / 5.0f + 0.25f) * 2.0f * kPi;
      const sVec3 base = top + sVec3{0.36f * std::cos(a), 0.2f, 0.36f * std::sin(a)};
      mesh.Lathe(b.At(base, {1, 1, 1}, kHead, gold, {-90, 0, 0}, jewels), {{0.0f, 0.1f}, {0.2f, 0.05f}, {0.3f, 0.0f}}, 8);
      // The spike below it is 0.3 high, so the ball at 0.32 sits on its end.
      mesh.Ellipsoid(b.At(base + sVec3{0, 0.32f, 0}, {0.06f, 0.06f, 0.06f}, kHead, gold, {}, jewels), 8, 6);
    }
  }
  return shape;
}

// ---------------------------------------------------------------------------
// The runner: a long-legged beetle in running shoes. Its origin is on the
// ground between its feet.

sBeeShape BuildRunner(cBugBuilder& b) {
  const sBugRecipe& r = b.Recipe();
  cMesh& mesh = b.Mesh();
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(r.name));
  // The pivots and parts of the trunk are set from this height, while the feet have a fixed one; a
  // change here stretches the legs and leaves the shoes on the ground.
  const float h = 1.3f;  // body height over the ground

  const int32_t shell = b.Region(128, 64, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = MixColor(r.fur, ShadeColor(r.fur, 0.6f), SmoothStep(0.2f, -0.6f, d.y));
    // A glossy streak on each wing case and the seam down the middle.
    for (int side : {-1, 1}) c = MixColor(c, r.band, 0.75f * (1.0f - SmoothStep(0.05f, 0.16f, Length(sVec3{d.x - side * 0.42f, d.y - 0.82f, 0}))));
    // The seam is a narrow band around x = 0. Adding 1 below the middle takes the distance far out
    // of the blend's range, so the belly gets no seam.
    c = MixColor(c, 0xFF101C2C, 1.0f - SmoothStep(0.02f, 0.045f, std::fabs(d.x) + (d.y < 0 ? 1.0f : 0.0f)));
    return ShadeColor(c, 0.92f + 0.16f * ValueNoise3(d.x * 6, d.y * 6, d.z * 6, seed));
  });
  const int32_t plate = b.Region(64, 32, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    return MixColor(ShadeColor(r.fur, 0.8f), r.band, 0.5f * (1.0f - SmoothStep(0.1f, 0.35f, Length(sVec3{d.x, d.y - 0.8f, 0}))));
  });
  const int32_t face = b.Region(64, 32, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = r.face;
    if (d.z > 0.3f && std::fabs(d.x) < 0.3f) {
      c = MixColor(c, 0xFF0A0E16, 1.0f - SmoothStep(0.03f, 0.055f, std::fabs(d.y + 0.42f - 0.5f * d.x * d.x)));
    }
    return c;
  });
  const int32_t leg = b.Region(16, 16, [=](float, float t) { return MixColor(0xFF1A2230, 0xFF34465E, t); });
  const sEyeStyle style{0.1f, false};
  const int32_t eyeRegion[2] = {b.Region(48, 24, EyePainter(+1, style, 0)), b.Region(48, 24, EyePainter(-1, style, 0))};
  const int32_t shoe = b.Region(64, 32, [](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = 0xFFE8323A;
    c = MixColor(c, 0xFFF6F6F2, SmoothStep(-0.35f, -0.5f, d.y));                            // the sole
    c = MixColor(c, 0xFFF6F6F2, 1.0f - SmoothStep(0.04f, 0.07f, std::fabs(d.x + 0.3f * d.z)));  // a stripe
    return c;
  });

  sBeeShape shape;
  for (sVec3& p : shape.pivot) p = {};
  shape.pivot[kBug] = {0, h, 0};
  shape.pivot[kThorax] = {0, h, 0.55f};
  shape.pivot[kHead] = {0, h - 0.02f, 0.95f};
  shape.pivot[kAbdomen] = {0, h, 0.25f};
  shape.pivot[kAbdomen2] = {0, h, -0.6f};
  shape.pivot[kTail] = {0, h - 0.1f, -1.5f};
  // The runner has no wings, but the shared rig holds these bones for every kind, so they still
  // get a place.
  shape.pivot[kWingL] = {0.3f, h + 0.4f, 0.2f};
  shape.pivot[kWingR] = {-0.3f, h + 0.4f, 0.2f};
  shape.pivot[kGrab] = {0, h - 0.35f, 1.55f};

  mesh.Ellipsoid(b.At({0, h + 0.05f, -0.55f}, {0.82f, 0.52f, 1.1f}, kAbdomen, shell), 24, 16);
  mesh.Ellipsoid(b.At({0, h + 0.02f, 0.55f}, {0.6f, 0.36f, 0.42f}, kThorax, plate), 20, 12);
  mesh.Ellipsoid(b.At({0, h - 0.02f, 1.12f}, {0.4f, 0.33f, 0.34f}, kHead, face), 18, 12);
  for (int side : {+1, -1}) {
    mesh.Ellipsoid(b.At({side * 0.24f, h + 0.14f, 1.3f}, {0.16f, 0.17f, 0.13f}, kHead, eyeRegion[side > 0 ? 0 : 1], {}, b.Eyes()),
                   14, 10);
    // Mandibles and long feelers.
    mesh.Tube(b.At({}, {1, 1, 1}, kHead, leg), {{side * 0.14f, h - 0.18f, 1.35f}, {side * 0.16f, h - 0.24f, 1.58f}, {side * 0.04f, h - 0.26f, 1.7f}},
              {0.05f, 0.04f, 0.02f}, 6);
    mesh.Tube(b.At({}, {1, 1, 1}, kHead, leg), {{side * 0.16f, h + 0.2f, 1.38f}, {side * 0.45f, h + 0.85f, 1.8f}, {side * 0.9f, h + 1.05f, 2.35f}},
              {0.035f, 0.03f, 0.02f}, 6);
  }
  const int32_t shoes = b.Cluster("shoes");
  for (int side : {+1, -1}) {
    for (int pair = 0; pair < 3; ++pair) {
      const float z = 0.7f - 0.3f * pair;
      // This is 0.65, 0 and -0.65 for the three pairs, which puts the feet at z = 1.545, 0.4 and
      // -0.745 and so spreads them well beyond the hips.
      const float spread = 0.65f - 0.65f * pair;  // front feet forward, hind feet back
      const sVec3 hip{side * 0.32f, h - 0.12f, z};
      // The knee is above the hip, 1.85 against 1.18, which gives the arched leg of a beetle.
      const sVec3 knee{side * 1.05f, h + 0.55f, z + spread * 0.6f};
      const sVec3 foot{side * 1.45f, 0.16f, z + spread * 1.3f};
      const int32_t bone = LegBone(side, pair);
      shape.pivot[bone] = hip;
      b.Leg(hip, knee, foot, 0.07f, bone, leg);
      // The shoe's middle is at 0.16 - 0.04 = 0.12 and its half height is 0.12, so the sole just
      // touches the ground at y = 0. Change these numbers together.
      mesh.Ellipsoid(b.At(foot + sVec3{0, -0.04f, 0.08f}, {0.16f, 0.12f, 0.26f}, bone, shoe, {0, side * 8.0f, 0}, shoes), 14, 10);
    }
  }
  return shape;
}

// ---------------------------------------------------------------------------
// The caterpillar: a chain of segments on the spine bones, a big friendly
// head. Its origin is on the ground under its middle.

const float kSpineZ[] = {2.2f, 1.3f, 0.2f, -0.9f, -2.0f};
// Goes index by index with the z values above. Those must fall from front to back without repeats,
// because SpineWeights looks for a gap in that order and divides by its length. Several loops
// count to five by hand and must follow a change in length.
const int kSpineBones[] = {kHead, kThorax, kAbdomen, kAbdomen2, kTail};

// Weights between the two spine bones around z.
void SpineWeights(sMeshVertex& v, float z) {
  // A place between two spine bones shares its weight by distance. The first segment at z = 1.75
  // lies between 2.2 and 1.3, so f = 0.45 / 0.9 = 0.5 and head and thorax pull equally; the next
  // at 1.19 gets 0.9 thorax and 0.1 abdomen.
  for (int k = 0; k + 1 < 5; ++k) {
    if (z <= kSpineZ[k] && z >= kSpineZ[k + 1]) {
      const float f = (kSpineZ[k] - z) / (kSpineZ[k] - kSpineZ[k + 1]);
      v.bones = {kSpineBones[k], kSpineBones[k + 1], -1, -1};
      v.weights = {1.0f - f, f, 0, 0};
      return;
    }
  }
  // Beyond either end of the chain the nearest end bone takes the full weight, as for the last
  // segment at z = -2.17.
  v.bones = {z > 0 ? kHead : kTail, -1, -1, -1};
  v.weights = {1, 0, 0, 0};
}

sBeeShape BuildCaterpillar(cBugBuilder& b) {
  const sBugRecipe& r = b.Recipe();
  cMesh& mesh = b.Mesh();
  const uint32_t seed = static_cast<uint32_t>(cRandom::Hash(r.name));

  const int32_t segment = b.Region(96, 48, [=](float s, float t) {
    // The segments are turned by -90 degrees about x, so in this painter d.z is height and d.y
    // runs along the body; the darker belly and the raised side spots use d.z for that reason.
    const sVec3 d = SphereDir(s, t);  // the polar axis points up
    uint32_t c = MixColor(r.fur, ShadeColor(r.fur, 0.7f), SmoothStep(0.3f, -0.8f, d.z));
    c = MixColor(c, 0xFF3E7A22, 1.0f - SmoothStep(0.2f, 0.32f, Length(sVec3{d.x, d.y, 0})));  // a dark saddle
    for (int side : {-1, 1}) c = Spot(c, r.band, Length(sVec3{d.x - side * 0.82f, d.y, d.z - 0.35f}), 0.22f, 0.05f);
    return ShadeColor(c, 0.94f + 0.12f * ValueNoise3(d.x * 5, d.y * 5, d.z * 5, seed));
  });
  const int32_t face = b.Region(96, 48, [=](float s, float t) {
    const sVec3 d = SphereDir(s, t);
    uint32_t c = MixColor(r.face, ShadeColor(r.face, 0.75f), SmoothStep(0.0f, -0.7f, d.z));
    if (d.z > 0.2f && std::fabs(d.x) < 0.36f) {
      c = MixColor(c, 0xFF2A4010, 1.0f - SmoothStep(0.035f, 0.06f, std::fabs(d.y + 0.4f - 0.6f * d.x * d.x)));
    }
    for (int side : {-1, 1}) c = MixColor(c, 0xFFF2907A, 0.5f * (1.0f - SmoothStep(0.08f, 0.16f, Length(sVec3{d.x - side * 0.48f, d.y + 0.22f, 0}))));
    return c;
  });
  const int32_t stub = b.Region(16, 16, [](float, float t) { return MixColor(0xFF4A8A2A, 0xFF2E5A18, t); });
  const int32_t dark = b.Region(16, 16, [](float, float) { return 0xFF2A3A18; });
  const sEyeStyle style{0.12f, false};
  const int32_t eyeRegion[2] = {b.Region(48, 24, EyePainter(+1, style, 0)), b.Region(48, 24, EyePainter(-1, style, 0))};

  sBeeShape shape;
  for (sVec3& p : shape.pivot) p = {};
  shape.pivot[kBug] = {0, 0.5f, 0};
  // The spine pivots share the root's height, so their offsets in the rig are purely along z.
  for (int k = 0; k < 5; ++k) shape.pivot[kSpineBones[k]] = {0, 0.5f, kSpineZ[k]};
  shape.pivot[kWingL] = {0.3f, 0.9f, 1.3f};
  shape.pivot[kWingR] = {-0.3f, 0.9f, 1.3f};
  shape.pivot[kGrab] = {0, 0.35f, 3.15f};

  // Segments from the neck to the tail, each weighted to the spine bones around it.
  const int kSegments = 8;
  for (int k = 0; k < kSegments; ++k) {
    // The segments are 0.56 apart and nearly twice as long as that at the front, so they overlap
    // into one body. The radius shrinks toward the tail, from 0.5 to 0.294, with an extra step
    // down at the last one.
    const float z = 1.75f - 0.56f * k;
    const float radius = 0.5f - 0.018f * k - (k == kSegments - 1 ? 0.08f : 0.0f);
    // Marks where this segment's vertices begin. The reweighing has to come before the feet are
    // added, since it is given a start and no end.
    const size_t first = mesh.GetVertexCount();
    mesh.Ellipsoid(b.At({0, radius, z}, {radius, radius * 0.96f, radius * 0.92f}, kThorax, segment, {-90, 0, 0}), 18, 10);
    // Uses the segment's middle and not each vertex's own z, so a ball moves as one piece and
    // keeps its shape. This replaces the thorax binding given in the placement.
    mesh.Reweigh(first, [z](sMeshVertex& v) { SpineWeights(v, z); });
    // Stubby feet under every segment, in pairs.
    for (int side : {+1, -1}) {
      const size_t foot = mesh.GetVertexCount();
      const sVec3 at{side * radius * 0.55f, 0.1f, z};
      mesh.Ellipsoid(b.At(at, {0.13f, 0.12f, 0.15f}, kThorax, stub), 8, 6);
      if (k < 3) {
        // The three pairs of true legs swing on the leg bones.
        const int32_t bone = LegBone(side, k);
        // The pivot is 0.25 above the foot's middle, so turning the bone swings the foot to and
        // fro instead of rolling it on the spot.
        shape.pivot[bone] = {at.x, 0.35f, z};
        mesh.Reweigh(foot, [bone](sMeshVertex& v) {
          v.bones = {bone, -1, -1, -1};
          v.weights = {1, 0, 0, 0};
        });
      } else {
        mesh.Reweigh(foot, [z](sMeshVertex& v) { SpineWeights(v, z); });
      }
    }
  }
  // The head with its face forward, eyes and two small feelers.
  const sVec3 headAt{0, 0.78f, 2.55f};
  mesh.Ellipsoid(b.At(headAt, {0.66f, 0.62f, 0.58f}, kHead, face), 22, 14);
  for (int side : {+1, -1}) {
    mesh.Ellipsoid(b.At(headAt + sVec3{side * 0.27f, 0.2f, 0.44f}, {0.22f, 0.27f, 0.17f}, kHead, eyeRegion[side > 0 ? 0 : 1], {}, b.Eyes()),
                   16, 10);
    const sVec3 root = headAt + sVec3{side * 0.22f, 0.5f, 0.1f};
    b.Antenna(root, root + sVec3{side * 0.08f, 0.38f, 0.05f}, root + sVec3{side * 0.25f, 0.6f, 0.3f}, 0.045f, dark);
  }
  return shape;
}

// ---------------------------------------------------------------------------
// Animations, at 15 frames a second; each pose is an offset from the
// neutral pose and a turn in degrees.

struct sMotion {
  const char* suffix;
  int32_t frames;
  // The phase is the frame divided by the frame count, so it never reaches 1: the last of 16
  // frames has 0.9375 and the first one follows it. A pose must therefore come out the same at
  // phase 1 as at 0, or the loop would jump.
  sNodePose (*pose)(int32_t bone, float phase, int32_t frame);
};

// The offset is in whole turns, not radians. Cycles must be a whole number for the motion to
// close; Wave(0.25) is 1, and with two cycles it is back at 0.
float Wave(float phase, float cycles = 1.0f, float offset = 0.0f) { return std::sin(2.0f * kPi * (phase * cycles + offset)); }

// Wings beat once every two frames: up on even frames, down on odd ones.
sNodePose Wings(int32_t bone, int32_t frame) {
  // A motion with wings needs an even number of frames, so that its last frame is a down stroke
  // and the repeat starts with an up stroke.
  const float up = frame % 2 == 0 ? 42.0f : -22.0f;
  if (bone == kWingL) return {{}, {0, 0, up}};
  if (bone == kWingR) return {{}, {0, 0, -up}};
  return {};
}

// Returns 0 for a bone that is no leg, so the poses also use it as the test for one.
int Side(int32_t bone) { return bone >= kLegL1 && bone <= kLegL3 ? 1 : (bone >= kLegR1 && bone <= kLegR3 ? -1 : 0); }
// Valid only for legs, so check Side first: the head would give 2 - 11 = -9.
int Pair(int32_t bone) { return Side(bone) > 0 ? bone - kLegL1 : bone - kLegR1; }

sNodePose BeeFly(int32_t bone, float p, int32_t frame) {
  if (bone == kWingL || bone == kWingR) return Wings(bone, frame);
  // The pitch runs a quarter cycle ahead of the bob: it peaks at 12 degrees when the body passes
  // its middle height.
  if (bone == kBug) return {{0, 0.08f * Wave(p), 0}, {10.0f + 2.0f * Wave(p, 1, 0.25f), 0, 3.0f * Wave(p)}};
  if (bone == kAbdomen) return {{}, {4.0f * Wave(p, 2), 0, 0}};
  if (Side(bone)) return {{}, {24.0f + 6.0f * Wave(p, 1, 0.1f * Pair(bone)), 0, 0}};  // legs trail behind
  return {};
}

sNodePose BeeIdle(int32_t bone, float p, int32_t frame) {
  if (bone == kWingL || bone == kWingR) return Wings(bone, frame);
  if (bone == kBug) return {{0, 0.16f * Wave(p), 0}, {2.0f * Wave(p, 1, 0.2f), 5.0f * Wave(p, 1, 0.5f), 0}};
  if (bone == kHead) return {{}, {4.0f * Wave(p, 2), 0, 7.0f * Wave(p)}};
  if (bone == kAbdomen) return {{}, {3.0f * Wave(p, 1, 0.3f), 5.0f * Wave(p), 0}};
  if (Side(bone)) return {{}, {8.0f + 6.0f * Wave(p, 1, 0.15f * Pair(bone)), 0, Side(bone) * 4.0f * Wave(p)}};
  return {};
}

sNodePose BeeTalk(int32_t bone, float p, int32_t frame) {
  if (bone == kWingL || bone == kWingR) return Wings(bone, frame);
  if (bone == kBug) return {{0, 0.1f * Wave(p, 2), 0}, {-4.0f, 0, 0}};
  if (bone == kHead) return {{}, {10.0f * Wave(p, 2), 0, 5.0f * Wave(p)}};
  // Has to stand before the general leg case, which would otherwise catch the front legs. The side
  // shifts the wave by a quarter cycle either way, so the two legs are half a cycle apart: at
  // phase 0 the left is at -30 degrees and the right at -70.
  if (bone == kLegL1 || bone == kLegR1) {
    // The front legs wave while the bee speaks.
    return {{}, {-50.0f + 20.0f * Wave(p, 2, Side(bone) * 0.25f), 0, Side(bone) * (20.0f + 10.0f * Wave(p, 2))}};
  }
  if (Side(bone)) return {{}, {10.0f, 0, 0}};
  return {};
}

sNodePose BeeGrab(int32_t bone, float p, int32_t frame) {
  if (bone == kWingL || bone == kWingR) return Wings(bone, frame);
  const float reach = 0.5f - 0.5f * std::cos(2.0f * kPi * p);  // 0, 1 half way, 0
  if (bone == kBug) return {{0, -0.3f * reach, 0}, {12.0f * reach, 0, 0}};
  // The sign of the side turns each leg toward the middle, so the two rows close on the load from
  // both sides.
  if (Side(bone)) return {{}, {-30.0f * reach, 0, -Side(bone) * 22.0f * reach}};  // reach down and close
  return {};
}

// Runner: a tripod gait, three legs swing while the other three push.
sNodePose RunnerWalk(int32_t bone, float p, int32_t) {
  if (Side(bone)) {
    // True for the left front, left hind and right middle legs; the other three form the second
    // group, half a cycle later.
    const bool groupA = (Side(bone) > 0) == (Pair(bone) != 1);
    const float phase = p + (groupA ? 0.0f : 0.5f);
    const float forward = 28.0f * std::sin(2.0f * kPi * phase);
    // The cosine is positive just while the sine grows, so a leg is raised as it swings forward,
    // highest at phase 0, and stays down for its whole backward push.
    const float lift = 16.0f * std::fmax(0.0f, std::cos(2.0f * kPi * phase));
    return {{}, {0, -Side(bone) * forward, Side(bone) * lift}};
  }
  if (bone == kBug) return {{0, 0.06f * Wave(p, 2), 0}, {0, 0, 3.0f * Wave(p)}};
  if (bone == kHead) return {{}, {4.0f * Wave(p, 2), 0, 0}};
  return {};
}

sNodePose RunnerIdle(int32_t bone, float p, int32_t) {
  if (bone == kHead) return {{}, {6.0f * Wave(p, 2), 18.0f * Wave(p), 0}};
  if (bone == kBug) return {{0, 0.04f * Wave(p, 2), 0}, {0, 0, 0}};
  if (bone == kAbdomen || bone == kAbdomen2) return {{0, 0.03f * Wave(p, 2), 0}, {}};
  return {};
}

sNodePose RunnerTalk(int32_t bone, float p, int32_t) {
  if (bone == kHead) return {{}, {-12.0f + 10.0f * Wave(p, 2), 6.0f * Wave(p), 0}};
  if (bone == kLegL1 || bone == kLegR1) return {{}, {-35.0f + 15.0f * Wave(p, 2), 0, Side(bone) * 25.0f}};
  if (bone == kBug) return {{0, 0.05f * Wave(p, 2), 0}, {-5.0f, 0, 0}};
  return {};
}

sNodePose RunnerGrab(int32_t bone, float p, int32_t) {
  const float chomp = 0.5f - 0.5f * std::cos(2.0f * kPi * p);
  if (bone == kBug) return {{0, -0.25f * chomp, 0}, {14.0f * chomp, 0, 0}};
  // Three quick nods ride on the slow dip. They are zero at the start, half way and the end, so
  // they upset neither the loop nor the held pose of the heavy grab.
  if (bone == kHead) return {{}, {18.0f * chomp + 6.0f * Wave(p, 3), 0, 0}};
  return {};
}

// Caterpillar: a hump that travels from the tail to the head.
sNodePose CaterpillarWalk(int32_t bone, float p, int32_t) {
  for (int k = 0; k < 5; ++k) {
    if (bone != kSpineBones[k]) continue;
    const float wave = std::fmax(0.0f, std::sin(2.0f * kPi * p + (4 - k) * 1.05f));
    // Negative parts were cut to 0, so a bone only rises from the ground line and does not sink
    // below it. Squaring softens the start of the rise: a wave of 0.5 lifts by 0.075, a quarter of
    // the full 0.3.
    const float lift = 0.3f * wave * wave;
    return {{0, lift, 0.08f * Wave(p, 1, -0.2f * k)}, {k == 0 ? -6.0f * wave : 0.0f, 0, 0}};
  }
  if (Side(bone)) return {{}, {25.0f * Wave(p, 1, 0.15f * Pair(bone) + (Side(bone) > 0 ? 0.0f : 0.5f)), 0, 0}};
  return {};
}

sNodePose CaterpillarIdle(int32_t bone, float p, int32_t) {
  if (bone == kHead) return {{0, 0.06f * Wave(p, 2), 0}, {-5.0f * Wave(p, 1, 0.25f), 16.0f * Wave(p), 0}};
  for (int k = 1; k < 5; ++k) {
    if (bone == kSpineBones[k]) return {{0, 0.035f * Wave(p, 2, -0.12f * k), 0}, {}};
  }
  return {};
}

sNodePose CaterpillarTalk(int32_t bone, float p, int32_t) {
  if (bone == kHead) return {{0, 0.3f + 0.08f * Wave(p, 2), 0}, {-16.0f + 8.0f * Wave(p, 2), 6.0f * Wave(p), 0}};
  // The bones hang from the root and not from each other, so a raised head carries nothing along.
  // The thorax and front legs get lifts of their own, smaller than the head's, to make the front
  // of the body rear up.
  if (bone == kThorax) return {{0, 0.18f, 0}, {}};
  if (bone == kLegL1 || bone == kLegR1) return {{0, 0.15f, 0}, {-30.0f + 20.0f * Wave(p, 2), 0, 0}};
  return {};
}

sNodePose CaterpillarGrab(int32_t bone, float p, int32_t) {
  const float chomp = 0.5f - 0.5f * std::cos(2.0f * kPi * p);
  if (bone == kHead) return {{0, -0.2f * chomp, 0.1f * chomp}, {20.0f * chomp + 5.0f * Wave(p, 3), 0, 0}};
  if (bone == kThorax) return {{0, 0.1f * chomp, 0}, {}};
  return {};
}

// A heavy load: the grab's full reach held, the body sagging and heaving
// slowly under it; the wings keep their beat.
sNodePose HeavyOf(sNodePose (*grab)(int32_t, float, int32_t), int32_t bone, float p, int32_t frame) {
  // Phase 0.5 is where the grab's cosine gives its full reach. The real frame is still passed on,
  // because the wings beat by frame number and not by phase.
  sNodePose pose = grab(bone, 0.5f, frame);
  if (bone == kBug || bone == kThorax) {
    const float heave = 0.5f - 0.5f * std::cos(2.0f * kPi * p);
    // The bee's body is already 0.3 down from the grab and ends between 0.45 and 0.55 down. The
    // thorax is a child of the body, so it sinks by its own share on top of that.
    pose.position.y -= 0.15f + 0.1f * heave;
    pose.rotation.x += 6.0f * heave;
  }
  return pose;
}
// The motion tables hold plain function pointers, which cannot carry the grab to use, so each
// build has a small function of its own.
sNodePose BeeHeavy(int32_t bone, float p, int32_t frame) { return HeavyOf(BeeGrab, bone, p, frame); }
sNodePose RunnerHeavy(int32_t bone, float p, int32_t frame) { return HeavyOf(RunnerGrab, bone, p, frame); }
sNodePose CaterpillarHeavy(int32_t bone, float p, int32_t frame) { return HeavyOf(CaterpillarGrab, bone, p, frame); }

// Track 0 is the walk (a flyer's flight), then the idle, the talk, the grab
// and the heavy grab.
constexpr int kMotions = 5;
// A motion's index is written to the manifest as its track number, so the three tables must list
// the same motions in the same order.
const sMotion kBeeMotions[kMotions] = {{"_fly", 16, BeeFly},
                                       {"_idle", 30, BeeIdle},
                                       {"_talk", 20, BeeTalk},
                                       {"_grab", 16, BeeGrab},
                                       {"_grabheavy", 24, BeeHeavy}};
const sMotion kRunnerMotions[kMotions] = {{"_walk", 12, RunnerWalk},
                                          {"_idle", 30, RunnerIdle},
                                          {"_talk", 20, RunnerTalk},
                                          {"_grab", 12, RunnerGrab},
                                          {"_grabheavy", 24, RunnerHeavy}};
const sMotion kCaterpillarMotions[kMotions] = {{"_walk", 20, CaterpillarWalk},
                                               {"_idle", 30, CaterpillarIdle},
                                               {"_talk", 20, CaterpillarTalk},
                                               {"_grab", 12, CaterpillarGrab},
                                               {"_grabheavy", 24, CaterpillarHeavy}};

bool BuildModel(const sBugRecipe& recipe, sBugModel& out) {
  cBugBuilder builder(recipe);
  // Built before Finish, since building is what adds the regions to pack and the pivots for the
  // rig.
  const sBeeShape shape = recipe.body == kBeeBody      ? BuildBee(builder)
                          : recipe.body == kRunnerBody ? BuildRunner(builder)
                                                       : BuildCaterpillar(builder);
  // The size must agree with the 256 given to the atlas in Finish. If the packing fails, the
  // caller's texture has already been replaced while the other fields are as they were.
  out.texture = cImage(256, 256);
  if (!builder.Finish(out.texture)) return false;
  out.rig = MakeRig(shape.pivot);
  out.mesh = builder.TakeMesh();
  out.textureName = recipe.texture;
  out.meshName = kMeshNode;
  return true;
}

bool MakeBug(const sBugRecipe& recipe, sJobContext& context) {
  sBugModel model;
  if (!BuildModel(recipe, model)) return context.Fail("the atlas is too small for its parts");
  const cImage& texture = model.texture;
  const std::vector<sRigNode>& rig = model.rig;
  const std::string name = std::string("Bugs/") + recipe.name;
  std::shared_ptr<cMesh> mesh = model.mesh;
  // Checked before the first write, so a mesh that is too large leaves no files behind.
  if (mesh->GetVertexCount() > 65535) return context.Fail("more vertices than a mesh holds");
  // The texture goes first, and if it fails the mesh is not tried; the error names the model in
  // both cases. The manifest entries come after both writes have worked.
  if (!texture.WriteTtx(context.Out(std::string("Textures/") + recipe.texture + ".ttx")) ||
      !mesh->WriteText(context.Out("Models/" + name + ".t3dt"), rig, kMeshNode)) {
    return context.Fail("cannot write " + name);
  }
  context.manifest.Add("texture", recipe.texture, "256 256");
  context.manifest.Add("model", name, "bug");
  const auto* motions = recipe.body == kBeeBody ? kBeeMotions : recipe.body == kRunnerBody ? kRunnerMotions : kCaterpillarMotions;
  for (int m = 0; m < kMotions; ++m) {
    const sMotion& motion = motions[m];
    const std::string animation = name + motion.suffix;
    const bool ok = WriteAnimationText(context.Out("Models/" + animation + ".tant"), rig, kMeshNode, motion.frames,
                                       [&](int32_t node, int32_t frame) {
                                         // The node number is used as the bone number, which holds
                                         // because MakeRig adds the nodes in the order of the
                                         // enumeration. The cast comes before the division, as
                                         // whole numbers would give phase 0 on each frame.
                                         return motion.pose(node, static_cast<float>(frame) / motion.frames, frame);
                                       });
    if (!ok) return context.Fail("cannot write " + animation);
    // The text after the name is the model, the track and the frame count: the plain bee's idle
    // gives "Bugs/bee 1 30".
    context.manifest.Add("animation", animation, name + " " + std::to_string(m) + " " + std::to_string(motion.frames));
  }
  sPreview preview;
  preview.name = name;
  preview.mesh = mesh;
  preview.picture = texture;
  context.manifest.AddPreview(std::move(preview));
  return true;
}

}  // namespace

// Builds in memory and writes no file. False means either an unknown kind, with the output left
// alone, or an atlas that did not fit.
bool BuildBugModel(const std::string& kind, sBugModel& out) {
  for (const sBugRecipe& recipe : kBugs) {
    if (kind == recipe.name) return BuildModel(recipe, out);
  }
  return false;
}

void AddBugJobs(cJobList& jobs) {
  for (const sBugRecipe& recipe : kBugs) {
    // The reference stays valid however late the job runs, because it points into the static table
    // and not at a loop copy.
    jobs.Add(std::string("bug ") + recipe.name, [&recipe](sJobContext& context) { return MakeBug(recipe, context); });
  }
}
