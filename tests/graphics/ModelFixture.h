#pragma once
// What the animated object and model file tests stand on: the resource
// fixture with a data folder, small text models and animations written as
// the art pipeline writes them (CR LF lines), a builder for binary files by
// hand, and a description of a loaded object to compare two loads by.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cSkin.h"

inline std::string TextLines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// Two bones and a mesh skinned by both. The arm sits 10 along x from the
// root; vertex 0 follows the root, 1 and 2 the arm, 3 both by halves. The
// file's x axis points the other way, and its triangles wind the other way.
inline std::string RigText() {
  return TextLines({
      "*BONE Root",
      "*PARENT Scene_Root",
      "*NEUTRALPOS 0 0 0",
      "*BONE Arm",
      "*PARENT Root",
      "*NEUTRALPOS -10 0 0",
      "*MESH Body",
      "*PARENT Scene_Root",
      "*VERTICES 4",
      "0 0 0",
      "-10 0 0",
      "-10 5 0",
      "0 5 0",
      "*INDICES 2",
      "0 1 2",
      "0 2 3",
      "*NORMALS",
      "0 0 -1",
      "0 0 -1",
      "0 0 -1",
      "-1 0 0",
      "*VERTEXCOLORS",
      "255 255 255 128",
      "255 0 0 255",
      "0 0 0 0",
      "255 255 255 255",
      "*UVS",
      "0 0",
      "1 0",
      "1 1",
      "0.25 1",
      "*CLUSTER skin",
      "*TEXTURE C:\\art\\bee_body1.bmp",
      "0",
      "*CLUSTER Wing",
      "1",
      "*DEFORMERS",
      "Root",
      "Arm",
      "*WEIGHTS",
      "1 0",
      "0 1",
      "0 1",
      "0.5 0.5",
  });
}

// The arm rises 4 along z over 30 frames (2 s); the root has no keys, and
// "Ghost" is no node of the rig.
inline std::string RigAnimationText() {
  return TextLines({
      "*BONE Arm",
      "*LOCALPOS 0 -10 0 0",
      "*LOCALPOS 30 -10 0 4",
      "*LOCALROT 0 0 0 0",
      "*LOCALROT 30 90 0 0",
      "*BONE Ghost",
      "*LOCALPOS 0 1 1 1",
      "; any other line is read past",
  });
}

// Little-endian records written by hand, as the binary forms lay them out.
class cBytes {
 public:
  cBytes& Int(int32_t value) { return Raw(&value, 4); }
  cBytes& Float(float value) { return Raw(&value, 4); }
  cBytes& Short(uint16_t value) { return Raw(&value, 2); }
  cBytes& Text(const std::string& text) { return Raw(text.data(), text.size()); }
  // A name field of 128 bytes; unterminated fills it with the name repeated.
  cBytes& Field(const std::string& name, bool terminated = true) {
    std::string field(128, '\0');
    if (terminated)
      std::memcpy(field.data(), name.data(), name.size());
    else
      for (size_t i = 0; i < field.size(); ++i) field[i] = name.empty() ? 'x' : name[i % name.size()];
    return Text(field);
  }
  cBytes& Matrix(const cMatrix& m) { return Raw(m.m, sizeof(m.m)); }
  cBytes& Raw(const void* bytes, size_t n) {
    m_Bytes.append(static_cast<const char*>(bytes), n);
    return *this;
  }
  const std::string& Get() const { return m_Bytes; }

 private:
  std::string m_Bytes;
};

// A bone and a mesh it skins: the smallest model with every part of the format.
inline std::string TinyText() {
  return TextLines({
      "*BONE Joint",
      "*PARENT Scene_Root",
      "*NEUTRALPOS -1 2 3",
      "*MESH Skin",
      "*PARENT Joint",
      "*VERTICES 3",
      "0 0 0",
      "-1 0 0",
      "0 1 0",
      "*INDICES 1",
      "0 1 2",
      "*CLUSTER leaf",
      "0",
      "*DEFORMERS",
      "Joint",
      "*WEIGHTS",
      "1",
      "1",
      "0.5",
  });
}

// The binary form of TinyText, field by field, with one field to spoil at a time.
struct sTiny {
  int32_t nodes = 2;
  int32_t nameLength = 4;  // the mesh node's
  int32_t parent = 0;      // the mesh node's
  int32_t mesh = 1;
  int32_t vertices = 3;
  int32_t subsets = 1;
  int32_t indices = 3;
  uint16_t corner = 2;  // the second index
  bool terminated = true;
  int32_t skinned = 1;
  int32_t influence = 0;  // vertex 0's bone
  int32_t bones = 1;
  int32_t reference = 0;
};

inline std::string TinyBinary(const sTiny& t = {}) {
  cBytes b;
  b.Int(t.nodes);
  cMatrix joint;
  joint.SetTranslation({1, 2, 3});
  b.Int(5).Text("Joint").Matrix(joint).Int(-1).Int(0);
  b.Int(t.nameLength).Text("Skin").Matrix(cMatrix()).Int(t.parent).Int(t.mesh);
  b.Int(t.vertices);
  // The text's x turned round: its zeros become negative zeros.
  const float positions[3][3] = {{-0.0f, 0, 0}, {1, 0, 0}, {-0.0f, 1, 0}};
  for (const auto& p : positions)
    b.Float(p[0]).Float(p[1]).Float(p[2]).Float(0).Float(0).Float(-1).Int(-1).Float(0).Float(0);
  b.Int(t.subsets).Int(t.indices).Short(0).Short(t.corner).Short(1).Field("leaf", t.terminated).Field("");
  b.Int(t.skinned);
  const float weights[3] = {1, 1, 0.5f};
  for (int v = 0; v < 3; ++v) {
    b.Float(positions[v][0]).Float(positions[v][1]).Float(positions[v][2]).Float(0).Float(0).Float(-1);
    b.Int(-1).Float(0).Int(-1).Float(0).Int(-1).Float(0).Int(v == 0 ? t.influence : 0).Float(weights[v]);
  }
  b.Int(0);                         // the joint skins nothing
  b.Int(t.bones).Int(t.reference);  // the mesh's one deformer
  return b.Get();
}

class ModelFileTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    WriteTtx("bee_body1", TtxBytes(1, 1, 1, 1, {0xFFFFFFFF}));
    log.Clear();
  }

  void WriteModelText(const std::string& name, const std::string& text) const {
    work.Write("Data/Models/" + name + ".t3dt", text);
  }
  void WriteModelBinary(const std::string& name, const std::string& bytes) const {
    work.Write("Data/Models/" + name + ".t3d", bytes);
  }
  void WriteAnimationText(const std::string& name, const std::string& text) const {
    work.Write("Data/Models/" + name + ".tant", text);
  }
  void WriteAnimationBinary(const std::string& name, const std::string& bytes) const {
    work.Write("Data/Models/" + name + ".tan", bytes);
  }
  std::string ModelFile(const std::string& file) const { return work.Read("Data/Models/" + file); }

  cMaterial* Material(const char* name) const { return Manager()->GetMaterials().FindAs<cMaterial>(name); }
  // The models that hold a material, over all their subsets.
  int32_t HoldersOf(const char* name) const {
    cMaterial* material = Material(name);
    return material ? material->GetHolders().GetCount() : -1;
  }

  static const sVertexNormalColorTex* VerticesOf(const cSkin* skin) {
    return reinterpret_cast<const sVertexNormalColorTex*>(skin->GetVertices());
  }

  // Everything a load builds, one line a part, sort keys aside.
  static std::vector<std::string> Describe(const cAnimatedObject& object) {
    std::vector<std::string> out;
    auto number = [](float f) { return std::to_string(f) + " "; };
    for (int32_t i = 0; i < object.GetNodeCount(); ++i) {
      cBone* node = object.GetNode(i);
      const cModule* parent = node->GetParent();
      const std::string under = parent == &object ? "the object" : parent ? parent->GetName().GetText() : "-";
      std::string line = "node " + std::string(node->GetName().GetText()) + " under " + under +
                         (node->IsSaveable() ? " saved" : "") + ":";
      for (float f : node->GetLocalMatrix().m) line += " " + number(f);
      out.push_back(line);
      cSkin* skin = cAnimatedObject::SkinOf(node);
      if (!skin) continue;
      line = "vertices";
      for (int32_t v = 0; v < skin->GetVertexCount(); ++v) {
        const sVertexNormalColorTex& x = VerticesOf(skin)[v];
        for (float f : {x.x, x.y, x.z, x.nx, x.ny, x.nz, x.u, x.v}) line += " " + number(f);
        line += std::to_string(x.color);
      }
      out.push_back(line);
      for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) {
        line = "subset '" + std::string(skin->GetSubsetName(s).GetText()) + "'";
        for (int32_t k = 0; k < skin->GetIndexCount(s); ++k) line += " " + std::to_string(skin->GetIndices16(s)[k]);
        const cTexture* texture = skin->GetSubsetTexture(s, 0);
        const cMaterial* material = skin->GetSubsetMaterial(s);
        line += std::string(" texture ") + (texture ? texture->GetName().GetText() : "-") + " material " +
                (material ? material->GetName().GetText() : "-");
        out.push_back(line);
      }
      line =
          std::string("skin ") + (skin->IsSkinning() ? "on" : "off") + (skin->IsVisible() ? "" : " hidden") + " bones";
      for (int32_t b = 0; b < skin->GetBoneCount(); ++b)
        line += std::string(" ") + (skin->GetBone(b) ? skin->GetBone(b)->GetName().GetText() : "null");
      out.push_back(line);
      if (!skin->IsSkinning()) continue;
      for (int32_t v = 0; v < skin->GetSkinVertexCount(); ++v) {
        const cSkin::sSkinVertex& x = skin->GetSkinVertex(v);
        line = "skin vertex";
        for (float f : x.position) line += " " + number(f);
        for (float f : x.normal) line += " " + number(f);
        for (const cSkin::sInfluence& influence : x.influences)
          line += " " + std::to_string(influence.bone) + ":" + number(influence.weight);
        out.push_back(line);
      }
    }
    return out;
  }
};
