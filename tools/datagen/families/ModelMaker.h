#pragma once
// What the model families share: a rig of named nodes, poses on it (solved,
// baked into a mesh, turned into animation keys), and the writing of a
// model, its texture and its animations with their manifest lines and
// contact-sheet previews.
//
// Poses are given in the frame a model is built in (y up, +z forward); a
// mesh may be built in one shape and baked into another, so that the model
// rests in the shape its animations come to.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Atlas.h"
#include "kit/Jobs.h"
#include "kit/Mesh.h"

// A rotation as a 3 x 3 matrix acting on column vectors.
struct sTurn {
  std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  sVec3 operator*(sVec3 v) const;
  sTurn operator*(const sTurn& o) const;
  sTurn Transposed() const;
  // The turn of RotateEuler (degrees about x, then y, then z) and back.
  static sTurn FromEuler(sVec3 degrees);
  static sTurn About(sVec3 axis, float degrees);
  sVec3 ToEuler() const;
};

class cRig {
 public:
  // A node with its pivot in model space; parent -1 hangs it from the scene root.
  int32_t Add(const std::string& name, int32_t parent, sVec3 pivot);
  int32_t Find(const std::string& name) const;
  size_t Size() const { return m_Names.size(); }
  const std::string& Name(size_t i) const { return m_Names[i]; }
  int32_t Parent(size_t i) const { return m_Parents[i]; }
  sVec3 Pivot(size_t i) const { return m_Pivots[i]; }
  void SetPivot(size_t i, sVec3 pivot) { m_Pivots[i] = pivot; }
  // The nodes as the model file writes them: positions relative to the parent.
  std::vector<sRigNode> Nodes() const;

 private:
  std::vector<std::string> m_Names;
  std::vector<int32_t> m_Parents;
  std::vector<sVec3> m_Pivots;
};

// Each node's turn (degrees) and shift of its pivot, in its parent's frame.
struct sPose {
  std::vector<sVec3> turn;
  std::vector<sVec3> shift;
  explicit sPose(size_t nodes = 0) : turn(nodes), shift(nodes) {}
};

// Where each node's frame lies in model space under a pose: a point u
// relative to the node's pivot goes to origin + turn * u.
struct sNodeFrame {
  sVec3 origin;
  sTurn turn;
};
std::vector<sNodeFrame> SolvePose(const cRig& rig, const sPose& pose);

// Moves the mesh's vertices from `first` on by the pose (weighted by their
// bones) and gives the rig whose pivots are where the pose put them.
cRig BakePose(const cRig& rig, const sPose& pose, cMesh& mesh, size_t first = 0);

// The keys that show `target` on a model baked from `rig` with `baked`:
// one per node of the rig, offsets and turns from the baked rest pose.
std::vector<sNodePose> KeysFor(const cRig& rig, const sPose& baked, const sPose& target);

// The rest pose of a model built about its origin and set down elsewhere:
// node 0 (the root) moved to `at` and turned `yaw` degrees about the vertical.
sPose Placed(const cRig& rig, sVec3 at, float yaw);

// Writes the texture (nine characters) and lists it; `rects` come back for
// the meshes painted from it.
bool WriteAtlas(sJobContext& context, const cAtlas& atlas, const std::string& texture, int32_t size,
                cImage& picture, std::vector<std::array<float, 4>>& rects);

// Paints a texture of its own (one that wraps, not an atlas region) from
// (s, t) in [0, 1) at each pixel's centre, and writes and lists it.
bool WriteTexture(sJobContext& context, const std::string& texture, int32_t width, int32_t height,
                  const cAtlas::Painter& paint, cImage& picture);

// Writes the text model "Models/<name>.t3dt" (one mesh node, skinned by
// every node of the rig), lists it with its family word and adds its preview.
bool WriteModel(sJobContext& context, const std::string& name, const std::string& family, const cRig& rig,
                const std::shared_ptr<cMesh>& mesh, const std::string& meshName, const cImage& picture);

// How an animation ends: a loop's last key repeats its first; a one-shot
// rests in its last pose; a spin is a loop whose last pose is its first
// turned by the model's own symmetry (sails a quarter turn on).
enum eEnding { kLoop, kOnce, kSpin };

// Writes "Models/<name>.tant" for a model baked from `rig` with `baked`:
// pose(frame) for frames 0 to `frames`, at 15 a second, listed as animation
// `index` of `model`.
bool WriteAnimation(sJobContext& context, const std::string& name, const std::string& model, int32_t index,
                    const cRig& rig, const sPose& baked, const std::string& meshName, int32_t frames, eEnding ending,
                    const std::function<sPose(int32_t frame)>& pose);

// Surfaces and painters the families share.
namespace shape {
// A flat disc facing up (+y) at height y, radius r, for soft shadows and lids.
void Disc(cMesh& mesh, const sPlacement& where, float radius, int32_t segments);
// A soft round shadow: black, dense in the middle, gone at the rim.
uint32_t Shadow(float s, float t);
// Colour with a gentle low-frequency mottle.
uint32_t Mottle(uint32_t base, float s, float t, uint32_t seed, float depth, float scale = 4.0f);
float Ease(float t);  // smooth 0 to 1
}  // namespace shape
