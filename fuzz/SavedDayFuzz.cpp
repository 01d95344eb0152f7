// A saved day of any content: the input's two parts, split at the first NUL
// byte, are a player's level save and world save. The game loads them as it
// loads a saved game and plays a few frames of the day.

#include <vector>

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame&) {}

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = cFuzzGame::Parts(data, size, 2);
  const std::string player = cFuzzGame::kProfile;
  fuzz.PutUser(player + ".tsc", "sp \"PlayerName\" \"Ann\"\r\nMissionInProgress 1\r\n");
  fuzz.PutUser(player + "_level.tsc", parts[0]);
  fuzz.PutUser(player + "_world.tsc", parts[1]);
  cGame& game = fuzz.Game();
  game.SetProfile(cFuzzGame::kProfile);
  game.SetLevel(TNEW cLevel());
  game.LoadGame();
  fuzz.Frames(2, 0.5f);
}
