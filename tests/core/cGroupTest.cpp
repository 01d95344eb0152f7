/*
 * Checks that groups and modules know of each other without a group owning its members. Joining or
 * adding links both sides; removing a member, deleting a module or deleting the interpreter, which
 * owns the groups, has to undo the link on the other side. The tests delete in both orders to show
 * that no side keeps a pointer to something gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cModule.h"

namespace {

// The caller owns the module and has to delete it.
cModule* MakeModule(const char* name) {
  cModule* module = TNEW cModule();
  module->SetName(name);
  return module;
}

TEST(cGroupTest, MembersAreKeptByNameWithoutBeingOwned) {
  cInterpreter interpreter;
  cGroup* group = interpreter.GetGroup("Swarm");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(interpreter.GetGroup("Swarm"), group);
  EXPECT_EQ(group->GetName(), "Swarm");
  EXPECT_EQ(group->GetCount(), 0);

  cModule* bee = MakeModule("Bee");
  cModule* namesake = MakeModule("Bee");
  group->AddMember(bee);
  group->AddMember(namesake);
  // AddMember renames a module whose name is taken in the group, so each member can be found by
  // name.
  EXPECT_EQ(namesake->GetName(), "Bee1");
  EXPECT_EQ(group->FindMember("Bee"), bee);
  EXPECT_EQ(group->FindMember("Bee1"), namesake);
  EXPECT_EQ(group->GetMember(0), bee);

  group->RemoveMember(bee);
  EXPECT_EQ(group->GetCount(), 1);
  EXPECT_EQ(group->FindMember("Bee"), nullptr);
  group->RemoveMember(bee);  // no longer a member
  EXPECT_EQ(group->GetCount(), 1);
  group->RemoveMember(namesake);
  delete bee;
  delete namesake;
}

TEST(cGroupTest, AModuleLeavesEveryGroupAsItGoesWhateverTheirNamesHold) {
  cInterpreter interpreter;
  // Equal up to a NUL: searched by their text, the two names look alike.
  const cString names[] = {cString("G\0x", 3), cString("G\0y", 3), cString("G", 1)};
  cModule* bee = MakeModule("Bee");
  for (const cString& name : names) bee->JoinGroup(name);
  std::vector<cGroup*> groups;
  for (int32_t i = 0; i < interpreter.GetGroups().GetCount(); ++i)
    groups.push_back(interpreter.GetGroups().GetAs<cGroup>(i));
  EXPECT_GE(groups.size(), 2u);
  delete bee;
  for (const cGroup* group : groups) EXPECT_EQ(group->GetCount(), 0) << group->GetName().GetText();
}

TEST(cGroupTest, DeletedGroupLeavesItsMembers) {
  cModule* bee = MakeModule("Bee");
  cModule* ant = MakeModule("Ant");
  {
    // Made on the heap so that it can go before the modules do.
    cInterpreter* interpreter = TNEW cInterpreter();
    ASSERT_EQ(cInterpreter::GetInstance(), interpreter);
    bee->JoinGroup("Swarm");
    bee->JoinGroup("Hive");
    ant->JoinGroup("Swarm");
    ASSERT_EQ(bee->GetGroups().GetCount(), 2);
    // Both modules outlive their groups, so their own group lists must be emptied here; otherwise
    // the later deletes would follow dangling pointers.
    delete interpreter;  // deletes its groups
  }
  EXPECT_EQ(cInterpreter::GetInstance(), nullptr);
  EXPECT_EQ(bee->GetGroups().GetCount(), 0);
  EXPECT_EQ(ant->GetGroups().GetCount(), 0);
  EXPECT_FALSE(bee->IsInGroup("Swarm"));
  // Without an interpreter there is no group to join.
  EXPECT_EQ(bee->JoinGroup("Swarm"), nullptr);
  EXPECT_FALSE(bee->IsInGroup("Swarm"));
  // Leaving and deleting touch no deleted group.
  bee->LeaveGroup("Swarm");
  delete bee;
  delete ant;
}

}  // namespace
