#pragma once
// The level editor's helper grid: a flat physics body that draws a square
// net of lines. A helper: saves leave it out.

#include "scene/cpPlane.h"

class cGrid;

class ceGrid : public cpPlane {
 public:
  ceGrid();

  cBody* Spawn(const cString& name) override;
  // Joins "Helpers", then "PhysicsEntities".
  void BuildModel() override;

  cGrid* GetGrid() const { return m_Grid; }

 private:
  cGrid* m_Grid = nullptr;
};
