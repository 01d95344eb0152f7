#pragma once
// An invisible marker of one grass patch: a rectangle or a disc about its
// position and how many blades of which size, colour, tile and sway it holds.
// Its settings live in its properties; the world's foliage rebuild reads them.

#include "scene/cBody.h"

class ceFoliageControl : public cBody {
 public:
  enum ePropertyId { kShape = 23, kCount = 24, kFirst = 23, kLast = 34 };

  ceFoliageControl();

  // Joins "FoliageControls"; the world's prototype is no member.
  cBody* Spawn(const cString& name) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
};
