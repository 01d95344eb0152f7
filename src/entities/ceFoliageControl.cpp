/*
 * Describes one grass patch purely as data: the constructor registers shape, count, sizes, colour,
 * tile slot and sway function as properties, and Spawn puts the new marker in the group. The two
 * property overrides stop these settings from reaching the base class.
 */
#include "entities/ceFoliageControl.h"

ceFoliageControl::ceFoliageControl() {
  m_Type = "FOLIAGECONTROL";
  RegisterCommands();
  RegisterProperty("Shape", 23, 0.0f, 0);
  RegisterProperty("ShapeParam0", 25, 0.0f, 0);
  RegisterProperty("ShapeParam1", 26, 0.0f, 0);
  RegisterProperty("Count", 24, 100.0f, 0);
  RegisterProperty("Slot", 34, 0.0f, 0);
  RegisterProperty("MinSize", 27, 5.0f, 0);
  RegisterProperty("MaxSize", 28, 10.0f, 0);
  RegisterStringProperty("Color", 29, "FFFFFFFF", 0);
  RegisterProperty("Function", 30, 0.0f, 0);
  RegisterProperty("FunctionParam0", 31, 0.0f, 0);
  RegisterProperty("FunctionParam1", 32, 0.0f, 0);
  RegisterProperty("FunctionParam2", 33, 0.0f, 0);
}

cBody* ceFoliageControl::Spawn(const cString& name) {
  auto* control = SpawnOf<ceFoliageControl>(name);
  control->JoinGroup("FoliageControls");
  return control;
}

// The settings stay in their properties until the next foliage rebuild.
void ceFoliageControl::UpdateProperty(cProperty* property) {
  // The twelve registered ids fill 23 to 34 without a gap, so one range test covers them; a new
  // setting outside it would go to cBody.
  if (property->GetId() >= kFirst && property->GetId() <= kLast) return;
  cBody::UpdateProperty(property);
}

void ceFoliageControl::CommitProperty(cProperty* property) {
  if (property->GetId() >= kFirst && property->GetId() <= kLast) return;
  cBody::CommitProperty(property);
}
