#pragma once
// Three floats and the handful of operations the mesh kit and the previews need.

#include <cmath>

struct sVec3 {
  float x = 0, y = 0, z = 0;
};

inline sVec3 operator+(sVec3 a, sVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline sVec3 operator-(sVec3 a, sVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline sVec3 operator-(sVec3 a) { return {-a.x, -a.y, -a.z}; }
inline sVec3 operator*(sVec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline sVec3 operator*(float s, sVec3 a) { return a * s; }
inline sVec3 Scale(sVec3 a, sVec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(sVec3 a, sVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline sVec3 Cross(sVec3 a, sVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(sVec3 a) { return std::sqrt(Dot(a, a)); }
inline sVec3 Normalize(sVec3 a) {
  const float l = Length(a);
  return l > 1e-12f ? a * (1.0f / l) : sVec3{0, 0, 0};
}
inline sVec3 Lerp(sVec3 a, sVec3 b, float t) { return a + (b - a) * t; }

// A rotation as three angles in degrees, applied about x, then y, then z
// (fixed axes): the convention of the model files' rotations.
inline sVec3 RotateEuler(sVec3 v, sVec3 degrees) {
  constexpr float k = 3.14159265358979f / 180.0f;
  const float cx = std::cos(degrees.x * k), sx = std::sin(degrees.x * k);
  const float cy = std::cos(degrees.y * k), sy = std::sin(degrees.y * k);
  const float cz = std::cos(degrees.z * k), sz = std::sin(degrees.z * k);
  v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
  v = {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
  return {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
}
