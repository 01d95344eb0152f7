#include "families/ItemFamily.h"

#include <cmath>
#include <memory>

#include "families/BugFamily.h"
#include "families/FlowerFamily.h"
#include "families/Layout.h"
#include "families/ModelMaker.h"
#include "kit/Noise.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;

// ---------------------------------------------------------------------------
// Painters of the yard's materials.

namespace paint {

uint32_t Wood(uint32_t base, float s, float t, uint32_t seed = 1) {
  const float grain = FractalNoise2(s * 2.0f, t * 14.0f, seed, 3);
  return ShadeColor(base, 0.78f + 0.38f * grain);
}

uint32_t Planks(uint32_t base, float s, float t, float count) {
  // Boards side by side along s, with dark gaps.
  const float board = std::fmod(s * count, 1.0f);
  const uint32_t c = Wood(base, s * count, t, static_cast<uint32_t>(std::floor(s * count)) + 3);
  return ShadeColor(c, board < 0.06f ? 0.55f : 1.0f);
}

uint32_t Metal(uint32_t base, float s, float t) {
  return ShadeColor(shape::Mottle(base, s, t, 7, 0.05f, 5.0f), 0.85f + 0.25f * std::fabs(std::cos(s * kPi * 2.0f)));
}

uint32_t Ridged(uint32_t base, float s, float t, float ridges) {
  return ShadeColor(Metal(base, s, t), 0.82f + 0.22f * std::fabs(std::cos(t * kPi * ridges)));
}

uint32_t Straw(float s, float t) {
  // Coils of straw round a skep, each a little different.
  const float coil = std::fabs(std::cos(t * kPi * 9.0f));
  const float fibre = FractalNoise2(s * 30.0f, t * 4.0f, 5, 2);
  return ShadeColor(MixColor(0xFFC89A48, 0xFFE8C070, fibre), 0.7f + 0.35f * std::sqrt(coil));
}

uint32_t Stone(float s, float t) {
  // Courses of rounded stones.
  const float row = t * 4.0f, shift = (static_cast<int>(row) % 2) * 0.5f;
  const float col = s * 10.0f + shift;
  const float edge = std::fmin(std::fabs(std::fmod(row, 1.0f) - 0.5f), std::fabs(std::fmod(col, 1.0f) - 0.5f));
  const float tone = ValueNoise2(std::floor(col), std::floor(row), 13);
  uint32_t c = MixColor(0xFF9A948A, 0xFFC4BCAE, tone);
  return ShadeColor(c, 0.55f + 0.45f * SmoothStep(0.0f, 0.12f, 0.5f - edge));
}

uint32_t Burlap(float s, float t) {
  const float weave = 0.5f + 0.25f * (std::cos(s * kPi * 48.0f) + std::cos(t * kPi * 32.0f));
  return shape::Mottle(ShadeColor(0xFFB8925A, 0.86f + 0.18f * weave), s, t, 21, 0.1f, 3.0f);
}

uint32_t Compost(float s, float t) { return MixColor(0xFF3A2818, 0xFF6A4A28, FractalNoise2(s * 6.0f, t * 6.0f, 17, 3)); }

uint32_t Water(float s, float t) {
  return MixColor(0xFF3A78B8, 0xFF8AC8F0, 0.5f + 0.5f * std::sin((s + t) * kPi * 5.0f) * ValueNoise2(s * 4, t * 4, 2));
}

}  // namespace paint

// ---------------------------------------------------------------------------
// One item job: its models share an atlas and stand at the item's place.

struct sPart {
  std::string name, meshName;
  cRig rig;
  std::shared_ptr<cMesh> mesh = std::make_shared<cMesh>();
  int32_t skin = 0, shadow = 0;
  sPose rest;
};

class cItemJob {
 public:
  // The item's place in the yard (or a place of its own, in world units).
  cItemJob(sJobContext& context, const std::string& item, const std::string& texture, int32_t size)
      : m_Context(context), m_Texture(texture), m_Size(size) {
    sItemPlace place{};
    if (FindItemPlace(item, place)) {
      m_Origin = ToModel(Ground(place.across, place.deep));
      m_Yaw = FacingCamera(place.turn);
    }
    m_Shadow = m_Atlas.Add(8, 32, shape::Shadow);
  }

  sPart& Part(const std::string& name, const std::string& rootName, const std::string& meshName) {
    m_Parts.push_back(std::make_unique<sPart>());
    sPart& p = *m_Parts.back();
    p.name = name, p.meshName = meshName;
    p.skin = p.mesh->AddCluster("item", m_Texture);
    p.rig.Add(rootName, -1, {});
    return p;
  }
  int32_t Region(int32_t w, int32_t h, cAtlas::Painter painter) { return m_Atlas.Add(w, h, std::move(painter)); }

  static sPlacement At(const sPart& p, sVec3 at, int32_t bone, int32_t region, sVec3 turn = {}, sVec3 size = {1, 1, 1}) {
    sPlacement out;
    out.at = at, out.turn = turn, out.size = size, out.bone = bone, out.region = region, out.cluster = p.skin;
    return out;
  }
  // Lathes turn about their z axis: stood up, it is the item's y.
  static sPlacement Up(const sPart& p, sVec3 at, int32_t bone, int32_t region) { return At(p, at, bone, region, {-90, 0, 0}); }

  // A soft shadow on the ground, in its own subset (the game gives it its own material).
  void Shadow(sPart& p, sVec3 at, float radius) {
    if (!p.shadow) p.shadow = p.mesh->AddCluster("shadow", m_Texture);
    sPlacement where = At(p, {at.x, 0.05f, at.z}, 0, m_Shadow);
    where.cluster = p.shadow;
    shape::Disc(*p.mesh, where, radius, 24);
  }

  // A world direction, or a world point, in the item's own frame (y up, +z toward the camera).
  sVec3 Local(sWorldPoint direction) const { return RotateEuler(ToModel(direction), {0, -m_Yaw, 0}); }
  sVec3 LocalPoint(sWorldPoint point) const { return RotateEuler(ToModel(point) - m_Origin, {0, -m_Yaw, 0}); }

  bool Finish() {
    cImage picture(m_Size, m_Size);
    std::vector<std::array<float, 4>> rects;
    if (!WriteAtlas(m_Context, m_Atlas, m_Texture, m_Size, picture, rects)) return false;
    for (auto& part : m_Parts) {
      sPart& p = *part;
      p.mesh->PlaceInAtlas(rects);
      p.rest = Placed(p.rig, m_Origin, m_Yaw);
      const cRig placed = BakePose(p.rig, p.rest, *p.mesh);
      if (!WriteModel(m_Context, p.name, "item", placed, p.mesh, p.meshName, picture)) return false;
    }
    return true;
  }

  // An animation of a part: `motion` gives the nodes' turns and shifts in
  // the item's own frame, added to where the item stands.
  bool Animate(const sPart& p, const std::string& name, int32_t index, int32_t frames, eEnding ending,
               const std::function<void(sPose& pose, float u)>& motion) {
    return WriteAnimation(m_Context, name, p.name, index, p.rig, p.rest, p.meshName, frames, ending, [&](int32_t f) {
      sPose pose = p.rest;
      motion(pose, static_cast<float>(f) / static_cast<float>(frames));
      return pose;
    });
  }

 private:
  sJobContext& m_Context;
  std::string m_Texture;
  int32_t m_Size;
  cAtlas m_Atlas;
  std::vector<std::unique_ptr<sPart>> m_Parts;
  sVec3 m_Origin;
  float m_Yaw = 0.0f;
  int32_t m_Shadow;
};

// Adds a turn to a node of a pose.
void Turn(sPose& pose, int32_t bone, sVec3 degrees) { pose.turn[static_cast<size_t>(bone)] = pose.turn[static_cast<size_t>(bone)] + degrees; }
void Shift(sPose& pose, int32_t bone, sVec3 by) { pose.shift[static_cast<size_t>(bone)] = pose.shift[static_cast<size_t>(bone)] + by; }
// A bump that rises and settles: 0 at both ends.
float Wobble(float u, float cycles = 3.0f) { return std::sin(u * kPi * 2.0f * cycles) * (1.0f - u) * (1.0f - u); }
float Arch(float u) { return std::sin(u * kPi); }

// ---------------------------------------------------------------------------
// Seed bags: an open sack of seeds with the kind's flower on its tag, and a
// tray beside it where the game lays the seed piles (2.5 units along -x).

bool MakeSeedBag(sJobContext& context, int32_t kind) {
  const std::string item = "seedbag_" + std::to_string(kind);
  cItemJob job(context, item, item, 128);
  const sFlowerColors colors = FlowerColors(kind);
  const int32_t sack = job.Region(64, 64, [=](float s, float t) {
    uint32_t c = paint::Burlap(s, t);
    return MixColor(c, colors.petal, 0.85f * (1.0f - SmoothStep(0.05f, 0.08f, std::fabs(t - 0.42f))));
  });
  const int32_t seeds = job.Region(32, 32, [=](float s, float t) {
    const float n = ValueNoise2(s * 14.0f, t * 14.0f, 4);
    return MixColor(0xFF3A2C22, MixColor(colors.heart, 0xFFE8DCC0, 0.4f), SmoothStep(0.45f, 0.7f, n));
  });
  const int32_t tag = job.Region(32, 32, [=](float s, float t) {
    const float x = s * 2 - 1, y = t * 2 - 1, r = std::hypot(x, y), a = std::atan2(y, x);
    uint32_t c = 0xFFF6EED8;
    c = MixColor(c, colors.petal == 0xFFFAF6EA ? 0xFFFFFFFF : colors.petal, 1.0f - SmoothStep(0.62f, 0.7f, r / (0.75f + 0.25f * std::cos(a * 5))));
    c = MixColor(c, colors.heart, 1.0f - SmoothStep(0.22f, 0.28f, r));
    return MixColor(c, 0xFF8A6A40, SmoothStep(0.9f, 0.95f, std::fmax(std::fabs(x), std::fabs(y))));
  });
  const int32_t tray = job.Region(32, 16, [](float s, float t) { return paint::Wood(0xFFA87A48, s, t, 5); });
  sPart& p = job.Part("items/" + item, "item", "bag");
  const sVec3 c = job.Local({1.3f, 0, 0}), pile = job.Local({-2.5f, 0, 0});
  const int32_t bag = p.rig.Add("sack", 0, c);
  p.rig.Add("ref", 0, {0, kSeedBagRefHeight, 0});
  job.Shadow(p, c, 2.6f);
  job.Shadow(p, pile, 1.8f);
  cMesh& m = *p.mesh;
  m.Lathe(cItemJob::Up(p, c, bag, sack),
          {{0.0f, 0.0f}, {0.0f, 1.55f}, {0.3f, 1.85f}, {1.4f, 1.95f}, {2.5f, 1.62f}, {2.95f, 1.38f}, {3.2f, 1.6f}, {3.4f, 1.52f}, {3.4f, 1.3f}}, 24);
  m.Ellipsoid(cItemJob::At(p, c + sVec3{0, 3.05f, 0}, bag, seeds, {-90, 0, 0}, {1.35f, 1.35f, 0.3f}), 16, 6);
  m.RoundedBox(cItemJob::At(p, c + sVec3{0, 1.7f, 1.98f}, bag, tag, {-6, 0, 0}), {0.85f, 0.85f, 0.05f}, 0.35f, 6);
  m.Lathe(cItemJob::Up(p, pile, 0, tray), {{0.0f, 0.0f}, {0.0f, 1.55f}, {0.2f, 1.65f}, {0.25f, 1.45f}, {0.12f, 1.35f}, {0.12f, 0.0f}}, 20);
  if (!job.Finish()) return false;
  // A click: the sack puffs and settles.
  return job.Animate(p, "items/" + item, 0, 20, kOnce, [&](sPose& pose, float u) {
    Shift(pose, bag, {0, -0.25f * Arch(std::fmin(u * 3.0f, 1.0f)), 0});
    Turn(pose, bag, {3.0f * Wobble(u), 0, 4.0f * Wobble(u, 2.5f)});
  });
}

// ---------------------------------------------------------------------------
// Taps and wells. Water leaves at "water_flow" and "water_stream"; the
// game blows it along world +x, so the spouts point that way.

struct sWaterNodes {
  int32_t flow, stream;
};

sWaterNodes AddWaterNodes(sPart& p, int32_t parent, sVec3 mouth) {
  return {p.rig.Add("water_flow", parent, mouth), p.rig.Add("water_stream", parent, mouth - sVec3{0, 0.25f, 0})};
}

bool MakeTap(sJobContext& context) {
  cItemJob job(context, "faucet_w1", "faucet_w1", 128);
  const int32_t wood = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF8A6440, s, t, 2); });
  const int32_t brass = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFD8A848, s, t); });
  const int32_t red = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFD03A2A, s, t); });
  const int32_t bucket = job.Region(32, 32, [](float s, float t) { return paint::Planks(0xFFB08050, s, t, 8.0f); });
  const int32_t water = job.Region(16, 16, paint::Water);
  const int32_t hoop = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFF6A6E74, s, t); });
  sPart& p = job.Part("items/faucet_w1", "item", "tap");
  const sVec3 d = Normalize(job.Local({1, 0, 0}));
  const sVec3 post = d * -1.3f, tap{0, 5.6f, 0}, mouth = tap + d * 1.35f - sVec3{0, 0.55f, 0};
  const int32_t handle = p.rig.Add("handle", 0, tap + sVec3{0, 0.55f, 0});
  p.rig.Add("ref", 0, {mouth.x, 2.0f, mouth.z});
  AddWaterNodes(p, 0, mouth);
  job.Shadow(p, {mouth.x * 0.5f, 0, mouth.z * 0.5f}, 2.8f);
  cMesh& m = *p.mesh;
  m.RoundedBox(cItemJob::At(p, {post.x, 3.8f, post.z}, 0, wood), {0.4f, 3.8f, 0.4f}, 0.2f, 6);
  m.Tube(cItemJob::At(p, {}, 0, brass), {post + sVec3{0, 5.6f, 0}, tap}, {0.16f, 0.16f}, 8);
  m.Ellipsoid(cItemJob::At(p, tap, 0, brass, {}, {0.45f, 0.42f, 0.45f}), 12, 8);
  m.Tube(cItemJob::At(p, {}, 0, brass), {tap, tap + d * 0.9f, tap + d * 1.3f - sVec3{0, 0.25f, 0}, mouth}, {0.15f, 0.14f, 0.13f, 0.13f}, 8);
  m.Tube(cItemJob::At(p, {}, handle, brass), {tap, tap + sVec3{0, 0.6f, 0}}, {0.08f, 0.08f}, 6);
  m.Torus(cItemJob::At(p, tap + sVec3{0, 0.65f, 0}, handle, red, {90, 0, 0}), 0.5f, 0.09f, 16, 6);
  m.Tube(cItemJob::At(p, {}, handle, red), {tap + sVec3{-0.5f, 0.65f, 0}, tap + sVec3{0.5f, 0.65f, 0}}, {0.06f, 0.06f}, 5);
  // A bucket under the spout.
  const sVec3 b{mouth.x, 0, mouth.z};
  m.Lathe(cItemJob::Up(p, b, 0, bucket), {{0.0f, 0.0f}, {0.0f, 1.05f}, {1.6f, 1.3f}, {1.6f, 1.15f}, {0.2f, 0.95f}}, 18);
  m.Torus(cItemJob::At(p, b + sVec3{0, 1.1f, 0}, 0, hoop, {90, 0, 0}), 1.26f, 0.06f, 18, 4);
  shape::Disc(m, cItemJob::At(p, b + sVec3{0, 1.25f, 0}, 0, water), 1.0f, 16);
  if (!job.Finish()) return false;
  // A click opens the tap for a moment: the wheel turns, and back.
  return job.Animate(p, "items/faucet_w1", 0, 45, kOnce, [&](sPose& pose, float u) {
    Turn(pose, handle, {0, 160.0f * Arch(u), 0});
  });
}

// A wooden trough on the ground under a spout.
void Trough(sPart& p, sVec3 at, sVec3 along, int32_t wood, int32_t water) {
  const float yaw = std::atan2(-along.z, along.x) / kDegree;
  p.mesh->RoundedBox(cItemJob::At(p, at + sVec3{0, 0.55f, 0}, 0, wood, {0, yaw, 0}), {1.8f, 0.55f, 0.9f}, 0.2f, 6);
  shape::Disc(*p.mesh, cItemJob::At(p, at + sVec3{0, 1.12f, 0}, 0, water, {0, yaw, 0}, {1.6f, 1, 0.6f}), 1.0f, 16);
}

// The first upgrade: a stone well. Its crank winds the bucket down and up
// and the water runs out of a chute toward +x.
bool MakeWell(sJobContext& context) {
  cItemJob job(context, "faucet_w2", "faucet_w2", 128);
  const int32_t stone = job.Region(64, 32, paint::Stone);
  const int32_t wood = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF7A5636, s, t, 3); });
  const int32_t roof = job.Region(32, 32, [](float s, float t) { return paint::Planks(0xFFA0482E, s, t, 6.0f); });
  const int32_t water = job.Region(16, 16, paint::Water);
  const int32_t rope = job.Region(8, 16, [](float s, float t) { return ShadeColor(0xFFD8C090, 0.8f + 0.2f * std::cos((s + t) * 20.0f)); });
  sPart& p = job.Part("items/faucet_w2", "item", "well");
  const sVec3 d = Normalize(job.Local({1, 0, 0}));
  const sVec3 axle{0, 6.2f, 0};
  const int32_t crank = p.rig.Add("crank", 0, axle);
  const int32_t bucket = p.rig.Add("bucket", 0, {0, 3.9f, 0});
  const sVec3 mouth = d * 3.9f + sVec3{0, 2.1f, 0};
  p.rig.Add("ref", 0, {0, 2.5f, 0});
  AddWaterNodes(p, 0, mouth);
  job.Shadow(p, {}, 4.2f);
  cMesh& m = *p.mesh;
  m.Lathe(cItemJob::Up(p, {}, 0, stone), {{0.0f, 2.7f}, {2.4f, 2.75f}, {2.7f, 2.55f}, {2.7f, 2.05f}, {2.2f, 2.0f}}, 28);
  shape::Disc(m, cItemJob::At(p, {0, 1.6f, 0}, 0, water), 2.05f, 20);
  for (float x : {-2.55f, 2.55f}) m.RoundedBox(cItemJob::At(p, {x, 4.2f, 0}, 0, wood), {0.25f, 4.2f, 0.25f}, 0.2f, 5);
  for (float side : {-1.0f, 1.0f}) {
    m.RoundedBox(cItemJob::At(p, {0, 8.6f, side * 1.15f}, 0, roof, {side * 32.0f, 0, 0}), {3.3f, 0.12f, 1.45f}, 0.2f, 5);
  }
  m.Tube(cItemJob::At(p, {}, crank, wood), {axle + sVec3{-2.8f, 0, 0}, axle + sVec3{2.9f, 0, 0}}, {0.22f, 0.22f}, 8);
  m.Tube(cItemJob::At(p, {}, crank, wood), {axle + sVec3{2.9f, 0, 0}, axle + sVec3{2.9f, -1.0f, 0}, axle + sVec3{3.5f, -1.0f, 0}}, {0.12f, 0.12f, 0.12f}, 6);
  m.Tube(cItemJob::At(p, {}, bucket, rope), {axle, {0, 4.6f, 0}}, {0.05f, 0.05f}, 4);
  m.Lathe(cItemJob::Up(p, {0, 3.6f, 0}, bucket, wood), {{0.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.65f}, {1.0f, 0.5f}}, 12);
  // The chute the bucket is emptied into, and its trough.
  m.Tube(cItemJob::At(p, {}, 0, wood), {d * 2.3f + sVec3{0, 2.9f, 0}, d * 3.6f + sVec3{0, 2.3f, 0}, mouth}, {0.35f, 0.32f, 0.3f}, 8);
  Trough(p, d * 4.7f, d, wood, water);
  if (!job.Finish()) return false;
  return job.Animate(p, "items/faucet_w2", 0, 45, kOnce, [&](sPose& pose, float u) {
    Turn(pose, crank, {-720.0f * shape::Ease(u), 0, 0});
    Shift(pose, bucket, {0, -2.4f * Arch(u), 0});
  });
}

// The second upgrade: a cast-iron hand pump over a trough.
bool MakePump(sJobContext& context) {
  cItemJob job(context, "faucet_w3", "faucet_w3", 128);
  const int32_t iron = job.Region(32, 32, [](float s, float t) { return paint::Metal(0xFF3E5A4A, s, t); });
  const int32_t stone = job.Region(64, 32, paint::Stone);
  const int32_t wood = job.Region(16, 32, [](float s, float t) { return paint::Wood(0xFF8A6440, s, t, 9); });
  const int32_t water = job.Region(16, 16, paint::Water);
  sPart& p = job.Part("items/faucet_w3", "item", "pump");
  const sVec3 d = Normalize(job.Local({1, 0, 0}));
  const sVec3 top{0, 6.8f, 0};
  const int32_t lever = p.rig.Add("lever", 0, top + sVec3{0, 0.2f, 0} - d * 0.4f);
  const sVec3 mouth = d * 1.7f + sVec3{0, 4.2f, 0};
  p.rig.Add("ref", 0, {0, 2.4f, 0});
  AddWaterNodes(p, 0, mouth);
  job.Shadow(p, d * 1.0f, 3.6f);
  cMesh& m = *p.mesh;
  m.RoundedBox(cItemJob::At(p, {0, 0.7f, 0}, 0, stone), {1.4f, 0.7f, 1.4f}, 0.3f, 6);
  m.Lathe(cItemJob::Up(p, {0, 1.4f, 0}, 0, iron), {{0.0f, 0.7f}, {0.4f, 0.55f}, {4.6f, 0.5f}, {5.0f, 0.62f}, {5.5f, 0.45f}, {5.7f, 0.0f}}, 16);
  m.Tube(cItemJob::At(p, {}, 0, iron), {sVec3{0, 4.4f, 0}, d * 1.0f + sVec3{0, 4.5f, 0}, d * 1.6f + sVec3{0, 4.35f, 0}, mouth}, {0.26f, 0.24f, 0.22f, 0.22f}, 8);
  m.Tube(cItemJob::At(p, {}, lever, iron), {top - d * 0.4f, top - d * 1.2f + sVec3{0, 0.5f, 0}, top - d * 3.0f + sVec3{0, 0.3f, 0}}, {0.14f, 0.12f, 0.1f}, 6);
  m.Ellipsoid(cItemJob::At(p, top - d * 3.1f + sVec3{0, 0.3f, 0}, lever, wood, {}, {0.3f, 0.3f, 0.3f}), 8, 6);
  Trough(p, d * 2.4f, d, wood, water);
  if (!job.Finish()) return false;
  return job.Animate(p, "items/faucet_w3", 0, 45, kOnce, [&](sPose& pose, float u) {
    const sVec3 axis = Cross(d, {0, 1, 0});
    Turn(pose, lever, sTurn::About(axis, -22.0f * std::sin(u * kPi * 6.0f) * Arch(u)).ToEuler());
  });
}

// The last upgrade: a water tower whose nozzle shoots a stream along +x.
bool MakeTower(sJobContext& context) {
  cItemJob job(context, "faucet_w4", "faucet_w4", 128);
  const int32_t staves = job.Region(64, 32, [](float s, float t) {
    uint32_t c = paint::Planks(0xFF9A6A3A, s, t, 14.0f);
    return MixColor(c, 0xFF4A4E52, 1.0f - SmoothStep(0.03f, 0.06f, std::fmin(std::fabs(t - 0.15f), std::fabs(t - 0.85f))));
  });
  const int32_t wood = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF6A4A2E, s, t, 7); });
  const int32_t pipe = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFF5A7A8A, s, t); });
  const int32_t red = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFD03A2A, s, t); });
  const int32_t roof = job.Region(32, 16, [](float s, float t) { return paint::Planks(0xFF7A3A2A, s, t, 10.0f); });
  sPart& p = job.Part("items/faucet_w4", "item", "tower");
  const sVec3 d = Normalize(job.Local({1, 0, 0}));
  const float tank = 9.0f;
  const sVec3 nozzle = d * 3.2f + sVec3{0, 3.6f, 0};
  const int32_t valve = p.rig.Add("valve", 0, d * 1.6f + sVec3{0, 4.4f, 0});
  const int32_t hose = p.rig.Add("nozzle", 0, d * 1.2f + sVec3{0, 3.6f, 0});
  p.rig.Add("ref", 0, {0, 3.5f, 0});
  AddWaterNodes(p, hose, nozzle);
  job.Shadow(p, {}, 4.6f);
  cMesh& m = *p.mesh;
  for (float x : {-1.9f, 1.9f}) {
    for (float z : {-1.9f, 1.9f}) m.Tube(cItemJob::At(p, {}, 0, wood), {{x * 1.25f, 0, z * 1.25f}, {x, tank, z}}, {0.3f, 0.25f}, 6);
  }
  m.Lathe(cItemJob::Up(p, {0, tank, 0}, 0, staves), {{0.0f, 0.0f}, {0.0f, 2.6f}, {4.0f, 2.75f}, {4.2f, 0.0f}}, 24);
  m.Lathe(cItemJob::Up(p, {0, tank + 4.1f, 0}, 0, roof), {{0.0f, 3.1f}, {1.6f, 0.0f}}, 20);
  m.Tube(cItemJob::At(p, {}, 0, pipe), {{0, tank, 0}, {0, 4.4f, 0}, d * 1.2f + sVec3{0, 3.6f, 0}}, {0.4f, 0.4f, 0.4f}, 8);
  m.Tube(cItemJob::At(p, {}, hose, pipe), {d * 1.2f + sVec3{0, 3.6f, 0}, nozzle}, {0.4f, 0.3f}, 8);
  m.Torus(cItemJob::At(p, d * 1.6f + sVec3{0, 4.4f, 0}, valve, red, {90, 0, 0}), 0.55f, 0.1f, 14, 6);
  if (!job.Finish()) return false;
  return job.Animate(p, "items/faucet_w4", 0, 45, kOnce, [&](sPose& pose, float u) {
    Turn(pose, valve, {0, 270.0f * Arch(u), 0});
    Turn(pose, hose, {2.0f * std::sin(u * kPi * 14.0f) * Arch(u), 0, 2.0f * std::cos(u * kPi * 12.0f) * Arch(u)});
  });
}

// ---------------------------------------------------------------------------
// The trash can: a ridged tin can whose lid jumps when clicked.

bool MakeTrashCan(sJobContext& context) {
  cItemJob job(context, "bin_w1", "trashcan1", 128);
  const int32_t tin = job.Region(64, 32, [](float s, float t) { return paint::Ridged(0xFF8C969E, s, t, 6.0f); });
  const int32_t lid = job.Region(32, 32, [](float s, float t) { return paint::Metal(0xFF9CA6AE, s, t); });
  const int32_t dark = job.Region(16, 16, [](float, float) { return 0xFF3A3E42; });
  sPart& p = job.Part("items/bin_w1", "item", "can");
  const int32_t top = p.rig.Add("lid", 0, {0, 4.75f, -2.0f});
  p.rig.Add("ref", 0, {0, 7.5f, 0});
  job.Shadow(p, {}, 3.0f);
  cMesh& m = *p.mesh;
  m.Lathe(cItemJob::Up(p, {}, 0, tin), {{0.0f, 0.0f}, {0.0f, 1.75f}, {0.2f, 1.9f}, {4.4f, 2.05f}, {4.7f, 2.1f}, {4.7f, 1.9f}}, 24);
  for (float side : {-1.0f, 1.0f}) {
    m.Torus(cItemJob::At(p, {side * 2.05f, 3.6f, 0}, 0, dark, {0, 90, 0}), 0.35f, 0.07f, 10, 4);
  }
  m.Lathe(cItemJob::Up(p, {0, 4.7f, 0}, top, lid), {{0.0f, 2.2f}, {0.2f, 2.2f}, {0.45f, 1.6f}, {0.7f, 0.0f}}, 24);
  m.Tube(cItemJob::At(p, {}, top, dark), {{-0.6f, 5.45f, 0}, {-0.5f, 5.8f, 0}, {0.5f, 5.8f, 0}, {0.6f, 5.45f, 0}}, {0.08f, 0.08f, 0.08f, 0.08f}, 5);
  if (!job.Finish()) return false;
  return job.Animate(p, "items/bin_w1", 0, 24, kOnce, [&](sPose& pose, float u) {
    Turn(pose, top, {-55.0f * Arch(std::fmin(u * 1.6f, 1.0f)) - 6.0f * Wobble(u), 0, 0});
  });
}

// The compost bin: a slatted wooden box full of compost, with three places
// in front where its bags stand.
bool MakeCompostBin(sJobContext& context) {
  cItemJob job(context, "bin_w2", "compostb1", 128);
  const int32_t slat = job.Region(64, 16, [](float s, float t) { return paint::Wood(0xFF9A6E40, s, t, 4); });
  const int32_t post = job.Region(16, 32, [](float s, float t) { return paint::Wood(0xFF7A5430, s, t, 6); });
  const int32_t compost = job.Region(32, 32, paint::Compost);
  const int32_t green = job.Region(16, 16, [](float s, float t) { return shape::Mottle(0xFF5A8A30, s, t, 3, 0.2f); });
  sPart& p = job.Part("items/bin_w2", "item", "bin");
  const int32_t lid = p.rig.Add("lid", 0, {0, 4.8f, -2.4f});
  p.rig.Add("ref", 0, {0, 7.5f, 0});
  for (int i = 0; i < 3; ++i) p.rig.Add("compost_bag_pos_" + std::to_string(i + 1), 0, {(i - 1) * 2.9f, 0, 4.1f - (i == 1 ? 0.0f : 0.4f)});
  job.Shadow(p, {0, 0, 1.5f}, 5.0f);
  cMesh& m = *p.mesh;
  const float hx = 3.0f, hz = 2.4f;
  for (float x : {-hx, hx}) {
    for (float z : {-hz, hz}) m.RoundedBox(cItemJob::At(p, {x, 2.5f, z}, 0, post), {0.28f, 2.5f, 0.28f}, 0.2f, 5);
  }
  for (int row = 0; row < 4; ++row) {
    const float y = 0.6f + row * 1.1f;
    m.RoundedBox(cItemJob::At(p, {0, y, hz}, 0, slat), {hx, 0.4f, 0.12f}, 0.2f, 5);
    m.RoundedBox(cItemJob::At(p, {0, y, -hz}, 0, slat), {hx, 0.4f, 0.12f}, 0.2f, 5);
    for (float x : {-hx, hx}) m.RoundedBox(cItemJob::At(p, {x, y, 0}, 0, slat), {0.12f, 0.4f, hz}, 0.2f, 5);
  }
  m.Ellipsoid(cItemJob::At(p, {0, 4.2f, 0}, 0, compost, {-90, 0, 0}, {hx * 0.95f, hz * 0.95f, 0.9f}), 20, 8);
  for (int i = 0; i < 3; ++i) {
    m.Ellipsoid(cItemJob::At(p, {-1.2f + i * 1.3f, 4.9f, -0.4f + 0.3f * i}, 0, green, {0, i * 40.0f, 0}, {0.5f, 0.18f, 0.3f}), 8, 6);
  }
  // The lid: a frame of two boards, hinged at the back.
  for (float z : {-1.2f, 0.0f, 1.2f}) {
    m.RoundedBox(cItemJob::At(p, {0, 5.1f, z - 1.2f + 1.2f}, lid, slat), {hx + 0.2f, 0.12f, 0.5f}, 0.3f, 5);
  }
  if (!job.Finish()) return false;
  return job.Animate(p, "items/bin_w2", 0, 24, kOnce, [&](sPose& pose, float u) {
    Turn(pose, lid, {-40.0f * Arch(std::fmin(u * 1.5f, 1.0f)), 0, 0});
  });
}

// ---------------------------------------------------------------------------
// The hive: a straw skep on a wooden stand; the bees go in and out at its
// door, the ref node.

void Stand(sPart& p, int32_t wood, float height, float half) {
  p.mesh->RoundedBox(cItemJob::At(p, {0, height - 0.2f, 0}, 0, wood), {half, 0.22f, half}, 0.2f, 6);
  for (float x : {-half + 0.4f, half - 0.4f}) {
    for (float z : {-half + 0.4f, half - 0.4f}) {
      p.mesh->Tube(cItemJob::At(p, {}, 0, wood), {{x, 0, z}, {x * 0.95f, height - 0.3f, z * 0.95f}}, {0.26f, 0.22f}, 6);
    }
  }
}

bool MakeHive(sJobContext& context) {
  cItemJob job(context, "hive_w1", "beehive01", 128);
  const int32_t straw = job.Region(64, 64, paint::Straw);
  const int32_t wood = job.Region(16, 32, [](float s, float t) { return paint::Wood(0xFF8A6036, s, t, 8); });
  const int32_t door = job.Region(16, 16, [](float s, float t) { return MixColor(0xFF1A120A, 0xFF3A2818, t * (1.0f - s)); });
  sPart& p = job.Part("items/hive_w1", "item", "hive");
  const float deck = 3.4f;
  const int32_t skep = p.rig.Add("skep", 0, {0, deck, 0});
  p.rig.Add("ref", 0, {0, deck + 0.9f, 3.2f});
  job.Shadow(p, {}, 4.4f);
  Stand(p, wood, deck, 2.9f);
  cMesh& m = *p.mesh;
  m.Lathe(cItemJob::Up(p, {0, deck, 0}, skep, straw),
          {{0.0f, 0.0f}, {0.0f, 3.1f}, {0.7f, 3.25f}, {2.2f, 3.0f}, {3.6f, 2.4f}, {4.7f, 1.55f}, {5.4f, 0.7f}, {5.7f, 0.0f}}, 28);
  m.Ellipsoid(cItemJob::At(p, {0, deck + 5.75f, 0}, skep, wood, {}, {0.35f, 0.35f, 0.35f}), 8, 6);
  // The door: a dark arch low on the front, with a landing board.
  m.Ellipsoid(cItemJob::At(p, {0, deck + 0.55f, 3.05f}, skep, door, {}, {0.75f, 0.55f, 0.25f}), 12, 8);
  m.RoundedBox(cItemJob::At(p, {0, deck + 0.1f, 3.5f}, skep, wood), {1.0f, 0.1f, 0.6f}, 0.3f, 5);
  if (!job.Finish()) return false;
  // A click sets the hive humming: it trembles and settles.
  return job.Animate(p, "items/hive_w1", 0, 24, kOnce, [&](sPose& pose, float u) {
    Turn(pose, skep, {2.5f * Wobble(u, 4.0f), 0, 3.5f * Wobble(u, 3.0f)});
    Shift(pose, skep, {0, 0.12f * Arch(u), 0});
  });
}

// ---------------------------------------------------------------------------
// The funnel: a copper hopper on a post behind the belt's filling spots,
// its pipes running over the jars to each spot. None runs on to the mix
// jar: on its way toward the camera it would cross the jars on the belt.
// The ref node is its mouth.

bool MakeFunnel(sJobContext& context) {
  cItemJob job(context, "funnel_w1", "funnel_w1", 128);
  const int32_t copper = job.Region(64, 32, [](float s, float t) {
    return MixColor(paint::Metal(0xFFC87A3A, s, t), 0xFF5A9A7A, 0.25f * FractalNoise2(s * 6, t * 6, 9, 2));
  });
  const int32_t pipe = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFB87040, s, t); });
  const int32_t honey = job.Region(16, 16, [](float s, float t) { return MixColor(0xFFE09020, 0xFFFFC850, ValueNoise2(s * 5, t * 5, 1)); });
  const int32_t wood = job.Region(16, 32, [](float s, float t) { return paint::Wood(0xFF7A5634, s, t, 11); });
  sPart& p = job.Part("items/funnel_w1", "item", "funnel");
  const float low = 17.6f, mouth = 23.4f;
  const int32_t hopper = p.rig.Add("hopper", 0, {0, low, 0});
  p.rig.Add("ref", 0, {0, mouth + 0.2f, 0});
  job.Shadow(p, {}, 3.5f);
  cMesh& m = *p.mesh;
  m.RoundedBox(cItemJob::At(p, {0, low * 0.5f, 0}, 0, wood), {0.55f, low * 0.5f, 0.55f}, 0.15f, 6);
  m.RoundedBox(cItemJob::At(p, {0, 0.25f, 0}, 0, wood), {1.6f, 0.25f, 1.6f}, 0.3f, 6);
  m.Lathe(cItemJob::Up(p, {0, low, 0}, hopper, copper),
          {{0.0f, 0.0f}, {0.0f, 0.75f}, {0.6f, 0.9f}, {4.6f, 3.5f}, {5.6f, 3.9f}, {5.8f, 3.7f}, {5.5f, 3.55f}}, 28);
  shape::Disc(m, cItemJob::At(p, {0, mouth - 0.3f, 0}, hopper, honey), 3.35f, 24);
  // Pipes from under the hopper to just above each filling spot.
  const sConveyor& belt = Yard().conveyor;
  std::vector<sWorldPoint> outlets;
  for (float spot : belt.spot) outlets.push_back(OnBelt(spot));
  const float pipeY = low - 0.3f;
  for (size_t i = 0; i < outlets.size(); ++i) {
    sWorldPoint top = outlets[i];
    top.z -= 11.0f;  // 11 above the jar's foot, over its 9.6 high glass
    const sVec3 end = job.LocalPoint(top);
    const sVec3 start{0, pipeY, 0};
    const sVec3 elbow{end.x, pipeY, end.z};
    const float lift = 0.3f * static_cast<float>(i);
    m.Tube(cItemJob::At(p, {}, 0, pipe),
           {start, start + (elbow - start) * 0.1f + sVec3{0, lift, 0}, elbow * 0.9f + sVec3{0, lift, 0}, elbow + sVec3{0, lift, 0},
            end + sVec3{0, 0.6f, 0}, end},
           {0.32f, 0.3f, 0.3f, 0.3f, 0.3f, 0.36f}, 8);
    // A little post holds up each long pipe, near the funnel: nearer the
    // belt it would stand across the jars as the camera sees them.
    if (Length(elbow - start) > 8.0f) {
      const sVec3 mid = elbow * 0.1f;
      m.Tube(cItemJob::At(p, {}, 0, wood), {{mid.x, 0, mid.z}, {mid.x, pipeY + lift - 0.3f, mid.z}}, {0.25f, 0.2f}, 6);
    }
  }
  if (!job.Finish()) return false;
  return job.Animate(p, "items/funnel_w1", 0, 20, kOnce, [&](sPose& pose, float u) {
    Turn(pose, hopper, {3.0f * Wobble(u, 3.0f), 0, 4.0f * Wobble(u, 2.0f)});
  });
}

// ---------------------------------------------------------------------------
// The honey meter: a dial on a post with a little bell on top. Its three
// faces lie in front of the dial, the needle in front of them; the needle's
// animation sweeps the scale at 67.5 degrees a second from the left, so a
// face that the game gives a span of 1.8, 2.8 or 4.0 s is marked over the
// angle the needle covers in that time.

constexpr float kNeedleStart = -135.0f;  // degrees from straight up, clockwise
constexpr float kNeedleRate = 67.5f;     // degrees a second
constexpr float kSpans[3] = {1.8f, 2.8f, 4.0f};
constexpr float kDialHeight = 10.0f, kDialRadius = 3.1f;

uint32_t PaintFace(float span, float s, float t) {
  // s runs round the disc, t from its middle out.
  const float theta = 90.0f - s * 360.0f;  // clockwise from straight up
  float along = theta - kNeedleStart;
  while (along < 0.0f) along += 360.0f;
  const float sweep = kNeedleRate * span;
  uint32_t c = 0xFFF8F0DA;
  const bool inArc = along <= sweep;
  if (t > 0.6f && t < 0.82f) {
    const float f = along / sweep;
    const uint32_t scale = f < 0.5f ? MixColor(0xFF4AB84A, 0xFFF2D23A, f * 2.0f) : MixColor(0xFFF2D23A, 0xFFE0402A, f * 2.0f - 1.0f);
    c = inArc ? scale : 0xFFD8D0C0;
  }
  // Ticks every tenth of the span.
  if (inArc && t > 0.82f && t < 0.92f) {
    const float tick = std::fabs(std::fmod(along / sweep * 10.0f + 0.5f, 1.0f) - 0.5f);
    if (tick < 0.06f) c = 0xFF4A3A2A;
  }
  // A honey drop in the middle, a brass rim.
  c = MixColor(c, 0xFFE8A020, 1.0f - SmoothStep(0.16f, 0.2f, t));
  c = MixColor(c, 0xFFB08030, SmoothStep(0.94f, 0.97f, t));
  return c;
}

// A vertical disc facing +z (the camera), drawn on its front only.
void FrontDisc(cMesh& mesh, const sPlacement& where, float radius) {
  mesh.AddSurface(
      where,
      [=](float s, float t) {
        const float a = s * 2.0f * kPi;
        return sVec3{t * radius * std::cos(a), t * radius * std::sin(a), 0.0f};
      },
      [](float, float) { return sVec3{0, 0, -1}; }, 32, 4);
}

bool MakeMeter(sJobContext& context) {
  cItemJob job(context, "meter_w1", "meterdial", 256);
  const int32_t wood = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF7A5634, s, t, 12); });
  const int32_t brass = job.Region(32, 16, [](float s, float t) { return paint::Metal(0xFFD8A848, s, t); });
  const int32_t back = job.Region(32, 32, [](float, float t) { return MixColor(0xFFE8DCC0, 0xFFB8A888, t); });
  const int32_t needle = job.Region(16, 16, [](float, float t) { return MixColor(0xFF2A1A12, 0xFFC03020, t); });
  int32_t faces[3];
  for (int i = 0; i < 3; ++i) {
    const float span = kSpans[i];
    faces[i] = job.Region(128, 64, [span](float s, float t) { return PaintFace(span, s, t); });
  }
  const sVec3 dial{0, kDialHeight, 0};
  sPart& body = job.Part("items/honey_meter", "item", "meter");
  const int32_t bell = body.rig.Add("bell", 0, dial + sVec3{0, kDialRadius + 1.6f, 0});
  body.rig.Add("ref", 0, dial - sVec3{0, 4.0f, 0});
  job.Shadow(body, {}, 2.4f);
  cMesh& m = *body.mesh;
  m.Tube(cItemJob::At(body, {}, 0, wood), {{0, 0, -0.5f}, {0, kDialHeight - kDialRadius + 0.3f, -0.5f}}, {0.45f, 0.38f}, 8);
  m.RoundedBox(cItemJob::At(body, {0, 0.2f, -0.5f}, 0, wood), {1.2f, 0.2f, 1.2f}, 0.3f, 5);
  // The housing: a brass drum whose back is the dial's backing.
  m.Lathe(cItemJob::At(body, dial, 0, brass), {{-0.6f, 0.0f}, {-0.6f, kDialRadius + 0.2f}, {0.25f, kDialRadius + 0.35f}, {0.3f, kDialRadius}}, 32);
  FrontDisc(m, cItemJob::At(body, dial + sVec3{0, 0, 0.05f}, 0, back), kDialRadius);
  m.Tube(cItemJob::At(body, {}, 0, brass), {dial + sVec3{0, kDialRadius + 0.2f, 0}, dial + sVec3{0, kDialRadius + 1.6f, 0}}, {0.12f, 0.1f}, 6);
  m.Lathe(cItemJob::At(body, dial + sVec3{0, kDialRadius + 1.55f, 0}, bell, brass, {90, 0, 0}),
          {{0.0f, 0.15f}, {0.3f, 0.5f}, {0.9f, 0.7f}, {1.1f, 0.9f}, {1.15f, 0.0f}}, 16);
  for (int i = 0; i < 3; ++i) {
    sPart& face = job.Part(std::string("items/honey_meter_face_") + static_cast<char>('a' + i), "face", "scale");
    FrontDisc(*face.mesh, cItemJob::At(face, dial + sVec3{0, 0, 0.15f + 0.01f * i}, 0, faces[i]), kDialRadius - 0.1f);
    // A thin edge behind it, inside the housing's rim.
    face.mesh->Lathe(cItemJob::At(face, dial, 0, faces[i]), {{-0.1f, kDialRadius - 0.1f}, {0.14f, kDialRadius - 0.1f}}, 32);
  }
  sPart& finger = job.Part("items/honey_meter_finger", "meter", "needle");
  const int32_t hand = finger.rig.Add("finger", 0, dial);
  finger.mesh->Extrude(cItemJob::At(finger, dial + sVec3{0, 0, 0.3f}, hand, needle),
                       {{-0.14f, -0.5f}, {0.14f, -0.5f}, {0.09f, 1.2f}, {0.0f, 2.55f}, {-0.09f, 1.2f}}, 0.08f);
  finger.mesh->Ellipsoid(cItemJob::At(finger, dial + sVec3{0, 0, 0.36f}, hand, brass, {}, {0.3f, 0.3f, 0.1f}), 12, 6);
  if (!job.Finish()) return false;
  // The bell rings when the order runs out.
  if (!job.Animate(body, "items/honey_meter", 0, 20, kOnce, [&](sPose& pose, float u) {
        Turn(pose, bell, {0, 0, 28.0f * Wobble(u, 3.0f)});
      })) {
    return false;
  }
  // The needle's sweep: 4 s cover the longest scale.
  constexpr int32_t kSweepFrames = 60;
  return job.Animate(finger, "items/honey_meter_finger", 0, kSweepFrames, kOnce, [&](sPose& pose, float u) {
    const float seconds = u * kSweepFrames / 15.0f;
    Turn(pose, hand, {0, 0, -(kNeedleStart + kNeedleRate * seconds)});
  });
}

// ---------------------------------------------------------------------------
// The training places. While a bee trains, the game stands an animated bee
// and its prop (scale 0.7, looping, speed 2) on the place's "anim_pos_..."
// node, turned to a direction of its own, and plays the place's own
// animation 1 (speed 1.5) forward for its 2 s and back over the training's
// last two seconds.

// The direction the game turns each place's training objects to.
struct sTraining {
  const char* item;
  const char* node;
  sWorldPoint heading;
};
const sTraining kTraining[] = {
    {"gym_w1", "anim_pos_gym", {-0.2f, 1.0f, 0.0f}},
    {"lab_w1", "anim_pos_lab", {-1.2f, 1.0f, 0.0f}},
    {"hive_w1_rest", "anim_pos_rest", {-0.6f, 1.0f, 0.0f}},
};

// The training objects' models are loaded at 0.7: they are built 1/0.7 of
// their size in the world, and the bees as large as the game's bees
// (their scripts' scale 1.8).
constexpr float kTrainingScale = 1.0f / 0.7f;
constexpr float kBeeScale = 1.8f * kTrainingScale;

// A bug kind's rig with absolute pivots, and a copy of its mesh, both scaled.
cRig RigOf(const std::vector<sRigNode>& nodes, float scale) {
  cRig rig;
  for (const sRigNode& n : nodes) {
    const int32_t parent = n.parent == "Scene_Root" ? -1 : rig.Find(n.parent);
    rig.Add(n.name, parent, (parent < 0 ? sVec3{} : rig.Pivot(static_cast<size_t>(parent))) + n.position * scale);
  }
  return rig;
}

struct sTrainee {
  sBugModel bug;
  cRig rig;
  std::shared_ptr<cMesh> mesh;
  sVec3 hand[2];  // the front feet, left and right, as built
};

bool MakeTrainee(const std::string& kind, sTrainee& out) {
  if (!BuildBugModel(kind, out.bug)) return false;
  out.rig = RigOf(out.bug.rig, kBeeScale);
  out.mesh = std::make_shared<cMesh>(*out.bug.mesh);
  out.mesh->Reweigh(0, [](sMeshVertex& v) { v.position = v.position * kBeeScale; });
  // The tip of each front leg: its vertex farthest from the hip.
  for (int side = 0; side < 2; ++side) {
    const int32_t leg = out.rig.Find(side ? "leg_r1" : "leg_l1");
    float best = -1.0f;
    for (const sMeshVertex& v : out.mesh->GetVertices()) {
      if (v.bones[0] != leg) continue;
      const float d = Length(v.position - out.rig.Pivot(static_cast<size_t>(leg)));
      if (d > best) best = d, out.hand[side] = v.position;
    }
  }
  return true;
}

// Where a built point of a bone lies under a pose.
sVec3 Posed(const cRig& rig, const sPose& pose, int32_t bone, sVec3 built) {
  const sNodeFrame frame = SolvePose(rig, pose)[static_cast<size_t>(bone)];
  return frame.origin + frame.turn * (built - rig.Pivot(static_cast<size_t>(bone)));
}

sVec3 HandsAt(const sTrainee& t, const sPose& pose) {
  return (Posed(t.rig, pose, t.rig.Find("leg_l1"), t.hand[0]) + Posed(t.rig, pose, t.rig.Find("leg_r1"), t.hand[1])) * 0.5f;
}

struct sTrainingMotion {
  int32_t frames;
  std::function<void(const cRig&, sPose&)> rest;           // the pose the bee is shown in
  std::function<void(const cRig&, sPose&, float u)> move;  // its loop, added to the rest
};

void Add(sPose& pose, const cRig& rig, const char* bone, sVec3 turn, sVec3 shift = {}) {
  const int32_t b = rig.Find(bone);
  if (b < 0) return;
  pose.turn[static_cast<size_t>(b)] = pose.turn[static_cast<size_t>(b)] + turn;
  pose.shift[static_cast<size_t>(b)] = pose.shift[static_cast<size_t>(b)] + shift;
}

// The wings hum slowly while a bee trains: up and down once a second.
void Hum(const cRig& rig, sPose& pose, float u, float cycles) {
  const float beat = 18.0f * std::sin(u * kPi * 2.0f * cycles);
  Add(pose, rig, "wing_l", {0, 0, beat});
  Add(pose, rig, "wing_r", {0, 0, -beat});
}

const float kLift = kBeeScale;  // one bee unit

// The gym: the bee stands up and lifts a barbell over its head.
const sTrainingMotion kGymMotion = {
    30,
    [](const cRig& rig, sPose& p) {
      Add(p, rig, "Bug", {-72, 0, 0}, {0, 1.25f * kLift, 0});
      Add(p, rig, "head", {48, 0, 0});
      for (const char* leg : {"leg_l3", "leg_r3", "leg_l2", "leg_r2"}) Add(p, rig, leg, {62, 0, 0});
      Add(p, rig, "leg_l1", {-40, 0, -25});
      Add(p, rig, "leg_r1", {-40, 0, 25});
    },
    [](const cRig& rig, sPose& p, float u) {
      const float lift = 0.5f - 0.5f * std::cos(u * 2.0f * kPi);
      Add(p, rig, "leg_l1", {-55.0f * lift, 0, 10.0f * lift});
      Add(p, rig, "leg_r1", {-55.0f * lift, 0, -10.0f * lift});
      Add(p, rig, "Bug", {4.0f * lift, 0, 0}, {0, 0.12f * kLift * lift, 0});
      Add(p, rig, "head", {-6.0f * lift, 0, 0});
      Hum(rig, p, u, 1.0f);
    },
};

// The lab: the bee sits over a book, nodding as it reads.
const sTrainingMotion kLabMotion = {
    40,
    [](const cRig& rig, sPose& p) {
      Add(p, rig, "Bug", {-50, 0, 0}, {0, 0.95f * kLift, 0});
      Add(p, rig, "head", {38, 0, 0});
      for (const char* leg : {"leg_l3", "leg_r3", "leg_l2", "leg_r2"}) Add(p, rig, leg, {40, 0, 0});
      Add(p, rig, "leg_l1", {-10, 0, -30});
      Add(p, rig, "leg_r1", {-10, 0, 30});
    },
    [](const cRig& rig, sPose& p, float u) {
      const float a = u * 2.0f * kPi;
      Add(p, rig, "head", {7.0f * std::sin(a * 2.0f), 9.0f * std::sin(a), 0});
      Add(p, rig, "Bug", {2.0f * std::sin(a), 0, 0});
      Add(p, rig, "leg_l1", {4.0f * std::sin(a), 0, 0});
      Add(p, rig, "leg_r1", {4.0f * std::sin(a), 0, 0});
      Hum(rig, p, u, 1.0f);
    },
};

// The rest place: the bee lies on its back in a hammock that sways.
constexpr float kHookHeight = 6.0f;  // the hammock hangs from here, in the prop's units
constexpr float kHookSpan = 6.2f;    // either side of the middle, along x
constexpr float kSag = 3.2f;
constexpr float kSway = 9.0f;        // degrees either way

sTurn SwayTurn(float u) { return sTurn::About({1, 0, 0}, kSway * std::sin(u * 2.0f * kPi)); }

const sTrainingMotion kRestMotion = {
    40,
    [](const cRig& rig, sPose& p) {
      // Head to +x, belly up, lying in the bottom of the sling.
      const sVec3 lying = (sTurn::FromEuler({0, 90, 0}) * sTurn::FromEuler({0, 0, 180}) * sTurn::FromEuler({-12, 0, 0})).ToEuler();
      Add(p, rig, "Bug", lying, {0, kHookHeight - kSag + 0.7f * kLift, 0});
      for (const char* leg : {"leg_l1", "leg_r1", "leg_l2", "leg_r2", "leg_l3", "leg_r3"}) Add(p, rig, leg, {-20, 0, 0});
      Add(p, rig, "head", {-20, 0, 0});
    },
    [](const cRig& rig, sPose& p, float u) {
      // Swaying with the sling about the line of its hooks, breathing slowly.
      const int32_t bug = rig.Find("Bug");
      const sVec3 axis{0, kHookHeight, 0};
      const sVec3 centre = rig.Pivot(static_cast<size_t>(bug)) + p.shift[static_cast<size_t>(bug)];
      const sTurn sway = SwayTurn(u);
      const sVec3 moved = axis + sway * (centre - axis);
      p.turn[static_cast<size_t>(bug)] = (sway * sTurn::FromEuler(p.turn[static_cast<size_t>(bug)])).ToEuler();
      p.shift[static_cast<size_t>(bug)] = p.shift[static_cast<size_t>(bug)] + (moved - centre);
      Add(p, rig, "abdomen", {3.0f * std::sin(u * 4.0f * kPi), 0, 0});
      Add(p, rig, "head", {0, 6.0f * std::sin(u * 2.0f * kPi), 0});
    },
};

bool MakeTrainingBee(sJobContext& context, const std::string& name, const std::string& kind, const sTrainingMotion& motion,
                     sTrainee* keep = nullptr) {
  sTrainee t;
  if (!MakeTrainee(kind, t)) return context.Fail("no bug kind " + kind);
  sPose rest(t.rig.Size());
  motion.rest(t.rig, rest);
  auto mesh = t.mesh;
  const cRig baked = BakePose(t.rig, rest, *mesh);
  if (!WriteModel(context, name, "training", baked, mesh, t.bug.meshName, t.bug.texture)) return false;
  if (!WriteAnimation(context, name, name, 0, t.rig, rest, t.bug.meshName, motion.frames, kLoop, [&](int32_t f) {
        sPose p = rest;
        motion.move(t.rig, p, static_cast<float>(f) / motion.frames);
        return p;
      })) {
    return false;
  }
  if (keep) *keep = std::move(t);
  return true;
}

// A training prop: a model of its own whose one moving node ("held")
// follows the trainee's front feet through the same loop.
bool MakeTrainingProps(sJobContext& context) {
  cAtlas atlas;
  const int32_t iron = atlas.Add(16, 16, [](float s, float t) { return paint::Metal(0xFF404448, s, t); });
  const int32_t plate = atlas.Add(32, 16, [](float s, float t) { return paint::Ridged(0xFFD03A2A, s, t, 3.0f); });
  const int32_t cover = atlas.Add(32, 32, [](float s, float t) { return shape::Mottle(0xFF2E5A8A, s, t, 4, 0.1f); });
  const int32_t page = atlas.Add(32, 32, [](float s, float t) {
    const float line = std::fabs(std::fmod(t * 12.0f, 1.0f) - 0.5f);
    return MixColor(0xFFF8F2E2, 0xFF8A8070, (1.0f - SmoothStep(0.05f, 0.12f, line)) * (s > 0.1f && s < 0.9f ? 0.6f : 0.0f));
  });
  const int32_t cloth = atlas.Add(64, 32, [](float s, float t) {
    const int stripe = static_cast<int>(std::floor(t * 7.0f)) % 3;
    const uint32_t c = stripe == 0 ? 0xFFE8503A : stripe == 1 ? 0xFFF6E8C8 : 0xFF3A8AB0;
    return shape::Mottle(c, s, t, 2, 0.05f);
  });
  const int32_t rope = atlas.Add(8, 16, [](float s, float t) { return ShadeColor(0xFFD8C090, 0.8f + 0.2f * std::cos((s + t) * 20.0f)); });
  cImage picture(128, 128);
  std::vector<std::array<float, 4>> rects;
  if (!WriteAtlas(context, atlas, "trainprop", 128, picture, rects)) return false;

  auto held = [&](const std::string& name, const sTrainingMotion& motion, const std::string& kind,
                  const std::function<void(cMesh&, int32_t cluster, sVec3 at)>& build) {
    sTrainee t;
    if (!MakeTrainee(kind, t)) return context.Fail("no bug kind " + kind);
    sPose rest(t.rig.Size());
    motion.rest(t.rig, rest);
    const sVec3 at = HandsAt(t, rest);
    auto mesh = std::make_shared<cMesh>();
    const int32_t cluster = mesh->AddCluster("prop", "trainprop");
    cRig rig;
    rig.Add("prop", -1, {});
    const int32_t node = rig.Add("held", 0, at);
    build(*mesh, cluster, at);
    mesh->Reweigh(0, [&](sMeshVertex& v) { v.bones = {node, -1, -1, -1}, v.weights = {1, 0, 0, 0}; });
    mesh->PlaceInAtlas(rects);
    if (!WriteModel(context, name, "training", rig, mesh, "thing", picture)) return false;
    return WriteAnimation(context, name, name, 0, rig, sPose(rig.Size()), "thing", motion.frames, kLoop, [&](int32_t f) {
      sPose p = rest;
      motion.move(t.rig, p, static_cast<float>(f) / motion.frames);
      sPose out(rig.Size());
      out.shift[static_cast<size_t>(node)] = HandsAt(t, p) - at;
      return out;
    });
  };
  auto place = [](int32_t cluster, int32_t region, sVec3 at, sVec3 turn = {}, sVec3 size = {1, 1, 1}) {
    sPlacement p;
    p.at = at, p.turn = turn, p.size = size, p.cluster = cluster, p.region = region, p.bone = 1;
    return p;
  };
  const float k = kLift;
  if (!held("Bugs/gym_base_prop", kGymMotion, "bee", [&](cMesh& m, int32_t cl, sVec3 at) {
        m.Tube(place(cl, iron, {}), {at - sVec3{1.9f * k, 0, 0}, at + sVec3{1.9f * k, 0, 0}}, {0.09f * k, 0.09f * k}, 8);
        for (float side : {-1.0f, 1.0f}) {
          m.Lathe(place(cl, plate, at + sVec3{side * 1.45f * k, 0, 0}, {0, 90, 0}),
                  {{-0.18f * k, 0.0f}, {-0.18f * k, 0.75f * k}, {0.18f * k, 0.75f * k}, {0.18f * k, 0.0f}}, 16);
        }
      })) {
    return false;
  }
  if (!held("Bugs/lab_base_prop", kLabMotion, "bee", [&](cMesh& m, int32_t cl, sVec3 at) {
        // An open book, its pages toward the reader.
        for (float side : {-1.0f, 1.0f}) {
          m.RoundedBox(place(cl, cover, at + sVec3{side * 0.42f * k, 0, 0.08f * k}, {-20, side * -18.0f, 0}), {0.45f * k, 0.6f * k, 0.04f * k}, 0.2f, 4);
          m.RoundedBox(place(cl, page, at + sVec3{side * 0.4f * k, 0, 0.14f * k}, {-20, side * -18.0f, 0}), {0.4f * k, 0.55f * k, 0.03f * k}, 0.2f, 4);
        }
      })) {
    return false;
  }
  // The hammock: a striped sling between two hooks, swaying about their line.
  auto mesh = std::make_shared<cMesh>();
  const int32_t cl = mesh->AddCluster("prop", "trainprop");
  cRig rig;
  rig.Add("prop", -1, {});
  const int32_t sling = rig.Add("sling", 0, {0, kHookHeight, 0});
  auto sag = [](float x) { return kHookHeight - kSag * (1.0f - (x / kHookSpan) * (x / kHookSpan)); };
  mesh->AddSurface(
      place(cl, cloth, {}),
      [&](float s, float t) {
        const float x = (s * 2.0f - 1.0f) * (kHookSpan - 1.2f), z = (t * 2.0f - 1.0f) * 1.3f * k;
        return sVec3{x, sag(x) + 0.35f * z * z / (k * k), z};
      },
      [&](float s, float t) {
        const float x = (s * 2.0f - 1.0f) * (kHookSpan - 1.2f), z = (t * 2.0f - 1.0f) * 1.3f * k;
        return sVec3{x, sag(x) + 0.35f * z * z / (k * k) + 1.0f, z};
      },
      12, 4);
  mesh->AddSurface(
      place(cl, cloth, {}),
      [&](float s, float t) {
        const float x = (s * 2.0f - 1.0f) * (kHookSpan - 1.2f), z = (t * 2.0f - 1.0f) * 1.3f * k;
        return sVec3{x, sag(x) + 0.35f * z * z / (k * k), z};
      },
      [&](float s, float t) {
        const float x = (s * 2.0f - 1.0f) * (kHookSpan - 1.2f), z = (t * 2.0f - 1.0f) * 1.3f * k;
        return sVec3{x, sag(x) + 0.35f * z * z / (k * k) - 1.0f, z};
      },
      12, 4);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (kHookSpan - 1.2f);
    for (float z : {-1.2f * k, 1.2f * k}) {
      mesh->Tube(place(cl, rope, {}), {{x, sag(x) + 0.3f, z}, {side * kHookSpan, kHookHeight, 0}}, {0.06f, 0.06f}, 4);
    }
  }
  mesh->Reweigh(0, [&](sMeshVertex& v) { v.bones = {sling, -1, -1, -1}, v.weights = {1, 0, 0, 0}; });
  mesh->PlaceInAtlas(rects);
  if (!WriteModel(context, "Bugs/rest_base_prop", "training", rig, mesh, "thing", picture)) return false;
  return WriteAnimation(context, "Bugs/rest_base_prop", "Bugs/rest_base_prop", 0, rig, sPose(rig.Size()), "thing",
                        kRestMotion.frames, kLoop, [&](int32_t f) {
                          sPose p(rig.Size());
                          p.turn[static_cast<size_t>(sling)] = SwayTurn(static_cast<float>(f) / kRestMotion.frames).ToEuler();
                          return p;
                        });
}

bool MakeTrainingBees(sJobContext& context) {
  return MakeTrainingBee(context, "Bugs/gym_base", "bee", kGymMotion) &&
         MakeTrainingBee(context, "Bugs/lab_base", "bee", kLabMotion) &&
         MakeTrainingBee(context, "Bugs/rest_base_bee", "bee", kRestMotion) &&
         MakeTrainingBee(context, "Bugs/rest_base_smart", "bee_smart", kRestMotion) &&
         MakeTrainingBee(context, "Bugs/rest_base_strong", "bee_strong", kRestMotion);
}

// The world direction of the training objects' model +x: the game turns
// their body to its heading, with up (0, 0, -1).
sWorldPoint TrainingAcross(const char* item) {
  for (const sTraining& t : kTraining) {
    if (std::string(item) != t.item) continue;
    const float l = std::hypot(t.heading.x, t.heading.y);
    return {-t.heading.y / l, t.heading.x / l, 0.0f};
  }
  return {1, 0, 0};
}

// The gym: a deck with a weight rack, a punching bag and a high striker
// whose puck rises while a bee trains.
bool MakeGym(sJobContext& context) {
  cItemJob job(context, "gym_w1", "gym_w1_tx", 128);
  const int32_t deck = job.Region(64, 32, [](float s, float t) { return paint::Planks(0xFFB88A58, s, t, 8.0f); });
  const int32_t post = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF7A5430, s, t, 5); });
  const int32_t iron = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFF404448, s, t); });
  const int32_t red = job.Region(32, 16, [](float s, float t) { return paint::Ridged(0xFFD03A2A, s, t, 3.0f); });
  const int32_t leather = job.Region(32, 32, [](float s, float t) { return shape::Mottle(0xFF8A3A22, s, t, 8, 0.12f); });
  const int32_t board = job.Region(16, 64, [](float s, float t) {
    uint32_t c = paint::Wood(0xFFF0D8A8, s, t, 2);
    const float band = std::fmod(t * 6.0f, 1.0f);
    return MixColor(c, band < 0.5f ? 0xFFE04A2A : 0xFFF2C23A, 0.45f);
  });
  const int32_t brass = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFE0B040, s, t); });
  sPart& p = job.Part("items/gym_w1", "item", "gym");
  const int32_t bag = p.rig.Add("bag", 0, {4.2f, 6.8f, -0.6f});
  const int32_t puck = p.rig.Add("puck", 0, {-4.6f, 1.2f, -1.2f});
  p.rig.Add("ref", 0, {0, 2.0f, 0});
  p.rig.Add("anim_pos_gym", 0, {0, 0.5f, 0.9f});
  job.Shadow(p, {}, 6.5f);
  cMesh& m = *p.mesh;
  m.RoundedBox(cItemJob::At(p, {0, 0.25f, 0}, 0, deck), {5.4f, 0.25f, 3.6f}, 0.15f, 6);
  // The weight rack at the back.
  for (float x : {-2.4f, 2.4f}) m.RoundedBox(cItemJob::At(p, {x, 2.4f, -2.8f}, 0, post), {0.25f, 2.0f, 0.25f}, 0.2f, 5);
  m.Tube(cItemJob::At(p, {}, 0, iron), {{-3.2f, 3.9f, -2.6f}, {3.2f, 3.9f, -2.6f}}, {0.12f, 0.12f}, 8);
  for (float x : {-2.9f, 2.9f}) {
    m.Lathe(cItemJob::At(p, {x, 3.9f, -2.6f}, 0, red, {0, 90, 0}), {{-0.25f, 0.0f}, {-0.25f, 1.0f}, {0.25f, 1.0f}, {0.25f, 0.0f}}, 16);
  }
  // The punching bag hangs from an L-shaped post on the right.
  m.RoundedBox(cItemJob::At(p, {5.0f, 3.9f, -0.6f}, 0, post), {0.3f, 3.6f, 0.3f}, 0.2f, 5);
  m.RoundedBox(cItemJob::At(p, {4.6f, 7.4f, -0.6f}, 0, post), {0.7f, 0.22f, 0.22f}, 0.2f, 5);
  m.Tube(cItemJob::At(p, {}, bag, iron), {{4.2f, 7.2f, -0.6f}, {4.2f, 6.0f, -0.6f}}, {0.05f, 0.05f}, 4);
  m.Lathe(cItemJob::Up(p, {4.2f, 2.8f, -0.6f}, bag, leather), {{0.0f, 0.0f}, {0.0f, 0.7f}, {0.3f, 0.85f}, {2.8f, 0.85f}, {3.2f, 0.5f}, {3.3f, 0.0f}}, 16);
  // The high striker on the left: its puck rises to the bell.
  m.RoundedBox(cItemJob::At(p, {-4.6f, 5.0f, -1.6f}, 0, board), {0.45f, 4.6f, 0.15f}, 0.2f, 6);
  m.Lathe(cItemJob::At(p, {-4.6f, 9.8f, -1.55f}, 0, brass, {90, 0, 0}), {{0.0f, 0.1f}, {0.35f, 0.55f}, {0.6f, 0.6f}, {0.62f, 0.0f}}, 14);
  m.RoundedBox(cItemJob::At(p, {-4.6f, 1.2f, -1.2f}, puck, red), {0.4f, 0.25f, 0.25f}, 0.4f, 5);
  if (!job.Finish()) return false;
  if (!job.Animate(p, "items/gym_w1", 0, 24, kOnce, [&](sPose& pose, float u) {
        Turn(pose, bag, {14.0f * Wobble(u, 2.0f), 0, 10.0f * Wobble(u, 1.5f)});
      })) {
    return false;
  }
  return job.Animate(p, "items/gym_w1_train", 1, 45, kOnce, [&](sPose& pose, float u) {
    Shift(pose, puck, {0, 7.6f * shape::Ease(u), 0});
    Turn(pose, bag, {10.0f * std::sin(u * kPi * 4.0f), 0, 0});
  });
}

// The lab: a table of flasks and a chalkboard; a little wheel spins and the
// flasks bubble while a bee studies.
bool MakeLab(sJobContext& context) {
  cItemJob job(context, "lab_w1", "lab_w1_tx", 128);
  const int32_t wood = job.Region(32, 32, [](float s, float t) { return paint::Planks(0xFF9A6A40, s, t, 5.0f); });
  const int32_t leg = job.Region(16, 32, [](float s, float t) { return paint::Wood(0xFF6A4A2E, s, t, 4); });
  const int32_t glass = job.Region(16, 16, [](float s, float t) { return WithAlpha(MixColor(0xFFDDEEF6, 0xFFFFFFFF, s * t), 200); });
  const uint32_t liquids[3] = {0xFF5AD85A, 0xFFF060B0, 0xFF5A9AF0};
  int32_t liquid[3];
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = liquids[i];
    liquid[i] = job.Region(16, 16, [c](float s, float t) { return shape::Mottle(c, s, t, 5, 0.1f); });
  }
  const int32_t chalk = job.Region(64, 32, [](float s, float t) {
    uint32_t c = shape::Mottle(0xFF2A3A30, s, t, 6, 0.06f);
    // Chalk sums: a few pale strokes.
    const float stroke = std::fabs(std::sin(s * 40.0f) * 0.5f + std::sin(t * 9.0f + s * 3.0f) * 0.5f);
    if (std::fmod(t * 5.0f, 1.0f) < 0.45f && stroke < 0.12f && s > 0.08f && s < 0.92f) c = 0xFFE8E8DC;
    return MixColor(c, 0xFF8A5A34, SmoothStep(0.9f, 0.95f, std::fmax(std::fabs(s - 0.5f), std::fabs(t - 0.5f)) * 2.0f));
  });
  const int32_t brass = job.Region(16, 16, [](float s, float t) { return paint::Metal(0xFFD8A848, s, t); });
  sPart& p = job.Part("items/lab_w1", "item", "lab");
  const int32_t wheel = p.rig.Add("wheel", 0, {2.6f, 5.4f, -1.2f});
  int32_t bubbles[3];
  p.rig.Add("ref", 0, {0, 2.0f, 0});
  p.rig.Add("anim_pos_lab", 0, {-0.6f, 0.0f, 2.4f});
  job.Shadow(p, {0, 0, 0.5f}, 6.0f);
  cMesh& m = *p.mesh;
  m.RoundedBox(cItemJob::At(p, {0, 3.3f, -1.0f}, 0, wood), {3.8f, 0.2f, 1.6f}, 0.2f, 6);
  for (float x : {-3.4f, 3.4f}) {
    for (float z : {-2.3f, 0.3f}) m.Tube(cItemJob::At(p, {}, 0, leg), {{x, 0, z}, {x, 3.15f, z}}, {0.2f, 0.2f}, 6);
  }
  for (int i = 0; i < 3; ++i) {
    const sVec3 at{-2.4f + i * 1.6f, 3.5f, -1.0f + 0.3f * (i % 2)};
    m.Lathe(cItemJob::Up(p, at, 0, liquid[i]), {{0.0f, 0.0f}, {0.0f, 0.7f}, {0.5f, 0.65f}, {0.9f, 0.2f}}, 14);
    m.Lathe(cItemJob::Up(p, at, 0, glass), {{0.0f, 0.75f}, {0.6f, 0.72f}, {1.0f, 0.25f}, {1.7f, 0.22f}, {1.8f, 0.3f}}, 14);
    bubbles[i] = p.rig.Add("bubble_" + std::to_string(i), 0, at + sVec3{0, 0.7f, 0});
    m.Ellipsoid(cItemJob::At(p, at + sVec3{0, 0.7f, 0}, bubbles[i], liquid[i], {}, {0.16f, 0.16f, 0.16f}), 8, 6);
  }
  // The apparatus: a brass stand with a wheel.
  m.Tube(cItemJob::At(p, {}, 0, brass), {{2.6f, 3.5f, -1.2f}, {2.6f, 5.4f, -1.2f}}, {0.1f, 0.08f}, 6);
  m.Torus(cItemJob::At(p, {2.6f, 5.4f, -1.1f}, wheel, brass), 0.8f, 0.08f, 16, 6);
  for (int i = 0; i < 3; ++i) {
    const float a = i * 60.0f * kDegree;
    m.Tube(cItemJob::At(p, {}, wheel, brass), {sVec3{2.6f - 0.8f * std::cos(a), 5.4f - 0.8f * std::sin(a), -1.1f}, sVec3{2.6f + 0.8f * std::cos(a), 5.4f + 0.8f * std::sin(a), -1.1f}}, {0.05f, 0.05f}, 4);
  }
  // The chalkboard on its easel, left of the table.
  m.RoundedBox(cItemJob::At(p, {-5.2f, 4.2f, -0.6f}, 0, chalk, {-8, 25, 0}), {1.9f, 1.4f, 0.08f}, 0.1f, 6);
  for (float x : {-6.6f, -3.8f}) m.Tube(cItemJob::At(p, {}, 0, leg), {{x, 0, 0.1f}, {x * 0.98f, 5.6f, -0.7f}}, {0.12f, 0.1f}, 5);
  if (!job.Finish()) return false;
  if (!job.Animate(p, "items/lab_w1", 0, 24, kOnce, [&](sPose& pose, float u) {
        for (int i = 0; i < 3; ++i) Shift(pose, bubbles[i], {0, 0.5f * Arch(std::fmod(u * 2.0f + i * 0.3f, 1.0f)), 0});
        Turn(pose, wheel, {0, 0, 90.0f * Arch(u)});
      })) {
    return false;
  }
  return job.Animate(p, "items/lab_w1_train", 1, 45, kOnce, [&](sPose& pose, float u) {
    for (int i = 0; i < 3; ++i) Shift(pose, bubbles[i], {0, 0.9f * Arch(std::fmod(u * 3.0f + i * 0.33f, 1.0f)), 0});
    Turn(pose, wheel, {0, 0, -720.0f * shape::Ease(u)});
  });
}

// The rest place beside the hive: two posts for the hammock the game hangs
// from them, an awning over it and a sign that turns from sun to moon.
bool MakeRest(sJobContext& context) {
  cItemJob job(context, "hive_w1_rest", "hive_rest", 128);
  const int32_t post = job.Region(16, 64, [](float s, float t) { return paint::Wood(0xFF7A5430, s, t, 3); });
  const int32_t awning = job.Region(64, 32, [](float s, float t) {
    const bool stripe = static_cast<int>(std::floor(s * 10.0f)) % 2 == 0;
    return shape::Mottle(stripe ? 0xFFF6E8C8 : 0xFF3A8AB0, s, t, 3, 0.05f);
  });
  const int32_t sign = job.Region(64, 32, [](float s, float t) {
    // Sun on one half, moon and stars on the other.
    const bool night = s > 0.5f;
    const float x = (std::fmod(s * 2.0f, 1.0f) - 0.5f) * 2.0f, y = (t - 0.5f) * 2.0f;
    uint32_t c = night ? 0xFF1E2A5A : 0xFF8AC8F0;
    if (night) {
      if (std::hypot(x + 0.1f, y) < 0.55f && std::hypot(x + 0.35f, y - 0.15f) > 0.5f) c = 0xFFF6E8A0;
      if (ValueNoise2(s * 40.0f, t * 20.0f, 7) > 0.85f) c = 0xFFFFFFFF;
    } else if (std::hypot(x, y) < 0.5f) {
      c = 0xFFFFD24A;
    }
    return MixColor(c, 0xFF7A5430, SmoothStep(0.86f, 0.92f, std::fmax(std::fabs(x), std::fabs(y))));
  });
  sPart& p = job.Part("items/hive_w1_rest", "item", "rest");
  // The hammock's hooks, where the game's rest prop (built 1/0.7 large) hangs from.
  const sVec3 spot{0, 0, 1.6f};
  const sWorldPoint across = TrainingAcross("hive_w1_rest");
  const sVec3 side = Normalize(job.Local(across));
  const float reach = kHookSpan / kTrainingScale, hook = kHookHeight / kTrainingScale;
  const int32_t turn = p.rig.Add("sign", 0, spot + sVec3{0, 0, 2.6f});
  p.rig.Add("ref", 0, spot + sVec3{0, 2.0f, 0});
  p.rig.Add("anim_pos_rest", 0, spot);
  job.Shadow(p, spot, 6.0f);
  cMesh& m = *p.mesh;
  for (float s : {-1.0f, 1.0f}) {
    const sVec3 base = spot + side * (s * (reach + 0.35f));
    m.RoundedBox(cItemJob::At(p, base + sVec3{0, hook * 0.62f, 0}, 0, post), {0.3f, hook * 0.62f, 0.3f}, 0.2f, 5);
  }
  const float yaw = std::atan2(-side.z, side.x) / kDegree;
  m.RoundedBox(cItemJob::At(p, spot + sVec3{0, hook * 1.24f + 0.2f, 0}, 0, post, {0, yaw, 0}), {reach + 0.8f, 0.22f, 0.25f}, 0.2f, 5);
  m.RoundedBox(cItemJob::At(p, spot + sVec3{0, hook * 1.24f + 0.9f, 0}, 0, awning, {0, yaw, 0}), {reach + 1.2f, 0.22f, 1.8f}, 0.3f, 8);
  // The sign on its own post in front: a board that turns over.
  m.Tube(cItemJob::At(p, {}, 0, post), {spot + sVec3{0, 0, 2.6f}, spot + sVec3{0, 2.2f, 2.6f}}, {0.12f, 0.12f}, 5);
  m.RoundedBox(cItemJob::At(p, spot + sVec3{0, 2.8f, 2.6f}, turn, sign), {0.9f, 0.6f, 0.06f}, 0.25f, 6);
  if (!job.Finish()) return false;
  if (!job.Animate(p, "items/hive_w1_rest", 0, 24, kOnce, [&](sPose& pose, float u) {
        Turn(pose, turn, {0, 25.0f * Wobble(u, 2.0f), 0});
      })) {
    return false;
  }
  return job.Animate(p, "items/hive_w1_rest_train", 1, 45, kOnce, [&](sPose& pose, float u) {
    Turn(pose, turn, {0, 180.0f * shape::Ease(u), 0});
  });
}

}  // namespace

void AddItemJobs(cJobList& jobs) {
  for (int32_t kind = 0; kind < 8; ++kind) {
    jobs.Add("seed bag " + std::to_string(kind), [kind](sJobContext& context) { return MakeSeedBag(context, kind); });
  }
  jobs.Add("tap", MakeTap);
  jobs.Add("well", MakeWell);
  jobs.Add("pump", MakePump);
  jobs.Add("water tower", MakeTower);
  jobs.Add("trash can", MakeTrashCan);
  jobs.Add("compost bin", MakeCompostBin);
  jobs.Add("hive", MakeHive);
  jobs.Add("funnel", MakeFunnel);
  jobs.Add("honey meter", MakeMeter);
  jobs.Add("gym", MakeGym);
  jobs.Add("lab", MakeLab);
  jobs.Add("rest place", MakeRest);
  jobs.Add("training bees", MakeTrainingBees);
  jobs.Add("training props", MakeTrainingProps);
}
