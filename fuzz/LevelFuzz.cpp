// Level scripts of any content: loaded as a level of the data folder with
// its world (a shipped world without its scenery), and the story played for
// a few frames.

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame& fuzz) { fuzz.DropScenery(); }

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  fuzz.PutData("Scripts/Levels/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Game().LoadLevel("fuzz");
  fuzz.Frames(3, 0.7f);
}
