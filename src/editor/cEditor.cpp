// The editor module: its layer, view flags and commands, the per-frame
// update, and the writing of properties on the selected entities.

#include "editor/cEditor.h"

#include "base/Numbers.h"
#include "core/cCommand.h"
#include "core/cInterpreter.h"
#include "core/EditorLink.h"
#include "editor/cEditorObject.h"
#include "editor/cmatRenderTarget.h"
#include "entities/ceMouseRayCast.h"
#include "game/cGameWorld.h"
#include "graphics/cLayer.h"
#include "graphics/cRenderer.h"
#include "gui/cText.h"
#include "interface/cGameInterface.h"

namespace {
// One row of the flag table. The id does double duty: it is the property's id and its index in
// m_Flags, so it has to lie from 0 to below kPropertyCount.
struct sFlag {
  const char* name;
  int32_t id;
  float value;
};
// In the order they are registered.
constexpr sFlag kFlags[] = {
    {"View_Entities", cEditor::kViewEntities, 1.0f},
    {"View_EntityNames", cEditor::kViewEntityNames, 1.0f},
    {"View_Physics", cEditor::kViewPhysics, 0.0f},
    {"View_Models", cEditor::kViewModels, 1.0f},
    {"View_Helpers", cEditor::kViewHelpers, 1.0f},
    {"View_HelperObjects", cEditor::kViewHelperObjects, 0.0f},
    {"View_Wireframe", cEditor::kViewWireframe, 0.0f},
    {"View_Textures", cEditor::kViewTextures, 1.0f},
    {"View_Materials", cEditor::kViewMaterials, 1.0f},
    {"View_Particles", cEditor::kViewParticles, 1.0f},
    {"View_Lighting", cEditor::kViewLighting, 1.0f},
    {"View_PostProcessing", cEditor::kViewPostProcessing, 1.0f},
    {"EnableKeys", cEditor::kEnableKeys, 1.0f},
    {"View_SubObjects", cEditor::kViewSubObjects, 0.0f},
    {"View_Nulls", cEditor::kViewNulls, 1.0f},
    {"View_Connections", cEditor::kViewConnections, 1.0f},
};
}  // namespace

// The type word is set before the interpreter is asked about it, since that word decides whether
// the commands are already there.
cEditor::cEditor() {
  m_Type = "EDITOR";
  m_Name = "Editor";
  m_Layer = TNEW cLayer();
  m_Layer->SetSortKey(kLayerSortKey);
  // Stays off until Update runs with a world and switches it on.
  m_Layer->SetEnabled(false);
  if (cRenderer* renderer = cRenderer::Get()) renderer->AddLayer(m_Layer);
  // The host may ask for the frame: this layer, drawn after the world's,
  // leaves a copy of the screen for it.
  if (IsEditorRunning()) {
    if (cmatRenderTarget* target = cmatRenderTarget::Make()) m_Layer->SetTarget(target->GetTarget());
  }
  RegisterProperties();
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // The check goes by type word, so another editor made while these commands exist does not add
  // them twice. It also guards RegisterCommands, which uses the interpreter without testing it.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) RegisterCommands();
}

// SetWorld(nullptr) clears the world's link back to this editor and, with no world left, does not
// rebuild. The layer leaves the renderer before it is deleted, so the renderer keeps no pointer to
// freed memory.
cEditor::~cEditor() {
  ClearEditorObjects();
  SetWorld(nullptr);
  if (cRenderer* renderer = cRenderer::Get()) renderer->RemoveLayer(m_Layer);
  delete m_Layer;
  m_Layer = nullptr;
  m_Selection.RemoveAll();
  m_Objects.Clear();
}

void cEditor::RegisterProperties() {
  for (const sFlag& flag : kFlags) {
    RegisterProperty(flag.name, flag.id, flag.value, 0);
    // Keeping the pointer lets the per-frame reads index an array instead of searching the
    // properties by name.
    m_Flags[flag.id] = FindProperty(flag.name);
  }
}

void cEditor::RegisterCommands() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  interpreter->AddCommand(this, kGetScreen, "GetScreen");
  interpreter->AddCommand(this, kEditMode, "EditMode 1");
  interpreter->AddCommand(this, kFunctionMode, "FunctionMode 0");
  interpreter->AddCommand(this, kSetEntityProperty, "SetEntityProperty 0");
  // A short spelling with the same id, so both words end in SetEntityProperty.
  interpreter->AddCommand(this, kSetEntityProperty, "sep 0");
  interpreter->AddCommand(this, kSendSelectInfo, "SendSelectInfo");
  interpreter->AddCommand(this, kSelectEntity, "SelectEntity null");
  interpreter->AddCommand(this, kSetCreateParams, "SetCreateParams WAYPOINT Unnamed");
  interpreter->AddCommand(this, kDisconnectSelected, "DisconnectSelected");
  interpreter->AddCommand(this, kRebuildFoliage, "RebuildFoliage");
  interpreter->AddConstant(this, fm_none, "fm_none");
  interpreter->AddConstant(this, fm_select, "fm_select");
  interpreter->AddConstant(this, fm_camera, "fm_camera");
  interpreter->AddConstant(this, fm_move, "fm_move");
  interpreter->AddConstant(this, fm_rotate, "fm_rotate");
  interpreter->AddConstant(this, fm_create, "fm_create");
  interpreter->AddConstant(this, fm_connect, "fm_connect");
}

// An id out of range, or one whose property was not found, reads as 0 and so as off.
float cEditor::GetFlag(int32_t id) const {
  return id >= 0 && id < kPropertyCount && m_Flags[id] ? m_Flags[id]->GetValue(0) : 0.0f;
}

void cEditor::UpdateProperty(cProperty* property) {
  // The flags are their own records.
  if (property->GetId() >= 0 && property->GetId() < kPropertyCount) return;
  cModule::UpdateProperty(property);
}

void cEditor::CommitProperty(cProperty* property) {
  switch (property->GetId()) {
    case kViewWireframe:
      // Only exactly 1 turns wireframe on, whereas the flags read in ShowObjects count as on for
      // any value but 0.
      if (cRenderer* renderer = cRenderer::Get()) renderer->SetWireframe(property->GetValue(0) == 1.0f);
      break;
    case kViewSubObjects:
      // ShowObjects does not read this flag, so a change takes effect through a rebuild.
      Rebuild();
      break;
    default:
      // The others are read each frame.
      if (property->GetId() < 0 || property->GetId() >= kPropertyCount) cModule::CommitProperty(property);
  }
}

void cEditor::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kGetScreen:
      SendScreen();
      break;
    case kEditMode:
      // Only stored here; the world and the HUD learn of the mode in the next Update.
      m_EditMode = command->GetArgInt(0);
      Rebuild();
      break;
    case kFunctionMode:
      m_FunctionMode = command->GetArgInt(0);
      if (m_FunctionMode == fm_create && m_World) SendEntityTypeList();
      Rebuild();
      break;
    case kSetEntityProperty:
      SetEntityProperty(command);
      break;
    case kSendSelectInfo:
      SendEntityProperties();
      break;
    case kSelectEntity:
      SelectEntity(command->GetArgText(0));
      break;
    case kSetCreateParams:
      m_CreateClass = command->GetArgText(0);
      m_CreateName = command->GetArgText(1);
      break;
    case kDisconnectSelected:
      for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
        // An object can outlive its entity, so its target may be null.
        if (cBody* target = m_Selection.GetAs<cEditorObject>(i)->GetTarget()) target->DisconnectAll();
      }
      break;
    case kRebuildFoliage:
      if (m_World) m_World->BuildFoliage();
      break;
    default:
      cModule::ExecuteCommand(command);
  }
}

// The old world's link is cleared only while it still names this editor; otherwise an editor that
// has since taken its place there would be cut off. Passing the current world again links and
// rebuilds once more.
void cEditor::SetWorld(cGameWorld* world) {
  if (m_World && m_World != world && m_World->GetEditor() == this) m_World->SetEditor(nullptr);
  m_World = world;
  if (m_World) m_World->SetEditor(this);
  if (m_World) Rebuild();
}

// Names are unique only among siblings. The path tells apart two entities that share a name under
// different parents.
cString cEditor::ObjectName(const cBody* entity, const cGameWorld* world) {
  return "EO_" + entity->GetPath(world, "|");
}

// The selection is searched by name, so a rename in place would leave it out of order and later
// lookups could miss. Whether the object is selected is therefore settled before its name changes.
void cEditor::SetObjectName(cEditorObject* object) {
  const bool selected = IsSelected(object);
  // The selection is kept in name order: out under the old name, in under the new.
  if (selected) m_Selection.RemoveItem(object);
  object->SetName(ObjectName(object->GetTarget(), m_World));
  if (selected) m_Selection.Add(object);
}

// Writes one property to the current entity and then to the rest of the selection. Argument 0 is
// the property name and the others are its values: a name followed by 1 2 3 gives three values,
// written to indices 0, 1 and 2.
void cEditor::SetEntityProperty(cCommand* command) {
  // The world is the target only when there is no current object. A current object whose entity is
  // gone ends the command instead of falling back to the world.
  cBody* target = m_Current ? m_Current->GetTarget() : m_World;
  if (!target) return;
  const cString name = command->GetArgText(0);
  const int32_t values = command->GetArgumentCount() - 1;
  auto write = [&](cModule* module) {
    cProperty* property = module->FindProperty(name);
    // A module without this property is passed over, so a mixed selection changes only where the
    // name fits. A name without a value writes nothing.
    if (!property || values < 1) return;
    if (property->IsString()) {
      module->SetStringProperty(name, command->GetArgText(1));
    } else {
      for (int32_t i = 0; i < values; ++i) module->SetProperty(name, command->GetArgNumber(i + 1), i);
    }
  };
  write(target);
  // A write to the world does not spread to the selection. Past this line m_Current is not null,
  // because without it the target would have been the world.
  if (target == m_World) return;
  const bool renaming = name.Equals("Name");
  if (renaming) SetObjectName(m_Current);
  // Taken first: a rename moves an object within the selection.
  cArray<cEditorObject*> others;
  for (int32_t i = 0; i < m_Selection.GetCount(); ++i) {
    auto* object = m_Selection.GetAs<cEditorObject>(i);
    // The current entity is already written. With A current and A, B and C selected, only B and C
    // are collected.
    if (object->GetTarget() != target) others.Add(object);
  }
  for (cEditorObject* object : others) {
    write(object->GetTarget());
    if (renaming) SetObjectName(object);
  }
  // A taken name gets a number, so the names now held can differ from the text sent; the
  // properties go out again after the rename.
  if (renaming) SendEntityProperties();
}

// The order counts: a changed set of entities is rebuilt before the objects are shown, and the
// mouse position reaches the ray before ShowObjects asks what it picked.
void cEditor::Update(float dt) {
  if (!m_World) return;
  cGameInterface* hud = m_World->GetHUD();
  // Applied each frame, with any mode other than 1 counting as not editing. HUD events go to the
  // editor while editing and back to the world otherwise.
  if (m_EditMode == 1) {
    m_World->SetEditing(true);
    if (hud) hud->SetEventHandler(this);
  } else {
    m_World->SetEditing(false);
    if (hud) hud->SetEventHandler(m_World);
  }
  if (m_World->HaveEntitiesChanged()) Rebuild();
  m_Layer->SetEnabled(true);
  if (m_SelectRay) m_SelectRay->SetMousePosition(m_World->GetMousePosition());
  ShowObjects(dt);
  if (m_World->ArePrototypesBuilt()) Navigate(dt);
  // Copied last, so a change made to the world's view earlier in this call is already in the
  // editor's layer.
  if (cLayer* layer = m_World->GetLayer()) m_Layer->GetView() = layer->GetView();
}

void cEditor::ShowObjects(float dt) {
  const bool entities = GetFlag(kViewEntities) != 0.0f;
  const bool names = GetFlag(kViewEntityNames) != 0.0f;
  const bool helpers = GetFlag(kViewHelpers) != 0.0f;
  const bool helperObjects = GetFlag(kViewHelperObjects) != 0.0f;
  const bool nulls = GetFlag(kViewNulls) != 0.0f;
  cBody* picked = m_SelectRay ? m_SelectRay->GetPickedBody() : nullptr;
  const cMatrix identity;
  for (cEditorObject* object : m_Objects) {
    cBody* target = object->GetTarget();
    if (!target) {
      // Its entity went without the world: the next rebuild drops it.
      object->SetVisible(false);
      object->SetHittable(false);
      object->GetLabel()->SetVisible(false);
      continue;
    }
    const bool helper = target->IsInGroup("Helpers");
    // This sets the entity itself, not its editor object, and does so each frame, so a helper
    // hidden or shown elsewhere follows the flag again here.
    if (helper) target->SetVisible(helpers);
    bool shown = entities, label = entities && names;
    // The group rules can only hide. With View_Helpers at 1 and View_HelperObjects at 0, a helper
    // stays visible while its editor object and label do not.
    if ((helper && !helperObjects) || (target->IsInGroup("Nulls") && !nulls)) shown = label = false;
    object->SetVisible(shown);
    // Hit testing follows visibility, so a hidden object is not left hittable.
    object->SetHittable(shown);
    object->GetLabel()->SetVisible(label);
    object->Update(dt, dt);
    object->Transform(identity, true);
    object->GetLabel()->Update(dt, dt);
    object->GetLabel()->Transform(identity, true);
    if (m_SelectRay) {
      const bool hovered = picked == object;
      // The current object is highlighted as selected even when the selection list does not hold
      // it. Hovering picks the hovered variant of either state.
      if (object == m_Current || IsSelected(object))
        object->SetHighlight(hovered ? cEditorObject::kSelectedHovered : cEditorObject::kSelected);
      else
        object->SetHighlight(hovered ? cEditorObject::kHovered : cEditorObject::kPlain);
    }
  }
}
