#pragma once
// A ribbon along a polyline, open or closed: a cross-section of coloured
// bands on either side of the centre, each point's colours scaled by a
// factor of its own, blended along the segments or held per segment. Panels
// draw their frames and bevels with it, shaded from a light direction.
// None of the setters marks the model dirty: users mark it after a batch.

#include "core/cVector.h"
#include "graphics/cModel.h"

class cLine : public cModel {
 public:
  struct sBand {
    float width;
    uint32_t color;
  };

  cLine();
  ~cLine() override;
  void Rebuild() override;

  // Sets the point (appending zero points as needed) and resets its colour to white.
  void SetPoint(int32_t index, float x, float y, float z);
  void SetPointColor(int32_t index, uint32_t argb);
  // The colour factors stay.
  void ClearPoints() { m_Points.SetCount(0); }
  // Side A's first band, next to the centre.
  void SetWidth(float width, uint32_t argb);
  void SetWidthColor(float width, uint32_t argb) { SetWidth(width, argb); }
  void ClearBands();
  void AddBand(bool sideB, float width, uint32_t argb);
  // The centre colour.
  void SetColor(uint32_t argb) { m_CentreColor = argb; }
  void SetClosed() { m_Closed = true; }
  void SetSegmentColors() { m_SegmentColors = true; }
  // Each point's colour factor becomes a grey lit by the light from the
  // point's outward edge normal, lifted toward z by zLift.
  void ShadeFromLight(float zLift, float lightX, float lightY, float lightZ, bool reversed);

  int32_t GetPointCount() const { return m_Points.GetCount(); }
  uint32_t GetPointColor(int32_t i) const { return m_PointColors[i]; }
  int32_t GetPointColorCount() const { return m_PointColors.GetCount(); }
  int32_t GetBandCount(bool sideB) const { return sideB ? m_SideB.GetCount() : m_SideA.GetCount(); }

  uint32_t m_CentreColor = 0x80000000u;
  bool m_Closed = false;
  bool m_SegmentColors = false;

 private:
  cArray<sBand> m_SideA;
  cArray<sBand> m_SideB;
  cArray<cVector> m_Points;
  cArray<uint32_t> m_PointColors;
};
