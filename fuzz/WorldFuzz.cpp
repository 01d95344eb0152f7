// World files of any content: their lines run into the live world (an empty
// world with no level, as the editor has one) as a world load runs them, the
// world set up as after the load and played for two frames. The items and
// jars that a level's world makes take the saved day's inputs.

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame& fuzz) { fuzz.KeepLive(""); }

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  fuzz.PutData("Worlds/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  cGame& game = fuzz.Game();
  if (game.ReadWorld("fuzz", false)) {
    cGameWorld& world = fuzz.World();
    world.SetWorldName("fuzz");
    world.Setup();
    world.BuildFoliage();
  }
  fuzz.Frames(1, 0.03f);
}
