/*
 * Stores a model's vertices, its subsets with their indices, materials and textures, and a colour
 * that can fade. Each buffer has a reserved size and a used size, so geometry can shrink and grow
 * again without a new allocation. Changes mark the model dirty, and Prepare calls the virtual
 * Rebuild before drawing. Links to materials and textures run both ways: setting one registers the
 * model as a user, and a resource that goes away calls back to have the pointers cleared.
 */
#include "graphics/cModel.h"

#include <cstring>

#include "core/Log.h"
#include "graphics/Colors.h"
#include "graphics/cMaterial.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "scene/cBody.h"

namespace {
const char* const kSource = "cModel";

constexpr uint32_t kFvf[8] = {0x042, 0x142, 0x112, 0x052, 0x152, 0x212, 0x242, 0x252};
// Both tables are indexed by vertex format. A stride of 0 means no vertex bytes can be reserved,
// and GetVertexCount tests for it before dividing.
constexpr int32_t kStride[8] = {16, 24, 0, 0, 36, 0, 0, 0};

// A fade target is never 0: black with alpha 1 stands for it.
uint32_t NonZero(uint32_t argb) { return argb ? argb : 0x01000000u; }

// The subset owns its name through a plain pointer, so code that drops a subset has to delete the
// name, as Clear and the destructor do.
cModel::sSubset NewSubset() {
  cModel::sSubset subset{};
  subset.name = TNEW cString();
  return subset;
}
}  // namespace

cModel::cModel() { m_Subsets.Add(NewSubset()); }

cModel::~cModel() {
  // Clear puts one fresh subset back, and the loop below frees that one's name.
  Clear();
  for (sSubset& subset : m_Subsets) delete subset.name;
  m_Subsets.Clear();
}

uint32_t cModel::GetFvfOf(int32_t format) { return format >= 0 && format < 8 ? kFvf[format] : 0; }
int32_t cModel::GetStrideOf(int32_t format) { return format >= 0 && format < 8 ? kStride[format] : 0; }

void cModel::Rebuild() { m_Dirty = false; }

void cModel::Update(float dt) {
  if (m_FadeDuration == 0.0f) return;
  m_FadeElapsed += dt;
  uint32_t color;
  if (m_FadeElapsed >= m_FadeDuration) {
    color = m_FadeTarget;
    // Resetting the target lets a later FadeColor to this same colour start afresh instead of
    // being taken for a fade still running.
    m_FadeStart = m_FadeTarget = 0;
    m_FadeDuration = m_FadeElapsed = 0.0f;
  } else {
    color = LerpColor(m_FadeStart, m_FadeTarget, m_FadeElapsed / m_FadeDuration);
  }
  // Only a real change costs a rebuild; a slow fade may round to the same colour for several
  // frames.
  if (color != m_Color) {
    m_Color = color;
    m_Dirty = true;
  }
}

void cModel::Prepare(const cMatrix& parent, bool mark) {
  // A hidden model keeps its dirty flag, so the rebuild is put off until it is shown.
  if (!m_Visible) return;
  MatrixMultiply(m_Render, m_Local, parent);
  if (m_Dirty) Rebuild();
  if (mark) {
    for (sSubset& subset : m_Subsets) subset.marked = true;
  }
}

void cModel::LogRefusal(const cString& message) const {
  if (m_Owner)
    m_Owner->Log(message, 3);
  else
    Log(message, 3, "Model", cString());
}

bool cModel::ResizeStore(uint8_t*& data, int32_t& used, int32_t& reserved, int32_t bytes) {
  if (bytes == reserved) return true;
  uint8_t* store = nullptr;
  if (bytes > 0) {
    // The new block is filled before the old one is freed, so a failed allocation leaves data and
    // sizes as they were. Shrinking keeps the leading bytes and cuts the used size to fit.
    store = static_cast<uint8_t*>(MemAlloc(bytes, kSource, __LINE__));
    if (!store) return false;
    const int32_t keep = reserved < bytes ? reserved : bytes;
    if (keep > 0) std::memcpy(store, data, keep);
  }
  MemFree(data);
  data = store;
  reserved = bytes;
  if (used > bytes) used = bytes;
  return true;
}

bool cModel::SetVertexCount(int32_t n) {
  if (n < 0) n = 0;
  if (m_IndexFormat == 0 && n > kMaxVertices16) {
    LogRefusal("Cannot size model to " + cString::FromInt(n, 0) + " vertices. 16-bit indices name at most 65535.");
    return false;
  }
  return ResizeStore(m_Vertices, m_VertexBytesUsed, m_VertexBytesReserved, n * GetStride());
}

bool cModel::SetUsedVertexCount(int32_t n, bool grow) {
  if (n < 0) n = 0;
  // Computed in 64 bits because a count near the 32-bit limit times the stride would overflow.
  // With grow the store is enlarged when too small but not cut back; a refusal returns false with
  // the used size untouched. Without grow the count is clamped: at a stride of 16 with 160 bytes
  // reserved, asking for 20 vertices gives 10.
  const int64_t bytes = static_cast<int64_t>(n) * GetStride();
  if (grow && bytes > m_VertexBytesReserved && !SetVertexCount(n)) return false;
  m_VertexBytesUsed = static_cast<int32_t>(bytes < m_VertexBytesReserved ? bytes : m_VertexBytesReserved);
  return true;
}

int32_t cModel::GetVertexCount() const {
  const int32_t stride = GetStride();
  return stride ? m_VertexBytesUsed / stride : 0;
}

// The getters come through here too, so asking about subset 3 of a model with one subset gives it
// four. Nothing guards against a negative number, which callers must not pass.
void cModel::EnsureSubsets(int32_t n) {
  while (m_Subsets.GetCount() < n) m_Subsets.Add(NewSubset());
}

void cModel::SetIndexCount(int32_t subset, int32_t n) {
  EnsureSubsets(subset + 1);
  sSubset& s = m_Subsets[subset];
  ResizeStore(s.indices, s.indexBytesUsed, s.indexBytesReserved, (n < 0 ? 0 : n) * GetIndexSize());
}

void cModel::SetUsedIndexCount(int32_t subset, int32_t n, bool grow) {
  EnsureSubsets(subset + 1);
  if (n < 0) n = 0;
  const int32_t bytes = n * GetIndexSize();
  if (grow && bytes > m_Subsets[subset].indexBytesReserved) SetIndexCount(subset, n);
  sSubset& s = m_Subsets[subset];
  // If the store could not grow, the used size stops at what is there, so the count never runs
  // past the buffer.
  s.indexBytesUsed = bytes < s.indexBytesReserved ? bytes : s.indexBytesReserved;
}

int32_t cModel::GetIndexCount(int32_t subset) {
  EnsureSubsets(subset + 1);
  return m_Subsets[subset].indexBytesUsed / GetIndexSize();
}

// The pointer is good only until the subset's store is next resized or cleared, as that frees the
// block.
uint8_t* cModel::GetIndices(int32_t subset) {
  EnsureSubsets(subset + 1);
  return m_Subsets[subset].indices;
}

void cModel::SetSubsetName(int32_t subset, const cString& name) {
  EnsureSubsets(subset + 1);
  *m_Subsets[subset].name = name;
}

cString cModel::GetSubsetName(int32_t subset) {
  EnsureSubsets(subset + 1);
  return *m_Subsets[subset].name;
}

int32_t cModel::FindSubset(const cString& name) const {
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) {
    if (m_Subsets[i].name->Equals(name)) return i;
  }
  return -1;
}

void cModel::SetSubsetMaterial(int32_t subset, cMaterial* material) {
  EnsureSubsets(subset + 1);
  if (m_Subsets[subset].material) ReleaseSubsetMaterial(subset);
  m_Subsets[subset].material = material;
  if (!material) return;
  // Every material is told of its user, managed or not, so that its destructor can clear this
  // pointer; only managed ones are also counted with the manager.
  material->AddUser(this);
  if (material->IsManaged()) {
    if (cResourceManager* manager = cResourceManager::Get()) manager->AllocateMaterial(material, this, subset);
  }
}

cMaterial* cModel::GetSubsetMaterial(int32_t subset) {
  EnsureSubsets(subset + 1);
  return m_Subsets[subset].material;
}

void cModel::ReleaseSubsetMaterial(int32_t subset) {
  EnsureSubsets(subset + 1);
  cMaterial* material = m_Subsets[subset].material;
  if (!material) return;
  if (cResourceManager* manager = cResourceManager::Get()) manager->ReleaseMaterial(material, this, subset);
  material->RemoveUser(this);
  m_Subsets[subset].material = nullptr;
}

void cModel::ApplyMaterial(cMaterial* material) {
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) SetSubsetMaterial(i, material);
}

void cModel::SetMaterial(int32_t subset, const cString& name) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  if (cMaterial* material = manager->GetMaterial(name, true)) {
    SetSubsetMaterial(subset, material);
  } else if (!name.Equals("SYSTEM/default")) {
    SetMaterial(subset, "SYSTEM/default");
  }
}

void cModel::SetAllMaterials(const cString& name) {
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) SetMaterial(i, name);
}

void cModel::ReplaceMaterial(const cString& subsetName, const cString& material) {
  const int32_t subset = FindSubset(subsetName);
  if (subset >= 0) SetMaterial(subset, material);
}

void cModel::SetSubsetTexture(int32_t subset, int32_t stage, cTexture* texture) {
  if (stage < 0 || stage >= kStages) return;
  EnsureSubsets(subset + 1);
  if (m_Subsets[subset].textures[stage]) ReleaseSubsetTexture(subset, stage);
  m_Subsets[subset].textures[stage] = texture;
  if (!texture) return;
  texture->AddUser(this);
  if (texture->IsManaged()) {
    if (cResourceManager* manager = cResourceManager::Get()) manager->AllocateTexture(texture, this, subset, stage);
  }
}

cTexture* cModel::GetSubsetTexture(int32_t subset, int32_t stage) {
  if (stage < 0 || stage >= kStages) return nullptr;
  EnsureSubsets(subset + 1);
  return m_Subsets[subset].textures[stage];
}

void cModel::ReleaseSubsetTexture(int32_t subset, int32_t stage) {
  if (stage < 0 || stage >= kStages) return;
  EnsureSubsets(subset + 1);
  cTexture* texture = m_Subsets[subset].textures[stage];
  if (!texture) return;
  if (cResourceManager* manager = cResourceManager::Get()) manager->ReleaseTexture(texture, this, subset, stage);
  texture->RemoveUser(this);
  m_Subsets[subset].textures[stage] = nullptr;
}

void cModel::SetTexture(int32_t subset, int32_t stage, const cString& name) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  // A name that gives no texture leaves the present one in place.
  if (cTexture* texture = manager->GetTexture(name, true)) SetSubsetTexture(subset, stage, texture);
}

void cModel::SetAllTextures(const cString& name, int32_t stage) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) {
    if (cTexture* texture = manager->GetTexture(name, true)) SetSubsetTexture(i, stage, texture);
  }
}

void cModel::SetTextureOnAllSubsets(cTexture* texture) {
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) SetSubsetTexture(i, 0, texture);
}

void cModel::ForgetMaterial(cMaterial* material) {
  // Clears pointers without releasing anything: the caller is the dying material, which has
  // already taken this model off its list.
  for (sSubset& subset : m_Subsets) {
    if (subset.material == material) subset.material = nullptr;
  }
}

void cModel::ForgetTexture(cTexture* texture) {
  for (sSubset& subset : m_Subsets) {
    for (cTexture*& slot : subset.textures) {
      if (slot == texture) slot = nullptr;
    }
  }
}

void cModel::SetColor(uint32_t argb) {
  // Setting a colour outright cancels a running fade, which would otherwise overwrite it on the
  // next Update.
  m_FadeStart = m_FadeTarget = 0;
  m_FadeDuration = m_FadeElapsed = 0.0f;
  if (argb != m_Color) {
    m_Color = argb;
    m_Dirty = true;
  }
}

void cModel::FadeColor(uint32_t argb, float seconds) {
  // A target of 0 stands for no fade, so it must not be asked for as a colour.
  argb = NonZero(argb);
  if (!(seconds > 0.0f)) {
    // A fade of no time would never run (a zero duration means no fade): it
    // takes the colour at once.
    SetColor(argb);
    return;
  }
  if (argb == m_FadeTarget) {
    // Repeating the target does not restart the fade, so it may be asked for every frame. It can
    // only be hurried: with a duration of 4 and 1 elapsed, asking for 2 seconds moves the elapsed
    // time to 2, leaving 2, and the colour jumps from a quarter to halfway.
    if (seconds < m_FadeDuration - m_FadeElapsed) m_FadeElapsed = m_FadeDuration - seconds;
    return;
  }
  m_FadeStart = NonZero(m_Color);
  m_FadeTarget = argb;
  m_FadeDuration = seconds;
  m_FadeElapsed = 0.0f;
}

void cModel::SetPosition(float x, float y, float z) { m_Local.SetTranslation({x, y, z}); }

void cModel::Clear() {
  // Links are released while the subsets still exist, since the release calls find the pointers by
  // subset number. Colour, fade and matrices are left alone.
  for (int32_t i = 0; i < m_Subsets.GetCount(); ++i) {
    ReleaseSubsetMaterial(i);
    for (int32_t stage = 0; stage < kStages; ++stage) ReleaseSubsetTexture(i, stage);
    MemFree(m_Subsets[i].indices);
    delete m_Subsets[i].name;
  }
  m_Subsets.SetCount(0);
  // One empty subset always remains, as after construction.
  m_Subsets.Add(NewSubset());
  MemFree(m_Vertices);
  m_Vertices = nullptr;
  // The reserved size must drop to 0 along with the pointer, or the next ResizeStore would copy
  // from null.
  m_VertexBytesUsed = m_VertexBytesReserved = 0;
}
