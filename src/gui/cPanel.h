#pragma once
// A flat box, or a polygon, with a two-colour vertical gradient, an outline
// that is plain or shaded as if lit from one side (raised or sunken), and an
// optional soft shadow. Drawn entirely from flat models, back to front:
// shadow, shadow edge, box, polygon, outline.

#include "core/cVector.h"
#include "gui/cInterfaceObject.h"

class cLine;
class cRectangle;
class cShape;

class cPanel : public cInterfaceObject {
 public:
  enum eBevel { kFlat = 0, kRaised = 1, kRaisedReversed = 2, kSunken = 3, kSunkenReversed = 4 };

  cPanel();
  ~cPanel() override;

  void Layout() override;

  void SetStyle(uint32_t top, uint32_t bottom, int32_t bevelMode, uint32_t outline, float outlineWidth);
  // Back to a rectangle.
  void ClearPoints();
  // A polygon panel from three points on; the owner marks layout after.
  void AddPoint(float x, float y, float z) { m_Points.Add(cVector{x, y, z}); }
  int32_t GetPointCount() const { return m_Points.GetCount(); }
  // The shadow is drawn only while its colour is not 0.
  void SetShadow(uint32_t color, float edgeWidth, float offsetX, float offsetY, float offsetZ);

  uint32_t GetTopColor() const { return m_TopColor; }
  uint32_t GetBottomColor() const { return m_BottomColor; }
  int32_t GetBevelMode() const { return m_BevelMode; }
  uint32_t GetOutlineColor() const { return m_OutlineColor; }
  float GetOutlineWidth() const { return m_OutlineWidth; }
  cRectangle* GetFill() const { return m_Fill; }
  cShape* GetShape() const { return m_Shape; }
  cLine* GetOutline() const { return m_Outline; }
  cRectangle* GetShadowBox() const { return m_ShadowBox; }
  cLine* GetShadowEdge() const { return m_ShadowEdge; }

 private:
  uint32_t m_TopColor = 0xFFFFFFFFu;
  uint32_t m_BottomColor = 0xFFFFFFFFu;
  int32_t m_BevelMode = kFlat;
  uint32_t m_OutlineColor = 0xFF000000u;
  float m_OutlineWidth = 2.0f;
  uint32_t m_ShadowColor = 0;
  float m_ShadowEdgeWidth = 5.0f;
  cVector m_ShadowOffset;
  cShape* m_Shape = nullptr;
  cRectangle* m_Fill = nullptr;
  cLine* m_Outline = nullptr;
  cRectangle* m_ShadowBox = nullptr;
  cLine* m_ShadowEdge = nullptr;
  cArray<cVector> m_Points;
};
