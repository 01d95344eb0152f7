/*
 * Puts a body through its life: dying, passing updates and transforms down, owning models,
 * turning, linking to other bodies, being saved, and being renamed by a group. The fixture holds
 * an interpreter that runs script lines on a body, a captured log, and a journal in which the test
 * body and model note a call before passing it to the real class. Comparing the journal thus
 * checks both which calls came and their order. A parent owns the bodies added to it, and a test
 * that takes one out with RemoveChild has to delete it itself. The last test also needs a platform
 * and a renderer, since materials come from the renderer's resource manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "scene/cBody.h"
#include "support/LogCapture.h"

namespace {

// A body and a model that write what reached them into a shared journal.
class cJournalModel : public cModel {
 public:
  cJournalModel(std::string name, std::vector<std::string>& journal) : m_Name(std::move(name)), m_Journal(journal) {}
  ~cJournalModel() override { m_Journal.push_back(m_Name + " deleted"); }
  void Update(float dt) override {
    // std::to_string writes six decimals, hence 0.250000 in the expected lines.
    m_Journal.push_back(m_Name + " update " + std::to_string(dt));
    cModel::Update(dt);
  }
  void Prepare(const cMatrix& parent, bool mark) override {
    m_Journal.push_back(m_Name + " prepare" + (mark ? " marking" : ""));
    cModel::Prepare(parent, mark);
  }

 private:
  std::string m_Name;
  // Written to by the destructor as well, so the journal must outlive the model.
  std::vector<std::string>& m_Journal;
};

class cJournalBody : public cBody {
 public:
  cJournalBody(const char* name, std::vector<std::string>& journal) : m_Journal(journal) {
    SetName(name);
    AddModel(TNEW cJournalModel(std::string(name) + ".model", journal));
  }
  void Update(float t, float dt) override {
    // Noted before the base class runs, so that a parent appears ahead of the children and models
    // it then calls.
    m_Journal.push_back(std::string(GetName().GetText()) + " update");
    cBody::Update(t, dt);
  }
  void Transform(const cMatrix& parent, bool force) override {
    m_Journal.push_back(std::string(GetName().GetText()) + " transform");
    cBody::Transform(parent, force);
  }

 private:
  std::vector<std::string>& m_Journal;
};

// A kind with a type word of its own, which must register the body's commands itself.
class cGate : public cBody {
 public:
  cGate() {
    // Set after the base constructor has finished, so nothing done in there could have used this
    // word.
    m_Type = "GATE";
    m_Name = "Gate";
  }
};

class BodyTest : public ::testing::Test {
 protected:
  // Bodies named and filed under the parent, deleted with it.
  cBody* Make(const char* name, cBody* parent) {
    auto* body = TNEW cBody();
    // Named before it is filed, because the parent finds its children by name.
    body->SetName(name);
    if (parent) parent->AddChild(body);
    return body;
  }
  // Names come out in the body's own order, so a comparison with a list checks the sorting too.
  static std::vector<std::string> Connections(const cBody* body) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < body->GetConnectionCount(); ++i) out.push_back(body->GetConnection(i)->GetName().GetText());
    return out;
  }
  static std::vector<std::string> BackLinks(const cBody* body) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < body->GetBackLinkCount(); ++i) out.push_back(body->GetBackLink(i)->GetName().GetText());
    return out;
  }
  void Run(cModule* target, const char* line) { interpreter.Execute(target, line); }

  cInterpreter interpreter;
  cLogCapture log;
  std::vector<std::string> journal;
};

TEST_F(BodyTest, AKilledBodyIsRemovalPendingAfterAStepWithTime) {
  cBody body;
  cMatrix parent;
  parent.SetTranslation({1, 2, 3});
  body.Transform(parent, true);
  body.Kill();
  EXPECT_TRUE(body.IsDead());
  EXPECT_FALSE(body.IsVisible());
  // The second argument is the length of the step, and it alone counts: 0 and -0.1 leave the body
  // waiting, while 0.01 makes it removable even with the first argument at 0.
  body.Update(0.5f, 0.0f);
  EXPECT_FALSE(body.IsRemovalPending()) << "no time passed";
  body.Update(0.5f, -0.1f);
  EXPECT_FALSE(body.IsRemovalPending());
  body.Update(0.0f, 0.01f);
  EXPECT_TRUE(body.IsRemovalPending());
  // Dead, it no longer moves.
  parent.SetTranslation({7, 7, 7});
  // Even a forced transform is ignored: x stays 1 and does not become 7.
  body.Transform(parent, true);
  EXPECT_FLOAT_EQ(body.GetWorldPosition().x, 1.0f);
  body.SetVisible(true);
  body.Update(0.0f, 0.0f);
  EXPECT_TRUE(body.IsDead() && body.IsRemovalPending()) << "never revived";
}

TEST_F(BodyTest, UpdatesAndTransformsReachChildrenAndModelsAsTheFlagsSay) {
  cJournalBody root("root", journal);
  auto* child = TNEW cJournalBody("child", journal);
  root.AddChild(child);
  root.SetPosition(10, 0, 0);
  child->SetPosition(0, 5, 0);

  root.Update(0.25f, 0.25f);
  root.Transform(cMatrix(), true);
  EXPECT_EQ(journal, (std::vector<std::string>{"root update", "root.model update 0.250000", "child update",
                                               "child.model update 0.250000", "root transform", "child transform",
                                               "child.model prepare marking", "root.model prepare marking"}))
      << "models update before children, and are prepared after them";
  EXPECT_FLOAT_EQ(child->GetWorldPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(child->GetWorldPosition().y, 5.0f);

  // A step back in time counts; no time at all leaves the models alone.
  journal.clear();
  root.Update(0.0f, -0.5f);
  root.Update(0.0f, 0.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"root update", "root.model update -0.500000", "child update",
                                               "child.model update -0.500000", "root update", "child update"}));

  // Invisible: its models rest, its children still run.
  journal.clear();
  root.SetVisible(false);
  root.Update(0.1f, 0.1f);
  // This transform is not forced, and the child's model is prepared without marking.
  root.Transform(cMatrix(), false);
  EXPECT_EQ(journal, (std::vector<std::string>{"root update", "child update", "child.model update 0.100000",
                                               "root transform", "child transform", "child.model prepare"}));

  // Suspended: nothing below it runs, and the world matrix keeps its value.
  journal.clear();
  root.SetVisible(true);
  root.SetSuspended(true);
  EXPECT_FALSE(root.IsShown());
  cMatrix moved;
  moved.SetTranslation({0, 0, 100});
  root.Update(0.1f, 0.1f);
  // Suspension wins over force. The root still receives both calls, but passes nothing on and
  // keeps z at 0 instead of taking 100.
  root.Transform(moved, true);
  EXPECT_EQ(journal, (std::vector<std::string>{"root update", "root transform"}));
  EXPECT_FLOAT_EQ(root.GetWorldPosition().z, 0.0f);

  journal.clear();
  // Children go before the body's own models, so the child's model is the first to be deleted.
  root.Clear();
  EXPECT_EQ(root.GetChildCount(), 0);
  EXPECT_EQ(root.GetModelCount(), 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.model deleted", "root.model deleted"}));
}

TEST_F(BodyTest, NextVisibleChildSkipsWhatIsNotShown) {
  cBody root;
  cBody* a = Make("a", &root);
  Make("b", &root)->SetVisible(false);
  Make("c", &root)->SetSuspended(true);
  cBody* d = Make("d", &root);
  // True starts the walk and false goes on from the last child given. The place is remembered
  // between calls, so two walks over the same body cannot be interleaved.
  EXPECT_EQ(root.NextVisibleChild(true), a);
  EXPECT_EQ(root.NextVisibleChild(false), d);
  EXPECT_EQ(root.NextVisibleChild(false), nullptr);
  EXPECT_EQ(root.NextVisibleChild(true), a) << "a restart begins again";
  root.SetVisible(false);
  // A hidden parent offers no children, although a and d are still visible themselves.
  EXPECT_EQ(root.NextVisibleChild(true), nullptr);
}

TEST_F(BodyTest, ModelsAreOwnedAndRemovedWithoutDeleting) {
  cModel* kept = nullptr;
  {
    cBody body;
    body.SetSaveable(false);
    auto* model = TNEW cJournalModel("m", journal);
    body.AddModel(model);
    body.AddModel(model);
    EXPECT_TRUE(body.IsSaveable()) << "a model makes the body saveable";
    EXPECT_EQ(model->GetOwner(), &body);
    // Removing hands the model back to the caller and clears both entries made above. Were one
    // left behind, the body would delete the model at the end of the block and the delete after it
    // would be a second one.
    body.RemoveModel(model);
    EXPECT_EQ(body.GetModelCount(), 0) << "every entry goes";
    kept = model;
    // Left in the body for contrast: this one is deleted with it, so the journal holds n and not
    // m.
    body.AddModel(TNEW cJournalModel("n", journal));
  }
  EXPECT_EQ(journal, std::vector<std::string>{"n deleted"});
  delete kept;
}

struct sDirectionCase {
  const char* name;
  cVector asked;
  // The expected rows 0, 1 and 2 of the local matrix; row 1 is the way the body faces.
  cVector x, y, z;
};

TEST_F(BodyTest, DirectionTurnsTheBodyToFaceAlongItsLocalY) {
  const float s = 1.0f / std::sqrt(2.0f);
  // In these cases y is the asked vector at unit length, x is y cross the up axis (0, 0, 1), and z
  // is x cross y. Asked for (2, 0, 0), y is (1, 0, 0), x is (0, -1, 0) and z is (0, 0, 1).
  const sDirectionCase cases[] = {
      {"along y", {0, 3, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"along x", {2, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"diagonal", {1, 1, 0}, {s, -s, 0}, {s, s, 0}, {0, 0, 1}},
      {"none faces along y", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Numbers whose squares leave the floats' range still give a unit direction.
      {"huge", {1e20f, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"huge on two axes", {1e20f, 1e20f, 0}, {s, -s, 0}, {s, s, 0}, {0, 0, 1}},
      {"tiny", {1e-40f, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"tiny on two axes", {1e-40f, 1e-40f, 0}, {s, -s, 0}, {s, s, 0}, {0, 0, 1}},
      // Along the up axis the cross product is zero and stays zero.
      {"straight up", {0, 0, -5}, {0, 0, 0}, {0, 0, -1}, {0, 0, 0}},
  };
  for (const sDirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    cBody body;
    body.SetPosition(4, 5, 6);
    // 1e20 squared is 1e40, more than a float can hold, and 1e-40 squared rounds to zero. A length
    // taken from float squares would be infinite or zero for those cases.
    body.SetDirection(c.asked);
    const cMatrix& m = body.GetLocalMatrix();
    const cVector rows[3] = {c.x, c.y, c.z};
    // A row takes four floats, so the facing is in elements 4 to 6 and the position starts at 12.
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(m.m[r * 4 + 0], rows[r].x, 1e-6f) << "row " << r;
      EXPECT_NEAR(m.m[r * 4 + 1], rows[r].y, 1e-6f) << "row " << r;
      EXPECT_NEAR(m.m[r * 4 + 2], rows[r].z, 1e-6f) << "row " << r;
      EXPECT_EQ(m.m[r * 4 + 3], 0.0f);
    }
    EXPECT_FLOAT_EQ(m.m[12], 4.0f) << "the position stays";
    EXPECT_FLOAT_EQ(m.m[15], 1.0f);
    // The property gives back the unit direction, not the vector asked for: (0, 3, 0) reads as 0,
    // 1, 0, and so does (0, 0, 0).
    EXPECT_NEAR(body.GetProperty("Direction", 0), c.y.x, 1e-6f);
    EXPECT_NEAR(body.GetProperty("Direction", 1), c.y.y, 1e-6f);
    EXPECT_NEAR(body.GetProperty("Direction", 2), c.y.z, 1e-6f);
  }
}

TEST_F(BodyTest, ADirectionNotMadeOfFiniteNumbersIsRefusedAndTheSavedOneReadsBack) {
  const float inf = std::numeric_limits<float>::infinity();
  cBody body;
  body.SetName("Ant");
  // Large but finite, so it is accepted; this leaves 1, 0, 0 as the direction that must survive
  // the refusals below.
  Run(&body, "sp \"Direction\" 1e20 0 0");
  for (const cVector& asked : {cVector{inf, 0, 0}, cVector{0, -inf, 1}, cVector{std::nanf(""), 1, 0}}) {
    SCOPED_TRACE(asked.x);
    // Emptied for each vector, so the count of one below means one warning per refusal.
    log.Clear();
    body.SetDirection(asked);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Line(),
              "Ant[BODY]: Warning: Cannot set direction of body 'Ant'. Its components must be finite numbers.");
    const std::string saved = body.Save("", false).GetText();
    EXPECT_NE(saved.find("sp \"Direction\" 1.0000000000 0.0000000000 0.0000000000\r\n"), std::string::npos)
        << "the last good one: " << saved;
  }
}

TEST_F(BodyTest, ConnectionsAreKeptInNameOrderWithTheirBackLinks) {
  cBody world;
  cBody* ant = Make("Ant", &world);
  cBody* zed = Make("Zed", &world);
  cBody* bee = Make("Bee", &world);
  cBody* moth = Make("Moth", &world);
  // Connected out of name order on purpose: Zed, Bee, Moth must still be listed as Bee, Moth, Zed.
  ant->ConnectTo(zed);
  ant->ConnectTo(bee);
  ant->ConnectTo(moth);
  ant->ConnectTo(bee);
  EXPECT_EQ(Connections(ant), (std::vector<std::string>{"Bee", "Moth", "Zed"})) << "twice is once";
  EXPECT_EQ(BackLinks(bee), std::vector<std::string>{"Ant"});
  EXPECT_TRUE(Connections(bee).empty()) << "one way";
  EXPECT_EQ(ant->GetConnection(3), nullptr);

  // With true the link is made both ways. Ant already listed Moth, and that entry is not doubled.
  moth->ConnectTo(ant, true);
  EXPECT_EQ(Connections(moth), std::vector<std::string>{"Ant"});
  EXPECT_EQ(BackLinks(moth), std::vector<std::string>{"Ant"});
  EXPECT_EQ(BackLinks(ant), std::vector<std::string>{"Moth"});

  // A body from elsewhere with a name already listed: neither is renamed.
  cBody elsewhere;
  elsewhere.SetName("Bee");
  ant->ConnectTo(&elsewhere);
  EXPECT_EQ(Connections(ant), (std::vector<std::string>{"Bee", "Bee", "Moth", "Zed"}));
  EXPECT_EQ(ant->GetConnection(1), &elsewhere) << "after the one already there";
  EXPECT_EQ(world.FindChild("Bee"), bee);

  // Disconnecting goes by the body and not by its name: the other Bee stays and moves up to index
  // 0. The repeated call finds nothing to remove and changes nothing.
  ant->DisconnectFrom(bee);
  ant->DisconnectFrom(bee);
  EXPECT_EQ(ant->GetConnection(0), &elsewhere);
  EXPECT_TRUE(BackLinks(bee).empty());
  // With true both directions go, including the link from Ant to Moth that was first made on its
  // own.
  moth->DisconnectFrom(ant, true);
  EXPECT_TRUE(Connections(moth).empty());
  EXPECT_EQ(Connections(ant), (std::vector<std::string>{"Bee", "Zed"}));

  // Deleting a body leaves nothing pointing at it.
  zed->ConnectTo(ant);
  // Taken out of the world first, so that the parent is not left holding a deleted child. Zed is
  // linked with Ant in both directions at this point, and the delete has to undo both ends.
  world.RemoveChild(zed);
  delete zed;
  EXPECT_EQ(Connections(ant), std::vector<std::string>{"Bee"});
  EXPECT_TRUE(BackLinks(ant).empty());

  bee->ConnectTo(ant);
  moth->ConnectTo(ant);
  // This cuts the links that lead to Ant, on both sides; DisconnectAll below cuts those that lead
  // away from it.
  ant->DropBackLinks();
  EXPECT_TRUE(BackLinks(ant).empty());
  EXPECT_TRUE(Connections(bee).empty());
  ant->DisconnectAll();
  EXPECT_TRUE(BackLinks(&elsewhere).empty());
  world.Clear();
}

TEST_F(BodyTest, TheSaveTextListsTheConnectionsBeforeTheProperties) {
  cBody world;
  cBody* ant = Make("Ant", &world);
  Make("Zed", &world);
  Make("Bee", &world);
  // Zed is connected before Bee, so the text below shows that lines are saved in name order. The
  // casts hold because both children were made as bodies.
  ant->ConnectTo(static_cast<cBody*>(world.FindChild("Zed")));
  ant->ConnectTo(static_cast<cBody*>(world.FindChild("Bee")));
  ant->SetPosition(1, 2, 3);
  const std::string text = ant->Save("\t", false).GetText();
  EXPECT_EQ(text,
            "\tConnectTo \"Bee\"\r\n\tConnectTo \"Zed\"\r\n"
            "\tsp \"Direction\" 0.0000000000 1.0000000000 0.0000000000\r\n"
            "\tsp \"Position\" 1.0000000000 2.0000000000 3.0000000000\r\n");

  // The lines are commands on the body: run on a copy, they connect it again.
  cBody* copy = Make("Copy", &world);
  // The copy is filed in the same world because the command looks for the name among the body's
  // siblings.
  for (const std::string line : {"ConnectTo \"Bee\"", "ConnectTo \"Zed\""}) Run(copy, line.c_str());
  EXPECT_EQ(Connections(copy), (std::vector<std::string>{"Bee", "Zed"}));

  ant->SetSaveable(false);
  EXPECT_EQ(ant->Save("\t", true), "") << "not saved at all, connections or not";
  world.Clear();
}

TEST_F(BodyTest, ScriptsConnectOnlyToSiblingBodies) {
  cBody world;
  cBody* ant = Make("Ant", &world);
  cBody* bee = Make("Bee", &world);
  auto* rock = TNEW cModule();
  rock->SetName("Rock");
  world.AddChild(rock);
  Make("Nephew", bee);
  log.Clear();

  // Only the first of these four finds a sibling that is a body. The other names leave the
  // connections as they are and log nothing, which the check of the log below relies on.
  Run(ant, "ConnectTo Bee");
  Run(ant, "ConnectTo Rock");    // not a body
  Run(ant, "ConnectTo Nephew");  // not a sibling
  Run(ant, "ConnectTo Nobody");
  EXPECT_EQ(Connections(ant), std::vector<std::string>{"Bee"});
  Run(ant, "DisconnectFrom Bee");
  EXPECT_TRUE(Connections(ant).empty());
  Run(&world, "ConnectTo Ant");  // no parent
  EXPECT_TRUE(Connections(&world).empty());
  EXPECT_TRUE(log.Entries().empty()) << log.Only();

  // A kind with its own type word takes the commands only once it registers them.
  auto* gate = TNEW cGate();
  world.AddChild(gate);
  Run(gate, "ConnectTo Ant");
  EXPECT_EQ(gate->GetConnectionCount(), 0);
  // Called twice to show that registering again does no harm to the command.
  gate->RegisterCommands();
  gate->RegisterCommands();
  Run(gate, "ConnectTo Ant");
  EXPECT_EQ(Connections(gate), std::vector<std::string>{"Ant"});
  world.RemoveChild(rock);
  delete rock;
  world.Clear();
}

TEST_F(BodyTest, ARenamingGroupReFilesTheBodyInItsParent) {
  cBody world;
  cBody* bee = Make("Bee", &world);
  cBody* ant = Make("Ant", &world);
  Make("Bee1", &world);
  ant->ConnectTo(bee);
  cBody stranger;
  stranger.SetName("Bee");
  cGroup* swarm = stranger.JoinGroup("Swarm");

  // The group already holds the stranger's Bee and the world already holds Bee1, so the first name
  // free in both is Bee2.
  EXPECT_EQ(bee->JoinGroup("Swarm"), swarm);
  EXPECT_EQ(bee->GetName(), "Bee2") << "raised until neither list holds it";
  EXPECT_EQ(world.FindChild("Bee2"), bee);
  EXPECT_NE(world.FindChild("Bee1"), nullptr);
  EXPECT_EQ(swarm->FindMember("Bee2"), bee);
  // The link points at the body itself, so it survives the renaming, and the saved text takes the
  // name the body has now.
  EXPECT_EQ(ant->GetConnection(0), bee);
  EXPECT_EQ(std::string(ant->Save("", false).GetText()).rfind("ConnectTo \"Bee2\"\r\n", 0), 0u);

  // A body taken out of its parent keeps the parent pointer; joining must
  // not file it there again.
  cBody* leaving = Make("Wasp", &world);
  cBody other;
  other.SetName("Wasp");
  other.JoinGroup("Swarm");
  world.RemoveChild(leaving);
  // Counted after the removal, so that an unchanged number shows the body was not filed again. Its
  // name clashes with the other Wasp in the group, which brings the renaming into play.
  const int32_t children = world.GetChildCount();
  leaving->JoinGroup("Swarm");
  EXPECT_EQ(world.GetChildCount(), children);
  EXPECT_EQ(world.FindChild(leaving->GetName()), nullptr);
  EXPECT_EQ(swarm->FindMember(leaving->GetName()), leaving);
  // Neither the world nor its Clear reaches this body any more, so the test deletes it.
  delete leaving;
  world.Clear();
}

TEST_F(BodyTest, ABodyCannotSpawnUnlessItsKindCan) {
  cBody body;
  body.SetName("Proto");
  log.Clear();
  // The plain body answers with null and a warning, so a caller has to be ready for null.
  EXPECT_EQ(body.Spawn("Clone"), nullptr);
  EXPECT_EQ(log.Only(), "Proto[BODY]: Warning: Cannot spawn Body 'Clone'. Spawn function not implemented.");
}

class BodyMaterialTest : public BodyTest {
 protected:
  void SetUp() override {
    // Installed before the renderer is created. It is also declared before it, so it is destroyed
    // after it.
    platform.Install();
    ASSERT_TRUE(renderer.Create());
    sScreenRequest request;
    request.width = 640;
    request.height = 480;
    request.windowed = true;
    ASSERT_TRUE(renderer.InitDevice(request));
    // Drops whatever the start-up logged, so that the empty-log check in the test covers only its
    // own calls.
    log.Clear();
  }
  cHeadlessPlatform platform;
  cRenderer renderer;
};

TEST_F(BodyMaterialTest, MaterialPropertiesServeTheSubsetsOfTheOnlyModel) {
  cBody body;
  body.RegisterMaterialProperties();
  EXPECT_FALSE(body.HasProperty("Material0")) << "no model";
  auto* model = TNEW cModel();
  // Two subsets give Material0 and Material1, and no Material2.
  model->EnsureSubsets(2);
  body.AddModel(model);
  body.RegisterMaterialProperties();
  body.RegisterMaterialProperties();
  EXPECT_TRUE(body.HasStringProperty("Material0"));
  EXPECT_TRUE(body.HasStringProperty("Material1"));
  EXPECT_FALSE(body.HasProperty("Material2"));
  EXPECT_TRUE(log.Entries().empty()) << "registered once: " << log.Only();

  body.SetStringProperty("Material1", "SYSTEM/lighted");
  EXPECT_EQ(model->GetSubsetMaterial(1), renderer.GetResourceManager()->GetMaterial("SYSTEM/lighted", false));
  EXPECT_EQ(body.GetStringProperty("Material1"), "SYSTEM/lighted");
  // A material that cannot be found is replaced by the default one, and the property reports the
  // material in use, not the name asked for.
  body.SetStringProperty("Material0", "Bugs/nowhere");
  EXPECT_EQ(body.GetStringProperty("Material0"), "SYSTEM/default");

  // Reading a subset the model lacks makes it.
  body.RegisterStringProperty("Material4", cBody::kMaterial0 + 4, "SYSTEM/lighted", 0);
  // The id is kMaterial0 + 4, so this reads subset 4. The model grows to subsets 0 to 4, five in
  // all, and the new one has no material name yet.
  EXPECT_EQ(body.GetStringProperty("Material4"), "");
  EXPECT_EQ(model->GetSubsetCount(), 5);

  // With a second model nothing more is offered.
  model->EnsureSubsets(7);
  // With seven subsets the first model alone would offer Material6; the second model is what
  // prevents it.
  body.AddModel(TNEW cModel());
  body.RegisterMaterialProperties();
  EXPECT_FALSE(body.HasProperty("Material6"));
}

}  // namespace
