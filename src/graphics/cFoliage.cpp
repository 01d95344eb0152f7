/*
 * Scatters square blades over a circle or a rectangle, sways them and writes them out as textured
 * quads. Adding blades goes through BeginGroup, which reserves a run of entries, and PlaceBlade,
 * which fills each one. The blades stay where they were stored; m_Order holds their indices in
 * draw order, and sorting rearranges only that. Changes to blades, order or sway set m_Dirty, and
 * Rebuild turns the present state into vertices and indices and clears it.
 */
#include "graphics/cFoliage.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Random.h"
#include "graphics/Vertices.h"
#include "platform/api/cPlatform.h"
#include "scene/cBody.h"

namespace {
constexpr float kPi = 3.1415927f;

// Every foliage model's update moves it on.
float g_SwayTime = 0.0f;
}  // namespace

static_assert(sizeof(cFoliage::sBlade) == 28 * 4);

cFoliage::cFoliage() : m_Seed(PlatformTickCount()) {
  SetBillboard(false);
  SetVertexFormat(kPositionNormalColorTex);
}

cFoliage::~cFoliage() {
  m_Groups.Clear();
  m_Blades.Clear();
  m_Order.Clear();
}

float cFoliage::GetSwayTime() { return g_SwayTime; }

void cFoliage::SetTilesPerRow(int32_t n) {
  // Rebuild divides by this number and takes remainders with it, so it must stay at least 1.
  if (n < 1) return;
  m_TilesPerRow = n;
  m_Dirty = true;
}

void cFoliage::LogRefusal(const cString& message) const {
  if (GetOwner())
    GetOwner()->Log(message, 3);
  else
    Log(message, 3, "Model", cString());
}

int32_t cFoliage::BeginGroup(int32_t count, int32_t function) {
  const int32_t first = m_Blades.GetCount();
  // Compared with the room left rather than by adding first and count, so a huge count cannot
  // overflow the sum. A refusal changes nothing; a count of 0 passes and makes an empty group.
  if (count < 0 || count > kMaxBlades - first) {
    LogRefusal("Cannot add " + cString::FromInt(count, 0) + " blades to foliage holding " + cString::FromInt(first, 0) +
               ". " + cString::FromInt(kMaxBlades, 0) + " blades at most.");
    return -1;
  }
  m_Seed = PlatformTickCount();
  m_Groups.Add(sGroup{first, count, function});
  m_Blades.SetCount(first + count);
  m_Order.SetCount(first + count);
  // New blades are drawn last, in the order they were added, until the next sort. Each blade index
  // stands in m_Order exactly once.
  for (int32_t i = first; i < first + count; ++i) m_Order[i] = i;
  return first;
}

void cFoliage::PlaceBlade(int32_t i, const cVector& base, float jitter, float width, int32_t tile, uint32_t color,
                          const cVector& baseDirection) {
  sBlade& b = m_Blades[i];
  b.base = base;
  b.facing = cVector{baseDirection.x + jitter, baseDirection.y, baseDirection.z};
  VectorNormalize(b.facing);
  // The facing turned a quarter in the ground plane: facing (0, 1, 0) gives side (1, 0, 0).
  b.side = cVector{b.facing.y, -b.facing.x, 0.0f};
  b.width = width;
  b.height = width;
  b.color = color;
  const float half = width / 2.0f;
  b.corners[0] = cVector{base.x - half * b.side.x, base.y - half * b.side.y, base.z - half * b.side.z};
  b.corners[1] = cVector{base.x + half * b.side.x, base.y + half * b.side.y, base.z + half * b.side.z};
  // Up is towards negative z. For width 10 at the origin with that side, the feet are at x = -5
  // and 5 and the tops lie above them at z = -10.
  b.corners[2] = cVector{b.corners[0].x, b.corners[0].y, b.corners[0].z - b.height};
  b.corners[3] = cVector{b.corners[1].x, b.corners[1].y, b.corners[1].z - b.height};
  b.swayX = b.swayY = 0.0f;
  b.spare = 0;
  b.tile = tile;
}

bool cFoliage::AddBladesInCircle(int32_t count, int32_t tile, float minSize, float maxSize, uint32_t color,
                                 int32_t function, float x, float y, float z, float radius,
                                 const cVector& baseDirection) {
  const int32_t first = BeginGroup(count, function);
  if (first < 0) return false;
  for (int32_t i = first; i < first + count; ++i) {
    // The draw scales the distance, not the area, so evenly spread draws put blades closer
    // together towards the centre.
    const float distance = RandomUnit(m_Seed) * radius;
    const float angle = RandomUnit(m_Seed) * 2.0f * kPi - kPi;
    const float jitter = 2.0f * RandomUnit(m_Seed) - 1.0f;
    const float width = minSize + RandomUnit(m_Seed) * (maxSize - minSize);
    const cVector base{x + distance * std::cos(angle), y + distance * std::sin(angle), z};
    PlaceBlade(i, base, jitter, width, tile, color, baseDirection);
  }
  m_Dirty = true;
  return true;
}

bool cFoliage::AddBladesInRect(int32_t count, int32_t tile, float minSize, float maxSize, uint32_t color,
                               int32_t function, float xMin, float xMax, float yMin, float yMax, float z,
                               const cVector& baseDirection) {
  const int32_t first = BeginGroup(count, function);
  if (first < 0) return false;
  for (int32_t i = first; i < first + count; ++i) {
    const float jitter = 2.0f * RandomUnit(m_Seed) - 1.0f;
    // Sizes from 4 to 8 with a draw of 0.25 give 5.
    const float width = minSize + RandomUnit(m_Seed) * (maxSize - minSize);
    const float x = xMin + RandomUnit(m_Seed) * (xMax - xMin);
    const float y = yMin + RandomUnit(m_Seed) * (yMax - yMin);
    PlaceBlade(i, cVector{x, y, z}, jitter, width, tile, color, baseDirection);
  }
  m_Dirty = true;
  return true;
}

// Orders the blades by rising base y across all groups. A group's range in m_Order may then name
// blades of other groups, but the ranges together still cover every blade once.
void cFoliage::SortBlades() {
  const int32_t n = m_Order.GetCount();
  if (n < 2) return;
  // A world's thousands of blades in n log n. A base that is no number (a
  // world file's nan) sorts last: the order stays a strict one.
  const sBlade* blades = &m_Blades[0];
  const auto before = [blades](int32_t a, int32_t b) {
    const float ya = blades[a].base.y, yb = blades[b].base.y;
    // For 3 against nan the second half gives true, and the other way round both halves give
    // false. Two nans count as equal.
    return ya < yb || (std::isnan(yb) && !std::isnan(ya));
  };
  int32_t* order = &m_Order[0];
  std::sort(order, order + n, before);
  m_Dirty = true;
}

void cFoliage::Clear() {
  m_Groups.Clear();
  m_Blades.Clear();
  // The draw order goes too: positions left in it would name blades that are gone.
  m_Order.Clear();
  m_Dirty = true;
}

void cFoliage::Update(float dt) {
  g_SwayTime += dt;
  const float time = g_SwayTime;
  for (const sGroup& group : m_Groups) {
    const float c = std::sin(time * 0.7f);
    for (int32_t j = group.first; j < group.first + group.count; ++j) {
      sBlade& b = m_Blades[m_Order[j]];
      // The base position shifts the phase, so blades in different places do not swing in step.
      const float s = std::sin(time * 1.1f + b.base.x * 0.01f + b.base.y * 0.025f);
      // A blade leans by at most a quarter of its width: 2 for a width of 8.
      const float amplitude = s * b.width * 0.25f;
      b.swayX = amplitude;
      b.swayY = amplitude * c;
    }
  }
  m_Dirty = true;
}

void cFoliage::Rebuild() {
  SetVertexFormat(kPositionNormalColorTex);
  const int32_t n = m_Order.GetCount();
  // On failure the model stays dirty, so the rebuild is still due.
  if (!SetUsedVertexCount(4 * n, true)) return;
  SetUsedIndexCount(0, 6 * n, true);
  auto* vertex = reinterpret_cast<sVertexNormalColorTex*>(GetVertices());
  uint16_t* index = GetIndices16(0);
  const float cell = 1.0f / static_cast<float>(m_TilesPerRow);
  for (const sGroup& group : m_Groups) {
    for (int32_t j = group.first; j < group.first + group.count; ++j) {
      const sBlade& b = m_Blades[m_Order[j]];
      float a = 1.0f, uc = 0.0f, vc = 0.0f;
      // Tile -1 shows the whole texture. Otherwise, with 4 tiles per row, tile 5 is column 1, row
      // 1, and its corner lies at (0.25, 0.25).
      if (b.tile != -1) {
        a = cell;
        uc = static_cast<float>(b.tile % m_TilesPerRow) * a;
        vc = static_cast<float>(b.tile / m_TilesPerRow) * a;
      }
      const cVector& c0 = b.corners[0];
      const cVector& c1 = b.corners[1];
      const cVector& c2 = b.corners[2];
      const cVector& c3 = b.corners[3];
      // Quads are laid out by draw position j, not by blade index, so the sorted order reaches the
      // index buffer.
      sVertexNormalColorTex* q = vertex + 4 * j;
      q[0] = {c0.x, c0.y, c0.z, 0.0f, 0.0f, -1.0f, b.color, uc, vc + a};
      q[1] = {c1.x, c1.y, c1.z, 0.0f, 0.0f, -1.0f, b.color, uc + a, vc + a};
      // Only the two top corners take the sway, which keeps the feet in place.
      q[2] = {c2.x + b.swayX, c2.y + b.swayY, c2.z, 0.0f, 0.0f, -1.0f, b.color, uc, vc};
      q[3] = {c3.x + b.swayX, c3.y + b.swayY, c3.z, 0.0f, 0.0f, -1.0f, b.color, uc + a, vc};
      static constexpr uint16_t kCorners[6] = {0, 1, 2, 3, 2, 1};
      // Two triangles share the edge between corners 1 and 2; quad 2 gives 8, 9, 10 and 11, 10, 9.
      // A 16-bit index ends at 65535, the last corner of quad 16383, which bounds how many blades
      // one model can draw.
      for (int k = 0; k < 6; ++k) index[6 * j + k] = static_cast<uint16_t>(4 * j + kCorners[k]);
    }
  }
  m_Dirty = false;
}
