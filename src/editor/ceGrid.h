#pragma once
// The level editor's helper grid: a flat physics body that draws a square
// net of lines. A helper: saves leave it out. Its properties are the model's
// settings, read from the model and written straight into it.

#include "scene/cpPlane.h"

class cGrid;

class ceGrid : public cpPlane {
 public:
  enum ePropertyId { kSize = 26, kSpacing = 27, kHighlightEvery = 28, kColor = 29, kColorHighlight = 30 };

  ceGrid();
  ~ceGrid() override;

  cBody* Spawn(const cString& name) override;
  // Joins "Helpers", then "PhysicsEntities".
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  cGrid* GetGrid() const { return m_Grid; }

 private:
  cGrid* m_Grid = nullptr;
};
