/*
 * Keeps a pool of particle slots and turns the live ones into quads lying in the plane of the
 * right and up axes. SetCount sizes the pool, NextFreeSlot picks the slot for a new particle, and
 * Rebuild packs the live slots into the model's vertex and index stores. Rebuild also records the
 * quad count by which NextFreeSlot recognises a full pool, so that test is as old as the last
 * rebuild. New axes from SetOrientation or SetViewMatrix reach the vertices only through Rebuild.
 */
#include "graphics/cParticleSystem.h"

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "graphics/Vertices.h"
#include "scene/cBody.h"

namespace {
constexpr sParticle kTemplate = {1, {0.0f, 0.0f, 0.0f}, 0, 0xFFFFFFFFu, 1.0f, 1.0f, 1.0f, 0.0f, -1};

// Made unit length, or the fallback when it has none.
cVector UnitOr(const cVector& v, const cVector& fallback) {
  if (VectorIsZero(v)) return fallback;
  cVector unit = v;
  VectorNormalize(unit);
  return unit;
}
}  // namespace

cParticleSystem::cParticleSystem() : m_Template(kTemplate) { SetVertexFormat(kPositionColorTex); }

cParticleSystem::~cParticleSystem() { m_Particles.Clear(); }

// At 16383 particles the last index is 4 * 16383 - 1 = 65531, which still fits 16 bits. Zero is
// allowed and gives a pool without slots.
bool cParticleSystem::IsCountAllowed(int32_t n) const {
  if (n >= 0 && n <= kMaxParticles) return true;
  const cString message = "Cannot size particle system to " + cString::FromInt(n, 0) + " particles. " +
                          cString::FromInt(kMaxParticles, 0) + " at most.";
  if (GetOwner())
    GetOwner()->Log(message, 3);
  else
    Log(message, 3, "Model", cString());
  return false;
}

bool cParticleSystem::SetCount(int32_t n) {
  if (!IsCountAllowed(n)) return false;
  const int32_t old = m_Particles.GetCount();
  m_Particles.SetCount(n);
  // The count is read back so that no slot is written unless the array really reached n.
  if (m_Particles.GetCount() != n) return false;
  if (n > old) {
    // Fields the reset leaves alone start from zero rather than from whatever the block held.
    std::memset(static_cast<void*>(m_Particles.GetData() + old), 0, sizeof(sParticle) * (n - old));
    ResetParticles(old, n);
  }
  return true;
}

// Leaves baseColor and scale as they were, so a reused slot keeps its former values until they are
// set again.
void cParticleSystem::ResetParticles(int32_t from, int32_t to) {
  if (from < 0) from = 0;
  if (to > m_Particles.GetCount()) to = m_Particles.GetCount();
  for (int32_t i = from; i < to; ++i) {
    sParticle& p = m_Particles[i];
    p.alive = 0;
    p.position = cVector{};
    p.color = 0;
    p.width = p.height = 0.0f;
    p.rotation = 0.0f;
    p.frame = -1;
  }
  m_Dirty = true;
}

void cParticleSystem::SetOrientation(const cVector& normal, const cVector& up) {
  m_Normal = UnitOr(normal, cVector{0.0f, 0.0f, 1.0f});
  m_Up = UnitOr(up, cVector{0.0f, 1.0f, 0.0f});
  // An up vector leaning either way along the normal is made square to it;
  // one along the normal itself gives way to an axis that is not.
  const float along = VectorDot(m_Up, m_Normal);
  if (std::fabs(along) > 0.0001f) {
    cVector square;
    VectorScale(square, m_Normal, along);
    VectorSubtract(square, m_Up, square);
    // Almost nothing is left of an up vector parallel to the normal once its part along the normal
    // is removed. The 0.9 test picks an axis well away from the normal, so the cross product has a
    // usable length.
    if (VectorLengthSquared(square) < 1e-8f) {
      const cVector axis = std::fabs(m_Normal.x) < 0.9f ? cVector{1.0f, 0.0f, 0.0f} : cVector{0.0f, 1.0f, 0.0f};
      VectorCross(square, m_Normal, axis);
    }
    VectorNormalize(square);
    m_Up = square;
  }
  VectorCross(m_Right, m_Up, m_Normal);
}

void cParticleSystem::SetViewMatrix(const cMatrix& camera) {
  cMatrix turn = camera;
  // Without the position the inverse holds no shift, so the transformed axes stay directions.
  turn.SetTranslation(cVector{});
  cMatrix inverse;
  MatrixInverse(turn, inverse);
  VectorTransform(m_Normal, cVector{0.0f, 0.0f, 1.0f}, inverse);
  VectorTransform(m_Up, cVector{0.0f, 1.0f, 0.0f}, inverse);
  VectorTransform(m_Right, cVector{1.0f, 0.0f, 0.0f}, inverse);
}

void cParticleSystem::SetBox(const cVector& min, const cVector& max) {
  m_LocalMin = m_WorldMin = min;
  m_LocalMax = m_WorldMax = max;
}

// Picks a slot without marking it alive: unless the caller does so, the next search starts at the
// same slot and returns it again.
int32_t cParticleSystem::NextFreeSlot() {
  const int32_t count = m_Particles.GetCount();
  if (count == 0) return -1;
  if (m_QuadCount == count) {
    // A full pool: the slots are taken over one after another.
    m_FreeCursor = m_FreeCursor + 1 < count ? m_FreeCursor + 1 : 0;
    return m_FreeCursor;
  }
  if (m_FreeCursor < 0 || m_FreeCursor >= count) m_FreeCursor = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = (m_FreeCursor + k) % count;
    if (!m_Particles[i].alive) {
      m_FreeCursor = i;
      return i;
    }
  }
  return m_FreeCursor;
}

void cParticleSystem::SetFrame(int32_t frame) {
  m_Frame = frame;
  m_Dirty = true;
}

void cParticleSystem::SetFramesPerRow(int32_t n) {
  m_FramesPerRow = n;
  m_Dirty = true;
}

void cParticleSystem::Update(float dt) { cModel::Update(dt); }

void cParticleSystem::Prepare(const cMatrix& parent, bool mark) {
  // Only the parent's translation moves the box: a local span of -1 to 1 under a parent at x = 10
  // becomes 9 to 11.
  if (m_FollowOwner) {
    const cVector at = parent.GetTranslation();
    VectorAdd(m_WorldMin, m_LocalMin, at);
    VectorAdd(m_WorldMax, m_LocalMax, at);
  }
  cModel::Prepare(parent, mark);
}

void cParticleSystem::Rebuild() {
  SetVertexFormat(kPositionColorTex);
  const int32_t slots = m_Particles.GetCount();
  // Sized for every slot first, then cut to the quads written: 100 slots with 3 alive ask for 400
  // vertices and 600 indices and end with 12 and 18.
  if (!SetUsedVertexCount(4 * slots, true)) return;
  SetUsedIndexCount(0, 6 * slots, true);
  auto* vertex = reinterpret_cast<sVertexColorTex*>(GetVertices());
  uint16_t* index = GetIndices16(0);

  const int32_t perRow = m_FramesPerRow > 0 ? m_FramesPerRow : 1;
  const float cell = 1.0f / static_cast<float>(perRow);
  int32_t quads = 0;
  for (int32_t i = 0; i < slots; ++i) {
    const sParticle& p = m_Particles[i];
    if (!p.alive) continue;
    const int32_t frame = p.frame != -1 ? p.frame : m_Frame;
    float u = 0.0f, v = 0.0f, c = 1.0f;
    if (frame != -1) {
      // With 4 frames a row, frame 6 is column 2 of row 1: u = 0.5, v = 0.25, c = 0.25.
      u = static_cast<float>(frame % perRow) * cell;
      v = static_cast<float>(frame / perRow) * cell;
      c = cell;
    }
    const float a = p.width * 0.5f * p.scale, b = p.height * 0.5f * p.scale;
    cMatrix turn;
    MatrixRotateZ(turn, p.rotation);
    cVector offset;
    VectorTransform(offset, cVector{-a, b, 0.0f}, turn);
    // Vertices 0, 1, 3 and 2 are each the one before turned a quarter turn
    // clockwise, so the corners always make a square.
    const float corners[4][2] = {
        {offset.x, offset.y}, {offset.y, -offset.x}, {-offset.y, offset.x}, {-offset.x, -offset.y}};
    const float uvs[4][2] = {{u, v}, {u + c, v}, {u, v + c}, {u + c, v + c}};
    sVertexColorTex* q = vertex + 4 * quads;
    for (int k = 0; k < 4; ++k) {
      const float x = corners[k][0], y = corners[k][1];
      q[k] = {p.position.x + x * m_Right.x + y * m_Up.x,
              p.position.y + x * m_Right.y + y * m_Up.y,
              p.position.z + x * m_Right.z + y * m_Up.z,
              p.color,
              uvs[k][0],
              uvs[k][1]};
    }
    // Both triangles share the edge between corners 1 and 2 and wind the same way. The base is the
    // quad number, not the slot number, because dead slots leave no gap.
    static constexpr uint16_t kCorners[6] = {0, 1, 2, 3, 2, 1};
    for (int k = 0; k < 6; ++k) index[6 * quads + k] = static_cast<uint16_t>(4 * quads + kCorners[k]);
    ++quads;
  }
  m_QuadCount = quads;
  SetUsedVertexCount(4 * quads, false);
  SetUsedIndexCount(0, 6 * quads, false);
  m_Dirty = false;
}
