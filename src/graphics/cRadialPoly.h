#pragma once
// Concentric rings of points around a centre, each ring turned and widened
// from the one inside it, with a regular polygon or a shape of its own as
// the ring's outline. The mouse pointer's arrow and the editor's markers.

#include "core/cVector.h"
#include "graphics/cModel.h"

class cRadialPoly : public cModel {
 public:
  struct sRing {
    float radiusStep;
    float angleStep;  // radians
    uint32_t color;
  };

  cRadialPoly();
  ~cRadialPoly() override;
  void Rebuild() override;

  // Appends zero rings until the index exists.
  void SetRing(int32_t index, float radiusStep, float angleStep, uint32_t argb);
  void SetRing(int32_t index, int32_t radiusStep, int32_t angleStep, uint32_t argb) {
    SetRing(index, static_cast<float>(radiusStep), static_cast<float>(angleStep), argb);
  }
  // With the custom shape on, the shape table is reset to n zero points.
  void SetPointsPerRing(int32_t n);
  void ResetShape();
  // Turns the custom shape on (resetting the table the first time); the
  // index must be below the points per ring.
  void SetShapePoint(int32_t index, float x, float y, float z);
  void SetCentreColor(uint32_t argb) { m_CentreColor = argb; }

  int32_t GetPointsPerRing() const { return m_PointsPerRing; }
  int32_t GetRingCount() const { return m_Rings.GetCount(); }
  bool HasCustomShape() const { return m_CustomShape; }
  const cVector& GetShapePoint(int32_t i) const { return m_Shape[i]; }

 private:
  int32_t m_PointsPerRing = 3;
  bool m_CustomShape = false;
  uint32_t m_CentreColor = 0x80000000u;
  cArray<sRing> m_Rings;
  cArray<cVector> m_Shape;
};
