// Every level of the campaign started in the game as a player starts it: the
// game on the headless platform reading the generated Data/ from disk, with
// a user folder of its own and a player; each level is loaded into its world
// on the job thread, and its story runs its first half minute. Nothing on
// the way may log a warning or a missing file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "graphics/cResourceManager.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessDevice.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/ShippedDataGame.h"
#include "support/cEnvironment.h"
#include "support/cMainThreadClock.h"

namespace {

class CampaignStartTest : public ShippedDataGame {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    MakeUserFolder("campaign", {{"config.tsc", "screensize 320 240\r\nfullscreen 0\r\nLastProfile profile0\r\n"},
                                {"profile0.tsc", "sp \"PlayerName\" \"Ann\"\r\n"}});
    // Nothing here reads the draws back.
    platform.GetRender().SetRecording(false);
  }
  void TearDown() override {
    log.reset();
    ShippedDataGame::TearDown();
  }

  void PlayEvery(const std::string& prefix);
  void ExpectEachPictureOnce();
  // Frames until the level is in play, the job thread given real time between them.
  bool Load(const std::string& level) {
    game->GetInterpreter()->Execute(nullptr, ("LoadLevel " + level).c_str());
    return StepWithJobsUntil([this](float seconds) { Step(seconds); },
                             [this] {
                               return game->GetState() == cGame::kStatePlaying &&
                                      game->GetTargetState() == cGame::kStatePlaying &&
                                      cJobHandler::GetInstance()->GetQueueLength() == 0;
                             },
                             120);
  }

  // Installed once the game's own console is, so that the lines come here.
  std::optional<cLogCapture> log;
};

// The levels whose names begin so, each loaded and played for a while in one game.
void CampaignStartTest::PlayEvery(const std::string& prefix) {
  game = TNEW cGame();
  game->Init();
  if (cConsole* console = game->GetConsole()) console->SetEchoToStderr(false);
  // The levels are loaded here as the map would: the menus stay out of the way.
  if (cMenuInterface* menu = game->GetMenu()) {
    menu->SetState(cMenuInterface::kStateLeaving);
    menu->SetVisible(false);
  }
  log.emplace();
  std::vector<std::string> levels;
  for (const auto& entry : std::filesystem::directory_iterator("Data/Scripts/Levels")) {
    const std::string name = entry.path().stem().string();
    if (name.rfind(prefix, 0) == 0) levels.push_back(name);
  }
  std::sort(levels.begin(), levels.end());
  ASSERT_GE(levels.size(), 6u);
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    log->Clear();
    ASSERT_TRUE(Load(level));
    ASSERT_NE(game->GetLevel(), nullptr);
    EXPECT_EQ(std::string(game->GetLevel()->GetLevelName().GetText()), level);
    EXPECT_EQ(game->GetWorld()->GetWorldName(), game->GetLevel()->GetWorldName());
    // The bees' classes and the flowers' kinds come before the next frame,
    // as on an idle machine.
    for (int32_t i = 0; i < 120; ++i) {
      WaitForJobsAlone();
      Step(0.25f);
    }
    // By now the story has reached the shop or the start of the day; the finale is a scene to the end.
    cLevel* played = game->GetLevel();
    if (level != "level_4_11") {
      EXPECT_TRUE(played->IsStarted() || played->GetScriptState() == cLevel::kShop) << played->GetScriptState();
    }
    for (const std::string& line : Complaints(*log)) ADD_FAILURE() << line;
    ExpectEachPictureOnce();
  }
}

// The file system finds a file whatever the case of its name, texture names
// are matched case for case: two spellings would hold one picture twice.
void CampaignStartTest::ExpectEachPictureOnce() {
  std::map<std::string, std::string> seen;
  const cSortedList& textures = cResourceManager::Get()->GetTextures();
  for (int32_t i = 0; i < textures.GetCount(); ++i) {
    const std::string name = textures.Get(i)->GetName().GetText();
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto [first, added] = seen.emplace(folded, name);
    if (!added) ADD_FAILURE() << "loaded twice, as '" << first->second << "' and as '" << name << "'";
  }
}

// One game a world, so that the worlds load side by side.
TEST_F(CampaignStartTest, TheMeadowsLevelsStartWithoutAComplaint) { PlayEvery("level_1_"); }
TEST_F(CampaignStartTest, TheOrchardsLevelsStartWithoutAComplaint) { PlayEvery("level_2_"); }
TEST_F(CampaignStartTest, TheHillsLevelsStartWithoutAComplaint) { PlayEvery("level_3_"); }
TEST_F(CampaignStartTest, TheHighlandsLevelsStartWithoutAComplaint) { PlayEvery("level_4_"); }
TEST_F(CampaignStartTest, TheChallengesStartWithoutAComplaint) { PlayEvery("challenge_"); }

}  // namespace
