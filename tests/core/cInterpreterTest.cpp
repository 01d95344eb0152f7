/*
 * Runs single lines of script through the interpreter on a small tree of modules and checks who
 * received them and what was logged. A path in front of the first word picks a target for that
 * line; without one, the current module is used. The command is then looked up under the module's
 * type word and after that among the system commands, and missing arguments come from the template
 * found. The tree records the calls of "mark" and similar commands, the log capture records
 * messages, and both must be cleared between lines for exact comparisons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cInterpreter.h"
#include "support/LogCapture.h"
#include "support/cTestNode.h"

namespace {

using tLines = std::vector<std::string>;

// Root (TESK) with Flower1 (FLOWER) and Garden (NODE), Garden with Bee (NODE).
class cInterpreterTest : public ::testing::Test {
 protected:
  // What the interpreter logged as it started is put aside before the tree is built, and the log
  // is emptied afterwards, so a test sees only its own messages.
  cInterpreterTest() {
    m_StartLog = Logged();
    root = tree.Add("Root", "TESK");
    interpreter.SetRoot(root);
    flower = tree.Add("Flower1", "FLOWER", root);
    garden = tree.Add("Garden", "NODE", root);
    bee = tree.Add("Bee", "NODE", garden);
    log.Clear();
  }

  // Each entry as its level and its formatted line.
  tLines Logged() const {
    tLines lines;
    for (const sLoggedEntry& e : log.Entries()) lines.push_back(std::to_string(e.level) + " " + e.Line());
    return lines;
  }
  // The modules that ran "mark", in order.
  tLines Marks() const {
    tLines names;
    for (const sTestCall& call : tree.calls) names.push_back(call.module);
    return names;
  }
  // Passes no target, so the line runs on the current module and may move it for good.
  bool Execute(const char* line) { return interpreter.Execute(nullptr, line); }
  // Runs a line with the module current and returns what it logged.
  tLines In(cModule* module, const char* line) {
    // The log is cleared, but not the recorded calls: a test that counts calls over several lines
    // empties tree.calls itself. The result of Execute is dropped here, so tests for "terminate"
    // call Execute directly.
    interpreter.SetCurrentModule(module);
    log.Clear();
    Execute(line);
    return Logged();
  }
  // Level 2 is built in. Messages of level 3, such as a refused command name, are written out in
  // full by their tests.
  static std::string Warning(const std::string& message) {
    return "2 Interpreter[INTERPRETER]: Warning: " + message;
  }

  cLogCapture log;
  // Declared before the tree, so the nodes are destroyed while the interpreter still exists.
  cInterpreter interpreter;
  cTestTree tree;
  tLines m_StartLog;
  cTestNode* root;
  cTestNode* flower;
  cTestNode* garden;
  cTestNode* bee;
};

TEST_F(cInterpreterTest, SystemCommandsAreRegisteredWithTheirDefaults) {
  EXPECT_EQ(m_StartLog, (tLines{"0 Interpreter[INTERPRETER]: Initialized."}));
  EXPECT_EQ(cInterpreter::GetInstance(), &interpreter);
  EXPECT_EQ(interpreter.GetName(), "Interpreter");
  EXPECT_EQ(interpreter.GetType(), "INTERPRETER");

  struct sCase {
    const char* key;
    // Two names with the same id are one command: "enter" and ">" both have 0, "listproperties"
    // and "lp" both 9.
    int32_t id;
    tLines defaults;
  };
  const sCase cases[] = {
      {"SYSTEM/enter", 0, {"null"}},       {"SYSTEM/>", 0, {"null"}},           {"SYSTEM/exit", 1, {}},
      {"SYSTEM/<", 1, {}},                 {"SYSTEM/terminate", 2, {}},         {"SYSTEM/echo", 3, {"null"}},
      {"SYSTEM/run", 4, {"null"}},         {"SYSTEM/listcommands", 5, {"0"}},   {"SYSTEM/lc", 5, {"0"}},
      {"SYSTEM/listmodules", 6, {"0"}},    {"SYSTEM/lm", 6, {"0"}},             {"SYSTEM/root", 7, {}},
      {"SYSTEM/runifexists", 8, {"null"}}, {"SYSTEM/listproperties", 9, {}},    {"SYSTEM/lp", 9, {}},
      {"SYSTEM/setproperty", 10, {"null", "0"}}, {"SYSTEM/sp", 10, {"null", "0"}},
      {"SYSTEM/printproperty", 11, {"null"}},    {"SYSTEM/pp", 11, {"null"}},
  };
  for (const sCase& c : cases) {
    // Templates are filed as type word, slash, name.
    const cCommand* templ = interpreter.GetCommands().FindAs<cCommand>(c.key);
    ASSERT_NE(templ, nullptr) << c.key;
    EXPECT_TRUE(templ->IsSystem()) << c.key;
    EXPECT_EQ(templ->GetType(), "SYSTEM");
    EXPECT_EQ(templ->GetId(), c.id) << c.key;
    tLines defaults;
    for (int32_t i = 0; i < templ->GetArgumentCount(); ++i) defaults.emplace_back(templ->GetArgText(i).GetText());
    EXPECT_EQ(defaults, c.defaults) << c.key;
  }
  // Its id 0 is also that of SYSTEM/enter. Ids only have to differ within one type word, and
  // IsSystem tells who carries out the command.
  const cCommand* chr = interpreter.GetCommands().FindAs<cCommand>("INTERPRETER/char");
  ASSERT_NE(chr, nullptr);
  EXPECT_FALSE(chr->IsSystem());
  EXPECT_EQ(chr->GetId(), 0);
  EXPECT_EQ(chr->GetArgText(0), "0020");
  EXPECT_EQ(chr->GetArgNumber(1), 32.0f);
}

// The argument chooses the list: "all" shows full keys, another word the commands of that type,
// and no argument those of the current module. Keys sort by their bytes, so "<" and ">" come
// before the letters. An unknown type word still gets its heading, with nothing below it.
TEST_F(cInterpreterTest, ListCommandsShowsEveryTemplateInKeyOrder) {
  EXPECT_EQ(In(bee, "lc all"),
            (tLines{"0 All commands:", "0  FLOWER/mark", "0  INTERPRETER/char", "0  NODE/mark", "0  SYSTEM/<",
                    "0  SYSTEM/>", "0  SYSTEM/echo", "0  SYSTEM/enter", "0  SYSTEM/exit", "0  SYSTEM/lc",
                    "0  SYSTEM/listcommands", "0  SYSTEM/listmodules", "0  SYSTEM/listproperties", "0  SYSTEM/lm",
                    "0  SYSTEM/lp", "0  SYSTEM/pp", "0  SYSTEM/printproperty", "0  SYSTEM/root", "0  SYSTEM/run",
                    "0  SYSTEM/runifexists", "0  SYSTEM/setproperty", "0  SYSTEM/sp", "0  SYSTEM/terminate",
                    "0  TESK/mark"}));
  EXPECT_EQ(In(bee, "lc"), (tLines{"0 Commands of current module:", "0  mark"}));
  EXPECT_EQ(In(interpreter.GetRoot(), "listcommands INTERPRETER"), (tLines{"0 Commands of 'INTERPRETER':", "0  char"}));
  EXPECT_EQ(In(bee, "lc NOPE"), (tLines{"0 Commands of 'NOPE':"}));
}

// The first word of the text is the name, and the rest are its defaults. "mark x" therefore
// clashes with the "mark" already there, although the defaults differ.
TEST_F(cInterpreterTest, RegistrationRefusesTakenNamesAndFollowsTheTypeWord) {
  interpreter.AddCommand(bee, 9, "mark x");
  interpreter.AddSystemCommand(9, "echo twice");
  interpreter.AddConstant(bee, 4, "four");
  // Garden and bee are different modules of the same type NODE. A constant belongs to the type
  // word, so the second "four" is refused and 4 stays.
  interpreter.AddConstant(garden, 5, "four 5");
  EXPECT_EQ(Logged(), (tLines{"3 Interpreter[INTERPRETER]: Warning: Cannot add Command 'mark x'. Name already exists.",
                              "3 Interpreter[INTERPRETER]: Warning: Cannot add System Command 'echo twice'. Name "
                              "already exists.",
                              Warning("Cannot add Constant 'four 5'. Name already exists.")}));
  // The first registration stays.
  EXPECT_EQ(interpreter.GetCommands().FindAs<cCommand>("NODE/mark")->GetId(), cTestNode::kMark);
  EXPECT_EQ(interpreter.GetCommands().FindAs<cCommand>("SYSTEM/echo")->GetId(), cInterpreter::kEcho);
  EXPECT_EQ(interpreter.FindConstant(bee, "four"), 4);
  // -1 means not found, so a constant with the value -1 could not be told from a missing one.
  EXPECT_EQ(interpreter.FindConstant(flower, "four"), -1);

  EXPECT_TRUE(interpreter.HasCommandsOf("NODE"));
  EXPECT_TRUE(interpreter.HasCommandsOf("SYSTEM"));
  // The whole type word has to match, letter case included; the start of one is not enough.
  EXPECT_FALSE(interpreter.HasCommandsOf("NOD"));
  EXPECT_FALSE(interpreter.HasCommandsOf("node"));

  // Commands belong to the type word the module has when it registers.
  bee->SetType("WASP");
  interpreter.AddCommand(bee, 7, "sting 3");
  bee->SetType("NODE");
  EXPECT_NE(interpreter.GetCommands().Find("WASP/sting"), nullptr);
  EXPECT_EQ(interpreter.GetCommands().Find("NODE/sting"), nullptr);

  cCommand line;
  // FindCommand goes by the type word and the name inside the parsed line; the argument plays no
  // part in the search.
  line.Parse(false, "NODE", 0, "mark 1");
  ASSERT_NE(interpreter.FindCommand(line), nullptr);
  EXPECT_EQ(interpreter.FindCommand(line)->GetName(), "NODE/mark");
  line.Parse(false, "FLOWER", 0, "sting");
  EXPECT_EQ(interpreter.FindCommand(line), nullptr);
}

// "*" is the root, ".." the parent, and any other part a child by its exact name. Either slash
// separates parts, and doubled ones count as one. What follows the last slash is the command, so
// "Garden/" names a target but runs nothing. A step that fails logs one warning and the command is
// not run.
TEST_F(cInterpreterTest, APathPrefixPicksTheTargetForOneLine) {
  struct sCase {
    const char* line;
    cTestNode* current;
    tLines marks;
    tLines log;
  };
  const sCase cases[] = {
      {"Flower1/mark", root, {"Flower1"}, {}},
      {"Garden\\Bee/mark", root, {"Bee"}, {}},
      {"Bee/mark", garden, {"Bee"}, {}},
      {"*/mark", bee, {"Root"}, {}},
      {"../mark", garden, {"Root"}, {}},
      {"../../mark", bee, {"Root"}, {}},
      {"//Garden//mark", root, {"Garden"}, {}},
      {" \tGarden/mark x/y", root, {"Garden"}, {}},
      {"Garden/../Flower1/mark", root, {"Flower1"}, {}},
      {"*/Garden/Bee/mark", flower, {"Bee"}, {}},
      {"Garden/", root, {}, {}},
      {"*/../mark", root, {}, {Warning("Parent module not found.")}},
      {"Nope/mark", root, {}, {Warning("Submodule 'Nope' not found.")}},
      {"Garden/Nope/Bee/mark", root, {}, {Warning("Submodule 'Nope' not found.")}},
      {"garden/mark", root, {}, {Warning("Submodule 'garden' not found.")}},
      // Quotes do not protect a slash in the first word.
      {"\"a/b\"", root, {}, {Warning("Submodule '\"a' not found.")}},
  };
  for (const sCase& c : cases) {
    // In clears the log only, so calls from the case before would otherwise be counted again.
    tree.calls.clear();
    EXPECT_EQ(In(c.current, c.line), c.log) << c.line;
    EXPECT_EQ(Marks(), c.marks) << c.line;
    EXPECT_EQ(interpreter.GetCurrentModule(), c.current) << c.line << ": the current module stays";
  }
  // Slashes after the first blank belong to the arguments.
  tree.calls.clear();
  In(root, "Garden/mark x/y ../z");
  ASSERT_EQ(tree.calls.size(), 1u);
  EXPECT_EQ(tree.calls[0].texts, (tLines{"x/y", "../z"}));
}

TEST_F(cInterpreterTest, PathsReachSystemCommandsToo) {
  EXPECT_EQ(In(root, "Flower1/sp Speed 2"), tLines{});
  EXPECT_EQ(flower->speed, 2.0f);
  EXPECT_EQ(interpreter.GetCurrentModule(), root);
  // From Bee, ".." is Garden, so the list shows Garden's children, with Bee among them.
  EXPECT_EQ(In(bee, "../lm"), (tLines{"0 Submodules of current module:", "0  Bee[NODE]"}));
  EXPECT_EQ(In(bee, "*/lm"), (tLines{"0 Submodules of current module:", "0  Flower1[FLOWER]", "0  Garden[NODE]"}));
  // A target only lends itself: moving inside it does not stick.
  EXPECT_EQ(In(root, "Garden/enter Bee"), tLines{});
  EXPECT_EQ(interpreter.GetCurrentModule(), root);
  // A target handed to Execute is lent in the same way as one from a path: "exit" moves from Bee
  // to Garden, and then the root is current again.
  EXPECT_FALSE(interpreter.Execute(bee, "exit"));
  EXPECT_EQ(interpreter.GetCurrentModule(), root);
}

TEST_F(cInterpreterTest, LinesWithoutATargetMoveTheCurrentModule) {
  // With no current module, even an empty line has to choose one before there is anything to run.
  interpreter.SetCurrentModule(nullptr);
  EXPECT_FALSE(Execute(""));
  EXPECT_EQ(interpreter.GetCurrentModule(), root) << "the first line makes the root current";

  struct sStep {
    const char* line;
    cModule* current;
    tLines log;
  };
  // The steps depend on each other: each starts where the one before ended. A failed move leaves
  // the current module as it was, and "enter" without a name looks for a child called "null", its
  // default argument.
  const sStep steps[] = {
      {"enter Garden", garden, {}},
      {"> Bee", bee, {}},
      {"<", garden, {}},
      {"enter Foo", garden, {Warning("Submodule 'Foo' not found.")}},
      {"enter bee", garden, {Warning("Submodule 'bee' not found.")}},
      {"enter", garden, {Warning("Submodule 'null' not found.")}},
      {"exit", root, {}},
      {"exit", root, {Warning("Cannot exit from root.")}},
      {"enter Garden", garden, {}},
      {"Bee/root", garden, {}},  // with a target, even "root" lends only
      {"root", root, {}},
  };
  for (const sStep& s : steps) {
    log.Clear();
    EXPECT_FALSE(Execute(s.line));
    EXPECT_EQ(Logged(), s.log) << s.line;
    EXPECT_EQ(interpreter.GetCurrentModule(), s.current) << s.line;
  }
  EXPECT_EQ(interpreter.GetCurrentModuleName(), "Root");
  EXPECT_EQ(interpreter.GetCurrentModuleType(), "TESK");

  // Both lines name Bee as their module, so the root stays current. The first finds no such child
  // and the second marks Bee, which leaves a single mark.
  ExecuteLine(bee, "enter Nothing");
  ExecuteLine(bee, "mark 1");
  EXPECT_EQ(interpreter.GetCurrentModule(), root);
  EXPECT_EQ(Marks(), (tLines{"Bee"}));
}

TEST_F(cInterpreterTest, BlankLinesDoNothing) {
  // Commas separate words like blanks do, and an empty pair of quotes gives an empty word, so none
  // of these lines holds a command to look up or to warn about.
  for (const char* line : {"", " ", "\t \t", ",", "\"\""}) {
    EXPECT_EQ(In(bee, line), tLines{}) << '"' << line << '"';
    EXPECT_EQ(interpreter.GetCurrentModule(), bee);
  }
  EXPECT_TRUE(tree.calls.empty());
}

TEST_F(cInterpreterTest, CommandsAreLookedUpForTheModulesOwnTypeWordOnly) {
  cTestNode* body = tree.Add("Body", "BODY", root);
  // Only type BODY knows "kick". Flower1 hangs below the same root but is a FLOWER, so the line
  // fails there.
  interpreter.AddCommand(body, 5, "kick 1");
  EXPECT_EQ(In(flower, "kick"), (tLines{Warning("Command 'kick' is not available in module 'Flower1' [FLOWER].")}));
  EXPECT_EQ(In(bee, "grow 1 2"), (tLines{Warning("Command 'grow' is not available in module 'Bee' [NODE].")}));
  EXPECT_EQ(In(bee, "Mark"), (tLines{Warning("Command 'Mark' is not available in module 'Bee' [NODE].")}));

  tree.calls.clear();
  EXPECT_EQ(In(body, "kick"), tLines{});
  ASSERT_EQ(tree.calls.size(), 1u);
  EXPECT_EQ(tree.calls[0].id, 5);
  // Registering "kick 1" made "1" the value that a bare "kick" passes on.
  EXPECT_EQ(tree.calls[0].texts, tLines{"1"}) << "the template's default";

  // A module's own template comes before a system command of the same name.
  interpreter.AddCommand(body, 6, "echo");
  tree.calls.clear();
  // The empty log shows that the system's echo did not run as well; it would have logged "hi".
  EXPECT_EQ(In(body, "echo hi"), tLines{});
  ASSERT_EQ(tree.calls.size(), 1u);
  EXPECT_EQ(tree.calls[0].id, 6);
}

// The template's defaults are "a" and "b", and each one fills a place the line left open. An empty
// quoted text takes no place: in 'mark "" 2' the 2 becomes the first argument and "b" remains the
// second. Arguments beyond the defaults are passed on too.
TEST_F(cInterpreterTest, MarkGetsTheLineWithTheTemplatesDefaults) {
  struct sCase {
    const char* line;
    tLines texts;
  };
  const sCase cases[] = {
      {"mark", {"a", "b"}},
      {"mark 1", {"1", "b"}},
      {"mark 1 2 3", {"1", "2", "3"}},
      {"mark \"\" 2", {"2", "b"}},
  };
  for (const sCase& c : cases) {
    tree.calls.clear();
    In(bee, c.line);
    ASSERT_EQ(tree.calls.size(), 1u) << c.line;
    EXPECT_EQ(tree.calls[0].id, cTestNode::kMark);
    EXPECT_EQ(tree.calls[0].texts, c.texts) << c.line;
  }
}

// A handler that runs a line of its own before it reads the line that called it.
class cRelayNode : public cTestNode {
 public:
  using cTestNode::cTestNode;
  void ExecuteCommand(cCommand* command) override {
    // The inner line is parsed and run while the outer one is still in use. If both shared one
    // parsed command, the base class below would read 7 8 9 instead of its own arguments.
    if (inner) cInterpreter::GetInstance()->Execute(inner, "mark 7 8 9");
    cTestNode::ExecuteCommand(command);
  }
  cModule* inner = nullptr;
};

// The inner line has three arguments, more than any outer one, so leftovers from it would show.
// The last case passes none and must get "a" and "b", not the "x" of the line before.
TEST_F(cInterpreterTest, ALineRunInsideAHandlerLeavesTheHandlersLineAlone) {
  auto* relay = tree.Add<cRelayNode>("Relay", "RELAY", root);
  relay->inner = bee;
  // Twice the same, then fewer arguments than the line before had.
  const struct {
    const char* line;
    tLines texts;
  } cases[] = {{"Relay/mark x", {"x", "b"}}, {"Relay/mark x", {"x", "b"}}, {"Relay/mark", {"a", "b"}}};
  for (const auto& c : cases) {
    tree.calls.clear();
    EXPECT_EQ(In(root, c.line), tLines{});
    ASSERT_EQ(tree.calls.size(), 2u) << c.line;
    // The inner line runs before the handler records its own call, so Bee comes first.
    EXPECT_EQ(tree.calls[0].module, "Bee");
    EXPECT_EQ(tree.calls[0].texts, (tLines{"7", "8", "9"}));
    EXPECT_EQ(tree.calls[1].module, "Relay");
    EXPECT_EQ(tree.calls[1].texts, c.texts) << c.line;
  }
}

TEST_F(cInterpreterTest, ConstantsHoldOnlyForTheirTypeWord) {
  cTestNode* world = tree.Add("World", "GAMEWORLD", root);
  interpreter.AddConstant(world, 1, "fog_linear");
  interpreter.AddConstant(world, 3, "fog_exp 9");  // tokens after the name mean nothing
  EXPECT_EQ(interpreter.FindConstant(world, "fog_linear"), 1);
  EXPECT_EQ(interpreter.FindConstant(world, "fog_exp"), 3);
  EXPECT_EQ(interpreter.FindConstant(flower, "fog_linear"), -1);

  tree.calls.clear();
  // Constants change the numbers and leave the texts alone. World turns the names into 1 and 3,
  // both as decimal and as hexadecimal values.
  In(world, "mark fog_linear fog_exp");
  In(flower, "mark fog_linear Fog_linear");
  ASSERT_EQ(tree.calls.size(), 2u);
  EXPECT_EQ(tree.calls[0].texts, (tLines{"fog_linear", "fog_exp"})) << "the text stays";
  EXPECT_EQ(tree.calls[0].numbers, (std::vector<float>{1.0f, 3.0f}));
  EXPECT_EQ(tree.calls[0].hex, (std::vector<int32_t>{1, 3}));
  // Elsewhere the name is just a text ("f" reads as hexadecimal 15).
  EXPECT_EQ(tree.calls[1].numbers, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(tree.calls[1].hex, (std::vector<int32_t>{15, 15}));

  // System commands see constants too.
  In(world, "sp Speed fog_exp");
  In(flower, "sp Speed fog_exp");
  // The same line gives 3 in World, where the constant is known, and 0 in Flower1, where "fog_exp"
  // is no number.
  EXPECT_EQ(world->speed, 3.0f);
  EXPECT_EQ(flower->speed, 0.0f);
}

// Only the first argument is printed, so "hello world" needs quotes to appear whole. An empty text
// counts as no argument and gives the default "null". The lines carry no module name in front,
// unlike warnings.
TEST_F(cInterpreterTest, EchoLogsItsFirstArgumentWithoutTags) {
  struct sCase {
    const char* line;
    tLines log;
  };
  const sCase cases[] = {
      {"echo hello world", {"0 hello"}},
      {"echo \"hello, world\"", {"0 hello, world"}},
      {"echo", {"0 null"}},
      {"echo \"\"", {"0 null"}},
      {"Garden/echo x/y", {"0 x/y"}},
  };
  for (const sCase& c : cases) EXPECT_EQ(In(root, c.line), c.log) << c.line;
}

// The values after the name go to the parts of the property in order: "7" sets x of the position
// to 7 and leaves y and z. Surplus values are ignored. With no value at all the default "0" is
// set, so "sp Label" makes the text "0", while an empty pair of quotes makes it empty. If a word
// follows the quotes, that word is taken.
TEST_F(cInterpreterTest, SetPropertySetsTextsAndEachValue) {
  struct sCase {
    const char* line;
    float speed;
    cVector position;
    const char* label;
    tLines log;
  };
  const cVector none{};
  // This warning comes from the module and not from the interpreter, so the Warning helper does
  // not fit it.
  const std::string missing = "2 Bee[NODE]: Warning: Cannot set property ";
  const sCase cases[] = {
      {"sp Speed 4", 4.0f, none, "none", {}},
      {"setproperty Speed -1.5", -1.5f, none, "none", {}},
      {"sp Speed", 0.0f, none, "none", {}},
      {"sp Speed \"\"", 0.0f, none, "none", {}},
      {"sp Speed 4 5", 4.0f, none, "none", {}},
      {"sp Position 1 2 3", 0.0f, {1, 2, 3}, "none", {}},
      {"sp Position 7", 0.0f, {7, 0, 0}, "none", {}},
      {"sp Label honey", 0.0f, none, "honey", {}},
      {"sp Label \"two words\"", 0.0f, none, "two words", {}},
      {"sp Label a b", 0.0f, none, "a", {}},
      {"sp Label", 0.0f, none, "0", {}},
      // An empty quoted text where the value goes sets the text empty.
      {"sp \"Label\" \"\"", 0.0f, none, "", {}},
      {"sp Label ''  ", 0.0f, none, "", {}},
      {"sp Label \"\" x", 0.0f, none, "x", {}},
      {"sp Nope 1", 0.0f, none, "none", {missing + "'Nope'. Property not found."}},
      {"sp", 0.0f, none, "none", {missing + "'null'. Property not found."}},
      {"sp speed 1", 0.0f, none, "none", {missing + "'speed'. Property not found."}},
  };
  for (const sCase& c : cases) {
    // Each case starts from the same values, so a part that a line should not touch shows any
    // change.
    bee->speed = 0.0f;
    bee->position = {};
    bee->label = "none";
    // Setting a value does not refresh the others first: refresh them here.
    bee->GetProperty("Speed");
    bee->GetProperty("Position");
    bee->GetStringProperty("Label");
    EXPECT_EQ(In(bee, c.line), c.log) << c.line;
    EXPECT_EQ(bee->speed, c.speed) << c.line;
    EXPECT_EQ(bee->position.x, c.position.x) << c.line;
    EXPECT_EQ(bee->position.y, c.position.y) << c.line;
    EXPECT_EQ(bee->position.z, c.position.z) << c.line;
    EXPECT_EQ(bee->label, c.label) << c.line;
  }
  // "Name" is a property like the others: setting it renames the module.
  In(bee, "sp Name Wasp");
  EXPECT_EQ(bee->GetName(), "Wasp");
  // The parent finds the child by its new name, so renaming through a property also updates the
  // parent's list.
  EXPECT_EQ(garden->FindChild("Wasp"), bee);
}

// Its first commit of a position leaves it for its parent.
class cLeavingNode : public cTestNode {
 public:
  using cTestNode::cTestNode;
  // Called after each value that "sp" sets, not once for the whole line. The flag is raised before
  // "exit" runs, so only the first commit moves the current module; later ones would otherwise
  // climb further up.
  void CommitProperty(cProperty* property) override {
    cTestNode::CommitProperty(property);
    if (property->GetId() == kPosition && !left) {
      left = true;
      cInterpreter::GetInstance()->Execute(nullptr, "exit");
    }
  }
  bool left = false;
};

// The current module is asked for anew before each value. Here 1 goes to x of Leaving, its commit
// exits to Garden, and 2 and 3 go to y and z there. The property has to be looked up again in the
// new module, or the values would still end up in Leaving.
TEST_F(cInterpreterTest, ValuesAfterACommitThatMovesTheCurrentModuleGoToTheNewOne) {
  auto* leaving = tree.Add<cLeavingNode>("Leaving", "NODE", garden);
  EXPECT_EQ(In(leaving, "sp Position 1 2 3"), tLines{});
  EXPECT_EQ(leaving->position.x, 1.0f);
  EXPECT_EQ(leaving->position.y, 0.0f);
  EXPECT_EQ(garden->position.x, 0.0f) << "its own property, not the first module's";
  EXPECT_EQ(garden->position.y, 2.0f);
  EXPECT_EQ(garden->position.z, 3.0f);
  EXPECT_EQ(interpreter.GetCurrentModule(), garden);
}

TEST_F(cInterpreterTest, PropertiesArePrintedRefreshedWithTenDecimals) {
  // 0.25 and 3.5 are exact as floats, so the ten decimals show no rounding and the texts can be
  // compared as they are.
  bee->speed = 0.25f;
  bee->position = {1, -2, 3.5f};
  bee->label = "honey bee";
  // The members were set directly, so correct output shows that listing fetches the present values
  // first. Properties come in order of name, and a vector takes one line.
  EXPECT_EQ(In(bee, "lp"), (tLines{"0 Properties of current module:", "0 Label honey bee", "0 Name Bee",
                                   "0 Position 1.0000000000 -2.0000000000 3.5000000000", "0 Speed 0.2500000000"}));
  struct sCase {
    const char* line;
    tLines log;
  };
  const sCase cases[] = {
      {"pp Speed", {"0 Speed 0.2500000000"}},
      {"printproperty \"Position\"", {"0 Position 1.0000000000 -2.0000000000 3.5000000000"}},
      {"pp Label", {"0 Label honey bee"}},
      {"pp Nope", {}},
      {"pp", {}},
  };
  for (const sCase& c : cases) EXPECT_EQ(In(bee, c.line), c.log) << c.line;
  EXPECT_EQ(In(garden, "lm"), (tLines{"0 Submodules of current module:", "0  Bee[NODE]"}));
  EXPECT_EQ(In(bee, "listmodules"), (tLines{"0 Submodules of current module:"}));
}

// True travels back through Execute to tell the caller to stop. Words after the command change
// nothing, and a path in front still lets it through, but a path that fails ends the line before
// the command is reached.
TEST_F(cInterpreterTest, TerminateIsTheOnlyLineThatReturnsTrue) {
  interpreter.SetCurrentModule(root);
  EXPECT_TRUE(Execute("terminate"));
  EXPECT_TRUE(Execute("  terminate now"));
  EXPECT_TRUE(Execute("Garden/Bee/terminate"));
  EXPECT_EQ(interpreter.GetCurrentModule(), root) << "a target is given back on terminate too";
  EXPECT_FALSE(Execute("echo terminate"));
  EXPECT_FALSE(Execute("Nope/terminate"));
  EXPECT_FALSE(Execute("terminat"));
}

TEST_F(cInterpreterTest, GroupsAreMadeOnFirstUseAndKept) {
  cGroup* group = interpreter.GetGroup("Helpers");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), "Helpers");
  EXPECT_EQ(interpreter.GetGroup("Helpers"), group);
  EXPECT_NE(interpreter.GetGroup("helpers"), group);
  // "Helpers" and "helpers" are two groups, as letter case counts. Asking for the first one again
  // made no third.
  EXPECT_EQ(interpreter.GetGroups().GetCount(), 2);
}

TEST_F(cInterpreterTest, LongKeysFindTheirCommandsAndConstants) {
  // A key is the type word, a slash and the name; a type word of up to 63
  // characters and a name of up to 96 fit the look-up's own buffer, longer
  // ones take another road.
  for (int length : {62, 63, 64}) {
    const std::string type(static_cast<size_t>(length), 'T');
    cTestNode* typed = tree.Add(type.c_str(), type.c_str(), root);
    interpreter.AddCommand(typed, length, "go");
    interpreter.AddConstant(typed, length, "k");
    tree.calls.clear();
    EXPECT_EQ(In(typed, "go k"), tLines{}) << length;
    ASSERT_EQ(tree.calls.size(), 1u) << length;
    EXPECT_EQ(tree.calls[0].id, length);
    EXPECT_EQ(tree.calls[0].numbers, std::vector<float>{static_cast<float>(length)});
    // The type word is just as long in this second look-up, which has to miss the module's own
    // commands and go on to the system ones.
    EXPECT_EQ(In(typed, "lm"), tLines{"0 Submodules of current module:"}) << "and the system commands after it";
  }
  cTestNode* t = tree.Add("T", "T", root);
  // 96 is the last name that fits, 97 the first that does not, and 300 is far beyond. Command and
  // constant are tried in one line, as both keys have to be built from names this long.
  for (int length : {96, 97, 300}) {
    const std::string name(static_cast<size_t>(length), 'c');
    const std::string constant(static_cast<size_t>(length), 'k');
    interpreter.AddCommand(t, length, name.c_str());
    interpreter.AddConstant(t, length, constant.c_str());
    EXPECT_EQ(interpreter.FindConstant(t, constant.c_str()), length);
    tree.calls.clear();
    EXPECT_EQ(In(t, (name + " " + constant).c_str()), tLines{}) << length;
    ASSERT_EQ(tree.calls.size(), 1u) << length;
    EXPECT_EQ(tree.calls[0].id, length);
    EXPECT_EQ(tree.calls[0].numbers, std::vector<float>{static_cast<float>(length)});
  }
  const std::string longer(200, 'c');
  // The warning has to repeat the unknown name in full, without cutting it.
  EXPECT_EQ(In(t, longer.c_str()), tLines{Warning("Command '" + longer + "' is not available in module 'T' [T].")});
}

// "run" warns when it cannot work, while "runifexists" and LoadLanguage stay silent, as a missing
// script is no error for them. The depth has to be 0 again, so a run that never began is not
// counted as still going.
TEST_F(cInterpreterTest, WithoutAFileSystemNothingRuns) {
  EXPECT_EQ(In(root, "run Scripts/x"),
            tLines{"3 Interpreter[INTERPRETER]: Warning: Cannot run 'Scripts/x'. There is no file system."});
  EXPECT_EQ(In(root, "runifexists Scripts/x"), tLines{});
  EXPECT_EQ(interpreter.GetRunDepth(), 0);
  log.Clear();
  interpreter.LoadLanguage();
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

// The interpreter is a module itself. With no root set, it climbs its own parents: alone it is its
// own root, and below App the root is App. The answer is not kept from the first call, as it
// changes once the parent does.
TEST(cInterpreterRootTest, WithoutARootTheTopOfItsOwnTreeIsTheRoot) {
  cLogCapture log;
  cInterpreter interpreter;
  EXPECT_EQ(interpreter.GetRoot(), &interpreter);

  cTestTree tree;
  cTestNode* app = tree.Add("App", "TESK");
  app->AddChild(&interpreter);
  EXPECT_EQ(interpreter.GetRoot(), app);
  interpreter.SetCurrentModule(nullptr);
  log.Clear();
  interpreter.Execute(nullptr, "lm");
  EXPECT_EQ(log.Lines(), (tLines{"Submodules of current module:", " Interpreter[INTERPRETER]"}));
  EXPECT_EQ(interpreter.GetCurrentModule(), app);
  // The tree is destroyed before the interpreter, which was declared earlier and is not on the
  // heap. Both ends of the link are cut first, so neither one refers to the other as they go.
  app->RemoveChild(&interpreter);
  interpreter.SetParent(nullptr);
}

}  // namespace
