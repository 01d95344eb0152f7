// A saved day of any content: the input's two parts, split at the first NUL
// byte, are a player's level save and world save. The level save is read
// into the live level and the world save's lines run into its live world
// (the first level's, without its scenery, with its items and jars), as a
// saved game loads them; the day starts and plays two frames. The first is
// long, for the level's clock and queue; the second is short enough for the
// field to play its fixed steps on what was restored (a frame of more than a
// fifth of a second plays none).

#include <vector>

#include "FuzzEntry.h"

void FuzzSetUp(cFuzzGame& fuzz) {
  fuzz.DropScenery();
  fuzz.KeepLive("level_1_01");
}

void FuzzOne(cFuzzGame& fuzz, const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = cFuzzGame::Parts(data, size, 2);
  const std::string player = cFuzzGame::kProfile;
  fuzz.PutUser(player + ".tsc", "sp \"PlayerName\" \"Ann\"\r\nMissionInProgress 1\r\n");
  fuzz.PutUser(player + "_level.tsc", parts[0]);
  fuzz.PutUser(player + "_world.tsc", parts[1]);
  cGame& game = fuzz.Game();
  game.SetProfile(cFuzzGame::kProfile);
  game.ReadLevel((player + "_level").c_str(), true);
  cGameWorld& world = fuzz.World();
  if (game.ReadWorld((player + "_world").c_str(), true)) world.SetWorldName((player + "_world").c_str());
  world.Setup();
  world.StartLevel();
  if (cLevel* level = game.GetLevel()) ExecuteLine(level, "start");
  fuzz.Frames(1, 0.5f);
  fuzz.Frames(1, 0.05f);
}
