/*
 * Checks a layer's camera, its list of root bodies, its target flag and the setup of a directional
 * light. Bodies that write to a shared journal show the order in which the layer's update reaches
 * them, and a model that sets a flag when destroyed shows who owns it. The headless platform is
 * installed for each test, but a renderer is started only where the window's size matters, so the
 * layer is also seen without a screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "scene/cBody.h"

namespace {

// Writes what reached it into a shared journal.
class cJournalBody : public cBody {
 public:
  // Keeps a reference to the journal, so the vector must outlive the body.
  cJournalBody(const char* name, std::vector<std::string>& journal) : m_Journal(journal) { SetName(name); }
  void Update(float t, float dt) override {
    // Written before the base call, so a parent's entry would come ahead of anything its children
    // write.
    m_Journal.push_back(std::string(GetName().GetText()) + " update " + std::to_string(t) + " " + std::to_string(dt));
    cBody::Update(t, dt);
  }
  void Transform(const cMatrix& parent, bool force) override {
    m_Journal.push_back(std::string(GetName().GetText()) + " transform" + (force ? " marking" : ""));
    cBody::Transform(parent, force);
  }

 private:
  std::vector<std::string>& m_Journal;
};

class cDyingModel : public cModel {
 public:
  // The flag is set through a reference and must outlive the model; its test declares it outside
  // the block that destroys the layer.
  explicit cDyingModel(bool& gone) : m_Gone(gone) {}
  ~cDyingModel() override { m_Gone = true; }

 private:
  bool& m_Gone;
};

// Where a point lands in clip space, divided by w.
cVector Project(const cMatrix& m, float x, float y, float z) {
  // Points are row vectors, so w comes from elements 3, 7, 11 and 15, and the translation sits in
  // 12 to 14. An orthographic matrix gives w = 1, which leaves the division without effect.
  const float w = x * m.m[3] + y * m.m[7] + z * m.m[11] + m.m[15];
  return {(x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12]) / w, (x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13]) / w,
          (x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]) / w};
}

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // Kept out of SetUp so that a test can update a layer before any screen exists. Create must come
  // before InitDevice. A failed ASSERT leaves only this helper, not the test that called it.
  void StartRenderer(int32_t width, int32_t height) {
    ASSERT_TRUE(renderer.Create());
    sScreenRequest request;
    request.width = width;
    request.height = height;
    request.windowed = true;
    ASSERT_TRUE(renderer.InitDevice(request));
  }
  // Element 5 is the cotangent of half the view angle and element 0 is the same divided by the
  // aspect, so their quotient is width over height whatever the angle.
  static float AspectOf(const cMatrix& projection) { return projection.m[5] / projection.m[0]; }

  // Declared before the renderer so that it is destroyed after it, as members go in reverse order.
  cHeadlessPlatform platform;
  cRenderer renderer;
  std::vector<std::string> journal;
};

TEST_F(LayerTest, ANewLayerSortsAtAThousandWithASixtyDegreeCamera) {
  cLayer layer;
  EXPECT_EQ(layer.GetSortKey(), 1000);
  EXPECT_EQ(layer.GetType(), "UNKNOWN");
  cMatrix expected;
  // The angle is pi / 3 in radians, with aspect 1.6, near plane 1 and far plane 1000.
  ASSERT_TRUE(MatrixPerspective(expected, 1.0471976f, 1.6f, 1.0f, 1000.0f));
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(layer.GetProjection().m[i], expected.m[i]) << i;
  EXPECT_EQ(layer.GetProjectionMode(), cLayer::kScreenPerspective);
  EXPECT_TRUE(layer.IsEnabled());
  EXPECT_EQ(layer.GetLights(), nullptr);
  EXPECT_EQ(layer.GetFogColor(), 0xFFFFFFFFu);
}

TEST_F(LayerTest, TheScreenPerspectiveFollowsTheWindowAndOrthographicStays) {
  cLayer layer;
  layer.Update(0.1f);
  EXPECT_FLOAT_EQ(AspectOf(layer.GetProjection()), 1.6f) << "without a screen it keeps what it had";

  platform.GetDisplay().SetFullScreenArea(1600, 1200);  // room for a 1000 x 500 window
  StartRenderer(640, 480);
  layer.Update(0.1f);
  EXPECT_NEAR(AspectOf(layer.GetProjection()), 640.0f / 480.0f, 1e-5f);
  // The layer is not told of the new size; its next update must pick it up, giving 1000 / 500 = 2.
  renderer.SetScreenSize(1000, 500);
  layer.Update(0.1f);
  EXPECT_NEAR(AspectOf(layer.GetProjection()), 2.0f, 1e-5f);

  // y grows downward from the origin given; the camera goes back to identity.
  layer.GetView().SetTranslation({5, 5, 5});
  // An 800 by 600 area with its origin at (100, 50) runs from (-100, -50) to (700, 550), with its
  // middle at (300, 250). Those are the three points projected below.
  layer.SetOrtho(800, 600, 100, 50);
  EXPECT_EQ(layer.GetProjectionMode(), cLayer::kOrthographic);
  EXPECT_FLOAT_EQ(layer.GetView().m[12], 0.0f);
  // In orthographic mode an update must leave the projection alone, although a screen is present.
  layer.Update(0.1f);
  const cVector topLeft = Project(layer.GetProjection(), -100, -50, 0);
  const cVector bottomRight = Project(layer.GetProjection(), 700, 550, 0);
  EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
  EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
  EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
  EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
  const cVector middle = Project(layer.GetProjection(), 300, 250, 0);
  EXPECT_NEAR(middle.x, 0.0f, 1e-5f);
  EXPECT_NEAR(middle.y, 0.0f, 1e-5f);
  // Depth has to land between 0 and 1, or geometry at z = 0 would be clipped.
  EXPECT_GE(middle.z, 0.0f);
  EXPECT_LE(middle.z, 1.0f);
}

TEST_F(LayerTest, BodiesAreUpdatedThenTransformedOnlyWhenAskedAndEnabled) {
  cLayer layer;
  cJournalBody a("a", journal), b("b", journal);
  layer.AddBody(&a);
  layer.AddBody(&b);
  layer.Update(0.25f);
  EXPECT_TRUE(journal.empty()) << "body updates are off by default";

  layer.EnableBodyUpdates();
  layer.Update(0.25f);
  // Every body is updated before the first is transformed, so a transform sees what all the
  // updates changed. Both numbers are the step itself: 0.25 although this is the second call, and
  // zero once paused, so the first is no running total.
  EXPECT_EQ(journal, (std::vector<std::string>{"a update 0.250000 0.250000", "b update 0.250000 0.250000",
                                               "a transform marking", "b transform marking"}));

  // Paused: the time stands still, but the bodies are still placed and marked.
  journal.clear();
  layer.SetPaused(true);
  layer.Update(0.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a update 0.000000 0.000000", "b update 0.000000 0.000000",
                                               "a transform marking", "b transform marking"}));

  journal.clear();
  layer.SetEnabled(false);
  layer.Update(0.25f);
  EXPECT_TRUE(journal.empty());
}

TEST_F(LayerTest, RootListsAndTheBodiesTheLayerMakes) {
  bool gone = false;
  {
    cLayer layer;
    cBody body;
    layer.AddBody(&body);
    // The list does not filter duplicates: this body counts twice, and the model's wrapper makes
    // three entries.
    layer.AddBody(&body);
    auto* model = TNEW cDyingModel(gone);
    // The layer makes a parentless body around the model and keeps ownership of it apart from the
    // list, so emptying the list does not end its life.
    cBody* wrapper = layer.AddModel(model);
    ASSERT_EQ(layer.GetBodyCount(), 3);
    EXPECT_EQ(layer.GetBody(2), wrapper);
    EXPECT_EQ(wrapper->GetModelCount(), 1);
    EXPECT_EQ(model->GetOwner(), wrapper);
    EXPECT_TRUE(wrapper->IsSaveable());
    EXPECT_EQ(wrapper->GetParent(), nullptr);

    // Every entry of a body goes; a body not listed changes nothing.
    layer.RemoveBody(&body);
    // Three entries less the two of this body leave the wrapper.
    EXPECT_EQ(layer.GetBodyCount(), 1);
    cBody stranger;
    layer.RemoveBody(&stranger);
    EXPECT_EQ(layer.GetBodyCount(), 1);
    layer.ClearBodies();
    EXPECT_EQ(layer.GetBodyCount(), 0);
    EXPECT_FALSE(gone) << "clearing deletes nothing";
  }
  EXPECT_TRUE(gone) << "the wrapper body and its model go with the layer";
}

TEST_F(LayerTest, ATargetSetsTheCopyFlagAndNoTargetClearsIt) {
  cLayer layer;
  cTexture texture;
  layer.SetTarget(&texture);
  EXPECT_EQ(layer.GetTarget(), &texture);
  EXPECT_TRUE(layer.IsCopyTarget());
  // The copy flag follows the target in both directions, so it must not stay set once the target
  // is gone.
  layer.SetTarget(nullptr);
  EXPECT_FALSE(layer.IsCopyTarget());
}

TEST_F(LayerTest, ADirectionalLightIsWhiteWithItsDirectionNormalised) {
  cLight light;
  // Set up as a point light first, so that a leftover colour or intensity would show after the
  // switch.
  light.SetPoint(1, 2, 3, 0xFF102030, 2.0f, 15.0f);
  // The length of (0, 3, -4) is 5, which gives (0, 0.6, -0.8).
  light.SetDirectional(0, 3, -4, 0.5f);
  EXPECT_EQ(light.m_Kind, cLight::kDirectional);
  EXPECT_FLOAT_EQ(light.m_Direction.x, 0.0f);
  EXPECT_FLOAT_EQ(light.m_Direction.y, 0.6f);
  EXPECT_FLOAT_EQ(light.m_Direction.z, -0.8f);
  EXPECT_EQ(light.m_Color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(light.m_Intensity, 0.5f);
}

}  // namespace
