/*
 * Blends bind-pose vertices by their bones' matrices and writes the result into the model's own
 * vertex store, leaving the bind-pose copy as it is. Prepare drives the work: the first visible
 * call with skinning on bakes the bind pose, and later ones skin again only when an animation
 * plays or an update is forced. Rebuild follows each Skin there, because Skin writes positions and
 * normals but no colours.
 */
#include "graphics/cSkin.h"

#include <cstring>

#include "core/Log.h"
#include "graphics/Vertices.h"
#include "graphics/cBone.h"

cSkin::cSkin() { SetVertexFormat(kPositionNormalColorTex); }

cSkin::~cSkin() {
  m_SkinVertices.Clear();
  m_Bones.Clear();
  m_Palette.Clear();
}

void cSkin::AddVertex(float x, float y, float z) {
  // Bone -1 with weight 0 marks a free slot for AssignWeight.
  sSkinVertex vertex{{x, y, z}, {0.0f, 0.0f, -1.0f}, {{-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}}};
  m_SkinVertices.Add(vertex);
}

void cSkin::SetVertexNormal(int32_t index, const cVector& normal) {
  if (index < 0 || index >= m_SkinVertices.GetCount()) return;
  float* n = m_SkinVertices[index].normal;
  n[0] = normal.x;
  n[1] = normal.y;
  n[2] = normal.z;
}

void cSkin::AddWeight(int32_t vertex, cBone* bone, float weight) {
  if (weight == 0.0f) return;
  if (!bone) {
    Log("Warning! Weight assigned to null!", 0);
    return;
  }
  int32_t index = m_Bones.IndexOf(bone);
  if (index < 0) index = m_Bones.Add(bone);
  if (index >= 0) AssignWeight(vertex, index, weight);
}

void cSkin::AssignWeight(int32_t vertex, int32_t bone, float weight) {
  if (weight == 0.0f || vertex < 0 || vertex >= m_SkinVertices.GetCount()) return;
  sInfluence* slot = m_SkinVertices[vertex].influences;
  // c ends on the bone's own slot if it has one, else on a free slot, else on the slot with the
  // smallest weight. With weights 0.4, 0.3, 0.2 and 0.1 taken, a new bone of 0.15 replaces the
  // 0.1.
  int32_t c = 0;
  for (int32_t k = 1; k < 4; ++k) {
    const bool candidateHolds = slot[c].bone == bone;
    if (slot[k].bone == bone) {
      c = k;
    } else if (!candidateHolds && slot[k].bone == -1) {
      c = k;
    } else if (!candidateHolds && slot[c].bone != -1 && slot[k].bone != -1 && slot[c].weight > slot[k].weight) {
      c = k;
    }
  }
  // A bone assigned twice keeps its larger weight; the two are not added up.
  if (weight > slot[c].weight) slot[c] = sInfluence{bone, weight};
}

void cSkin::Rebuild() {
  if (GetVertexFormat() == kPositionNormalColorTex) {
    const uint32_t color = GetColor() != 0 ? GetColor() : 0xFFFFFFFFu;
    auto* v = reinterpret_cast<sVertexNormalColorTex*>(GetVertices());
    const int32_t count = GetVertexCount();
    for (int32_t i = 0; i < count; ++i) v[i].color = color;
  }
  m_Dirty = false;
}

bool cSkin::AnyBonePlaying() const {
  for (cBone* bone : m_Bones) {
    if (bone && bone->IsAnimationPlaying()) return true;
  }
  return false;
}

void cSkin::Prepare(const cMatrix& parent, bool mark) {
  if (!IsVisible()) return;
  if (!m_Skinning) {
    cModel::Prepare(parent, mark);
    return;
  }
  if (!m_BindPoseTaken) {
    // The first pass uses a default matrix in place of the parent, so the parent's placement is
    // not baked into the vertices. The second pass applies the real parent after BindPose has
    // reset the local matrix.
    cModel::Prepare(cMatrix(), mark);
    BindPose();
    cModel::Prepare(parent, mark);
    Skin();
    Rebuild();
    return;
  }
  bool skip = false;
  if (!m_Forced && m_SkinInterval >= 2) {
    // With an interval of 3, counts 0, 3 and 6 skin and those between are skipped. A forced update
    // ignores the interval and leaves the counter alone.
    skip = m_FrameCounter % m_SkinInterval != 0;
    // Wraps to 0 rather than overflowing, after years of frames.
    m_FrameCounter = (m_FrameCounter + 1) & 0x7FFFFFFF;
  }
  cModel::Prepare(parent, mark);
  if (!skip && (m_Forced || AnyBonePlaying())) {
    Skin();
    Rebuild();
    m_Forced = false;
    return;
  }
  if (m_Dirty) Rebuild();
}

// Changes the stored vertices in place, so a second call would transform them once more.
void cSkin::BindPose() {
  const cMatrix& render = GetRenderMatrix();
  cMatrix rotation = render;
  // Normals are directions: they turn with the matrix but must not be moved by it.
  rotation.SetTranslation({0.0f, 0.0f, 0.0f});
  for (sSkinVertex& v : m_SkinVertices) {
    cVector p{v.position[0], v.position[1], v.position[2]};
    cVector n{v.normal[0], v.normal[1], v.normal[2]};
    VectorTransformInPlace(p, render);
    VectorTransformInPlace(n, rotation);
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
  }
  // The vertices now contain this transform, and keeping it in the local matrix would apply it
  // twice.
  GetLocalMatrix().SetIdentity();
  m_BindPoseTaken = true;
}

void cSkin::Skin() {
  const int32_t count = m_SkinVertices.GetCount();
  const int32_t had = GetVertexCount();
  if (GetVertexFormat() != kPositionNormalColorTex || !SetUsedVertexCount(count, true)) return;
  // Vertices the store gains here have no colour or texture coordinates of their own yet.
  if (count > had) std::memset(GetVertices() + had * GetStride(), 0, static_cast<size_t>(count - had) * GetStride());
  const int32_t bones = m_Bones.GetCount();
  m_Palette.SetCount(bones);
  // The blend below indexes the palette by bone, so a palette that could not grow ends the
  // skinning here.
  if (m_Palette.GetCount() != bones) return;
  for (int32_t j = 0; j < bones; ++j) {
    // The entry of a null bone is not written; the blend tests the bone before it reads the entry.
    if (const cBone* bone = m_Bones[j])
      MatrixMultiply(m_Palette[j], bone->GetInverseBindMatrix(), bone->GetPoseMatrix());
  }
  auto* out = reinterpret_cast<sVertexNormalColorTex*>(GetVertices());
  for (int32_t i = 0; i < count; ++i) {
    const sSkinVertex& v = m_SkinVertices[i];
    const cVector bindPosition{v.position[0], v.position[1], v.position[2]};
    const cVector bindNormal{v.normal[0], v.normal[1], v.normal[2]};
    cVector position, normal;
    float sum = 0.0f;
    for (const sInfluence& influence : v.influences) {
      const float w = influence.weight;
      // A slot of no weight adds only zeros (to a finite vertex), which leave
      // every sum as it is: the sums start at +0, and sums that start there
      // never become -0.
      if (w == 0.0f) continue;
      // A weight without a usable bone still counts, and pulls the vertex towards its bind
      // position.
      sum += w;
      cVector p = bindPosition, n = bindNormal;
      // An index past the list counts as none, as a missing bone does.
      const int32_t j = influence.bone;
      if (j >= 0 && j < bones && m_Bones[j]) {
        const cMatrix& m = m_Palette[j];
        VectorTransformInPlace(p, m);
        // Only the 3x3 part of the matrix is used, which leaves out the translation.
        n = cVector{n.x * m.m[0] + n.y * m.m[4] + n.z * m.m[8], n.x * m.m[1] + n.y * m.m[5] + n.z * m.m[9],
                    n.x * m.m[2] + n.y * m.m[6] + n.z * m.m[10]};
      }
      position = cVector{position.x + p.x * w, position.y + p.y * w, position.z + p.z * w};
      normal = cVector{normal.x + n.x * w, normal.y + n.y * w, normal.z + n.z * w};
    }
    // Weights need not add up to 1: 0.6 and 0.2 are divided by 0.8 and act as 0.75 and 0.25.
    // Without any weight the vertex stays at its bind position.
    if (sum != 0.0f)
      position = cVector{position.x / sum, position.y / sum, position.z / sum};
    else
      position = bindPosition;
    VectorNormalize(normal);
    out[i].x = position.x, out[i].y = position.y, out[i].z = position.z;
    out[i].nx = normal.x, out[i].ny = normal.y, out[i].nz = normal.z;
  }
}
