/*
 * Builds, combines and inverts 4x4 transforms held as sixteen floats in rows. The functions share
 * no state; those that combine matrices work in a local copy and assign it last, so the output may
 * be one of the inputs. The X, Y and Z rotations go through PreRotate, which touches the 3x3 part
 * alone, and MatrixSetEuler chains them. The affine and rigid versions are shortcuts that rely on
 * a fourth column of (0, 0, 0, 1), while MatrixMultiply4x4 and MatrixInverse use all sixteen
 * elements.
 */
#include "core/cMatrix.h"

#include <cmath>
#include <utility>

namespace {
cMatrix Zero() {
  cMatrix z;
  for (float& e : z.m) e = 0.0f;
  return z;
}

// Takes the nine values row by row; the fourth row and column stay those of the identity.
cMatrix Rotation3(float r0, float r1, float r2, float r3, float r4, float r5, float r6, float r7, float r8) {
  cMatrix r;
  r.m[0] = r0, r.m[1] = r1, r.m[2] = r2;
  r.m[4] = r3, r.m[5] = r4, r.m[6] = r5;
  r.m[8] = r6, r.m[9] = r7, r.m[10] = r8;
  return r;
}

// M = R x M on the 3x3 part only: the translation row is left alone.
void PreRotate(cMatrix& m, const cMatrix& r) {
  cMatrix out = m;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      out.m[row * 4 + col] =
          r.m[row * 4 + 0] * m.m[col] + r.m[row * 4 + 1] * m.m[4 + col] + r.m[row * 4 + 2] * m.m[8 + col];
    }
  }
  m = out;
}
}  // namespace

void MatrixMultiply(cMatrix& out, const cMatrix& a, const cMatrix& b) {
  cMatrix r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      r.m[row * 4 + col] =
          a.m[row * 4 + 0] * b.m[col] + a.m[row * 4 + 1] * b.m[4 + col] + a.m[row * 4 + 2] * b.m[8 + col];
    }
  }
  // Row 3 so far holds only A's translation turned by B's 3x3 part; B's own translation is added
  // as if A's m[15] were 1. With A moving by (1, 0, 0) and B turning 90 degrees about Z and moving
  // by (0, 0, 5), it goes from (0, 1, 0) to (0, 1, 5).
  r.m[12] += b.m[12];
  r.m[13] += b.m[13];
  r.m[14] += b.m[14];
  r.m[3] = r.m[7] = r.m[11] = 0.0f;
  r.m[15] = 1.0f;
  out = r;
}

void MatrixMultiply4x4(cMatrix& out, const cMatrix& a, const cMatrix& b) {
  cMatrix r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
      r.m[row * 4 + col] = sum;
    }
  }
  out = r;
}

void MatrixFromRotation(cMatrix& out, const float* rotation, const cVector& p) {
  out.SetIdentity();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) out.m[row * 4 + col] = rotation[row * 3 + col];
  }
  out.SetTranslation(p);
}

// With row vectors a positive angle turns Y towards Z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
// The Y version likewise turns Z towards X, and the Z version X towards Y.
void MatrixRotateX(cMatrix& m, float a) {
  float c = std::cos(a), s = std::sin(a);
  PreRotate(m, Rotation3(1, 0, 0, 0, c, s, 0, -s, c));
}

void MatrixRotateY(cMatrix& m, float a) {
  float c = std::cos(a), s = std::sin(a);
  PreRotate(m, Rotation3(c, 0, -s, 0, 1, 0, s, 0, c));
}

void MatrixRotateZ(cMatrix& m, float a) {
  float c = std::cos(a), s = std::sin(a);
  PreRotate(m, Rotation3(c, s, 0, -s, c, 0, 0, 0, 1));
}

void MatrixPostRotateZ(cMatrix& m, float a) {
  float c = std::cos(a), s = std::sin(a);
  // Unlike MatrixRotateZ this turns the translation too: at 90 degrees a row 3 of (1, 0, 0)
  // becomes (0, 1, 0).
  MatrixMultiply4x4(m, m, Rotation3(c, s, 0, -s, c, 0, 0, 0, 1));
}

void MatrixSetEuler(cMatrix& m, float ax, float ay, float az) {
  cMatrix r;  // identity
  // Each call multiplies from the left, so the calls run in the reverse of the order in which a
  // vector meets the rotations: X first, then Y, then Z.
  MatrixRotateZ(r, az);
  MatrixRotateY(r, ay);
  MatrixRotateX(r, ax);  // r = Rx x Ry x Rz
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m.m[row * 4 + col] = r.m[row * 4 + col];
  }
}

// The transpose stands in for the inverse, which holds only for perpendicular axes of length one;
// a scaled matrix needs MatrixInverse. For a 90 degree Z turn with translation (5, 0, 0) the new
// translation is (0, 5, 0), the point that the original moves to the origin.
void MatrixInvertRigid(cMatrix& out, const cMatrix& m) {
  cMatrix r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) r.m[row * 4 + col] = m.m[col * 4 + row];
  }
  // -(t x R^T): t times the transposed 3x3.
  for (int col = 0; col < 3; ++col) {
    r.m[12 + col] = -(m.m[12] * r.m[col] + m.m[13] * r.m[4 + col] + m.m[14] * r.m[8 + col]);
  }
  r.m[3] = r.m[7] = r.m[11] = 0.0f;
  r.m[15] = 1.0f;
  out = r;
}

void MatrixInverse(const cMatrix& src, cMatrix& dst) {
  float w[4][4];
  float d[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      w[r][c] = src.m[r * 4 + c];
      d[r][c] = r == c ? 1.0f : 0.0f;
    }
  }
  for (int i = 0; i < 4; ++i) {
    // Rows with an exact zero in column i trade places with a lower row that has none, in both
    // arrays. The pivot is then zero only if nothing is left in that column from row i down. Small
    // non-zero pivots are kept as they are.
    for (int s = i; s < 4; ++s) {
      if (w[s][i] != 0.0f) continue;
      for (int j = s; j < 4; ++j) {
        if (w[j][i] != 0.0f) {
          std::swap(w[s], w[j]);
          std::swap(d[s], d[j]);
          break;
        }
      }
    }
    // Copied out first, because w[i][i] itself becomes 1 during the division; f below is kept for
    // the same reason, as its element becomes 0.
    float p = w[i][i];
    for (int c = 0; c < 4; ++c) {
      w[i][c] /= p;
      d[i][c] /= p;
    }
    for (int r = 0; r < 4; ++r) {
      if (r == i) continue;
      float f = w[r][i];
      if (f == 0.0f) continue;
      for (int c = 0; c < 4; ++c) {
        w[r][c] -= f * w[i][c];
        d[r][c] -= f * d[i][c];
      }
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) dst.m[r * 4 + c] = d[r][c];
  }
}

void MatrixLookAt(cMatrix& out, const cVector& target, const cVector& eye, const cVector& up, float roll) {
  out.SetIdentity();
  cVector d, u = up, s, v;
  VectorSubtract(d, target, eye);
  VectorNormalize(d);
  VectorNormalize(u);
  // The up vector need not be perpendicular to the view direction, hence the second normalization,
  // but it must not be parallel to it, or the cross product is zero. The third axis comes from two
  // perpendicular unit vectors and needs no normalization.
  VectorCross(s, u, d);
  VectorNormalize(s);
  VectorCross(v, d, s);
  out.m[0] = s.x, out.m[1] = s.y, out.m[2] = s.z;
  out.m[4] = d.x, out.m[5] = d.y, out.m[6] = d.z;
  out.m[8] = -v.x, out.m[9] = -v.y, out.m[10] = -v.z;
  out.m[12] = -VectorDot(s, eye);
  out.m[13] = -VectorDot(v, eye);
  out.m[14] = -VectorDot(d, eye);
  MatrixPostRotateZ(out, -roll);
}

bool MatrixPerspective(cMatrix& out, float fov, float aspect, float nearZ, float farZ) {
  float half = fov * 0.5f;
  if (std::fabs(farZ - nearZ) < 0.01f || std::fabs(std::sin(half)) < 0.01f) return false;
  float cot = std::cos(half) / std::sin(half);
  // Starts from zeros, not the identity, because m[15] must be 0: with m[11] = 1 the resulting w
  // is then z itself.
  cMatrix r = Zero();
  r.m[0] = cot / aspect;
  r.m[5] = cot;
  // After the division by w, depth runs from 0 at nearZ to 1 at farZ. With 1 and 101, m[10] is
  // 1.01 and m[14] is -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
  r.m[10] = farZ / (farZ - nearZ);
  r.m[11] = 1.0f;
  r.m[14] = -nearZ * farZ / (farZ - nearZ);
  out = r;
  return true;
}

// Maps left to right and bottom to top onto -1 to 1: with left 0 and right 640, m[12] is -1, so x
// = 0 gives -1 and x = 640 gives 1. Depth is 0 at z = -z1 and 1 at z = -z2. The two bounds of each
// pair must differ, as their difference is a divisor.
void MatrixOrtho(cMatrix& out, float left, float right, float bottom, float top, float z1, float z2) {
  cMatrix r = Zero();
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = 1.0f / (z1 - z2);
  r.m[12] = (right + left) / (left - right);
  r.m[13] = (top + bottom) / (bottom - top);
  r.m[14] = z1 / (z1 - z2);
  r.m[15] = 1.0f;
  out = r;
}
