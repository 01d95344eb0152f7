// The game's shipped scripts, run the way the game runs them: every level,
// item and flower script sets only what its module has, and every text it
// names is in the language file. Runs in the build folder, whose Data/ the
// generator wrote.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cLevel.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/LogCapture.h"

namespace {

// Runs scripts through real level, item and flower modules against files on disk, and judges them
// by two shared records: the captured log, which must stay empty, and a set of text ids gathered
// on the way. SetUp installs the platform and loads the language before a module exists. The test
// then loads each kind in turn, and looks up the gathered ids last.
class GameScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cPlatform bundle = platform.GetBundle();
    bundle.files = &disk;
    previous = GetPlatform();
    SetPlatform(bundle);
    interpreter.LoadLanguage();
    // Whatever was logged up to here is dropped, so the empty-log check counts only what the
    // scripts cause.
    log.Clear();
  }
  // The installed platform points at this fixture's `disk`, so the previous one returns before the
  // members are destroyed.
  void TearDown() override { SetPlatform(previous); }

  std::vector<std::string> ScriptsIn(const char* folder) {
    std::vector<cString> names;
    files.List(folder, "*.tsc", names);
    std::vector<std::string> out;
    // Cuts the four characters of ".tsc": "menu.tsc", 8 long, gives "menu".
    for (const cString& name : names) out.emplace_back(name.GetText(), name.GetLength() - 4);
    return out;
  }
  void Name(cModule& module, const char* property) {
    const cString id = module.GetStringProperty(property);
    // An unset property is passed over, not failed; an id named twice is kept once.
    if (!id.IsEmpty()) ids.insert(id.GetText());
  }

  cHeadlessPlatform platform;
  cPosixFileService disk;
  cPlatform previous;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  std::set<std::string> ids;
};

TEST_F(GameScriptsTest, EveryScriptSetsWhatItsModuleHasAndNamesKnownTexts) {
  const std::vector<std::string> levels = ScriptsIn("Scripts/Levels");
  EXPECT_EQ(levels, (std::vector<std::string>{"challenge_01", "level_1_01", "menu"}));
  for (const std::string& name : levels) {
    cLevel level;
    level.Load(name.c_str(), false);
    Name(level, "NameText");
    Name(level, "Description");
    EXPECT_GT(level.GetQueue().GetCount(), 0) << name;
    for (const cString* line : level.GetQueue()) {
      const std::string text = line->GetText();
      // The text id is the last word: "talk a B_1" adds "B_1".
      if (text.rfind("talk ", 0) == 0) ids.insert(text.substr(text.rfind(' ') + 1));
    }
    if (name == "menu") {
      EXPECT_EQ(level.GetStringProperty("Type"), "menu");
      EXPECT_TRUE(level.IsMenuMode());
    }
  }
  const std::vector<std::string> items = ScriptsIn("Scripts/Items");
  EXPECT_FALSE(items.empty());
  for (const std::string& name : items) {
    ceItem item;
    item.Load(name.c_str());
    Name(item, "NameText");
    EXPECT_FALSE(item.GetStringProperty("ItemClass").IsEmpty()) << name;
  }
  for (int32_t kind = 0; kind < 8; ++kind) {
    ceFlower flower;
    flower.SetFlowerIndex(kind, false);
    for (const char* text : {"NameText", "DescText", "DescTextB"}) Name(flower, text);
    EXPECT_GT(flower.GetProperty("Value"), 0.0f) << kind;
    EXPECT_FALSE(flower.GetStringProperty("Model").IsEmpty()) << kind;
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();

  for (const std::string& id : ids) EXPECT_FALSE(interpreter.GetText(id.c_str()).IsEmpty()) << id;
  // Without a minimum, the loop above would pass on an empty set; at least 21 different ids are
  // needed.
  EXPECT_GT(ids.size(), 20u);
}

}  // namespace
