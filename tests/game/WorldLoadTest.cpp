// Worlds loaded on the job thread while the main thread shows the load
// screen; world files written with their backups; saved games written and
// loaded back; loads that meet a quit or run without a job thread.

#include "WorldFixture.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cpsFlow.h"
#include "scene/cPhysicsWorld.h"

namespace {

using tNames = std::vector<std::string>;
using tStates = std::vector<int32_t>;

// Drives the whole game through console lines and stepped frames, then judges a load or save by
// the states passed through, the world's children, the logged lines and the files left behind. The
// scripts echo markers such as load-part and after-load, so counting a marker in the log tells
// whether its part of the script has run yet. A load is asked for first and then needs frames to
// finish, which is why the tests wait on a condition after asking. Where a test loops over cases,
// it calls TearDown, lays its files out again and only then calls Start.
class WorldLoadTest : public WorldFixture {
 protected:
  static constexpr const char* kWorlds = "Data/Worlds/";
  // Gives a file's bytes, or the text <missing> when there is none, so that one comparison tells
  // an absent file from an empty one and a failed check prints which it was.
  std::string Data(const std::string& name) {
    std::string bytes;
    if (!platform.GetFiles().GetFile(("Data/" + name).c_str(), bytes)) return "<missing>";
    return bytes;
  }
  // Splits at CRLF and keeps the lines that begin with the given text. The match holds at the
  // line's first character, so a tab-indented line of a nested block is not taken for a top-level
  // one. An empty start keeps every line, blank ones too: "a", CRLF, CRLF, "b" gives "a", "" and
  // "b". A CRLF at the very end adds no empty last line, and a last line without one is still
  // kept.
  static std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.rfind(start, 0) == 0) out.push_back(line);
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return out;
  }
  // Setting the mode runs no script by itself: the frame after it lets the level go past its
  // waitforload. The load must be over before this is called.
  void Play() {
    Hud()->SetMode(cGameInterface::kModeDay);  // the HUD starts the day
    Step(0.02f);
  }
};

// Loads the same game twice, first a level with a world file and then one whose world has none.
// Comparing the two sets of children shows what the world brings by itself and what depends on the
// meadow.
TEST_F(WorldLoadTest, ALevelLoadsItsWorldOnTheJobThreadBehindTheLoadScreen) {
  Start();
  EXPECT_EQ(LoadAndPlay("LoadLevel fixture"),
            (tStates{cGame::kStateInitial, cGame::kStateLoading, cGame::kStatePlaying}));
  cGameWorld* world = World();
  EXPECT_EQ(world->GetWorldName(), "meadow");
  EXPECT_FLOAT_EQ(world->GetProperty("Width"), 300.0f);
  // Most of these names turn up again in the stock list at the end of this test. The five that do
  // not, bag_meadow, seedbag_0, light, wp0 and rose, are there because this is the meadow.
  for (const char* name : {"ps_smoke",
                           "ps_projectilesmoke",
                           "ps_spark",
                           "ps_compost",
                           "ps_gravityspark",
                           "ps_rainobject0",
                           "jar_mix",
                           "jar_1",
                           "jar_2",
                           "jar_3",
                           "bag_meadow",
                           "seedbag_0",
                           "well_all",
                           "Camera",
                           "ExplosionLight",
                           "ProjectileLight",
                           "GameRayCast",
                           "light",
                           "wp0",
                           "rose"})
    EXPECT_TRUE(HasChild(name)) << name;
  EXPECT_FALSE(HasChild("tap_orchard")) << "another world's item";
  EXPECT_FALSE(HasChild("hive_w1")) << "an item of no world";

  cParticleSystem* spark = world->FindParticleHolder("ps_spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->GetCount(), 500);
  // The static cast checks nothing at run time, so ps_spark has to remain a cpsFlow for this line
  // to be valid.
  EXPECT_FLOAT_EQ(static_cast<cpsFlow*>(spark)->GetSizeCurve().GetValue(0.5f), 2.0f);
  EXPECT_FALSE(world->FindParticleHolder("ps_rainobject0")->IsVisible()) << "no rain until the level says";
  EXPECT_EQ(world->GetField(4).GetSystemCount(), 1);
  EXPECT_FLOAT_EQ(world->GetField(4).GetAcceleration().z, 8.0f);
  // The index is not the number in the name: 0 gives jar_1, while 3 and 5 both give jar_mix.
  EXPECT_EQ(Jar(0), world->FindEntity("jar_1"));
  EXPECT_EQ(Jar(3), world->FindEntity("jar_mix"));
  EXPECT_EQ(Jar(5), world->FindEntity("jar_mix"));
  EXPECT_EQ(world->GetJar(0)->GetState(), ceJar::kAtFillingSpot) << "the world file's block reached the jar";
  EXPECT_EQ(world->FindEntity("wp0")->GetConnection(0), world->FindEntity("wp1"));
  EXPECT_EQ(Hud()->GetMode(), cGameInterface::kModeStart);
  EXPECT_FALSE(Hud()->IsHidden());

  // The load part of the script ran with the world; the rest waits for the day.
  EXPECT_EQ(Count("load-part"), 1);
  EXPECT_EQ(Count("after-load"), 0);
  Play();
  EXPECT_EQ(Count("after-load"), 1);
  EXPECT_TRUE(game->GetLevel()->IsStarted());

  // Without its file a world has its stock alone, and no line says so.
  AddData("Scripts/Levels/bare.tsc", Lines({"sp \"World\" \"nowhere\""}));
  // The recorded states begin with playing this time, not initial, because the first level is
  // still running when the second is asked for.
  EXPECT_EQ(LoadAndPlay("LoadLevel bare"), (tStates{cGame::kStatePlaying, cGame::kStateLoading, cGame::kStatePlaying}));
  EXPECT_EQ(CountHolding("nowhere"), 0);
  // The list is compared whole, so anything left over from the meadow, such as wp0 or rose, would
  // fail here as surely as a missing stock entity.
  EXPECT_EQ(ChildNames(), (tNames{"Camera", "ExplosionLight", "Foliage", "GameRayCast", "ProjectileLight", "jar_1",
                                  "jar_2", "jar_3", "jar_mix", "ps_compost", "ps_gravityspark", "ps_projectilesmoke",
                                  "ps_rainobject0", "ps_smoke", "ps_spark", "well_all"}));
}

// Saves a loaded world, reads the result back and saves it again under another name: if the two
// files agree, nothing was lost on the way. The later part covers backup names, a read-only target
// and names that are refused.
TEST_F(WorldLoadTest, SavingAWorldKeepsTheOldFileAsABackupAndWritesOnlyWhatCanBeMadeAgain) {
  Start();
  LoadAndPlay("LoadLevel fixture");
  // The backup's name carries the clock's date and time, so the clock is set before saving to make
  // that name predictable.
  clock.SetUtc({2024, 1, 1, 0, 0, 0, 0});
  Run("SaveWorld meadow");
  EXPECT_EQ(Data("Worlds/#meadow20240101-000000.tsc"), Meadow());
  const std::string saved = Data("Worlds/meadow.tsc");
  // The world's own properties must come before the first spawn line. The saved text is printed on
  // failure, since two bare offsets would explain little.
  EXPECT_LT(saved.find("sp \"FogType\" "), saved.find("SpawnEntity")) << saved;
  EXPECT_NE(saved.find("sp \"Width\" 300"), std::string::npos);
  EXPECT_EQ(LinesStarting(saved, "SpawnEntity"),
            (tNames{"SpawnEntity \"grass\" \"FOLIAGECONTROL\"", "SpawnEntity \"light\" \"LIGHT\"",
                    "SpawnEntity \"rock\" \"STATIC\"", "SpawnEntity \"rose\" \"FLOWER\"",
                    "SpawnEntity \"wp0\" \"WAYPOINT\"", "SpawnEntity \"wp1\" \"WAYPOINT\""}));
  // There are thirteen blocks against six spawn lines. The other seven, the bag, the four jars,
  // the seed bag and the well, are made by the world without being asked, so the file sets their
  // properties but must not spawn them.
  EXPECT_EQ(LinesStarting(saved, "> "),
            (tNames{"> \"bag_meadow\"", "> \"grass\"", "> \"jar_1\"", "> \"jar_2\"", "> \"jar_3\"", "> \"jar_mix\"",
                    "> \"light\"", "> \"rock\"", "> \"rose\"", "> \"seedbag_0\"", "> \"well_all\"", "> \"wp0\"",
                    "> \"wp1\""}));
  EXPECT_NE(saved.find("> \"wp0\"\r\n\tConnectTo \"wp1\"\r\n\tsp \"Direction\" "), std::string::npos) << saved;
  EXPECT_NE(saved.find("\tsp \"IsSeedPlace\" 1.0000000000\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\tsp \"Save_State\" 3.0000000000\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\t<\r\n\r\n> \"wp1\""), std::string::npos);
  // This searches the text at any depth, unlike the list of blocks above, because a model object's
  // block would sit indented inside its prop's block.
  EXPECT_EQ(saved.find("> \"Model\""), std::string::npos) << "a prop's model object is made from its property";

  // The file read back makes the same world; a direction read back is
  // normalised again and may move in its last digits. The day is over, so
  // that the level drops no seeds into a field that has none. The level
  // reaches its start in between, and the items say they have done their
  // start work.
  game->GetLevel()->SetProperty("DayTime", 0.0f);
  LoadAndPlay("LoadWorld meadow");
  Run("SaveWorld again");
  // Drops the lines that may rightly differ between the two saves. The same filter runs over both
  // texts, so its change of line ends does not matter. The bees' flag is left out here and checked
  // by itself below, where it must have become 1.
  const auto withoutDirections = [](const std::string& text) {
    std::string out;
    for (const std::string& line : LinesStarting(text, ""))
      if (line.find("\"Direction\"") == std::string::npos && line.find("\"Save_BeesCreated\"") == std::string::npos)
        out += line + "\n";
    return out;
  };
  EXPECT_EQ(withoutDirections(Data("Worlds/again.tsc")), withoutDirections(saved));
  EXPECT_NE(Data("Worlds/again.tsc").find("\tsp \"Save_BeesCreated\" 1.0000000000\r\n"), std::string::npos);
  EXPECT_EQ(Data("Worlds/#again20240101-000000.tsc"), "<missing>") << "a new world has nothing to keep";

  // A second save in the same second keeps the first backup.
  Run("SaveWorld meadow");
  EXPECT_EQ(Data("Worlds/#meadow20240101-000000.tsc"), Meadow());
  // The taken name gets -1 appended instead of being overwritten. This backup holds the text of
  // the first save, which is what meadow.tsc contained just before the second.
  EXPECT_EQ(Data("Worlds/#meadow20240101-000000-1.tsc"), saved);

  platform.GetFiles().AddFile("Data/Worlds/locked.tsc", "old", true);
  const size_t logged = Log().size();
  // Calling the game directly gives the return value, which a console line would not. The log's
  // length is compared as well, so the refusal must be the one line written, and it must come
  // before any backup is made.
  EXPECT_FALSE(game->SaveWorld(false, "locked"));
  EXPECT_EQ(Log().back(), "Game[GAME]: Warning: Cannot save world. World 'locked' is read only.");
  EXPECT_EQ(Log().size(), logged + 1);
  EXPECT_EQ(Data("Worlds/locked.tsc"), "old");
  EXPECT_EQ(Data("Worlds/#locked20240101-000000.tsc"), "<missing>");

  // A name is one file, in the worlds' folder.
  for (const char* name : {"../Scripts/init", "sub/world", "a\\b", ""}) {
    // A slash, a backslash, a step up to the parent folder and an empty name are each refused. The
    // world's name is checked after the loop because a refused save must not rename the world.
    EXPECT_FALSE(game->SaveWorld(false, name)) << name;
    EXPECT_NE(Log().back().find("Cannot save world '"), std::string::npos) << Log().back();
  }
  EXPECT_EQ(World()->GetWorldName(), "meadow");
}

// Saves once before the day and once during it. The first line of the profile says whether there
// is a mission to continue, and it has to agree with whether the level and world files were
// written.
TEST_F(WorldLoadTest, AGameIsSavedOnlyOnceItsLevelHasStartedAndLoadsBackStarted) {
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  Start();
  LoadAndPlay("LoadLevel fixture");
  game->SaveGame();
  // Searching backwards from position 0 can match only at the very start, so this reads as "begins
  // with".
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
  EXPECT_EQ(User("profile0_level.tsc"), "<missing>") << "an intro is not saved";

  Play();
  ASSERT_TRUE(game->GetLevel()->IsStarted());
  game->SaveGame();
  const std::string level = User("profile0_level.tsc");
  EXPECT_EQ(level.rfind("setlight 0 ", 0), 0u) << level;
  // The saved script keeps its own waitforload, so that after loading back the lines behind it
  // again wait for the world.
  EXPECT_NE(level.find("Script \"waitforload\"\r\n"), std::string::npos);
  EXPECT_NE(User("profile0_world.tsc").find("SpawnEntity \"wp0\" \"WAYPOINT\""), std::string::npos);
  EXPECT_EQ(Count("Game[GAME]: Game saved."), 1);
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 1\r\n", 0), 0u);
  EXPECT_EQ(User("#profile0_world20240101-000000.tsc"), "<missing>") << "saves keep no backups";

  // The saved game comes back as the level it was, started after its world.
  game->GetLevel()->SetProperty("LevelMoney", 0.0f);
  // Takes the running level out of its started state, as the next line confirms. A level found
  // started after the load then owes it to the load and not to what was running before.
  ExecuteLine(game->GetLevel(), "movie 1");
  ASSERT_FALSE(game->GetLevel()->IsStarted());
  game->LoadGame();
  // Two waits are needed. The game is still playing right after LoadGame, so waiting for playing
  // alone would return before the load had begun. The second wait also looks at the target state,
  // so that no further change of state is still to come.
  StepUntil([&] { return game->GetState() == cGame::kStateLoading; });
  StepUntil([&] { return game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying; });
  EXPECT_EQ(game->GetLevel()->GetLevelName(), "fixture");
  EXPECT_TRUE(game->GetLevel()->IsLoadedFromSave());
  EXPECT_TRUE(game->GetLevel()->IsStarted());
  // The world now goes by the name of its save file, while the level above keeps its original
  // name.
  EXPECT_EQ(World()->GetWorldName(), "profile0_world");
  EXPECT_TRUE(HasChild("wp0"));
}

TEST_F(WorldLoadTest, ALoadAskedForInADayRunsTheNewLevelsScriptOnlyOnceItsWorldIsThere) {
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  Start();
  LoadAndPlay("LoadLevel fixture");
  Play();
  ASSERT_EQ(Count("after-load"), 1);

  // From the console in the running day: the old world fades out first, and
  // the new level's lines wait for the new one.
  int32_t loadPartIn = -1;
  Run("LoadLevel fixture");
  // The condition is looked at again and again while frames run, so it also serves as a probe: it
  // notes the game's state the first time the second load-part is seen. The first load already
  // logged one, hence the count of 2, and -1 means not seen yet.
  ASSERT_TRUE(StepUntil([&] {
    if (loadPartIn < 0 && Count("load-part") == 2) loadPartIn = game->GetState();
    return IsLoadOver(*game);
  }));
  EXPECT_EQ(loadPartIn, cGame::kStateLoading) << "its load part ran with its world";
  EXPECT_EQ(Count("after-load"), 1) << "the rest waits for the day";
  Play();
  EXPECT_EQ(Count("after-load"), 2);

  // A saved day continued in the running day keeps its wait whole.
  AddUser("profile0_level.tsc", Lines({"sp \"OriginalName\" \"fixture\"", "Script \"waitforload\"",
                                       "Script \"wait 11.50\"", "Script \"echo resumed\""}));
  AddUser("profile0_world.tsc", Meadow());
  game->LoadGame();
  ASSERT_TRUE(StepUntil([&] { return IsLoadOver(*game); }));
  EXPECT_EQ(Count("resumed"), 0);
  Play();
  Step(0.02f);
  EXPECT_EQ(game->GetLevel()->GetScriptState(), cLevel::kTimedWait);
  // Play and the extra step pass two frames of 0.02, so a wait of 11.50 that starts with the day
  // has about 11.46 left. A value below 11 would mean that the wait had been running down during
  // the load.
  EXPECT_GT(game->GetLevel()->GetWaitValue(), 11.0f);
  EXPECT_EQ(Count("resumed"), 0);
}

// Each case puts a line into a file that asks for a load while that file is being read. The
// request must be refused with its reason and the load under way must finish. If it were granted,
// the file would be read again and ask again, without end.
TEST_F(WorldLoadTest, AWorldOrLevelThatLoadsItselfLoadsOnceAndSaysWhy) {
  AddUser("profile0.tsc", Lines({"MissionInProgress 1", "sp \"PlayerName\" \"Ann\""}));
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  const std::string fixture =
      Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600", "Script \"echo load-part\"",
             "Script \"waitforload\"", "Script \"start\""});
  const std::string world = "Game[GAME]: Warning: Cannot load world '";
  const std::string level = "Game[GAME]: Warning: Cannot load level 'fixture'. A level or a world is loading.";
  const struct {
    const char* what;
    std::string file, text;  // the file that asks
    const char* line;        // what the player asks for
    std::string refusal;
  } cases[] = {
      {"a world loading itself", "Data/Worlds/meadow.tsc", Meadow() + Lines({"*/LoadWorld meadow"}), "LoadLevel fixture",
       world + "meadow'. A world is loading."},
      {"a world loading a level", "Data/Worlds/meadow.tsc", Meadow() + Lines({"*/LoadLevel fixture"}),
       "LoadLevel fixture", level},
      {"a level loading itself", "Data/Scripts/Levels/fixture.tsc", fixture + Lines({"*/LoadLevel fixture"}),
       "LoadLevel fixture", level},
      {"a saved world loading itself", std::string(kUser) + "profile0_world.tsc",
       Meadow() + Lines({"*/LoadWorldSave profile0_world"}), "LoadGame", world + "profile0_world'. A world is loading."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    AddData("Worlds/meadow.tsc", Meadow());
    AddData("Scripts/Levels/fixture.tsc", fixture);
    AddUser("profile0_level.tsc", Lines({"sp \"OriginalName\" \"fixture\"", "Script \"echo load-part\"",
                                         "Script \"waitforload\""}));
    AddUser("profile0_world.tsc", Meadow());
    // Written after the default files so that it replaces the one at the same path; the other
    // files stay as they are in every case.
    platform.GetFiles().AddFile(c.file.c_str(), c.text);
    Start();
    if (std::string(c.line) == "LoadGame") {
      LoadAndPlay("LoadLevel fixture");
      game->LoadGame();
      ASSERT_TRUE(StepUntil([&] { return IsLoadOver(*game); }));
    } else {
      LoadAndPlay(c.line);
    }
    // A level's script runs at the start too, for the map: it asks there as well.
    EXPECT_GE(Count(c.refusal), 1);
    EXPECT_EQ(game->GetState(), cGame::kStatePlaying);
    EXPECT_TRUE(HasChild("wp0")) << "the world is whole";
    EXPECT_EQ(game->GetLevel()->GetLevelName(), "fixture");
  }
}

// Here the file is read straight into the running game by ReadLevel or ReadWorld, not through a
// load asked for from the console. The requests in it must be refused all the same.
TEST_F(WorldLoadTest, AWorldFileOrALevelReadIntoTheLiveGameRefusesTheLoadsItsLinesAskFor) {
  const std::string fixture = Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600"});
  const std::string world = "Game[GAME]: Warning: Cannot load world 'meadow'. A world is loading.";
  const std::string level = "Game[GAME]: Warning: Cannot load level 'fixture'. A level or a world is loading.";
  const struct {
    const char* what;
    bool asLevel;
    std::string text, refusal;
  } cases[] = {
      {"a world file loading a world", false, Lines({"SpawnEntity \"extra\" \"WAYPOINT\"", "*/LoadWorld meadow"}),
       world},
      {"a world file loading a level", false, Lines({"*/LoadLevel fixture"}), level},
      {"a level loading a level", true, fixture + Lines({"*/LoadLevel fixture"}), level},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    AddData("Worlds/meadow.tsc", Meadow());
    AddData("Scripts/Levels/fixture.tsc", fixture);
    AddData("Worlds/read.tsc", c.text);
    AddData("Scripts/Levels/read.tsc", c.text);
    // Read where worlds load: here the main thread.
    platform.GetThreads().FailNextStarts(1);
    // Start uses up the failure set just above when it tries to start the job thread, so the
    // failure has to be set first. The direct reads below then happen on the thread that loads
    // worlds in this run.
    Start();
    LoadAndPlay("LoadLevel fixture");
    if (c.asLevel) {
      game->ReadLevel("read", false);
      EXPECT_EQ(game->GetLevel()->GetLevelName(), "read");
    } else {
      EXPECT_TRUE(game->ReadWorld("read", false));
      // Only the first case's text spawns extra, and it does so before asking for the load.
      // Refusing the request must not undo the lines already read.
      EXPECT_EQ(HasChild("extra"), c.text.find("extra") != std::string::npos);
    }
    EXPECT_GE(Count(c.refusal), 1);
    EXPECT_EQ(game->GetState(), cGame::kStatePlaying);
    // A refused load is dropped, not kept for later: nothing may be left waiting to start once the
    // read is over.
    EXPECT_FALSE(game->IsLoadPending());
    EXPECT_TRUE(HasChild("wp0")) << "the world is whole";
  }
}

// The reset comes from two places: a line run while a saved level's file is read, and a line in
// the script queue of a running day. In both, carrying it out on the spot would destroy the level
// whose lines are still being worked through.
TEST_F(WorldLoadTest, AResetAskedForWhileALevelLoadsOrItsQueueRunsComesAfterTheLoadAtTheNextFrame) {
  AddUser("profile0.tsc", Lines({"MissionInProgress 1", "sp \"PlayerName\" \"Ann\""}));
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  AddUser("profile0_world.tsc", Meadow());
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "in a saved level" : "a queued line");
    TearDown();
    AddUser("profile0_level.tsc", Lines({"sp \"OriginalName\" \"fixture\"", "*/reset", "Script \"echo saved-part\"",
                                         "Script \"waitforload\""}));
    AddData("Scripts/Levels/fixture.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600",
                   "Script \"waitforload\"", "Script \"start\"", "Script \"*/reset\"", "Script \"echo after\""}));
    Start();
    LoadAndPlay("LoadLevel fixture");
    if (saved)
      game->LoadGame();
    else
      Play();
    // The log outlives the reset, and "init ran" is counted across both starts, so 2 means that
    // the reset has come and the game has been set up again.
    ASSERT_TRUE(StepUntil([&] { return Count("init ran") == 2; }));
    EXPECT_EQ(game->GetLevel(), nullptr) << "the reset made the game anew";
    EXPECT_TRUE(game->IsInitialised());
    // What was under way when the line asked ran to its end first.
    if (saved)
      EXPECT_EQ(Count("saved-part"), 1) << "the saved day's world was built with its level";
    else
      EXPECT_EQ(Count("after"), 1) << "the queue went on to its end";
  }
}

TEST_F(WorldLoadTest, ABlockForAnEntityThatIsNotThereIsSkippedAndTheBlocksAfterItLoad) {
  // A spawn line damaged or an entity that failed to spawn: its block is there, its entity is not.
  std::string damaged = Meadow();
  // Replacing zero characters makes this an insertion in front of wp0's block. The inserted block
  // has another inside it, so skipping must follow the depth: stopping at the first "<" would
  // leave the outer block's end to be read as the world's.
  damaged.replace(damaged.find("> \"wp0\""), 0,
                  Lines({"> \"gone\"", "\tsp \"Position\" 1 2 3", "\t> \"part\"", "\t\tsp \"Width\" 7", "\t\t<", "\t<", ""}));
  AddData("Worlds/damaged.tsc", damaged);
  Start();
  LoadAndPlay("LoadWorld damaged");
  // Exactly one warning is expected, for the outer block. The nested part is skipped along with it
  // and not looked up by itself.
  EXPECT_EQ(Count("Interpreter[INTERPRETER]: Warning: Submodule 'gone' not found."), 1);
  EXPECT_EQ(CountHolding("Cannot set property"), 0);
  // The skipped inner block sets Width to 7, so any value but the meadow's 300 would show that its
  // lines had been applied to the world.
  EXPECT_FLOAT_EQ(World()->GetProperty("Width"), 300.0f) << "the block's lines stay out of the world";
  EXPECT_TRUE(Near(World()->FindEntity("wp0")->GetPosition(), {10.0f, 20.0f, -5.0f}));
  EXPECT_EQ(World()->FindEntity("wp0")->GetConnection(0), World()->FindEntity("wp1"));
  EXPECT_EQ(World()->GetJar(0)->GetState(), ceJar::kAtFillingSpot) << "the last block loaded too";
}

// The level file exists and is read-only, so saving stops there. The absent world file shows that
// no half of a save is left behind, and the profile must not promise a mission that cannot be
// loaded.
TEST_F(WorldLoadTest, AReadOnlyLevelSaveLeavesTheWorldUnwrittenAndNoMissionInTheProfile) {
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
  AddUser("profile0_level.tsc", "old", true);
  Start();
  LoadAndPlay("LoadLevel fixture");
  Play();
  game->SaveGame();
  EXPECT_EQ(Count("Game[GAME]: Warning: Cannot save level. World 'profile0_level' is read only."), 1);
  EXPECT_EQ(User("profile0_level.tsc"), "old");
  EXPECT_EQ(User("profile0_world.tsc"), "<missing>");
  EXPECT_EQ(Count("Game[GAME]: Game saved."), 0);
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
}

// Repeats a heavy load to catch trouble between the job thread and the frames being drawn, and
// anything that one world leaves behind in the next.
TEST_F(WorldLoadTest, FramesRenderWhileTwentyLoadsOfABigWorldRun) {
  std::string big = Lines({"sp \"Width\" 280"});
  const char* const kinds[] = {"WAYPOINT", "FLOWER", "COLLECTIBLE", "BUG"};
  for (int i = 0; i < 200; ++i) {
    const std::string name = "e" + std::to_string(i);
    big += "SpawnEntity \"" + name + "\" \"" + kinds[i % 4] + "\"\r\n";
    // The index spreads the entities over a grid of 20 columns and 10 rows: e57 lands at 17 2 0.
    big += "> \"" + name + "\"\r\n\tsp \"Position\" " + std::to_string(i % 20) + " " + std::to_string(i / 20) +
           " 0\r\n\t<\r\n";
  }
  AddData("Worlds/big.tsc", big);
  Start();
  for (int load = 0; load < 20; ++load) {
    SCOPED_TRACE(load);
    const tStates states = LoadAndPlay("LoadWorld big");
    // Must stop the test when it fails, since the next line indexes the second entry from the end.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2], cGame::kStateLoading);
    EXPECT_EQ(states.back(), cGame::kStatePlaying);
    // The four kinds take turns, so there are 50 of each. Collectibles and bugs give 100 bodies,
    // the flowers' two spheres each another 100, and the four jars, the ray and the camera make it
    // 206; waypoints add none. The same total after every load shows that the old world's bodies
    // are gone.
    EXPECT_EQ(World()->GetPhysicsWorld()->GetBodyCount(), 100 + 100 + 4 + 1 + 1)
        << "collectibles and bugs, the flowers' detector spheres, jars, ray, camera";
  }
  EXPECT_TRUE(HasChild("e199"));
}

// Both lines are given before any frame runs, so the quit is already known when the load would
// begin.
TEST_F(WorldLoadTest, AQuitBeforeTheLoadBeginsEndsTheProgramWithoutBuildingTheWorld) {
  Start();
  Run("LoadLevel fixture");
  Run("quit");
  ASSERT_TRUE(StepUntil([&] { return game->IsQuitRequested(); }));
  EXPECT_NE(game->GetState(), cGame::kStateLoading);
  EXPECT_FALSE(World()->IsActive());
  EXPECT_EQ(Count("load-part"), 0);
}

TEST_F(WorldLoadTest, AProgramEndingWhileALoadWaitsForItsScreenEndsTheWait) {
  Start();
  Run("LoadLevel fixture");
  // No frame runs: the load waits for the load screen that never comes.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The job thread moves by the real clock and not by stepped frames, so this polls with short
  // sleeps. The limit of 60 seconds turns a load that never asks into a failed assertion instead
  // of an endless loop.
  while (game->GetTargetState() != cGame::kStateLoading && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(game->GetTargetState(), cGame::kStateLoading) << "the load's job asking for its screen";
  // The load's job is still waiting for a screen that no frame will show. If shutting down did not
  // end that wait, the test would hang here.
  game->Shutdown();
  EXPECT_EQ(Count("load-part"), 0);
}

TEST_F(WorldLoadTest, WithoutAJobThreadALevelLoadsAtOnce) {
  platform.GetThreads().FailNextStarts(1);
  Start();
  ASSERT_FALSE(cJobHandler::GetInstance()->HasThread());
  // With no thread to hand the job to, the whole load happens inside this call: the world is
  // active and the load part has run before any frame. Only the change of state is left over, so
  // the game still reads loading with playing as its target until frames are stepped.
  Run("LoadLevel fixture");
  EXPECT_EQ(game->GetState(), cGame::kStateLoading);
  EXPECT_EQ(game->GetTargetState(), cGame::kStatePlaying);
  EXPECT_TRUE(World()->IsActive());
  EXPECT_EQ(Count("load-part"), 1);
  EXPECT_TRUE(StepUntil([&] { return game->GetState() == cGame::kStatePlaying; }));
}

}  // namespace
