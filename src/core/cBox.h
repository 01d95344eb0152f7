#pragma once
// An axis-aligned box: the minimum corner, then the maximum corner.

#include "core/cVector.h"

struct cBox {
  cVector min;
  cVector max;

  void Clear() { *this = cBox(); }
  void Set(const cVector& lo, const cVector& hi) {
    min = lo;
    max = hi;
  }
  const cVector& GetMin() const { return min; }
  const cVector& GetMax() const { return max; }
  float GetWidth() const { return max.x - min.x; }
  float GetHeight() const { return max.y - min.y; }
  float GetDepth() const { return max.z - min.z; }
  static bool Overlaps(const cBox& a, const cBox& b);
};

// Strict comparisons: boxes that touch are not disjoint.
bool BoxesDisjoint(const cBox& a, const cBox& b);
