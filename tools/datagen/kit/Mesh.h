#pragma once
// The mesh kit: parametric surfaces (ellipsoid, lathe, tube, blade, rounded
// box, torus, extrusion) placed in a model, each bound to the bones of a rig
// and painted from one rectangle of a texture atlas, and the text model and
// animation files the engine converts.
//
// Models are authored right-handed: y up, +z forward, triangles
// counter-clockwise seen from outside. Texture coordinates run from the
// picture's top-left corner.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/Vector.h"

struct sMeshVertex {
  sVec3 position;
  sVec3 normal;
  float u = 0, v = 0;      // in the atlas, once placed
  int32_t region = -1;     // the atlas rectangle the vertex's (u, v) is relative to until then
  std::array<int32_t, 4> bones{-1, -1, -1, -1};
  std::array<float, 4> weights{0, 0, 0, 0};
};

struct sMeshTriangle {
  uint32_t corners[3];
  int32_t cluster;
};

// Where a surface goes: its frame in the model, the bone it follows, the
// cluster (named subset) it joins and the atlas rectangle it is painted from.
struct sPlacement {
  sVec3 at;
  sVec3 turn;  // degrees, about x, then y, then z
  sVec3 size{1, 1, 1};
  int32_t bone = 0;
  int32_t cluster = 0;
  int32_t region = 0;
};

// A rig node: a bone or the one mesh node, in file order; parents come first.
struct sRigNode {
  std::string name;
  std::string parent;  // "Scene_Root" for the top
  sVec3 position;      // neutral translation, relative to the parent
};

class cMesh {
 public:
  using Surface = std::function<sVec3(float s, float t)>;

  int32_t AddCluster(const std::string& name, const std::string& texture);

  // A surface over s (around, wrapping when closed) and t (along) in [0, 1]
  // with the given steps; `inside(s, t)` is a point the outside faces away
  // from. Normals come from the surface; triangles of no area are dropped.
  void AddSurface(const sPlacement& where, const Surface& surface, const Surface& inside, int32_t stepsS,
                  int32_t stepsT);

  // The polar axis is local +z: t = 0 is the front pole, t = 1 the back one.
  // `bump` raises the radius by a fraction at a unit direction.
  void Ellipsoid(const sPlacement& where, int32_t segments, int32_t rings,
                 const std::function<float(sVec3)>& bump = nullptr);
  // Profile points (z along the axis, radius), revolved about local z.
  void Lathe(const sPlacement& where, const std::vector<std::pair<float, float>>& profile, int32_t segments);
  // A round tube through local points with a radius at each, closed at both ends.
  void Tube(const sPlacement& where, const std::vector<sVec3>& path, const std::vector<float>& radius,
            int32_t segments);
  // A flat leaf along local +x, `length` long, in the local xz plane, with
  // half-width width x shape(s) at s along it; both faces drawn.
  void Blade(const sPlacement& where, float length, float width, const std::function<float(float)>& shape,
             int32_t steps);
  // A box of half sizes `half` whose edges round off by `roundness` (0 sharp, 1 an ellipsoid).
  void RoundedBox(const sPlacement& where, sVec3 half, float roundness, int32_t steps);
  // A ring about local z: major radius, tube radius.
  void Torus(const sPlacement& where, float major, float minor, int32_t segments, int32_t sides);
  // A star-shaped outline in local xy (counter-clockwise seen from +z), from z = 0 to z = depth, capped.
  void Extrude(const sPlacement& where, const std::vector<std::pair<float, float>>& outline, float depth);

  // Every vertex added from `first` on goes through the function (model
  // space): to get its bone weights, or to move with a pose baked in.
  void Reweigh(size_t first, const std::function<void(sMeshVertex&)>& weigh);

  // Moves each vertex's (u, v) from its region's unit square into the atlas.
  void PlaceInAtlas(const std::vector<std::array<float, 4>>& rects);

  size_t GetVertexCount() const { return m_Vertices.size(); }
  const std::vector<sMeshVertex>& GetVertices() const { return m_Vertices; }
  const std::vector<sMeshTriangle>& GetTriangles() const { return m_Triangles; }
  const std::vector<std::pair<std::string, std::string>>& GetClusters() const { return m_Clusters; }

  // The text model: the rig's nodes, then the mesh node named `meshName`
  // skinned by every bone of the rig. False when the file cannot be written.
  bool WriteText(const std::string& path, const std::vector<sRigNode>& rig, const std::string& meshName) const;

 private:
  std::vector<sMeshVertex> m_Vertices;
  std::vector<sMeshTriangle> m_Triangles;
  std::vector<std::pair<std::string, std::string>> m_Clusters;  // name, nine-character texture name
};

// One key of a node in an animation: translation relative to the parent and
// rotation in degrees, in the model's authoring frame.
struct sNodePose {
  sVec3 position;
  sVec3 rotation;
};

// An animation of `frames` frames at 15 frames a second: pose(node, frame)
// for frame 0 to frames - 1; a loop's last key repeats the first, so it
// closes, while a one-shot's last key is pose(node, frames), the pose it
// comes to rest in. Every node of the rig is keyed.
bool WriteAnimationText(const std::string& path, const std::vector<sRigNode>& rig, const std::string& meshName,
                        int32_t frames, const std::function<sNodePose(int32_t node, int32_t frame)>& pose,
                        bool loop = true);

// Writes text lines with CR LF; the numbers in the C locale whatever the user's.
std::string FormatNumber(float value);
bool WriteTextFile(const std::string& path, const std::string& text);
