#pragma once
// A square grid of lines around the origin, with every few lines highlighted.

#include "graphics/cModel.h"

class cGrid : public cModel {
 public:
  cGrid();
  void Rebuild() override;

  // Users change these and mark the model dirty.
  float m_Spacing = 10.0f;
  int32_t m_HalfCount = 25;
  uint32_t m_LineColor = 0xFF303030u;
  uint32_t m_HighlightColor = 0xFF505050u;
  int32_t m_HighlightStep = 5;
};
