#pragma once
// Sixteen floats, row-major, row vectors multiplied on the left (p' = p x M);
// rows 0-2 are the local axes, row 3 the translation. Angles in radians.

#include "core/cVector.h"

struct cMatrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static cMatrix Identity() { return cMatrix(); }
  void SetIdentity() { *this = cMatrix(); }
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  cVector GetTranslation() const { return {m[12], m[13], m[14]}; }
  void SetTranslation(const cVector& p) {
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
  }
};

// Affine product, A applied first; the fourth column becomes (0, 0, 0, 1).
void MatrixMultiply(cMatrix& out, const cMatrix& a, const cMatrix& b);
void MatrixMultiply4x4(cMatrix& out, const cMatrix& a, const cMatrix& b);
// Identity, then the 3x3 part from nine floats (row by row) and row 3 = p.
void MatrixFromRotation(cMatrix& out, const float* rotation, const cVector& p);
// M = R(a) x M: the rotation acts in M's own frame.
void MatrixRotateX(cMatrix& m, float a);
void MatrixRotateY(cMatrix& m, float a);
void MatrixRotateZ(cMatrix& m, float a);
// M = M x Rz(a).
void MatrixPostRotateZ(cMatrix& m, float a);
// Only the 3x3 part: Rx(ax) x Ry(ay) x Rz(az).
void MatrixSetEuler(cMatrix& m, float ax, float ay, float az);
void MatrixInvertRigid(cMatrix& out, const cMatrix& m);
// Gauss-Jordan; a singular matrix gives non-finite values.
void MatrixInverse(const cMatrix& src, cMatrix& dst);
void MatrixLookAt(cMatrix& out, const cVector& target, const cVector& eye, const cVector& up, float roll);
// False, output untouched, when |far - near| or |sin(fov / 2)| is below 0.01.
bool MatrixPerspective(cMatrix& out, float fov, float aspect, float nearZ, float farZ);
void MatrixOrtho(cMatrix& out, float left, float right, float bottom, float top, float z1, float z2);
