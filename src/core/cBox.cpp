/*
 * Two boxes are apart when a gap separates them on at least one axis; Overlaps negates that test.
 */
#include "core/cBox.h"

bool BoxesDisjoint(const cBox& a, const cBox& b) {
  return a.min.x > b.max.x || a.max.x < b.min.x || a.min.y > b.max.y || a.max.y < b.min.y || a.min.z > b.max.z ||
         a.max.z < b.min.z;
}

bool cBox::Overlaps(const cBox& a, const cBox& b) { return !BoxesDisjoint(a, b); }
