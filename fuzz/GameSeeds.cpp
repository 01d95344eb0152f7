// Writes the seeds of the game's fuzz targets into <folder>/profile,
// <folder>/saved_day, <folder>/world and <folder>/level: the shipped level
// scripts as they are, the shipped worlds cut into small pieces (the world's
// properties with one entity of each kind, and the items' and jars' blocks),
// and a day of the first level that the game plays with a plain player and
// saves itself, with the configuration and the profile it writes on the way;
// and the inputs of faults found before, each kept as a seed of its target.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "WorldParts.h"
#include "cFuzzGame.h"
#include "support/FieldPlayer.h"

namespace {

namespace fs = std::filesystem;

bool Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Inputs that once broke the game, each kept for the target whose file holds
// its lines, so that every run passes them again.
struct sFoundInput {
  const char* target;
  const char* name;
  const char* text;
};
const sFoundInput kFoundInputs[] = {
    // Flower kinds no jar has, one of them overflowing the order icon's name.
    {"level", "found_order_kinds.tsc",
     "sp \"World\" \"world_1\"\r\nsp \"Type\" \"normal\"\r\nsp \"MoneyGoal\" 60\r\nsp \"MoneyExpert\" 100\r\n"
     "setorderwait 0.5 0.5\r\nOrderSetup 0 2147483520 -1 -1 60 100 10 10\r\nOrderSetup 0 8 -1 -1 60 100 10 10\r\n"
     "OrderSetup 0 -2 -1 -1 60 100 10 10\r\nOrderSetup 0 0 1e10 -1e10 60 100 10 10\r\nsetorder 0 100\r\n"
     "Script \"waitforload\"\r\nScript \"start\"\r\nScript \"starttimer\"\r\n"},
    // Directions whose squares leave the floats' range, and ones that are no numbers.
    {"world", "found_directions.tsc",
     "SpawnEntity \"wp_tiny\" \"WAYPOINT\"\r\nSpawnEntity \"wp_huge\" \"WAYPOINT\"\r\n"
     "SpawnEntity \"wp_inf\" \"WAYPOINT\"\r\nSpawnEntity \"rose\" \"FLOWER\"\r\n\r\n"
     "> \"wp_tiny\"\r\n\tsp \"Direction\" 1e-40 0 0\r\n\t<\r\n\r\n"
     "> \"wp_huge\"\r\n\tsp \"Direction\" 1e20 0 0\r\n\t<\r\n\r\n"
     "> \"wp_inf\"\r\n\tsp \"Direction\" inf 0 0\r\n\t<\r\n\r\n"
     "> \"rose\"\r\n\tsp \"Direction\" nan 1 0\r\n\t<\r\n"},
    // The editor wrapping every part of every entity, and letting them go again.
    {"world", "found_editor_parts.tsc",
     "SpawnEntity \"rose\" \"FLOWER\"\r\nSpawnEntity \"wp_a\" \"WAYPOINT\"\r\nSpawnEntity \"wp_b\" \"WAYPOINT\"\r\n\r\n"
     "> \"wp_a\"\r\n\tConnectTo \"wp_b\"\r\n\t<\r\n\r\n"
     "*/Editor/sp \"View_SubObjects\" 1\r\n*/Editor/EditMode 1\r\n*/Editor/EditMode 0\r\n"
     "*/Editor/sp \"View_SubObjects\" 0\r\n"},
    // An entity renamed to nothing, and the line a world saved after it held.
    {"world", "found_empty_name.tsc",
     "SpawnEntity \"rose\" \"FLOWER\"\r\nSpawnEntity \"\" \"FLOWER\"\r\n\r\n"
     "> \"rose\"\r\n\tsp \"Name\" \"\"\r\n\tsp \"Position\" 5 5 0\r\n\t<\r\n\r\n"
     "> \"\"\r\n\tsp \"Position\" 1 2 0\r\n\t<\r\n"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path data = TESK_FUZZ_DATA;
  for (const char* target : {"profile", "saved_day", "world", "level"}) fs::create_directories(root / target);
  bool ok = true;

  for (const auto& entry : fs::directory_iterator(data / "Scripts" / "Levels"))
    ok = ok && Write(root / "level" / entry.path().filename(), Read(entry.path()));
  for (const sFoundInput& input : kFoundInputs) ok = ok && Write(root / input.target / input.name, input.text);

  int pieces = 0;
  for (const auto& entry : fs::directory_iterator(data / "Worlds")) {
    const sWorldParts world = sWorldParts::Split(Read(entry.path()));
    const std::string stem = entry.path().stem().string();
    std::map<std::string, bool> kinds;
    for (const auto& [line, kind] : world.spawns) {
      if (kinds[kind]) continue;
      kinds[kind] = true;
      const auto block = world.blocks.find(sWorldParts::NameOf(line));
      const std::string text = world.head + line + (block == world.blocks.end() ? "" : block->second);
      ok = ok && Write(root / "world" / (stem + "_" + kind + ".tsc"), text);
      ++pieces;
    }
    // The items and jars every world has only take their blocks.
    std::string presets = world.head;
    for (const std::string& name : world.order) {
      bool spawned = false;
      for (const auto& spawn : world.spawns) spawned = spawned || sWorldParts::NameOf(spawn.first) == name;
      if (!spawned) presets += world.blocks.at(name);
    }
    ok = ok && Write(root / "world" / (stem + "_presets.tsc"), presets);
  }
  if (pieces == 0) {
    std::fprintf(stderr, "%s: no world found in %s\n", argv[0], data.c_str());
    return 1;
  }

  // The first level played by the game into its day and saved there.
  cFuzzGame& fuzz = FuzzGame();
  cGame& game = fuzz.Game();
  fuzz.PutUser("profile0.tsc", "sp \"PlayerName\" \"Ann\"\r\n");
  game.SetProfile(cFuzzGame::kProfile);
  game.AddHighScore("challenge_01", "Ann", 61.25f);
  game.AddHighScore("challenge_01", "Bo", 75.5f);
  game.LoadLevel("level_1_01");
  for (int i = 0; i < 400 && !(game.GetLevel() && game.GetLevel()->IsStarted()); ++i) fuzz.Frames(1, 0.25f);
  const bool started = game.GetLevel() && game.GetLevel()->IsStarted();
  // A minute of the day as a plain player plays it: seeds planted and
  // growing, the bees on their errands.
  cFieldHand hand([&fuzz](float seconds) { fuzz.Frames(1, seconds); });
  cFieldPlayer player(hand);
  for (float played = 0.0f; started && played < 60.0f; played += 0.2f) {
    player.Turn();
    fuzz.Frames(1, 0.2f);
    fuzz.Forget();
  }
  game.SaveGame();
  game.SaveConfig();
  std::string level, world, profile, config;
  cHeadlessFileService& files = fuzz.Platform().GetFiles();
  const std::string user = cFuzzGame::kUser;
  if (!started || !files.GetFile((user + "profile0_level.tsc").c_str(), level) ||
      !files.GetFile((user + "profile0_world.tsc").c_str(), world) ||
      !files.GetFile((user + "profile0.tsc").c_str(), profile) ||
      !files.GetFile((user + "config.tsc").c_str(), config)) {
    std::fprintf(stderr, "%s: the game saved no day\n", argv[0]);
    return 1;
  }
  const std::string nul(1, '\0');
  ok = ok && Write(root / "saved_day" / "level_1_01.day", level + nul + world);
  // The same day with its world cut down to the level's own lines, which are quick to load.
  ok = ok && Write(root / "saved_day" / "level_1_01_bare.day", level + nul + sWorldParts::Split(world).head);
  ok = ok && Write(root / "profile" / "played.cfg", config + nul + profile);
  ok = ok && Write(root / "profile" / "new.cfg", "screensize 800 600\r\nfullscreen 0\r\nLastProfile profile0\r\n" +
                                                     nul + "sp \"PlayerName\" \"Ann\"\r\n");

  // Inputs that once took a texture in use (a font's, the blur's), named an
  // entity of another class as what a bug carries or eats, or made another
  // file of the user folder the player.
  const char* const textureLines[] = {
      "DestroyAllTextures",           "DestroyTexture Fonts/menufont_02",
      "DestroyTexture GAME/Blur/rt",  "CreateTexture Fonts/menufont_01 16",
      "LoadTexture GAME/Blur/output",
  };
  int line = 0;
  for (const char* text : textureLines) {
    const std::string name = "held_texture_" + std::to_string(line++) + ".tsc";
    ok = ok && Write(root / "level" / name, "*/Renderer/ResourceManager/" + std::string(text) + "\r\n");
  }
  struct sWrongClass {
    const char* seed;
    const char* bugClass;
    const char* property;
    const char* name;
  };
  const std::string head = sWorldParts::Split(world).head;
  for (const sWrongClass& c : {sWrongClass{"runner_eats_a_bag", "runner", "Save_TargetFlowerID", "seedbag_0"},
                               sWrongClass{"caterpillar_eats_a_flower", "caterpillar", "Save_TargetSeedID", "flower01"},
                               sWrongClass{"bee_carries_a_flower", "bee", "Save_CollectibleID", "flower01"}}) {
    const std::string bug = std::string("SpawnEntity \"pest\" \"BUG\"\r\n> \"pest\"\r\n\tSetBugClass \"") + c.bugClass +
                            "\"\r\n\r\n\tsp \"Save_BugState\" 18\r\n\tsp \"" + c.property + "\" \"" + c.name +
                            "\"\r\n\t<\r\n";
    ok = ok && Write(root / "saved_day" / (std::string(c.seed) + ".day"), level + nul + head + bug);
  }
  for (const char* file : {"config", "profile0_level", "profile0_world"}) {
    ok = ok && Write(root / "profile" / (std::string("last_") + file + ".cfg"),
                     "HighScore challenge_01 \"Ann\" 61.250\r\nLastProfile " + std::string(file) + "\r\n" + nul +
                         "sp \"PlayerName\" \"Ann\"\r\n");
  }
  ok = ok && Write(root / "profile" / "no_textures.cfg",
                   "LastProfile profile0\r\nRenderer/ResourceManager/DestroyAllTextures\r\n" + nul +
                       "sp \"PlayerName\" \"Ann\"\r\n");
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
