// The data the generator ships, loaded the way the engine loads it: the
// language texts and the character map, the fonts with their metrics, the
// pointer pictures and the reflection pictures; and the game's level, item
// and flower scripts, run on their modules. Runs in the build folder,
// whose Data/ the generator wrote.

#include <set>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "entities/ceBug.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cLevel.h"
#include "gui/cFont.h"

namespace {

class GeneratedDataTest : public cDataFixture {
 protected:
  // How many pixels of the rectangle show anything.
  static int32_t Covered(cTexture* texture, int32_t left, int32_t top, int32_t size) {
    const sTextureImage& image = texture->Lock(true);
    int32_t covered = 0;
    for (int32_t y = top; y < top + size && image.bits; ++y) {
      for (int32_t x = left; x < left + size; ++x) covered += image.bits[y * image.pitch + x * 4 + 3] > 0x80;
    }
    texture->Unlock();
    return covered;
  }
};

TEST_F(GeneratedDataTest, TheLanguageAndTheCharacterMapLoadWithoutComplaint) {
  interpreter.LoadLanguage();
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(interpreter.GetText("GUI_OK"), "OK");
  EXPECT_EQ(interpreter.GetText("GUI_NEWPLAYER"), "New player");
  // The HUD's captions and labels, looked up once as it is built.
  for (const char* id : {"GUI_START", "GUI_SKIP", "GUI_SHOP", "GUI_GOAL", "GUI_EXPERT"})
    EXPECT_FALSE(interpreter.GetText(id).IsEmpty()) << id;
  for (int32_t code : {0x20, 0x41, 0x7A, 0x80, 0xE9, 0xFF}) EXPECT_EQ(interpreter.MapChar(code), code) << code;
}

TEST_F(GeneratedDataTest, EveryFontHasItsGlyphsAndTheirAdvances) {
  for (const char* name : {"system", "menufont_01", "menufont_02"}) {
    SCOPED_TRACE(name);
    cFont font;
    ASSERT_TRUE(font.Load(name));
    cTexture* texture = font.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 1024);
    EXPECT_EQ(texture->GetHeight(), 1024);
    EXPECT_TRUE(texture->IsKept());
    // Cells of 64 pixels by byte value: "A" (0x41) in column 1 of row 4, the
    // blank (0x20) empty, "é" (0xE9) drawn.
    EXPECT_GT(Covered(texture, 1 * 64, 4 * 64, 64), 100);
    EXPECT_EQ(Covered(texture, 0 * 64, 2 * 64, 64), 0);
    EXPECT_GT(Covered(texture, 9 * 64, 14 * 64, 64), 100);
    // The metrics came from the file, not the one-cell default.
    EXPECT_LT(font.GetAdvance('i'), font.GetAdvance('W'));
    EXPECT_GT(font.GetAdvance(' '), 0.0f);
    EXPECT_LT(font.GetAdvance('W'), 1.0f);
    EXPECT_EQ(font.GetAdvance(300), 1.0f);
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(GeneratedDataTest, ThePointerPicturesHaveTheirTipAtTheHotSpot) {
  cResourceManager* manager = renderer.GetResourceManager();
  for (const char* name : {"gui/gizmos/cursor_v1_a", "gui/gizmos/cursor_v1_b"}) {
    SCOPED_TRACE(name);
    cTexture* texture = manager->GetTexture(name, true);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 64);
    // Drawn 1.3 times its size, 16 units left of and 26 above the hot spot:
    // the tip sits at about (12.3, 20) in the picture.
    EXPECT_GT(Pixel(texture, 13, 22) >> 24, 0xC0u);
    EXPECT_EQ(Pixel(texture, 2, 2) >> 24, 0u);
    EXPECT_EQ(Pixel(texture, 60, 60) >> 24, 0u);
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(GeneratedDataTest, TheReflectionPicturesAreOpaqueAndBrighterAbove) {
  cResourceManager* manager = renderer.GetResourceManager();
  for (const char* name : {"glass_reflection_01", "glass_reflection_02"}) {
    SCOPED_TRACE(name);
    cTexture* texture = manager->GetTexture(name, true);
    ASSERT_EQ(texture->GetWidth(), 128);
    const uint32_t sky = Pixel(texture, 10, 30), ground = Pixel(texture, 64, 120);
    EXPECT_EQ(sky >> 24, 0xFFu);
    EXPECT_EQ(ground >> 24, 0xFFu);
    EXPECT_GT((sky >> 8 & 0xFF) + (sky & 0xFF), (ground >> 8 & 0xFF) + (ground & 0xFF));
  }
}

TEST_F(GeneratedDataTest, EveryGameScriptSetsWhatItsModuleHasAndNamesKnownTexts) {
  interpreter.LoadLanguage();
  log.Clear();
  std::set<std::string> ids;
  const auto scriptsIn = [this](const char* folder) {
    std::vector<cString> names;
    files.List(folder, "*.tsc", names);
    std::vector<std::string> out;
    for (const cString& name : names) out.emplace_back(name.GetText(), name.GetLength() - 4);
    return out;
  };
  const auto name = [&ids](cModule& module, const char* property) {
    const cString id = module.GetStringProperty(property);
    if (!id.IsEmpty()) ids.insert(id.GetText());
  };
  const std::vector<std::string> levels = scriptsIn("Scripts/Levels");
  for (const std::string& script : levels) {
    cLevel level;
    level.Load(script.c_str(), false);
    name(level, "NameText");
    name(level, "Description");
    EXPECT_GT(level.GetQueue().GetCount(), 0) << script;
    for (const cString* line : level.GetQueue()) {
      const std::string text = line->GetText();
      if (text.rfind("talk ", 0) == 0) ids.insert(text.substr(text.rfind(' ') + 1));
    }
    if (script.rfind("mainmenu_", 0) == 0) {
      // The main menu's backgrounds: each a world and its music.
      EXPECT_EQ(level.GetStringProperty("Type"), "menu");
      EXPECT_TRUE(level.IsMenuMode());
      const auto shipped = [this](const cString& path) {
        cFS_File* file = files.Open(path);
        const bool there = file && file->Exists();
        if (file) files.Close(file);
        return there;
      };
      EXPECT_TRUE(shipped("Worlds/" + level.GetStringProperty("World") + ".tsc")) << script;
      EXPECT_TRUE(shipped("Audio/music/" + level.GetStringProperty("Music") + ".ogg")) << script;
    }
  }
  const std::vector<std::string> items = scriptsIn("Scripts/Items");
  EXPECT_FALSE(items.empty());
  for (const std::string& script : items) {
    ceItem item;
    item.Load(script.c_str());
    name(item, "NameText");
    EXPECT_FALSE(item.GetStringProperty("ItemClass").IsEmpty()) << script;
  }
  for (int32_t kind = 0; kind < 8; ++kind) {
    ceFlower flower;
    flower.SetFlowerIndex(kind, false);
    for (const char* text : {"NameText", "DescText", "DescTextB"}) name(flower, text);
    EXPECT_GT(flower.GetProperty("Value"), 0.0f) << kind;
    EXPECT_FALSE(flower.GetStringProperty("Model").IsEmpty()) << kind;
  }
  // Every bug class weighs 1 (0 would never move), has health, and names a
  // model and animations the data holds.
  for (const char* bugClass :
       {"bee", "bee_strong", "bee_smart", "bee_queen_actor", "bumblebee", "runner", "caterpillar"}) {
    SCOPED_TRACE(bugClass);
    ceBug bug;
    bug.SetBugClass(bugClass, false);
    EXPECT_FLOAT_EQ(bug.GetProperty("Mass"), 1.0f);
    EXPECT_GT(bug.GetProperty("MaxHealth"), 0.0f);
    EXPECT_GT(bug.GetProperty("Speed"), 0.0f);
    for (const char* property : {"Model", "AnimWalk", "AnimIdle", "AnimTalk", "AnimGrab", "AnimGrabHeavy"}) {
      const cString file = bug.GetStringProperty(property);
      const cString path = "Models/" + file + (std::string(property) == "Model" ? ".t3d" : ".tan");
      cFS_File* found = files.Open(path);
      EXPECT_TRUE(found->Exists()) << property << " " << path.GetText();
      files.Close(found);
    }
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();

  for (const std::string& id : ids) EXPECT_FALSE(interpreter.GetText(id.c_str()).IsEmpty()) << id;
  EXPECT_GT(ids.size(), 20u);
}

}  // namespace
