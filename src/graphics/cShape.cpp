/*
 * Turns an outline of points into one vertex per point and a triangle list, cutting off one corner
 * at a time. Setting points touches only the outline; the vertices and indices change when Rebuild
 * runs, and fewer than three points leave both empty.
 */
#include "graphics/cShape.h"

#include "graphics/Vertices.h"

cShape::cShape() { SetVertexFormat(kPositionColor); }

cShape::~cShape() {
  m_Points.Clear();
  m_Work.Clear();
}

void cShape::SetPoint(int32_t index, float x, float y, float z) {
  if (index < 0) return;
  while (m_Points.GetCount() <= index) m_Points.Add(cVector{});
  m_Points[index] = cVector{x, y, z};
}

void cShape::Rebuild() {
  SetVertexFormat(kPositionColor);
  const int32_t n = m_Points.GetCount();
  if (n < 3 || !SetUsedVertexCount(n, true)) {
    SetUsedVertexCount(0, false);
    SetUsedIndexCount(0, 0, false);
    return;
  }
  SetUsedIndexCount(0, 3 * (n - 2), true);
  auto* v = reinterpret_cast<sVertexColor*>(GetVertices());
  for (int32_t j = 0; j < n; ++j) v[j] = {m_Points[j].x, m_Points[j].y, 0.0f, m_ShapeColor};

  m_Work.SetCount(0);
  for (int32_t j = 0; j < n; ++j) m_Work.Add(j);
  uint16_t* index = GetIndices16(0);
  int32_t written = 0;
  // Each pass writes one triangle and removes one corner, so 5 points give 3 triangles and fill
  // the 9 indices reserved above.
  while (m_Work.GetCount() >= 3) {
    const int32_t count = m_Work.GetCount();
    int32_t clip = count - 1;
    for (int32_t k = 0; k < count; ++k) {
      const cVector& prev = m_Points[m_Work[k == 0 ? count - 1 : k - 1]];
      const cVector& cur = m_Points[m_Work[k]];
      const cVector& next = m_Points[m_Work[k == count - 1 ? 0 : k + 1]];
      const float c = (next.y - cur.y) * (prev.x - cur.x) - (prev.y - cur.y) * (next.x - cur.x);
      // With prev (0,0), cur (1,0) and next (1,1), c is -1 and cur is clipped. If no corner
      // passes, the last one goes, so the loop still ends.
      if (c <= 0.0f) {
        clip = k;
        break;
      }
    }
    index[written++] = static_cast<uint16_t>(m_Work[clip == 0 ? count - 1 : clip - 1]);
    index[written++] = static_cast<uint16_t>(m_Work[clip]);
    index[written++] = static_cast<uint16_t>(m_Work[clip == count - 1 ? 0 : clip + 1]);
    m_Work.RemoveAt(clip);
  }
  m_Work.SetCount(0);
}
