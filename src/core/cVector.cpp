/*
 * Does the arithmetic on three-float vectors, from sums and lengths to point transforms. Each
 * vector result is computed in full before it is assigned, which is why an output may also be an
 * input.
 */
#include "core/cVector.h"

#include <cmath>

#include "core/cMatrix.h"

void VectorAdd(cVector& out, const cVector& a, const cVector& b) { out = {a.x + b.x, a.y + b.y, a.z + b.z}; }
void VectorSubtract(cVector& out, const cVector& a, const cVector& b) { out = {a.x - b.x, a.y - b.y, a.z - b.z}; }
void VectorScale(cVector& out, const cVector& v, float s) { out = {v.x * s, v.y * s, v.z * s}; }
float VectorLengthSquared(const cVector& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float VectorLength(const cVector& v) { return std::sqrt(VectorLengthSquared(v)); }

float VectorDistanceSquared(const cVector& a, const cVector& b) {
  cVector d;
  VectorSubtract(d, b, a);
  return VectorLengthSquared(d);
}

bool VectorIsZero(const cVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// (3, 0, 4) has length 5, so it is scaled by 0.2 to (0.6, 0, 0.8). Without the zero test, 0 times
// infinity would make the components NaN.
void VectorNormalize(cVector& v) {
  float length = VectorLength(v);
  if (length == 0.0f) return;
  VectorScale(v, v, 1.0f / length);
}

void VectorSetLength(cVector& v, float length) { VectorScale(v, v, length / VectorLength(v)); }

float VectorDot(const cVector& a, const cVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void VectorCross(cVector& out, const cVector& a, const cVector& b) {
  out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The point counts as a row with a fourth component of 1, so e[12] to e[14] are added unscaled.
void VectorTransform(cVector& out, const cVector& p, const cMatrix& m) {
  const float* e = m.m;
  out = {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
         p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]};
}

void VectorTransformInPlace(cVector& p, const cMatrix& m) { VectorTransform(p, p, m); }
