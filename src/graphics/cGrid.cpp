/*
 * Lays out m = 2n + 1 lines each way in one vertex array of four runs of m: both ends of the lines
 * along y, then both ends of those along x, which the index loop pairs up.
 */
#include "graphics/cGrid.h"

#include <cstdint>

#include "graphics/Vertices.h"

cGrid::cGrid() {
  SetVertexFormat(kPositionColor);
  SetLineList(true);
  Rebuild();
}

void cGrid::Rebuild() {
  SetVertexFormat(kPositionColor);
  const int32_t n = m_HalfCount < 0 ? 0 : m_HalfCount;
  // Counted wide: a size near the 32-bit end must be refused, not wrap round.
  const int64_t vertices = 4 * (2 * static_cast<int64_t>(n) + 1);
  // Too many lines for 16-bit indices: the last geometry stays.
  if (!SetUsedVertexCount(static_cast<int32_t>(vertices < INT32_MAX ? vertices : INT32_MAX), true)) return;
  const int32_t m = 2 * n + 1;
  SetUsedIndexCount(0, 4 * m, true);
  const float d = m_Spacing, edge = n * d;
  auto* v = reinterpret_cast<sVertexColor*>(GetVertices());
  for (int32_t i = 0; i < m; ++i) {
    const float x = i * d - edge;
    // Counted from the centre line, so the axes stay highlighted: with n = 25 and a step of 5, i =
    // 0, 5, 10 and so on to 50. A step of 0 highlights nothing and must not reach the remainder.
    const bool highlight = m_HighlightStep != 0 && (i - n) % m_HighlightStep == 0;
    const uint32_t c = highlight ? m_HighlightColor : m_LineColor;
    v[i] = {x, -edge, 0.0f, c};
    v[m + i] = {x, edge, 0.0f, c};
    v[2 * m + i] = {-edge, x, 0.0f, c};
    v[3 * m + i] = {edge, x, 0.0f, c};
  }
  uint16_t* index = GetIndices16(0);
  for (int32_t i = 0; i < m; ++i) {
    index[2 * i] = static_cast<uint16_t>(i);
    index[2 * i + 1] = static_cast<uint16_t>(m + i);
    index[2 * m + 2 * i] = static_cast<uint16_t>(2 * m + i);
    index[2 * m + 2 * i + 1] = static_cast<uint16_t>(3 * m + i);
  }
}
