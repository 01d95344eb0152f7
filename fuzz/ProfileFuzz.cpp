// A configuration and a profile of any content (the input's two parts, split
// at the first NUL byte): the configuration is run as at the start, with the
// profile in the user folder, and the profile is read as the player chooser
// reads it and made the current player; the configuration and the profile
// the game writes back are read again as the next start reads them.

#include <vector>

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame&) {}

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = cFuzzGame::Parts(data, size, 2);
  fuzz.PutUser("config.tsc", parts[0]);
  fuzz.PutUser(std::string(cFuzzGame::kProfile) + ".tsc", parts[1]);
  cGame& game = fuzz.Game();
  const cString config = cString(cTesk::kUserPrefix) + "config";
  game.GetInterpreter()->Run(config, nullptr);
  auto* profile = TNEW cProfile();
  profile->Load(cFuzzGame::kProfile);
  game.AddProfile(profile);
  game.SetProfile(cFuzzGame::kProfile);
  // What the game wrote back is read as the next start reads it.
  game.GetInterpreter()->Run(config, nullptr);
  auto* again = TNEW cProfile();
  again->Load(cFuzzGame::kProfile);
  delete again;
}
