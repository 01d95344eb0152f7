/*
 * Checks how cAnimatedObject turns model and animation files into nodes, skins and key tracks, and
 * how a text form is replaced by a binary one. A typical test writes a text file into the working
 * folder, loads it, and compares the result with hand-worked numbers, with the bytes written, or
 * with a second load. The order of loads matters: the first successful load uses up the text, so a
 * later one under the same name reads the binary, or a copy the manager holds. Warnings gather in
 * the fixture's log, which is cleared before a step that counts them afresh.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "graphics/cResourceManager.h"

namespace {

// An absolute tolerance for skinned positions, which come out of sines and matrix products.
// EXPECT_FLOAT_EQ allows only 4 units in the last place, which is far too strict around 0, where
// several of the expected values lie.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// ASSERT is used where a later line would index or dereference the result, so a failure ends the
// test instead of crashing it. EXPECT lets the remaining checks run.
TEST_F(ModelFileTest, ATextModelBecomesNodesAMeshAndItsBonesAndIsConvertedOnce) {
  WriteModelText("rig", RigText());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_TRUE(rig.IsSaveable());

  ASSERT_EQ(rig.GetNodeCount(), 3);
  cBone* root = rig.GetNode(0);
  cBone* arm = rig.GetNode(1);
  cBone* body = rig.GetNode(2);
  EXPECT_EQ(root->GetName(), "Root");
  EXPECT_EQ(arm->GetName(), "Arm");
  EXPECT_EQ(body->GetName(), "Body");
  EXPECT_EQ(root->GetParent(), &rig);
  EXPECT_EQ(arm->GetParent(), root);
  EXPECT_EQ(body->GetParent(), &rig);
  EXPECT_FALSE(root->IsSaveable());
  EXPECT_TRUE(body->IsSaveable()) << "mesh nodes are saved, bone nodes are not";
  EXPECT_EQ(rig.FindNode("Arm"), arm);
  // Node names are matched with their case.
  EXPECT_EQ(rig.FindNode("arm"), nullptr);
  EXPECT_FLOAT_EQ(arm->GetLocalMatrix().m[12], 10.0f);
  // Bone nodes before mesh nodes in the key-ordered view.
  EXPECT_EQ(root->GetSortKey(), 1);
  EXPECT_EQ(body->GetSortKey(), 0);
  // The higher key comes first in this view: the root with key 1 stands before the body with key
  // 0.
  EXPECT_EQ(rig.GetChildren().GetOrdered(0), root);
  EXPECT_EQ(rig.GetChildren().GetOrdered(1), body);

  cSkin* skin = cAnimatedObject::SkinOf(body);
  ASSERT_NE(skin, nullptr);
  // A bone node carries no skin, so callers must expect null from SkinOf for a node that exists.
  EXPECT_EQ(cAnimatedObject::SkinOf(arm), nullptr);
  EXPECT_EQ(skin->GetOwner(), body);
  ASSERT_EQ(skin->GetVertexCount(), 4);
  const sVertexNormalColorTex* v = VerticesOf(skin);
  EXPECT_FLOAT_EQ(v[1].x, 10.0f) << "x turned round";
  EXPECT_FLOAT_EQ(v[2].y, 5.0f);
  EXPECT_FLOAT_EQ(v[3].nx, 1.0f);
  EXPECT_FLOAT_EQ(v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(v[1].v, 1.0f) << "v turned over";
  EXPECT_FLOAT_EQ(v[3].u, 0.25f);
  EXPECT_FLOAT_EQ(v[3].v, 0.0f);

  // One subset for each cluster with triangles, corners wound the other way.
  ASSERT_EQ(skin->GetSubsetCount(), 2);
  EXPECT_EQ(skin->GetSubsetName(0), "skin");
  EXPECT_EQ(skin->GetSubsetName(1), "Wing");
  ASSERT_EQ(skin->GetIndexCount(0), 3);
  const uint16_t* first = skin->GetIndices16(0);
  // Turning x round mirrors the mesh and so reverses the facing of its triangles. Swapping the
  // last two corners restores it: 0 1 2 becomes 0 2 1.
  EXPECT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{0, 2, 1}));
  const uint16_t* second = skin->GetIndices16(1);
  EXPECT_EQ(std::vector<int>(second, second + 3), (std::vector<int>{0, 3, 2}));
  ASSERT_NE(skin->GetSubsetTexture(0, 0), nullptr);
  EXPECT_EQ(skin->GetSubsetTexture(0, 0)->GetName(), "bee_body1");
  EXPECT_EQ(skin->GetSubsetTexture(1, 0), nullptr);
  for (int32_t s = 0; s < 2; ++s) EXPECT_EQ(skin->GetSubsetMaterial(s), Material("SYSTEM/blendedlighted")) << s;
  EXPECT_TRUE(body->HasStringProperty("Material1"));
  // The mesh has two subsets but no second material property, so the properties do not run one to
  // a subset.
  EXPECT_FALSE(body->HasProperty("Material2"));

  // The deformers and their weights; the skin shows after its bind pose.
  EXPECT_TRUE(skin->IsSkinning());
  EXPECT_TRUE(skin->IsVisible());
  EXPECT_TRUE(skin->IsBindPoseTaken());
  ASSERT_EQ(skin->GetBoneCount(), 2);
  EXPECT_EQ(skin->GetBone(0), root);
  EXPECT_EQ(skin->GetBone(1), arm);
  // Influence slots fill from the last one downwards: the first deformer's weight is in slot 3 and
  // the second's in slot 2. A slot without a bone holds -1.
  const cSkin::sSkinVertex& half = skin->GetSkinVertex(3);
  EXPECT_EQ(half.influences[3].bone, 0);
  EXPECT_FLOAT_EQ(half.influences[3].weight, 0.5f);
  EXPECT_EQ(half.influences[2].bone, 1);
  EXPECT_EQ(skin->GetSkinVertex(1).influences[2].bone, -1) << "a weight of 0 takes no slot";
  EXPECT_EQ(v[0].color, 0xFFFFFFFFu) << "a skinned mesh's rebuild whitens every vertex";

  // The binary form replaced the text form, whole and without leftovers.
  EXPECT_EQ(work.List("Data/Models"), (std::vector<std::string>{"rig.t3d"}));
}

// The text is loaded first because that load writes the binary which the second object reads. Both
// use the same scale and tint, so their descriptions can be compared directly.
TEST_F(ModelFileTest, LoadingTheConvertedBinaryGivesWhatTheTextGave) {
  WriteModelText("Props/rig", RigText());
  cAnimatedObject fromText, fromBinary;
  ASSERT_TRUE(fromText.LoadModel(1.5f, 0xFFFFFFFF, "Props/rig"));
  EXPECT_EQ(fromText.GetName(), "Props.rig");
  ASSERT_TRUE(work.Has("Data/Models/Props/rig.t3d"));
  ASSERT_FALSE(work.Has("Data/Models/Props/rig.t3dt"));
  // The backslash must lead to the same file and the same dotted name as the forward slash did.
  ASSERT_TRUE(fromBinary.LoadModel(1.5f, 0xFFFFFFFF, "Props\\rig"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(fromBinary.GetName(), "Props.rig");

  EXPECT_EQ(Describe(fromBinary), Describe(fromText));
  EXPECT_EQ(Describe(fromText).size(), 11u) << "three nodes, vertices, two subsets, skin, four skin vertices";
  // Only the conversion sets sort keys and key-ordered views.
  EXPECT_TRUE(fromText.GetChildren().IsSortOrderEnabled());
  EXPECT_FALSE(fromBinary.GetChildren().IsSortOrderEnabled());
  EXPECT_EQ(fromBinary.GetNode(0)->GetSortKey(), 0);
  // Each load holds its own materials and textures.
  EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 4);
}

// A model its holders keep is read once: later loads take the kept bytes
// and give what the file gave, whatever the disk holds by then, until the
// last holder lets go and a garbage collection drops them.
TEST_F(ModelFileTest, AHeldModelIsReadOnceAndLoadsFromTheManagerUntilNobodyHoldsIt) {
  WriteModelText("Props/rig", RigText());
  // Only the addresses of these two are used, as the identities of two holders. Their values play
  // no part.
  int catalogue = 0, other = 0;
  EXPECT_EQ(Manager()->HoldModelFile("Props/rig", &catalogue), nullptr) << "the text form converts at the next load";
  cAnimatedObject first;
  ASSERT_TRUE(first.LoadModel(1.5f, 0xFFFFFFFF, "Props/rig"));
  // This holder asked once before and got null. It releases only once below and the copy still
  // goes, so the call that found nothing needs no release of its own.
  const cSharedModelFile* kept = Manager()->HoldModelFile("Props/rig", &catalogue);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Manager()->HoldModelFile("Props/rig", &other), kept) << "one copy for every holder";
  EXPECT_EQ(Manager()->HoldModelFile("Props/none", &other), nullptr) << "nothing to keep";

  // Spoiling the file on disk shows where the next load gets its bytes: one that went to the disk
  // would fail, as the last load of this test does.
  WriteModelBinary("Props/rig", "broken");
  cAnimatedObject again;
  ASSERT_TRUE(again.LoadModel(1.5f, 0xFFFFFFFF, "Props/rig"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(Describe(again), Describe(first));
  EXPECT_EQ(again.GetName(), "Props.rig");

  Manager()->ReleaseModelFile("Props/rig", &catalogue);
  Manager()->CollectGarbage();
  EXPECT_EQ(Manager()->FindModelFile("Props/rig"), kept) << "still held by the other";
  Manager()->ReleaseModelFile("Props/rig", &other);
  // A release alone is not what the test relies on: the lookup for null comes after both the last
  // release and a collection.
  Manager()->CollectGarbage();
  EXPECT_EQ(Manager()->FindModelFile("Props/rig"), nullptr);
  cAnimatedObject fromDisk;
  EXPECT_FALSE(fromDisk.LoadModel(1.5f, 0xFFFFFFFF, "Props/rig")) << "the disk's broken file, read again";
}

TEST_F(ModelFileTest, TheConverterWritesTheDocumentedLayout) {
  WriteModelText("tiny", TinyText());
  cAnimatedObject tiny;
  ASSERT_TRUE(tiny.LoadModel(1.0f, 0xFFFFFFFF, "tiny"));
  const std::string written = ModelFile("tiny.t3d");
  const std::string expected = TinyBinary();
  // The sizes must agree before the loop, since it indexes both strings by the length of the
  // first.
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "at byte " << i;

  // The hand-made file loads as the converted one does.
  WriteModelBinary("hand", TinyBinary());
  cAnimatedObject hand;
  ASSERT_TRUE(hand.LoadModel(1.0f, 0xFFFFFFFF, "hand"));
  EXPECT_EQ(Describe(hand), Describe(tiny));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(ModelFileTest, AMissingModelLeavesTheObjectEmptyAndUnsaved) {
  cAnimatedObject object;
  // Set to true beforehand, so that the false found below can only come from the failed load.
  object.SetSaveable(true);
  EXPECT_FALSE(object.LoadModel(1.0f, 0xFFFFFFFF, "Props/nothing"));
  // The object has already taken its name from the path, with the slash as a dot, when the warning
  // is written. The quoted path keeps its slash.
  EXPECT_EQ(log.Only(), "Props.nothing[ANIMATEDOBJECT]: Warning: Cannot find model 'Props/nothing'.");
  EXPECT_EQ(log.Entries()[0].level, 3);
  EXPECT_FALSE(object.IsSaveable());
  EXPECT_EQ(object.GetNodeCount(), 0);
  EXPECT_EQ(object.GetChildCount(), 0);
  // The object still takes its standing rotation.
  EXPECT_NEAR(object.GetLocalMatrix().m[6], -1.0f, 1e-6f);
}

TEST_F(ModelFileTest, TheTextConventionsScaleAndTintReachEveryPart) {
  // A plain mesh under a turned bone: no deformers, so its colours stay the file's.
  WriteModelText("plain", TextLines({
                              "*BONE Turned",
                              "*PARENT Scene_Root",
                              "*NEUTRALPOS -1 2 3",
                              "*NEUTRALROT 90 0 0",
                              "*MESH Leaf",
                              "*PARENT Turned",
                              "*NEUTRALPOS 0 0 1",
                              "*NEUTRALROT 0 90 -90",
                              "*VERTICES 3",
                              "1 2 3",
                              "4 5 6",
                              "7 8 9",
                              "*VERTEXCOLORS",
                              "255 255 255 255",
                              "255 255 255 64",
                              "255 0 0 255",
                              "*INDICES 1",
                              "0 1 2",
                          }));
  // Scale 2 and a pure green tint are chosen so that a missed scale or a tint applied to the wrong
  // colour shows in the numbers below.
  cAnimatedObject plain;
  ASSERT_TRUE(plain.LoadModel(2.0f, 0xFF00FF00, "plain"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  cBone* turned = plain.FindNode("Turned");
  cBone* leaf = plain.FindNode("Leaf");
  ASSERT_TRUE(turned && leaf);
  cMatrix expected;
  MatrixSetEuler(expected, 1.5707964f, 0, 0);
  // The first 12 elements hold the rotation. Elements 12 to 14 are the translation and are checked
  // apart from it, because MatrixSetEuler is only used here for the turn.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(turned->GetLocalMatrix().m[i], expected.m[i], 1e-6f) << i;
  EXPECT_FLOAT_EQ(turned->GetLocalMatrix().m[12], 2.0f) << "(-x, y, z) and then the scale";
  EXPECT_FLOAT_EQ(turned->GetLocalMatrix().m[13], 4.0f);
  EXPECT_FLOAT_EQ(turned->GetLocalMatrix().m[14], 6.0f);
  // The angles 0 90 -90 in degrees become 0, -pi/2 and pi/2: the x angle keeps its sign while y
  // and z change theirs, which goes with the mirrored x axis.
  MatrixSetEuler(expected, 0, -1.5707964f, 1.5707964f);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(leaf->GetLocalMatrix().m[i], expected.m[i], 1e-6f) << i;
  EXPECT_FLOAT_EQ(leaf->GetLocalMatrix().m[14], 2.0f) << "the translation set before the rotation stays";

  cSkin* skin = cAnimatedObject::SkinOf(leaf);
  ASSERT_NE(skin, nullptr);
  EXPECT_FALSE(skin->IsSkinning());
  const sVertexNormalColorTex* v = VerticesOf(skin);
  // The vertex 4 5 6 is mirrored to -4 5 6 and then doubled, giving -8 10 12.
  EXPECT_FLOAT_EQ(v[1].x, -8.0f);
  EXPECT_FLOAT_EQ(v[1].y, 10.0f);
  EXPECT_FLOAT_EQ(v[1].z, 12.0f);
  EXPECT_FLOAT_EQ(v[0].nz, -1.0f) << "without a normal block the normals point up";
  EXPECT_EQ(v[0].color, 0xFF00FF00u) << "white takes the tint";
  // The text gives this white vertex alpha 64, which is 0x40. The tint supplies only red, green
  // and blue here.
  EXPECT_EQ(v[1].color, 0x4000FF00u) << "and keeps its own alpha";
  EXPECT_EQ(v[2].color, 0xFFFF0000u) << "other colours are left alone";
  EXPECT_EQ(skin->GetSubsetName(0), "") << "triangles outside every cluster: one subset without a name";
  EXPECT_EQ(skin->GetIndexCount(0), 3);

  // The object stands up: the rotation by -pi/2 about x, its translation kept.
  MatrixSetEuler(expected, -1.5707964f, 0, 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(plain.GetLocalMatrix().m[i], expected.m[i], 1e-6f) << i;

  // A white tint keeps white; a skinned mesh's skin vertices scale too.
  cAnimatedObject again;
  // The load with the green tint has already converted this model. Getting plain white back now
  // shows that the tint was applied to the object and not written into the binary.
  ASSERT_TRUE(again.LoadModel(1.0f, 0xFFFFFFFF, "plain"));
  EXPECT_EQ(VerticesOf(cAnimatedObject::SkinOf(again.FindNode("Leaf")))[1].color, 0x40FFFFFFu);
  WriteModelText("rig", RigText());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(3.0f, 0xFFFFFFFF, "rig"));
  const cSkin* body = cAnimatedObject::SkinOf(rig.FindNode("Body"));
  // The skin keeps its own source positions beside the drawn vertices. Both must carry the scale,
  // 5 * 3 = 15, or the first skinning pass would shrink the mesh again.
  EXPECT_FLOAT_EQ(body->GetSkinVertex(2).position[1], 15.0f);
  EXPECT_FLOAT_EQ(VerticesOf(body)[2].y, 15.0f);
  EXPECT_FLOAT_EQ(rig.FindNode("Arm")->GetLocalMatrix().m[12], 30.0f);
}

TEST_F(ModelFileTest, ClustersWithoutTrianglesLeaveNoSubsetAndTexturesStayWithTheirMesh) {
  // In the first mesh triangles 0 and 1 belong to no cluster and triangle 2 belongs to "used". The
  // second mesh puts its only triangle into "again", so "more" stays empty.
  WriteModelText("clusters", TextLines({
                                 "*MESH First",
                                 "*PARENT Scene_Root",
                                 "*VERTICES 3",
                                 "0 0 0",
                                 "1 0 0",
                                 "0 1 0",
                                 "*INDICES 3",
                                 "0 1 2",
                                 "0 2 1",
                                 "1 2 0",
                                 "*CLUSTER empty",
                                 "*TEXTURE C:\\art\\empty_tex.bmp",
                                 "*CLUSTER used",
                                 "*TEXTURE C:\\art\\bee_body1.bmp",
                                 "2",
                                 "*MESH Second",
                                 "*PARENT Scene_Root",
                                 "*VERTICES 3",
                                 "0 0 0",
                                 "1 0 0",
                                 "0 1 0",
                                 "*INDICES 1",
                                 "0 1 2",
                                 "*CLUSTER again",
                                 "0",
                                 "*CLUSTER more",
                             }));
  cAnimatedObject object;
  ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, "clusters"));
  std::vector<std::string> subsets;
  for (const std::string& line : Describe(object))
    if (line.rfind("subset", 0) == 0) subsets.push_back(line);
  // The loose triangles come first in a nameless subset, in file order with the last two corners
  // swapped: 0 1 2 and 0 2 1 give 0 2 1 0 1 2. Triangle 1 2 0 gives 1 0 2. A texture name loses
  // its folder and extension, and one carried over from the first mesh would show up in "again".
  EXPECT_EQ(subsets, (std::vector<std::string>{
                         "subset '' 0 2 1 0 1 2 texture - material SYSTEM/blendedlighted",
                         "subset 'used' 1 0 2 texture bee_body1 material SYSTEM/blendedlighted",
                         // Cluster 1 of the second mesh has no texture line of its own.
                         "subset 'again' 0 2 1 texture - material SYSTEM/blendedlighted",
                     }));
  EXPECT_EQ(cAnimatedObject::SkinOf(object.FindNode("First"))->GetSubsetCount(), 2);
  EXPECT_EQ(cAnimatedObject::SkinOf(object.FindNode("Second"))->GetSubsetCount(), 1);
  EXPECT_EQ(Manager()->GetTexture("empty_tex", false), nullptr) << "a cluster without triangles loads nothing";
}

// Each case gives two data lines for a mesh of four vertices. The next keyword then ends the
// block, so vertices 0 and 1 must hold the value and vertices 2 and 3 must not.
TEST_F(ModelFileTest, ABlockOfVertexFieldsMayEndEarlyAndLeavesTheRestUnset) {
  struct sCase {
    std::vector<const char*> block;  // the block's keyword lines, then two data lines
    const char* line;
    // Vertex v's field: whether it holds what the line gave.
    bool (*given)(const cSkin* skin, int32_t v);
  };
  // The values must differ from what an unset vertex holds, or the last two vertices would pass as
  // given. A normal defaults to z -1, so the line says 1, and red differs from the white tint. In
  // the weights case the mesh names itself as its deformer, which makes it bone 0 without a
  // further node.
  const sCase cases[] = {
      {{"*NORMALS"}, "0 0 1", [](const cSkin* s, int32_t v) { return VerticesOf(s)[v].nz == 1.0f; }},
      {{"*UVS"}, "0.5 0.25", [](const cSkin* s, int32_t v) { return VerticesOf(s)[v].u == 0.5f; }},
      {{"*VERTEXCOLORS"}, "255 0 0 255",
       [](const cSkin* s, int32_t v) { return VerticesOf(s)[v].color == 0xFFFF0000u; }},
      {{"*DEFORMERS", "M", "*WEIGHTS"}, "1",
       [](const cSkin* s, int32_t v) {
         // Looks through all slots, so the check does not depend on which one the weight was put
         // in.
         for (const cSkin::sInfluence& influence : s->GetSkinVertex(v).influences)
           if (influence.bone == 0 && influence.weight == 1.0f) return true;
         return false;
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.block.back());
    std::string text = TextLines({"*MESH M", "*PARENT Scene_Root", "*VERTICES 4", "0 0 0", "1 0 0", "0 1 0", "1 1 0",
                                  "*INDICES 2", "0 1 2", "1 3 2"});
    for (const char* line : c.block) text += std::string(line) + "\r\n";
    // The keyword after the two data lines is what cuts the block short. Its own values are zeros
    // and move nothing.
    text += TextLines({c.line, c.line, "*NEUTRALPOS 0 0 0"});
    // The name is reused in each round, and the round before ended with a short.t3d in place. The
    // new text has to win over it, or the checks would see the previous block.
    WriteModelText("short", text);
    log.Clear();
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, "short"));
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    const cSkin* skin = cAnimatedObject::SkinOf(object.FindNode("M"));
    ASSERT_NE(skin, nullptr);
    for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(c.given(skin, v), v < 2) << "vertex " << v;
    EXPECT_TRUE(work.Has("Data/Models/short.t3d"));
  }
}

TEST_F(ModelFileTest, ANameHoldingANulIsCutThereInTheTextAsInTheBinary) {
  std::string text = TinyText();
  const std::string cluster = "*CLUSTER leaf\r\n";
  // The explicit length of 16 is needed because the string constructor would otherwise stop at the
  // NUL: 11 characters up to "le", the NUL, "af" and the line end. Change the number along with
  // the literal.
  text.replace(text.find(cluster), cluster.size(), std::string("*CLUSTER le\0af\r\n", 16));
  WriteModelText("nul", text);
  // The first round reads the text and converts it. The second reads the binary written by the
  // first, so the order of the two labels must stay.
  for (const char* form : {"text", "binary"}) {
    SCOPED_TRACE(form);
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, "nul"));
    cSkin* skin = cAnimatedObject::SkinOf(object.FindNode("Skin"));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetSubsetName(0), cString("le"));
  }
  EXPECT_FALSE(work.Has("Data/Models/nul.t3dt"));
}

TEST_F(ModelFileTest, AParentNotFoundLeavesTheNodeUnlinkedUntilTheBinaryIsLoaded) {
  std::string text = RigText();
  const std::string line = "*PARENT Root\r\n";
  // Replaces the first such line, which is the arm's. The root and the body hang on the scene root
  // and are not touched.
  text.replace(text.find(line), line.size(), "*PARENT Nowhere\r\n");
  WriteModelText("rig", text);
  cAnimatedObject fromText;
  ASSERT_TRUE(fromText.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  EXPECT_EQ(log.Only(), "rig[ANIMATEDOBJECT]: Warning: Cannot find parent 'Nowhere' of 'Arm'.");
  cBone* arm = fromText.FindNode("Arm");
  // The node stays in the object's node list, where FindNode sees it, but is in nobody's children.
  // That is why the child count is 2 while the module search finds nothing.
  EXPECT_EQ(arm->GetParent(), nullptr);
  EXPECT_EQ(fromText.GetChildCount(), 2);
  EXPECT_EQ(fromText.FindModule("Arm"), nullptr) << "not in the tree";
  EXPECT_FALSE(arm->IsBindPoseSet()) << "nor transformed";

  cAnimatedObject fromBinary;
  ASSERT_TRUE(fromBinary.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  // The binary load hangs the same node on the object itself, so the two forms differ here on
  // purpose: three children instead of two.
  EXPECT_EQ(fromBinary.FindNode("Arm")->GetParent(), &fromBinary);
  EXPECT_EQ(fromBinary.GetChildCount(), 3);
  // The unlinked node goes with its object: the leak check would see it otherwise.
  fromText.Clear();
  EXPECT_EQ(fromText.GetNodeCount(), 0);
}

TEST_F(ModelFileTest, ADeformerNotFoundIsANullBoneWhoseWeightsAreDropped) {
  std::string text = RigText();
  // The search runs on into the next keyword so that it hits the arm in the deformer list and not
  // an earlier line with its name. The arm node itself remains.
  const std::string line = "Arm\r\n*WEIGHTS";
  text.replace(text.find(line), line.size(), "Hand\r\n*WEIGHTS");
  WriteModelText("rig", text);
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  std::vector<std::string> expected = {"rig[ANIMATEDOBJECT]: Warning: Cannot find deformer 'Hand' of 'Body'."};
  // One warning for each vertex with a weight on the missing deformer: vertices 1, 2 and 3. Vertex
  // 0 follows the root alone, and weights of 0 are passed over without a warning.
  for (int i = 0; i < 3; ++i) expected.push_back("Warning! Weight assigned to null!");
  EXPECT_EQ(log.Lines(), expected);
  EXPECT_EQ(log.Entries()[1].level, 0);
  const cSkin* skin = cAnimatedObject::SkinOf(rig.FindNode("Body"));
  ASSERT_EQ(skin->GetBoneCount(), 2);
  EXPECT_EQ(skin->GetBone(1), nullptr);
  // The arm was this vertex's only influence, so even the slot that is filled first stays empty.
  // The null entry in the bone list keeps the other bones at their indices.
  EXPECT_EQ(skin->GetSkinVertex(1).influences[3].bone, -1);
  // The binary form keeps the null entry.
  cAnimatedObject again;
  ASSERT_TRUE(again.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  EXPECT_EQ(Describe(again), Describe(rig));
}

TEST_F(ModelFileTest, AModelThatCannotBeWrittenLoadsAndKeepsItsText) {
  WriteModelText("rig", RigText());
  // A file already in place and read-only makes the write fail. Its content is no valid model, so
  // three nodes after the load also prove that the text was read in preference to it.
  WriteModelBinary("rig", "old");
  work.MakeReadOnly("Data/Models/rig.t3d");
  cAnimatedObject rig;
  EXPECT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  EXPECT_TRUE(log.Has("rig[ANIMATEDOBJECT]: Warning: Cannot write model 'rig'. The text form is kept.")) << log.Only();
  EXPECT_EQ(rig.GetNodeCount(), 3);
  EXPECT_EQ(ModelFile("rig.t3d"), "old");
  EXPECT_TRUE(work.Has("Data/Models/rig.t3dt"));
}

TEST_F(ModelFileTest, AnAnimationIsConvertedOnceWithItsTimesBeforeTheSpeed) {
  WriteModelText("rig", RigText());
  WriteAnimationText("rig_lift", RigAnimationText());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(2.0f, 0xFFFFFFFF, "rig"));
  ASSERT_TRUE(rig.LoadAnimation(1, true, 2.0f, "rig_lift"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(work.List("Data/Models"), (std::vector<std::string>{"rig.t3d", "rig_lift.tan"}));

  // The file: one entry per node in node order, frame 30 at 2 s, unscaled.
  cBytes expected;
  // The layout is the node count, then for each node its key count followed by its keys: 3 nodes,
  // no key for the root, two for the arm. The closing 0 belongs to the body.
  expected.Int(3).Int(0).Int(2);
  expected.Float(0).Float(0).Float(0).Float(0).Float(10).Float(0).Float(0);
  // A key is seven floats: time, three angles in radians, three position values. Neither the speed
  // 2 nor the scale 2 of this load appears in them, so the file serves later loads with other
  // settings.
  expected.Float(2).Float(1.5707964f).Float(-0.0f).Float(-0.0f).Float(10).Float(0).Float(4);
  expected.Int(0);
  const std::string written = ModelFile("rig_lift.tan");
  ASSERT_EQ(written.size(), expected.Get().size());
  for (size_t i = 0; i < written.size(); i += 4) {
    float a, b;
    // Copying the bytes avoids reading a float through a character pointer, which alignment and
    // aliasing rules do not allow.
    std::memcpy(&a, written.data() + i, 4);
    std::memcpy(&b, expected.Get().data() + i, 4);
    EXPECT_FLOAT_EQ(a, b) << "at byte " << i;
  }

  // The tracks: times after the speed, positions after the scale.
  cBone* arm = rig.FindNode("Arm");
  ASSERT_TRUE(arm->HasAnimation(1));
  cAnimationTrack* track = arm->GetTrack(1);
  ASSERT_EQ(track->GetKeyCount(), 2);
  // The key at 2 s played at speed 2 falls at 1 s. The positions 10 and 4 become 20 and 8 by the
  // model's scale.
  EXPECT_FLOAT_EQ(track->GetKey(1).time, 1.0f);
  EXPECT_FLOAT_EQ(track->GetKey(1).position[0], 20.0f);
  EXPECT_FLOAT_EQ(track->GetKey(1).position[2], 8.0f);
  EXPECT_TRUE(track->IsLooping());
  for (const char* name : {"Root", "Body"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rig.FindNode(name)->HasAnimation(1)) << "every node gets the track";
    EXPECT_EQ(rig.FindNode(name)->GetTrack(1)->GetKeyCount(), 0);
  }

  // The binary form gives the same tracks; loading again replaces the keys.
  cAnimatedObject again;
  ASSERT_TRUE(again.LoadModel(2.0f, 0xFFFFFFFF, "rig"));
  ASSERT_TRUE(again.LoadAnimation(1, false, 2.0f, "rig_lift"));
  // Loading into the same track twice must leave two keys and not four.
  ASSERT_TRUE(again.LoadAnimation(1, false, 2.0f, "rig_lift"));
  cAnimationTrack* reread = again.FindNode("Arm")->GetTrack(1);
  ASSERT_EQ(reread->GetKeyCount(), 2);
  // Compares both keys bit for bit starting from the address of the first, so the track has to
  // store its keys side by side. The loop flag differs because it comes from the call and not from
  // the file.
  EXPECT_EQ(std::memcmp(&reread->GetKey(0), &track->GetKey(0), 2 * sizeof(sAnimationKey)), 0);
  EXPECT_FALSE(reread->IsLooping());
}

TEST_F(ModelFileTest, KeyLinesOfNoNodeAreReadPastAndAFileWithoutKeysMovesNothing) {
  WriteModelText("rig", RigText());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  // Short lines before any node and under a node the rig does not have.
  WriteAnimationText("odd", TextLines({"*LOCALROT 0 1", "*BONE Ghost", "*LOCALPOS 0 1", "*BONE Arm",
                                       "*LOCALPOS 0 -10 0 4"}));
  // Data lines that belong to no known node are dropped without a warning, and reading goes on to
  // the arm's key.
  ASSERT_TRUE(rig.LoadAnimation(0, true, 1.0f, "odd"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  ASSERT_EQ(rig.FindNode("Arm")->GetTrack(0)->GetKeyCount(), 1);

  // No key line at all: one empty entry a node.
  WriteAnimationText("still", TextLines({"*BONE Arm", "; nothing is keyed"}));
  ASSERT_TRUE(rig.LoadAnimation(1, true, 1.0f, "still"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  // Three nodes with a key count of 0 each: the file still has an entry for every node, because
  // entries are matched to nodes by position.
  EXPECT_EQ(ModelFile("still.tan"), cBytes().Int(3).Int(0).Int(0).Int(0).Get());
  EXPECT_FALSE(work.Has("Data/Models/still.tant"));

  // Under it every node keeps its own place: the arm stays 10 from the root.
  rig.PlayAnimation(1);
  rig.Update(1.0f, 0.5f);
  const cMatrix& arm = rig.FindNode("Arm")->GetLocalMatrix();
  EXPECT_FLOAT_EQ(arm.m[12], 10.0f);
  EXPECT_FLOAT_EQ(arm.m[0], 1.0f);
  // And blending there from a keyed animation shows the keyed one alone.
  rig.PlayAnimation(0);
  rig.BlendToAnimation(1, 1.0f);
  rig.Update(1.0f, 0.5f);
  // The full 4 must show. Blending with an empty track as if it held zeros would pull the arm part
  // of the way back.
  EXPECT_FLOAT_EQ(rig.FindNode("Arm")->GetLocalMatrix().m[14], 4.0f);
  EXPECT_FLOAT_EQ(rig.FindNode("Root")->GetLocalMatrix().m[12], 0.0f);
}

TEST_F(ModelFileTest, AShortBinaryAnimationFillsTheFirstNodesOnly) {
  WriteModelText("rig", RigText());
  cBytes one;
  // An animation for one node with one key: time 0.5, no turn, position 1 2 3. With entries
  // matched by node order it goes to the root, and the other nodes are left with empty tracks.
  one.Int(1).Int(1).Float(0.5f).Float(0).Float(0).Float(0).Float(1).Float(2).Float(3);
  WriteAnimationBinary("short", one.Get());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  ASSERT_TRUE(rig.LoadAnimation(0, true, 1.0f, "short"));
  EXPECT_EQ(rig.FindNode("Root")->GetTrack(0)->GetKeyCount(), 1);
  EXPECT_EQ(rig.FindNode("Arm")->GetTrack(0)->GetKeyCount(), 0);
  EXPECT_EQ(rig.FindNode("Body")->GetTrack(0)->GetKeyCount(), 0);

  // A missing animation leaves every node an empty track.
  EXPECT_FALSE(rig.LoadAnimation(4, true, 1.0f, "none"));
  EXPECT_EQ(log.Only(), "rig[ANIMATEDOBJECT]: Warning: Cannot find animation 'none'.");
  // The tracks must exist even after the failure, so that code asking a node for track 4 finds
  // one. Number 4 also shows that tracks may be filled with gaps.
  for (int32_t i = 0; i < rig.GetNodeCount(); ++i) EXPECT_TRUE(rig.GetNode(i)->HasAnimation(4)) << i;

  // Tracks are numbered from 0, and a speed divides.
  log.Clear();
  EXPECT_FALSE(rig.LoadAnimation(-1, true, 1.0f, "short"));
  EXPECT_FALSE(rig.LoadAnimation(0, true, 0.0f, "short"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "rig[ANIMATEDOBJECT]: Warning: Cannot load animation 'short' into track -1. Tracks are "
                             "numbered from 0.",
                             "rig[ANIMATEDOBJECT]: Warning: Cannot load animation 'short' at speed 0.000. The speed "
                             "must be above 0.",
                         }));
  // The rejected calls return before touching the track, so the key from the first load keeps its
  // time.
  EXPECT_FLOAT_EQ(rig.FindNode("Root")->GetTrack(0)->GetKey(0).time, 0.5f) << "untouched";
}

TEST_F(ModelFileTest, APlayingAnimationDeformsTheSkinInTheFrameThatPosesTheBones) {
  WriteModelText("rig", RigText());
  WriteAnimationText("rig_lift", RigAnimationText());
  cAnimatedObject rig;
  ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  ASSERT_TRUE(rig.LoadAnimation(0, true, 1.0f, "rig_lift"));
  const cSkin* skin = cAnimatedObject::SkinOf(rig.FindNode("Body"));
  EXPECT_FLOAT_EQ(VerticesOf(skin)[1].z, 0.0f);

  // The mesh node sorts before the root by name; it is still posed after the bones.
  ASSERT_EQ(rig.GetChild(0)->GetName(), "Body");
  rig.PlayAnimation(0);
  rig.Update(0.5f, 0.5f);  // a quarter of the lift: z 1, a turn of pi/8 about x
  // Update moves the animation on and Transform works out the matrices and the skin, so the
  // vertices are read only after both.
  rig.Transform(cMatrix(), true);
  const sVertexNormalColorTex* v = VerticesOf(skin);
  EXPECT_TRUE(Near(v[0].z, 0.0f)) << v[0].z;
  EXPECT_TRUE(Near(v[1].x, 10.0f) && Near(v[1].z, 1.0f)) << v[1].x << " " << v[1].z;
  // (10, 5, 0) turns about the arm's own origin: y 5 cos(pi/8), z 1 + 5 sin(pi/8).
  EXPECT_TRUE(Near(v[2].y, 5.0f * std::cos(0.3926991f))) << v[2].y;
  EXPECT_TRUE(Near(v[2].z, 1.0f + 5.0f * std::sin(0.3926991f))) << v[2].z;
  // With equal weights the vertex lies halfway between where the root leaves it, z 0, and where
  // the arm takes it, about 2.913, so at about 1.457.
  EXPECT_TRUE(Near(v[3].z, 0.5f * (1.0f + 5.0f * std::sin(0.3926991f)))) << "half root, half arm: " << v[3].z;
  EXPECT_TRUE(skin->IsMarked(0)) << "drawn this frame";

  // Stopped, the skin is no longer worked out, and a forced update does it once.
  rig.StopAnimation();
  // Puts the bones back to the start of the lift while nothing plays. The skin must then still
  // show the old z of 1, until the forced update brings it to 0.
  rig.SetAnimationTime(0, 0.0f);
  rig.Update(1.0f, 0.0f);
  rig.Transform(cMatrix(), false);
  EXPECT_TRUE(Near(VerticesOf(skin)[1].z, 1.0f));
  rig.ForceSkinUpdate();
  rig.Transform(cMatrix(), false);
  EXPECT_TRUE(Near(VerticesOf(skin)[1].z, 0.0f));
}

}  // namespace
