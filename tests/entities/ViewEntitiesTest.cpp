// What the field is seen and lit by, and what the pointer picks in it: the
// camera settling where the world places it, the light's flashes, and the
// picking ray with the detector spheres.

#include <cmath>

#include "entities/ceCamera.h"
#include "entities/ceLight.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceMouseRayCast.h"
#include "game/WorldFixture.h"
#include "graphics/cLayer.h"
#include "platform/headless/cHeadlessDevice.h"
#include "scene/cPhysicsWorld.h"

namespace {

class ViewEntitiesTest : public WorldFixture {};

TEST_F(ViewEntitiesTest, TheCameraSettlesOnTheWorldsPlacementForACentredPointer) {
  AddUser("config.tsc", Lines({"screensize 320 200", "fullscreen 0"}));  // 1920 units across
  Start();
  LoadAndPlay("LoadLevel fixture");
  ExecuteLine(game->GetLevel(), "start");
  ceCamera* camera = World()->GetCamera();
  Ui()->SetMousePosition(160, 100);
  for (int i = 0; i < 300; ++i) Step(0.05f);
  const cVector eye{-42.0f, 38.0f, -56.0f}, lookAt{-10.0f, 2.0f, -10.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR((&camera->GetPosition().x)[i], (&eye.x)[i], 0.05f) << i;
    EXPECT_NEAR((&camera->GetLookAtPoint().x)[i], (&lookAt.x)[i], 0.05f) << i;
  }
  // It looks from there at that point: the view's third column.
  const cMatrix& m = camera->GetLocalMatrix();
  cVector to;
  VectorSubtract(to, lookAt, eye);
  VectorNormalize(to);
  EXPECT_NEAR(VectorDot({m.m[2], m.m[6], m.m[10]}, to), 1.0f, 1e-4f);
  // And the world's layer sees it so: the eye goes to the view's origin.
  cVector seen = camera->GetPosition();
  VectorTransformInPlace(seen, World()->GetLayer()->GetView());
  EXPECT_NEAR(VectorLength(seen), 0.0f, 1e-3f);
}

TEST_F(ViewEntitiesTest, AFlashRisesAndFallsByItsModeAndEndsDark) {
  Start();
  struct sSample {
    float at;  // seconds into the flash
    float k;   // share of the full intensity and range
  };
  struct sCase {
    int32_t mode;
    std::vector<sSample> samples;
  };
  const sCase cases[] = {
      {ceLight::kFlashQuickRise, {{0.075f, 1.0f / 3.0f}, {0.225f, 1.0f}, {0.6f, 0.7058824f}, {1.2f, 0.2352941f}}},
      {ceLight::kFlashTriangle, {{0.375f, 0.5f}, {0.75f, 1.0f}, {1.125f, 0.5f}}},
      {ceLight::kFlashFade, {{0.0f, 1.0f}, {0.75f, 0.5f}}},
  };
  for (const sCase& c : cases) {
    ceLight light;
    light.SetPosition(3.0f, 4.0f, -10.0f);
    light.Flash(c.mode, 0xFFFF8000u, 2.0f, 100.0f, 1.5f);
    float time = 0.0f;
    for (const sSample& s : c.samples) {
      // Frames of 0.025 s up to the sample, each given to the light as its frame time.
      while (time + 1e-4f < s.at) {
        light.Update(0.0f, 0.025f);
        time += 0.025f;
      }
      if (s.at == 0.0f) {
        EXPECT_EQ(light.GetLightData().m_Kind, cLight::kPoint) << "a fade is bright at once";
      } else {
        ASSERT_EQ(light.GetLightData().m_Kind, cLight::kPoint) << c.mode << " at " << s.at;
      }
      EXPECT_NEAR(light.GetLightData().m_Intensity, 2.0f * s.k, 1e-3f) << c.mode << " at " << s.at;
      EXPECT_NEAR(light.GetLightData().m_Radius, 100.0f * s.k, 0.05f) << c.mode << " at " << s.at;
      EXPECT_EQ(light.GetLightData().m_Color, 0xFFFF8000u);
    }
    // A frame of no time moves no flash on; the record still follows the body.
    const float left = light.GetFlashTime();
    light.SetPosition(7.0f, 4.0f, -10.0f);
    light.Update(0.01f, 0.0f);
    EXPECT_FLOAT_EQ(light.GetFlashTime(), left);
    EXPECT_FLOAT_EQ(light.GetLightData().m_Position.x, 7.0f);
    while (time + 1e-4f < 1.5f) {
      light.Update(0.0f, 0.025f);
      time += 0.025f;
    }
    EXPECT_EQ(light.GetLightData().m_Kind, cLight::kOff) << c.mode << ": over at 1.5 s";
    EXPECT_FALSE(light.IsFlashing());
  }

  // A new flash starts its envelope again with its own values.
  ceLight light;
  light.Flash(ceLight::kFlashTriangle, 0xFFFFFFFFu, 1.0f, 50.0f, 1.0f);
  light.Update(0.0f, 0.5f);
  light.Flash(ceLight::kFlashFade, 0xFF0000FFu, 4.0f, 20.0f, 2.0f);
  EXPECT_FLOAT_EQ(light.GetLightData().m_Intensity, 4.0f);
  EXPECT_FLOAT_EQ(light.GetFlashTime(), 2.0f);
}

TEST_F(ViewEntitiesTest, TheRayRunsThroughThePointerAndPicksTheNearestSphereOneStepLate) {
  Start();  // a window of 320 x 240: 1600 units across
  cLayer layer;
  // Seen from (5, 6, 7), looking along +z.
  layer.GetView().SetTranslation({-5.0f, -6.0f, -7.0f});
  cPhysicsWorld physics;
  ceMouseRayCast ray;
  ray.SetLayer(&layer);
  ray.SetMousePosition({800.0f, 600.0f, 0.0f});
  ceMouseDetectorSphere nearer, farther, twin;
  for (ceMouseDetectorSphere* sphere : {&nearer, &farther, &twin}) {
    sphere->SetRadius(10.0f);
    sphere->AddCollisionGroup("Rays");  // they overlap, and must not push each other apart
  }
  nearer.SetName("nearer");
  farther.SetName("farther");
  twin.SetName("twin");
  nearer.SetPosition(5.0f, 6.0f, 100.0f);
  farther.SetPosition(5.0f, 6.0f, 108.0f);
  twin.SetPosition(5.0f, 6.0f, 500.0f);
  // Their world boxes follow them in their updates.
  const auto place = [&] {
    for (ceMouseDetectorSphere* sphere : {&nearer, &farther, &twin}) sphere->Update(0.0f, 0.0f);
  };
  place();
  physics.Add(&ray);
  physics.Add(&farther);
  physics.Add(&nearer);

  // Aimed, with no contacts found yet: straight along the view from depth 10 to 1000.
  ray.Update(0.01f, 0.0f);
  EXPECT_FLOAT_EQ(ray.GetPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(ray.GetPosition().y, 6.0f);
  EXPECT_FLOAT_EQ(ray.GetPosition().z, 17.0f);
  EXPECT_FLOAT_EQ(ray.GetEnd().z, 1007.0f);
  EXPECT_FLOAT_EQ(ray.GetEnd().x, 5.0f);
  EXPECT_EQ(ray.GetPickedBody(), nullptr);
  physics.Step();
  ray.Update(0.01f, 0.0f);
  EXPECT_EQ(ray.GetPickedBody(), &nearer);
  // Where it meets a body it touches, in world space; nowhere for one it misses.
  const cVector* met = ray.GetContactPoint(&nearer);
  ASSERT_NE(met, nullptr);
  EXPECT_LE(VectorDistanceSquared(*met, nearer.GetPosition()), 100.0f + 1e-2f);
  EXPECT_EQ(ray.GetContactPoint(&twin), nullptr);
  EXPECT_EQ(ray.GetContactPoint(nullptr), nullptr);

  // A ray with filter groups picks only their members; a name is listed once.
  ceMouseRayCast chooser;
  chooser.SetLayer(&layer);
  chooser.SetMousePosition({800.0f, 600.0f, 0.0f});
  chooser.AddFilterGroup("Chosen");
  chooser.AddFilterGroup("Chosen");
  EXPECT_EQ(chooser.GetFilterGroups().GetCount(), 1);
  physics.Add(&chooser);
  chooser.Update(0.01f, 0.0f);
  physics.Step();
  chooser.Update(0.01f, 0.0f);
  EXPECT_EQ(chooser.GetPickedBody(), nullptr);
  farther.JoinGroup("Chosen");
  chooser.Update(0.01f, 0.0f);
  EXPECT_EQ(chooser.GetPickedBody(), &farther) << "the nearer one is no member";
  farther.LeaveGroup("Chosen");
  physics.Remove(&chooser);

  // Aimed away, the ray still picks by the contacts of the placement before.
  ray.SetMousePosition({0.0f, 0.0f, 0.0f});
  ray.Update(0.01f, 0.0f);
  EXPECT_LT(ray.GetEnd().x, 5.0f);
  EXPECT_EQ(ray.GetPickedBody(), &nearer);
  physics.Step();
  ray.Update(0.01f, 0.0f);
  EXPECT_EQ(ray.GetPickedBody(), nullptr);

  // Two spheres at one distance: the first met in the contacts wins.
  ray.SetMousePosition({800.0f, 600.0f, 0.0f});
  farther.SetPosition(5.0f, 6.0f, 500.0f);
  nearer.SetPosition(5.0f, 6.0f, 900.0f);
  place();
  physics.Add(&twin);
  ray.Update(0.01f, 0.0f);
  physics.Step();
  ray.Update(0.01f, 0.0f);
  ASSERT_EQ(ray.GetContactCount(), 3);
  cBody* first = nullptr;
  for (int32_t i = 0; i < ray.GetContactCount() && !first; ++i) {
    cBody* other = ray.GetContact(i).GetOther(&ray);
    if (other != &nearer) first = other;
  }
  EXPECT_EQ(ray.GetPickedBody(), first);

  // Without a layer, or with a view that has no inverse, the ray neither moves nor picks anew.
  cBody* kept = ray.GetPickedBody();
  const cVector start = ray.GetPosition();
  layer.GetView() = cMatrix();
  for (float& e : layer.GetView().m) e = 0.0f;
  physics.Remove(&twin);
  physics.Remove(&farther);
  physics.Step();
  ray.Update(0.01f, 0.0f);
  EXPECT_EQ(ray.GetPickedBody(), kept);
  EXPECT_FLOAT_EQ(ray.GetPosition().z, start.z);
  EXPECT_TRUE(std::isfinite(ray.GetEnd().x));
  ray.SetLayer(nullptr);
  ray.Update(0.01f, 0.0f);
  EXPECT_EQ(ray.GetPickedBody(), kept);
  physics.Remove(&ray);
  physics.Remove(&nearer);

  // A click is taken once.
  nearer.SetClicked();
  EXPECT_TRUE(nearer.WasClicked());
  EXPECT_FALSE(nearer.WasClicked());
}

}  // namespace
