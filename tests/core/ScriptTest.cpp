/*
 * Checks the interpreter on script files and on saved module trees, which are themselves scripts.
 * A fixture puts the scripts in a work folder, builds a small tree and captures the log, so a test
 * runs a script and then compares log lines, node fields and the current module. A second fixture
 * extends the tree with children and a property that a save must leave out. Its tests compare the
 * saved text directly, or write it to disk and run it against another tree. The interpreter keeps
 * its root and current module between runs, so tests set both before the runs that depend on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cFileSystem.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "support/LogCapture.h"
#include "support/cTestNode.h"
#include "support/cTestPlatform.h"
#include "support/cWorkFolder.h"

namespace {

using tLines = std::vector<std::string>;

// Scripts on disk under Data/Scripts, run against Root (TESK) with the
// children Flower1 (FLOWER) and Garden (NODE), Garden with Bee (NODE).
class ScriptTest : public ::testing::Test {
 protected:
  // The scripts are copied before any test can run one, and the log is cleared last so that
  // nothing logged during setup counts towards a test's expectations.
  ScriptTest() {
    work.CopyFrom(TESK_FIXTURES "/scripts");
    root = tree.Add("Root", "TESK");
    interpreter.SetRoot(root);
    flower = tree.Add("Flower1", "FLOWER", root);
    garden = tree.Add("Garden", "NODE", root);
    bee = tree.Add("Bee", "NODE", garden);
    log.Clear();
  }

  // Puts the level in front of the formatted line, so one comparison covers both: an echoed "one"
  // at level 0 becomes "0 one".
  tLines Logged() const {
    tLines lines;
    for (const sLoggedEntry& e : log.Entries()) lines.push_back(std::to_string(e.level) + " " + e.Line());
    return lines;
  }
  // Runs the script with the module and returns what it logged.
  tLines Run(const char* name, cModule* module) {
    // Clearing first limits the result to this run; entries from an earlier run in the same test
    // would otherwise be returned again.
    log.Clear();
    RunScript(module, name);
    return Logged();
  }
  // Builds the expected form of an interpreter complaint. The word "Warning" is fixed here because
  // levels 2 and 3, the two used below, both carry it.
  static std::string Interpreter(int level, const std::string& message) {
    return std::to_string(level) + " Interpreter[INTERPRETER]: Warning: " + message;
  }

  // Members are built in this order and destroyed in reverse, so the folder and the platform exist
  // before the interpreter and outlive the tree.
  cWorkFolder work;
  cTestPlatform platform;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cTestTree tree;
  cTestNode* root;
  cTestNode* flower;
  cTestNode* garden;
  cTestNode* bee;
};

TEST_F(ScriptTest, CrLfAndLfScriptsRunLineByLine) {
  const tLines expected = {
      "0 one",
      "0 two words",
      Interpreter(2, "Command '#comment' is not available in module 'Root' [TESK]."),
      "0 cr\rinside",
      "0 last",
  };
  // The third name finds the same script as the second although it differs in case and uses a
  // backslash.
  for (const char* name : {"Scripts/crlf", "Scripts/lf", "SCRIPTS\\Lf"}) {
    // Speed and label are put back on each pass, since values left by the previous script would
    // otherwise satisfy the checks below.
    root->speed = 0;
    bee->label = "none";
    interpreter.SetCurrentModule(flower);
    EXPECT_EQ(Run(name, root), expected) << name;
    EXPECT_EQ(root->speed, 4.0f) << name << ": an indented line runs as it would without the indentation";
    EXPECT_EQ(bee->label, "from a path") << name;
    EXPECT_EQ(interpreter.GetCurrentModule(), flower) << name << ": the caller's current module comes back";
  }
}

TEST_F(ScriptTest, MissingAndEmptyScripts) {
  interpreter.SetCurrentModule(bee);
  // The extension is added to the name given, so the warning speaks of "none.tsc". The failed run
  // leaves the current module at bee, not at the garden it was called with.
  EXPECT_EQ(Run("Scripts/none", garden), tLines{Interpreter(2, "File 'Scripts/none.tsc' not found.")});
  EXPECT_EQ(interpreter.GetCurrentModule(), bee);
  // An empty script counts as found: it gives no warning, unlike a missing one.
  EXPECT_EQ(Run("Scripts/empty", garden), tLines{});
  EXPECT_EQ(interpreter.GetCurrentModule(), bee);
  // A folder of that name is no script.
  EXPECT_EQ(Run("Scripts/chain", nullptr), tLines{Interpreter(2, "File 'Scripts/chain.tsc' not found.")});
}

TEST_F(ScriptTest, NestedRunsShareTheCurrentModuleAndTerminateEndsOneScript) {
  interpreter.SetCurrentModule(flower);
  EXPECT_EQ(Run("Scripts/chain/outer", root),
            (tLines{"0 outer start", "0 middle start", "0 inner", "0 middle end", "0 outer end"}));
  // "run" passes no module: the inner script's "enter" held on for the lines after it.
  ASSERT_EQ(tree.calls.size(), 1u);
  // The outer script was started on Root, yet the recorded call landed on Garden, because the
  // nested script had entered it and nothing put the module back in between.
  EXPECT_EQ(tree.calls[0].module, "Garden");
  EXPECT_EQ(interpreter.GetCurrentModule(), flower);
  EXPECT_EQ(interpreter.GetRunDepth(), 0);

  // From a line without a module, the script leaves the current module where it went.
  interpreter.SetCurrentModule(root);
  log.Clear();
  // With a null module there is nothing to restore afterwards: the current module moves from Root
  // to Garden and stays there, whereas the run above, started with a module, ended back at
  // Flower1.
  interpreter.Execute(nullptr, "run Scripts/chain/inner");
  EXPECT_EQ(Logged(), tLines{"0 inner"});
  EXPECT_EQ(interpreter.GetCurrentModule(), garden);
}

TEST_F(ScriptTest, RunsNestEightDeep) {
  // Nine echoes come from the script started here plus eight nested runs. The next run is refused
  // with a level 3 warning, which quotes the name without the extension.
  const tLines expected = {"0 deep", "0 deep", "0 deep", "0 deep", "0 deep", "0 deep", "0 deep", "0 deep", "0 deep",
                           Interpreter(3, "Cannot run 'Scripts/deep'. Maximum file depth exceeded.")};
  EXPECT_EQ(Run("Scripts/deep", root), expected);
  EXPECT_EQ(interpreter.GetRunDepth(), 0);
  EXPECT_EQ(Run("Scripts/deep", root), expected) << "the limit is counted afresh";
}

TEST_F(ScriptTest, RunIfExistsRunsOnlyScriptsThatExist) {
  // The warning about the missing script does not end the run: "done" is still echoed after it.
  EXPECT_EQ(Run("Scripts/ifexists", root),
            (tLines{"0 inner", Interpreter(2, "File 'Scripts/none.tsc' not found."), "0 done"}));
  EXPECT_EQ(interpreter.GetRunDepth(), 0);
}

TEST_F(ScriptTest, ScriptsAreFoundUnderEachRoot) {
  // A named string keeps the pointer handed to SetUserFolder valid until the test ends.
  const std::string user = work / "home";
  files.SetUserFolder(user.c_str());
  work.Write("home/profile.tsc", "echo \"at home\"");
  work.Write("User/shared.tsc", "echo \"in user\"");
  // The prefix picks the folder: "@" reads from the user folder set above and "#" from User in the
  // work folder. There is no fallback between them, so "#profile" fails although profile.tsc
  // exists under home.
  EXPECT_EQ(Run("@profile", root), tLines{"0 at home"});
  EXPECT_EQ(Run("#shared", root), tLines{"0 in user"});
  EXPECT_EQ(Run("#profile", root), tLines{Interpreter(2, "File '#profile.tsc' not found.")});
}

// A small tree with one of everything a save skips.
class SaveTest : public ScriptTest {
 protected:
  SaveTest() {
    root->speed = 0.0f;
    root->position = {1.5f, -0.25f, 100.0f};
    root->label = "root label";
    // Registered and then locked, so that its absence from the saved text shows that a locked
    // property is left out.
    root->RegisterProperty("Secret", -1, 9.0f, 0);
    root->LockProperty("Secret");
    bee->speed = 4.0f;
    sting = tree.Add("Sting", "NODE", bee);
    // An empty label has to appear in the save as a pair of quotes, because a loaded tree could
    // otherwise keep its default "none".
    sting->label = "";
    // None of the four children added from here on appears in the expected save: Camera and Holder
    // differ by type, Helper by its group and Ghost by its flag.
    tree.Add("Camera", "CAMERA", root);
    tree.Add("Holder", "PARTICLEHOLDER", root);
    tree.Add("Helper", "NODE", root)->JoinGroup("Helpers");
    tree.Add("Ghost", "NODE", root)->SetSaveable(false);
    garden->SetSaveable(true);
  }
  cTestNode* sting;
};

TEST_F(SaveTest, TheSaveIsAScriptOfPropertyLinesAndChildBlocks) {
  const std::string zero3 = "0.0000000000 0.0000000000 0.0000000000";
  // Properties of equal rank stand in name order, numbers have ten decimals and lines end in CR
  // LF. A child's block opens with its quoted name at the parent's indentation, while its
  // properties and the closing "<" sit one tab deeper. Blank lines separate the blocks.
  const std::string expected =
      "sp \"Label\" \"root label\"\r\n"
      "sp \"Position\" 1.5000000000 -0.2500000000 100.0000000000\r\n"
      "sp \"Speed\" 0.0000000000\r\n"
      "\r\n"
      "> \"Flower1\"\r\n"
      "\tsp \"Label\" \"none\"\r\n"
      "\tsp \"Position\" " + zero3 + "\r\n"
      "\tsp \"Speed\" 0.0000000000\r\n"
      "\t<\r\n"
      "\r\n"
      "\r\n"
      "> \"Garden\"\r\n"
      "\tsp \"Label\" \"none\"\r\n"
      "\tsp \"Position\" " + zero3 + "\r\n"
      "\tsp \"Speed\" 0.0000000000\r\n"
      "\r\n"
      "\t> \"Bee\"\r\n"
      "\t\tsp \"Label\" \"none\"\r\n"
      "\t\tsp \"Position\" " + zero3 + "\r\n"
      "\t\tsp \"Speed\" 4.0000000000\r\n"
      "\r\n"
      "\t\t> \"Sting\"\r\n"
      "\t\t\tsp \"Label\" \"\"\r\n"
      "\t\t\tsp \"Position\" " + zero3 + "\r\n"
      "\t\t\tsp \"Speed\" 0.0000000000\r\n"
      "\t\t\t<\r\n"
      "\r\n"
      "\t\t<\r\n"
      "\r\n"
      "\t<\r\n"
      "\r\n";
  EXPECT_EQ(root->Save("", true).GetText(), expected);
  // Without children only the first three lines remain. The cut finds the first blank line and
  // adds 2, which keeps the line end of the Speed line and drops the blank line itself.
  EXPECT_EQ(root->Save("", false).GetText(), expected.substr(0, expected.find("\r\n\r\n") + 2));
  // The first argument is the indentation put before the lines, here one tab.
  EXPECT_EQ(garden->Save("\t", false).GetText(),
            "\tsp \"Label\" \"none\"\r\n\tsp \"Position\" " + zero3 + "\r\n\tsp \"Speed\" 0.0000000000\r\n");

  // An unsaveable module gives an empty text even when it is saved directly, and its parent's save
  // no longer mentions it.
  garden->SetSaveable(false);
  EXPECT_EQ(garden->Save("", true).GetText(), std::string());
  EXPECT_EQ(std::string(root->Save("", true).GetText()).find("Garden"), std::string::npos);

  // The lines alone, "Name" among them.
  EXPECT_EQ(bee->SaveProperties().GetText(),
            "sp \"Label\" \"none\"\r\nsp \"Name\" \"Bee\"\r\nsp \"Position\" " + zero3 +
                "\r\nsp \"Speed\" 4.0000000000\r\n");
}

TEST_F(SaveTest, HigherSortKeysAreWrittenFirst) {
  // The keys 100 and 120 place Zed before Late, and both before the three standard properties,
  // against the order of their names.
  flower->RegisterProperty("Late", -1, 5.0f, 100);
  flower->RegisterProperty("Zed", -1, 1.5f, 120);
  const std::string text = flower->Save("", false).GetText();
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  ASSERT_EQ(text.rfind("sp \"Zed\" 1.5000000000\r\nsp \"Late\" 5.0000000000\r\n", 0), 0u) << text;
  for (const char* name : {"\"Label\"", "\"Position\"", "\"Speed\""})
    EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(SaveTest, ASaveReadsBackIntoAFreshTree) {
  bee->position = {-1.0f, 0.5f, 7.0f};
  bee->label = "two words, and a comma";
  sting->speed = 0.1f;
  flower->label = "";
  std::filesystem::create_directories(work / "User/Saves");
  cFS_File* file = files.Open("#Saves/tree.tsc");
  // Truncating first keeps the tail of a longer earlier file from remaining behind the new text.
  file->Truncate();
  const cString text = root->Save("", true);
  ASSERT_TRUE(file->Write(text.GetLength(), text.GetText()));
  // The file is closed before it is read back, so the comparison sees what really reached the
  // disk.
  ASSERT_TRUE(files.Close(file));
  EXPECT_EQ(work.Read("User/Saves/tree.tsc"), text.GetText());

  cTestTree fresh;
  cTestNode* root2 = fresh.Add("Root", "TESK");
  // Loading fills modules that exist already and creates none, so the fresh tree needs the same
  // names at the same places as the saved one.
  cTestNode* flower2 = fresh.Add("Flower1", "FLOWER", root2);
  cTestNode* garden2 = fresh.Add("Garden", "NODE", root2);
  cTestNode* bee2 = fresh.Add("Bee", "NODE", garden2);
  cTestNode* sting2 = fresh.Add("Sting", "NODE", bee2);
  interpreter.SetRoot(root2);
  interpreter.SetCurrentModule(nullptr);
  EXPECT_EQ(Run("#Saves/tree", root2), tLines{});
  EXPECT_EQ(interpreter.GetCurrentModule(), nullptr);

  EXPECT_EQ(root2->label, "root label");
  EXPECT_EQ(root2->position.x, 1.5f);
  EXPECT_EQ(root2->position.y, -0.25f);
  EXPECT_EQ(root2->position.z, 100.0f);
  EXPECT_EQ(flower2->label, "") << "an empty text reads back empty";
  EXPECT_EQ(garden2->label, "none");
  EXPECT_EQ(bee2->label, "two words, and a comma");
  EXPECT_EQ(bee2->position.x, -1.0f);
  EXPECT_EQ(bee2->position.z, 7.0f);
  EXPECT_EQ(bee2->speed, 4.0f);
  // Ten decimals are enough here: 0.1f is written as 0.1000000015, and the nearest float to that
  // is 0.1f again.
  EXPECT_EQ(sting2->speed, 0.1f);
  EXPECT_EQ(sting2->label, "");
  EXPECT_EQ(root2->Save("", true), root->Save("", true)) << "the skipped children aside, the trees agree";
  // The interpreter goes back to the fixture's tree, since the fresh one ends with this test.
  interpreter.SetRoot(root);
}

// Saved texts are quoted without escapes, so the first quote inside ends the value: "it's" reads
// back as "it". A line break becomes one blank per character, so CR LF gives two.
TEST_F(SaveTest, TextsWithQuotesDoNotSurviveASaveAndLineBreaksBecomeBlanks) {
  struct sCase {
    const char* written;
    const char* read;
    tLines log;
  };
  const sCase cases[] = {
      {"", "", {}},
      {"plain", "plain", {}},
      {"tab\tand, comma", "tab\tand, comma", {}},
      {"it's", "it", {}},
      {"say \"hi\"", "say ", {}},
      // A line break in a text never ends the saved line, so its tail never runs.
      {"one\r\ntwo", "one  two", {}},
      {"first line\n*/echo INJECTED", "first line */echo INJECTED", {}},
      {"lone\rreturn", "lone return", {}},
  };
  for (const sCase& c : cases) {
    flower->label = c.written;
    work.Write("Data/label.tsc", flower->Save("", false).GetText());
    // Overwriting the label after the save makes sure that the value checked below came from the
    // script.
    flower->label = "before";
    EXPECT_EQ(Run("label", flower), c.log) << c.written;
    EXPECT_EQ(flower->label, c.read) << c.written;
  }
}

TEST_F(SaveTest, ABlockForAMissingChildIsSkippedWholeAndTheBlocksAfterItLoad) {
  // After the blocks of Flower1 and Garden (with Bee and Sting in it) comes Zoo's.
  flower->label = "flower label";
  cTestNode* zoo = tree.Add("Zoo", "NODE", root);
  zoo->speed = 6.0f;
  work.Write("Data/missing.tsc", root->Save("", true).GetText());
  struct sCase {
    const char* what;
    bool flower, garden;  // the fresh tree has them
    tLines log;
  };
  // Garden's case expects a single warning: Bee and Sting lie inside the skipped block, so their
  // own openings must not be looked up or reported.
  const sCase cases[] = {
      {"a missing block", false, true, {Interpreter(2, "Submodule 'Flower1' not found.")}},
      {"a missing block with blocks inside", true, false, {Interpreter(2, "Submodule 'Garden' not found.")}},
      {"two", false, false,
       {Interpreter(2, "Submodule 'Flower1' not found."), Interpreter(2, "Submodule 'Garden' not found.")}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The saved module lies below the root, as a world lies below the game.
    cTestTree fresh;
    // With a module above Root, a closing "<" taken from a skipped block would have somewhere to
    // go. Zoo would then be looked up from Top and its speed would not load.
    cTestNode* top = fresh.Add("Top", "TESK");
    cTestNode* root2 = fresh.Add("Root", "TESK", top);
    cTestNode* flower2 = c.flower ? fresh.Add("Flower1", "FLOWER", root2) : nullptr;
    cTestNode* bee2 = nullptr;
    if (c.garden) {
      bee2 = fresh.Add("Bee", "NODE", fresh.Add("Garden", "NODE", root2));
      fresh.Add("Sting", "NODE", bee2);
    }
    cTestNode* zoo2 = fresh.Add("Zoo", "NODE", root2);
    interpreter.SetRoot(top);
    EXPECT_EQ(Run("missing", root2), c.log);
    EXPECT_EQ(root2->label, "root label") << "no line of a missing block lands on the module around it";
    EXPECT_EQ(top->label, "none");
    if (flower2) {
      EXPECT_EQ(flower2->label, "flower label");
    }
    if (bee2) {
      EXPECT_EQ(bee2->speed, 4.0f);
    }
    EXPECT_EQ(zoo2->speed, 6.0f) << "the block after it loads";
  }
  // The last fresh tree ended with its pass of the loop, so the interpreter must not keep pointing
  // at its Top.
  interpreter.SetRoot(root);
}

}  // namespace
