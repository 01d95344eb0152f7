/*
 * Gives a widget its rectangle, its timed moves, its hit test and its forwarding of input to a
 * handler. Setters and moves change the position or size and raise the needs-layout flag; the
 * transform pass then lays the widget out once, however many changes there were, before it passes
 * the transform on. Input comes from the interface, which finds the widget with HitTest and calls
 * the input operations; these pass an event code to the handler, if one is set.
 */
#include "gui/cInterfaceObject.h"

#include "core/cProperty.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "gui/cInterface.h"

cInterfaceObject::cInterfaceObject() {
  m_Type = "INTERFACEOBJECT";
  m_Name = "InterfaceObject0000";
  SetSortKey(1000);
  m_AlwaysSolid = true;
  m_Width = GetInterfaceWidth();
  m_Kind = "None";
  RegisterProperties();
}

cInterfaceObject::~cInterfaceObject() {
  // The interface keeps plain pointers to the widgets under and pressed by
  // the pointer; a widget that goes must not leave them dangling.
  if (cInterface* interface = cInterface::GetInterface()) interface->ForgetObject(this);
  if (m_VisualsCreated) DeleteModels();
  if (m_Parent) {
    m_Parent->RemoveChild(this);
    m_Parent = nullptr;
  }
}

float cInterfaceObject::GetInterfaceWidth() {
  const cRenderer* renderer = cRenderer::Get();
  return renderer ? static_cast<float>(renderer->GetVirtualWidth()) : 0.0f;
}

void cInterfaceObject::RegisterProperties() {
  RegisterProperty("IPosition", kIPosition, 0.0f, 0);
  RegisterProperty("Size", kSize, 0.0f, 0);
}

// The ids of the two overlap the module's "Name" and the body's "Position",
// so they are told apart by the property they were registered as.
void cInterfaceObject::UpdateProperty(cProperty* property) {
  const cString& name = property->GetRegisteredName();
  if (property->GetId() == kIPosition && !property->IsString() && name.Equals("IPosition")) {
    property->SetValue(0, m_X);
    property->SetValue(1, m_Y);
  } else if (property->GetId() == kSize && name.Equals("Size")) {
    property->SetValue(0, m_Width);
    property->SetValue(1, m_Height);
  } else {
    cModule::UpdateProperty(property);
  }
}

void cInterfaceObject::CommitProperty(cProperty* property) {
  const cString& name = property->GetRegisteredName();
  if (property->GetId() == kIPosition && !property->IsString() && name.Equals("IPosition")) {
    SetIPosition(property->GetValue(0), property->GetValue(1));
  } else if (property->GetId() == kSize && name.Equals("Size")) {
    SetSize(property->GetValue(0), property->GetValue(1));
  } else {
    cModule::CommitProperty(property);
  }
}

void cInterfaceObject::Update(float t, float dt) {
  if (m_MoveDelay > 0.0f) {
    // The delay runs out within this step: only what was left of it passes on.
    m_MoveDelay -= t;
    if (m_MoveDelay <= 0.0f) {
      t += m_MoveDelay;
      m_MoveDelay = 0.0f;
    }
  } else if (m_MoveDuration != 0.0f) {
    m_MoveElapsed += t;
    // Past the end the widget is put exactly on the target and the move cleared; a move that is
    // neither eased nor linear leaves the position alone until then and jumps.
    if (m_MoveElapsed > m_MoveDuration) {
      m_X = m_MoveTargetX;
      m_Y = m_MoveTargetY;
      m_Suspended = m_HideAtEnd;
      m_NeedsLayout = true;
      m_MoveMode = kMoveNone;
      m_MoveElapsed = 0.0f;
      m_MoveDuration = 0.0f;
      m_HideAtEnd = false;
    } else {
      const float g = m_MoveElapsed / m_MoveDuration;
      const float h = 1.0f - g;
      if (m_MoveMode == kMoveEase) {
        // Fast at first and slowing towards the target: from 0 to 100 at half time, h * h is 0.25
        // and x is 75, where the linear move has 50.
        m_X = m_MoveStartX * h * h + m_MoveTargetX * (1.0f - h * h);
        m_Y = m_MoveStartY * h * h + m_MoveTargetY * (1.0f - h * h);
        m_NeedsLayout = true;
      } else if (m_MoveMode == kMoveLinear) {
        m_X = m_MoveStartX * h + m_MoveTargetX * g;
        m_Y = m_MoveStartY * h + m_MoveTargetY * g;
        m_NeedsLayout = true;
      }
    }
  }
  cBody::Update(t, dt);
}

void cInterfaceObject::Transform(const cMatrix& parent, bool force) {
  if (m_NeedsLayout) Layout();
  if (m_PositionIntoMatrix) m_Local.SetTranslation(cVector{m_X, m_Y, 0.0f});
  cBody::Transform(parent, force);
}

// The flag tells the destructor and DestroyVisuals that there may be models to delete.
void cInterfaceObject::CreateVisuals() { m_VisualsCreated = true; }

void cInterfaceObject::DestroyVisuals() {
  if (m_VisualsCreated) DeleteModels();
}

void cInterfaceObject::Layout() {
  if (m_ClipModels) {
    for (cModel* model : m_Models) model->SetClip(m_Width, m_Height);
  }
  m_NeedsLayout = false;
}

void cInterfaceObject::MoveTo(bool hideAtEnd, int32_t mode, float x, float y, float seconds, float delay) {
  // A move that does not end hidden shows the widget at once, also during its delay.
  if (!hideAtEnd) m_Suspended = false;
  // Starts from wherever the widget is, so a new call takes over from a running move without a
  // jump.
  m_MoveStartX = m_X;
  m_MoveStartY = m_Y;
  m_MoveTargetX = x;
  m_MoveTargetY = y;
  m_MoveMode = mode;
  m_MoveDuration = seconds;
  m_MoveDelay = delay;
  m_MoveElapsed = 0.0f;
  m_HideAtEnd = hideAtEnd;
}

void cInterfaceObject::SetIPosition(float x, float y) {
  m_X = x;
  m_Y = y;
  m_NeedsLayout = true;
}

void cInterfaceObject::SetSize(float w, float h) {
  m_Width = w;
  m_Height = h;
  m_NeedsLayout = true;
}

void cInterfaceObject::SetRect(float x, float y, float w, float h) {
  m_X = x;
  m_Y = y;
  m_Width = w;
  m_Height = h;
  m_NeedsLayout = true;
}

void cInterfaceObject::SetEnabled(bool on) {
  if (m_Enabled == on) return;
  m_Enabled = on;
  m_NeedsLayout = true;
}

cInterfaceObject* cInterfaceObject::HitTest(float x, float y) {
  // A hidden widget is not drawn, so it takes no pointer either.
  if (!m_Visible || m_Suspended) return nullptr;
  // x and y are in the parent's space, and the edges count as inside. A child that reaches out of
  // this rectangle cannot be hit there, as the children are asked only afterwards.
  if (x < m_X || x > m_X + m_Width || y < m_Y || y > m_Y + m_Height) return nullptr;
  // The last child wins where siblings overlap, and a child wins over its parent.
  for (int32_t i = m_Children.GetCount() - 1; i >= 0; --i) {
    auto* child = dynamic_cast<cInterfaceObject*>(GetChild(i));
    if (!child) continue;
    if (cInterfaceObject* hit = child->HitTest(x - m_X, y - m_Y)) return hit;
  }
  // Click-through takes only this widget out, its children having been asked already.
  return m_ClickThrough ? nullptr : this;
}

void cInterfaceObject::SendEvent(int32_t code, float x, float y, intptr_t arg) {
  // Without a handler the event is dropped.
  if (m_Handler) m_Handler->OnEvent(this, code, m_Id, x, y, arg);
}

void cInterfaceObject::OnMouseMove(float x, float y) { SendEvent(kEventMouseMove, x, y); }
void cInterfaceObject::OnMouseEnter() { SendEvent(kEventMouseEnter, 0.0f, 0.0f); }
void cInterfaceObject::OnMouseLeave() { SendEvent(kEventMouseLeave, 0.0f, 0.0f); }
void cInterfaceObject::OnMouseDown(int32_t button) { SendEvent(kEventMouseDown, static_cast<float>(button), 0.0f); }
void cInterfaceObject::OnMouseUp(int32_t button) { SendEvent(kEventMouseUp, static_cast<float>(button), 0.0f); }
void cInterfaceObject::OnClick(int32_t button) { SendEvent(kEventClick, static_cast<float>(button), 0.0f); }
void cInterfaceObject::OnDoubleClick() { SendEvent(kEventDoubleClick, 0.0f, 0.0f); }

void cInterfaceObject::OnDrag(float dx, float dy) {
  if (!m_Draggable) return;
  // A top widget's parent is the interface, which is no widget, so the whole interface bounds it.
  float boundW = GetInterfaceWidth(), boundH = kHeight;
  if (auto* parent = dynamic_cast<cInterfaceObject*>(m_Parent)) {
    boundW = parent->m_Width;
    boundH = parent->m_Height;
  }
  m_X += dx;
  m_Y += dy;
  // Keeps the widget inside the bounds: with a width of 50 in a parent of 200, x 170 becomes 150.
  if (m_X < 0.0f)
    m_X = 0.0f;
  else if (m_X + m_Width > boundW)
    m_X = boundW - m_Width;
  if (m_Y < 0.0f)
    m_Y = 0.0f;
  else if (m_Y + m_Height > boundH)
    m_Y = boundH - m_Height;
  m_NeedsLayout = true;
  // Reports the pointer's movement, not the widget's, which the bounds may have cut short.
  SendEvent(kEventDrag, dx, dy);
}

void cInterfaceObject::OnDropOver(cInterfaceObject* dragged) {
  // This widget is the one under the pointer; the dragged one travels as the argument.
  SendEvent(kEventDropOver, 0.0f, 0.0f, reinterpret_cast<intptr_t>(dragged));
}

void cInterfaceObject::OnDrop(cInterfaceObject* dragged) {
  SendEvent(kEventDrop, 0.0f, 0.0f, reinterpret_cast<intptr_t>(dragged));
}

// The cast keeps the sign of a 16-bit delta that arrives unsigned: 65416 becomes -120.
void cInterfaceObject::OnWheel(int32_t delta) { SendEvent(kEventWheel, static_cast<int16_t>(delta), 0.0f); }
void cInterfaceObject::OnKeyDown(int32_t key) { SendEvent(kEventKeyDown, static_cast<float>(key), 0.0f); }
void cInterfaceObject::OnKeyUp(int32_t key) { SendEvent(kEventKeyUp, static_cast<float>(key), 0.0f); }
// A float holds whole numbers up to 16777216 exactly, which covers Unicode.
void cInterfaceObject::OnChar(int32_t character) { SendEvent(kEventChar, static_cast<float>(character), 0.0f); }
