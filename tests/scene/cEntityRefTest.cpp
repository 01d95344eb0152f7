// References between bodies: they read as pointers and empty themselves when
// the body they point at goes, in whatever order things are deleted.

#include <gtest/gtest.h>

#include "scene/cBody.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

namespace {

// A body that points at another, as entities do.
struct sHolder : cAllocated {
  cEntityRef<cpSphere> target;
};

TEST(EntityRefTest, EveryReferenceToABodyEmptiesWhenTheBodyGoes) {
  auto* sphere = TNEW cpSphere();
  auto* other = TNEW cpSphere();
  cEntityRef<cpSphere> a = sphere;
  cEntityRef<cpSphere> b;
  EXPECT_EQ(b, nullptr);
  b = sphere;
  const cEntityRef<cpSphere> copy = a;
  auto* held = TNEW sHolder();
  held->target = sphere;
  cEntityRef<> plain = sphere;
  EXPECT_EQ(a.Get(), sphere);
  EXPECT_FLOAT_EQ(a->GetRadius(), 1.0f);
  EXPECT_TRUE(sphere->IsReferenced());

  // Moved to another body, a reference leaves the first one's list.
  b = other;
  EXPECT_EQ(b, other);
  // One that goes first leaves the list whole for the rest.
  delete held;
  {
    cEntityRef<cpSphere> brief = sphere;
  }
  delete sphere;
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(b, other) << "a reference to another body stays";
  EXPECT_FALSE(a);

  // Set again, cleared, set to null: nothing is left behind on the body.
  a = other;
  a.Clear();
  b = nullptr;
  EXPECT_FALSE(other->IsReferenced());
  a = other;
  a = other;
  other->DropReferences();
  EXPECT_EQ(a, nullptr);
  EXPECT_FALSE(other->IsReferenced());
  delete other;
}

TEST(EntityRefTest, BodiesDeletedWithTheirParentEmptyTheReferencesToThem) {
  auto* parent = TNEW cBody();
  auto* child = TNEW cBody();
  child->SetName("child");
  parent->AddChild(child);
  auto* sphere = TNEW cpSphere();
  sphere->SetName("sphere");
  parent->AddChild(sphere);
  cEntityRef<> toChild = child;
  auto* held = TNEW sHolder();
  held->target = sphere;
  cEntityRef<> toParent = parent;
  delete parent;
  EXPECT_EQ(toChild, nullptr);
  EXPECT_EQ(toParent, nullptr);
  EXPECT_EQ(held->target, nullptr);
  delete held;
}

}  // namespace
