// Player profiles: the file a new player gets, reading one back, the default
// unlocks, completing levels, and a save that cannot be written.

#include "GameFixture.h"

namespace {

class ProfileTest : public GameFixture {};

TEST_F(ProfileTest, ANewPlayerGetsTheFirstLevelsAndTheUnlockedItems) {
  Start();
  cProfile profile;
  profile.Load("profile0");
  const std::string file = User("profile0.tsc");
  const std::string head =
      Lines({"MissionInProgress 0", "SetLevelState \"challenge_01\" 1", "SetLevelState \"level_1_01\" 1",
             "SetItemState \"hive_w1\" 2", "SetItemState \"seedbag_0\" 3"});
  // The order of these lines matters as well as their content. The test must stop on a mismatch: a
  // file shorter than head would make the substr below throw.
  ASSERT_EQ(file.substr(0, head.size()), head) << file;
  const std::string rest = file.substr(head.size());
  // rfind with position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(rest.rfind("sp \"", 0), 0u) << "then the property lines:\n" << rest;
  EXPECT_NE(rest.find("sp \"PlayerName\" \"\"\r\n"), std::string::npos);
  // No line end is given, so further decimals after 0.6 are accepted.
  EXPECT_NE(rest.find("sp \"MusicVolume\" 0.6"), std::string::npos);
  // The quote before Name keeps \"PlayerName\" from matching, so this rules out only a property
  // called exactly Name.
  EXPECT_EQ(rest.find("\"Name\""), std::string::npos);
  // The test never calls Save: the file is there, and reported saved exactly once, after no more
  // than Start and Load.
  EXPECT_EQ(Count("profile0[PROFILE]: Profile 'profile0' = '' saved."), 1);
  EXPECT_EQ(profile.GetItemState("lab"), 0) << "a locked item is not offered";
}

TEST_F(ProfileTest, AFileReadBackRestoresThePlayerAndTheDefaultsStillApply) {
  AddUser("profile3.tsc",
          Lines({"MissionInProgress 1", "SetLevelState \"level_1_02\" 2", "SetItemState \"hive_w1\" 1",
                 "SetItemState \"seedbag_0\" 2", "sp \"PlayerName\" \"Ann\"", "sp \"TotalMoney\" 120"}));
  Start();
  cProfile profile;
  profile.Load("profile3");
  EXPECT_TRUE(profile.IsMissionInProgress());
  EXPECT_EQ(profile.GetStringProperty("PlayerName"), "Ann");
  EXPECT_EQ(profile.GetFileName(), "profile3");
  EXPECT_FLOAT_EQ(profile.GetProperty("TotalMoney"), 120.0f);
  EXPECT_EQ(profile.GetLevelState("level_1_02"), 2);
  // The file says nothing of level_1_01, so this 1 is the default a new player also gets, laid
  // over what was read.
  EXPECT_EQ(profile.GetLevelState("level_1_01"), 1);
  EXPECT_EQ(profile.GetItemState("seedbag_0"), 3) << "offered, then owned as it is free";
  EXPECT_EQ(profile.GetItemState("hive_w1"), 1) << "an item replaced by its upgrade is not offered again";

  // A player's name is the player's, not the profile's.
  ExecuteLine(&profile, "sp \"PlayerName\" \"Bo\"");
  EXPECT_EQ(profile.GetName(), "profile3");
  EXPECT_EQ(profile.GetStringProperty("PlayerName"), "Bo");

  // The profile holds true, read from the file, while false is passed, so the first line written
  // tells which of the two was used.
  ASSERT_TRUE(profile.Save(false));
  EXPECT_EQ(User("profile3.tsc").rfind("MissionInProgress 0\r\n", 0), 0u) << "the flag given, not the one held";

  // Control bytes cannot be typed into a name; a file that holds them gives the name without them.
  AddUser("profile4.tsc", Lines({"sp \"PlayerName\" \"\x01"
                                 "A\x7Fn\x1Bn \xFF\x81\xFF\""}));
  cProfile typed;
  typed.Load("profile4");
  // The bytes 01, 7F and 1B are dropped, while FF, 81 and FF stay: bytes above 7F belong to a
  // name. The literal in the file is split after \x01 because a hex escape takes in every hex
  // digit that follows and would swallow the A.
  EXPECT_EQ(typed.GetStringProperty("PlayerName"), "Ann \xFF\x81\xFF");
}

TEST_F(ProfileTest, CompletingLevelsRaisesThemCountsTrophiesAndUnlocksTheNext) {
  // An UnlockLevel line names a prerequisite of the level whose script holds it, not a level to be
  // opened. level_1_03 has two and so must wait for both.
  AddData("Scripts/Levels/level_1_02.tsc", Lines({"sp \"Type\" \"normal\"", "UnlockLevel \"level_1_01\""}));
  AddData("Scripts/Levels/level_1_03.tsc",
          Lines({"sp \"Type\" \"normal\"", "UnlockLevel \"level_1_01\"", "UnlockLevel \"level_1_02\""}));
  AddData("Scripts/Levels/challenge_02.tsc", Lines({"sp \"Type\" \"challenge\"", "UnlockLevel \"challenge_01\""}));
  Start();
  cProfile profile;
  profile.Load("profile0");
  // The flag decides the state reached: 2 without it, 3 with it. Only the latter counts toward a
  // trophy value, which is why TrophyValue1 is still 0 below.
  profile.LevelCompleted("level_1_01", false);
  EXPECT_EQ(profile.GetLevelState("level_1_01"), 2);
  EXPECT_EQ(profile.GetLevelState("level_1_02"), 1);
  EXPECT_EQ(profile.GetLevelState("level_1_03"), 0) << "one prerequisite is still open";
  // A check that all prerequisites are met holds trivially for an empty list, so levels without
  // any need to be left out explicitly.
  EXPECT_EQ(profile.GetLevelState("menu"), 0) << "no prerequisites: never unlocked by others";
  EXPECT_FLOAT_EQ(profile.GetProperty("TrophyValue1"), 0.0f);

  profile.LevelCompleted("level_1_01", true);
  EXPECT_EQ(profile.GetLevelState("level_1_01"), 3);
  profile.LevelCompleted("level_1_01", false);
  EXPECT_EQ(profile.GetLevelState("level_1_01"), 3) << "never lowered";
  // This one goes to TrophyValue0, while level_1_01 and level_1_02 make up the 2 in TrophyValue1.
  // The repeated completion of level_1_01 above adds nothing.
  profile.LevelCompleted("challenge_01", true);
  profile.LevelCompleted("level_1_02", true);
  EXPECT_EQ(profile.GetLevelState("level_1_03"), 1);
  EXPECT_EQ(profile.GetLevelState("challenge_02"), 1);
  EXPECT_FLOAT_EQ(profile.GetProperty("TrophyValue0"), 1.0f);
  EXPECT_FLOAT_EQ(profile.GetProperty("TrophyValue1"), 2.0f);
  EXPECT_EQ(User("profile0.tsc").rfind("MissionInProgress 0\r\n", 0), 0u);
}

TEST_F(ProfileTest, AProfileThatCannotBeWrittenSaysSoAndKeepsItsFile) {
  const std::string held = Lines({"sp \"PlayerName\" \"Ann\""});
  // The last argument makes the file one that can be read but not written, which the failing Save
  // below depends on.
  AddUser("profile0.tsc", held, true);
  Start();
  cProfile profile;
  profile.Load("profile0");
  EXPECT_FALSE(profile.Save(true));
  // One warning for one Save: loading a profile that already has a file must not report a failed
  // write of its own.
  EXPECT_EQ(Count("profile0[PROFILE]: Warning: Cannot save profile 'profile0'. The file cannot be written."), 1);
  EXPECT_EQ(CountHolding("saved."), 0);
  // The old text must survive byte for byte, so a failed save may not leave the file emptied or
  // half written.
  EXPECT_EQ(User("profile0.tsc"), held);
}

TEST_F(ProfileTest, ChoosingAPlayerAppliesTheirVolumesAndCursorsAndRecordsThem) {
  AddUser("profile0.tsc", Lines({"sp \"SFXVolume\" 0.5", "sp \"MusicVolume\" 0.25", "sp \"CustomCursors\" 0"}));
  cGame& g = Start();
  // The profile turns custom cursors off, so they have to be on beforehand for the change to be
  // seen.
  ASSERT_TRUE(g.IsCustomCursors());
  // Hidden first, so that the pointer shown at the end can be put down to SetProfile.
  platform.GetCursor().ShowCursor(false);  // the game's own pointer is over the window
  g.SetProfile("profile0");
  EXPECT_FLOAT_EQ(g.GetStoredSFXVolume(), 0.5f);
  EXPECT_FLOAT_EQ(g.GetStoredMusicVolume(), 0.25f);
  EXPECT_FALSE(g.IsCustomCursors());
  EXPECT_TRUE(platform.GetCursor().IsShown()) << "the system pointer shows at once";
  const std::string config = User("config.tsc");
  // The four lines are sought as one string, which also fixes their order, their line ends and the
  // two decimals of the volumes.
  EXPECT_NE(config.find("customcursors 0\r\nSFXVolume 0.50\r\nMusicVolume 0.25\r\nLastProfile profile0\r\n"),
            std::string::npos)
      << config;
}

}  // namespace
