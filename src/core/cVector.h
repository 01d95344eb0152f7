#pragma once
// Three floats, and the vector helpers. Outputs may alias inputs.

struct cVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct cMatrix;

void VectorAdd(cVector& out, const cVector& a, const cVector& b);
void VectorSubtract(cVector& out, const cVector& a, const cVector& b);
void VectorScale(cVector& out, const cVector& v, float s);
float VectorLength(const cVector& v);
float VectorLengthSquared(const cVector& v);
float VectorDistanceSquared(const cVector& a, const cVector& b);
bool VectorIsZero(const cVector& v);
// A vector of length exactly 0 is left as it is.
void VectorNormalize(cVector& v);
// The caller passes a non-zero vector.
void VectorSetLength(cVector& v, float length);
float VectorDot(const cVector& a, const cVector& b);
void VectorCross(cVector& out, const cVector& a, const cVector& b);
// out = p x M, translation included.
void VectorTransform(cVector& out, const cVector& p, const cMatrix& m);
void VectorTransformInPlace(cVector& p, const cMatrix& m);
