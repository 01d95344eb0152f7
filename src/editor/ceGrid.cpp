#include "editor/ceGrid.h"

#include "graphics/cGrid.h"

ceGrid::ceGrid() {
  m_Type = "GRID";
  RegisterCommands();
  m_Grid = TNEW cGrid();
  m_Grid->SetAllMaterials("SYSTEM/default");
  AddModel(m_Grid);
  SetCollidable(true);
  // No body joins "None": the grid starts no test of its own.
  AddCollisionGroup("None");
}

cBody* ceGrid::Spawn(const cString& name) { return SpawnOf<ceGrid>(name); }

void ceGrid::BuildModel() {
  JoinGroup("Helpers");
  cpPlane::BuildModel();
}
