// A small scene drawn by the renderer's frame in a real window: a lit,
// textured ground cut into a grid of cells with the grid's lines over it and
// three sprites above it in a 3-D layer, and a half-transparent quad in a
// screen layer on top. Probe pixels are checked and the picture is written
// for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cRealPlatform.h"
#include "PngWriter.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/Vertices.h"
#include "graphics/cGrid.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cRectangle.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlPlatform.h"
#include "scene/cBody.h"
#include "support/LogCapture.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kTolerance = 4;
constexpr float kCameraHeight = 100.0f;  // above the ground, looking straight down
constexpr float kFieldOfView = 1.0471976f;

// Quarters of the ground texture, top row first: the picture's top lies toward +y.
constexpr uint32_t kTopLeft = 0xFFC04040, kTopRight = 0xFF40C040, kBottomLeft = 0xFF4040C0, kBottomRight = 0xFFC0C0C0;

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

int Over(int a, int b, int alpha) {
  return static_cast<int>(std::lround(a * (alpha / 255.0) + b * (1.0 - alpha / 255.0)));
}

// Where a world point lands in pixels under the camera (negative z is up).
void Project(float x, float y, float z, int& px, int& py) {
  const float depth = z + kCameraHeight;
  const float cot = 1.0f / std::tan(kFieldOfView / 2.0f);
  const float ndcX = cot / (static_cast<float>(kWidth) / kHeight) * x / depth;
  const float ndcY = cot * y / depth;
  px = static_cast<int>((ndcX + 1.0f) * 0.5f * kWidth);
  py = static_cast<int>((1.0f - ndcY) * 0.5f * kHeight);
}

// A square of cells x cells, 200 units across, facing up with its normals,
// wound clockwise as the camera sees it.
cModel* NewGround(int32_t cells) {
  auto* ground = TNEW cModel();
  ground->SetVertexFormat(cModel::kPositionNormalColorTex);
  const int32_t side = cells + 1;
  ground->SetUsedVertexCount(side * side, true);
  auto* v = reinterpret_cast<sVertexNormalColorTex*>(ground->GetVertices());
  const float size = 200.0f / cells;
  for (int32_t j = 0; j < side; ++j) {
    for (int32_t i = 0; i < side; ++i) {
      const float x = -100.0f + i * size, y = -100.0f + j * size;
      v[j * side + i] = {x, y, 0, 0, 0, -1, 0xFFFFFFFF, (x + 100.0f) / 200.0f, (100.0f - y) / 200.0f};
    }
  }
  ground->SetUsedIndexCount(0, cells * cells * 6, true);
  uint16_t* index = ground->GetIndices16(0);
  for (int32_t j = 0; j < cells; ++j) {
    for (int32_t i = 0; i < cells; ++i) {
      const auto bl = static_cast<uint16_t>(j * side + i), br = static_cast<uint16_t>(bl + 1);
      const auto tl = static_cast<uint16_t>(bl + side), tr = static_cast<uint16_t>(tl + 1);
      for (uint16_t k : {tl, tr, br, tl, br, bl}) *index++ = k;
    }
  }
  return ground;
}

class SceneGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
  }
  void TearDown() override {
    // The layers' bodies and models go before the materials they hold.
    delete world;
    delete screen;
    renderer.Shutdown();
    real.Uninstall();
  }

  cTexture* SolidTexture(const char* name, int32_t size, uint32_t (*texel)(int32_t x, int32_t y, int32_t size)) {
    cTexture* texture = renderer.GetResourceManager()->CreateTexture(name, size, size, 3, cTexture::kNormal, false);
    EXPECT_NE(texture, nullptr);
    if (!texture) return nullptr;
    const sTextureImage& image = texture->Lock(false);
    EXPECT_NE(image.bits, nullptr);
    for (int32_t y = 0; y < size && image.bits; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(image.bits + y * image.pitch);
      for (int32_t x = 0; x < size; ++x) row[x] = texel(x, y, size);
    }
    texture->Unlock();
    return texture;
  }

  void Draw() {
    renderer.Render(0.02f);
    real.sdl.GetDisplay().PumpEvents();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cRenderer::GetDevice()->CaptureBackBuffer(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  uint32_t At(int x, int y) const { return frame[static_cast<size_t>(y) * kWidth + x]; }
  void ExpectPixel(int x, int y, int r, int g, int b) const {
    const uint32_t p = At(x, y);
    EXPECT_NEAR(Channel(p, 16), r, kTolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(Channel(p, 8), g, kTolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(Channel(p, 0), b, kTolerance) << "blue at " << x << "," << y;
  }
  // Some pixel within `reach` of (x, y) along the row is near the colour.
  bool NearbyPixel(int x, int y, int reach, uint32_t argb) const {
    for (int dx = -reach; dx <= reach; ++dx) {
      const uint32_t p = At(x + dx, y);
      if (std::abs(Channel(p, 16) - Channel(argb, 16)) <= 24 && std::abs(Channel(p, 8) - Channel(argb, 8)) <= 24 &&
          std::abs(Channel(p, 0) - Channel(argb, 0)) <= 24)
        return true;
    }
    return false;
  }

  cRealPlatform real;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
  cLayer* world = nullptr;
  cLayer* screen = nullptr;
  std::vector<uint32_t> frame;
};

TEST_F(SceneGlTest, ALitTexturedGroundWithSpritesUnderAScreenQuad) {
  ASSERT_TRUE(cRealPlatform::OpenWindow(renderer, kWidth, kHeight));
  ASSERT_EQ(renderer.GetScreenWidth(), kWidth);
  cResourceManager* manager = renderer.GetResourceManager();
  ASSERT_NE(manager, nullptr);

  cTexture* quarters = SolidTexture("scene/quarters", 64, [](int32_t x, int32_t y, int32_t size) {
    const bool right = x >= size / 2, bottom = y >= size / 2;
    return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
  });
  cTexture* white = SolidTexture("scene/white", 4, [](int32_t, int32_t, int32_t) { return 0xFFFFFFFFu; });
  ASSERT_TRUE(quarters && white);

  // White diffuse takes the vertex colours as reflectance; the ambient is
  // scaled by the day light (half of 0x80).
  cMaterial* ground = manager->CreateMaterial("scene/ground");
  ground->GetStates().lighting = 1;
  ground->GetColors().diffuse = 0xFFFFFFFF;
  ground->GetColors().ambient = 0xFF808080;
  ground->AssignTexture(0, quarters);
  cMaterial* lines = manager->CreateMaterial("scene/lines");
  cMaterial* sprites = manager->CreateMaterial("scene/sprites");
  sprites->SetBlended(false);
  sprites->AssignTexture(0, white);
  cMaterial* panel = manager->CreateMaterial("scene/panel");
  panel->SetBlended(false);

  // The world: the camera above the ground, the sun straight down.
  world = TNEW cLayer();
  world->SetSortKey(128);
  world->EnableBodyUpdates();
  world->SetClearColor(0xFF203040);
  world->GetView().SetTranslation({0, 0, kCameraHeight});
  cLight sun;
  sun.SetDirectional(0, 0, 1, 1.0f);
  cArray<cLight*> lights;
  lights.Add(&sun);
  world->SetLights(&lights);
  cModel* field = NewGround(8);
  field->SetSubsetMaterial(0, ground);
  world->AddModel(field);
  auto* grid = TNEW cGrid();
  grid->m_HalfCount = 5;
  grid->m_Spacing = 20;
  grid->m_LineColor = 0xFF00E0E0;
  grid->m_HighlightColor = 0xFFFFFF00;
  grid->SetDirty();
  grid->SetSubsetMaterial(0, lines);
  grid->SetPosition(0, 0, -0.5f);  // just above the ground
  world->AddModel(grid);
  const uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  const float xs[3] = {-30, 0, 30};
  for (int i = 0; i < 3; ++i) {
    auto* sprite = TNEW cSprite();
    sprite->SetSize(16, 16);
    sprite->SetColor(colors[i]);
    sprite->SetSubsetMaterial(0, sprites);
    world->AddModel(sprite)->SetPosition(xs[i], -30, -10);
  }
  renderer.AddLayer(world);

  // The screen: interface units, a quad toward the top-right corner.
  screen = TNEW cLayer();
  screen->SetSortKey(5000);
  screen->EnableBodyUpdates();
  const int32_t across = renderer.GetVirtualWidth();
  ASSERT_EQ(across, 1600);
  screen->SetOrtho(static_cast<float>(across), 1200, 0, 0);
  auto* quad = TNEW cRectangle();
  quad->m_Width = 300;
  quad->m_Height = 240;
  for (uint32_t& c : quad->m_Colors) c = 0xC0FFFF00;
  quad->SetDirty();
  quad->SetSubsetMaterial(0, panel);
  screen->AddModel(quad)->SetPosition(1200, 60, 0);
  renderer.AddLayer(screen);

  // First without the screen layer, for what lies under the quad.
  screen->SetEnabled(false);
  Draw();
  const int qx = 1350 * kWidth / across, qy = 180 * kHeight / 1200;
  const uint32_t under = At(qx, qy);
  screen->SetEnabled(true);
  Draw();
  std::filesystem::create_directories(TESK_PICTURES);
  const std::string path = std::string(TESK_PICTURES) + "/scene.png";
  EXPECT_TRUE(WritePng(path, frame, kWidth, kHeight)) << path;

  // The ground: each quarter of its texture times the light, ambient 0x40 and
  // half of the sun's white.
  const double lit = 64.0 / 255.0 + 0.5;
  struct sProbe {
    float x, y;
    uint32_t texel;
  };
  for (const sProbe& p : {sProbe{-50, 30, kTopLeft}, sProbe{10, 30, kTopRight}, sProbe{-50, -50, kBottomLeft},
                          sProbe{50, -50, kBottomRight}}) {
    int px, py;
    Project(p.x, p.y, 0, px, py);
    SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
    ExpectPixel(px, py, static_cast<int>(std::lround(Channel(p.texel, 16) * lit)),
                static_cast<int>(std::lround(Channel(p.texel, 8) * lit)),
                static_cast<int>(std::lround(Channel(p.texel, 0) * lit)));
  }
  // The sprites face the camera in their own colours.
  for (int i = 0; i < 3; ++i) {
    int px, py;
    Project(xs[i], -30, -10, px, py);
    ExpectPixel(px, py, Channel(colors[i], 16), Channel(colors[i], 8), Channel(colors[i], 0));
  }
  // The grid's lines: the centre one highlighted, the others plain.
  int px, py;
  Project(0, 30, -0.5f, px, py);
  EXPECT_TRUE(NearbyPixel(px, py, 2, 0xFFFFFF00)) << px << "," << py;
  Project(-40, 30, -0.5f, px, py);
  EXPECT_TRUE(NearbyPixel(px, py, 2, 0xFF00E0E0)) << px << "," << py;
  EXPECT_FALSE(NearbyPixel(px + 10, py, 2, 0xFF00E0E0));
  // The quad blends over what the world layer drew.
  ExpectPixel(qx, qy, Over(255, Channel(under, 16), 0xC0), Over(255, Channel(under, 8), 0xC0),
              Over(0, Channel(under, 0), 0xC0));
  EXPECT_NE(under, At(qx, qy));
  // Outside the quad the world is unchanged.
  int ox, oy;
  Project(-50, 30, 0, ox, oy);
  ExpectPixel(ox, oy, static_cast<int>(std::lround(0xC0 * lit)), static_cast<int>(std::lround(0x40 * lit)),
              static_cast<int>(std::lround(0x40 * lit)));
}

}  // namespace
