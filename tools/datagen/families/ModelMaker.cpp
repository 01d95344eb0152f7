/*
 * Turns rigs and poses into the text models, textures and animations the tool writes. The rotation
 * matrices carry all the posing: SolvePose walks a rig from parents to children and gives the
 * frame of every node, BakePose presses one pose into the mesh and the pivots, and KeysFor
 * expresses other poses relative to that baked one. WriteModel therefore goes with the rig
 * BakePose returned, while WriteAnimation needs the rig as built plus the same baked pose. The
 * writers add to the manifest only after their file is written. The shape helpers at the end
 * supply a disc, its shading and easing.
 */
#include "families/ModelMaker.h"

#include <cmath>

#include "kit/Noise.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDegree = kPi / 180.0f;
}  // namespace

// The nine numbers are stored row by row, and vectors are columns on the right.
sVec3 sTurn::operator*(sVec3 v) const {
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
          m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// The right-hand turn acts first: (a * b) * v equals a * (b * v). SolvePose relies on this when it
// puts a child's turn inside its parent's.
sTurn sTurn::operator*(const sTurn& o) const {
  sTurn out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[r * 3 + c] = m[r * 3] * o.m[c] + m[r * 3 + 1] * o.m[3 + c] + m[r * 3 + 2] * o.m[6 + c];
    }
  }
  return out;
}

// For a pure rotation the transpose is the inverse, which is how KeysFor undoes a turn.
sTurn sTurn::Transposed() const {
  sTurn out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) out.m[r * 3 + c] = m[c * 3 + r];
  }
  return out;
}

sTurn sTurn::FromEuler(sVec3 degrees) {
  // The columns are the turned axes.
  const sVec3 x = RotateEuler({1, 0, 0}, degrees), y = RotateEuler({0, 1, 0}, degrees),
              z = RotateEuler({0, 0, 1}, degrees);
  sTurn out;
  out.m = {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
  return out;
}

// The axis is normalized first, since another length would scale and skew the result. A turn of 90
// degrees about +y takes +z to +x.
sTurn sTurn::About(sVec3 axis, float degrees) {
  const sVec3 a = Normalize(axis);
  const float c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree), k = 1.0f - c;
  sTurn out;
  out.m = {c + a.x * a.x * k,       a.x * a.y * k - a.z * s, a.x * a.z * k + a.y * s,
           a.y * a.x * k + a.z * s, c + a.y * a.y * k,       a.y * a.z * k - a.x * s,
           a.z * a.x * k - a.y * s, a.z * a.y * k + a.x * s, c + a.z * a.z * k};
  return out;
}

sVec3 sTurn::ToEuler() const {
  // m = Rz * Ry * Rx.
  const float sy = std::fmax(-1.0f, std::fmin(1.0f, -m[6]));
  const float y = std::asin(sy);
  float x, z;
  if (std::fabs(sy) < 0.9999f) {
    x = std::atan2(m[7], m[8]);
    z = std::atan2(m[3], m[0]);
  } else {
    // With y within about 0.8 degrees of +-90, x and z turn about the same line and only their
    // combination can be told. So z is set to 0 and x takes the whole turn.
    x = std::atan2(-m[5], m[4]);
    z = 0.0f;
  }
  return sVec3{x, y, z} * (1.0f / kDegree);
}

// Pivots are given in model space, not relative to the parent; a negative parent makes a root. A
// parent must be added before its children, because SolvePose and KeysFor read its result while
// going up the indices.
int32_t cRig::Add(const std::string& name, int32_t parent, sVec3 pivot) {
  m_Names.push_back(name);
  m_Parents.push_back(parent);
  m_Pivots.push_back(pivot);
  return static_cast<int32_t>(m_Names.size()) - 1;
}

int32_t cRig::Find(const std::string& name) const {
  for (size_t i = 0; i < m_Names.size(); ++i) {
    if (m_Names[i] == name) return static_cast<int32_t>(i);
  }
  return -1;
}

// The file wants offsets from the parent: a parent at height 2 and a child at height 5 give the
// child 3.
std::vector<sRigNode> cRig::Nodes() const {
  std::vector<sRigNode> out;
  for (size_t i = 0; i < Size(); ++i) {
    const int32_t p = m_Parents[i];
    out.push_back({m_Names[i], p < 0 ? "Scene_Root" : m_Names[static_cast<size_t>(p)],
                   p < 0 ? m_Pivots[i] : m_Pivots[i] - m_Pivots[static_cast<size_t>(p)]});
  }
  return out;
}

// A node's frame says where its pivot lands and how it is turned in model space, so a built point
// v goes to origin + turn * (v - pivot). The shift is measured in the parent's turned frame, and
// nodes beyond the end of the pose's lists stay unmoved.
std::vector<sNodeFrame> SolvePose(const cRig& rig, const sPose& pose) {
  std::vector<sNodeFrame> frames(rig.Size());
  for (size_t i = 0; i < rig.Size(); ++i) {
    const int32_t p = rig.Parent(i);
    const sTurn local = sTurn::FromEuler(i < pose.turn.size() ? pose.turn[i] : sVec3{});
    const sVec3 shift = i < pose.shift.size() ? pose.shift[i] : sVec3{};
    if (p < 0) {
      frames[i] = {rig.Pivot(i) + shift, local};
    } else {
      const sNodeFrame& up = frames[static_cast<size_t>(p)];
      frames[i] = {up.origin + up.turn * (rig.Pivot(i) - rig.Pivot(static_cast<size_t>(p)) + shift), up.turn * local};
    }
  }
  return frames;
}

cRig BakePose(const cRig& rig, const sPose& pose, cMesh& mesh, size_t first) {
  const std::vector<sNodeFrame> frames = SolvePose(rig, pose);
  mesh.Reweigh(first, [&](sMeshVertex& v) {
    sVec3 p{}, n{};
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
      if (v.bones[k] < 0 || v.weights[k] <= 0.0f) continue;
      const auto b = static_cast<size_t>(v.bones[k]);
      p = p + (frames[b].origin + frames[b].turn * (v.position - rig.Pivot(b))) * v.weights[k];
      n = n + (frames[b].turn * v.normal) * v.weights[k];
      total += v.weights[k];
    }
    // A vertex without a weighted bone stays where it was built. For the others, dividing by the
    // total keeps weights that don't sum to 1 from pulling the point toward the origin.
    if (total <= 0.0f) return;
    v.position = p * (1.0f / total);
    v.normal = Normalize(n);
  });
  cRig out = rig;
  // Only the pivots move; the baked turns live on in the vertices alone, so the new rig rests
  // unturned.
  for (size_t i = 0; i < rig.Size(); ++i) out.SetPivot(i, frames[i].origin);
  return out;
}

std::vector<sNodePose> KeysFor(const cRig& rig, const sPose& baked, const sPose& target) {
  const std::vector<sNodeFrame> rest = SolvePose(rig, baked), goal = SolvePose(rig, target);
  // The baked model's node i must map a point u (relative to its baked
  // pivot) to where the target pose puts the built point it came from.
  std::vector<sTurn> world(rig.Size());
  std::vector<sNodePose> keys(rig.Size());
  for (size_t i = 0; i < rig.Size(); ++i) {
    // Undoes the baked turn, then applies the target's: baked at 30 degrees about y and aimed at
    // 50, the node turns by 20.
    world[i] = goal[i].turn * rest[i].turn.Transposed();
    const int32_t p = rig.Parent(i);
    if (p < 0) {
      keys[i] = {goal[i].origin - rest[i].origin, world[i].ToEuler()};
    } else {
      const auto up = static_cast<size_t>(p);
      const sTurn back = world[up].Transposed();
      keys[i].rotation = (back * world[i]).ToEuler();
      // The change of the offset from the parent, seen in the parent's own frame. A target equal
      // to the baked pose gives zero keys throughout.
      keys[i].position = back * (goal[i].origin - goal[up].origin) - (rest[i].origin - rest[up].origin);
    }
  }
  return keys;
}

// Moves node 0 so that its pivot lands on `at`; its descendants follow, but another root would
// stay behind. An empty rig gives an empty pose.
sPose Placed(const cRig& rig, sVec3 at, float yaw) {
  sPose pose(rig.Size());
  if (rig.Size()) {
    pose.shift[0] = at - rig.Pivot(0);
    pose.turn[0] = {0, yaw, 0};
  }
  return pose;
}

bool WriteAtlas(sJobContext& context, const cAtlas& atlas, const std::string& texture, int32_t size,
                cImage& picture, std::vector<std::array<float, 4>>& rects) {
  if (texture.size() != 9) return context.Fail("texture name " + texture + " is not nine characters");
  if (!atlas.Build(size, picture, rects)) return context.Fail("the atlas of " + texture + " is too small");
  if (!picture.WriteTtx(context.Out("Textures/" + texture + ".ttx"))) return context.Fail("cannot write " + texture);
  context.manifest.Add("texture", texture, std::to_string(size) + " " + std::to_string(size));
  return true;
}

bool WriteTexture(sJobContext& context, const std::string& texture, int32_t width, int32_t height,
                  const cAtlas::Painter& paint, cImage& picture) {
  if (texture.size() != 9) return context.Fail("texture name " + texture + " is not nine characters");
  picture = cImage(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Sampled at pixel centres: a width of 4 asks for 0.125, 0.375, 0.625 and 0.875, so the
      // painter gets neither 0 nor 1.
      picture.Set(x, y, paint((x + 0.5f) / static_cast<float>(width), (y + 0.5f) / static_cast<float>(height)));
    }
  }
  if (!picture.WriteTtx(context.Out("Textures/" + texture + ".ttx"))) return context.Fail("cannot write " + texture);
  context.manifest.Add("texture", texture, std::to_string(width) + " " + std::to_string(height));
  return true;
}

bool WriteModel(sJobContext& context, const std::string& name, const std::string& family, const cRig& rig,
                const std::shared_ptr<cMesh>& mesh, const std::string& meshName, const cImage& picture) {
  if (mesh->GetVertexCount() > 65535) return context.Fail(name + " has more vertices than a mesh holds");
  if (mesh->GetClusters().size() > 31) return context.Fail(name + " has more clusters than a mesh holds");
  // The animations find nodes by name: the mesh node must not share one.
  if (rig.Find(meshName) >= 0) return context.Fail(name + " names its mesh like one of its nodes");
  if (!mesh->WriteText(context.Out("Models/" + name + ".t3dt"), rig.Nodes(), meshName)) {
    return context.Fail("cannot write " + name);
  }
  context.manifest.Add("model", name, family);
  sPreview preview;
  preview.name = name;
  preview.mesh = mesh;
  preview.picture = picture;
  context.manifest.AddPreview(std::move(preview));
  return true;
}

bool WriteAnimation(sJobContext& context, const std::string& name, const std::string& model, int32_t index,
                    const cRig& rig, const sPose& baked, const std::string& meshName, int32_t frames, eEnding ending,
                    const std::function<sPose(int32_t frame)>& pose) {
  std::vector<std::vector<sNodePose>> keys;
  // Both ends count, so 30 frames take 31 poses. They are solved up front because KeysFor yields
  // all nodes of a frame at once, while the writer asks for one node and frame at a time.
  for (int32_t f = 0; f <= frames; ++f) keys.push_back(KeysFor(rig, baked, pose(f)));
  // The same pivots BakePose gave the model, found again without touching the mesh.
  const cRig rest = [&] {
    cRig out = rig;
    const std::vector<sNodeFrame> at = SolvePose(rig, baked);
    for (size_t i = 0; i < rig.Size(); ++i) out.SetPivot(i, at[i].origin);
    return out;
  }();
  const bool ok = WriteAnimationText(
      context.Out("Models/" + name + ".tant"), rest.Nodes(), meshName, frames,
      [&](int32_t node, int32_t frame) { return keys[static_cast<size_t>(frame)][static_cast<size_t>(node)]; },
      ending == kLoop);
  if (!ok) return context.Fail("cannot write " + name);
  // Indexed by the ending, so the order must match eEnding. The file itself only learns whether
  // the animation loops; the manifest tells the other endings apart.
  const char* const words[] = {"", " once", " spin"};
  context.manifest.Add("animation", name, model + " " + std::to_string(index) + " " + std::to_string(frames) + words[ending]);
  return true;
}

namespace shape {

void Disc(cMesh& mesh, const sPlacement& where, float radius, int32_t segments) {
  mesh.AddSurface(
      where,
      [=](float s, float t) {
        // s runs backwards round the circle so that the surface's winding agrees with its downward
        // normal; t runs from the middle to the rim.
        const float a = -s * 2.0f * kPi;
        return sVec3{t * radius * std::cos(a), 0.0f, t * radius * std::sin(a)};
      },
      [](float, float) { return sVec3{0, -1, 0}; }, segments, 3);
}

// Alpha is 150 up to t = 0.15, 75 at 0.575 and 0 at the rim, so the edge of the disc doesn't show.
uint32_t Shadow(float, float t) {
  const float a = 1.0f - SmoothStep(0.15f, 1.0f, t);
  return WithAlpha(0xFF000000u, static_cast<uint32_t>(std::lround(150.0f * a)));
}

uint32_t Mottle(uint32_t base, float s, float t, uint32_t seed, float depth, float scale) {
  // Noise of 0.5 leaves the base colour as it is; with depth 0.2, noise of 0.25 darkens it to 0.9.
  return ShadeColor(base, 1.0f - depth + 2.0f * depth * FractalNoise2(s * scale, t * scale, seed, 2));
}

// Starts and stops with no speed, and holds its end values outside 0 to 1: 0.25 gives about 0.16,
// 0.5 gives 0.5.
float Ease(float t) {
  t = std::fmin(std::fmax(t, 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace shape
