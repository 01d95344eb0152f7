// Model files: the text form the art pipeline writes, converted once into
// the binary form that every later load reads. A malformed file builds no
// node at all: what a failed load made is taken down again and the reason
// is logged, and a text file that fails to convert is kept for mending.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Numbers.h"
#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "core/cHashTable.h"
#include "graphics/ModelFileIo.h"
#include "graphics/Vertices.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSkin.h"
#include "graphics/cTexture.h"

namespace {
// Radians in one degree: 180 in the file becomes about 3.14159 before it reaches MatrixSetEuler.
constexpr float kDegrees = 2.0f * 3.14159265358979f / 360.0f;
constexpr int32_t kNameField = 128;
// Size of one sVertexNormalColorTex: eight floats and one 32-bit color, nine times four bytes.
// Vertices are copied to and from the file as raw bytes, so a change to that struct changes the
// file format and must change this number.
constexpr int32_t kVertexBytes = 36;
// Size of one cSkin::sSkinVertex record. The records are copied raw as well, so this number has to
// follow the struct.
constexpr int32_t kSkinVertexBytes = 56;
// Name length, matrix, parent index and mesh flag: the least a node record holds.
constexpr int32_t kNodeRecordBytes = 4 + 64 + 4 + 4;
// Index count and the two name fields: the least a subset record holds.
constexpr int32_t kSubsetRecordBytes = 4 + 2 * kNameField;
// Six bytes of 16-bit indices a triangle, within the largest block there is.
constexpr int32_t kMaxTriangles = kMemMaxBlock / 6;
const char* const kMeshMaterial = "SYSTEM/blendedlighted";

// An empty line is blank, because the loop finds nothing against it. Commas count as blank too, so
// a line of separators alone is skipped and takes up no place in a block.
bool IsBlank(const cString& line) {
  for (int32_t i = 0; i < line.GetLength(); ++i) {
    const char c = line[i];
    if (c != ' ' && c != '\t' && c != ',' && c != '\r') return false;
  }
  return true;
}

bool IsNodeWord(const cString& word) {
  return word.Equals("*MODEL") || word.Equals("*ROOT") || word.Equals("*BONE") || word.Equals("*MESH");
}

// The line as its keyword and arguments; a line without "*" is a data line.
void ParseLine(cCommand& command, const cString& line) {
  // A data line such as "1 2 3" is parsed as "*DATA 1 2 3", so its numbers become arguments 0 to 2
  // and both passes can tell lines apart by keyword alone. Only a "*" in the very first column
  // makes a keyword; one behind a space is data.
  if (line.GetLength() > 0 && line[0] == '*')
    command.Parse(false, cString(), 0, line);
  else
    command.Parse(false, cString(), 0, "*DATA " + line);
}
}  // namespace

// The nodes by name and by identity, so that a file of many nodes finds
// parents, deformers and places without searching the node list each time.
class cAnimatedObject::cNodeIndex : public cAllocated {
 public:
  // Keeps a reference to the node list, so the list must outlive the index. Places are taken once,
  // here: a node added to the list later is not found by Find.
  explicit cNodeIndex(const cArray<cBone*>& nodes) : m_Nodes(nodes) {
    m_Names.Resize(nodes.GetCount() > 16 ? nodes.GetCount() : 16);
    for (int32_t i = 0; i < nodes.GetCount(); ++i) AddName(i);
    m_Places.SetCount(nodes.GetCount());
    for (int32_t i = 0; i < nodes.GetCount(); ++i) m_Places[i] = sPlace{nodes[i], i};
    // Sorted by address, which Find needs for its binary search.
    std::sort(m_Places.begin(), m_Places.end(), [](const sPlace& a, const sPlace& b) { return a.node < b.node; });
  }
  // The table holds entries made by AddName, and they are freed here.
  ~cNodeIndex() { m_Names.DeleteAll(); }
  cNodeIndex(const cNodeIndex&) = delete;
  cNodeIndex& operator=(const cNodeIndex&) = delete;

  // The first node of the name, as FindNode gives it; -1 for none.
  int32_t FindName(const cString& name) const {
    const auto* entry = static_cast<const sName*>(m_Names.Find(name));
    // Linking can rename a node after its entry was filed, so the entry counts only while the node
    // still bears the name asked for.
    return entry && m_Nodes[entry->index]->GetName().Equals(name) ? entry->index : -1;
  }
  // Files the node's name when it is the first of it: a node linked under a
  // parent that holds its name already is given a raised one.
  void AddName(int32_t index) {
    const cString& name = m_Nodes[index]->GetName();
    // The first node filed under a name keeps it; a later one of the same name adds no entry and
    // can be reached only by its place.
    if (m_Names.Find(name)) return;
    auto* entry = TNEW sName();
    entry->SetName(name);
    entry->index = index;
    m_Names.Insert(entry);
  }
  // The node's place in the list; -1 when it is no node.
  int32_t Find(const cModule* node) const {
    const sPlace* at = std::lower_bound(m_Places.begin(), m_Places.end(), node,
                                        [](const sPlace& a, const cModule* n) { return a.node < n; });
    // The search gives the first address not below the one asked for, so equality must still be
    // tested. The model itself and a null pointer are not in the list and give -1.
    return at != m_Places.end() && at->node == node ? at->index : -1;
  }

 private:
  struct sName : cHashObject {
    int32_t index = 0;
  };
  struct sPlace {
    const cModule* node;
    int32_t index;
  };
  const cArray<cBone*>& m_Nodes;
  cHashTable m_Names;
  cArray<sPlace> m_Places;
};

// The state of one pass over a text model.
struct cAnimatedObject::sModelText {
  // The block that data lines currently belong to. The first pass opens the kinds up to kCluster,
  // the second opens kDeformers and kWeights; keywords of the other pass leave the block closed,
  // so their data lines are passed over.
  enum eBlock { kNone, kVertices, kTriangles, kNormals, kColors, kUvs, kCluster, kDeformers, kWeights };
  // Corners are held as 32-bit numbers, so that an out-of-range one survives until FinishMesh can
  // check and report it.
  struct sTriangle {
    int32_t corners[3];
    int32_t cluster;
  };
  // Clusters named in the file count from 1 to 31. Number 0 is kept for triangles that no cluster
  // names, which is why the arrays below hold one more.
  static constexpr int32_t kMaxClusters = 31;

  explicit sModelText(cAnimatedObject& owner) : object(owner) {}

  // Keeps the first reason only, with the line it arose on. It returns false so that a caller can
  // fail in one statement.
  bool Fail(const cString& reason) {
    if (error.IsEmpty()) error = "Line " + cString::FromInt(line, 0) + ": " + reason;
    return false;
  }
  // The first n arguments as finite numbers.
  bool Values(const cCommand& command, int32_t n, float* out) {
    // Extra arguments are ignored; too few fail before any is read.
    if (command.GetArgumentCount() < n) return Fail("too few values.");
    for (int32_t i = 0; i < n; ++i) {
      out[i] = command.GetArgNumber(i);
      if (!std::isfinite(out[i])) return Fail("a value is not a finite number.");
    }
    return true;
  }
  bool Name(const cCommand& command, cString& out) {
    if (command.GetArgumentCount() < 1) return Fail("too few values.");
    out = command.GetArgText(0);
    return true;
  }
  // A size of -1 opens a block without a limit, for clusters and deformers, whose length the file
  // does not give beforehand.
  void OpenBlock(eBlock kind, int32_t size, const char* word) {
    block = kind;
    blockSize = size;
    blockLines = 0;
    blockWord = word;
  }
  // The vertices and the triangles must be whole: short, they are a cut
  // file. A block of vertex fields may end early, leaving the rest unset.
  bool CloseBlock() {
    const bool counted = block == kVertices || block == kTriangles;
    // Closed before the count is judged, so a second call finds no block and succeeds. As an
    // example, "*VERTICES 8" followed by seven data lines fails here with "ends after 7 of 8
    // lines".
    block = kNone;
    if (counted && blockLines != blockSize) {
      return Fail(cString("the block of '") + blockWord + "' ends after " + cString::FromInt(blockLines, 0) + " of " +
                  cString::FromInt(blockSize, 0) + " lines.");
    }
    return true;
  }
  bool RoomForLine() {
    // Called before a data line is used. It keeps blockLines below the size of a counted block,
    // and so keeps the vertex writes inside the buffer.
    if (blockSize >= 0 && blockLines >= blockSize)
      return Fail(cString("more lines than the block of '") + blockWord + "' holds.");
    return true;
  }
  // Does no range check of its own: the mesh must be set, and i must come from a block that
  // RoomForLine has limited to the vertex count.
  sVertexNormalColorTex* Vertex(int32_t i) const {
    return reinterpret_cast<sVertexNormalColorTex*>(mesh->GetVertices()) + i;
  }

  bool FirstPassLine(const cCommand& command);
  bool FirstPassData(const cCommand& command);
  void StartMesh();
  bool FinishMesh();
  bool SecondPassLine(const cCommand& command);
  bool SecondPassData(const cCommand& command);

  cAnimatedObject& object;
  cString error;
  int32_t line = 0;
  cBone* node = nullptr;
  cSkin* mesh = nullptr;
  int32_t nodeIndex = -1;
  eBlock block = kNone;
  int32_t blockSize = 0;
  int32_t blockLines = 0;
  const char* blockWord = "";
  // The mesh being read in the first pass.
  bool hasVertices = false;
  bool hasIndices = false;
  int32_t vertexCount = 0;
  cArray<sTriangle> triangles;
  int32_t clusters = 0;
  cString clusterNames[kMaxClusters + 1];
  cString textures[kMaxClusters + 1];
  // The second pass: which nodes a "*PARENT" line named a parent for, how
  // deep each lies below the object, and the nodes by name.
  cArray<uint8_t> parentGiven;
  cArray<int32_t> depth;
  cNodeIndex* index = nullptr;
};

// Builds nodes and geometry from one keyword line. Links between nodes are left to the second
// pass, when the whole node list exists.
bool cAnimatedObject::sModelText::FirstPassLine(const cCommand& command) {
  const cString& word = command.GetCommandName();
  if (IsNodeWord(word)) {
    // The next node line is what ends a mesh, so the previous one is checked and built before its
    // state is replaced. ConvertModelText does the same for the last mesh of the file.
    if (!FinishMesh()) return false;
    cString name;
    if (!Name(command, name)) return false;
    auto* bone = TNEW cBone();
    object.m_Nodes.Add(bone);
    mesh = nullptr;
    if (word.Equals("*MESH")) {
      mesh = TNEW cSkin();
      bone->AddModel(mesh);
      bone->SetSaveable(true);
    }
    bone->SetName(name);
    node = bone;
    StartMesh();
    return true;
  }
  if (word.Equals("*DATA")) return FirstPassData(command);
  // Handled ahead of CloseBlock, so a texture line among data lines leaves their block open. The
  // texture goes to the latest cluster, or to number 0 when none has been named yet.
  if (word.Equals("*TEXTURE")) {
    if (!mesh) return Fail("'*TEXTURE' outside a mesh.");
    cString path;
    if (!Name(command, path)) return false;
    // The name starts 13 characters before the end, so a shorter path would give a negative start.
    // "maps/wall00001.tga" has 18 characters: the name starts at 5 and reads "wall00001".
    if (path.GetLength() < 13) return Fail("the texture path '" + path + "' is shorter than 13 characters.");
    // Nine characters of name, a dot and a three-letter extension end the path.
    textures[clusters] = path.Substring(path.GetLength() - 13, 9);
    return true;
  }
  // From here on a keyword ends the open block, even one this pass does not know. Data lines that
  // follow an unknown keyword are therefore ignored rather than read into the block before it.
  if (!CloseBlock()) return false;
  float v[4];
  if (word.Equals("*NEUTRALPOS")) {
    if (!node) return true;
    if (!Values(command, 3, v)) return false;
    // Negating x mirrors the model from the file's handedness. The same is done to vertices and
    // normals, and the three must stay in step.
    node->GetLocalMatrix().SetTranslation({-v[0], v[1], v[2]});
    return true;
  }
  if (word.Equals("*NEUTRALROT")) {
    if (!node) return true;
    if (!Values(command, 3, v)) return false;
    // Mirroring along x reverses turns about y and z and leaves turns about x as they are, hence
    // the two minus signs.
    MatrixSetEuler(node->GetLocalMatrix(), v[0] * kDegrees, -v[1] * kDegrees, -v[2] * kDegrees);
    return true;
  }
  const bool vertices = word.Equals("*VERTICES"), indices = word.Equals("*INDICES");
  const bool normals = word.Equals("*NORMALS"), colors = word.Equals("*VERTEXCOLORS"), uvs = word.Equals("*UVS");
  const bool cluster = word.Equals("*CLUSTER");
  if (!(vertices || indices || normals || colors || uvs || cluster)) return true;  // another pass's keyword
  if (!mesh) return Fail("'" + word + "' outside a mesh.");
  if (vertices) {
    if (hasVertices) return Fail("a second vertex block in one mesh.");
    if (!Values(command, 1, v)) return false;
    const int32_t n = TruncateToInt(v[0]);
    // Checked before the buffer is sized, since the count comes straight from the file.
    if (n < 0 || n > cModel::kMaxVertices16)
      return Fail("the vertex count " + cString::FromInt(n, 0) + " is out of range.");
    if (!mesh->SetUsedVertexCount(n, true)) return Fail("the vertices do not fit.");
    if (n > 0) std::memset(mesh->GetVertices(), 0, static_cast<size_t>(n) * kVertexBytes);
    hasVertices = true;
    vertexCount = n;
    OpenBlock(kVertices, n, "*VERTICES");
  } else if (indices) {
    if (hasIndices) return Fail("a second triangle block in one mesh.");
    if (!Values(command, 1, v)) return false;
    const int32_t n = TruncateToInt(v[0]);
    if (n < 0 || n > kMaxTriangles) return Fail("the triangle count " + cString::FromInt(n, 0) + " is out of range.");
    // Clusters refer to triangles by number, so they must follow this block. A cluster line read
    // before it meets an empty list and fails on its first triangle.
    hasIndices = true;
    triangles.SetCount(0);
    clusters = 0;
    OpenBlock(kTriangles, n, "*INDICES");
  } else if (normals) {
    // Sized by the vertices read so far. Before "*VERTICES" that is zero, so the first data line
    // of such a block fails in RoomForLine.
    OpenBlock(kNormals, vertexCount, "*NORMALS");
  } else if (colors) {
    OpenBlock(kColors, vertexCount, "*VERTEXCOLORS");
  } else if (uvs) {
    OpenBlock(kUvs, vertexCount, "*UVS");
  } else {
    if (clusters >= kMaxClusters) return Fail("more than 31 clusters in one mesh.");
    cString name;
    if (!Name(command, name)) return false;
    // The binary form keeps the name in a field of 128 bytes with its end.
    if (name.GetLength() >= kNameField) return Fail("the cluster name is longer than 127 characters.");
    // Counted up before use, so the first named cluster is number 1.
    clusterNames[++clusters] = name;
    OpenBlock(kCluster, -1, "*CLUSTER");
  }
  return true;
}

bool cAnimatedObject::sModelText::FirstPassData(const cCommand& command) {
  if (block == kNone) return true;  // after a keyword that ended the block
  if (!RoomForLine()) return false;
  // The place of a line in its block is the number of the vertex it describes.
  const int32_t i = blockLines;
  float v[4];
  switch (block) {
    case kVertices: {
      // The vertex also gets a normal of (0, 0, -1), white color and zero texture coordinates,
      // which stay in place where a later block is absent or ends early.
      if (!Values(command, 3, v)) return false;
      *Vertex(i) = sVertexNormalColorTex{-v[0], v[1], v[2], 0.0f, 0.0f, -1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
      // The skin is given the same vertex in the same order, as normals and weights address its
      // records by this number.
      mesh->AddVertex(-v[0], v[1], v[2]);
      break;
    }
    case kTriangles: {
      if (!Values(command, 3, v)) return false;
      // The second and third corners change places, because mirroring along x turns the winding
      // round: "0 1 2" is kept as 0, 2, 1. Without the swap the faces would point the other way.
      triangles.Add(sTriangle{{TruncateToInt(v[0]), TruncateToInt(v[2]), TruncateToInt(v[1])}, 0});
      break;
    }
    case kNormals: {
      if (!Values(command, 3, v)) return false;
      sVertexNormalColorTex* vertex = Vertex(i);
      vertex->nx = -v[0], vertex->ny = v[1], vertex->nz = v[2];
      mesh->SetVertexNormal(i, {-v[0], v[1], v[2]});
      break;
    }
    case kColors: {
      if (!Values(command, 4, v)) return false;
      // Keeps the low eight bits of the whole part, so 255.7 gives 255 and 256 gives 0.
      auto channel = [](float value) { return static_cast<uint32_t>(TruncateToInt(value)) & 0xFFu; };
      // The file order is red, green, blue, alpha; the vertex packs alpha highest. "255 128 0 255"
      // becomes 0xFFFF8000.
      const uint32_t argb = channel(v[3]) << 24 | channel(v[0]) << 16 | channel(v[1]) << 8 | channel(v[2]);
      // A line of four zeros counts as no color and becomes opaque white, which FinishModel later
      // replaces with the tint.
      Vertex(i)->color = argb ? argb : 0xFFFFFFFFu;
      break;
    }
    case kUvs: {
      if (!Values(command, 2, v)) return false;
      Vertex(i)->u = v[0];
      // The vertical coordinate is turned over: 0.25 in the file becomes 0.75.
      Vertex(i)->v = 1.0f - v[1];
      break;
    }
    case kCluster: {
      if (!Values(command, 1, v)) return false;
      const int32_t t = TruncateToInt(v[0]);
      if (t < 0 || t >= triangles.GetCount())
        return Fail("the cluster names triangle " + cString::FromInt(t, 0) + " of " +
                    cString::FromInt(triangles.GetCount(), 0) + ".");
      // A triangle belongs to one cluster. When two clusters name it, the later one wins.
      triangles[t].cluster = clusters;
      break;
    }
    default:
      return true;
  }
  // Reached only when the line was accepted, so blockLines counts the lines stored so far.
  ++blockLines;
  return true;
}

void cAnimatedObject::sModelText::StartMesh() {
  hasVertices = hasIndices = false;
  vertexCount = 0;
  triangles.SetCount(0);
  clusters = 0;
  // Each mesh names its own textures: a cluster number without a
  // "*TEXTURE" line has none, whatever an earlier mesh gave that number.
  for (int32_t c = 0; c <= kMaxClusters; ++c) {
    clusterNames[c].Clear();
    textures[c].Clear();
  }
}

bool cAnimatedObject::sModelText::FinishMesh() {
  if (!CloseBlock()) return false;
  if (!mesh) return true;
  for (int32_t t = 0; t < triangles.GetCount(); ++t) {
    // Corners can be checked only now, because the file may give the triangles before the
    // vertices.
    for (int32_t corner : triangles[t].corners) {
      if (corner < 0 || corner >= vertexCount)
        return Fail("triangle " + cString::FromInt(t, 0) + " of '" + node->GetName() + "' names vertex " +
                    cString::FromInt(corner, 0) + " of " + cString::FromInt(vertexCount, 0) + ".");
    }
  }
  // One subset for each cluster number that has triangles, numbered without gaps.
  int32_t subset = 0;
  for (int32_t c = 0; c <= clusters; ++c) {
    int32_t count = 0;
    for (const sTriangle& triangle : triangles) count += triangle.cluster == c ? 3 : 0;
    // With triangles in clusters 0 and 2 but none in 1, cluster 0 becomes subset 0 and cluster 2
    // becomes subset 1.
    if (count == 0) continue;
    mesh->SetUsedIndexCount(subset, count, true);
    // The count is read back to learn whether the indices were given room, before anything is
    // written to them.
    if (mesh->GetIndexCount(subset) != count) return Fail("the triangles do not fit.");
    uint16_t* out = mesh->GetIndices16(subset);
    for (const sTriangle& triangle : triangles) {
      if (triangle.cluster != c) continue;
      // The narrowing loses nothing: each corner was checked against vertexCount above, and that
      // is bounded by kMaxVertices16.
      for (int32_t corner : triangle.corners) *out++ = static_cast<uint16_t>(corner);
    }
    if (c > 0) mesh->SetSubsetName(subset, clusterNames[c]);
    if (!textures[c].IsEmpty()) mesh->SetTexture(subset, 0, textures[c]);
    ++subset;
  }
  node->RegisterMaterialProperties();
  mesh = nullptr;
  return true;
}

bool cAnimatedObject::sModelText::SecondPassLine(const cCommand& command) {
  const cString& word = command.GetCommandName();
  // Data lines go first, since CloseBlock below would end the very block they belong to.
  if (word.Equals("*DATA")) return SecondPassData(command);
  if (!CloseBlock()) return false;
  if (IsNodeWord(word)) {
    // The same file in the same order: the n-th node line is the n-th node,
    // whatever names the nodes share.
    ++nodeIndex;
    node = nodeIndex < object.m_Nodes.GetCount() ? object.m_Nodes[nodeIndex] : nullptr;
    mesh = word.Equals("*MESH") ? SkinOf(node) : nullptr;
    if (mesh) mesh->SetAllMaterials(kMeshMaterial);
    return true;
  }
  if (word.Equals("*PARENT")) {
    if (!node) return true;
    cString name;
    if (!Name(command, name)) return false;
    // One parent line a node: a second would link a node that is linked already.
    if (parentGiven[nodeIndex]) return Fail("a second parent for '" + node->GetName() + "'.");
    parentGiven[nodeIndex] = 1;
    node->SetSortKey(SkinOf(node) ? 0 : 1);
    cModule* parent = nullptr;
    // Tested before the node names, so a node that is itself called "Scene_Root" cannot be named
    // as a parent. A child of the model keeps the depth of 1 it was given at the start of the
    // pass.
    if (name.Equals("Scene_Root")) {
      parent = &object;
    } else if (const int32_t found = index->FindName(name); found >= 0) {
      // The binary form names a parent by its earlier place, and a later one
      // could close a loop.
      if (found >= nodeIndex)
        return Fail("the parent '" + name + "' of '" + node->GetName() + "' does not come before it.");
      // The parent stands earlier in the file, so its own "*PARENT" line has been read and its
      // depth is final. A child of a node at depth 1 gets 2.
      parent = object.m_Nodes[found];
      depth[nodeIndex] = depth[found] + 1;
      if (depth[nodeIndex] > kMaxNodeDepth)
        return Fail("'" + node->GetName() + "' lies deeper than " + cString::FromInt(kMaxNodeDepth, 0) +
                    " nodes below the model.");
    } else {
      // An unknown parent does not fail the file. The node stays without one, and ConvertModelText
      // puts it on the unlinked list; parentGiven is set already, so it is not reported a second
      // time there.
      object.Log("Cannot find parent '" + name + "' of '" + node->GetName() + "'.", 3);
      return true;
    }
    // Linking can raise the node's name, so the index is told afterwards; filed before, the new
    // name would be missing from it.
    parent->AddChild(node);
    index->AddName(nodeIndex);
    return true;
  }
  if (!mesh) return true;
  if (word.Equals("*DEFORMERS")) {
    OpenBlock(kDeformers, -1, "*DEFORMERS");
  } else if (word.Equals("*WEIGHTS")) {
    // One line for each skin vertex. The deformers must have been read by then, as the columns of
    // a weight line follow their order.
    OpenBlock(kWeights, mesh->GetSkinVertexCount(), "*WEIGHTS");
  }
  return true;
}

bool cAnimatedObject::sModelText::SecondPassData(const cCommand& command) {
  if (!mesh) block = kNone;
  if (block == kNone) return true;
  if (!RoomForLine()) return false;
  if (block == kDeformers) {
    cString name;
    if (!Name(command, name)) return false;
    const int32_t found = index->FindName(name);
    cBone* bone = found >= 0 ? object.m_Nodes[found] : nullptr;
    if (!bone) object.Log("Cannot find deformer '" + name + "' of '" + node->GetName() + "'.", 3);
    // A deformer that was not found is passed on as null instead of being left out, because weight
    // columns are matched to bones by place.
    mesh->AddBone(bone);
    mesh->EnableSkinning(true);
  } else if (block == kWeights && mesh->GetBoneCount() > 0) {
    const int32_t bones = mesh->GetBoneCount();
    // Each line needs a weight for each bone, in the order of the deformer lines.
    if (command.GetArgumentCount() < bones) return Fail("too few values.");
    for (int32_t k = 0; k < bones; ++k) {
      const float w = command.GetArgNumber(k);
      if (!std::isfinite(w)) return Fail("a value is not a finite number.");
      mesh->AddWeight(blockLines, mesh->GetBone(k), w);
    }
  }
  ++blockLines;
  return true;
}

// Reads the file twice, because a deformer may name a node that comes later. The first pass makes
// the nodes, the second finds them by name and links them. On failure the nodes made so far stay,
// and the caller has to take them down.
bool cAnimatedObject::ConvertModelText(cFS_File* file, cString& error) {
  sModelText text(*this);
  cCommand command;
  for (int32_t pass = 1; pass <= 2; ++pass) {
    file->Seek(0);
    text.line = 0;
    text.node = nullptr;
    text.mesh = nullptr;
    text.nodeIndex = -1;
    text.block = sModelText::kNone;
    if (pass == 2) {
      text.parentGiven.SetCount(m_Nodes.GetCount());
      for (uint8_t& given : text.parentGiven) given = 0;
      text.depth.SetCount(m_Nodes.GetCount());
      // Depth 1 is a node directly below the model; a "*PARENT" line that names another node
      // raises it.
      for (int32_t& depth : text.depth) depth = 1;
      // Built only once the first pass has completed the node list, which the second pass does not
      // extend.
      text.index = TNEW cNodeIndex(m_Nodes);
    }
    bool ok = true;
    while (ok && !file->IsEof()) {
      const cString line = file->ReadLine();
      // Counted before the blank test, so that messages give the line as an editor shows it.
      ++text.line;
      if (IsBlank(line)) continue;
      ParseLine(command, line);
      ok = pass == 1 ? text.FirstPassLine(command) : text.SecondPassLine(command);
    }
    // The end of the file must do what the next node or keyword line would have done, or the last
    // mesh would stay unbuilt and a cut block unnoticed.
    if (ok) ok = pass == 1 ? text.FinishMesh() : text.CloseBlock();
    // Deleted before the result is judged, so that the failing path frees it too.
    delete text.index;
    text.index = nullptr;
    if (!ok) {
      error = text.error;
      return false;
    }
    if (pass == 1 && m_Nodes.GetCount() == 0) {
      error = "The file holds no node.";
      return false;
    }
  }
  for (int32_t i = 0; i < m_Nodes.GetCount(); ++i) {
    if (!text.parentGiven[i]) Log("Cannot find parent of '" + m_Nodes[i]->GetName() + "'. The file names none.", 3);
    // Catches both kinds: nodes for which the file gives no parent and nodes whose parent was not
    // found.
    if (!m_Nodes[i]->GetParent()) m_Unlinked.Add(m_Nodes[i]);
  }
  // Bone nodes (key 1) before mesh nodes (key 0) in every key-ordered view.
  m_Children.SortOrdered();
  for (cBone* node : m_Nodes) node->GetChildren().SortOrdered();
  return true;
}

// The order of fields here is the file format, and ReadModelBinary must read them in the same
// order. Node records come first, each with its mesh if it has one, then one bone list for each
// node.
bool cAnimatedObject::WriteModelBinary(const cString& path) const {
  const cNodeIndex places(m_Nodes);
  cByteWriter out;
  out.WriteInt(m_Nodes.GetCount());
  for (cBone* node : m_Nodes) {
    const cString& name = node->GetName();
    out.WriteInt(name.GetLength());
    out.Write(name.GetText(), name.GetLength());
    out.Write(node->GetLocalMatrix().m, sizeof(cMatrix::m));
    // Gives -1 for a child of the model, as the model has no place in its own node list.
    out.WriteInt(places.Find(node->GetParent()));
    cSkin* skin = SkinOf(node);
    out.WriteInt(skin ? 1 : 0);
    // A node without a mesh ends at its flag; the reader stops at the same point.
    if (!skin) continue;
    const int32_t vertices = skin->GetVertexCount();
    out.WriteInt(vertices);
    out.Write(skin->GetVertices(), vertices * kVertexBytes);
    out.WriteInt(skin->GetSubsetCount());
    for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) {
      const int32_t indices = skin->GetIndexCount(s);
      out.WriteInt(indices);
      out.Write(skin->GetIndices(s), indices * 2);
      out.WriteField(skin->GetSubsetName(s), kNameField);
      const cTexture* texture = skin->GetSubsetTexture(s, 0);
      // A subset without a texture gets an empty field, which the reader takes as no texture.
      out.WriteField(texture ? texture->GetName() : cString(), kNameField);
    }
    const bool skinned = skin->IsSkinning();
    // The records stand beside the vertices one for one.
    if (skinned && skin->GetSkinVertexCount() != vertices) return false;
    out.WriteInt(skinned ? 1 : 0);
    // The zero case is left out because there is no first record to take the address of.
    if (skinned && vertices > 0) out.Write(&skin->GetSkinVertex(0), vertices * kSkinVertexBytes);
  }
  // Bones are written as places in the node list and may point to later nodes, so they follow
  // after the last node record.
  for (cBone* node : m_Nodes) {
    const cSkin* skin = SkinOf(node);
    const int32_t bones = skin && skin->IsSkinning() ? skin->GetBoneCount() : 0;
    // Nodes without skinning write a zero, as the reader expects a count for each node.
    out.WriteInt(bones);
    for (int32_t b = 0; b < bones; ++b) out.WriteInt(places.Find(skin->GetBone(b)));
  }
  // The disk is touched only here, once the whole model is in memory, so the mismatch above
  // returns before any file is written.
  return SaveDataFile(path, out);
}

namespace {
bool Broken(cString& error, const cString& reason) {
  error = reason;
  return false;
}

cString NodeText(int32_t node) { return "Node " + cString::FromInt(node, 0) + ": "; }
cString Number(int32_t n) { return cString::FromInt(n, 0); }
}  // namespace

// Rebuilds the nodes from the bytes that WriteModelBinary lays down. Counts are held against the
// bytes left before they size anything, so a damaged count cannot ask for more than the file could
// fill. On failure the nodes made so far stay, and ReadModelBytes takes them down.
bool cAnimatedObject::ReadModelBinary(const uint8_t* data, int32_t size, cString& error) {
  sByteReader in{data, size, 0};
  const cString early = "The file ends early.";
  int32_t count = 0;
  if (!in.ReadInt(count)) return Broken(error, early);
  // A node needs at least 4 + 64 + 4 + 4 = 76 bytes, so 1000 remaining bytes admit at most 13
  // nodes. Dividing the rest, instead of multiplying the count, avoids overflow.
  if (count < 0 || count > in.Remaining() / kNodeRecordBytes)
    return Broken(error, "The node count " + Number(count) + " is out of range.");
  cArray<uint8_t> skinned;
  skinned.SetCount(count);
  cArray<int32_t> depth;
  depth.SetCount(count);
  // Comparing the counts shows whether both arrays got their memory.
  if (skinned.GetCount() != count || depth.GetCount() != count) return Broken(error, "The nodes do not fit.");

  for (int32_t i = 0; i < count; ++i) {
    skinned[i] = 0;
    int32_t length = 0, parent = 0, hasMesh = 0;
    if (!in.ReadInt(length)) return Broken(error, early);
    if (length < 0 || length > in.Remaining())
      return Broken(error, NodeText(i) + "the name length " + Number(length) + " is out of range.");
    const cString name(reinterpret_cast<const char*>(in.Here()), length);
    in.Skip(length);
    cMatrix local;
    if (!in.Read(local.m, sizeof(local.m)) || !in.ReadInt(parent) || !in.ReadInt(hasMesh)) return Broken(error, early);
    // A parent must be an earlier node or -1 for the model, so node 0 can only have -1. This rules
    // out loops and means the parent exists when its child is linked.
    if (parent < -1 || parent >= i)
      return Broken(error, NodeText(i) + "the parent index " + Number(parent) + " names no earlier node.");
    depth[i] = parent == -1 ? 1 : depth[parent] + 1;
    if (depth[i] > kMaxNodeDepth)
      return Broken(error, NodeText(i) + "it lies deeper than " + Number(kMaxNodeDepth) + " nodes below the model.");
    if (hasMesh != 0 && hasMesh != 1) return Broken(error, NodeText(i) + "the mesh flag is neither 0 nor 1.");

    auto* bone = TNEW cBone();
    m_Nodes.Add(bone);
    bone->SetName(name);
    bone->SetLocalMatrix(local);
    if (parent == -1)
      AddChild(bone);
    else
      m_Nodes[parent]->AddChild(bone);
    if (!hasMesh) continue;

    auto* skin = TNEW cSkin();
    bone->AddModel(skin);
    bone->SetSaveable(true);
    int32_t vertices = 0;
    if (!in.ReadInt(vertices)) return Broken(error, early);
    if (vertices < 0 || vertices > cModel::kMaxVertices16 || vertices > in.Remaining() / kVertexBytes)
      return Broken(error, NodeText(i) + "the vertex count " + Number(vertices) + " is out of range.");
    if (!skin->SetUsedVertexCount(vertices, true)) return Broken(error, NodeText(i) + "the vertices do not fit.");
    // The result needs no test, because the count was checked against the remaining bytes just
    // above.
    in.Read(skin->GetVertices(), vertices * kVertexBytes);

    int32_t subsets = 0;
    if (!in.ReadInt(subsets)) return Broken(error, early);
    // A subset takes at least 4 + 256 = 260 bytes, even without indices.
    if (subsets < 0 || subsets > in.Remaining() / kSubsetRecordBytes)
      return Broken(error, NodeText(i) + "the subset count " + Number(subsets) + " is out of range.");
    for (int32_t s = 0; s < subsets; ++s) {
      int32_t indices = 0;
      if (!in.ReadInt(indices)) return Broken(error, early);
      if (indices < 0 || indices > in.Remaining() / 2)
        return Broken(error, NodeText(i) + "the index count " + Number(indices) + " is out of range.");
      skin->SetUsedIndexCount(s, indices, true);
      if (skin->GetIndexCount(s) != indices) return Broken(error, NodeText(i) + "the indices do not fit.");
      in.Read(skin->GetIndices(s), indices * 2);
      const uint16_t* index = skin->GetIndices16(s);
      for (int32_t k = 0; k < indices; ++k) {
        // The indices are unsigned, so only the upper bound needs a test. It must come before the
        // mesh is used, as drawing would otherwise read past the vertices.
        if (index[k] >= vertices)
          return Broken(error, NodeText(i) + "subset " + Number(s) + " names vertex " + Number(index[k]) + " of " +
                                   Number(vertices) + ".");
      }
      char fields[2][kNameField];
      if (!in.Read(fields, sizeof(fields))) return Broken(error, early);
      // Both fields are used as zero-ended text below, so each must have its end within its own
      // 128 bytes.
      if (!std::memchr(fields[0], 0, kNameField) || !std::memchr(fields[1], 0, kNameField))
        return Broken(error, NodeText(i) + "a name of subset " + Number(s) + " has no end.");
      if (fields[0][0]) skin->SetSubsetName(s, fields[0]);
      if (fields[1][0]) skin->SetTexture(s, 0, fields[1]);
    }

    int32_t isSkinned = 0;
    if (!in.ReadInt(isSkinned)) return Broken(error, early);
    if (isSkinned != 0 && isSkinned != 1) return Broken(error, NodeText(i) + "the skin flag is neither 0 nor 1.");
    if (isSkinned) {
      if (vertices > in.Remaining() / kSkinVertexBytes) return Broken(error, early);
      for (int32_t v = 0; v < vertices; ++v) {
        cSkin::sSkinVertex record;
        in.Read(&record, kSkinVertexBytes);
        skin->AddSkinVertex(record);
      }
      // Remembered for the bone lists, which come after the last node record.
      skinned[i] = 1;
    }
    skin->SetAllMaterials(kMeshMaterial);
    bone->RegisterMaterialProperties();
  }

  for (int32_t i = 0; i < count; ++i) {
    int32_t bones = 0;
    if (!in.ReadInt(bones)) return Broken(error, early);
    if (bones < 0 || bones > in.Remaining() / 4)
      return Broken(error, NodeText(i) + "the bone count " + Number(bones) + " is out of range.");
    // A node that is not skinned gets no skin here, yet its bone list is still read through, so
    // that the next node's count is found in its place.
    cSkin* skin = skinned[i] ? SkinOf(m_Nodes[i]) : nullptr;
    if (skin) skin->EnableSkinning(true);
    for (int32_t b = 0; b < bones; ++b) {
      int32_t reference = 0;
      // Cannot run short, as the count above was checked at four bytes a reference.
      in.ReadInt(reference);
      if (reference < -1 || reference >= count)
        return Broken(error, NodeText(i) + "the bone reference " + Number(reference) + " names no node.");
      if (skin) skin->AddBone(reference == -1 ? nullptr : m_Nodes[reference]);
    }
    if (!skin) continue;
    // An influence past the bone list would weight a bone the mesh does not have.
    for (int32_t v = 0; v < skin->GetSkinVertexCount(); ++v) {
      for (const cSkin::sInfluence& influence : skin->GetSkinVertex(v).influences) {
        // The records were read before the length of the bone list was known, so their references
        // are checked now. -1 is accepted as no bone; with 3 bones the valid numbers are 0 to 2.
        if (influence.bone < -1 || influence.bone >= bones)
          return Broken(error, NodeText(i) + "vertex " + Number(v) + " names bone " + Number(influence.bone) + " of " +
                                   Number(bones) + ".");
      }
    }
  }
  skinned.Clear();
  return true;
}

// Scales offsets and vertices instead of putting a scale into the matrices, then lays the model
// down and runs the first transforms. It multiplies in place, so a second call on the same nodes
// would scale them twice.
void cAnimatedObject::FinishModel(float scale, uint32_t tint) {
  cArray<cSkin*> hidden;
  for (cBone* node : m_Nodes) {
    cMatrix& local = node->GetLocalMatrix();
    // Elements 12 to 14 are the translation; the rotation stays as it is. Scaling each local
    // offset scales the whole chain: at scale 2, offsets of 10 and 5 along one axis become 20 and
    // 10, and the end moves from 15 to 30.
    local.m[12] *= scale;
    local.m[13] *= scale;
    local.m[14] *= scale;
    cSkin* skin = SkinOf(node);
    if (!skin) continue;
    // The cast below holds for this vertex layout only.
    if (skin->GetVertexFormat() == cModel::kPositionNormalColorTex) {
      auto* v = reinterpret_cast<sVertexNormalColorTex*>(skin->GetVertices());
      const int32_t count = skin->GetVertexCount();
      for (int32_t i = 0; i < count; ++i) {
        v[i].x *= scale, v[i].y *= scale, v[i].z *= scale;
        // White means untinted: its red, green and blue are replaced and its alpha is kept.
        // 0x80FFFFFF with a tint of 0xFF0000 becomes 0x80FF0000. Any other color stays as the file
        // gave it.
        if ((v[i].color & 0x00FFFFFFu) == 0x00FFFFFFu) v[i].color = (v[i].color & 0xFF000000u) | (tint & 0x00FFFFFFu);
      }
    }
    if (!skin->IsSkinning()) continue;
    const int32_t skinned = skin->GetSkinVertexCount();
    for (int32_t i = 0; i < skinned; ++i) {
      // Skinned meshes hold a second set of positions in their records, which must be scaled along
      // with the vertices.
      float* p = skin->GetSkinVertex(i).position;
      p[0] *= scale, p[1] *= scale, p[2] *= scale;
    }
    // Hidden through the first transform, so the bones take their bind
    // poses before any skin takes its own.
    skin->SetVisible(false);
    hidden.Add(skin);
  }
  // A quarter turn about x, applied to the model itself so that its nodes turn with it.
  MatrixSetEuler(m_Local, -1.5707964f, 0.0f, 0.0f);
  Transform(cMatrix(), false);
  for (cSkin* skin : hidden) skin->SetVisible(true);
  hidden.Clear();
  // The second transform, with the skins visible again, lets them take their poses from bones
  // already in place.
  Transform(cMatrix(), false);
  Update(1.0f, 0.0f);
}

// Shared by the two ways to binary data, the manager's copy and the file on disk, so both take a
// failed read down and log it alike.
bool cAnimatedObject::ReadModelBytes(const uint8_t* data, int32_t size, const cString& name) {
  cString error;
  if (ReadModelBinary(data, size, error)) return true;
  Unbuild();
  Log("Cannot read model '" + name + "'. " + error, 3);
  return false;
}

bool cAnimatedObject::LoadModel(float scale, uint32_t tint, const cString& name) {
  cString moduleName = name;
  for (int32_t i = 0; i < moduleName.GetLength(); ++i) {
    // Path separators become dots, so "props/crate" is named "props.crate". The length stays the
    // same, which allows writing in place.
    if (moduleName[i] == '/' || moduleName[i] == '\\') moduleName.GetBuffer()[i] = '.';
  }
  SetName(moduleName);
  m_Saveable = 1;
  m_Scale = scale;
  // Nodes without a parent from an earlier load are deleted before the node list is emptied for
  // the new one.
  DeleteUnlinkedNodes();
  m_Nodes.SetCount(0);

  const cString base = "Models/" + name;
  bool found = false, loaded = false;
  cResourceManager* manager = cResourceManager::Get();
  // A copy held by the manager comes before the disk, so while it is there a newer text file of
  // that name is not looked at.
  if (const cSharedModelFile* shared = manager ? manager->FindModelFile(name) : nullptr) {
    // Read once for its holders: the same bytes, without the disk.
    found = true;
    loaded = ReadModelBytes(shared->GetData(), shared->GetSize(), name);
  } else if (cFileSystem* files = cFileSystem::GetInstance()) {
    // The text form is tried before the binary one, so a newly exported text replaces an older
    // binary of the same name.
    cFS_File* text = files->Open(base + ".t3dt");
    if (text->Exists()) {
      found = true;
      cString error;
      loaded = ConvertModelText(text, error);
      files->Close(text);
      if (!loaded) {
        Unbuild();
        Log("Cannot convert model '" + name + "'. " + error, 3);
      } else if (!WriteModelBinary(base + ".t3d")) {
        Log("Cannot write model '" + name + "'. The text form is kept.", 3);
      } else if (!DeleteDataFile(base + ".t3dt")) {
        Log("Cannot delete model text '" + name + "'.", 2);
      }
    } else {
      files->Close(text);
      cFS_File* binary = files->Open(base + ".t3d");
      if (binary->Exists()) {
        found = true;
        loaded = ReadModelBytes(binary->GetData(), binary->GetSize(), name);
      }
      files->Close(binary);
    }
  }
  if (!found) Log("Cannot find model '" + name + "'.", 3);
  // Undoes the flag set at the start, so that a model that did not load is not marked for saving.
  if (!loaded) m_Saveable = 0;
  FinishModel(scale, tint);
  return loaded;
}
