#pragma once
// A quad with four corner colours, from (0, 0) to (width, height).

#include "graphics/cModel.h"

class cRectangle : public cModel {
 public:
  cRectangle();
  void Rebuild() override;

  // Users set these and mark the model dirty.
  uint32_t m_Colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  float m_Width = 0.0f;
  float m_Height = 0.0f;
};
