// A configuration and a profile of any content (the input's two parts, split
// at the first NUL byte): the configuration is run as at the start, with the
// profile in the user folder, and the profile is read as the player chooser
// reads it and made the current player; then both are cleared.

#include <cstdint>
#include <string>
#include <vector>

#include "cFuzzGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (cFuzzGame::IsAvoided(data, size)) return -1;
  cFuzzGame& fuzz = FuzzGame();
  const std::vector<std::string> parts = cFuzzGame::Parts(data, size, 2);
  fuzz.PutUser("config.tsc", parts[0]);
  fuzz.PutUser(std::string(cFuzzGame::kProfile) + ".tsc", parts[1]);
  cGame& game = fuzz.Game();
  game.GetInterpreter()->Run(cString(cTesk::kUserPrefix) + "config", nullptr);
  auto* profile = TNEW cProfile();
  profile->Load(cFuzzGame::kProfile);
  game.AddProfile(profile);
  game.SetProfile(cFuzzGame::kProfile);
  fuzz.Clear();
  return 0;
}
