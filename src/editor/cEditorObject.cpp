/*
 * Builds and restyles the visible handle that stands for one entity in the editor. The constructor
 * makes the flat shapes and the label, and SetHighlight gives them their colours and sizes from
 * the entity's type word, its groups and the highlight mode. Update then copies the target's
 * position and orientation onto them and reshapes the velocity and connection arrows. The label is
 * a separate body, not one of the models, so it has to be placed and deleted on its own.
 */
#include "editor/cEditorObject.h"

#include <cmath>

#include "graphics/Colors.h"
#include "graphics/cRadialPoly.h"
#include "gui/cText.h"

namespace {
constexpr uint32_t kClear = 0x00000000u;
constexpr float kRadius = 4.0f;

// The tip is point 0 on +y and the base lies on the x axis, which is the layout TurnToward
// expects. Callers still have to set the rings and call Rebuild.
cRadialPoly* Triangle(float halfBase) {
  auto* poly = TNEW cRadialPoly();
  poly->SetPointsPerRing(3);
  poly->SetShapePoint(0, 0.0f, 1.0f, 0.0f);
  poly->SetShapePoint(1, -halfBase, 0.0f, 0.0f);
  poly->SetShapePoint(2, halfBase, 0.0f, 0.0f);
  poly->SetAllMaterials("SYSTEM/blended");
  return poly;
}

// The turn about z that points a model's +y along (x, y), made anew each
// time: the rotation helper turns the matrix it is given further.
void TurnToward(cMatrix& m, float x, float y) {
  m.SetIdentity();
  // Negated because a positive turn about z carries +y towards -x. For (1, 0) atan2 gives 90
  // degrees, and the turn of -90 lays +y on +x. For (0, 0) it gives 0, so the matrix stays the
  // identity.
  MatrixRotateZ(m, -std::atan2(x, y));
}

// The target's world matrix without its translation.
cMatrix Orientation(const cBody* body) {
  cMatrix m = body->GetWorldMatrix();
  m.SetTranslation(cVector{});
  return m;
}
}  // namespace

cEditorObject::cEditorObject(cBody* target) : m_Target(target) {
  SetRadius(kRadius);
  m_Radius = kRadius;
  ComputeBoundingSphere();
  m_Pointer = Triangle(0.5f);
  AddModel(m_Pointer);
  m_Ring = TNEW cRadialPoly();
  m_Ring->SetAllMaterials("SYSTEM/blended");
  const bool helper = target && target->IsInGroup("Helpers");
  const bool null = target && target->IsInGroup("Nulls");
  m_Ring->SetPointsPerRing(helper ? 4 : null ? 3 : 6);
  AddModel(m_Ring);
  if (target && target->IsInGroup("PhysicsEntities")) {
    m_VelocityArrow = Triangle(0.25f);
    m_VelocityArrow->SetRing(0, 4.0f, 0.0f, 0xFFFF8000u);
    m_VelocityArrow->SetRing(1, 4.0f, 0.0f, kClear);
    m_VelocityArrow->Rebuild();
    AddModel(m_VelocityArrow);
  }
  // Stays solid in wireframe: the handles must stay readable.
  SetAlwaysSolid(true);

  m_Label = TNEW cText();
  m_Label->SetFont("menufont_01");
  m_Label->SetStyle(cText::kCentred, 0x8080FF80u, 2.0f, 3.0f, 0.0f, 0x8080FF80u, 0.0f);
  m_Label->SetProportional(true);
  m_Label->SetPositionIntoMatrix(false);
  m_Label->SetLinesRunDownward(false);
  m_Label->SetBillboard(true);
  m_Label->SetSize(16.0f, 8.0f);
  m_Label->GetTextModel()->SetMaterial(0, "SYSTEM/yblended");
  m_Label->SetText(LabelText());

  // Must come after the ring, the pointer and the label exist, as it styles them. m_Highlight is
  // still 0 here, so the test for an unchanged mode does not skip this first call.
  SetHighlight(kPlain);
  AddCollisionGroup("RayCasts");
}

cEditorObject::~cEditorObject() {
  LeaveGroup("EOs");
  // The editor has to take the label out of the layer before this, as RemoveEditorObject does.
  delete m_Label;
  m_Label = nullptr;
  m_ConnectionArrows.Clear();
}

void cEditorObject::BuildModel() { JoinGroup("EOs"); }

cString cEditorObject::LabelText() const {
  if (!m_Target) return cString();
  return m_Target->GetName() + "[" + m_Target->GetType() + "]";
}

void cEditorObject::SetHighlight(int32_t mode) {
  // Type and groups are read again just when the mode changes, so a new type word alters the
  // label's text at once but the colours and sizes later.
  if (mode == m_Highlight) return;
  float r = kRadius;
  m_Highlight = mode;
  uint32_t c = 0x80FF80u;
  float s = 1.0f;
  const cString& type = m_Target ? m_Target->GetType() : cString();
  if (type.Equals("ANIMATEDOBJECT")) {
    c = 0xFF40FFu;
    s = 0.5f;
  } else if (type.Equals("BODY") || type.Equals("BONE")) {
    c = 0xC000C0u;
    s = 0.1f;
  } else if (m_Target && m_Target->IsInGroup("Helpers")) {
    c = 0x0000FFu;
    r = 2.5f;
  } else if (m_Target && m_Target->IsInGroup("Nulls")) {
    c = 0xFF8000u;
    r = 3.0f;
    s = 0.5f;
  }
  // k is the outer ring's size and h half of it, which also scales the glyphs. By default k = (4 -
  // 1) * 1 = 3 and h = 1.5, so plain glyphs are 4.5 wide and 6.75 high. For a "BONE" k is 0.3.
  const float k = (r - 1.0f) * s, h = k / 2.0f;
  const uint32_t half = SetColorAlpha(0x80, c), full = SetColorAlpha(0xFF, c);
  struct sLook {
    uint32_t ring0, ring1, label;
    float glyph;  // glyph width in h; the height is 1.5 times it
  };
  sLook look{};
  bool known = true;
  switch (mode) {
    case kPlain:
      look = {kClear, half, half, 3.0f};
      break;
    case kHovered:
      look = {half, full, full, 4.0f};
      break;
    case kSelected:
      look = {kClear, 0xFFFFFF80u, 0xFFFFFF80u, 3.0f};
      break;
    case kSelectedHovered:
      look = {0x80FFFF80u, 0xFFFFFF80u, 0xFFFFFF80u, 4.0f};
      break;
    default:
      known = false;  // 4 and 5 leave the first two rings and the label's style
  }
  if (known) {
    m_Ring->SetRing(0, k, 0.0f, look.ring0);
    m_Ring->SetRing(1, h, 0.0f, look.ring1);
    m_Label->SetStyle(cText::kCentred, look.label, look.glyph * h, look.glyph * 1.5f * h, 0.0f, look.label, 0.0f);
  }
  m_Ring->SetRing(2, s / 2.0f, 0.0f, kClear);
  m_Label->SetSize(16.0f, 8.0f * s);
  m_Label->NeedLayout();
  m_Ring->Rebuild();

  m_Pointer->SetColor(full);
  m_Pointer->SetRing(0, 2.0f * s, 0.0f, full);
  m_Pointer->SetRing(1, 0.0f, 0.0f, kClear);
  m_Pointer->Rebuild();

  // Shrinks the sphere along with the drawing, to 0.4 for a "BODY". Update also hangs the label by
  // this radius.
  SetRadius(r * s);
}

// Adds or removes arrows at the end until there are n, which must not be negative. An arrow is
// detached before its deletion so that no model list keeps it.
void cEditorObject::SetConnectionMarkerCount(int32_t n) {
  while (m_ConnectionArrows.GetCount() > n) {
    cRadialPoly* arrow = m_ConnectionArrows[m_ConnectionArrows.GetCount() - 1];
    m_ConnectionArrows.RemoveAt(-1);
    RemoveModel(arrow);
    delete arrow;
  }
  while (m_ConnectionArrows.GetCount() < n) {
    cRadialPoly* arrow = Triangle(0.25f);
    arrow->SetRing(0, 0.9f, 0.0f, 0xFFFF0000u);
    arrow->SetRing(1, 0.1f, 0.0f, kClear);
    arrow->Rebuild();
    AddModel(arrow);
    m_ConnectionArrows.Add(arrow);
  }
}

void cEditorObject::Update(float t, float dt) {
  if (cBody* target = m_Target) {
    const cVector at = target->GetWorldPosition();
    m_Local.SetIdentity();
    SetPosition(at);
    m_Label->SetLocalMatrix(cMatrix::Identity());
    m_Label->SetPosition(at);
    m_Label->SetOffset(-8.0f, -GetRadius(), 0.0f);
    // Renames and changes of type show at once.
    if (!m_LabelName.Equals(target->GetName()) || !m_LabelType.Equals(target->GetType())) {
      m_LabelName = target->GetName();
      m_LabelType = target->GetType();
      m_Label->SetText(LabelText());
    }

    // The turn goes to the ring and the pointer alone. The object's own matrix stays unturned, so
    // the other arrows can be aimed in world directions.
    const cMatrix turn = Orientation(target);
    m_Ring->GetLocalMatrix() = turn;
    m_Pointer->GetLocalMatrix() = turn;

    // Members of "PhysicsEntities" are physics entities.
    if (auto* physical = m_VelocityArrow ? dynamic_cast<cPhysicsEntity*>(target) : nullptr) {
      const cVector& v = physical->GetVelocity();
      // Speed sets the length, and the negative y puts the tip on the side away from the motion: a
      // speed of 50 gives -5.
      m_VelocityArrow->SetShapePoint(0, 0.0f, -0.1f * VectorLength(v), 0.0f);
      m_VelocityArrow->Rebuild();
      TurnToward(m_VelocityArrow->GetLocalMatrix(), v.x, v.y);
    }

    // Matching the counts first lets arrow i stand for connection i below.
    SetConnectionMarkerCount(target->GetConnectionCount());
    for (int32_t i = 0; i < m_ConnectionArrows.GetCount(); ++i) {
      const cBody* other = target->GetConnection(i);
      cVector d;
      if (other) VectorSubtract(d, other->GetWorldPosition(), at);
      cRadialPoly* arrow = m_ConnectionArrows[i];
      // The flat distance goes on y and the height on z; the turn about z then aims the arrow
      // without changing its height. For d = (3, 4, 2) the tip is (0, 5, 2) before the turn.
      arrow->SetShapePoint(0, 0.0f, std::sqrt(d.x * d.x + d.y * d.y), d.z);
      arrow->Rebuild();
      TurnToward(arrow->GetLocalMatrix(), d.x, d.y);
    }
  }
  cPhysicsEntity::Update(t, dt);
}
