// Level scripts of any content: read as a level of the data folder into the
// live level, whose world (the first level's, without its scenery) stays, and
// the story started as after a load and played for a few frames.

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame& fuzz) {
  fuzz.DropScenery();
  fuzz.KeepLive("level_1_01");
}

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  fuzz.PutData("Scripts/Levels/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Game().ReadLevel("fuzz", false);
  fuzz.World().StartLevel();
  fuzz.Frames(2, 1.0f);
}
