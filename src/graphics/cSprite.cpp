/*
 * Builds a single quad from the sprite's size, origin, edge offsets, texture rectangle and frame.
 * Rebuild first works out the texture coordinates, then the four edges, and passes both to
 * PutQuad. Setting the size, rectangle, frame or a new colour marks the model dirty, while edge
 * offsets wait for the next rebuild.
 */
#include "graphics/cSprite.h"

#include "graphics/Vertices.h"
#include "graphics/cTexture.h"

cSprite::cSprite() {
  SetVertexFormat(kPositionColorTex);
  m_Dirty = true;
  cModel::SetBillboard(true);
}

void cSprite::SetSize(float width, float height) {
  m_Width = width;
  m_Height = height;
  m_Dirty = true;
}

void cSprite::SetUVRect(float ua, float va, float ub, float vb) {
  m_Ua = ua, m_Va = va, m_Ub = ub, m_Vb = vb;
  m_Dirty = true;
}

void cSprite::SetFrame(int32_t frame) {
  m_Frame = frame;
  m_Dirty = true;
}

void cSprite::SetEdgeOffsets(float left, float top, float right, float bottom) {
  m_Left = left, m_Top = top, m_Right = right, m_Bottom = bottom;
}

void cSprite::SetColor(uint32_t argb) {
  if (argb == m_SpriteColor) return;
  m_SpriteColor = argb;
  // The base model gets the colour too, because Rebuild takes the base's colour over the sprite's
  // unless it is 0.
  cModel::SetColor(argb);
  m_Dirty = true;
}

void cSprite::Rebuild() {
  SetVertexFormat(kPositionColorTex);
  SetUsedVertexCount(4, true);
  SetUsedIndexCount(0, 6, true);
  if (cModel::GetColor() != 0) m_SpriteColor = cModel::GetColor();

  float u0, v0, du, dv;
  if (m_Frame != -1) {
    // The sheet has n columns, and rows use the same scale. With n = 4, frame 6 is column 2, row
    // 1, so a full rectangle starts at u 0.5, v 0.25 and spans 0.25.
    const int32_t n = m_FramesPerRow > 0 ? m_FramesPerRow : 1;
    const float s = 1.0f / static_cast<float>(n);
    const int32_t column = m_Frame % n, row = m_Frame / n;
    u0 = column * s + m_Ua * s;
    v0 = row * s + m_Va * s;
    du = (m_Ub - m_Ua) * s;
    dv = (m_Vb - m_Va) * s;
  } else {
    u0 = m_Ua, v0 = m_Va, du = m_Ub - m_Ua, dv = m_Vb - m_Va;
    if (const cTexture* texture = GetSubsetTexture(0, 0)) {
      // Only the part of the texture that holds picture is shown; the top
      // edge takes vb and the bottom edge va.
      const float qx = texture->GetUsedU(), qy = texture->GetUsedV();
      u0 = m_Ua * qx;
      du = (m_Ub - m_Ua) * qx;
      v0 = m_Vb * qy;
      dv = -(m_Vb - m_Va) * qy;
    }
  }

  const float w = m_Width, h = m_Height;
  const float ox = m_CornerOrigin ? 0.0f : -w / 2.0f;
  // Offsets are fractions of the size: a centred width of 200 with m_Left 0.1 moves the left edge
  // from -100 to -80.
  const float left = ox + m_Left * w, right = ox + w + m_Right * w;
  float top, bottom;
  // In each of the three cases a positive offset moves its edge down the picture, whichever way y
  // runs.
  if (IsYDown()) {
    const float oy = m_CornerOrigin ? 0.0f : -h / 2.0f;
    top = oy + m_Top * h;
    bottom = oy + h + m_Bottom * h;
  } else if (m_CornerOrigin) {
    top = h - m_Top * h;
    bottom = -m_Bottom * h;
  } else {
    top = h / 2.0f - m_Top * h;
    bottom = -h / 2.0f - m_Bottom * h;
  }

  const uint32_t c = m_SpriteColor;
  PutQuad(reinterpret_cast<sVertexColorTex*>(GetVertices()), GetIndices16(0), 0, left, top, right, bottom, 0.0f,
          {c, c, c, c}, u0, v0, u0 + du, v0 + dv);
}
