// The configuration file and the high-score tables.

#include "GameFixture.h"
#include "sound/cSoundManager.h"

namespace {

// Tests run against one game per test, with config.tsc as the only thing that outlives a reset, so
// a value surviving one has been through the file.
class ConfigTest : public GameFixture {
 protected:
  // Gives the scores in table order. A key with no table gives an empty vector, which differs from
  // an existing table's five entries, unused ones counting as 0.
  std::vector<float> Scores(const char* key) {
    std::vector<float> scores;
    auto* table = game->GetHighScores().FindAs<cGame::cHighScores>(key);
    if (table)
      for (const auto& entry : table->m_Entries) scores.push_back(entry.score);
    return scores;
  }
};

// Lower scores rank higher, and an equal score goes in behind the one already held.
TEST_F(ConfigTest, ScoresRankAscendingAndOnlyBetterOnesEnter) {
  Start();
  struct sCase {
    std::vector<float> held;
    float added;
    int32_t place;
    std::vector<float> after;
  };
  // Places count from 0, and 5 means the score did not enter. With 60, 65, 70, 80, 85 held, a 61
  // takes place 1 and pushes 85 out, while another 85 would rank behind the held one, at place 5.
  // A score of 0 marks an unused entry, so it does not enter even a table with room.
  const sCase cases[] = {
      {{60, 80}, 75.5f, 1, {60, 75.5f, 80, 0, 0}},
      {{60, 80}, 60, 1, {60, 60, 80, 0, 0}},  // after the equal one
      {{60, 80}, 50, 0, {50, 60, 80, 0, 0}},
      {{}, 42, 0, {42, 0, 0, 0, 0}},
      {{60, 65, 70, 80, 85}, 90, 5, {60, 65, 70, 80, 85}},
      {{60, 65, 70, 80, 85}, 85, 5, {60, 65, 70, 80, 85}},
      {{60, 65, 70, 80, 85}, 61, 1, {60, 61, 65, 70, 80}},
      {{60, 80}, 0, 5, {60, 80, 0, 0, 0}},
  };
  int n = 0;
  for (const sCase& c : cases) {
    // A key of its own for each case keeps the tables from mixing.
    const cString key = "level_" + cString::FromInt(n++, 0);
    for (float score : c.held) game->AddHighScore(key, "Ann", score);
    EXPECT_EQ(game->AddHighScore(key, "Bo", c.added), c.place) << key.GetText();
    EXPECT_EQ(Scores(key.GetText()), c.after) << key.GetText();
  }

  // A level's result goes under its level name with the current player's name.
  EXPECT_EQ(game->AddLevelScore(30), cGame::kNoPlace) << "no level, no player";
  AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Cy\""}));
  game->SetProfile("profile0");
  auto* level = TNEW cLevel();
  level->Load("challenge_01", false);
  game->SetLevel(level);
  // The first score under this key, so it takes place 0.
  EXPECT_EQ(game->AddLevelScore(30), 0);
  auto* table = game->GetHighScores().FindAs<cGame::cHighScores>("challenge_01");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->m_Entries[0].name, "Cy");
}

TEST_F(ConfigTest, TheConfigurationHoldsTheScreenTheTablesTheVolumesAndThePlayer) {
  AddUser("config.tsc", Lines({"screensize 800 600", "fullscreen 0", "SFXVolume 1", "MusicVolume 0.6"}));
  cGame& g = Start();
  Run("HighScore challenge_01 \"Ann\" 61.25");
  ASSERT_TRUE(g.SaveConfig());
  // The custom cursor line appears although the file read at the start had none. All five entries
  // of a table are written, the unused ones as "-" with 0.000.
  const std::string expected = Lines({"screensize 800 600", "fullscreen 0", "customcursors 1",
                                      "HighScore challenge_01 \"Ann\" 61.250", "HighScore challenge_01 \"-\" 0.000",
                                      "HighScore challenge_01 \"-\" 0.000", "HighScore challenge_01 \"-\" 0.000",
                                      "HighScore challenge_01 \"-\" 0.000", "SFXVolume 1.00", "MusicVolume 0.60"});
  EXPECT_EQ(User("config.tsc"), expected);

  // Read again at a reset, the tables hold what the file holds and no more.
  Run("reset");
  Step(0.0f);
  EXPECT_EQ(Scores("challenge_01"), (std::vector<float>{61.25f, 0, 0, 0, 0}));
  // The "-" rows read back as scores of 0 and add nothing, so a second save gives the same text.
  ASSERT_TRUE(g.SaveConfig());
  EXPECT_EQ(User("config.tsc"), expected);

  AddUser("profile0.tsc", "");
  // No save is called here: the command itself must have written the file by the time it is read
  // below.
  Run("LastProfile profile0");
  const std::string written = User("config.tsc");
  const std::string end = "MusicVolume 0.60\r\nLastProfile profile0\r\n";
  // Without this check a shorter file would make the subtraction below wrap around.
  ASSERT_GT(written.size(), end.size());
  EXPECT_EQ(written.substr(written.size() - end.size()), end);
}

// Quotes, apostrophes and line breaks are dropped from a name, since it is written between quotes
// on a single line. A key with a space or comma is quoted instead and stays whole.
TEST_F(ConfigTest, EveryPlayerNameAndKeyReadsBackAsItWasMeant) {
  cGame& g = Start();
  g.AddHighScore("level_1_01", "", 10);
  g.AddHighScore("level_1_01", "Ann \"Ace\" O'Neil", 20);
  g.AddHighScore("level_1_01", "two\r\nlines", 30);
  g.AddHighScore("odd key, this", "Bo", 5);
  ASSERT_TRUE(g.SaveConfig());
  const std::string config = User("config.tsc");
  EXPECT_NE(config.find("HighScore level_1_01 \"\" 10.000\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("HighScore level_1_01 \"Ann Ace ONeil\" 20.000\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("HighScore level_1_01 \"twolines\" 30.000\r\n"), std::string::npos) << config;
  EXPECT_NE(config.find("HighScore \"odd key, this\" \"Bo\" 5.000\r\n"), std::string::npos) << config;

  Run("reset");
  Step(0.0f);
  auto* table = g.GetHighScores().FindAs<cGame::cHighScores>("level_1_01");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->m_Entries[0].name, "");
  EXPECT_FLOAT_EQ(table->m_Entries[0].score, 10.0f);
  EXPECT_EQ(table->m_Entries[1].name, "Ann Ace ONeil");
  EXPECT_EQ(table->m_Entries[2].name, "twolines");
  EXPECT_EQ(table->m_Entries[3].name, "-");
  auto* odd = g.GetHighScores().FindAs<cGame::cHighScores>("odd key, this");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->m_Entries[0].name, "Bo");
  // Two keys went in and two tables come back, so the odd key was not split into others.
  EXPECT_EQ(g.GetHighScores().GetCount(), 2);
}

// The comparison after the reset is exact, so the text must carry enough digits to restore the
// same float.
TEST_F(ConfigTest, EveryScoreReadsBackAsTheSameScore) {
  cGame& g = Start();
  const struct {
    float score;
    const char* written;  // null: only that it reads back
  } cases[] = {
      {61.25f, "61.250"},
      {0.5f, "0.500"},
      // Below half a thousandth three decimals would write 0.000, which never enters a table.
      {0.0004f, nullptr},
      {1e-30f, nullptr},
      {12.3456789f, nullptr},
      {123456.7f, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) g.AddHighScore("challenge_0" + cString::FromInt(n++, 0), "Ann", c.score);
  ASSERT_TRUE(g.SaveConfig());
  const std::string config = User("config.tsc");
  Run("reset");
  Step(0.0f);
  // Counts again from 0 so that each case meets the key it was stored under.
  n = 0;
  for (const auto& c : cases) {
    const std::string key = "challenge_0" + std::to_string(n++);
    SCOPED_TRACE(key);
    if (c.written) {
      EXPECT_NE(config.find("HighScore " + key + " \"Ann\" " + c.written + "\r\n"), std::string::npos);
    }
    // Stops before the first entry is read from an empty vector.
    ASSERT_FALSE(Scores(key.c_str()).empty()) << config;
    EXPECT_EQ(Scores(key.c_str())[0], c.score) << config;
  }
}

TEST_F(ConfigTest, WithoutASoundDeviceTheStoredVolumesAreKept) {
  // Set before the start, so the game comes up without a device.
  platform.GetAudio().SetDevice(false);
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "SFXVolume 0.25", "MusicVolume 0.5"}));
  cGame& g = Start();
  ASSERT_FALSE(g.GetSoundManager()->HasDevice());
  ASSERT_TRUE(g.SaveConfig());
  const std::string config = User("config.tsc");
  EXPECT_NE(config.find("SFXVolume 0.25\r\nMusicVolume 0.50\r\n"), std::string::npos) << config;
}

TEST_F(ConfigTest, AConfigurationThatCannotBeWrittenSaysSo) {
  // The last argument makes the file refuse writing; it can still be read.
  AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0"}), true);
  cGame& g = Start();
  EXPECT_FALSE(g.SaveConfig());
  EXPECT_EQ(Count("Game[GAME]: Warning: Cannot save configuration 'config.tsc'. The file cannot be written."), 1)
      << CountHolding("config.tsc");
  // The failed save leaves the old contents whole, neither emptied nor partly replaced.
  EXPECT_EQ(User("config.tsc"), Lines({"screensize 320 240", "fullscreen 0"}));
}

}  // namespace
