/*
 * Turns a panel's stored style, points and shadow into five flat models. The constructor makes the
 * models once, the setters only record values and ask for layout, and Layout refills every model
 * from those values. Because the models outlive each layout, a part that is not wanted is emptied
 * or given zero size rather than removed.
 */
#include "gui/cPanel.h"

#include <cmath>

#include "graphics/cLine.h"
#include "graphics/cRectangle.h"
#include "graphics/cShape.h"

namespace {
const char* const kMaterial = "SYSTEM/blendedgui";
}

cPanel::cPanel() {
  m_Type = "PANEL";
  m_Name = "Panel";
  m_Shape = TNEW cShape();
  m_Fill = TNEW cRectangle();
  m_Outline = TNEW cLine();
  m_ShadowBox = TNEW cRectangle();
  m_ShadowEdge = TNEW cLine();
  // Models are added in drawing order; moving the outline ahead of the box would let the box cover
  // it.
  cModel* const order[] = {m_ShadowBox, m_ShadowEdge, m_Fill, m_Shape, m_Outline};
  for (cModel* model : order) {
    model->SetAllMaterials(kMaterial);
    AddModel(model);
  }
  m_NeedsLayout = true;
}

cPanel::~cPanel() { m_Points.Clear(); }

void cPanel::SetStyle(uint32_t top, uint32_t bottom, int32_t bevelMode, uint32_t outline, float outlineWidth) {
  m_TopColor = top;
  m_BottomColor = bottom;
  m_BevelMode = bevelMode;
  m_OutlineColor = outline;
  m_OutlineWidth = outlineWidth;
  m_NeedsLayout = true;
}

// With no points left, Layout takes its rectangle branch again; colours, outline and shadow are
// kept.
void cPanel::ClearPoints() {
  m_Points.SetCount(0);
  m_NeedsLayout = true;
}

void cPanel::SetShadow(uint32_t color, float edgeWidth, float offsetX, float offsetY, float offsetZ) {
  m_ShadowColor = color;
  m_ShadowEdgeWidth = edgeWidth;
  m_ShadowOffset = cVector{offsetX, offsetY, offsetZ};
  m_NeedsLayout = true;
}

void cPanel::Layout() {
  const float w = m_Width, h = m_Height;
  m_Shape->ClearPoints();
  m_Outline->ClearPoints();
  // One or two points enclose no area, so such a panel is still drawn as the widget's rectangle.
  if (m_Points.GetCount() >= 3) {
    m_Fill->m_Width = m_Fill->m_Height = 0.0f;
    for (int32_t i = 0; i < m_Points.GetCount(); ++i) {
      const cVector& p = m_Points[i];
      m_Shape->SetPoint(i, p.x, p.y, p.z);
      m_Outline->SetPoint(i, p.x, p.y, p.z);
    }
    // A polygon takes the top colour alone; the gradient to the bottom colour belongs to the box.
    m_Shape->SetColor(m_TopColor);
  } else {
    m_Fill->m_Width = w;
    m_Fill->m_Height = h;
    m_Outline->SetPoint(0, 0.0f, 0.0f, 0.0f);
    m_Outline->SetPoint(1, w, 0.0f, 0.0f);
    m_Outline->SetPoint(2, w, h, 0.0f);
    m_Outline->SetPoint(3, 0.0f, h, 0.0f);
  }
  // Also a rectangle's, so that a panel that was a polygon leaves no fill behind.
  m_Shape->Rebuild();

  m_Fill->m_Colors[0] = m_Fill->m_Colors[1] = m_TopColor;
  m_Fill->m_Colors[2] = m_Fill->m_Colors[3] = m_BottomColor;
  m_Fill->Rebuild();

  m_Outline->ClearBands();
  // kFlat and values outside the enum skip the shading and get the plain outline.
  if (m_BevelMode >= kRaised && m_BevelMode <= kSunkenReversed) {
    // Each edge takes one shade of its own.
    m_Outline->SetSegmentColors();
    const float lift = std::sin(3.1415927f / 4.0f);
    const bool reversed = m_BevelMode == kRaisedReversed || m_BevelMode == kSunkenReversed;
    // Modes 1 and 2 are raised, 3 and 4 sunken. Sunken flips the sign of the second and third
    // arguments, so kSunkenReversed passes -1 and -2 with reversed true.
    if (m_BevelMode <= kRaisedReversed)
      m_Outline->ShadeFromLight(lift, 1.0f, 2.0f, -2.0f, reversed);
    else
      m_Outline->ShadeFromLight(lift, -1.0f, -2.0f, -2.0f, reversed);
  }
  m_Outline->SetColor(m_OutlineColor);
  m_Outline->SetWidth(m_OutlineWidth, m_OutlineColor);
  m_Outline->SetClosed();
  m_Outline->Rebuild();

  for (uint32_t& corner : m_ShadowBox->m_Colors) corner = m_ShadowColor;
  // A shadow colour of 0 shrinks the box to nothing.
  m_ShadowBox->m_Width = m_ShadowColor != 0 ? w : 0.0f;
  m_ShadowBox->m_Height = m_ShadowColor != 0 ? h : 0.0f;
  m_ShadowBox->SetPosition(m_ShadowOffset.x, m_ShadowOffset.y, m_ShadowOffset.z);
  m_ShadowBox->Rebuild();

  // Emptied before the test, so a shadow switched off leaves no edge from the last layout.
  m_ShadowEdge->ClearPoints();
  m_ShadowEdge->ClearBands();
  if (m_ShadowEdgeWidth != 0.0f && m_ShadowColor != 0) {
    const cVector& o = m_ShadowOffset;
    m_ShadowEdge->SetPoint(0, o.x, o.y, o.z);
    m_ShadowEdge->SetPoint(1, w + o.x, o.y, o.z);
    m_ShadowEdge->SetPoint(2, w + o.x, h + o.y, o.z);
    m_ShadowEdge->SetPoint(3, o.x, h + o.y, o.z);
    m_ShadowEdge->SetColor(m_ShadowColor);
    // The edge fades out.
    m_ShadowEdge->SetWidth(m_ShadowEdgeWidth, m_ShadowColor & 0x00FFFFFFu);
  }
  m_ShadowEdge->SetClosed();
  m_ShadowEdge->Rebuild();

  cInterfaceObject::Layout();
}
