/*
 * Draws the mouse pointer either as a tilted arrow with a soft disc or as a textured cursor image.
 * CreateVisuals makes the models for both looks once, SetImage puts a picture on the sprite, and
 * Layout shapes the arrow and disc and decides which look is visible. CreateVisuals has to run
 * before SetImage, since without the sprite only the mode is recorded.
 */
#include "gui/cMousePointer.h"

#include "core/cMatrix.h"
#include "graphics/Colors.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

namespace {
constexpr float kTilt = -1.0471976f;  // the arrow leans 60 degrees
}

cMousePointer::cMousePointer() {
  m_Type = "MOUSEPOINTER";
  m_Name = "MousePointer";
  SetSortKey(kSortKey);
}

cMousePointer::~cMousePointer() = default;

void cMousePointer::CreateVisuals() {
  // A second call must not add the models again.
  if (m_Arrow) return;
  m_Cursor = TNEW cSprite();
  m_Cursor->SetVisible(false);
  m_Arrow = TNEW cRadialPoly();
  m_Arrow->SetYDown(true);
  m_Shadow = TNEW cRadialPoly();
  m_Shadow->SetYDown(true);
  cModel* const order[] = {m_Arrow, m_Shadow, m_Cursor};
  for (cModel* model : order) {
    model->SetAllMaterials("SYSTEM/blendedgui");
    AddModel(model);
  }
  m_NeedsLayout = true;
}

void cMousePointer::SetImage(const cString& name) {
  m_Mode = kImage;
  m_NeedsLayout = true;
  if (!m_Cursor) return;
  cResourceManager* resources = cResourceManager::Get();
  cTexture* texture = resources ? resources->GetTexture(name, true) : nullptr;
  // A name without a picture gives an empty texture: the image shown stays.
  if (texture && texture->GetWidth() > 0 && texture->GetHeight() > 0) m_Cursor->SetSubsetTexture(0, 0, texture);
  cTexture* shown = m_Cursor->GetSubsetTexture(0, 0);
  if (!shown) return;
  m_Cursor->SetSize(static_cast<float>(shown->GetWidth()) * 1.3f, static_cast<float>(shown->GetHeight()) * 1.3f);
  m_Cursor->SetCornerOrigin(true);
  // The widget's origin is the pointer position, so the corner goes 16 left of it and 26 above it
  // to bring the hot spot there.
  m_Cursor->SetPosition(-16.0f, -26.0f, 0.0f);
}

void cMousePointer::Layout() {
  if (!m_Arrow) {
    cInterfaceObject::Layout();
    return;
  }
  // Starts as a unit vector pointing up, y being downward, and takes the arrow's tilt. Moving the
  // arrow back along it by the ring's 24 units brings the tip to the widget's origin.
  cVector d{0.0f, -1.0f, 0.0f};
  cMatrix turn;
  MatrixRotateZ(turn, kTilt);
  VectorTransformInPlace(d, turn);

  m_Arrow->SetPointsPerRing(4);
  m_Arrow->SetShapePoint(0, 0.0f, 1.0f, 0.0f);
  m_Arrow->SetShapePoint(1, -0.75f, -1.0f, 0.0f);
  m_Arrow->SetShapePoint(2, 0.0f, -0.5f, 0.0f);
  m_Arrow->SetShapePoint(3, 0.75f, -1.0f, 0.0f);
  m_Arrow->SetCentreColor(SetColorAlpha(0x40, m_Color));
  m_Arrow->SetRing(0, 24.0f, kTilt, 0xC0FFFFFFu);
  m_Arrow->SetRing(1, 6.0f, 0.0f, 0x00FFFFFFu);
  m_Arrow->Rebuild();
  m_Arrow->SetPosition(-24.0f * d.x, -24.0f * d.y, -24.0f * d.z);

  m_Shadow->SetPointsPerRing(16);
  m_Shadow->SetCentreColor(SetColorAlpha(0x60, m_Color));
  m_Shadow->SetRing(0, 40.0f, 0.0f, 0x00FFFFFFu);
  m_Shadow->Rebuild();
  m_Shadow->SetPosition(-30.0f * d.x, -30.0f * d.y, -30.0f * d.z);

  // Without a picture the arrow stands in, rather than an untextured square.
  const bool arrow = m_Mode == kArrow || !m_Cursor->GetSubsetTexture(0, 0);
  // Both looks stay in the model list, so visibility alone keeps them from showing together.
  m_Arrow->SetVisible(arrow);
  m_Shadow->SetVisible(arrow);
  m_Cursor->SetVisible(!arrow);
  cInterfaceObject::Layout();
}
