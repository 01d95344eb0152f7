/*
 * Builds a mesh of concentric rings, each placed by adding its own steps to the radius and angle
 * reached so far. SetRing and the shape calls only store parameters; Rebuild turns them into
 * vertices and indices. The vertex store begins with one copy of the centre for each point of a
 * ring, so the innermost band can use the same index pattern as the others.
 */
#include "graphics/cRadialPoly.h"

#include <cmath>

#include "graphics/Vertices.h"

namespace {
constexpr float kPi = 3.1415927f;
}

cRadialPoly::cRadialPoly() {
  SetVertexFormat(kPositionColor);
  Rebuild();
}

cRadialPoly::~cRadialPoly() {
  m_Rings.Clear();
  m_Shape.Clear();
}

void cRadialPoly::SetRing(int32_t index, float radiusStep, float angleStep, uint32_t argb) {
  if (index < 0) return;
  while (m_Rings.GetCount() <= index) m_Rings.Add(sRing{0.0f, 0.0f, 0});
  m_Rings[index] = sRing{radiusStep, angleStep, argb};
}

void cRadialPoly::SetPointsPerRing(int32_t n) {
  m_PointsPerRing = n < 0 ? 0 : n;
  // A custom shape loses its points here, so the count has to be set before the points.
  if (m_CustomShape) ResetShape();
}

void cRadialPoly::ResetShape() {
  m_Shape.SetCount(m_PointsPerRing);
  for (cVector& point : m_Shape) point = cVector{};
}

void cRadialPoly::SetShapePoint(int32_t index, float x, float y, float z) {
  if (!m_CustomShape) {
    m_CustomShape = true;
    ResetShape();
  }
  if (index < 0 || index >= m_Shape.GetCount()) return;
  m_Shape[index] = cVector{x, y, z};
}

void cRadialPoly::Rebuild() {
  SetVertexFormat(kPositionColor);
  const int32_t p = m_PointsPerRing;
  const int32_t r = m_Rings.GetCount();
  if (p <= 0 || !SetUsedVertexCount(p * (r + 1), true)) {
    SetUsedVertexCount(0, false);
    SetUsedIndexCount(0, 0, false);
    return;
  }
  SetUsedIndexCount(0, 6 * p * r, true);
  auto* v = reinterpret_cast<sVertexColor*>(GetVertices());
  for (int32_t j = 0; j < p; ++j) v[j] = {0.0f, 0.0f, 0.0f, m_CentreColor};

  const bool custom = m_CustomShape && m_Shape.GetCount() >= p;
  float angle = kPi;
  float radius = 0.0f;
  for (int32_t i = 0; i < r; ++i) {
    // Steps add up: radius steps of 10 and 5 put the rings at 10 and 15. Starting from pi, an
    // unturned plain ring has its first point at (0, radius), or (0, -radius) with y down.
    angle += m_Rings[i].angleStep;
    radius += m_Rings[i].radiusStep;
    for (int32_t j = 0; j < p; ++j) {
      cVector point{0.0f, radius, 0.0f};
      float turn = angle + j * 2.0f * kPi / p;
      if (custom) {
        point = cVector{radius * m_Shape[j].x, radius * m_Shape[j].y, radius * m_Shape[j].z};
        turn = angle;
      }
      const float c = std::cos(turn), s = std::sin(turn);
      const float x = point.x * c - point.y * s;
      const float y = point.x * s + point.y * c;
      v[p * (i + 1) + j] = {x, IsYDown() ? y : -y, point.z, m_Rings[i].color};
    }
  }
  uint16_t* index = GetIndices16(0);
  for (int32_t i = 0; i < r; ++i) {
    for (int32_t j = 0; j < p; ++j) {
      // The last point joins back to the first: with p = 3, j = 2 gives w = 0.
      const int32_t w = (j + 1) % p;
      uint16_t* q = index + 6 * (p * i + j);
      q[0] = static_cast<uint16_t>(p * (i + 1) + j);
      q[1] = static_cast<uint16_t>(p * (i + 1) + w);
      q[2] = static_cast<uint16_t>(p * i + j);
      q[3] = static_cast<uint16_t>(p * (i + 1) + w);
      q[4] = static_cast<uint16_t>(p * i + w);
      q[5] = static_cast<uint16_t>(p * i + j);
    }
  }
}
