#include "scene/cHashSpace.h"

#include <cmath>

#include "core/Log.h"
#include "scene/cBoundedObject.h"
#include "scene/cHashSection.h"

namespace {
// Cell coordinates stay well inside 32 bits whatever the box holds (a body
// flung far away, or a position that is not a number).
constexpr float kCoordinateLimit = 16777216.0f;

int32_t CellOf(float value, float size) {
  float cell = std::floor(value / size);
  if (!(cell >= -kCoordinateLimit)) cell = cell > 0.0f ? kCoordinateLimit : -kCoordinateLimit;
  if (cell > kCoordinateLimit) cell = kCoordinateLimit;
  return static_cast<int32_t>(cell);
}

int32_t CountOf(const cCellRange& r) {
  // Each side is at most 2^25 + 1 cells: two of them multiply within 64 bits.
  const int64_t xy = (static_cast<int64_t>(r.maxX) - r.minX + 1) * (static_cast<int64_t>(r.maxY) - r.minY + 1);
  if (xy > INT32_MAX) return INT32_MAX;
  const int64_t n = xy * (static_cast<int64_t>(r.maxZ) - r.minZ + 1);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int32_t IndexOf(const cArray<cBoundedObject*>& list, const cBoundedObject* body) {
  for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
    if (list[i] == body) return i;
  }
  return -1;
}
}  // namespace

cHashSpace::cHashSpace() { Init(); }

cHashSpace::~cHashSpace() {
  LetGoOfAll();
  m_Cells.DeleteAll();
}

void cHashSpace::Init() {
  m_Cells.Resize(1);
  m_CellSize = kDefaultCellSize;
  m_Cells.Resize(kBuckets);
  m_CrowdLimit = kCrowdLimit;
}

cCellRange cHashSpace::CellRange(int32_t level, float cellSize, const cBox& box) {
  // Halving is exact, so each level's cells split their parents' exactly.
  float size = cellSize;
  for (int32_t i = 0; i < level; ++i) size *= 0.5f;
  for (int32_t i = 0; i > level; --i) size *= 2.0f;
  cCellRange r;
  r.minX = CellOf(box.min.x, size);
  r.maxX = CellOf(box.max.x, size);
  r.minY = CellOf(box.min.y, size);
  r.maxY = CellOf(box.max.y, size);
  r.minZ = CellOf(box.min.z, size);
  r.maxZ = CellOf(box.max.z, size);
  // A box turned inside out still covers its minimum's cell.
  if (r.maxX < r.minX) r.maxX = r.minX;
  if (r.maxY < r.minY) r.maxY = r.minY;
  if (r.maxZ < r.minZ) r.maxZ = r.minZ;
  r.count = CountOf(r);
  r.level = level;
  return r;
}

cHashSection* cHashSpace::GetSection(int32_t level, int32_t x, int32_t y, int32_t z, bool create) {
  char name[cHashSection::kMaxNameLength];
  const int32_t length = cHashSection::FormatName(name, level, x, y, z);
  if (cHashObject* found = m_Cells.Find(name, length)) return static_cast<cHashSection*>(found);
  if (!create) return nullptr;
  auto* cell = TNEW cHashSection(level, x, y, z);
  if (!cell) return nullptr;
  if (level > m_TopLevel) {
    // Rounded down, so that a cell lies inside its parent on both sides of
    // zero: -1 belongs under -1, not under 0.
    cHashSection* parent = GetSection(level - 1, x >> 1, y >> 1, z >> 1, true);
    cell->m_Parent = parent;
    if (parent) parent->m_Children.Add(cell);
  }
  m_Cells.Insert(cell);
  return cell;
}

int32_t cHashSpace::CountObjects(const cCellRange& range) {
  int32_t n = 0;
  for (int32_t x = range.minX; x <= range.maxX; ++x) {
    for (int32_t y = range.minY; y <= range.maxY; ++y) {
      for (int32_t z = range.minZ; z <= range.maxZ; ++z) {
        if (const cHashSection* cell = GetSection(range.level, x, y, z, false)) n += cell->m_Objects.GetCount();
      }
    }
  }
  return n;
}

cCellRange cHashSpace::BodyRange(int32_t level, const cBoundedObject* body) const {
  cCellRange r = CellRange(level, m_CellSize, body->m_WorldBox);
  if (r.count <= kMaxBodyCells || level > kMinLevel) return r;
  // Only a box reaching past any world gets here: it keeps the cells
  // nearest the origin, four a side.
  const auto keep = [](int32_t& lo, int32_t& hi) {
    if (hi - lo < 4) return;
    if (lo > 0) {
      hi = lo + 3;
    } else if (hi < 0) {
      lo = hi - 3;
    } else {
      lo = lo < -2 ? -2 : lo;
      hi = lo + 3 < hi ? lo + 3 : hi;
    }
  };
  keep(r.minX, r.maxX);
  keep(r.minY, r.maxY);
  keep(r.minZ, r.maxZ);
  r.count = CountOf(r);
  return r;
}

int32_t cHashSpace::ChooseLevel(const cBoundedObject* body, cCellRange& range) {
  int32_t level = 0;
  range = CellRange(0, m_CellSize, body->m_WorldBox);
  if (range.count > kMaxBodyCells) {
    // A large body goes to coarser cells instead of spreading over many.
    while (range.count > kMaxBodyCells && level > kMinLevel) range = CellRange(--level, m_CellSize, body->m_WorldBox);
    if (range.count > kMaxBodyCells) {
      ::Log("Cannot file a body whole. Its box reaches too far; it is filed in the cells nearest the origin.", 2,
            "HashSpace");
      range = BodyRange(level, body);
    }
    return level;
  }
  while (level < kMaxLevel) {
    const cCellRange finer = CellRange(level + 1, m_CellSize, body->m_WorldBox);
    // Finer cells would spread a large body over too many of them.
    if (finer.count > body->m_MaxCells && finer.count > range.count) break;
    if (CountObjects(range) <= m_CrowdLimit) break;
    range = finer;
    ++level;
  }
  return level;
}

void cHashSpace::Add(cBoundedObject* body) {
  if (!body) return;
  if (body->m_Sections.GetCount() > 0) {
    ::Log("Object already added to HashSpace.", 2, "HashSpace");
    return;
  }
  if (m_CellSize == 0.0f) {
    const cBox& box = body->m_WorldBox;
    m_CellSize = std::fmax(box.GetWidth(), std::fmax(box.GetHeight(), box.GetDepth()));
    if (!(m_CellSize > 0.0f)) m_CellSize = kDefaultCellSize;
  }

  cCellRange range;
  if (ChooseLevel(body, range) < m_TopLevel) RaiseTopLevel(range.level);

  // Pairing checks a mark on the other body instead of searching lists: a
  // body being filed starts without neighbours, so a marked body is one it
  // has already been paired with.
  if (++m_Mark == 0) m_Mark = 1;
  for (cBoundedObject* neighbour : Neighbours(body)) neighbour->m_PairMark = m_Mark;
  body->m_PairMark = m_Mark;

  for (int32_t x = range.minX; x <= range.maxX; ++x) {
    for (int32_t y = range.minY; y <= range.maxY; ++y) {
      for (int32_t z = range.minZ; z <= range.maxZ; ++z) {
        cHashSection* cell = GetSection(range.level, x, y, z, true);
        if (!cell) continue;
        cell->m_Objects.Add(body);
        body->m_Sections.Add(cell);
        for (const cHashSection* above = cell->m_Parent; above; above = above->m_Parent) {
          for (cBoundedObject* other : above->m_Objects) Pair(body, other);
        }
        for (cBoundedObject* other : cell->m_Objects) Pair(body, other);
        PairWithDescendants(body, cell);
      }
    }
  }
  body->m_CellRange = range;
  body->m_Space = this;
}

void cHashSpace::RaiseTopLevel(int32_t level) {
  cArray<cHashSection*> top;
  for (int32_t b = 0; b < m_Cells.GetBucketCount(); ++b) {
    const cSortedList* bucket = m_Cells.GetBucket(b);
    if (!bucket) continue;
    for (int32_t i = 0; i < bucket->GetCount(); ++i) {
      cHashSection* cell = bucket->GetAs<cHashSection>(i);
      if (cell->m_Level == m_TopLevel) top.Add(cell);
    }
  }
  m_TopLevel = level;
  for (cHashSection* cell : top) {
    cHashSection* parent = GetSection(cell->m_Level - 1, cell->m_X >> 1, cell->m_Y >> 1, cell->m_Z >> 1, true);
    cell->m_Parent = parent;
    if (parent) parent->m_Children.Add(cell);
  }
  top.Clear();
}

void cHashSpace::Pair(cBoundedObject* body, cBoundedObject* other) {
  if (other->m_PairMark == m_Mark) return;
  other->m_PairMark = m_Mark;
  const int32_t atBody = body->m_Neighbours.GetCount();
  const int32_t atOther = other->m_Neighbours.GetCount();
  body->m_Neighbours.Add(other);
  body->m_Twins.Add(atOther);
  ++body->m_NeighbourCount;
  other->m_Neighbours.Add(body);
  other->m_Twins.Add(atBody);
  ++other->m_NeighbourCount;
}

const cArray<cBoundedObject*>& cHashSpace::Neighbours(cBoundedObject* body) {
  if (body->m_Neighbours.GetCount() != body->m_NeighbourCount) CloseGaps(body);
  return body->m_Neighbours;
}

void cHashSpace::CloseGaps(cBoundedObject* body) {
  cArray<cBoundedObject*>& neighbours = body->m_Neighbours;
  cArray<int32_t>& twins = body->m_Twins;
  const int32_t slots = neighbours.GetCount();
  m_Visits += slots;
  int32_t kept = 0;
  for (int32_t i = 0; i < slots; ++i) {
    cBoundedObject* neighbour = neighbours[i];
    if (!neighbour) continue;
    if (i != kept) {
      neighbours[kept] = neighbour;
      twins[kept] = twins[i];
      // The neighbour's own entry for this body says where it now stands.
      neighbour->m_Twins[twins[i]] = kept;
    }
    ++kept;
  }
  neighbours.SetCount(kept);
  twins.SetCount(kept);
}

void cHashSpace::PairWithDescendants(cBoundedObject* body, const cHashSection* cell) {
  for (const cHashSection* child : cell->m_Children) {
    for (cBoundedObject* other : child->m_Objects) Pair(body, other);
    PairWithDescendants(body, child);
  }
}

void cHashSpace::Remove(cBoundedObject* body) {
  if (!body || (body->m_Space && body->m_Space != this)) return;
  for (int32_t i = body->m_Sections.GetCount() - 1; i >= 0; --i) {
    cHashSection* cell = body->m_Sections[i];
    const int32_t at = IndexOf(cell->m_Objects, body);
    m_Visits += cell->m_Objects.GetCount() - (at >= 0 ? at : 0);
    if (at >= 0) cell->m_Objects.RemoveAt(at);
    body->m_Sections.RemoveAt(i);
  }
  // Each pair is cleared at the neighbour's end through its twin, without a
  // search: in a crowd every body is every other's neighbour, and searching
  // each list made one removal cost the square of the crowd.
  const int32_t slots = body->m_Neighbours.GetCount();
  m_Visits += slots;
  for (int32_t i = 0; i < slots; ++i) {
    cBoundedObject* neighbour = body->m_Neighbours[i];
    if (!neighbour) continue;
    neighbour->m_Neighbours[body->m_Twins[i]] = nullptr;
    // Closed up only once gaps outnumber neighbours, so that each closing
    // is paid for by as many removals as it walks entries.
    if (--neighbour->m_NeighbourCount * 2 < neighbour->m_Neighbours.GetCount()) CloseGaps(neighbour);
  }
  body->m_Neighbours.SetCount(0);
  body->m_Twins.SetCount(0);
  body->m_NeighbourCount = 0;
  body->m_CellRange.level = 0;
  body->m_Space = nullptr;
}

void cHashSpace::Refile(cBoundedObject* body) {
  if (!body) return;
  if (body->m_Sections.GetCount() == 0) {
    Add(body);
    return;
  }
  const cCellRange now = BodyRange(body->m_CellRange.level, body);
  if (now.SameCells(body->m_CellRange)) return;
  Remove(body);
  Add(body);
}

void cHashSpace::LetGoOfAll() {
  for (int32_t b = 0; b < m_Cells.GetBucketCount(); ++b) {
    const cSortedList* bucket = m_Cells.GetBucket(b);
    if (!bucket) continue;
    for (int32_t i = 0; i < bucket->GetCount(); ++i) {
      for (cBoundedObject* body : bucket->GetAs<cHashSection>(i)->m_Objects) {
        body->m_Sections.SetCount(0);
        body->m_Neighbours.SetCount(0);
        body->m_Twins.SetCount(0);
        body->m_NeighbourCount = 0;
        body->m_CellRange.level = 0;
        body->m_Space = nullptr;
      }
    }
  }
}

void cHashSpace::Empty() {
  LetGoOfAll();
  m_Cells.DeleteAll();
  m_Cells.Resize(kBuckets);
  m_TopLevel = 0;
}
