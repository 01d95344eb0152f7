/*
 * Refills one quad from the public size and colour fields, with texture coordinates from 0 to 1.
 */
#include "graphics/cRectangle.h"

#include "graphics/Vertices.h"

cRectangle::cRectangle() { SetVertexFormat(kPositionColorTex); }

void cRectangle::Rebuild() {
  SetVertexFormat(kPositionColorTex);
  // Either side at exactly zero empties the model; negative sizes still build.
  if (m_Width == 0.0f || m_Height == 0.0f) {
    SetUsedVertexCount(0, false);
    SetUsedIndexCount(0, 0, false);
    return;
  }
  SetUsedVertexCount(4, true);
  SetUsedIndexCount(0, 6, true);
  PutQuad(reinterpret_cast<sVertexColorTex*>(GetVertices()), GetIndices16(0), 0, 0.0f, 0.0f, m_Width, m_Height, 0.0f,
          m_Colors, 0.0f, 0.0f, 1.0f, 1.0f);
}
