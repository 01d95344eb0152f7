#pragma once
// The mesh of a model file: a bind-pose copy of its vertices with up to four
// bone influences each. With skinning on, positions and normals are
// recomputed on the processor from the bones' poses as the model is
// prepared: on its first prepared frame, then only while an animation plays
// in its bones' trees or after a forced update, optionally every n-th frame.
// Its rebuild only refreshes the vertex colours.

#include "base/cArray.h"
#include "core/cMatrix.h"
#include "graphics/cModel.h"

class cBone;

class cSkin : public cModel {
 public:
  struct sInfluence {
    int32_t bone;  // into the bone list; -1 for none
    float weight;
  };
  // The record the model files hold, too: 56 bytes.
  struct sSkinVertex {
    float position[3];
    float normal[3];
    sInfluence influences[4];
  };

  cSkin();
  ~cSkin() override;

  // Every vertex colour becomes the model colour, or white while it is 0.
  void Rebuild() override;
  void Prepare(const cMatrix& parent, bool mark) override;

  // Normal (0, 0, -1) and no influences.
  void AddVertex(float x, float y, float z);
  void AddSkinVertex(const sSkinVertex& vertex) { m_SkinVertices.Add(vertex); }
  void SetVertexNormal(int32_t index, const cVector& normal);
  int32_t GetSkinVertexCount() const { return m_SkinVertices.GetCount(); }
  sSkinVertex& GetSkinVertex(int32_t i) { return m_SkinVertices[i]; }
  const sSkinVertex& GetSkinVertex(int32_t i) const { return m_SkinVertices[i]; }

  // The bone's index in the bone list, appended when absent; a null bone
  // gets a warning and no weight.
  void AddWeight(int32_t vertex, cBone* bone, float weight);
  // Keeps the four largest influences, one slot per bone.
  void AssignWeight(int32_t vertex, int32_t bone, float weight);
  // Entries may be null: a deformer the model file names but does not hold.
  void AddBone(cBone* bone) { m_Bones.Add(bone); }
  int32_t GetBoneCount() const { return m_Bones.GetCount(); }
  cBone* GetBone(int32_t i) const { return m_Bones[i]; }

  void EnableSkinning(bool on) { m_Skinning = on; }
  bool IsSkinning() const { return m_Skinning; }
  bool IsBindPoseTaken() const { return m_BindPoseTaken; }
  void ForceUpdate() { m_Forced = true; }
  bool IsForced() const { return m_Forced; }
  // 2 or more skins every n-th Prepare only.
  void SetSkinInterval(int32_t n) { m_SkinInterval = n; }
  int32_t GetSkinInterval() const { return m_SkinInterval; }

  // The skin vertices into the render matrix, the local matrix to the identity.
  void BindPose();
  void Skin();

 private:
  bool AnyBonePlaying() const;

  cArray<cBone*> m_Bones;
  bool m_Skinning = false;
  bool m_BindPoseTaken = false;
  bool m_Forced = false;
  cArray<sSkinVertex> m_SkinVertices;
  int32_t m_SkinInterval = 0;
  int32_t m_FrameCounter = 0;
  // Each bone's inverse bind x pose, worked out once per skinning.
  cArray<cMatrix> m_Palette;
};

static_assert(sizeof(cSkin::sSkinVertex) == 56);
