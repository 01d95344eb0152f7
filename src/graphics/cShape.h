#pragma once
// A filled polygon from an outline of points, in one colour, triangulated
// by clipping corners. Exact for convex outlines; panels fill with it.

#include "core/cVector.h"
#include "graphics/cModel.h"

class cShape : public cModel {
 public:
  cShape();
  ~cShape() override;
  void Rebuild() override;

  // Appends zero points until the index exists.
  void SetPoint(int32_t index, float x, float y, float z);
  void ClearPoints() { m_Points.SetCount(0); }
  int32_t GetPointCount() const { return m_Points.GetCount(); }
  const cVector& GetPoint(int32_t i) const { return m_Points[i]; }
  // Does not mark the model dirty.
  void SetColor(uint32_t argb) { m_ShapeColor = argb; }
  uint32_t GetColor() const { return m_ShapeColor; }

 private:
  uint32_t m_ShapeColor = 0xFFFFFFFFu;
  cArray<cVector> m_Points;
  cArray<int32_t> m_Work;  // corners not yet clipped, during a rebuild only
};
