// Every level of the campaign and every challenge played on the shipped data
// by the plain player, from its marker on the map to its verdict: each with
// the profile of a player who met every goal on the road to it and bought
// what its shops unlocked. The player's clicks alone must reach the level's
// goal, and nothing on the way may log a warning or a missing file.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/MenuRun.h"
#include "entities/ceItem.h"
#include "support/LogCapture.h"

namespace {

// What a level's or an item's script says that the road to a level needs.
struct sScript {
  float goal = 0.0f;
  float price = 0.0f;
  std::string type;
  std::string upgrade;
  std::vector<std::string> unlocks;      // the levels that must be completed first
  std::vector<std::string> unlockItems;  // what the level's story puts in the shop
};

// The words of a script line, quotes taken off.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> std::quoted(word);) out.push_back(word);
  return out;
}

sScript ReadScript(const std::string& path) {
  sScript out;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    if (w.size() < 2) continue;
    if (w[0] == "sp" && w.size() >= 3) {
      if (w[1] == "MoneyGoal") out.goal = std::stof(w[2]);
      if (w[1] == "Price") out.price = std::stof(w[2]);
      if (w[1] == "Type") out.type = w[2];
      if (w[1] == "Upgrade") out.upgrade = w[2];
    } else if (w[0] == "UnlockLevel") {
      out.unlocks.push_back(w[1]);
    } else if (w[0] == "Script") {
      const std::vector<std::string> queued = Words(w[1]);
      if (queued.size() >= 2 && queued[0] == "unlockitem") out.unlockItems.push_back(queued[1]);
    }
  }
  return out;
}

std::map<std::string, sScript> ReadFolder(const std::string& folder) {
  std::map<std::string, sScript> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    out[entry.path().stem().string()] = ReadScript(entry.path().string());
  return out;
}

// The levels a player completes before this one, in the order played: the
// road of levels it opens after, back to the first.
std::vector<std::string> RoadTo(const std::map<std::string, sScript>& levels, const std::string& level) {
  std::vector<std::string> road;
  std::set<std::string> seen;
  std::string at = level;
  while (levels.count(at) && !levels.at(at).unlocks.empty()) {
    at = levels.at(at).unlocks.front();
    if (!seen.insert(at).second) break;
    road.push_back(at);
  }
  std::reverse(road.begin(), road.end());
  return road;
}

// The profile of a player who earned each goal on the road and bought, in
// order, each item the road's stories unlocked: an upgrade replacing the item below it.
std::string ProfileFor(const std::string& level) {
  const auto levels = ReadFolder(TESK_DATA_SOURCES "/Scripts/Levels");
  const auto items = ReadFolder(TESK_DATA_SOURCES "/Scripts/Items");
  float money = 0.0f;
  std::string states;
  for (const std::string& done : RoadTo(levels, level)) {
    money += levels.at(done).goal;
    states += "SetLevelState \"" + done + "\" " + std::to_string(cProfile::kLevelCompleted) + "\r\n";
    for (const std::string& item : levels.at(done).unlockItems) {
      if (!items.count(item)) continue;
      money = std::max(0.0f, money - items.at(item).price);
      states += "SetItemState \"" + item + "\" " + std::to_string(ceItem::kOwned) + "\r\n";
      for (const auto& [below, script] : items)
        if (script.upgrade == item) states += "SetItemState \"" + below + "\" " + std::to_string(ceItem::kReplaced) + "\r\n";
    }
  }
  // The last completion opened this one.
  states += "SetLevelState \"" + level + "\" " + std::to_string(cProfile::kLevelUnlocked) + "\r\n";
  return "sp \"PlayerName\" \"Ann\"\r\nsp \"TotalMoney\" " + std::to_string(static_cast<int>(money)) + "\r\n" + states;
}

std::vector<std::string> PlayedLevels() {
  std::vector<std::string> out;
  for (const auto& [name, script] : ReadFolder(TESK_DATA_SOURCES "/Scripts/Levels"))
    if (script.type != "menu") out.push_back(name);
  return out;
}

// The clock's reading when the level's marker is clicked, in milliseconds.
constexpr uint32_t kClickTime = 600000;

class CampaignPlayTest : public MenuRun, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    // A small window of the usual shape: the headless device clears and
    // copies every pixel of every frame, while the hand points in the
    // interface's units and the day plays the same at any size.
    MakeUserFolder("play", {{"config.tsc", "screensize 160 120\r\nfullscreen 0\r\nLastProfile profile0\r\n"},
                            {"profile0.tsc", ProfileFor(GetParam())}});
    // The job thread in step with the frames: the day plays the same on a busy machine.
    clock.SetLockstep(true);
    // Nothing here reads the draws back.
    platform.GetRender().SetRecording(false);
  }
  void TearDown() override {
    log.reset();
    MenuRun::TearDown();
  }

  std::optional<cLogCapture> log;
};

TEST_P(CampaignPlayTest, ThePlainPlayerReachesTheGoalFromTheMapToTheVerdict) {
  const std::string name = GetParam();
  game = TNEW cGame();
  game->Init();
  ASSERT_TRUE(game->IsInitialised());
  game->GetConsole()->SetEchoToStderr(false);
  log.emplace();
  cMenuInterface* menu = game->GetMenu();
  for (int i = 0; i < 400 && menu->GetState() != cMenuInterface::kStateMain; ++i) Step(0.05f);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMain);
  Advance(2.1f);

  // The map, or the challenges' map, and the level's marker on it.
  const bool challenge = name.rfind("challenge_", 0) == 0;
  ClickOn(menu->GetFlower(challenge ? cMenuInterface::kFlowerChallenges : cMenuInterface::kFlowerPlay));
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMap);
  Advance(2.2f);
  cButton* marker = menu->GetMissionMarker(name.c_str());
  ASSERT_TRUE(marker && marker->IsEnabled()) << "the road to it opens it";
  // The level seeds its chance from the clock as it loads: the same clock at
  // the click, however long the menus took to load, plays the same day.
  const uint32_t now = clock.GetTickCount();
  ASSERT_LT(now, kClickTime) << "the menus took longer than the test allows";
  clock.Advance(kClickTime - now);
  ClickOn(marker);
  ASSERT_EQ(menu->GetState(), cMenuInterface::kStateMission);
  ASSERT_NO_FATAL_FAILURE(Settle());
  cLevel* level = game->GetLevel();
  ASSERT_EQ(std::string(level->GetStringProperty("OriginalName").GetText()), name);
  const float goal = level->GetProperty("MoneyGoal");
  const float dayTime = level->GetProperty("DayTime");

  // A day ends on its clock; a challenge on its goal, and a player who
  // never gets there is stopped at a quarter of an hour.
  const sPlayed played = PlayMission(dayTime > 0.0f ? dayTime + 180.0f : 900.0f);
  const bool story = name == "level_4_11";
  if (story) {
    Advance(3.0f);
    EXPECT_EQ(menu->GetState(), cMenuInterface::kStateMain) << "the finale's story ends in the main menu";
    std::printf("%s: the story ran to its end in %.0f s\n", name.c_str(), played.seconds);
  } else {
    ASSERT_EQ(menu->GetState(), cMenuInterface::kStateResults) << "after " << played.seconds << " s";
    if (challenge)
      std::printf("%s: earned %.0f of the goal %.0f in %.0f s with %d clicks\n", name.c_str(), played.money, goal,
                  played.seconds, played.clicks);
    else
      std::printf("%s: earned %.0f of the goal %.0f (margin %+.0f, %+.0f%%) in %.0f s with %d clicks, %d bought\n",
                  name.c_str(), played.money, goal, played.money - goal, 100.0f * (played.money - goal) / goal,
                  dayTime, played.clicks, played.bought);
    EXPECT_GE(played.money, goal) << "the plain player reaches the goal";
    EXPECT_TRUE(played.storyDone) << "the story ran to its end within the day";
  }
  for (const std::string& line : Complaints(*log)) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CampaignPlayTest, ::testing::ValuesIn(PlayedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
