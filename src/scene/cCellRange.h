#pragma once
// The block of spatial-hash cells a box covers at one level: inclusive
// integer bounds per axis, how many cells that makes, and the level.

#include <cstdint>

struct cCellRange {
  int32_t minX = 0;
  int32_t maxX = 0;
  int32_t minY = 0;
  int32_t maxY = 0;
  int32_t minZ = 0;
  int32_t maxZ = 0;
  int32_t count = 0;
  int32_t level = 0;

  // The same cells at the same level; the count follows from the bounds.
  bool SameCells(const cCellRange& other) const {
    return minX == other.minX && maxX == other.maxX && minY == other.minY && maxY == other.maxY &&
           minZ == other.minZ && maxZ == other.maxZ && level == other.level;
  }
};
