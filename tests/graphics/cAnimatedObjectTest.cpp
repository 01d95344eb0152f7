/*
 * Checks operations that an animated object passes on to the meshes and bones of a loaded model:
 * materials, colours and fades, skinning rates, transforms, and clearing and reloading. The
 * fixture writes a small text model, loads it into the jar and keeps pointers to its two skins.
 * Tests act on the jar and then look at the skins, so a change that misses a mesh shows up. Those
 * pointers lead to nodes of the jar and are of no use once it is cleared or loaded anew.
 */
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "graphics/Colors.h"

namespace {

// Two meshes under one bone; the first has two subsets of the file material
// "glass" and one of "label", the second one subset of "glass".
std::string JarText() {
  // The count after *INDICES is in triangles, not in single indices, and a number after *CLUSTER
  // picks one of them. "glass" comes back after "label" as a separate cluster, which is what gives
  // the first mesh three subsets. Glass hangs under the bone Lid, while Honey names Scene_Root as
  // its parent.
  return TextLines({
      "*BONE Lid",      "*PARENT Scene_Root",
      "*MESH Glass",    "*PARENT Lid",
      "*VERTICES 3",    "0 0 0",
      "1 0 0",          "0 1 0",
      "*INDICES 3",     "0 1 2",
      "0 2 1",          "1 2 0",
      "*CLUSTER glass", "0",
      "*CLUSTER label", "1",
      "*CLUSTER glass", "2",
      "*MESH Honey",    "*PARENT Scene_Root",
      "*VERTICES 3",    "0 0 0",
      "1 0 0",          "0 1 0",
      "*INDICES 1",     "0 1 2",
      "*CLUSTER glass", "0",
  });
}

class AnimatedObjectTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    WriteModelText("jar", JarText());
    ASSERT_TRUE(jar.LoadModel(1.0f, 0xFFFFFFFF, "jar"));
    glass = cAnimatedObject::SkinOf(jar.FindNode("Glass"));
    honey = cAnimatedObject::SkinOf(jar.FindNode("Honey"));
    ASSERT_TRUE(glass && honey);
    // The material tests index subsets 0 to 2 directly, so the fixture stops here if the loader
    // split the mesh differently.
    ASSERT_EQ(glass->GetSubsetCount(), 3);
    // Starts each test with an empty log, so that what it reads there comes from its own calls.
    log.Clear();
  }
  // Lists the materials in subset order, with "-" for a subset without one, so a missing material
  // shows as a mismatch instead of a null access.
  std::vector<std::string> MaterialNames(cSkin* skin) const {
    std::vector<std::string> out;
    for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) {
      const cMaterial* material = skin->GetSubsetMaterial(s);
      out.push_back(material ? material->GetName().GetText() : "-");
    }
    return out;
  }

  // The jar holds the nodes; the two skins are only looked up in it during SetUp.
  cAnimatedObject jar;
  cSkin* glass = nullptr;
  cSkin* honey = nullptr;
};

TEST_F(AnimatedObjectTest, ANewObjectIsAnEmptyUnsavedBone) {
  cAnimatedObject object;
  EXPECT_EQ(object.GetType(), "ANIMATEDOBJECT");
  EXPECT_FALSE(object.IsSaveable());
  EXPECT_EQ(object.GetNodeCount(), 0);
  EXPECT_FLOAT_EQ(object.GetScale(), 1.0f);
  EXPECT_TRUE(object.FindProperty("Position")->IsLocked());
  EXPECT_EQ(object.FindNode("Lid"), nullptr);
  // The operations on every mesh do nothing without meshes.
  object.SetColor(0xFF000000);
  object.ForceSkinUpdate();
  object.Clear();
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AnimatedObjectTest, MaterialsReachEverySubsetAndAReplacementOnlyTheFirstOfItsName) {
  EXPECT_EQ(MaterialNames(glass),
            (std::vector<std::string>{"SYSTEM/blendedlighted", "SYSTEM/blendedlighted", "SYSTEM/blendedlighted"}));
  jar.SetMaterial("SYSTEM/lighted");
  EXPECT_EQ(MaterialNames(glass), (std::vector<std::string>{"SYSTEM/lighted", "SYSTEM/lighted", "SYSTEM/lighted"}));
  EXPECT_EQ(MaterialNames(honey), (std::vector<std::string>{"SYSTEM/lighted"}));

  jar.ReplaceMaterial("glass", "SYSTEM/blended");
  // Subset 2 has the file material "glass" as well, yet keeps its material, because the search
  // stops at the first match in each mesh. Honey's own first match changes in the same call.
  EXPECT_EQ(MaterialNames(glass), (std::vector<std::string>{"SYSTEM/blended", "SYSTEM/lighted", "SYSTEM/lighted"}));
  EXPECT_EQ(MaterialNames(honey), (std::vector<std::string>{"SYSTEM/blended"}));
  jar.ReplaceMaterial("label", "SYSTEM/default");
  EXPECT_EQ(MaterialNames(glass)[1], "SYSTEM/default");

  // Takes the material itself instead of a name. The four holders are the three subsets of the
  // first mesh and the one of the second.
  jar.ApplyMaterial(Material("SYSTEM/xblended"));
  EXPECT_EQ(MaterialNames(honey), (std::vector<std::string>{"SYSTEM/xblended"}));
  EXPECT_EQ(HoldersOf("SYSTEM/xblended"), 4);
  EXPECT_EQ(HoldersOf("SYSTEM/lighted"), 0) << "what was replaced is let go";

  // A material that cannot be found leaves every subset as it was.
  jar.SetMaterial("nowhere");
  EXPECT_EQ(log.Only(), "ResourceManager[RESOURCEMANAGER]: Warning: Material 'nowhere' not found.");
  EXPECT_EQ(MaterialNames(glass)[2], "SYSTEM/xblended");
}

// Gives the meshes different starting colours, so a fade run from one shared colour would fail on
// one of them. Half a second into a fade of one second each mesh must be halfway from its own
// start, and after the other half both sit exactly on the target.
TEST_F(AnimatedObjectTest, AFadeRunsOnEachMeshFromItsOwnColourAndEndsOnTheTargetTogether) {
  glass->SetColor(0xFF000000);
  honey->SetColor(0xFFFF0000);
  jar.FadeColor(0xFF0000FF, 1.0f);
  jar.Update(0.5f, 0.5f);
  EXPECT_EQ(glass->GetColor(), LerpColor(0xFF000000, 0xFF0000FF, 0.5f));
  EXPECT_EQ(honey->GetColor(), LerpColor(0xFFFF0000, 0xFF0000FF, 0.5f));
  // Update changes only the colour kept by the skin; the vertices receive it when the transform
  // rebuilds them.
  jar.Transform(cMatrix(), false);
  EXPECT_EQ(VerticesOf(glass)[0].color, glass->GetColor()) << "the rebuild takes the colour";
  jar.Update(0.5f, 0.5f);
  EXPECT_EQ(glass->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(honey->GetColor(), 0xFF0000FFu);

  // A colour set on the object stops a fade at once, on every mesh.
  jar.FadeColor(0xFFFFFFFF, 1.0f);
  jar.Update(0.25f, 0.25f);
  jar.SetColor(0x80808080);
  EXPECT_FALSE(glass->IsFading());
  EXPECT_FALSE(honey->IsFading());
  // Would move the colours on if any of the stopped fade were left.
  jar.Update(0.5f, 0.5f);
  EXPECT_EQ(honey->GetColor(), 0x80808080u);
}

// Both calls go to the object once, and both skins must show the result, not just the first one
// found.
TEST_F(AnimatedObjectTest, SkinningRatesAndForcedUpdatesReachEveryMesh) {
  jar.SetSkinInterval(3);
  EXPECT_EQ(glass->GetSkinInterval(), 3);
  EXPECT_EQ(honey->GetSkinInterval(), 3);
  jar.ForceSkinUpdate();
  EXPECT_TRUE(glass->IsForced());
  EXPECT_TRUE(honey->IsForced());
}

// Both bones are called Twin, so a parent looked up for "the bone named Twin" would hang the first
// one under Holder. The parent line has to belong to the bone it follows: node 0 stays under the
// object and node 2 goes under node 1.
TEST_F(AnimatedObjectTest, NodesAreFoundByNameInCreationOrderAndPositionTellsTwinsApart) {
  WriteModelText("twins", TextLines({
                              "*BONE Twin",
                              "*PARENT Scene_Root",
                              "*BONE Holder",
                              "*PARENT Scene_Root",
                              "*BONE Twin",
                              "*PARENT Holder",
                          }));
  cAnimatedObject twins;
  ASSERT_TRUE(twins.LoadModel(1.0f, 0xFFFFFFFF, "twins"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  ASSERT_EQ(twins.GetNodeCount(), 3);
  EXPECT_EQ(twins.FindNode("Twin"), twins.GetNode(0));
  EXPECT_EQ(twins.GetNode(0)->GetParent(), &twins);
  EXPECT_EQ(twins.GetNode(2)->GetParent(), twins.GetNode(1)) << "the second twin's own parent line";
}

TEST_F(AnimatedObjectTest, ClearLeavesNothingAndTheObjectCanLoadAgain) {
  auto* extra = TNEW cBody();
  // A body added by hand is no node of the model, but Clear takes it away with the other children.
  jar.AddChild(extra);
  jar.Clear();
  EXPECT_EQ(jar.GetChildCount(), 0);
  EXPECT_EQ(jar.GetNodeCount(), 0);
  EXPECT_FALSE(jar.IsSaveable());
  EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 0);

  // Loading after a clear must leave no trace of the jar: the node count is the rig's alone, and
  // the object becomes saveable again with the load.
  WriteModelText("rig", RigText());
  ASSERT_TRUE(jar.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  EXPECT_EQ(jar.GetName(), "rig");
  EXPECT_EQ(jar.GetNodeCount(), 3);
  EXPECT_TRUE(jar.IsSaveable());
}

TEST_F(AnimatedObjectTest, AnObjectGoesWithTheBodyThatClearsItUnlinkedNodesAndAll) {
  std::string text = RigText();
  const std::string line = "*PARENT Root\r\n";
  // The search text includes the line end, so only a whole line naming Root as the parent matches,
  // and just the first such line is changed. If there were none, replace would throw and the test
  // would fail.
  text.replace(text.find(line), line.size(), "*PARENT Nowhere\r\n");
  WriteModelText("loose", text);
  cBody holder;
  auto* object = TNEW cAnimatedObject();
  holder.AddChild(object);
  ASSERT_TRUE(object->LoadModel(1.0f, 0xFFFFFFFF, "loose"));
  // The arm has no parent but is still found by name. The child lists do not reach it, so the
  // object has to let go of it through its own list of nodes.
  ASSERT_EQ(object->FindNode("Arm")->GetParent(), nullptr);
  // The body's clear takes the linked nodes first and then the object,
  // which must not look at them again; the sanitizers watch for it.
  holder.Clear();
  EXPECT_EQ(holder.GetChildCount(), 0);
  EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 4) << "the jar's subsets alone";
}

TEST_F(AnimatedObjectTest, TheTransformPosesTopBonesUnderTheObjectAndStopsForADeadOne) {
  cBody holder;
  cMatrix parent;
  parent.SetTranslation({0, 0, 50});
  // Makes the object's placement plain before the sums: its x of 7 and the lid's 1 give a world x
  // of 8, and the z of 50 comes from the parent matrix. The pose keeps just the lid's 1.
  jar.GetLocalMatrix().SetIdentity();
  jar.GetLocalMatrix().SetTranslation({7, 0, 0});
  cBone* lid = jar.FindNode("Lid");
  lid->GetLocalMatrix().SetTranslation({1, 0, 0});
  jar.Transform(parent, true);
  EXPECT_FLOAT_EQ(lid->GetPoseMatrix().m[12], 1.0f) << "relative to the object";
  EXPECT_FLOAT_EQ(lid->GetWorldMatrix().m[12], 8.0f);
  EXPECT_FLOAT_EQ(lid->GetWorldMatrix().m[14], 50.0f);
  EXPECT_TRUE(glass->IsMarked(0));
  EXPECT_FLOAT_EQ(glass->GetRenderMatrix().m[12], 8.0f) << "the glass hangs under the lid";

  // The object's own models are prepared with its world matrix while it is visible.
  auto* own = TNEW cModel();
  jar.AddModel(own);
  jar.Transform(parent, true);
  EXPECT_FLOAT_EQ(own->GetRenderMatrix().m[12], 7.0f);
  jar.SetVisible(false);
  // Takes away the mark left by the visible pass, so that a mark found afterwards could come only
  // from the hidden one.
  own->ClearMark(0);
  jar.Transform(cMatrix(), true);
  EXPECT_FALSE(own->IsMarked(0));

  // Comes last, as the transform does nothing more for the object from here on. The lid's new x of
  // 2 must not reach its pose, which keeps the 1 from before.
  jar.Kill();
  lid->GetLocalMatrix().SetTranslation({2, 0, 0});
  jar.Transform(parent, true);
  EXPECT_FLOAT_EQ(lid->GetPoseMatrix().m[12], 1.0f) << "a dead object moves nothing";
}

}  // namespace
