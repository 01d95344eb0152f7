#pragma once
// One light of a layer's light list.

#include <cstdint>

#include "base/Memory.h"
#include "core/cVector.h"

class cLight : public cAllocated {
 public:
  enum eKind { kOff = 0, kDirectional = 1, kPoint = 2 };

  void SetPoint(float x, float y, float z, uint32_t color, float intensity, float radius);
  // The direction is stored normalised, the colour white.
  void SetDirectional(float dx, float dy, float dz, float intensity);
  void SetOff() { m_Kind = kOff; }

  int32_t m_Kind = kOff;
  cVector m_Position;
  cVector m_Direction;
  float m_Radius = 0.0f;
  uint32_t m_Color = 0xFFFFFFFFu;
  float m_Intensity = 0.0f;
};
