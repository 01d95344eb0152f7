#pragma once
// The root of every piece of drawable geometry: a vertex store in one of the
// engine's vertex formats, subsets (an index list with a material, up to
// eight stage textures and a name each), a local matrix placing it in its
// body, and a colour with a timed fade. A model belongs to one body, which
// updates and prepares it every frame and deletes it with itself.

#include "base/cArray.h"
#include "base/cString.h"
#include "core/cMatrix.h"

class cBody;
class cMaterial;
class cTexture;

class cModel : public cAllocated {
 public:
  static constexpr int32_t kStages = 8;
  static constexpr int32_t kMaxVertices16 = 65535;  // every vertex a 16-bit index can name

  enum eVertexFormat { kPositionColor = 0, kPositionColorTex = 1, kPositionNormalColorTex = 4 };

  struct sSubset {
    uint8_t* indices;
    int32_t indexBytesUsed;
    int32_t indexBytesReserved;
    cMaterial* material;
    cTexture* textures[kStages];
    bool marked;
    cString* name;
  };

  cModel();
  cModel(const cModel&) = delete;
  cModel& operator=(const cModel&) = delete;
  virtual ~cModel();

  // Refills vertex and index data from the kind's own parameters.
  virtual void Rebuild();
  // Advances the colour fade.
  virtual void Update(float dt);
  // Render matrix := local x parent; rebuilds when dirty; marks every subset for drawing when asked.
  virtual void Prepare(const cMatrix& parent, bool mark);

  // Vertex formats: flexible vertex format and stride by index; stride 0 is never used.
  static uint32_t GetFvfOf(int32_t format);
  static int32_t GetStrideOf(int32_t format);
  void SetVertexFormat(int32_t format) { m_VertexFormat = format; }
  int32_t GetVertexFormat() const { return m_VertexFormat; }
  int32_t GetIndexFormat() const { return m_IndexFormat; }
  int32_t GetStride() const { return GetStrideOf(m_VertexFormat); }
  int32_t GetIndexSize() const { return m_IndexFormat == 0 ? 2 : 4; }

  // False, with a log line, for more vertices than 16-bit indices can name.
  bool SetVertexCount(int32_t n);
  bool SetUsedVertexCount(int32_t n, bool grow);
  int32_t GetVertexCount() const;
  uint8_t* GetVertices() const { return m_Vertices; }
  int32_t GetVertexBytesReserved() const { return m_VertexBytesReserved; }

  void EnsureSubsets(int32_t n);
  int32_t GetSubsetCount() const { return m_Subsets.GetCount(); }
  sSubset& GetSubset(int32_t subset) { return m_Subsets[subset]; }
  void SetIndexCount(int32_t subset, int32_t n);
  void SetUsedIndexCount(int32_t subset, int32_t n, bool grow);
  int32_t GetIndexCount(int32_t subset);
  uint8_t* GetIndices(int32_t subset);
  uint16_t* GetIndices16(int32_t subset) { return reinterpret_cast<uint16_t*>(GetIndices(subset)); }

  void SetSubsetName(int32_t subset, const cString& name);
  cString GetSubsetName(int32_t subset);
  int32_t FindSubset(const cString& name) const;

  void SetSubsetMaterial(int32_t subset, cMaterial* material);
  cMaterial* GetSubsetMaterial(int32_t subset);
  void ReleaseSubsetMaterial(int32_t subset);
  void ApplyMaterial(cMaterial* material);
  void SetMaterial(int32_t subset, const cString& name);
  void SetAllMaterials(const cString& name);
  void ReplaceMaterial(const cString& subsetName, const cString& material);

  void SetSubsetTexture(int32_t subset, int32_t stage, cTexture* texture);
  cTexture* GetSubsetTexture(int32_t subset, int32_t stage);
  void ReleaseSubsetTexture(int32_t subset, int32_t stage);
  void SetTexture(int32_t subset, int32_t stage, const cString& name);
  void SetAllTextures(const cString& name, int32_t stage);
  void SetTextureOnAllSubsets(cTexture* texture);

  // A material or texture that is going away: every slot that points at it is
  // emptied without asking the resource manager, which is taking it down.
  void ForgetMaterial(cMaterial* material);
  void ForgetTexture(cTexture* texture);

  void SetColor(uint32_t argb);
  void FadeColor(uint32_t argb, float seconds);
  uint32_t GetColor() const { return m_Color; }
  bool IsFading() const { return m_FadeDuration != 0.0f; }

  void SetPosition(float x, float y, float z);
  cMatrix& GetLocalMatrix() { return m_Local; }
  const cMatrix& GetRenderMatrix() const { return m_Render; }
  void SetRenderMatrix(const cMatrix& m) { m_Render = m; }
  void SetOwner(cBody* owner) { m_Owner = owner; }
  cBody* GetOwner() const { return m_Owner; }

  bool IsVisible() const { return m_Visible; }
  void SetVisible(bool on) { m_Visible = on; }
  bool IsDirty() const { return m_Dirty; }
  void SetDirty() { m_Dirty = true; }
  void SetClip(float width, float height) {
    m_ClipWidth = width;
    m_ClipHeight = height;
  }
  float GetClipWidth() const { return m_ClipWidth; }
  float GetClipHeight() const { return m_ClipHeight; }
  bool IsYDown() const { return m_YDown; }
  void SetYDown(bool on) { m_YDown = on; }
  bool IsLineList() const { return m_LineList; }
  void SetLineList(bool on) { m_LineList = on; }
  bool IsBillboard() const { return m_Billboard; }
  void SetBillboard(bool on) { m_Billboard = on; }
  float GetBillboardRoll() const { return m_BillboardRoll; }
  void SetBillboardRoll(float roll) { m_BillboardRoll = roll; }

  bool IsMarked(int32_t subset) const { return m_Subsets[subset].marked; }
  void ClearMark(int32_t subset) { m_Subsets[subset].marked = false; }

  void Clear();

 protected:
  // The kinds that rebuild their geometry every frame leave it set.
  bool m_Dirty = false;

 private:
  bool ResizeStore(uint8_t*& data, int32_t& used, int32_t& reserved, int32_t bytes);
  void LogRefusal(const cString& message) const;

  uint8_t* m_Vertices = nullptr;
  cArray<sSubset> m_Subsets;
  int32_t m_VertexBytesUsed = 0;
  int32_t m_VertexBytesReserved = 0;
  int32_t m_VertexFormat = 0;
  int32_t m_IndexFormat = 0;
  bool m_Visible = true;
  cMatrix m_Local;
  cMatrix m_Render;
  cBody* m_Owner = nullptr;
  float m_ClipWidth = 0.0f;
  float m_ClipHeight = 0.0f;
  bool m_YDown = false;
  bool m_LineList = false;
  bool m_Billboard = false;
  float m_BillboardRoll = 0.0f;
  uint32_t m_Color = 0;
  uint32_t m_FadeStart = 0;
  uint32_t m_FadeTarget = 0;
  float m_FadeDuration = 0.0f;
  float m_FadeElapsed = 0.0f;
};
