// The editor's input (selection, creation, connection, deletion, camera and
// object drags) and the upkeep of its editor objects, grids and select ray.

#include <cmath>

#include "base/Numbers.h"
#include "core/Log.h"
#include "editor/cEditor.h"
#include "editor/cEditorObject.h"
#include "editor/ceGrid.h"
#include "entities/ceCamera.h"
#include "entities/ceMouseRayCast.h"
#include "game/cGameWorld.h"
#include "graphics/cLayer.h"
#include "gui/cText.h"
#include "platform/api/cKeyboardService.h"
#include "scene/cPhysicsWorld.h"

namespace {
// Multiplied by both dt and the pointer's distance from the press, so a held button sets a speed:
// the camera keeps moving while the pointer rests away from the press point. A distance of 50 with
// a dt of 1 moves it by 10.
constexpr float kCameraSpeed = 0.2f;
constexpr float kTurnSpeed = 0.002f;
constexpr float kWheelStep = 10.0f;
constexpr float kLiftSpeed = 0.1f;
constexpr float kTiltSpeed = 0.005f;
}  // namespace

// ---- Editor objects -------------------------------------------------------

bool cEditor::HasEditorObject(const cBody* entity) const {
  for (const cEditorObject* object : m_Objects) {
    if (object->GetTarget() == entity) return true;
  }
  return false;
}

cEditorObject* cEditor::FindEditorObject(const cString& name) const {
  for (cEditorObject* object : m_Objects) {
    if (object->GetName().Equals(name)) return object;
  }
  return nullptr;
}

// Refuses an entity that is already wrapped, so Rebuild can offer the same entities each time and
// m_TreeChanged rises just for new objects. The label enters the layer as a body of its own, which
// is why RemoveEditorObject has to take out both.
cEditorObject* cEditor::CreateEditorObject(cBody* entity) {
  if (!entity || !m_World || entity == m_SelectRay || HasEditorObject(entity) ||
      entity->GetType().Equals("PARTICLEHOLDER") || entity->GetType().Equals("CAMERA"))
    return nullptr;
  auto* object = TNEW cEditorObject(entity);
  object->SetName(ObjectName(entity, m_World));
  object->BuildModel();
  if (cLayer* layer = m_World->GetLayer()) {
    layer->AddBody(object);
    layer->AddBody(object->GetLabel());
  }
  m_Objects.Add(object);
  if (cPhysicsWorld* physics = m_World->GetPhysicsWorld()) physics->Add(object);
  m_TreeChanged = true;
  return object;
}

// Drops the pointers held in the list, the selection, m_Current and m_Pressed. It must run before
// the delete, since later events and drags read them.
void cEditor::ForgetObject(const cEditorObject* object) {
  while (m_Objects.IndexOf(const_cast<cEditorObject*>(object)) >= 0)
    m_Objects.RemoveValue(const_cast<cEditorObject*>(object));
  if (IsSelected(object)) m_Selection.RemoveItem(const_cast<cEditorObject*>(object));
  if (m_Current == object) m_Current = nullptr;
  if (m_Pressed == object) m_Pressed = nullptr;
}

// Deletes the handle and leaves the wrapped entity in the world. m_TreeChanged is not raised here,
// so callers that alter the tree report it themselves.
void cEditor::RemoveEditorObject(cEditorObject* object) {
  if (!object) return;
  if (m_World) {
    if (cLayer* layer = m_World->GetLayer()) {
      layer->RemoveBody(object);
      layer->RemoveBody(object->GetLabel());
    }
    if (m_World->ArePrototypesBuilt()) {
      if (cPhysicsWorld* physics = m_World->GetPhysicsWorld()) physics->Remove(object);
    }
  }
  ForgetObject(object);
  delete object;
}

void cEditor::ClearEditorObjects() {
  while (m_Objects.GetCount() > 0) RemoveEditorObject(m_Objects[m_Objects.GetCount() - 1]);
  cBody* helpers[] = {m_SupportGrid, m_MainGrid, m_SelectRay};
  // Nulled before the entities are removed, because the world reports each removal back to the
  // editor, which by then must not refer to a helper on its way out.
  m_SupportGrid = nullptr;
  m_MainGrid = nullptr;
  m_SelectRay = nullptr;
  for (cBody* helper : helpers) {
    if (helper && m_World) m_World->RemoveEntity(helper);
  }
}

void cEditor::OnEntityRemoved(const cBody* entity) {
  // The grids and the ray forget it by themselves; its descendants go with it.
  for (int32_t i = m_Objects.GetCount() - 1; i >= 0; --i) {
    if (i >= m_Objects.GetCount()) continue;
    cEditorObject* object = m_Objects[i];
    // The null test comes first: an object that has lost its target goes too, and IsDescendant is
    // not asked about a null body.
    if (!object->GetTarget() || object->GetTarget() == entity || entity->IsDescendant(object->GetTarget())) {
      RemoveEditorObject(object);
      m_Dropped = true;
    }
  }
}

// Brings the grids, the ray and the objects in line with the edit mode and sends the tree at most
// once, at the end. Outside edit mode they are torn down; in edit mode, while the prototypes are
// not yet built, nothing is made or removed.
void cEditor::Rebuild() {
  if (m_World) m_World->ClearEntitiesChanged();
  // Objects dropped since the last rebuild changed the tree too.
  m_TreeChanged = m_Dropped;
  m_Dropped = false;
  if (!m_World || m_EditMode == 0) {
    if (m_MainGrid) m_MainGrid->SetVisible(false);
    if (m_SupportGrid) m_SupportGrid->SetVisible(false);
    // Told only when something goes: the world changes all through play.
    if (m_Objects.GetCount() > 0 || m_MainGrid || m_SupportGrid || m_SelectRay) m_TreeChanged = true;
    ClearEditorObjects();
  } else if (m_World->ArePrototypesBuilt()) {
    if (!m_MainGrid) {
      // A failed spawn, or an entity of another class, leaves the reference null, so the next
      // rebuild tries again.
      m_MainGrid = dynamic_cast<ceGrid*>(m_World->SpawnEntity("MainGrid", "GRID"));
      m_TreeChanged = true;
    }
    if (!m_SupportGrid) {
      m_SupportGrid = dynamic_cast<ceGrid*>(m_World->SpawnEntity("SupportGrid", "GRID"));
      if (m_SupportGrid) {
        m_SupportGrid->SetProperty("Spacing", 1.0f);
        m_SupportGrid->SetProperty("Size", 50.0f);
        m_SupportGrid->SetStringProperty("Color", "FF202050");
        m_SupportGrid->SetStringProperty("ColorHighlight", "FF404060");
      }
      m_TreeChanged = true;
    }
    if (!m_SelectRay) {
      m_SelectRay = dynamic_cast<ceMouseRayCast*>(m_World->SpawnEntity("SelectRayCast", "MOUSERAYCAST"));
      if (m_SelectRay) {
        m_SelectRay->SetLayer(m_World->GetLayer());
        m_SelectRay->AddCollisionGroup("EOs");
        m_SelectRay->AddCollisionGroup("Helpers");
        m_SelectRay->AddFilterGroup("EOs");
      }
      m_TreeChanged = true;
    }
    if (m_MainGrid) m_MainGrid->SetVisible(true);
    if (m_SupportGrid) m_SupportGrid->SetVisible(true);

    const bool deep = GetFlag(kViewSubObjects) != 0.0f;
    // Runs backwards because removals shorten the array. With sub-objects shown, a target anywhere
    // below the world keeps its object; otherwise it must be a direct child, so switching the flag
    // off drops the nested ones.
    for (int32_t i = m_Objects.GetCount() - 1; i >= 0; --i) {
      cBody* target = m_Objects[i]->GetTarget();
      const bool kept = target && (deep ? m_World->IsDescendant(target) : target->GetParent() == m_World);
      if (!kept) {
        RemoveEditorObject(m_Objects[i]);
        m_TreeChanged = true;
      }
    }
    if (deep) {
      // Depth first, in child order.
      cArray<cBody*> stack;
      // Pushed last to first so that the first child is popped first. With children A and B the
      // stack takes B, then A; A comes off, its own children go on top, and B waits until they are
      // done.
      for (int32_t i = m_World->GetChildCount() - 1; i >= 0; --i) stack.Add(m_World->GetChildBody(i));
      while (stack.GetCount() > 0) {
        cBody* body = stack[stack.GetCount() - 1];
        stack.RemoveAt(-1);
        CreateEditorObject(body);
        // Done even when the body itself was refused, so what hangs below a camera is still
        // offered.
        for (int32_t i = body->GetChildCount() - 1; i >= 0; --i) stack.Add(body->GetChildBody(i));
      }
    } else {
      for (int32_t i = 0; i < m_World->GetChildCount(); ++i) CreateEditorObject(m_World->GetChildBody(i));
    }
  }
  if (m_TreeChanged) SendTreeData();
}

// ---- Selection ------------------------------------------------------------

bool cEditor::IsSelected(const cEditorObject* object) const {
  if (!object) return false;
  for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
    if (m_Selection.Get(i) == object) return true;
  }
  return false;
}

void cEditor::ClearSelection() { m_Selection.RemoveAll(); }

// Ignoring null and repeats keeps each object in the selection once, so the single RemoveItem in
// Deselect is enough.
void cEditor::Select(cEditorObject* object) {
  if (object && !IsSelected(object)) m_Selection.Add(object);
}

void cEditor::Deselect(cEditorObject* object) {
  if (IsSelected(object)) m_Selection.RemoveItem(object);
}

cEditorObject* cEditor::LastSelected() const {
  const int32_t n = m_Selection.GetCount();
  return n > 0 ? m_Selection.GetAs<cEditorObject>(n - 1) : nullptr;
}

// The caller gives the entity's name, while the lookup uses the editor object's, which starts with
// "EO_". An unknown name leaves nothing selected and no current object, and the properties are
// sent all the same.
void cEditor::SelectEntity(const cString& name) {
  cEditorObject* object = FindEditorObject("EO_" + name);
  ClearSelection();
  m_Current = object;
  Select(object);
  SendEntityProperties();
}

void cEditor::MoveSupportGrid(const cEditorObject* object) {
  if (object && m_SupportGrid) m_SupportGrid->SetPosition(object->GetPosition());
}

bool cEditor::SupportContact(cVector& point) const {
  const cVector* contact = m_SelectRay && m_SupportGrid ? m_SelectRay->GetContactPoint(m_SupportGrid) : nullptr;
  if (contact) point = *contact;
  return contact != nullptr;
}

// ---- Events ---------------------------------------------------------------

void cEditor::OnEvent(cInterfaceObject*, int32_t code, int32_t senderId, float x, float y, intptr_t) {
  // ButtonDown, ButtonUp and KeyDown use m_World without a check of their own and rely on this
  // test.
  if (!m_World || senderId != 0) return;
  // What x means depends on the code: a pointer coordinate for moves, the button or key number for
  // presses and releases, and a direction by its sign for the wheel.
  switch (code) {
    case kEventMouseMove:
      m_World->SetMousePosition(cVector{x, y, 0.0f});
      break;
    case kEventMouseDown:
      ButtonDown(TruncateToInt(x));
      break;
    case kEventMouseUp:
      ButtonUp(TruncateToInt(x));
      break;
    case kEventWheel: {
      ceCamera* camera = m_World->GetCamera();
      if (!camera || m_FunctionMode == fm_none || m_FunctionMode == fm_select) break;
      const cVector step = FromCamera(cVector{0.0f, 0.0f, kWheelStep});
      cVector position = camera->GetPosition();
      if (x > 0.0f)
        VectorAdd(position, position, step);
      else
        VectorSubtract(position, position, step);
      camera->SetPosition(position);
      break;
    }
    case kEventKeyDown:
      KeyDown(TruncateToInt(x));
      break;
    case kEventKeyUp: {
      const int32_t key = TruncateToInt(x);
      // Handled without asking kEnableKeys, so Shift cannot stay held when the keys are switched
      // off between press and release.
      if (key == kKeyLeftShift || key == kKeyRightShift) m_Shift = false;
      break;
    }
    default:
      break;
  }
}

void cEditor::ButtonDown(int32_t button) {
  if (button >= 0 && button < 3) m_ButtonDown[button] = 1;
  m_PressPosition = m_World->GetMousePosition();
  m_Pressed = nullptr;
  m_Moved = false;
  if (m_SelectRay) {
    cBody* picked = m_SelectRay->GetPickedBody();
    for (cEditorObject* object : m_Objects) {
      if (object == picked) m_Pressed = object;
    }
  }
  if (m_Pressed) {
    // Has to run before m_Current may be cleared below, as the connection leads from the current
    // object to the pressed one.
    if (m_FunctionMode == fm_connect && button == 2 && m_Current && m_Current != m_Pressed && m_Current->GetTarget() &&
        m_Pressed->GetTarget())
      m_Current->GetTarget()->ConnectTo(m_Pressed->GetTarget(), false);
    // Pressing an object that is already selected keeps the group, so a drag can move it as a
    // whole. Pressing an unselected one without Shift starts afresh.
    if (!IsSelected(m_Pressed) && !m_Shift) {
      ClearSelection();
      m_Current = nullptr;
    }
    // Lifting, tilting and turning compute from these start values in each call, so their steps do
    // not add up over a drag.
    m_DragStartPosition = m_Pressed->GetPosition();
    m_DragStartDirection = m_Pressed->GetTarget() ? m_Pressed->GetTarget()->GetDirection() : cVector{};
  }
  cVector point;
  // Creation needs a press that hit no editor object and a ray contact on the support grid, which
  // becomes the entity's position. The new object then counts as pressed, so the same press can
  // continue as a drag.
  if (m_FunctionMode == fm_create && button == 0 && !m_Pressed && m_SelectRay && SupportContact(point)) {
    cBody* body = m_World->SpawnEntity(m_CreateName, m_CreateClass);
    if (!body) return;
    body->SetPosition(point);
    m_Pressed = CreateEditorObject(body);
    if (!m_Shift) ClearSelection();
    else Select(m_Pressed);
    m_Current = m_Pressed;
    body->Transform(cMatrix::Identity(), true);
    SendTreeData();
    SendEntityProperties();
    if (m_SupportGrid) m_SupportGrid->SetPosition(body->GetPosition());
  }
}

void cEditor::ButtonUp(int32_t button) {
  // Recorded before the mode test, so a button released in fm_none does not stay down.
  if (button >= 0 && button < 3) m_ButtonDown[button] = 0;
  if (m_FunctionMode == fm_none) return;
  // A click counts when no drag began and the ray still picks the pressed object. Without Shift
  // the selection is emptied first, so the object ends up selected alone. With Shift it is
  // toggled, and after a deselection the last selected object becomes the current one.
  if (m_SelectRay && !m_Moved && (button == 0 || button == 1 || (button == 2 && !m_Shift))) {
    if (m_Pressed && m_SelectRay->GetPickedBody() == m_Pressed) {
      if (!m_Shift) {
        ClearSelection();
        m_Current = nullptr;
      }
      if (IsSelected(m_Pressed)) {
        Deselect(m_Pressed);
        m_Current = LastSelected();
      } else {
        Select(m_Pressed);
        m_Current = m_Pressed;
      }
      MoveSupportGrid(m_Current);
    }
  }
  SendEntityProperties();
  m_Moved = false;
}

void cEditor::KeyDown(int32_t key) {
  if (GetFlag(kEnableKeys) == 0.0f) return;
  ::Log(cString::FromFloat(1, key, 2), 0, cString(), cString());
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    m_Shift = true;
  } else if (key == kKeyBackspace) {
    ClearSelection();
    m_Current = nullptr;
    SendEntityProperties();
  } else if (key == kKeyDelete) {
    // Taken first: each removal changes the selection. An entity goes with
    // its descendants and their editor objects, so a selected descendant of
    // another doomed entity is left to it.
    cArray<cEditorObject*> doomed;
    for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
      auto* object = m_Selection.GetAs<cEditorObject>(i);
      cBody* target = object->GetTarget();
      if (target && !target->IsInGroup("Helpers") && !target->GetType().Equals("CAMERA")) doomed.Add(object);
    }
    for (int32_t i = doomed.GetCount() - 1; i >= 0; --i) {
      for (const cEditorObject* other : doomed) {
        if (other->GetTarget()->IsDescendant(doomed[i]->GetTarget())) {
          // The break must follow at once: the removal changes the array that the inner loop is
          // walking.
          doomed.RemoveAt(i);
          break;
        }
      }
    }
    for (cEditorObject* object : doomed) {
      // Read before the object is deleted. As the object goes before its entity, OnEntityRemoved
      // does not meet it again.
      cBody* target = object->GetTarget();
      RemoveEditorObject(object);
      // A sub-object leaves its parent first: the world lets go only of its own children.
      if (cModule* parent = target->GetParent(); parent && parent != m_World) parent->RemoveChild(target);
      m_World->RemoveEntity(target);
    }
    ClearSelection();
    m_Current = nullptr;
    SendTreeData();
  }
}

// ---- Camera and drags -----------------------------------------------------

cVector cEditor::FromCamera(const cVector& v) const {
  ceCamera* camera = m_World ? m_World->GetCamera() : nullptr;
  if (!camera) return v;
  cMatrix turn = camera->GetLocalMatrix();
  turn.SetTranslation(cVector{});
  cMatrix back;
  MatrixInverse(turn, back);
  cVector out;
  VectorTransform(out, v, back);
  return out;
}

// Keeps the group's layout by giving each target the same offset. With the pressed entity at (1,
// 0, 0) and a goal of (4, 0, 0), another one at (2, 5, 0) goes to (5, 5, 0). The final SetPosition
// puts the pressed entity exactly on the goal, even if it is not selected.
void cEditor::MoveSelection(const cVector& goal) {
  cBody* pressed = m_Pressed ? m_Pressed->GetTarget() : nullptr;
  if (!pressed) return;
  cVector by;
  VectorSubtract(by, goal, pressed->GetPosition());
  for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
    cBody* target = m_Selection.GetAs<cEditorObject>(i)->GetTarget();
    if (!target) continue;
    cVector position;
    VectorAdd(position, target->GetPosition(), by);
    target->SetPosition(position);
  }
  pressed->SetPosition(goal);
}

// Needs a world, which it reads before any test. Camera motion is handled first, then the drag of
// a pressed object.
void cEditor::Navigate(float dt) {
  const cVector pointer = m_World->GetMousePosition();
  const float dx = pointer.x - m_PressPosition.x, dy = pointer.y - m_PressPosition.y;
  const bool left = m_ButtonDown[0] != 0, middle = m_ButtonDown[1] != 0, right = m_ButtonDown[2] != 0;
  if (m_EditMode != 1) return;

  ceCamera* camera = m_World->GetCamera();
  if (camera && m_FunctionMode != fm_none && m_FunctionMode != fm_select) {
    cVector step;
    bool move = false;
    // Left and middle pan after a press that hit no object, which leaves these buttons free for
    // dragging one. Right turns the camera even with an object pressed.
    if (left && !m_Pressed) {
      step = cVector{kCameraSpeed * dt * dx, -kCameraSpeed * dt * dy, 0.0f};
      move = true;
    } else if (middle && !m_Pressed) {
      step = cVector{kCameraSpeed * dt * dx, 0.0f, -kCameraSpeed * dt * dy};
      move = true;
    } else if (right) {
      const cVector a = camera->GetAngles();
      camera->SetAngles(cVector{a.x - kTurnSpeed * dt * dy, a.y - kTurnSpeed * dt * dx, a.z});
    }
    if (move) {
      cVector position;
      VectorAdd(position, camera->GetPosition(), FromCamera(step));
      camera->SetPosition(position);
    }
  }

  const bool dragging = m_FunctionMode == fm_move || m_FunctionMode == fm_rotate || m_FunctionMode == fm_create ||
                        m_FunctionMode == fm_connect;
  if (!dragging || !m_Pressed) return;
  cBody* pressed = m_Pressed->GetTarget();
  // Until the pointer is more than kDragDistance from the press, it may still be a click: an
  // offset of (6, 8) is exactly 10 and does not count, (8, 8) does. The call that passes the limit
  // just prepares the drag; moving starts with the next one. m_Moved also keeps ButtonUp from
  // toggling the selection.
  if (!m_Moved) {
    if ((left || middle) && std::sqrt(dx * dx + dy * dy) > kDragDistance) {
      m_Moved = true;
      Select(m_Pressed);
      m_Current = m_Pressed;
      MoveSupportGrid(m_Pressed);
    }
    return;
  }
  if (!pressed) return;
  if (left && m_SelectRay) {
    cVector c;
    if (!SupportContact(c)) return;
    if (m_FunctionMode == fm_move) {
      MoveSelection(c);
    } else if (m_FunctionMode == fm_rotate) {
      // Points the selected targets along the way from the pressed entity to the contact, scaled
      // to the horizontal length of the starting direction. From a start of (3, 4, 1), a contact
      // 10 units along +x gives v = (5, 0, 0) and the direction (5, 0, 1). A zero v has no
      // direction to scale.
      cVector v;
      VectorSubtract(v, c, pressed->GetPosition());
      const float flat = std::sqrt(m_DragStartDirection.x * m_DragStartDirection.x +
                                   m_DragStartDirection.y * m_DragStartDirection.y);
      if (!VectorIsZero(v)) VectorSetLength(v, flat);
      for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        if (cBody* target = m_Selection.GetAs<cEditorObject>(i)->GetTarget())
          target->SetDirection(cVector{v.x, v.y, m_DragStartDirection.z + v.z});
      }
    }
  } else if (middle && !left) {
    if (m_FunctionMode == fm_move) {
      // Starts from the position at the press and uses the whole pointer distance without dt, so
      // the height follows the pointer: a dy of 30 lifts by 3, and moving back to the press height
      // undoes it.
      cVector goal = m_DragStartPosition;
      goal.z += kLiftSpeed * dy;
      MoveSelection(goal);
    } else if (m_FunctionMode == fm_rotate) {
      // The selected targets take on the pressed entity's starting direction, with z changed by
      // the distance: a dy of 40 adds 0.2.
      for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        if (cBody* target = m_Selection.GetAs<cEditorObject>(i)->GetTarget())
          target->SetDirection(
              cVector{m_DragStartDirection.x, m_DragStartDirection.y, m_DragStartDirection.z + kTiltSpeed * dy});
      }
    }
  }
}
