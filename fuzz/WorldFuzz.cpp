// World files of any content: loaded into the live world as a world of the
// data folder, as the editor loads one with no level running, and played
// for two frames. The items and jars that a level's world makes take the
// saved day's inputs.

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame&) {}

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  fuzz.PutData("Worlds/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Game().LoadWorld("fuzz", false, false);
  fuzz.Frames(2, 0.4f);
}
