#include "graphics/cRectangle.h"

#include "graphics/Vertices.h"

cRectangle::cRectangle() { SetVertexFormat(kPositionColorTex); }

void cRectangle::Rebuild() {
  SetVertexFormat(kPositionColorTex);
  if (m_Width == 0.0f || m_Height == 0.0f) {
    SetUsedVertexCount(0, false);
    SetUsedIndexCount(0, 0, false);
    return;
  }
  SetUsedVertexCount(4, true);
  SetUsedIndexCount(0, 6, true);
  auto* v = reinterpret_cast<sVertexColorTex*>(GetVertices());
  v[0] = {0.0f, 0.0f, 0.0f, m_Colors[0], 0.0f, 0.0f};
  v[1] = {m_Width, 0.0f, 0.0f, m_Colors[1], 1.0f, 0.0f};
  v[2] = {0.0f, m_Height, 0.0f, m_Colors[2], 0.0f, 1.0f};
  v[3] = {m_Width, m_Height, 0.0f, m_Colors[3], 1.0f, 1.0f};
  static const uint16_t kIndices[6] = {0, 1, 2, 3, 2, 1};
  uint16_t* i = GetIndices16(0);
  for (int k = 0; k < 6; ++k) i[k] = kIndices[k];
}
