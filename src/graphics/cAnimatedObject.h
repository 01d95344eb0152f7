#pragma once
// The scene body that shows a model file: itself a bone, it owns a flat list
// of the nodes the model made (bones and mesh nodes), which also form a tree
// of children under it, keeps the scale the model was loaded with, and
// offers the whole-model operations: colours and fades, materials, the
// skinning rate, nodes by name, and loading models and animations.

#include "base/cArray.h"
#include "graphics/cBone.h"

class cFS_File;
class cMaterial;
class cSkin;

class cAnimatedObject : public cBone {
 public:
  cAnimatedObject();
  ~cAnimatedObject() override;

  // Top bones are posed before any mesh node, so every skin of the frame
  // deforms by this frame's poses.
  void Transform(const cMatrix& parent, bool force) override;

  // "Models/" + name: the text form when it is there (converted once to the
  // binary form, which replaces it), else the binary form. False, with a log
  // line and no node, when neither loads. A binary form the resource
  // manager keeps for its holders is read from there, not from the disk.
  bool LoadModel(float scale, uint32_t tint, const cString& name);
  // Track index of every node from "Models/" + name, matched to the nodes
  // by name (text form) or by position (binary form). False, with a log
  // line and no key changed, when the file is missing or malformed.
  bool LoadAnimation(int32_t index, bool loop, float speed, const cString& name);

  // The deepest a node may lie below the object: every step down is a call
  // deeper in the transforms, the updates and the playback. A model file
  // with a deeper node is refused.
  static constexpr int32_t kMaxNodeDepth = 256;

  // The first node of that name, in creation order.
  cBone* FindNode(const cString& name) const;
  int32_t GetNodeCount() const { return m_Nodes.GetCount(); }
  cBone* GetNode(int32_t i) const { return m_Nodes[i]; }
  // The skin a mesh node carries; null for a bone node.
  static cSkin* SkinOf(const cBone* node);
  float GetScale() const { return m_Scale; }

  void FadeColor(uint32_t argb, float seconds);
  void SetColor(uint32_t argb);
  // Loaded by name when missing; a name that loads no material changes nothing.
  void SetMaterial(const cString& name);
  void ApplyMaterial(cMaterial* material);
  // On every mesh, the first subset of that file material name only.
  void ReplaceMaterial(const cString& from, const cString& to);
  void SetSkinInterval(int32_t n);
  void ForceSkinUpdate();
  // No save, no children, no models, no nodes.
  void Clear();

 private:
  struct sModelText;
  struct sKeyLine;
  class cNodeIndex;

  // The model files' steps; each false with the reason when the file is malformed.
  bool ConvertModelText(cFS_File* file, cString& error);
  bool ReadModelBinary(const uint8_t* data, int32_t size, cString& error);
  // The binary form read; false, with its log line and no node, when it is malformed.
  bool ReadModelBytes(const uint8_t* data, int32_t size, const cString& name);
  bool WriteModelBinary(const cString& path) const;
  bool ConvertAnimationText(cFS_File* file, int32_t index, bool loop, cString& error);
  bool ReadAnimationBinary(const cFS_File* file, int32_t index, bool loop, cString& error);
  bool WriteAnimationBinary(const cString& path, int32_t index);
  // Scale, tint and the first two transforms that take the bind poses.
  void FinishModel(float scale, uint32_t tint);
  // Deletes every node of the node list, wherever it is linked.
  void Unbuild();
  // Nodes whose parent the file did not give belong to no tree: the object
  // deletes them itself.
  void DeleteUnlinkedNodes();

  float m_Scale = 1.0f;
  cArray<cBone*> m_Nodes;
  // Owned apart from the node list, which is never read as the object goes:
  // a body that clears its children deletes the linked nodes before it.
  cArray<cBone*> m_Unlinked;
};
