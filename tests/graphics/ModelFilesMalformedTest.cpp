// Damaged model and animation files: each gives one log line and builds
// nothing, and a text file that fails to convert is kept as it was.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ModelFixture.h"

namespace {

// Shared by the model and the animation tests: it adds the check for an empty object, a prefix
// test for log messages and a repeatable source of damage to the fixture that writes the files.
class MalformedModelTest : public ModelFileTest {
 protected:
  // The object the damaged file left: nothing, and unsaved.
  static void ExpectNothingBuilt(const cAnimatedObject& object) {
    EXPECT_EQ(object.GetNodeCount(), 0);
    EXPECT_EQ(object.GetChildCount(), 0);
    EXPECT_FALSE(object.IsSaveable());
  }
  // With a start position of 0, rfind can match only at the front, so the rest of a long message
  // is not searched.
  static bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

  // A small deterministic generator, so every run damages the same bytes.
  uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus. The low bits
    // of such a generator repeat after a few steps, so the lowest eight are dropped from what is
    // returned.
    m_Seed = m_Seed * 1664525u + 1013904223u;
    return m_Seed >> 8;
  }
  // GoogleTest makes a new fixture object for each test, so the sequence starts from this seed
  // again whichever tests ran before.
  uint32_t m_Seed = 12345u;
};

// One damaged text file: its lines without line ends, and the part of the warning that follows the
// model's name. The lines are bare pointers, so any string built at run time must outlive the
// table.
struct sTextCase {
  const char* name;
  std::vector<const char*> lines;
  const char* reason;
};

// The start of a mesh of three vertices, to which each case adds its own lines.
const std::vector<const char*> kHead = {"*MESH M", "*PARENT Scene_Root", "*VERTICES 3", "0 0 0", "1 0 0", "0 1 0"};

std::vector<const char*> Mesh(std::vector<const char*> tail) {
  std::vector<const char*> lines = kHead;
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

TEST_F(MalformedModelTest, ADamagedTextModelBuildsNothingAndKeepsItsText) {
  std::vector<const char*> clusters = Mesh({"*INDICES 1", "0 1 2"});
  for (int i = 0; i < 32; ++i) clusters.push_back("*CLUSTER c");
  // Kept in a variable because the case stores only its c_str pointer. The 128 letters are one
  // more than the name field takes.
  const std::string longName = "*CLUSTER " + std::string(128, 'n');
  const sTextCase cases[] = {
      {"a vertex count past 16-bit indices",
       {"*MESH M", "*VERTICES 70000"},
       "Line 2: the vertex count 70000 is out of range."},
      {"a negative triangle count", Mesh({"*INDICES -1"}), "Line 7: the triangle count -1 is out of range."},
      {"a huge triangle count", Mesh({"*INDICES 1e9"}), "Line 7: the triangle count 1000000000 is out of range."},
      {"a corner past the vertices", Mesh({"*INDICES 1", "0 1 5"}), "Line 8: triangle 0 of 'M' names vertex 5 of 3."},
      {"a negative corner", Mesh({"*INDICES 1", "0 -1 2", "*BONE B"}),
       "Line 9: triangle 0 of 'M' names vertex -1 of 3."},
      {"a cluster past the triangles", Mesh({"*INDICES 1", "0 1 2", "*CLUSTER c", "1"}),
       "Line 10: the cluster names triangle 1 of 1."},
      {"a short data line", {"*MESH M", "*VERTICES 1", "1 2"}, "Line 3: too few values."},
      {"a value that is no finite number",
       {"*MESH M", "*VERTICES 1", "1 nan 2"},
       "Line 3: a value is not a finite number."},
      {"a block cut short",
       {"*MESH M", "*VERTICES 3", "0 0 0", "*INDICES 0"},
       "Line 4: the block of '*VERTICES' ends after 1 of 3 lines."},
      {"triangles cut by the end of the file", Mesh({"*INDICES 2", "0 1 2"}),
       "Line 8: the block of '*INDICES' ends after 1 of 2 lines."},
      {"more lines than the block holds", Mesh({"*UVS", "0 0", "0 0", "0 0", "0 0"}),
       "Line 11: more lines than the block of '*UVS' holds."},
      {"mesh data under a bone", {"*BONE B", "*VERTICES 1"}, "Line 2: '*VERTICES' outside a mesh."},
      {"a texture before any mesh",
       {"*TEXTURE C:\\art\\bee_body1.bmp", "*MESH M"},
       "Line 1: '*TEXTURE' outside a mesh."},
      {"a second vertex block", Mesh({"*VERTICES 1"}), "Line 7: a second vertex block in one mesh."},
      {"a second triangle block", Mesh({"*INDICES 0", "*INDICES 0"}), "Line 8: a second triangle block in one mesh."},
      {"32 clusters", clusters, "Line 40: more than 31 clusters in one mesh."},
      {"a cluster name too long for its field", Mesh({longName.c_str()}),
       "Line 7: the cluster name is longer than 127 characters."},
      {"a texture path too short", Mesh({"*INDICES 1", "0 1 2", "*TEXTURE a.bmp"}),
       "Line 9: the texture path 'a.bmp' is shorter than 13 characters."},
      {"a node without a name", {"*BONE"}, "Line 1: too few values."},
      {"a second parent", {"*BONE A", "*PARENT Scene_Root", "*PARENT Scene_Root"}, "Line 3: a second parent for 'A'."},
      {"a parent that comes later",
       {"*BONE A", "*PARENT B", "*BONE B", "*PARENT Scene_Root"},
       "Line 2: the parent 'B' of 'A' does not come before it."},
      {"a node its own parent", {"*BONE A", "*PARENT A"}, "Line 2: the parent 'A' of 'A' does not come before it."},
      {"more weights than vertices", Mesh({"*DEFORMERS", "M", "*WEIGHTS", "1", "1", "1", "1"}),
       "Line 13: more lines than the block of '*WEIGHTS' holds."},
      {"a weight line short of the deformers", Mesh({"*DEFORMERS", "M", "M", "*WEIGHTS", "1 0", "1", "1 0"}),
       "Line 12: too few values."},
      {"no node at all", {"; nothing but a remark", "", "1 2 3"}, "The file holds no node."},
  };
  for (const sTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // The text is put together here once, so that the same string can be compared byte for byte
    // with the file after the refused load.
    for (const char* line : c.lines) text += std::string(line) + "\r\n";
    WriteModelText("bad", text);
    // Each round starts with an empty log, since the check below expects one entry and no
    // leftovers from the round before.
    log.Clear();
    cAnimatedObject object;
    EXPECT_FALSE(object.LoadModel(1.0f, 0xFFFFFFFF, "bad"));
    EXPECT_EQ(log.Only(), std::string("bad[ANIMATEDOBJECT]: Warning: Cannot convert model 'bad'. ") + c.reason);
    ExpectNothingBuilt(object);
    EXPECT_EQ(ModelFile("bad.t3dt"), text) << "kept for mending";
    // A binary file left by a failed conversion would stand for a model that was never whole.
    EXPECT_FALSE(work.Has("Data/Models/bad.t3d"));
    // The object is still alive at this point, so a count of 0 means that the failed load gave the
    // material back itself, without the destructor's help.
    EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 0) << "no subset holds on to its material";
  }
}

TEST_F(MalformedModelTest, EveryCutOfABinaryModelIsRefused) {
  WriteModelText("rig", RigText());
  {
    // Loading the text form writes the binary form beside it, which is how the test gets a
    // well-formed binary file to cut. The block ends this object's life before the holders of the
    // material are counted.
    cAnimatedObject converted;
    ASSERT_TRUE(converted.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  }
  const std::string whole = ModelFile("rig.t3d");
  // Guards the loop below: with an empty or tiny file it would try few cuts or none and still
  // pass.
  ASSERT_GT(whole.size(), 1000u);
  // Runs from the empty file to one byte short of the whole, so no length in the loop is a
  // complete model.
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    WriteModelBinary("cut", whole.substr(0, length));
    log.Clear();
    cAnimatedObject object;
    // A fatal check, so that a broken loader stops the test at the first bad length and does not
    // repeat the failure for each of the thousand and more cuts.
    ASSERT_FALSE(object.LoadModel(1.0f, 0xFFFFFFFF, "cut"));
    ASSERT_EQ(log.Entries().size(), 1u) << log.Only();
    // Only the start of the message is compared, because the reason depends on the record in which
    // the cut falls.
    ASSERT_TRUE(StartsWith(log.Entries()[0].message, "Cannot read model 'cut'. ")) << log.Only();
    ExpectNothingBuilt(object);
  }
  EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 0);
  // Bytes after the last record are not read.
  WriteModelBinary("long", whole + "more");
  cAnimatedObject object;
  EXPECT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, "long"));
}

TEST_F(MalformedModelTest, AModelDeeperThanTheLimitIsRefusedInEitherForm) {
  // A chain of bones, each the child of the one before.
  const auto binaryChain = [](int32_t nodes) {
    cBytes b;
    b.Int(nodes);
    // Node i names node i - 1 as its parent. For the first node that gives -1, the index of a node
    // without a parent in the file.
    for (int32_t i = 0; i < nodes; ++i) b.Int(1).Text("b").Matrix(cMatrix()).Int(i - 1).Int(0);
    for (int32_t i = 0; i < nodes; ++i) b.Int(0);
    return b.Get();
  };
  const auto textChain = [](int32_t nodes) {
    std::string text = "*BONE b0\r\n*PARENT Scene_Root\r\n";
    for (int32_t i = 1; i < nodes; ++i)
      text += "*BONE b" + std::to_string(i) + "\r\n*PARENT b" + std::to_string(i - 1) + "\r\n";
    return text;
  };
  // Taken from the class for building the files, while the messages expected below spell out 256:
  // a change of the limit has to be made in those texts too.
  const int32_t limit = cAnimatedObject::kMaxNodeDepth;
  // A chain of exactly the limit must still load in both forms, which fixes the boundary from the
  // side that is allowed.
  WriteModelBinary("deepest", binaryChain(limit));
  WriteModelText("deepestText", textChain(limit));
  for (const char* name : {"deepest", "deepestText"}) {
    SCOPED_TRACE(name);
    cAnimatedObject object;
    EXPECT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, name));
    EXPECT_EQ(object.GetNodeCount(), limit);
  }

  // Once enough to take the stack with it on the first transform.
  WriteModelBinary("deep", binaryChain(200000));
  WriteModelText("deepText", textChain(limit + 1));
  // Nodes count from 0, so the first one too deep is number 256, the 257th of the chain. In the
  // text form its parent line is 2 * 257 = 514.
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"deep", "Cannot read model 'deep'. Node 256: it lies deeper than 256 nodes below the model."},
      {"deepText", "Cannot convert model 'deepText'. Line 514: 'b256' lies deeper than 256 nodes below the model."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    cAnimatedObject object;
    EXPECT_FALSE(object.LoadModel(1.0f, 0xFFFFFFFF, c.name));
    EXPECT_EQ(log.Only(), std::string(c.name) + "[ANIMATEDOBJECT]: Warning: " + c.line);
    ExpectNothingBuilt(object);
  }
  EXPECT_TRUE(work.Has("Data/Models/deepText.t3dt")) << "kept for mending";
}

struct sFieldCase {
  const char* name;
  sTiny fields;
  const char* reason;
};

// Starts from the default fields, which make a good file, and lets the caller spoil one. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
sTiny With(void (*change)(sTiny&)) {
  sTiny t;
  change(t);
  return t;
}

TEST_F(MalformedModelTest, ABinaryModelWithOneBadFieldIsRefused) {
  // Several cases use the first value past the valid range, where an off-by-one check would slip:
  // vertex 3 of 3, bone 1 of 1, node 2 of 2. Nodes count from 0 here, so node 1 is the second of
  // the two in the file.
  const sFieldCase cases[] = {
      {"a negative node count", With([](sTiny& t) { t.nodes = -1; }), "The node count -1 is out of range."},
      {"more nodes than the file can hold", With([](sTiny& t) { t.nodes = 1000000; }),
       "The node count 1000000 is out of range."},
      {"a name longer than the file", With([](sTiny& t) { t.nameLength = 100000; }),
       "Node 1: the name length 100000 is out of range."},
      {"a negative name length", With([](sTiny& t) { t.nameLength = -4; }),
       "Node 1: the name length -4 is out of range."},
      {"a node its own parent", With([](sTiny& t) { t.parent = 1; }),
       "Node 1: the parent index 1 names no earlier node."},
      {"a parent before the first", With([](sTiny& t) { t.parent = -2; }),
       "Node 1: the parent index -2 names no earlier node."},
      {"a mesh flag of 2", With([](sTiny& t) { t.mesh = 2; }), "Node 1: the mesh flag is neither 0 nor 1."},
      {"a vertex count past 16-bit indices", With([](sTiny& t) { t.vertices = 70000; }),
       "Node 1: the vertex count 70000 is out of range."},
      {"a negative vertex count", With([](sTiny& t) { t.vertices = -3; }),
       "Node 1: the vertex count -3 is out of range."},
      {"a huge subset count", With([](sTiny& t) { t.subsets = 1 << 30; }),
       "Node 1: the subset count 1073741824 is out of range."},
      {"a negative index count", With([](sTiny& t) { t.indices = -1; }), "Node 1: the index count -1 is out of range."},
      {"an index past the vertices", With([](sTiny& t) { t.corner = 3; }), "Node 1: subset 0 names vertex 3 of 3."},
      {"a name field without its end", With([](sTiny& t) { t.terminated = false; }),
       "Node 1: a name of subset 0 has no end."},
      {"a skin flag of 7", With([](sTiny& t) { t.skinned = 7; }), "Node 1: the skin flag is neither 0 nor 1."},
      {"an influence past the bone list", With([](sTiny& t) { t.influence = 1; }),
       "Node 1: vertex 0 names bone 1 of 1."},
      {"a negative influence", With([](sTiny& t) { t.influence = -2; }), "Node 1: vertex 0 names bone -2 of 1."},
      {"a huge bone count", With([](sTiny& t) { t.bones = 1 << 28; }),
       "Node 1: the bone count 268435456 is out of range."},
      {"a bone reference past the nodes", With([](sTiny& t) { t.reference = 2; }),
       "Node 1: the bone reference 2 names no node."},
  };
  for (const sFieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteModelBinary("bad", TinyBinary(c.fields));
    log.Clear();
    cAnimatedObject object;
    EXPECT_FALSE(object.LoadModel(1.0f, 0xFFFFFFFF, "bad"));
    EXPECT_EQ(log.Only(), std::string("bad[ANIMATEDOBJECT]: Warning: Cannot read model 'bad'. ") + c.reason);
    ExpectNothingBuilt(object);
  }
  // The unspoilt file loads, so each case fails for its one field.
  WriteModelBinary("good", TinyBinary());
  cAnimatedObject object;
  EXPECT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFF, "good"));
  EXPECT_EQ(object.GetNodeCount(), 2);
}

TEST_F(MalformedModelTest, RandomDamageToAModelFileNeverLeavesHalfAModel) {
  WriteModelText("rig", RigText());
  {
    cAnimatedObject converted;
    ASSERT_TRUE(converted.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
  }
  const std::string binary = ModelFile("rig.t3d");
  const std::string text = RigText();
  int refused = 0;
  // Even rounds damage the binary form and odd rounds the text, 200 of each.
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const bool asText = round % 2 == 1;
    // Copied afresh from the good file, so damage does not pile up from round to round and a
    // failing round depends on its own hits alone.
    std::string damaged = asText ? text : binary;
    // A few bytes set to anything; counts, indices and flags among them.
    const int hits = 1 + static_cast<int>(Next() % 4);
    // Since C++17 the right side of an assignment is evaluated first, so the new byte is drawn
    // before its position. Another order of draws would give other files in every round.
    for (int h = 0; h < hits; ++h) damaged[Next() % damaged.size()] = static_cast<char>(Next());
    if (asText)
      WriteModelText("fuzz", damaged);
    else
      WriteModelBinary("fuzz", damaged);
    log.Clear();
    {
      // The block destroys the object before the holders are counted, as a model that did load
      // rightly holds its material until then.
      cAnimatedObject object;
      if (!object.LoadModel(1.0f, 0xFFFFFFFF, "fuzz")) {
        ++refused;
        ExpectNothingBuilt(object);
        const std::string reason = asText ? "Cannot convert model 'fuzz'. " : "Cannot read model 'fuzz'. ";
        bool reported = false;
        // Damage may also cause other warnings on the way, so the refusal is looked for among all
        // entries and need not be the only one.
        for (const sLoggedEntry& e : log.Entries()) reported |= StartsWith(e.message, reason);
        EXPECT_TRUE(reported) << log.Only();
      } else {
        // Whatever loads is whole: every node sits in the tree or was reported.
        for (int32_t i = 0; i < object.GetNodeCount(); ++i) {
          const cBone* node = object.GetNode(i);
          EXPECT_TRUE(node->GetParent() || !log.Entries().empty());
        }
        // A loaded model is also played, moved on and transformed once, so that a bad index let
        // through by the loader is used here and does not stay unnoticed.
        object.PlayAnimation(0);
        object.Update(0.1f, 0.1f);
        object.Transform(cMatrix(), true);
      }
    }
    EXPECT_EQ(HoldersOf("SYSTEM/blendedlighted"), 0);
    // A round may leave either form or both, and the next round writes the other form under the
    // same name. A file that does not exist only makes remove return an error, which is ignored.
    std::remove((work / "Data/Models/fuzz.t3d").c_str());
    std::remove((work / "Data/Models/fuzz.t3dt").c_str());
  }
  // Without this the test could pass on damage that never matters, for instance if the hits fell
  // only into names or numbers that may take any value.
  EXPECT_GT(refused, 100) << "the damage reaches the checks";
}

// Adds a rig whose track 0 already holds good keys. The tests load damaged files into that same
// track and then check that the old keys are still there, which an empty track could not show.
class MalformedAnimationTest : public MalformedModelTest {
 protected:
  void SetUp() override {
    // The base is set up first, as the files below are written through it. A failed ASSERT in
    // SetUp keeps the test body from running, so the tests can rely on the rig and on arm.
    MalformedModelTest::SetUp();
    WriteModelText("rig", RigText());
    ASSERT_TRUE(rig.LoadModel(1.0f, 0xFFFFFFFF, "rig"));
    WriteAnimationText("good", RigAnimationText());
    ASSERT_TRUE(rig.LoadAnimation(0, true, 1.0f, "good"));
    // Loading the text animation wrote this binary form; its bytes are what the test of the cuts
    // shortens.
    good = ModelFile("good.tan");
    // Fetched once and read again after each refused load, so the checks count on the track
    // staying the same object inside the rig.
    arm = rig.FindNode("Arm")->GetTrack(0);
    ASSERT_EQ(arm->GetKeyCount(), 2);
    // The conversions above may have logged something, and the tests count entries from here.
    log.Clear();
  }
  // Track 0 still holds the keys of the good file.
  void ExpectKeysKept() const {
    // Must hold before key 1 is read. A failed ASSERT returns from this helper only, and the
    // calling test goes on.
    ASSERT_EQ(arm->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(arm->GetKey(1).time, 2.0f);
    EXPECT_FLOAT_EQ(arm->GetKey(1).position[2], 4.0f);
  }

  cAnimatedObject rig;
  std::string good;
  cAnimationTrack* arm = nullptr;
};

TEST_F(MalformedAnimationTest, ADamagedTextAnimationChangesNoKeyAndIsKept) {
  // In the first case a good key line comes before the short one, so applying keys while reading
  // would show as a changed track. In the last, the line before any bone is short as well, yet the
  // expected reason is the missing node.
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"a short key line", TextLines({"*BONE Arm", "*LOCALPOS 0 1 2 3", "*LOCALPOS 9 1 2"}), "Line 3: too few values."},
      {"a value that is no number", TextLines({"*BONE Arm", "*LOCALROT 0 inf 0 0"}),
       "Line 2: a value is not a finite number."},
      // Keys for another model: converted, the file would be lost for this one.
      {"keys of no node", TextLines({"*LOCALROT 0 1", "*BONE Ghost", "*LOCALPOS 0 1 2 3"}),
       "No key line names a node of the object."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAnimationText("bad", c.text);
    log.Clear();
    EXPECT_FALSE(rig.LoadAnimation(0, true, 1.0f, "bad"));
    EXPECT_EQ(log.Only(), std::string("rig[ANIMATEDOBJECT]: Warning: Cannot convert animation 'bad'. ") + c.reason);
    ExpectKeysKept();
    EXPECT_EQ(ModelFile("bad.tant"), c.text);
    // A binary file here would mean that the refused text had been converted after all.
    EXPECT_FALSE(work.Has("Data/Models/bad.tan"));
  }

  // An object whose model did not load has no node to key: the text waits
  // for the model to be mended.
  cAnimatedObject empty;
  WriteAnimationText("lift", RigAnimationText());
  log.Clear();
  EXPECT_FALSE(empty.LoadAnimation(0, true, 1.0f, "lift"));
  EXPECT_EQ(log.Only(), "Unnamed[ANIMATEDOBJECT]: Warning: Cannot convert animation 'lift'. The object has no node to key.");
  EXPECT_EQ(ModelFile("lift.tant"), RigAnimationText());
  EXPECT_FALSE(work.Has("Data/Models/lift.tan"));
}

TEST_F(MalformedAnimationTest, ADamagedBinaryAnimationChangesNoKey) {
  // Every cut of the good file.
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    WriteAnimationBinary("cut", good.substr(0, length));
    log.Clear();
    ASSERT_FALSE(rig.LoadAnimation(0, true, 1.0f, "cut"));
    ASSERT_EQ(log.Entries().size(), 1u);
    ASSERT_TRUE(StartsWith(log.Entries()[0].message, "Cannot read animation 'cut'. ")) << log.Only();
    ExpectKeysKept();
  }
  cBytes key;
  // Seven floats of four bytes are one whole key, the 28 bytes handed to Raw below. That file thus
  // claims 1 << 30 keys and holds one.
  key.Float(0).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
  // Builds one entry with a key for each time given. The key count is right and the other six
  // values are zero, so only the times can be the cause of a refusal.
  auto entries = [&](std::vector<float> times) {
    cBytes b;
    b.Int(1).Int(static_cast<int32_t>(times.size()));
    for (float t : times) b.Float(t).Float(0).Float(0).Float(0).Float(0).Float(0).Float(0);
    return b.Get();
  };
  const struct {
    const char* name;
    // A std::string, because the bytes contain zeros, at which a plain C string would end.
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a negative entry count", cBytes().Int(-1).Get(), "The entry count -1 is out of range."},
      {"a negative key count", cBytes().Int(1).Int(-5).Get(), "Entry 0: the key count -5 is out of range."},
      {"more keys than the file holds", cBytes().Int(1).Int(1 << 30).Raw(key.Get().data(), 28).Get(),
       "Entry 0: the key count 1073741824 is out of range."},
      {"times that go back", entries({0.0f, 1.0f, 0.5f}), "Entry 0: the key times do not ascend."},
      {"two keys at one time", entries({1.0f, 1.0f}), "Entry 0: the key times do not ascend."},
      {"a time that is no number", entries({std::nanf("")}), "Entry 0: the key times do not ascend."},
  };
  // Every case goes into track 0 again without a reload of the good animation, so a key changed by
  // one case would also show in those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAnimationBinary("bad", c.bytes);
    log.Clear();
    EXPECT_FALSE(rig.LoadAnimation(0, true, 1.0f, "bad"));
    EXPECT_EQ(log.Only(), std::string("rig[ANIMATEDOBJECT]: Warning: Cannot read animation 'bad'. ") + c.reason);
    ExpectKeysKept();
  }
}

}  // namespace
