/*
 * Runs modules against a live interpreter and a captured log, checking names, child lists,
 * searches, properties and groups. Modules come mostly from the fixture's Make, which names one,
 * files it under a parent and remembers it for TearDown to delete. Property tests go through cBee:
 * a read by name pulls the field into the property first, and a write by name stores in the
 * property and then pushes it to the field. The group tests depend on one module's name being
 * filed in two lists at once, its parent's children and its groups' members, so a rename made by
 * one has to show up in the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cModule.h"
#include "support/LogCapture.h"

namespace {

// A module with fields behind properties, as subclasses bind them.
class cBee : public cModule {
 public:
  // Ids start at 1 because the base class has already taken id 0 for its own "Name" property.
  enum { kSpeed = 1, kPosition = 2, kLabel = 3, kUnbound = 4 };

  // The last argument of RegisterStringProperty comes back as the property's sort key, 10 for
  // "Label". "Scratch" takes id -1, which marks a property with no field behind it: its value
  // lives in the property alone.
  cBee() {
    m_Type = "BEE";
    RegisterProperty("Speed", kSpeed, 1.5f, 0);
    RegisterProperty("Position", kPosition, 0.0f, 0);
    RegisterStringProperty("Label", kLabel, "none", 10);
    RegisterProperty("Unbound", kUnbound, 4.0f, 0);  // handled by neither override
    RegisterProperty("Scratch", -1, 2.0f, 0);
  }

  // Copies from the field into the property. It runs when a value is read by name through the
  // module, not when the cProperty is fetched with FindProperty. The counter goes up before the
  // switch, so a read of "Unbound" counts too, even though the base class then only logs a
  // warning.
  void UpdateProperty(cProperty* property) override {
    ++updates;
    switch (property->GetId()) {
      case kSpeed:
        property->SetValue(0, speed);
        break;
      case kPosition:
        property->SetVector(position);
        break;
      case kLabel:
        property->SetString(label);
        break;
      default:
        cModule::UpdateProperty(property);
    }
  }

  // Copies from the property back into the field, the reverse of UpdateProperty. The name is
  // recorded before the switch, so the list shows which commits arrived, in order, whether or not
  // a case handles them. A locked property or one with a negative id does not get here.
  void CommitProperty(cProperty* property) override {
    commits.push_back(property->GetRegisteredName().GetText());
    switch (property->GetId()) {
      case kSpeed:
        speed = property->GetValue(0);
        break;
      case kPosition:
        position = property->GetVector();
        break;
      case kLabel:
        label = property->GetString();
        break;
      default:
        cModule::CommitProperty(property);
    }
  }

  // The fields start at the same values as the registered defaults. A read refreshes from the
  // field, so with a different start the default would be lost at the first read.
  float speed = 1.5f;
  cVector position;
  cString label = "none";
  int updates = 0;
  std::vector<std::string> commits;
};

// Gives each test its own interpreter, log and set of modules. Googletest builds a new fixture
// object per test, so groups and names do not carry over from one to the next.
class cModuleTest : public ::testing::Test {
 protected:
  // Members are built before the constructor body runs, so this clear comes after the
  // interpreter's start and later checks for an empty log see only the test's own lines.
  cModuleTest() { m_Log.Clear(); }  // what the interpreter said on starting

  // Modules made here are deleted at the end, after being taken off their parents.
  template <typename T = cModule>
  T* Make(const char* name, cModule* parent = nullptr) {
    // The name is set before the module joins its parent, so the parent's list judges the
    // requested name. With "Bee" already there, the new module ends up as "Bee1", and callers must
    // not assume it kept the name they passed.
    T* module = TNEW T();
    module->SetName(name);
    if (parent) parent->AddChild(module);
    m_Modules.push_back(module);
    return module;
  }

  // Goes backwards because parents are made before their children: a child is taken off and
  // deleted while its parent still exists. A test that moves a module under a later-made parent
  // has to move it back before it ends. This runs before the fixture's members are destroyed, so
  // the interpreter that holds the groups is still there when modules leave them.
  void TearDown() override {
    for (auto it = m_Modules.rbegin(); it != m_Modules.rend(); ++it) {
      if (cModule* parent = (*it)->GetParent()) parent->RemoveChild(*it);
      delete *it;
    }
  }

  // Reads by index, so the result shows the order of the list as well as its content.
  static std::vector<std::string> ChildNames(const cModule* module) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < module->GetChildCount(); ++i) names.emplace_back(module->GetChild(i)->GetName().GetText());
    return names;
  }

  // Declared before the interpreter, so it is built first and destroyed last and can catch what
  // the interpreter logs at both ends of its life.
  cLogCapture m_Log;
  cInterpreter m_Interpreter;
  // Owning raw pointers in order of creation. A module that a test deletes itself must not be in
  // here, or TearDown would delete it a second time.
  std::vector<cModule*> m_Modules;
};

TEST_F(cModuleTest, NewModuleHasItsDefaults) {
  // Made without Make, which would replace the default name under test. The test therefore deletes
  // it itself.
  cModule* module = TNEW cModule();
  EXPECT_EQ(module->GetName(), "Unnamed");
  EXPECT_EQ(module->GetType(), "UNKNOWN");
  EXPECT_TRUE(module->IsSaveable());
  EXPECT_EQ(module->GetParent(), nullptr);
  EXPECT_EQ(module->GetChildCount(), 0);
  ASSERT_EQ(module->GetProperties().GetCount(), 1);
  cProperty* name = module->FindProperty("Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetId(), 0);
  EXPECT_TRUE(name->IsString());
  EXPECT_FALSE(name->IsLocked());
  EXPECT_EQ(name->GetSortKey(), 0);
  EXPECT_EQ(name->GetRegisteredName(), "Name");
  // A string property keeps its text apart from the numbers, so its count of values is 0 even
  // though it holds a name.
  EXPECT_EQ(name->GetValueCount(), 0);
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
  delete module;
}

TEST_F(cModuleTest, ChildrenAreNamedUniquelyAndKeptInNameOrder) {
  cModule* root = Make("Root");
  cModule* bee = Make("Bee", root);
  // "Bee" is taken under Root, so this one is filed as "Bee1". Ant is added last and still comes
  // first, since the list goes by name and not by arrival.
  cModule* again = Make("Bee", root);
  Make("Ant", root);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Ant", "Bee", "Bee1"}));
  EXPECT_EQ(again->GetName(), "Bee1");
  EXPECT_EQ(bee->GetParent(), root);
  EXPECT_EQ(root->FindChild("Bee1"), again);
  EXPECT_EQ(root->FindChild(cString("Bee")), bee);
  EXPECT_EQ(root->FindChild("bee"), nullptr);

  // A second parent does not take the child from the first.
  cModule* other = Make("Other");
  // AddChild points the module at its new parent but leaves the old parent's list alone, so Bee is
  // now listed by both while its parent pointer names only Other.
  other->AddChild(bee);
  EXPECT_EQ(bee->GetParent(), other);
  EXPECT_EQ(root->FindChild("Bee"), bee);
  // Undoes the double listing. Other was made after Bee and TearDown deletes it first, so Bee has
  // to point at Root again by then.
  other->RemoveChild(bee);
  bee->SetParent(root);

  // Removing leaves the parent pointer as it was.
  root->RemoveChild(again);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Ant", "Bee"}));
  EXPECT_EQ(again->GetParent(), root);
  // Clears the pointer that RemoveChild left behind, so TearDown does not ask Root to remove this
  // module once more.
  again->SetParent(nullptr);
}

TEST_F(cModuleTest, RenamingRefilesTheModuleUnderItsParent) {
  cModule* root = Make("Root");
  cModule* bee = Make("Bee", root);
  cModule* ant = Make("Ant", root);
  // The new name moves the module from the front of Root's list to its end. Without refiling, the
  // list would be out of order and look-ups that rely on the order would miss.
  ant->SetName("Zebra");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Bee", "Zebra"}));
  EXPECT_EQ(ant->GetParent(), root);

  // A rename gets the same treatment as an added child: a sibling holds "Bee", so the name becomes
  // "Bee1".
  ant->SetName("Bee");
  EXPECT_EQ(ant->GetName(), "Bee1");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Bee", "Bee1"}));
  EXPECT_EQ(root->FindChild("Bee"), bee);

  // Its own name is not taken by itself.
  bee->SetName("Bee");
  EXPECT_EQ(bee->GetName(), "Bee");
  // The same rename by way of the property. Committing "Name" must also leave out the module
  // itself when it looks for a clash, or Bee would turn into a numbered name.
  bee->SetStringProperty("Name", "Bee");
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Bee", "Bee1"}));

  // Without a parent there is no one to clash with.
  cModule* loose = Make("Loose");
  loose->SetName("Bee");
  EXPECT_EQ(loose->GetName(), "Bee");
}

TEST_F(cModuleTest, NamePropertyRenamesAndReadsTheNameGiven) {
  cModule* root = Make("Root");
  Make("Bee", root);
  cModule* flower = Make("Flower", root);
  // The write asks for "Bee" and the module gets "Bee1". The next read has to give the name that
  // was granted, not the text that was written, which is why reads of "Name" refresh from the
  // module.
  flower->SetStringProperty("Name", "Bee");
  EXPECT_EQ(flower->GetName(), "Bee1");
  EXPECT_EQ(std::string(flower->GetStringProperty("Name").GetText()), "Bee1");
  EXPECT_EQ(root->FindChild("Bee1"), flower);
  EXPECT_EQ(root->FindChild("Flower"), nullptr);

  // A direct rename shows in the next read.
  flower->SetName("Rose");
  EXPECT_EQ(std::string(flower->GetStringProperty("Name").GetText()), "Rose");
  // A string property read as a number is 0 and says nothing.
  EXPECT_EQ(flower->GetProperty("Name"), 0.0f);
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();

  // No line would read an empty name back, so none is given.
  m_Interpreter.Execute(flower, "sp \"Name\" \"\"");
  EXPECT_EQ(m_Log.Only(), "Rose[UNKNOWN]: Warning: Cannot rename module 'Rose'. A name cannot be empty.");
  EXPECT_EQ(std::string(flower->GetStringProperty("Name").GetText()), "Rose");
  EXPECT_EQ(root->FindChild("Rose"), flower);
}

TEST_F(cModuleTest, NextChildWalksInNameOrder) {
  cModule* root = Make("Root");
  cModule* c = Make("C", root);
  cModule* a = Make("A", root);
  cModule* b = Make("B", root);
  // True restarts the walk at the first child and false moves on by one. The position is kept in
  // the parent, so two interleaved walks over the same parent would disturb each other.
  EXPECT_EQ(root->GetNextChild(true), a);
  EXPECT_EQ(root->GetNextChild(false), b);
  EXPECT_EQ(root->GetNextChild(false), c);
  // Past the last child the walk stays at null however often it is asked, until a call with true
  // starts it again.
  EXPECT_EQ(root->GetNextChild(false), nullptr);
  EXPECT_EQ(root->GetNextChild(false), nullptr);
  EXPECT_EQ(root->GetNextChild(true), a);

  cModule* empty = Make("Empty");
  // Restarting on a module with no children gives null at once.
  EXPECT_EQ(empty->GetNextChild(true), nullptr);
}

TEST_F(cModuleTest, SearchesAreDepthFirstInNameOrder) {
  //  Root
  //  +- Alpha
  //  |  +- Deep
  //  |     +- Target      (found first: Alpha's subtree comes before Root/Target)
  //  +- Target
  //  +- Tee
  cModule* root = Make("Root");
  cModule* alpha = Make("Alpha", root);
  cModule* deep = Make("Deep", alpha);
  cModule* deepTarget = Make("Target", deep);
  cModule* target = Make("Target", root);
  cModule* tee = Make("Tee", root);
  cModule* outsider = Make("Outsider");

  // The search tests the starting module before going down, so a module can find itself.
  EXPECT_EQ(root->FindModule("Root"), root);
  EXPECT_EQ(root->FindModule("Target"), deepTarget);
  // Tee is a sibling of Alpha, and the search goes down only, not up or sideways.
  EXPECT_EQ(alpha->FindModule("Tee"), nullptr);
  EXPECT_EQ(root->FindModule("Tee"), tee);
  // The full name has to match here; the beginning of a name is accepted only by
  // FindModuleByPrefix.
  EXPECT_EQ(root->FindModule("Targe"), nullptr);

  // An empty prefix fits every name, so the starting module itself is the answer. "T" meets the
  // deep Target first, while "Te" passes both Targets by their second letter and lands on Tee.
  // "Rooty" is longer than "Root" and fails, and "target" fails on its case.
  const struct {
    cModule* from;
    const char* prefix;
    cModule* found;
  } prefixes[] = {
      {root, "", root},
      {tee, "", tee},
      {root, "Ro", root},
      {root, "T", deepTarget},
      {root, "Te", tee},
      {root, "De", deep},
      {root, "Rooty", nullptr},
      {root, "target", nullptr},
      {alpha, "Target", deepTarget},
      {target, "Targets", nullptr},
  };
  for (const auto& p : prefixes)
    EXPECT_EQ(p.from->FindModuleByPrefix(p.prefix), p.found)
        << "'" << p.prefix << "' from " << p.from->GetName().GetText();

  // The module called is the ancestor and the argument the supposed descendant. Any depth below
  // counts, but a module is not its own descendant and the relation does not hold upwards.
  EXPECT_TRUE(root->IsDescendant(alpha));
  EXPECT_TRUE(root->IsDescendant(deepTarget));
  EXPECT_TRUE(alpha->IsDescendant(deepTarget));
  EXPECT_FALSE(alpha->IsDescendant(target));
  EXPECT_FALSE(root->IsDescendant(root));
  EXPECT_FALSE(deepTarget->IsDescendant(root));
  EXPECT_FALSE(root->IsDescendant(outsider));
}

TEST_F(cModuleTest, PathsRunFromBelowTheStopDownToTheModule) {
  cModule* root = Make("Root");
  cModule* world = Make("World", root);
  cModule* bee = Make("Bee", world);
  // The path climbs from the module to the stop, which is left out: from Bee with stop World only
  // "Bee" remains. Two cases are special. With the module as its own stop its name is still given,
  // so the path is not empty. A stop that is not above the module, as Bee for World, is not met,
  // and the path goes up to the top.
  const struct {
    const cModule* module;
    const cModule* stop;
    const char* separator;
    const char* path;
  } cases[] = {
      {bee, nullptr, "/", "Root/World/Bee"},
      {bee, root, "/", "World/Bee"},
      {bee, world, "/", "Bee"},
      {bee, nullptr, ".", "Root.World.Bee"},
      {bee, nullptr, "", "RootWorldBee"},
      {bee, nullptr, " -> ", "Root -> World -> Bee"},
      {root, nullptr, "/", "Root"},
      {root, root, "/", "Root"},
      {world, bee, "/", "Root/World"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(c.module->GetPath(c.stop, c.separator).GetText()), c.path);
}

TEST_F(cModuleTest, SortChildrenOrdersEveryLevelByKey) {
  cModule* root = Make("Root");
  cModule* low = Make("A", root);
  cModule* high = Make("B", root);
  cModule* leafLow = Make("X", high);
  cModule* leafHigh = Make("Y", high);
  // The keys run against the name order at the upper level: A has 1 and B has 5, so the ordered
  // view must give B first. Below B the negative key checks that the comparison is signed, with 3
  // ahead of -3.
  low->SetSortKey(1);
  high->SetSortKey(5);
  leafLow->SetSortKey(-3);
  leafHigh->SetSortKey(3);
  root->SortChildren();
  // One call on Root reaches the whole tree, including leaves whose child lists are empty.
  for (cModule* m : {root, low, high, leafLow, leafHigh}) EXPECT_TRUE(m->GetChildren().IsSortOrderEnabled());
  EXPECT_EQ(root->GetChildren().GetOrdered(0), high);
  EXPECT_EQ(root->GetChildren().GetOrdered(1), low);
  EXPECT_EQ(high->GetChildren().GetOrdered(0), leafHigh);
  EXPECT_EQ(high->GetChildren().GetOrdered(1), leafLow);
  // The name order is untouched.
  EXPECT_EQ(root->GetChild(0), low);
}

TEST_F(cModuleTest, LogCarriesTheModulesNameAndType) {
  // A cBee rather than a plain module, so that the second tag is a type set by a subclass
  // constructor.
  cBee* bee = Make<cBee>("Bee7");
  // Levels 0 and 1 add no word, 2 and 3 add "Warning: ", and 4 adds "Error: ". The number itself
  // is passed on unchanged, so 2 and 3 still differ in the entry although their lines are alike.
  const struct {
    int level;
    const char* line;
  } cases[] = {{0, "Bee7[BEE]: hello"},
               {1, "Bee7[BEE]: hello"},
               {2, "Bee7[BEE]: Warning: hello"},
               {3, "Bee7[BEE]: Warning: hello"},
               {4, "Bee7[BEE]: Error: hello"}};
  for (const auto& c : cases) {
    m_Log.Clear();
    bee->Log("hello", c.level);
    ASSERT_EQ(m_Log.Entries().size(), 1u);
    EXPECT_EQ(m_Log.Entries()[0].level, c.level);
    EXPECT_EQ(m_Log.Entries()[0].tagA, "Bee7");
    EXPECT_EQ(m_Log.Entries()[0].tagB, "BEE");
    EXPECT_EQ(m_Log.Only(), c.line);
  }
}

TEST_F(cModuleTest, FailedPropertyCallsLogAndChangeNothing) {
  cBee* bee = Make<cBee>("Bee");
  // Each call must log one line at the given level. A missing name, or a number asked for as a
  // string, is reported at level 2 as not found and yields 0 or an empty string. A taken name and
  // an id that neither override handles are reported at level 3. "Unbound" is written with the 4.0
  // it already holds, so that case leaves its value alone too.
  const struct {
    const char* what;
    std::function<void()> call;
    int level;
    const char* line;
  } cases[] = {
      {"register a taken name", [&] { bee->RegisterProperty("Speed", 9, 7.0f, 0); }, 3,
       "Bee[BEE]: Warning: Cannot register property 'Speed'. Name already exists."},
      {"register a taken name as text", [&] { bee->RegisterStringProperty("Speed", 9, "x", 0); }, 3,
       "Bee[BEE]: Warning: Cannot register property 'Speed'. Name already exists."},
      {"register Name again", [&] { bee->RegisterStringProperty("Name", 9, "x", 0); }, 3,
       "Bee[BEE]: Warning: Cannot register property 'Name'. Name already exists."},
      {"get a missing property", [&] { EXPECT_EQ(bee->GetProperty("Wings", 0), 0.0f); }, 2,
       "Bee[BEE]: Warning: Cannot get property 'Wings'. Property not found."},
      {"names are case-sensitive", [&] { EXPECT_EQ(bee->GetProperty("speed", 0), 0.0f); }, 2,
       "Bee[BEE]: Warning: Cannot get property 'speed'. Property not found."},
      {"set a missing property", [&] { bee->SetProperty("Wings", 2.0f, 0); }, 2,
       "Bee[BEE]: Warning: Cannot set property 'Wings'. Property not found."},
      {"get a missing string", [&] { EXPECT_TRUE(bee->GetStringProperty("Wings").IsEmpty()); }, 2,
       "Bee[BEE]: Warning: Cannot get string property 'Wings'. Property not found."},
      {"get a number as a string", [&] { EXPECT_TRUE(bee->GetStringProperty("Speed").IsEmpty()); }, 2,
       "Bee[BEE]: Warning: Cannot get string property 'Speed'. Property not found."},
      {"set a missing string", [&] { bee->SetStringProperty("Wings", "x"); }, 2,
       "Bee[BEE]: Warning: Cannot set string property 'Wings'. Property not found."},
      {"set a number as a string", [&] { bee->SetStringProperty("Speed", "x"); }, 2,
       "Bee[BEE]: Warning: Cannot set string property 'Speed'. Property not found."},
      {"lock a missing property", [&] { bee->LockProperty("Wings"); }, 2,
       "Bee[BEE]: Warning: Cannot lock property 'Wings'. Property not found."},
      {"read a binding with no update", [&] { EXPECT_EQ(bee->GetProperty("Unbound", 0), 4.0f); }, 3,
       "Bee[BEE]: Warning: Cannot update property 'Unbound'. Update not implemented."},
      {"write a binding with no commit", [&] { bee->SetProperty("Unbound", 4.0f, 0); }, 3,
       "Bee[BEE]: Warning: Cannot commit property 'Unbound'. Commit not implemented."},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, since the cases share the same assertions.
    SCOPED_TRACE(c.what);
    m_Log.Clear();
    bee->commits.clear();
    c.call();
    // An assertion rather than an expectation, because the next line reads the first entry.
    ASSERT_EQ(m_Log.Entries().size(), 1u) << m_Log.Only();
    EXPECT_EQ(m_Log.Entries()[0].level, c.level);
    EXPECT_EQ(m_Log.Only(), c.line);
  }

  // The failed registrations kept the first ones.
  m_Log.Clear();
  // The refused calls offered id 9, the value 7.0 and a string kind. The property still has its
  // first id and is still a number, so registering checks the name before it touches anything.
  cProperty* speed = bee->FindProperty("Speed");
  EXPECT_EQ(speed->GetId(), cBee::kSpeed);
  EXPECT_FALSE(speed->IsString());
  EXPECT_EQ(bee->GetProperty("Speed"), 1.5f);
  EXPECT_EQ(bee->GetStringProperty("Name"), "Bee");
  EXPECT_EQ(bee->speed, 1.5f);
  EXPECT_EQ(bee->label, "none");
  EXPECT_FALSE(bee->HasProperty("Wings"));
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
}

TEST_F(cModuleTest, RegisteredPropertiesHoldTheirDefaults) {
  cBee* bee = Make<cBee>("Bee");
  // FindProperty hands out the property without refreshing it, so these checks see what
  // registration stored and not what cBee's fields hold.
  cProperty* speed = bee->FindProperty("Speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetRegisteredName(), "Speed");
  EXPECT_EQ(speed->GetValueCount(), 1);
  EXPECT_EQ(speed->GetValue(0), 1.5f);
  cProperty* label = bee->FindProperty("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->IsString());
  EXPECT_EQ(label->GetValueCount(), 0);
  EXPECT_EQ(label->GetString(), "none");
  EXPECT_EQ(label->GetSortKey(), 10);

  EXPECT_TRUE(bee->HasProperty("Speed"));
  EXPECT_TRUE(bee->HasProperty("Label"));
  // HasStringProperty needs both the name and the string kind, so the number "Speed" fails just as
  // the missing "Wings" does.
  EXPECT_FALSE(bee->HasStringProperty("Speed"));
  EXPECT_TRUE(bee->HasStringProperty("Label"));
  EXPECT_TRUE(bee->HasStringProperty("Name"));
  EXPECT_FALSE(bee->HasStringProperty("Wings"));
}

TEST_F(cModuleTest, ReadsRefreshFromTheFieldAndWritesCommitToIt) {
  cBee* bee = Make<cBee>("Bee");
  // Changing the field tells the property nothing. The property keeps 1.5 until the read below
  // refreshes it to 3.
  bee->speed = 3.0f;
  bee->label = "busy";
  EXPECT_EQ(bee->GetProperty("Speed"), 3.0f);
  EXPECT_EQ(bee->GetStringProperty("Label"), "busy");
  // One refresh for each of the two reads.
  EXPECT_EQ(bee->updates, 2);

  bee->SetProperty("Speed", 8.0f);
  EXPECT_EQ(bee->speed, 8.0f);
  bee->SetStringProperty("Label", "idle");
  EXPECT_EQ(bee->label, "idle");
  EXPECT_EQ(bee->commits, (std::vector<std::string>{"Speed", "Label"}));

  // Each value written commits once, so a vector is seen filling up.
  bee->commits.clear();
  // "Position" was registered with a single value, so the commit after this write reads the
  // missing ones as 0 and sets the field to (1, 0, 0). The second write makes it (1, 2, 0) and the
  // third (1, 2, 3). Code that reacts to a commit has to cope with such half-written vectors.
  bee->SetProperty("Position", 1.0f, 0);
  bee->SetProperty("Position", 2.0f, 1);
  EXPECT_EQ(bee->position.x, 1.0f);
  EXPECT_EQ(bee->position.y, 2.0f);
  EXPECT_EQ(bee->position.z, 0.0f);
  bee->SetProperty("Position", 3.0f, 2);
  EXPECT_EQ(bee->commits.size(), 3u);
  EXPECT_EQ(bee->position.z, 3.0f);
  EXPECT_EQ(bee->GetProperty("Position", 2), 3.0f);
  // Reading past the end is no error: it gives 0 and logs nothing, unlike an unknown property
  // name.
  EXPECT_EQ(bee->GetProperty("Position", 3), 0.0f) << "past the values";
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
}

TEST_F(cModuleTest, WritingPastTheLastValueGrowsTheList) {
  cBee* bee = Make<cBee>("Bee");
  // The list starts with the one default, 2. Writing index 2 makes it three long and fills index 1
  // with 0, which gives 2, 0, 6.
  bee->SetProperty("Scratch", 6.0f, 2);
  cProperty* scratch = bee->FindProperty("Scratch");
  EXPECT_EQ(scratch->GetValueCount(), 3);
  EXPECT_EQ(bee->GetProperty("Scratch", 0), 2.0f);
  EXPECT_EQ(bee->GetProperty("Scratch", 1), 0.0f);
  EXPECT_EQ(bee->GetProperty("Scratch", 2), 6.0f);
  // A negative id is neither refreshed nor committed.
  EXPECT_EQ(bee->updates, 0);
  EXPECT_TRUE(bee->commits.empty());
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
}

TEST_F(cModuleTest, LockedPropertyKeepsWritesFromTheField) {
  cBee* bee = Make<cBee>("Bee");
  bee->LockProperty("Speed");
  bee->LockProperty("Label");
  EXPECT_TRUE(bee->FindProperty("Speed")->IsLocked());

  // A lock does not refuse the write or log it; it only keeps the value from being committed.
  bee->SetProperty("Speed", 9.0f);
  bee->SetStringProperty("Label", "locked");
  EXPECT_TRUE(bee->commits.empty());
  EXPECT_EQ(bee->speed, 1.5f);
  // Has to come before the read below, which refreshes the property from the field and so replaces
  // the 9 with 1.5.
  EXPECT_EQ(bee->FindProperty("Speed")->GetValue(0), 9.0f) << "the property holds the write";
  EXPECT_EQ(bee->GetProperty("Speed"), 1.5f) << "the read refreshes from the field";
  EXPECT_EQ(bee->GetStringProperty("Label"), "none");
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
}

TEST_F(cModuleTest, JoiningAndLeavingGroups) {
  cModule* bee = Make("Bee");
  // The first join under a name creates the group. It is entered with the interpreter, and later
  // joins under the same name get the same object back.
  cGroup* group = bee->JoinGroup("Swarm");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName(), "Swarm");
  EXPECT_EQ(bee->JoinGroup("Swarm"), group);
  EXPECT_EQ(group->GetCount(), 1) << "joined once";
  EXPECT_EQ(bee->GetGroups().GetCount(), 1);
  EXPECT_TRUE(bee->IsInGroup("Swarm"));
  EXPECT_FALSE(bee->IsInGroup("swarm"));
  EXPECT_EQ(m_Interpreter.GetGroups().Find("Swarm"), group);

  // Another module joins the same group.
  cModule* ant = Make("Ant");
  EXPECT_EQ(ant->JoinGroup("Swarm"), group);
  EXPECT_EQ(group->GetCount(), 2);

  // Leaving a group that was not joined is silent: the check for an empty log at the end covers
  // this call too.
  bee->LeaveGroup("Hive");  // never joined
  EXPECT_EQ(bee->GetGroups().GetCount(), 1);
  EXPECT_EQ(group->GetCount(), 2);

  bee->LeaveGroup("Swarm");
  EXPECT_FALSE(bee->IsInGroup("Swarm"));
  EXPECT_EQ(group->GetCount(), 1);
  EXPECT_EQ(group->GetMember(0), ant);
  EXPECT_EQ(m_Interpreter.GetGroups().Find("Swarm"), group) << "the interpreter keeps the group";
  EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.Only();
}

TEST_F(cModuleTest, JoiningAGroupMayRenameTheModule) {
  cModule* root = Make("Root");
  cModule* bee = Make("Bee", root);
  // "Bee0" and "Bee05" sort between "Bee" and "Bee1". The rename below therefore has to carry the
  // module past both of them, and a list that was not refiled would show the wrong order.
  Make("Bee0", root);
  Make("Bee05", root);
  // Has no parent, so it keeps the plain "Bee", and by joining first it holds that name in the
  // group.
  cModule* stranger = Make("Bee");  // not a sibling, same name
  cGroup* swarm = stranger->JoinGroup("Swarm");

  // The group's member list renames the module itself, and its parent's
  // child list files it again under the new name, so look-ups by name still
  // find it there.
  EXPECT_EQ(bee->JoinGroup("Swarm"), swarm);
  EXPECT_EQ(bee->GetName(), "Bee1");
  EXPECT_EQ(swarm->FindMember("Bee1"), bee);
  EXPECT_EQ(swarm->FindMember("Bee"), stranger);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Bee0", "Bee05", "Bee1"}));
  EXPECT_EQ(root->FindChild("Bee1"), bee);

  // A raised name that a sibling already has is raised again, until neither
  // list holds it.
  cModule* wasp = Make("Wasp", root);
  Make("Wasp1", root);
  Make("Wasp")->JoinGroup("Swarm");
  wasp->JoinGroup("Swarm");
  EXPECT_EQ(wasp->GetName(), "Wasp2");
  EXPECT_EQ(root->FindChild("Wasp2"), wasp);
  EXPECT_EQ(swarm->FindMember("Wasp2"), wasp);

  // Its parent still takes it off by identity.
  root->RemoveChild(bee);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Bee0", "Bee05", "Wasp1", "Wasp2"}));
  bee->SetParent(nullptr);
}

TEST_F(cModuleTest, RenamesByTheChildListOrByNameKeepTheGroupsInOrder) {
  cModule* world = Make("World");
  Make("Bee", world);
  // The inner Make runs first, so the parent is made before the child as TearDown needs. Being
  // under another parent, this module takes "Bee1" in the group without taking it in World.
  Make("Bee1", Make("Elsewhere"))->JoinGroup("Swarm");
  // Joined before it has a parent, as entities join in their build step.
  cModule* bee = Make("Bee");
  // The group has "Bee1" but no "Bee", so the name is kept for now. The clash comes only when
  // World is joined.
  cGroup* swarm = bee->JoinGroup("Swarm");
  Make("Ant")->JoinGroup("Swarm");

  // The child list raises the taken name past the group's "Bee1" too, and
  // the group files the bee again under the name it got.
  world->AddChild(bee);
  EXPECT_EQ(bee->GetName(), "Bee2");
  EXPECT_EQ(world->FindChild("Bee2"), bee);
  EXPECT_EQ(swarm->FindMember("Bee2"), bee);

  // A new name takes the bee to its place in the group as well.
  bee->SetName("Aardvark");
  EXPECT_EQ(swarm->FindMember("Aardvark"), bee);
  EXPECT_EQ(swarm->GetMember(0), bee);
  EXPECT_EQ(world->FindChild("Aardvark"), bee);
  world->RemoveChild(bee);
  bee->SetParent(nullptr);
}

TEST_F(cModuleTest, DeletedModuleLeavesEveryGroup) {
  // Made without Make, since the test deletes it before TearDown runs.
  cModule* bee = TNEW cModule();
  bee->SetName("Bee");
  cModule* ant = Make("Ant");
  cGroup* swarm = bee->JoinGroup("Swarm");
  cGroup* hive = bee->JoinGroup("Hive");
  ant->JoinGroup("Swarm");
  // The destructor has to take the module out of both groups, or they would keep a pointer to
  // freed memory.
  delete bee;
  EXPECT_EQ(swarm->GetCount(), 1);
  EXPECT_EQ(swarm->GetMember(0), ant);
  // The group is still there to be asked although its last member is gone.
  EXPECT_EQ(hive->GetCount(), 0);
}

}  // namespace
