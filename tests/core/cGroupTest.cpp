#include <gtest/gtest.h>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "core/cModule.h"

namespace {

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

TEST(cGroupTest, DeletedGroupLeavesItsMembers) {
  cModule* bee = MakeModule("Bee");
  cModule* ant = MakeModule("Ant");
  {
    cInterpreter* interpreter = TNEW cInterpreter();
    ASSERT_EQ(cInterpreter::GetInstance(), interpreter);
    bee->JoinGroup("Swarm");
    bee->JoinGroup("Hive");
    ant->JoinGroup("Swarm");
    ASSERT_EQ(bee->GetGroups().GetCount(), 2);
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
