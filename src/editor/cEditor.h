#pragma once
// The level editor, driven by the editor host's command lines and, while it
// edits, by the mouse and keys: a module of the game that wraps the world's
// entities in editor objects, shows two helper grids, moves the camera and
// the selected entities, and reports the world's tree, the entity types, the
// selection's properties and the frame back to the host.

#include "base/cArray.h"
#include "core/cModule.h"
#include "core/cSortedList.h"
#include "core/cVector.h"
#include "editor/ceGrid.h"
#include "entities/ceMouseRayCast.h"
#include "gui/cEventHandler.h"
#include "scene/cEntityRef.h"

class cBody;
class cEditorObject;
class cGameWorld;
class cLayer;

class cEditor : public cModule, public cEventHandler {
 public:
  // The function modes; command lines may name them.
  enum eFunctionMode { fm_none = 0, fm_select = 1, fm_camera = 2, fm_move = 3, fm_rotate = 4, fm_create = 5, fm_connect = 6 };
  enum ePropertyId {
    kViewEntities = 0,
    kViewEntityNames = 1,
    kViewPhysics = 2,
    kViewModels = 3,
    kViewHelpers = 4,
    kViewHelperObjects = 5,
    kViewWireframe = 6,
    kViewTextures = 7,
    kViewMaterials = 8,
    kViewParticles = 9,
    kViewLighting = 10,
    kViewPostProcessing = 11,
    kViewSubObjects = 12,
    kViewNulls = 13,
    kViewConnections = 14,
    kEnableKeys = 15,
    kPropertyCount = 16,
  };
  enum eCommandId {
    kGetScreen = 0,
    kEditMode = 1,
    kFunctionMode = 2,
    kSetEntityProperty = 3,
    kSendSelectInfo = 4,
    kSelectEntity = 5,
    kSetCreateParams = 6,
    kDisconnectSelected = 7,
    kRebuildFoliage = 8,
  };
  static constexpr int32_t kLayerSortKey = 192;
  // Further than this from the press, a held button drags.
  static constexpr float kDragDistance = 10.0f;

  cEditor();
  ~cEditor() override;

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) override;

  // Stores the world and rebuilds.
  void SetWorld(cGameWorld* world);
  cGameWorld* GetWorld() const { return m_World; }
  // Re-creates the grids, the select ray and the editor objects as the edit
  // mode and the view flags ask; sends the tree when the set changed.
  void Rebuild();
  void Update(float dt);
  // Removes every editor object, the grids and the select ray, before the
  // world is cleared and loaded.
  void ClearEditorObjects();
  // Wraps one entity; null when it is refused.
  cEditorObject* CreateEditorObject(cBody* entity);
  void RemoveEditorObject(cEditorObject* object);
  bool HasEditorObject(const cBody* entity) const;
  // The world tells of every entity it removes: its editor objects, and
  // those of its descendants, go at once.
  void OnEntityRemoved(const cBody* entity);

  // "treedata", "entitytypelist" and "entityproperties" (after "materiallist").
  void SendTreeData();
  void SendEntityTypeList();
  void SendEntityProperties();
  // "image W H" from the frame's copy; nothing while a world loads.
  void SendScreen();
  void SetEntityProperty(cCommand* command);
  void SelectEntity(const cString& name);

  int32_t GetEditMode() const { return m_EditMode; }
  int32_t GetFunctionMode() const { return m_FunctionMode; }
  float GetFlag(int32_t id) const;
  cLayer* GetLayer() const { return m_Layer; }
  const cArray<cEditorObject*>& GetEditorObjects() const { return m_Objects; }
  cEditorObject* FindEditorObject(const cString& name) const;
  const cSortedList& GetSelection() const { return m_Selection; }
  cEditorObject* GetCurrent() const { return m_Current; }
  cEditorObject* GetPressed() const { return m_Pressed; }
  ceGrid* GetMainGrid() const { return m_MainGrid; }
  ceGrid* GetSupportGrid() const { return m_SupportGrid; }
  ceMouseRayCast* GetSelectRay() const { return m_SelectRay; }
  bool IsShiftHeld() const { return m_Shift; }
  bool HasMoved() const { return m_Moved; }
  const cString& GetCreateName() const { return m_CreateName; }
  const cString& GetCreateClass() const { return m_CreateClass; }

  // The text of each payload, as it is sent.
  cString TreeText() const;
  cString EntityTypeText() const;
  cString EntityPropertiesText() const;

 private:
  void RegisterProperties();
  void RegisterCommands();
  // Sends one payload, or refuses one over the link's bound with a line.
  void Send(const cString& key, const void* payload, int64_t length);
  void Send(const cString& key, const cString& text) { Send(key, text.GetText(), text.GetLength()); }
  void ShowObjects(float dt);
  void Navigate(float dt);
  void ButtonDown(int32_t button);
  void ButtonUp(int32_t button);
  void KeyDown(int32_t key);
  void ClearSelection();
  void Select(cEditorObject* object);
  void Deselect(cEditorObject* object);
  bool IsSelected(const cEditorObject* object) const;
  // The selection's last object in name order, or null.
  cEditorObject* LastSelected() const;
  void MoveSupportGrid(const cEditorObject* object);
  // Where the select ray crosses the support grid; false without a contact.
  bool SupportContact(cVector& point) const;
  // The vector turned from the camera's frame into the world's.
  cVector FromCamera(const cVector& v) const;
  // Moves every selected entity by the pressed entity's way to the goal,
  // then places the pressed one there.
  void MoveSelection(const cVector& goal);
  void SetObjectName(cEditorObject* object);
  void ForgetObject(const cEditorObject* object);
  static cString ObjectName(const cBody* entity, const cGameWorld* world);

  cLayer* m_Layer = nullptr;
  cGameWorld* m_World = nullptr;
  cArray<cEditorObject*> m_Objects;
  int32_t m_EditMode = 0;
  int32_t m_FunctionMode = fm_none;
  int32_t m_ButtonDown[3] = {};
  cVector m_PressPosition;
  bool m_Shift = false;
  bool m_Moved = false;
  cEntityRef<ceGrid> m_MainGrid;
  cEntityRef<ceGrid> m_SupportGrid;
  cEntityRef<ceMouseRayCast> m_SelectRay;
  cSortedList m_Selection;
  cEditorObject* m_Current = nullptr;
  cEditorObject* m_Pressed = nullptr;
  cVector m_DragStartPosition;
  cVector m_DragStartDirection;
  cString m_CreateName = "Unnamed";
  cString m_CreateClass = "WAYPOINT";
  bool m_TreeChanged = false;
  // Objects dropped because the world removed their entities.
  bool m_Dropped = false;
  cProperty* m_Flags[kPropertyCount] = {};
};
