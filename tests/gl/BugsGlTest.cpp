// The seven bugs of the generated data drawn by the renderer in a real
// window: loaded from the build's converted Data/, idling, lit by two
// directional lights and textured with their painted atlases. Probe pixels
// find each bug in its own colours, darker with the lights off; the picture
// is written for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "cRealPlatform.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cRenderer.h"
#include "support/LogCapture.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr float kFieldOfView = 1.0471976f;
constexpr uint32_t kSky = 0xFFB8D8F0;

// The camera in front of the row of bugs and a little above it (z is down).
const cVector kEye{0, 22, -7};
const cVector kTarget{0, 0, -1.2f};

cVector Sub(cVector a, cVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot3(cVector a, cVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
cVector Unit(cVector a) {
  const float l = std::sqrt(Dot3(a, a));
  return {a.x / l, a.y / l, a.z / l};
}
cVector Cross3(cVector a, cVector b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A view looking from the eye at the target, the world's up (-z) up on screen.
cMatrix LookAt(cVector eye, cVector target) {
  const cVector z = Unit(Sub(target, eye));
  const cVector x = Unit(Cross3({0, 0, -1}, z));
  const cVector y = Cross3(z, x);
  cMatrix m;
  const cVector axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.m[0 * 4 + c] = c == 0 ? x.x : c == 1 ? y.x : z.x;
    m.m[1 * 4 + c] = c == 0 ? x.y : c == 1 ? y.y : z.y;
    m.m[2 * 4 + c] = c == 0 ? x.z : c == 1 ? y.z : z.z;
    m.m[3 * 4 + c] = -Dot3(axes[c], eye);
  }
  return m;
}

struct sBug {
  const char* kind;
  float x;     // place in the row
  float lift;  // flyers hover above the ground
  bool (*looks)(int r, int g, int b);
};

bool Yellow(int r, int g, int b) { return r > b + 60 && g > b + 30; }
bool Black(int r, int g, int b) { return r < 90 && g < 80 && b < 80; }
bool Blue(int r, int g, int b) { return b > r + 30 && b > g; }
bool Green(int r, int g, int b) { return g > r + 20 && g > b + 30; }

// Seen from the front, the world's +x lies on the left of the picture.
const sBug kBugs[] = {
    {"bee", 15, 2.5f, Yellow},        {"bee_smart", 10, 2.5f, Yellow}, {"bee_strong", 5, 2.5f, Yellow},
    {"bee_queen", 0, 2.5f, Yellow},   {"bumblebee", -5.2f, 2.5f, Black}, {"runner", -10.5f, 0, Blue},
    {"caterpillar", -15.5f, 0, Green},
};

class BugsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    // The game's data, as the build generated and converted it.
    std::filesystem::current_path(TESK_BUILD_FOLDER);
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
  }
  void TearDown() override {
    delete world;
    renderer.Shutdown();
    real.Uninstall();
  }

  void Draw() {
    renderer.Render(0.02f);
    real.sdl.GetDisplay().PumpEvents();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cRenderer::GetDevice()->CaptureBackBuffer(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }

  // Where a world point lands in pixels.
  void Project(cVector p, const cMatrix& view, int& px, int& py) const {
    const float vx = p.x * view.m[0] + p.y * view.m[4] + p.z * view.m[8] + view.m[12];
    const float vy = p.x * view.m[1] + p.y * view.m[5] + p.z * view.m[9] + view.m[13];
    const float vz = p.x * view.m[2] + p.y * view.m[6] + p.z * view.m[10] + view.m[14];
    const float cot = 1.0f / std::tan(kFieldOfView / 2.0f);
    px = static_cast<int>((cot / (static_cast<float>(kWidth) / kHeight) * vx / vz + 1.0f) * 0.5f * kWidth);
    py = static_cast<int>((1.0f - cot * vy / vz) * 0.5f * kHeight);
  }

  // The pixels of the picture near (x, y) that pass the test, and the summed
  // brightness of all that are not sky.
  static int Matching(const std::vector<uint32_t>& picture, int x, int y, int reach, bool (*looks)(int, int, int),
                      int& brightness) {
    int count = 0;
    brightness = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        if (x + dx < 0 || y + dy < 0 || x + dx >= kWidth || y + dy >= kHeight) continue;
        const uint32_t p = picture[static_cast<size_t>(y + dy) * kWidth + x + dx];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if ((p & 0xFFFFFF) == (kSky & 0xFFFFFF)) continue;
        brightness += r + g + b;
        count += looks(r, g, b);
      }
    }
    return count;
  }

  cRealPlatform real;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
  cLayer* world = nullptr;
  std::vector<uint32_t> frame;
};

TEST_F(BugsGlTest, TheSevenBugsStandInARowLitAndPainted) {
  ASSERT_TRUE(renderer.Create());
  sScreenRequest request;
  request.title = "Kestrova: Velloran";
  request.width = kWidth;
  request.height = kHeight;
  request.windowed = true;
  ASSERT_TRUE(renderer.InitDevice(request));

  world = TNEW cLayer();
  world->SetSortKey(128);
  world->EnableBodyUpdates();
  world->SetClearColor(kSky);
  const cMatrix view = LookAt(kEye, kTarget);
  world->GetView() = view;
  // A warm key light from the front left, a cool fill from the right.
  cLight key, fill;
  key.SetDirectional(0.45f, -0.55f, 0.7f, 0.62f);
  fill.SetDirectional(-0.6f, -0.3f, 0.3f, 0.3f);
  cArray<cLight*> lights;
  lights.Add(&key);
  lights.Add(&fill);
  world->SetLights(&lights);

  for (const sBug& bug : kBugs) {
    auto* object = TNEW cAnimatedObject();
    const std::string name = std::string("Bugs/") + bug.kind;
    ASSERT_TRUE(object->LoadModel(1.0f, 0xFFFFFFFFu, name.c_str())) << name;
    ASSERT_TRUE(object->LoadAnimation(1, true, 1.0f, (name + "_idle").c_str())) << name;
    object->PlayAnimation(1);
    // Stood up by the loader, turned a little toward the camera's left.
    cMatrix& local = object->GetLocalMatrix();
    MatrixSetEuler(local, -1.5707964f, 0.0f, 0.6f + std::atan2(bug.x, kEye.y));
    local.m[12] = bug.x, local.m[13] = 0, local.m[14] = -bug.lift;
    world->AddBody(object);
  }
  renderer.AddLayer(world);

  // Half a second of idling, then the frame with the lights off and with them on.
  for (int i = 0; i < 25; ++i) renderer.Render(0.02f);
  cLight keyOn = key, fillOn = fill;
  key.SetOff();
  fill.SetOff();
  Draw();
  const std::vector<uint32_t> unlit = frame;
  key = keyOn, fill = fillOn;
  Draw();
  std::filesystem::create_directories(TESK_PICTURES);
  const std::string path = std::string(TESK_PICTURES) + "/bugs.png";
  EXPECT_TRUE(WritePng(path, frame, kWidth, kHeight)) << path;

  for (const sBug& bug : kBugs) {
    SCOPED_TRACE(bug.kind);
    int px, py;
    Project({bug.x, 0, -bug.lift - (bug.lift > 0 ? 0.0f : 1.1f)}, view, px, py);
    int lit = 0, dark = 0;
    EXPECT_GT(Matching(frame, px, py, 10, bug.looks, lit), 12) << "no bug in its colours at " << px << "," << py;
    Matching(unlit, px, py, 10, bug.looks, dark);
    EXPECT_GT(lit, dark * 3 / 2 + 2000) << "the lights do not reach it";
  }
  // Nothing was missing or malformed on the way.
  for (const sLoggedEntry& entry : log.Entries()) EXPECT_LT(entry.level, 2) << entry.Line();
}

}  // namespace
