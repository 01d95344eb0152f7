#pragma once
// The level editor, driven by the editor host: a module of the game that is
// given the world and looked at once a frame while the game plays.

#include "core/cModule.h"

class cGameWorld;

class cEditor : public cModule {
 public:
  cEditor();

  void SetWorld(cGameWorld* world) { m_World = world; }
  cGameWorld* GetWorld() const { return m_World; }
  // Brings the editor up to date with the world's entities.
  void Rebuild();
  void Update(float dt);
  // Takes the editor's objects and helpers out of the world before it is
  // cleared and loaded.
  void ClearEditorObjects();
  int32_t GetEditMode() const { return m_EditMode; }

 private:
  cGameWorld* m_World = nullptr;
  int32_t m_EditMode = 0;
};
