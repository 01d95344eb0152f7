#pragma once
// The broad phase: a grid of cubic cells at several levels, each level's
// cells half the size of the one above, kept sparsely in a hash table. Each
// body is filed at one level, chosen so that crowded places use finer cells,
// into the cells its world box touches; bodies sharing a cell, or a cell and
// one above or below it, are neighbours, and only neighbours are tested
// against each other. Global bodies are never filed.

#include "core/cBox.h"
#include "core/cHashTable.h"
#include "scene/cCellRange.h"

class cBoundedObject;
class cHashSection;

class cHashSpace : public cAllocated {
 public:
  static constexpr float kDefaultCellSize = 100.0f;
  static constexpr int32_t kBuckets = 1024;
  static constexpr int32_t kCrowdLimit = 128;
  // However crowded, bodies go no finer than this: 100 units shrink to 1/655.
  static constexpr int32_t kMaxLevel = 16;
  // A body is filed in at most this many cells: a larger one goes to coarser
  // levels (negative ones, each cell twice the size of the one below), down
  // to kMinLevel, whose cells are 100 units doubled 20 times.
  static constexpr int32_t kMaxBodyCells = 64;
  static constexpr int32_t kMinLevel = -20;

  cHashSpace();
  // Lets go of every body still filed and deletes every cell.
  ~cHashSpace();
  cHashSpace(const cHashSpace&) = delete;
  cHashSpace& operator=(const cHashSpace&) = delete;

  void Init();
  void Add(cBoundedObject* body);
  void Remove(cBoundedObject* body);
  // Files the body again when its box has left the cells of its range.
  void Refile(cBoundedObject* body);
  // Every body let go of and every cell deleted, ready for new bodies.
  void Empty();

  cHashSection* GetSection(int32_t level, int32_t x, int32_t y, int32_t z, bool create);
  // The body's neighbours in the order they became neighbours, the gaps
  // that removals left in its list closed up first.
  const cArray<cBoundedObject*>& Neighbours(cBoundedObject* body);
  // The bodies filed in the cells of the range that exist; creates nothing.
  int32_t CountObjects(const cCellRange& range);
  static cCellRange CellRange(int32_t level, float cellSize, const cBox& box);

  float GetCellSize() const { return m_CellSize; }
  // 0 lets the first body filed choose the size from its box.
  void SetCellSize(float size) { m_CellSize = size; }
  int32_t GetCrowdLimit() const { return m_CrowdLimit; }
  void SetCrowdLimit(int32_t limit) { m_CrowdLimit = limit; }
  int32_t GetCellCount() const { return m_Cells.GetObjectCount(); }
  // The list entries that removals have looked at so far: a removal's work,
  // counted for the tests and the benchmarks.
  int64_t GetRemovalVisits() const { return m_Visits; }

 private:
  int32_t ChooseLevel(const cBoundedObject* body, cCellRange& range);
  // The cells of a body's box at a level; at most kMaxBodyCells of them at
  // the coarsest level, however large the box.
  cCellRange BodyRange(int32_t level, const cBoundedObject* body) const;
  // Makes the level the coarsest: every cell of the coarsest level so far
  // gets its chain of parents up to it.
  void RaiseTopLevel(int32_t level);
  void Pair(cBoundedObject* body, cBoundedObject* other);
  void PairWithDescendants(cBoundedObject* body, const cHashSection* cell);
  // Closes up the gaps that removals left in the body's neighbour list.
  void CloseGaps(cBoundedObject* body);
  void LetGoOfAll();

  float m_CellSize = kDefaultCellSize;
  cHashTable m_Cells;
  int32_t m_CrowdLimit = kCrowdLimit;
  uint32_t m_Mark = 0;
  int64_t m_Visits = 0;
  // The coarsest level any body was filed at; its cells have no parent.
  int32_t m_TopLevel = 0;
};
