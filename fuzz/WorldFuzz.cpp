// World files of any content: loaded into the live world as a world of the
// data folder, as the editor loads one with no level running, and played
// for two frames, then cleared. The items and jars that a level's world
// makes take the saved day's inputs.

#include <cstdint>
#include <string>

#include "cFuzzGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (cFuzzGame::IsAvoided(data, size)) return -1;
  cFuzzGame& fuzz = FuzzGame();
  fuzz.PutData("Worlds/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Game().LoadWorld("fuzz", false, false);
  fuzz.Frames(2, 0.4f, true);
  fuzz.Clear();
  return 0;
}
