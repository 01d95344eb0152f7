/*
 * Keeps the sprite's own size, colour, frame and texture rectangle beside the state of its base
 * model. The getters return these stored values at once, while the quad follows them only when
 * Rebuild runs.
 */
#pragma once
// A textured quad with a texture rectangle, sprite-sheet frames, edge
// offsets and an origin choice; it faces the camera unless told otherwise.

#include "graphics/cModel.h"

class cSprite : public cModel {
 public:
  cSprite();
  void Rebuild() override;

  void SetSize(float width, float height);
  void SetUVRect(float ua, float va, float ub, float vb);
  void GetUVRect(float& ua, float& va, float& ub, float& vb) const {
    ua = m_Ua, va = m_Va, ub = m_Ub, vb = m_Vb;
  }
  void SetFrame(int32_t frame);
  // Marks nothing dirty, so it shows at the next rebuild, where values below 1 count as 1.
  void SetFramesPerRow(int32_t n) { m_FramesPerRow = n; }
  void SetCornerOrigin(bool on) { m_CornerOrigin = on; }
  void SetEdgeOffsets(float left, float top, float right, float bottom);
  void SetBillboard(bool on) { cModel::SetBillboard(on); }
  void SetColor(uint32_t argb);
  uint32_t GetColor() const { return m_SpriteColor; }
  float GetWidth() const { return m_Width; }
  float GetHeight() const { return m_Height; }
  int32_t GetFrame() const { return m_Frame; }

 private:
  float m_Width = 256.0f;
  float m_Height = 256.0f;
  uint32_t m_SpriteColor = 0xFFFFFFFFu;
  // At -1 the texture rectangle applies to the whole picture instead of one sheet cell.
  int32_t m_Frame = -1;
  int32_t m_FramesPerRow = 1;
  bool m_CornerOrigin = false;
  float m_Ua = 0.0f, m_Va = 0.0f, m_Ub = 1.0f, m_Vb = 1.0f;
  // Fractions of the width or height, positive towards the right and down.
  float m_Left = 0.0f, m_Top = 0.0f, m_Right = 0.0f, m_Bottom = 0.0f;
};
