#pragma once
// Where things stand in the game's worlds. The item models, the conveyor
// and the world files are all built from these tables, so their positions
// cannot drift apart.
//
// Places are written as seen from the play camera: `across` units to the
// right of the field's middle and `deep` units into the view (the camera
// looks from large world y toward small, and from small x toward large).
// The game's world has x and y on the ground and z pointing down.

#include <string>
#include <vector>

#include "kit/Vector.h"

// A world point: x and y on the ground, z down (a point 6 above the ground has z = -6).
struct sWorldPoint {
  float x = 0, y = 0, z = 0;
};

// The ground point `across` right and `deep` into the view, `height` above the ground.
sWorldPoint Ground(float across, float deep, float height = 0.0f);
// A world point as a model file writes it (y up): the loader's turn brings it back.
sVec3 ToModel(sWorldPoint p);
// The turn about the vertical (degrees, in the model file's frame) that makes
// a model's front (+z) face the play camera, plus `extra` degrees.
float FacingCamera(float extra = 0.0f);

// The yard every world shares: the items stand in the same places in all of
// them, and the conveyor runs along the left side of the field.
struct sItemPlace {
  const char* item;  // the item's name (its script under Scripts/Items)
  float across, deep;
  float turn;        // degrees about the vertical from facing the camera
};

struct sConveyor {
  float across;                      // the belt's line
  float height;                      // the belt's top, where the jars stand
  float width;
  float farEnd, nearEnd;             // deep of its two ends
  float spot[3], start[3], end[3];   // deep of each slot's filling spot, start and end
};

struct sYard {
  std::vector<sItemPlace> items;
  sConveyor conveyor;
  sWorldPoint mixJar;  // where the game puts the mix jar
};

const sYard& Yard();
// A jar's middle above its foot. The game places a jar by its middle: its
// sphere, which the pointer picks, is centred there, so the jar's models are
// built about it.
constexpr float kJarMiddle = 4.8f;

// A seed bag's ref node stands this high over its foot, over its sack's top,
// so that the hint pointing at the bag ends on the sack as it bobs, at every
// screen shape, not in front of it with its shaft over it; the bags' scripts
// set the click sphere as far back down (RefOffset), and the game lays the
// bag's seed piles at the ref node, so the pile models are built as far
// under their origin.
constexpr float kSeedBagRefHeight = 5.0f;

// The place of an item of the yard; false when it has none.
bool FindItemPlace(const std::string& item, sItemPlace& place);
// A conveyor point of the belt's line `deep` into the view, on the belt.
sWorldPoint OnBelt(float deep);
// Where a jar standing on the belt `deep` into the view is placed.
sWorldPoint JarOnBelt(float deep);
