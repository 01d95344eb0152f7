/*
 * Checks how the interpreter loads a language: a script of "char" commands fills the map from
 * character codes to glyphs, then a binary file of NUL-separated ids and texts fills the text
 * table. Some tests run on fixture files copied to a work folder, others build the bytes in memory
 * to probe the format. Helpers turn the log and the text table into standard containers so that a
 * test can compare them whole. Loading logs messages of its own, so tests clear the log before the
 * part they check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "support/LogCapture.h"
#include "support/cTestNode.h"
#include "support/cTestPlatform.h"
#include "support/cWorkFolder.h"

namespace {

using tLines = std::vector<std::string>;
using tTexts = std::map<std::string, std::string>;

// One string for each entry, the level in front, so that severity, text and order are compared at
// once.
tLines Logged(const cLogCapture& log) {
  tLines lines;
  for (const sLoggedEntry& e : log.Entries()) lines.push_back(std::to_string(e.level) + " " + e.Line());
  return lines;
}

tTexts Texts(const cInterpreter& interpreter) {
  tTexts texts;
  for (int32_t i = 0; i < interpreter.GetTexts().GetCount(); ++i) {
    const cTextData* text = interpreter.GetTexts().GetAs<cTextData>(i);
    // A repeated id overwrites the earlier one here, so this view shows neither duplicates nor the
    // table's order. The test of repeated ids asks the interpreter directly for that reason.
    texts[text->GetName().GetText()] = text->m_Text.GetText();
  }
  return texts;
}

std::string Warning(const std::string& message) { return "2 Interpreter[INTERPRETER]: Warning: " + message; }

// The language file and the character script of the fixtures, on disk.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    work.CopyFrom(TESK_FIXTURES "/language");
    // The members are already built when this body runs; clearing drops what building them logged.
    log.Clear();
  }

  // Members are built in this order and destroyed in reverse. The log stands before the
  // interpreter and the file system, so it is there for what they log at either end.
  cWorkFolder work;
  cTestPlatform platform;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
};

TEST_F(LanguageTest, TheLanguageFileHoldsPairsOfIdAndText) {
  interpreter.LoadLanguage();
  EXPECT_EQ(Texts(interpreter), (tTexts{{"A", "x"},
                                        {"B", "y"},
                                        {"MENU_START", "Start the day"},
                                        {"MENU_\xe9t\xe9", "caf\xe9"}}))
      << "the last id has no text and is dropped";
  // Loading the fixture logs warnings about its character script, which would spoil the check for
  // an empty log below.
  log.Clear();
  EXPECT_EQ(interpreter.GetText("MENU_START"), "Start the day");
  // The free function isn't handed an interpreter; it finds the existing one by itself.
  EXPECT_EQ(GetText("B"), "y");
  // An empty id gives an empty text silently, while an unknown id gives the same result and a log
  // entry.
  EXPECT_EQ(interpreter.GetText(""), "");
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(interpreter.GetText("LAST"), "");
  EXPECT_EQ(interpreter.GetText("a"), "") << "ids are matched exactly";
  EXPECT_EQ(Logged(log), (tLines{"0 Interpreter[INTERPRETER]: TextID 'LAST' not found",
                                 "0 Interpreter[INTERPRETER]: TextID 'a' not found"}));
}

TEST_F(LanguageTest, TheCharacterScriptFillsTheMap) {
  // Starts without a current module, so that the check after loading can tell that null was put
  // back.
  interpreter.SetCurrentModule(nullptr);
  interpreter.LoadLanguage();
  EXPECT_EQ(Logged(log), (tLines{Warning("Cannot map character '0020'. Code already mapped."),
                                 Warning("Cannot map character '0020'. Code already mapped.")}));
  EXPECT_EQ(interpreter.GetCurrentModule(), nullptr) << "the script ran with the interpreter current and gave it back";
  struct sCase {
    int32_t code;
    int32_t glyph;
  };
  const sCase cases[] = {
      {0x41, 65},
      {0xE9, 130},  // "00e9" is never looked up: codes are formatted in upper case
      {0x42, 66},   // 66.9 truncated
      {0x43, 32},   // the template's glyph
      {0x20, 1},    // a repeated code keeps its first glyph...
      {0x21, 0},    // ...and is not filed under the next code
      {0x44, 0},
      {-1, 0},
  };
  for (const sCase& c : cases) EXPECT_EQ(interpreter.MapChar(c.code), c.glyph) << c.code;
  EXPECT_EQ(interpreter.GetChars().GetCount(), 6);
}

TEST_F(LanguageTest, LoadingAgainReplacesBothTables) {
  interpreter.LoadLanguage();
  // Adds a code the script doesn't have, so that the second load has something to remove.
  interpreter.Execute(&interpreter, "char 0050 80");
  interpreter.LoadLanguage();
  EXPECT_EQ(Texts(interpreter).size(), 4u);
  EXPECT_EQ(interpreter.GetChars().GetCount(), 6);
  // 0 is the answer for a code without an entry: the added one is gone.
  EXPECT_EQ(interpreter.MapChar(0x50), 0);
}

TEST_F(LanguageTest, MissingFilesAreReportedAndLeaveTheirTableEmpty) {
  std::filesystem::remove(work / "Data/Scripts/lang0.tln");
  interpreter.LoadLanguage();
  // Just the last entry is compared, because the character script runs first and logs its own
  // warnings.
  EXPECT_EQ(Logged(log).back(), Warning("File 'Scripts/lang0.tln' not found."));
  EXPECT_TRUE(Texts(interpreter).empty());
  EXPECT_EQ(interpreter.MapChar(0x41), 65) << "the character map is filled all the same";

  std::filesystem::remove(work / "Data/Scripts/lang0_chars.tsc");
  log.Clear();
  interpreter.LoadLanguage();
  EXPECT_EQ(Logged(log), (tLines{Warning("File 'Scripts/lang0_chars.tsc' not found."),
                                 Warning("File 'Scripts/lang0.tln' not found.")}));
  // The map was filled by the load before; a missing script still empties it.
  EXPECT_EQ(interpreter.GetChars().GetCount(), 0);
}

TEST_F(LanguageTest, CharIsTheInterpretersOwnCommand) {
  cTestTree tree;
  cTestNode* root = tree.Add("Root", "TESK");
  interpreter.SetRoot(root);
  interpreter.SetCurrentModule(root);
  // No module is named, so the line goes to Root, which was made both root and current. Root
  // doesn't know the command and nothing is mapped.
  interpreter.Execute(nullptr, "char 0041 65");
  EXPECT_EQ(Logged(log), tLines{Warning("Command 'char' is not available in module 'Root' [TESK].")});
  EXPECT_EQ(interpreter.MapChar(0x41), 0);

  log.Clear();
  struct sCase {
    const char* line;
    int32_t code;
    int32_t glyph;
  };
  // Glyphs are read as floating-point numbers, then cut toward zero and held to the int32 range:
  // 1e10 ends at 2147483647. NaN and words that aren't numbers give 0.
  const sCase cases[] = {
      {"char 0061 -1.9", 0x61, -1},  // toward zero
      {"char 0062 1e10", 0x62, INT32_MAX},
      {"char 0063 -1e10", 0x63, INT32_MIN},
      {"char 0064 nan", 0x64, 0},
      {"char 0065 x", 0x65, 0},
  };
  for (const sCase& c : cases) {
    interpreter.Execute(&interpreter, c.line);
    EXPECT_EQ(interpreter.MapChar(c.code), c.glyph) << c.line;
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(interpreter.GetCurrentModule(), root);
}

TEST(LanguageBytesTest, StringsArePairedWhateverZerosStandBetween) {
  struct sCase {
    std::string bytes;
    tTexts texts;
  };
  // The lengths are given because a string built from a literal alone would end at its first NUL.
  // Runs of zeros count as one separator, and an id with no text after it, like the final "B", is
  // dropped.
  const sCase cases[] = {
      {std::string("A\0x\0\0\0B\0y\0", 10), {{"A", "x"}, {"B", "y"}}},
      {std::string("\0\0A\0\0x", 6), {{"A", "x"}}},  // a text may run to the end
      {std::string("A\0x\0B", 5), {{"A", "x"}}},
      {std::string("A\0x\0B\0", 6), {{"A", "x"}}},
      {std::string("\0\0\0", 3), {}},
      {"", {}},
      {std::string("id with blanks\0text, with \"quotes\"\0", 35), {{"id with blanks", "text, with \"quotes\""}}},
  };
  for (const sCase& c : cases) {
    cTestPlatform platform(cTestPlatform::eFiles::Memory);
    platform.Memory().AddFile("Data/Scripts/lang0.tln", c.bytes);
    // The script has to exist, though empty: a missing one would log a warning, and the log must
    // stay clean here.
    platform.Memory().AddFile("Data/Scripts/lang0_chars.tsc", "");
    cLogCapture log;
    cInterpreter interpreter;
    cFileSystem files;
    log.Clear();
    interpreter.LoadLanguage();
    EXPECT_EQ(Texts(interpreter), c.texts) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
  }
}

TEST(LanguageBytesTest, ARepeatedIdKeepsItsFirstText) {
  cTestPlatform platform(cTestPlatform::eFiles::Memory);
  platform.Memory().AddFile("Data/Scripts/lang0.tln", std::string("A\0first\0A\0second\0", 17));
  platform.Memory().AddFile("Data/Scripts/lang0_chars.tsc", "");
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  interpreter.LoadLanguage();
  // Both pairs are stored; the lookup returns the first match.
  EXPECT_EQ(interpreter.GetTexts().GetCount(), 2);
  EXPECT_EQ(interpreter.GetText("A"), "first");
}

TEST(LanguageBytesTest, WithoutAnInterpreterThereAreNoTexts) {
  cLogCapture log;
  // No interpreter has been built in this test, so the free function has to cope with finding
  // none, and it logs nothing.
  EXPECT_EQ(GetText("A"), "");
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
