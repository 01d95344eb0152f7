#include "editor/cEditor.h"

#include "game/cGameWorld.h"
#include "interface/cGameInterface.h"

cEditor::cEditor() {
  m_Type = "EDITOR";
  m_Name = "Editor";
}

void cEditor::Rebuild() {
  if (m_World) m_World->ClearEntitiesChanged();
}

void cEditor::Update(float) {
  if (!m_World) return;
  // Not editing: the world runs and takes the field's presses.
  m_World->SetEditing(false);
  if (cGameInterface* hud = m_World->GetHUD()) hud->SetEventHandler(m_World);
  if (m_World->HaveEntitiesChanged()) Rebuild();
}

// The editor puts no objects into the world until it edits.
void cEditor::ClearEditorObjects() {}
