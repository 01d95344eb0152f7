/*
 * Tests a model on its own and then against the resource manager. The first tests size vertex and
 * index stores, grow subsets and drive Prepare with no manager involved, reading the result back
 * through counts, pointers and marks. The fade test runs a table of steps through SetColor,
 * FadeColor and Update and compares the colour and two flags after each step. The last tests put
 * materials and textures on subsets and count the holder entries kept by those resources, because
 * these entries decide what collection may take. They depend on order: entries are given up before
 * a resource is destroyed or collected.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cModel.h"
#include "scene/cBody.h"

namespace {

// Counts its rebuilds; the base clears the dirty flag in each.
class cCountingModel : public cModel {
 public:
  void Rebuild() override {
    // The base call below must stay: without it the model would still be dirty and a second
    // Prepare would count another rebuild.
    ++rebuilds;
    cModel::Rebuild();
  }
  int rebuilds = 0;
};

// Adds lookups of managed materials to the resource fixture, whose manager and captured log the
// tests below use directly.
class ModelTest : public ResourceTest {
 protected:
  cMaterial* Material(const char* name) const { return Manager()->GetMaterials().FindAs<cMaterial>(name); }
  // Counts the entries for exactly this model and subset. A correct holder gives 1; an entry left
  // behind after a replacement or registered twice shows up as a wrong number, which a plain yes
  // or no would hide.
  static int HoldersOf(cMaterial* material, const cModel* model, int32_t subset) {
    int n = 0;
    for (const sMaterialUse& use : material->GetHolders())
      if (use.model == model && use.subset == subset) ++n;
    return n;
  }
};

TEST(ModelStoreTest, VertexStoresKeepTheirContentsAndCutTheUsedPart) {
  cModel model;
  model.SetVertexFormat(cModel::kPositionColorTex);
  ASSERT_TRUE(model.SetUsedVertexCount(4, true));
  EXPECT_EQ(model.GetVertexCount(), 4);
  // One vertex takes 24 bytes: three position floats (12), the colour (4) and two texture floats
  // (8), so the store holds 96.
  EXPECT_EQ(model.GetVertexBytesReserved(), 4 * 24);
  auto* v = reinterpret_cast<sVertexColorTex*>(model.GetVertices());
  // The low byte of the colour is the vertex's index, so a later read tells which vertex is found
  // there: 0xFF000003 can only be the fourth.
  for (int i = 0; i < 4; ++i) v[i] = {static_cast<float>(i), 0, 0, 0xFF000000u + i, 0, 0};

  // Growing keeps what was there; asking for the same size changes nothing.
  ASSERT_TRUE(model.SetVertexCount(8));
  EXPECT_EQ(model.GetVertexCount(), 4) << "the used part stays";
  // The pointer is fetched again because growing may move the store; v must not be used past this
  // point.
  const uint8_t* grown = model.GetVertices();
  EXPECT_EQ(reinterpret_cast<const sVertexColorTex*>(grown)[3].color, 0xFF000003u);
  ASSERT_TRUE(model.SetVertexCount(8));
  EXPECT_EQ(model.GetVertices(), grown);

  // A used count within the store never reallocates, beyond it only with grow.
  ASSERT_TRUE(model.SetUsedVertexCount(2, true));
  EXPECT_EQ(model.GetVertices(), grown);
  // Asking for 20 without grow still succeeds. The used part ends at the 8 vertices the store has
  // room for.
  ASSERT_TRUE(model.SetUsedVertexCount(20, false));
  EXPECT_EQ(model.GetVertexCount(), 8);
  EXPECT_EQ(model.GetVertices(), grown);

  // Shrinking the store cuts the used part with it.
  ASSERT_TRUE(model.SetVertexCount(3));
  EXPECT_EQ(model.GetVertexCount(), 3);
  EXPECT_EQ(reinterpret_cast<const sVertexColorTex*>(model.GetVertices())[2].color, 0xFF000002u);
  // Another format reads the same bytes at its own stride.
  model.SetVertexFormat(cModel::kPositionColor);
  // The three vertices left take 72 bytes, and 72 / 16 in whole numbers is 4, so the count goes up
  // by one while the 8 bytes over are not counted.
  EXPECT_EQ(model.GetVertexCount(), 3 * 24 / 16);

  // Index stores follow the same rules, per subset; naming subset 2 makes it.
  model.SetUsedIndexCount(2, 6, true);
  EXPECT_EQ(model.GetSubsetCount(), 3);
  EXPECT_EQ(model.GetIndexCount(2), 6);
  EXPECT_EQ(model.GetIndexCount(1), 0);
  model.GetIndices16(2)[5] = 7;
  // SetIndexCount sizes the store only, so the used part stays at 6 and its last index must still
  // read 7 afterwards.
  model.SetIndexCount(2, 10);
  EXPECT_EQ(model.GetIndexCount(2), 6);
  EXPECT_EQ(model.GetIndices16(2)[5], 7);
  model.SetIndexCount(2, 4);
  EXPECT_EQ(model.GetIndexCount(2), 4);
  // 9 is more than the 4 indices stored and grow is off, so the used part stays at 4.
  model.SetUsedIndexCount(2, 9, false);
  EXPECT_EQ(model.GetIndexCount(2), 4);
}

TEST(ModelStoreTest, MoreVerticesThanSixteenBitIndicesNameAreRefused) {
  cLogCapture log;
  cModel model;
  model.SetVertexFormat(cModel::kPositionColor);
  ASSERT_TRUE(model.SetUsedVertexCount(16, true));
  // Compared after the refusals: an equal pointer shows that the size was checked before the store
  // was touched.
  const uint8_t* store = model.GetVertices();

  EXPECT_FALSE(model.SetVertexCount(65536));
  EXPECT_FALSE(model.SetUsedVertexCount(70000, true));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Model: Warning: Cannot size model to 65536 vertices. 16-bit indices name at most 65535.",
                             "Model: Warning: Cannot size model to 70000 vertices. 16-bit indices name at most 65535.",
                         }));
  EXPECT_EQ(model.GetVertices(), store) << "the store is left as it was";
  EXPECT_EQ(model.GetVertexCount(), 16);

  // Within the limit without grow, the used part is only cut to the store.
  EXPECT_TRUE(model.SetUsedVertexCount(70000, false));
  EXPECT_EQ(model.GetVertexCount(), 16);
  EXPECT_TRUE(model.SetVertexCount(65535));
  // Without a texture coordinate a vertex is 16 bytes, 12 for the position and 4 for the colour.
  // 65535 is the largest count taken, one below the first size refused above.
  EXPECT_EQ(model.GetVertexBytesReserved(), 65535 * 16);

  // The owning body's tags say whose model it was.
  log.Clear();
  cBody body;
  body.SetName("Hedge");
  // Allocated with TNEW because the body takes the model over; the test does not delete it.
  auto* owned = TNEW cModel();
  body.AddModel(owned);
  EXPECT_FALSE(owned->SetVertexCount(100000));
  EXPECT_EQ(log.Only(),
            "Hedge[BODY]: Warning: Cannot size model to 100000 vertices. 16-bit indices name at most 65535.");
}

TEST(ModelStoreTest, SubsetsGrowOnDemandAndAreFoundByName) {
  cModel model;
  EXPECT_EQ(model.GetSubsetCount(), 1);
  // Naming subset 5 makes every subset up to it, 0 to 5, hence six. The ones between must come up
  // empty, which the loop checks field by field.
  model.SetSubsetName(5, "bark");
  ASSERT_EQ(model.GetSubsetCount(), 6);
  for (int32_t i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(model.GetSubsetMaterial(i), nullptr);
    EXPECT_EQ(model.GetIndexCount(i), 0);
    EXPECT_FALSE(model.IsMarked(i));
    EXPECT_EQ(model.GetSubsetName(i), "");
  }
  // Subset 2 gets the name after subset 5 did, yet it is the one found: the search goes by index
  // and not by the order of naming.
  model.SetSubsetName(2, "bark");
  EXPECT_EQ(model.FindSubset("bark"), 2) << "the first of that name";
  EXPECT_EQ(model.FindSubset("leaf"), -1);
  model.EnsureSubsets(3);
  EXPECT_EQ(model.GetSubsetCount(), 6) << "never shrinks";
}

TEST(ModelStoreTest, PrepareMarksOnlyWhenAskedAndHiddenModelsKeepTheirMatrix) {
  cCountingModel model;
  model.EnsureSubsets(2);
  model.SetPosition(1, 2, 3);
  cMatrix parent;
  parent.SetTranslation({10, 0, 0});

  // The parent's 10 and the model's own 1 add up to 11 in m[12], and z stays 3. The matrix is made
  // even though marking is off. No rebuild is counted, because neither EnsureSubsets nor
  // SetPosition makes the model dirty.
  model.Prepare(parent, false);
  EXPECT_FLOAT_EQ(model.GetRenderMatrix().m[12], 11.0f);
  EXPECT_FLOAT_EQ(model.GetRenderMatrix().m[14], 3.0f);
  EXPECT_FALSE(model.IsMarked(0));
  EXPECT_EQ(model.rebuilds, 0);

  model.SetDirty();
  model.Prepare(parent, true);
  model.Prepare(parent, true);
  EXPECT_EQ(model.rebuilds, 1) << "the base clears the dirty flag";
  EXPECT_TRUE(model.IsMarked(0));
  EXPECT_TRUE(model.IsMarked(1));

  // Hidden: no matrix, no rebuild, no marks; shown again, the next Prepare counts.
  model.ClearMark(0);
  model.ClearMark(1);
  model.SetVisible(false);
  model.SetDirty();
  // The parent moves while the model is hidden. The matrix must keep the old 11 until the model is
  // shown and prepared again, and then gives 50 + 1 = 51.
  parent.SetTranslation({50, 0, 0});
  model.Prepare(parent, true);
  EXPECT_FLOAT_EQ(model.GetRenderMatrix().m[12], 11.0f);
  EXPECT_FALSE(model.IsMarked(0));
  EXPECT_EQ(model.rebuilds, 1);
  model.SetVisible(true);
  // The dirty flag set while hidden has survived the skipped Prepare, so this call does the
  // rebuild that was put off and the count goes from 1 to 2.
  model.Prepare(parent, true);
  EXPECT_FLOAT_EQ(model.GetRenderMatrix().m[12], 51.0f);
  EXPECT_TRUE(model.IsMarked(1));
  EXPECT_EQ(model.rebuilds, 2);
}

// One step of a fade: what is asked, and the colour and state after it.
struct sFadeStep {
  // kSet and kFade read color; kUpdate reads only seconds, so its rows give 0 for the colour.
  enum eAction { kSet, kFade, kUpdate } action;
  uint32_t color;  // for kSet and kFade
  float seconds;   // the fade's time, or the update's step
  uint32_t after;
  bool fading;
  bool dirty;  // the model became dirty in this step
};

// The steps run in order on one model, so the outcome of a row depends on the rows above it.
struct sFadeCase {
  const char* name;
  uint32_t start;
  std::vector<sFadeStep> steps;
};

TEST(ModelFadeTest, FadesBlendPerChannelAndLandExactlyOnTheirTarget) {
  using S = sFadeStep;
  // In the shortened fade, a quarter of 2 seconds takes white to 191.25, or BF, and alpha from 255
  // towards 1 to 191.5, or C0. Asking for 5 seconds changes nothing, as 1.5 are left. Asking for
  // 0.5 cuts the time left but not the length, so the colour leaps at the next step: 0.25 of 2
  // seconds left is an eighth, and 255 / 8 rounds to 32, or 20. In the ten-step case 0.1 has no
  // exact binary value, so the last step must land on the target without relying on an exact sum.
  const sFadeCase cases[] = {
      {"from no colour to white",
       0,
       {{S::kFade, 0xFFFFFFFF, 1.0f, 0, true, false},
        // Halfway from black with alpha 1: 128.5 and 127.5, to the nearest step.
        {S::kUpdate, 0, 0.5f, 0x80808080, true, true},
        // Overshooting ends on the target itself.
        {S::kUpdate, 0, 0.75f, 0xFFFFFFFF, false, true},
        {S::kUpdate, 0, 0.5f, 0xFFFFFFFF, false, false}}},
      {"ten steps of a tenth land on the tenth",
       0xFF000000,
       {{S::kFade, 0xFF0000FF, 1.0f, 0xFF000000, true, false},
        {S::kUpdate, 0, 0.1f, 0xFF00001A, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF000033, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF00004D, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF000066, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF000080, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF000099, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF0000B3, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF0000CC, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF0000E6, true, true},
        {S::kUpdate, 0, 0.1f, 0xFF0000FF, false, true}}},
      {"a fade to 0 aims at black with alpha 1; asking again only shortens it",
       0xFFFFFFFF,
       {{S::kFade, 0, 2.0f, 0xFFFFFFFF, true, false},
        {S::kUpdate, 0, 0.5f, 0xC0BFBFBF, true, true},
        {S::kFade, 0, 5.0f, 0xC0BFBFBF, true, false},
        {S::kFade, 0, 0.5f, 0xC0BFBFBF, true, false},
        {S::kUpdate, 0, 0.25f, 0x21202020, true, true},
        {S::kUpdate, 0, 0.25f, 0x01000000, false, true}}},
      {"a new target starts from the colour reached",
       0xFF000000,
       {{S::kFade, 0xFFFF0000, 1.0f, 0xFF000000, true, false},
        {S::kUpdate, 0, 0.5f, 0xFF800000, true, true},
        {S::kFade, 0xFF00FF00, 1.0f, 0xFF800000, true, false},
        {S::kUpdate, 0, 1.0f, 0xFF00FF00, false, true}}},
      {"setting the current colour cancels without dirtying",
       0xFF102030,
       {{S::kFade, 0xFFFFFFFF, 1.0f, 0xFF102030, true, false},
        {S::kSet, 0xFF102030, 0, 0xFF102030, false, false},
        {S::kUpdate, 0, 1.0f, 0xFF102030, false, false},
        {S::kSet, 0xFF102031, 0, 0xFF102031, false, true}}},
      {"no time takes the colour at once",
       0xFF000000,
       {{S::kFade, 0xFF00FF00, 0.0f, 0xFF00FF00, false, true},
        {S::kFade, 0, -1.0f, 0x01000000, false, true},
        {S::kUpdate, 0, 1.0f, 0x01000000, false, false}}},
      {"a step of no time or back in time",
       0xFF000000,
       {{S::kFade, 0xFFFFFFFF, 1.0f, 0xFF000000, true, false},
        // At no time into the fade the colour is still its start.
        {S::kUpdate, 0, 0.0f, 0xFF000000, true, false},
        {S::kUpdate, 0, -0.5f, 0xFF000000, true, false},
        {S::kUpdate, 0, 2.0f, 0xFFFFFFFF, false, true}}},
  };
  for (const sFadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    cModel model;
    model.SetColor(c.start);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const sFadeStep& s = c.steps[i];
      // A flag left by SetColor or by the step before would otherwise pass for this step's own, so
      // each step has to start from a model that is not dirty.
      model.Prepare(cMatrix(), false);  // clears the dirty flag
      ASSERT_FALSE(model.IsDirty());
      if (s.action == S::kSet)
        model.SetColor(s.color);
      else if (s.action == S::kFade)
        model.FadeColor(s.color, s.seconds);
      else
        model.Update(s.seconds);
      EXPECT_EQ(model.GetColor(), s.after) << std::hex << model.GetColor();
      EXPECT_EQ(model.IsFading(), s.fading);
      EXPECT_EQ(model.IsDirty(), s.dirty);
    }
  }
}

TEST_F(ModelTest, MaterialsByNameFallBackToTheDefaultAndAreHeld) {
  cModel model;
  model.EnsureSubsets(3);
  cMaterial* fallback = Material("SYSTEM/default");
  cMaterial* lighted = Material("SYSTEM/lighted");
  ASSERT_NE(fallback, nullptr);
  ASSERT_NE(lighted, nullptr);
  // The default may have other holders already, so later counts are compared with this number and
  // not with zero.
  const int32_t before = fallback->GetHolders().GetCount();

  // An empty name and an unknown one both end at the default, and each adds its own holder entry,
  // which makes the two more expected below.
  model.SetMaterial(0, "");
  model.SetMaterial(1, "Bugs/nowhere");
  model.SetMaterial(2, "SYSTEM/lighted");
  EXPECT_EQ(model.GetSubsetMaterial(0), fallback);
  EXPECT_EQ(model.GetSubsetMaterial(1), fallback);
  EXPECT_EQ(model.GetSubsetMaterial(2), lighted);
  EXPECT_EQ(fallback->GetHolders().GetCount(), before + 2);
  EXPECT_EQ(HoldersOf(lighted, &model, 2), 1);

  // Replacing gives up the old holder entry; only the first subset of a name changes.
  model.SetSubsetName(0, "bark");
  model.SetSubsetName(2, "bark");
  model.ReplaceMaterial("bark", "SYSTEM/lighted");
  // No subset is called leaf, so this call must change nothing.
  model.ReplaceMaterial("leaf", "SYSTEM/lighted");
  EXPECT_EQ(model.GetSubsetMaterial(0), lighted);
  EXPECT_EQ(HoldersOf(fallback, &model, 0), 0);
  EXPECT_EQ(HoldersOf(lighted, &model, 0), 1);
  EXPECT_EQ(model.GetSubsetMaterial(1), fallback);

  model.SetAllMaterials("SYSTEM/default");
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(model.GetSubsetMaterial(i), fallback);
  EXPECT_EQ(lighted->GetHolders().GetCount(), 0);

  // Without the default material an unknown name leaves the subset alone.
  cModel other;
  other.SetMaterial(0, "SYSTEM/lighted");
  // Gives up the three entries on the default before it is destroyed without force. The pointer
  // fallback is not used after the destruction.
  model.Clear();
  EXPECT_EQ(fallback->GetHolders().GetCount(), before);
  ASSERT_TRUE(Manager()->DestroyMaterial(fallback, false));
  other.SetMaterial(0, "Bugs/nowhere");
  EXPECT_EQ(other.GetSubsetMaterial(0), lighted);
  // The default's own name is now an unknown one too, and with nothing to fall back to the subset
  // keeps what it has.
  other.SetMaterial(0, "SYSTEM/default");
  EXPECT_EQ(other.GetSubsetMaterial(0), lighted);
}

TEST_F(ModelTest, UnmanagedMaterialsAreStoredWithoutAHolderAndReleasedWithAWarning) {
  cModel model;
  // A local that the manager does not know, so there is no holder list to enter it in; the model
  // just keeps the pointer.
  cMaterial loose;
  loose.SetName("loose");
  model.EnsureSubsets(2);
  model.ApplyMaterial(&loose);
  EXPECT_EQ(model.GetSubsetMaterial(0), &loose);
  EXPECT_EQ(model.GetSubsetMaterial(1), &loose);
  EXPECT_EQ(loose.GetHolders().GetCount(), 0);
  EXPECT_TRUE(log.Entries().empty()) << log.Only();

  // Replacing the material releases the old one through the manager, and that is where the single
  // warning comes from.
  model.SetMaterial(1, "SYSTEM/lighted");
  EXPECT_EQ(log.Only(), "ResourceManager[RESOURCEMANAGER]: Warning: Cannot release material 'loose'. Not managed.");
  EXPECT_EQ(model.GetSubsetMaterial(1), Material("SYSTEM/lighted"));
  // Must come before the end of the test: loose is declared after model and so destroyed first,
  // and the model would be left pointing at it.
  model.ReleaseSubsetMaterial(0);
  EXPECT_EQ(model.GetSubsetMaterial(0), nullptr);
}

TEST_F(ModelTest, TexturesAreHeldPerStageAndClearGivesThemUp) {
  // On the heap, so the delete at the end can be watched through the log.
  auto* model = TNEW cModel();
  model->EnsureSubsets(3);
  model->SetTexture(0, 0, "bark");
  cTexture* bark = Manager()->GetTexture("bark", false);
  ASSERT_NE(bark, nullptr);
  EXPECT_EQ(model->GetSubsetTexture(0, 0), bark);
  model->SetTexture(1, 2, "bark");
  model->SetSubsetTexture(2, 9, bark);  // no such stage
  EXPECT_EQ(model->GetSubsetTexture(2, 9), nullptr);
  // The two entries are subset 0 stage 0 and subset 1 stage 2. The call with stage 9 must not have
  // added a third.
  EXPECT_EQ(bark->GetModelHolders().GetCount(), 2);

  model->SetAllTextures("moss", 1);
  cTexture* moss = Manager()->GetTexture("moss", false);
  ASSERT_NE(moss, nullptr);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(model->GetSubsetTexture(i, 1), moss);
  EXPECT_EQ(moss->GetModelHolders().GetCount(), 3);

  // Replacing a stage gives up the old entry.
  model->SetSubsetTexture(1, 2, moss);
  EXPECT_EQ(bark->GetModelHolders().GetCount(), 1);
  model->SetTextureOnAllSubsets(moss);
  EXPECT_EQ(bark->GetModelHolders().GetCount(), 0);
  // Seven entries: three at stage 1, one at stage 2 of subset 1, and three at stage 0, where
  // SetTextureOnAllSubsets also displaced the last use of bark.
  EXPECT_EQ(moss->GetModelHolders().GetCount(), 7);

  // Clear gives up every holder entry, so collection may take the textures.
  model->SetMaterial(0, "SYSTEM/lighted");
  model->Clear();
  EXPECT_EQ(model->GetSubsetCount(), 1);
  EXPECT_EQ(model->GetSubsetTexture(0, 1), nullptr);
  EXPECT_EQ(moss->GetModelHolders().GetCount(), 0);
  EXPECT_EQ(Material("SYSTEM/lighted")->GetHolders().GetCount(), 0);
  EXPECT_EQ(model->GetVertexBytesReserved(), 0);
  // With no holder left moss is collected, and the pointer moss is dead from here on. The lookup
  // below passes false, so it only looks and does not make the texture again.
  Manager()->CollectGarbage();
  EXPECT_EQ(Manager()->GetTexture("moss", false), nullptr);

  // A texture destroyed by force while the model still uses it is forgotten by the model.
  model->SetTexture(0, 3, "bark");
  EXPECT_TRUE(Manager()->DestroyTexture(Manager()->GetTexture("bark", false), true));
  EXPECT_EQ(model->GetSubsetTexture(0, 3), nullptr);
  // Drops whatever the forced destruction logged. A line after this can come only from the delete,
  // if the model tried to release the texture it should have forgotten.
  log.Clear();
  delete model;
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

}  // namespace
