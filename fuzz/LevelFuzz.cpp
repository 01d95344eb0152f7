// Level scripts of any content: loaded as a level of the data folder with
// its world (a shipped world without its scenery), and the story played for
// a few frames, then cleared.

#include <cstdint>
#include <string>

#include "cFuzzGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzGame().DropScenery();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (cFuzzGame::IsAvoided(data, size)) return -1;
  cFuzzGame& fuzz = FuzzGame();
  fuzz.PutData("Scripts/Levels/fuzz.tsc", std::string(reinterpret_cast<const char*>(data), size));
  fuzz.Game().LoadLevel("fuzz");
  fuzz.Frames(3, 0.7f, false);
  fuzz.Clear();
  return 0;
}
