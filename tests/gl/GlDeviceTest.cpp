// A real window and OpenGL device under a display: known frames drawn through
// the device interface and the renderer's caches, compared at probe pixels
// (software GL versions differ a little) and written as pictures.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cRealPlatform.h"
#include "PngWriter.h"
#include "core/cMatrix.h"
#include "graphics/cRenderer.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/gl/cGlTexture.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlPlatform.h"
#include "support/LogCapture.h"

namespace {

// The projection, the probes and the index into the captured frame use this size, and End insists
// that the back buffer has it. A test that opens another size must therefore do without End and
// ExpectPixel.
constexpr int kWidth = 256;
constexpr int kHeight = 192;
// The most a channel may differ from its expected value, in steps of 0..255.
constexpr int kTolerance = 4;

// Field order and size are what the device reads: XYZ, Diffuse and Tex1 in turn, 12 + 4 + 8 = 24
// bytes. The draws pass sizeof as the stride, so a field added or moved here needs a matching
// SetFvf.
struct sTexVertex {  // layout 0x142
  float x, y, z;
  uint32_t color;
  float u, v;
};

// As sTexVertex with the normal between position and colour, 36 bytes in all; drawn with
// eFvf::Normal added.
struct sLitVertex {  // layout 0x152
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};

// Two triangles sharing the diagonal from corner 0 to corner 2. With the corners listed around the
// rectangle, both wind the same way, so culling takes or leaves the quad as a whole.
const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

sDeviceMatrix ToDevice(const cMatrix& m) {
  sDeviceMatrix d;
  for (int i = 0; i < 16; ++i) d.m[i] = m.m[i];
  return d;
}

// Shift 16 gives red, 8 green, 0 blue: 0xFF336699 at shift 16 is 0x33.
int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// a over b with a's alpha, per channel, as 0..255.
int Over(int a, int b, int alpha) {
  // Over(255, 0x20, 0x80) is 255 * 128/255 + 32 * 127/255 = 128 + 15.9, rounded to 144.
  return static_cast<int>(std::lround(a * (alpha / 255.0) + b * (1.0 - alpha / 255.0)));
}

// Fixture that installs the real platform around each test. A test calls Start first, then draws
// between Begin and End; End fills the frame that ExpectPixel reads.
class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, but TearDown still runs, so it has to cope
    // with a renderer that never opened a window.
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
  }
  void TearDown() override {
    // The reverse of the set-up order: the renderer opened its window on the installed platform,
    // so it shuts down before that platform is taken away.
    renderer.Shutdown();
    real.Uninstall();
  }

  // False when the window does not open or leaves no device. The helpers and tests use the device
  // pointer unchecked, so callers wrap this in ASSERT_TRUE.
  bool Start(int width = kWidth, int height = kHeight, bool windowed = true) {
    if (!cRealPlatform::OpenWindow(renderer, width, height, windowed)) return false;
    device = cRenderer::GetDevice();
    return device != nullptr;
  }

  void Ortho() {
    cMatrix projection;
    // Zero is the top and kHeight the bottom, so one unit is one pixel and y grows downwards, as
    // in the captured frame. The quads' z of 0 lies in the middle of the depth range.
    MatrixOrtho(projection, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 1000.0f, -1000.0f);
    device->SetTransform(eTransform::Projection, ToDevice(projection));
    // View and world are set as well, so that nothing from an earlier transform shifts the pixel
    // coordinates.
    device->SetTransform(eTransform::View, sDeviceMatrix());
    device->SetTransform(eTransform::World, sDeviceMatrix());
  }

  void Perspective() {
    cMatrix projection;
    // A vertical angle of 60 degrees in radians. Project repeats this angle and the aspect ratio,
    // so the two must change together.
    MatrixPerspective(projection, 1.0471976f, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
    device->SetTransform(eTransform::Projection, ToDevice(projection));
    device->SetTransform(eTransform::View, sDeviceMatrix());
    device->SetTransform(eTransform::World, sDeviceMatrix());
  }

  // Where a point in front of the perspective camera lands, in pixels.
  static void Project(float x, float y, float z, int& px, int& py) {
    // Half the angle is 30 degrees, so cot is 1.732. For x = -0.9, z = 5: ndcX = 1.732 / 1.333 *
    // -0.18 = -0.234, and (1 - 0.234) * 0.5 * 256 gives column 98. z must be above zero.
    const float cot = 1.0f / std::tan(1.0471976f / 2.0f);
    const float ndcX = cot / (static_cast<float>(kWidth) / kHeight) * x / z;
    const float ndcY = cot * y / z;
    px = static_cast<int>((ndcX + 1.0f) * 0.5f * kWidth);
    // Flipped, since y points up in the scene while pixel rows count down from the top.
    py = static_cast<int>((1.0f - ndcY) * 0.5f * kHeight);
  }

  // A screen rectangle, wound clockwise as front faces are (or the other way).
  void DrawScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, bool clockwise = true) {
    // Corners run top left, top right, bottom right, bottom left, with the texture's first row
    // along the top edge.
    sTexVertex v[4] = {
        {x0, y0, 0, color, 0, 0}, {x1, y0, 0, color, 1, 0}, {x1, y1, 0, color, 1, 1}, {x0, y1, 0, color, 0, 1}};
    // Exchanging the two corners off the shared diagonal reverses both triangles and leaves the
    // covered rectangle as it was.
    if (!clockwise) std::swap(v[1], v[3]);
    device->SetFvf(eFvf::XYZ | eFvf::Diffuse | eFvf::Tex1);
    // A failed ASSERT returns from this helper alone; the test goes on and is reported as failed.
    ASSERT_TRUE(
        renderer.DrawPrimitives(ePrimitive::TriangleList, 4, 2, kQuad, eFormat::Index16, v, sizeof(sTexVertex)));
  }

  // Takes either one texel for the whole texture or size * size of them, row by row from the top;
  // other counts would be indexed past their end. The caller releases the result.
  cDeviceTexture* SolidTexture(int32_t size, const std::vector<uint32_t>& texels, uint32_t usage = 0) {
    cDeviceTexture* texture = device->CreateTexture({size, size, eFormat::A8R8G8B8, usage, ePool::Managed});
    EXPECT_NE(texture, nullptr);
    sLockedRect locked;
    // The second argument is false where texels are written and true where the tests just read
    // them.
    EXPECT_TRUE(texture->Lock(locked, false));
    for (int32_t y = 0; y < size; ++y) {
      // Rows are stepped by the pitch, in bytes, because a locked row may be longer than size * 4.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
      for (int32_t x = 0; x < size; ++x) row[x] = texels.size() == 1 ? texels[0] : texels[y * size + x];
    }
    texture->Unlock();
    return texture;
  }

  void Begin(uint32_t clear) {
    ASSERT_TRUE(device->BeginScene());
    // Depth is reset to the far end along with the colour, so what an earlier frame left there
    // cannot hide this one's quads.
    ASSERT_TRUE(device->Clear(eClear::Target | eClear::ZBuffer, clear, 1.0f, 0));
  }

  // Ends the frame, shows it, and keeps the back buffer for probing.
  void End(const std::string& picture) {
    // The scene must be closed before it is presented. The capture comes last, so the probes see
    // the frame as it stands after being shown.
    ASSERT_TRUE(device->EndScene());
    ASSERT_TRUE(device->Present());
    real.sdl.GetDisplay().PumpEvents();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(device->CaptureBackBuffer(frame, w, h));
    // ExpectPixel indexes the frame by kWidth without a bounds check, so a capture of another size
    // has to stop here.
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    Save(picture, frame, w, h);
  }

  static void Save(const std::string& name, const std::vector<uint32_t>& pixels, int32_t w, int32_t h) {
    // Does nothing when the folder is already there. The name alone makes the path, so each
    // picture needs a name of its own.
    std::filesystem::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + name + ".png";
    EXPECT_TRUE(WritePng(path, pixels, w, h)) << path;
  }

  void ExpectPixel(int x, int y, int r, int g, int b) const {
    // Rows are stored top first, kWidth pixels each. Alpha is not compared here; a test that cares
    // reads it from the frame itself.
    const uint32_t p = frame[static_cast<size_t>(y) * kWidth + x];
    EXPECT_NEAR(Channel(p, 16), r, kTolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(Channel(p, 8), g, kTolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(Channel(p, 0), b, kTolerance) << "blue at " << x << "," << y;
  }

  // Turns off every stage and unbinds its texture, so that a draw shows its vertex colour until a
  // test sets up the stages it wants.
  void NoTextures() {
    for (int s = 0; s < renderer.GetStageCount(); ++s) {
      renderer.SetTextureStage(s, renderer.GetStageOff(), false);
      renderer.SetStageTexture(s, nullptr, false);
    }
  }

  // Members are destroyed in reverse order, so the platform declared first outlives the log and
  // the renderer.
  cRealPlatform real;
  cLogCapture log;
  cRenderer renderer;
  // Null until Start has succeeded.
  cRenderDevice* device = nullptr;
  // The last capture by End, one 0xAARRGGBB value per pixel; the next End overwrites it.
  std::vector<uint32_t> frame;
};

TEST_F(GlDeviceTest, RealWindowAndDevice) {
  ASSERT_TRUE(Start());
  std::vector<std::string> attempts;
  for (const sLoggedEntry& e : log.Entries())
    if (e.message.rfind("Trying", 0) == 0) attempts.push_back(e.message);
  // A single entry means the first format tried was accepted.
  EXPECT_EQ(attempts, std::vector<std::string>{"Trying backbuffer format ARGB32..."});
  EXPECT_TRUE(log.Has("Screen[SCREEN]: Window 256X192."));
  EXPECT_TRUE(log.Has("Renderer[RENDERER]: Device initialized."));
  EXPECT_GE(cRenderer::GetCaps().maxTextureWidth, 512);
  // TwoStagesModulate2xThenAdd needs two stages as well.
  EXPECT_GE(renderer.GetStageCount(), 2);
  EXPECT_TRUE(real.dialogs.GetShown().empty());

  cPlatformWindow* window = cScreen::GetMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  int32_t w = 0, h = 0;
  window->GetClientSize(w, h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Given focus explicitly, the window is in front even without a window manager.
  for (int i = 0; i < 50 && !window->IsForeground(); ++i) {
    // Focus arrives as an event, so events are pumped between the checks, for about half a second
    // at most.
    real.sdl.GetDisplay().PumpEvents();
    SDL_Delay(10);
  }
  EXPECT_TRUE(window->IsForeground());
  EXPECT_TRUE(renderer.CheckDevice());

  // No quad is drawn, so the two opposite corners show that the clear alone covers the window from
  // edge to edge.
  Begin(0xFF336699);
  End("clear");
  ExpectPixel(0, 0, 0x33, 0x66, 0x99);
  ExpectPixel(kWidth - 1, kHeight - 1, 0x33, 0x66, 0x99);
}

TEST_F(GlDeviceTest, TexturedQuadWithTheBlendedInterfaceStates) {
  ASSERT_TRUE(Start());
  // Half-transparent red, opaque green; clear (cut by the alpha test), and
  // three-quarters blue.
  cDeviceTexture* texture = SolidTexture(2, {0x80FF0000, 0xFF00FF00, 0x00FFFFFF, 0xC00000FF});
  cRenderStateBlock blended;
  blended.alphaBlend = 1;
  blended.zWrite = 0;
  const uint32_t bg = 0xFF204080;
  Begin(bg);
  Ortho();
  renderer.SetRenderStates(blended, false);
  NoTextures();
  renderer.SetTextureStage(0, renderer.GetDefaultStage0(), false);
  renderer.SetStageTexture(0, texture, false);
  // The 2 x 2 texture is spread over 128 x 128 pixels, so each texel fills a quarter of 64 x 64.
  // The probes sit at the quarters' centres, where linear filtering gives the pure texel.
  DrawScreenQuad(64, 32, 192, 160, 0xFFFFFFFF);
  // Wound the other way round, the same quad is a back face and culled.
  DrawScreenQuad(0, 0, 48, 24, 0xFFFFFFFF, false);
  End("textured_blended_quad");

  const int r = 0x20, g = 0x40, b = 0x80;
  // Half-transparent red over the background: about 144, 32, 64.
  ExpectPixel(96, 64, Over(255, r, 0x80), Over(0, g, 0x80), Over(0, b, 0x80));
  ExpectPixel(160, 64, 0, 255, 0);
  ExpectPixel(96, 128, r, g, b);
  // Blue at alpha 0xC0 over the background: about 8, 16, 224.
  ExpectPixel(160, 128, Over(0, r, 0xC0), Over(0, g, 0xC0), Over(255, b, 0xC0));
  // Inside the quad wound the other way; were it not culled, the texture would show here.
  ExpectPixel(24, 12, r, g, b);
  ExpectPixel(32, 100, r, g, b);
  // Unbound before the release, so the renderer is not left with a pointer to a texture the test
  // has given up.
  renderer.SetStageTexture(0, nullptr, false);
  texture->Release();
}

TEST_F(GlDeviceTest, LitQuadsUnderADirectionalLight) {
  ASSERT_TRUE(Start());
  cRenderStateBlock lit;
  lit.lighting = 1;
  cMaterialColors colors;  // diffuse from the vertices
  colors.ambient = 0xFF303030;
  Begin(0xFF000000);
  Perspective();
  renderer.SetRenderStates(lit, false);
  renderer.SetMaterialColors(colors, false);
  NoTextures();
  sDeviceLight light;
  light.type = eLightType::Directional;
  light.direction = {0.0f, 0.0f, 1.0f};  // into the screen, onto the quads
  light.diffuse = {0.5f, 0.5f, 0.5f, 0.5f};
  light.specular = light.diffuse;
  light.range = 1000.0f;
  device->SetLight(0, light);
  device->LightEnable(0, true);
  // The expected colours count one light, so the others are switched off explicitly.
  for (uint32_t i = 1; i < 8; ++i) device->LightEnable(i, false);

  const uint32_t color = 0xFFC08040;
  // y points up here, so starting from y1 lists the corners clockwise on the screen, as front
  // faces need.
  auto quad = [&](float x0, float x1, float nx, float ny, float nz) {
    const float y0 = -0.7f, y1 = 0.7f, z = 5.0f;
    const sLitVertex v[4] = {{x0, y1, z, nx, ny, nz, color, 0, 0},
                             {x1, y1, z, nx, ny, nz, color, 1, 0},
                             {x1, y0, z, nx, ny, nz, color, 1, 1},
                             {x0, y0, z, nx, ny, nz, color, 0, 1}};
    device->SetFvf(eFvf::XYZ | eFvf::Normal | eFvf::Diffuse | eFvf::Tex1);
    EXPECT_TRUE(
        renderer.DrawPrimitives(ePrimitive::TriangleList, 4, 2, kQuad, eFormat::Index16, v, sizeof(sLitVertex)));
  };
  quad(-1.6f, -0.2f, 0.0f, 0.0f, -1.0f);       // facing the light
  // The normal's dot product with the direction back to the light, (0, 0, -1), is 0.5, the cosine
  // of 60 degrees.
  quad(0.2f, 1.6f, 0.0f, -0.8660254f, -0.5f);  // turned 60 degrees away
  End("lit_quads");

  // Vertex colour x (global ambient + light x cos): the ambient 0xFF303030 at
  // the default scale reaches the device as 0x18 per channel.
  const double ambient = 0x18 / 255.0;
  // Probes the middle of a quad. At cosine 1 the factor is 24/255 + 0.5 = 0.594, so 0xC0, 0x80,
  // 0x40 become 114, 76, 38; at cosine 0.5 it is 0.344, giving 66, 44, 22.
  auto expect = [&](float x, double cosine) {
    int px, py;
    Project(x, 0.0f, 5.0f, px, py);
    const double f = ambient + 0.5 * cosine;
    ExpectPixel(px, py, static_cast<int>(std::lround(0xC0 * f)), static_cast<int>(std::lround(0x80 * f)),
                static_cast<int>(std::lround(0x40 * f)));
  };
  expect(-0.9f, 1.0);
  expect(0.9f, 0.5);
}

TEST_F(GlDeviceTest, LinearFog) {
  ASSERT_TRUE(Start());
  Begin(0xFF000000);
  Perspective();
  renderer.SetRenderStates(cRenderStateBlock(), false);
  NoTextures();
  // Render states carry 32-bit integers, so a float goes in as its bit pattern, not converted:
  // 2.0f becomes 0x40000000, not 2.
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  // Fog is set straight on the device, after the state block has been applied, and is switched off
  // again by hand below.
  device->SetRenderState(eRenderState::FogEnable, 1);
  device->SetRenderState(eRenderState::FogTableMode, eFog::Linear);
  device->SetRenderState(eRenderState::FogStart, bits(2.0f));
  device->SetRenderState(eRenderState::FogEnd, bits(12.0f));
  device->SetRenderState(eRenderState::FogColor, 0xFF0000FF);
  auto quad = [&](float x0, float x1, float z) {
    // The height grows with the distance, so both quads come out equally tall on the screen, about
    // 33 pixels.
    const float y0 = -0.5f * z / 5.0f, y1 = 0.5f * z / 5.0f;
    const sTexVertex v[4] = {{x0, y1, z, 0xFFFF0000, 0, 0},
                             {x1, y1, z, 0xFFFF0000, 1, 0},
                             {x1, y0, z, 0xFFFF0000, 1, 1},
                             {x0, y0, z, 0xFFFF0000, 0, 1}};
    device->SetFvf(eFvf::XYZ | eFvf::Diffuse | eFvf::Tex1);
    EXPECT_TRUE(
        renderer.DrawPrimitives(ePrimitive::TriangleList, 4, 2, kQuad, eFormat::Index16, v, sizeof(sTexVertex)));
  };
  // The share of its own colour a quad keeps is (end - z) / (end - start): (12 - 4.5) / 10 = 0.75
  // here, or 191 of 255, and (12 - 9.5) / 10 = 0.25, or 64, for the next.
  quad(-1.4f, -0.2f, 4.5f);  // a quarter of the way into the fog
  quad(0.4f, 2.8f, 9.5f);    // three quarters
  device->SetRenderState(eRenderState::FogEnable, 0);
  End("linear_fog");

  int px, py;
  Project(-0.8f, 0.0f, 4.5f, px, py);
  ExpectPixel(px, py, Over(255, 0, 191), 0, Over(0, 255, 191));
  Project(1.6f, 0.0f, 9.5f, px, py);
  ExpectPixel(px, py, Over(255, 0, 64), 0, Over(0, 255, 64));
}

TEST_F(GlDeviceTest, TwoStagesModulate2xThenAdd) {
  ASSERT_TRUE(Start());
  ASSERT_GE(renderer.GetStageCount(), 2);
  cDeviceTexture* first = SolidTexture(4, {0xFF604020});
  cDeviceTexture* second = SolidTexture(4, {0xFF103070});
  Begin(0xFF000000);
  Ortho();
  renderer.SetRenderStates(cRenderStateBlock(), false);
  NoTextures();
  cStageStateBlock stage0 = renderer.GetDefaultStage0();
  stage0.colorOp = eTextureOp::Modulate2X;
  cStageStateBlock stage1 = renderer.GetDefaultStage0();
  stage1.colorOp = eTextureOp::Add;
  // Current is the result of the stage before, so this stage adds to what stage 0 has modulated.
  stage1.colorArg1 = eTextureArg::Current;
  renderer.SetTextureStage(0, stage0, false);
  renderer.SetStageTexture(0, first, false);
  renderer.SetTextureStage(1, stage1, false);
  renderer.SetStageTexture(1, second, false);
  DrawScreenQuad(16, 32, 112, 160, 0xFF808080);
  // A disabled first stage turns the second off too: only the vertex colour.
  cStageStateBlock off = stage0;
  // Both textures stay bound and stage 1 stays set to Add; only the first stage's operation
  // changes between the two quads.
  off.colorOp = eTextureOp::Disable;
  renderer.SetTextureStage(0, off, false);
  DrawScreenQuad(144, 32, 240, 160, 0xFF808080);
  End("two_stages");

  auto expect = [](int diffuse, int a, int b) {
    // Red is 2 * 128 * 96 / 255 + 16, about 112. The minimum stands for the clamp at full
    // brightness.
    return std::min(255, static_cast<int>(std::lround(2.0 * diffuse * a / 255.0 + b)));
  };
  ExpectPixel(64, 96, expect(0x80, 0x60, 0x10), expect(0x80, 0x40, 0x30), expect(0x80, 0x20, 0x70));
  ExpectPixel(192, 96, 0x80, 0x80, 0x80);
  NoTextures();
  first->Release();
  second->Release();
}

TEST_F(GlDeviceTest, StretchCopyIntoATargetAndReadBack) {
  ASSERT_TRUE(Start());
  Begin(0xFF000000);
  Ortho();
  renderer.SetRenderStates(cRenderStateBlock(), false);
  NoTextures();
  DrawScreenQuad(0, 0, 128, 96, 0xFFFF0000);
  DrawScreenQuad(128, 0, 256, 96, 0xFF00FF00);
  DrawScreenQuad(0, 96, 128, 192, 0xFF0000FF);
  DrawScreenQuad(128, 96, 256, 192, 0xFFFFFFFF);
  // The scene is closed without End, since this test reads the surfaces directly and never
  // presents the frame.
  ASSERT_TRUE(device->EndScene());

  cDeviceTexture* target = device->CreateTexture({128, 128, eFormat::A8R8G8B8, eUsage::RenderTarget, ePool::Default});
  cDeviceTexture* copy = device->CreateTexture({128, 128, eFormat::A8R8G8B8, 0, ePool::SystemMem});
  ASSERT_NE(target, nullptr);
  ASSERT_NE(copy, nullptr);
  sLockedRect locked;
  EXPECT_FALSE(target->Lock(locked, true));  // a render target's pixels stay on the device
  // Each surface fetched here is released at the end of the test, apart from the textures they
  // belong to.
  cDeviceSurface* back = device->GetBackBuffer();
  cDeviceSurface* targetSurface = target->GetSurface();
  cDeviceSurface* copySurface = copy->GetSurface();
  // Null rectangles mean the whole surface: 256 x 192 shrinks to 128 x 128, so each coloured
  // quarter becomes 64 x 64 with its centre at 32 or 96.
  EXPECT_TRUE(device->StretchCopy(back, nullptr, targetSurface, nullptr, eFilter::Linear));
  EXPECT_TRUE(device->ReadTarget(targetSurface, copySurface));
  // The pixel checks below follow this refused read, so they also show that it left the earlier
  // copy intact.
  EXPECT_FALSE(device->ReadTarget(back, copySurface));  // sizes differ

  ASSERT_TRUE(copy->Lock(locked, true));
  std::vector<uint32_t> pixels(128 * 128);
  // Copied row by row, since the pitch may exceed 128 * 4 bytes while the vector is packed.
  for (int y = 0; y < 128; ++y)
    std::memcpy(&pixels[y * 128], static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 128 * 4);
  copy->Unlock();
  Save("stretch_copy_128", pixels, 128, 128);
  auto at = [&](int x, int y) { return pixels[y * 128 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(32, 32), 0xFF0000u);
  EXPECT_EQ(at(96, 32), 0x00FF00u);
  EXPECT_EQ(at(32, 96), 0x0000FFu);
  EXPECT_EQ(at(96, 96), 0xFFFFFFu);

  // Drawing into the target: rows stay top first there too.
  ASSERT_TRUE(device->SetRenderTarget(targetSurface));
  ASSERT_TRUE(device->BeginScene());
  device->Clear(eClear::Target | eClear::ZBuffer, 0xFF000000, 1.0f, 0);
  // Ortho maps the window's size, so the 128 x 128 target gets a projection of its own to keep one
  // unit per pixel.
  cMatrix projection;
  MatrixOrtho(projection, 0.0f, 128.0f, 128.0f, 0.0f, 1000.0f, -1000.0f);
  device->SetTransform(eTransform::Projection, ToDevice(projection));
  DrawScreenQuad(0, 0, 128, 32, 0xFFFFFF00);
  ASSERT_TRUE(device->EndScene());
  EXPECT_TRUE(device->ReadTarget(targetSurface, copySurface));
  ASSERT_TRUE(copy->Lock(locked, true));
  const auto* rows = static_cast<const uint8_t*>(locked.bits);
  uint32_t top, bottom;
  // Row 8 lies in the yellow strip of rows 0 to 31 and row 100 below it. With the rows upside down
  // the two would swap colours.
  std::memcpy(&top, rows + 8 * locked.pitch + 64 * 4, 4);
  std::memcpy(&bottom, rows + 100 * locked.pitch + 64 * 4, 4);
  copy->Unlock();
  EXPECT_EQ(top & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(bottom & 0xFFFFFF, 0u);
  // The back buffer becomes the target again before the test lets go of the surface it drew into.
  ASSERT_TRUE(device->SetRenderTarget(back));

  back->Release();
  targetSurface->Release();
  copySurface->Release();
  target->Release();
  copy->Release();
}

TEST_F(GlDeviceTest, BadIndicesNeverReachGl) {
  ASSERT_TRUE(Start());
  Begin(0xFF000000);
  Ortho();
  NoTextures();
  const sTexVertex v[3] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {200, 0, 0, 0xFFFFFFFF, 0, 0}, {0, 150, 0, 0xFFFFFFFF, 0, 0}};
  // Three vertices allow indices 0 to 2; the 7 would read past the array.
  const uint16_t bad[3] = {0, 1, 7};
  device->SetFvf(eFvf::XYZ | eFvf::Diffuse | eFvf::Tex1);
  // Emptied first, so the warning can only come from the draw that follows.
  log.Clear();
  EXPECT_FALSE(renderer.DrawPrimitives(ePrimitive::TriangleList, 3, 1, bad, eFormat::Index16, v, sizeof(sTexVertex)));
  EXPECT_TRUE(log.Has("Renderer[RENDERER]: Warning: Cannot draw primitives. An index lies past the 3 vertices."));
  End("refused_draw");
  // This point is inside the triangle that the vertices describe, so black means nothing of it was
  // drawn.
  ExpectPixel(20, 20, 0, 0, 0);
}

TEST_F(GlDeviceTest, FullScreenWithoutAnExactModeFallsBack) {
  // The display runs one mode only; 960 x 600 and 800 x 600 do not exist.
  ASSERT_TRUE(Start(960, 600, false));
  std::vector<std::string> steps;
  // Keeps the screen's own messages and leaves out the back buffer formats, whose number depends
  // on what the display accepts.
  for (const sLoggedEntry& e : log.Entries())
    if (e.message.rfind("Trying backbuffer", 0) != 0 && e.tagB == "SCREEN") steps.push_back(e.message);
  // The fallback to 800 x 600 carries over to the windowed attempt: the window opens at that size,
  // not at the 960 x 600 asked for.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "Creating DirectX 9 device...", "Fullscreen 960X600.", "Trying 800x600 mode...",
                       "Creating DirectX 9 device...", "Fullscreen 800X600.", "Trying windowed mode...",
                       "Creating DirectX 9 device...", "Window 800X600.", "Device successfully created."}));
  EXPECT_TRUE(renderer.GetScreen()->IsWindowed());
  EXPECT_EQ(renderer.GetScreenWidth(), 800);
  EXPECT_TRUE(real.dialogs.GetShown().empty());
}

TEST_F(GlDeviceTest, TexturesMadeOnAnotherThreadReachGlOnTheMainThread) {
  ASSERT_TRUE(Start());
  // The job thread makes, fills and drops textures while the main thread owns GL.
  cDeviceTexture* made = nullptr;
  std::thread job([&] {
    // These are released without ever being drawn, a life spent wholly on the job thread.
    for (int i = 0; i < 3; ++i) {
      cDeviceTexture* scratch = device->CreateTexture({16, 16, eFormat::A8R8G8B8, 0, ePool::Managed});
      scratch->Release();
    }
    // The mip levels are asked for on this thread too, though GL belongs to the main one.
    made = device->CreateTexture({8, 8, eFormat::X8R8G8B8, eUsage::AutoGenMipMap, ePool::Managed});
    sLockedRect locked;
    if (made && made->Lock(locked, false)) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = 0x00C04020;
      made->Unlock();
    }
  });
  // The join orders the job's writes before the main thread's reads; made must not be looked at
  // earlier.
  job.join();
  ASSERT_NE(made, nullptr);
  Begin(0xFF000000);
  Ortho();
  renderer.SetRenderStates(cRenderStateBlock(), false);
  NoTextures();
  renderer.SetTextureStage(0, renderer.GetDefaultStage0(), false);
  renderer.SetStageTexture(0, made, false);
  DrawScreenQuad(32, 32, 224, 160, 0xFFFFFFFF);
  End("texture_from_job_thread");
  // X8R8G8B8 draws opaque whatever its fourth byte holds.
  ExpectPixel(128, 96, 0xC0, 0x40, 0x20);
  renderer.SetStageTexture(0, nullptr, false);
  // The last use was unbound just above, so the release on this thread meets no stage still
  // holding the texture.
  std::thread drop([&] { made->Release(); });
  drop.join();
  Begin(0xFF000000);  // the GL texture goes here, on the main thread
  End("after_drop");
}

// Once drawn, a texture of the managed pool holds its pixels in GL alone; a
// lock brings them back byte for byte, and from then on they stay, as
// something reads them again. Off the main thread such a lock is refused.
// A system-memory texture (read back into) keeps its pixels throughout.
TEST_F(GlDeviceTest, DrawnTexturesLetTheirPixelsGoUntilTheyAreLockedAgain) {
  ASSERT_TRUE(Start());
  std::vector<uint32_t> texels(16 * 16);
  // Puts i into both alpha and blue, which makes every texel different: i = 17 gives 0x11C04011.
  // With i at most 255 no byte carries into the next. Low alphas are included, so colours under
  // near-transparent texels must survive as well.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x01000001u * static_cast<uint32_t>(i) + 0x00C04000u;
  cDeviceTexture* managed = SolidTexture(16, texels);
  cDeviceTexture* mipmapped = SolidTexture(16, texels, eUsage::AutoGenMipMap);
  // Never filled: the test asks whether drawing it drops its pixels, not what they look like.
  cDeviceTexture* system = device->CreateTexture({16, 16, eFormat::A8R8G8B8, 0, ePool::SystemMem});
  ASSERT_TRUE(managed && mipmapped && system);
  Begin(0xFF000000);
  Ortho();
  renderer.SetRenderStates(cRenderStateBlock(), false);
  NoTextures();
  renderer.SetTextureStage(0, renderer.GetDefaultStage0(), false);
  // The quads cover one another; each is drawn just so that its texture gets uploaded.
  for (cDeviceTexture* texture : {managed, mipmapped, system}) {
    renderer.SetStageTexture(0, texture, false);
    DrawScreenQuad(32, 32, 224, 160, 0xFFFFFFFF);
  }
  renderer.SetStageTexture(0, nullptr, false);
  End("texture_pixels_dropped");
  // The cast holds because the device under test is the GL one; HasDroppedPixels is not reached
  // through the device interface.
  auto gl = [](cDeviceTexture* t) { return static_cast<cGlTexture*>(t); };
  EXPECT_TRUE(gl(managed)->HasDroppedPixels());
  EXPECT_TRUE(gl(mipmapped)->HasDroppedPixels());
  EXPECT_FALSE(gl(system)->HasDroppedPixels());

  bool refused = false;
  std::thread job([&] {
    sLockedRect locked;
    refused = !managed->Lock(locked, true);
    // Should the lock succeed after all, it is paired with an unlock, so the main thread's locks
    // below still start from an unlocked texture.
    if (!refused) managed->Unlock();
  });
  job.join();
  EXPECT_TRUE(refused) << "GL cannot be asked for the pixels on another thread";
  for (cDeviceTexture* texture : {managed, mipmapped}) {
    sLockedRect locked;
    // On the main thread the same lock has to succeed and bring the texels back from GL.
    ASSERT_TRUE(texture->Lock(locked, true));
    for (int32_t y = 0; y < 16; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
      for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(row[x], texels[y * 16 + x]) << x << "," << y;
    }
    texture->Unlock();
  }
  // Read again, the pixels stay with the texture after its next upload.
  sLockedRect locked;
  ASSERT_TRUE(managed->Lock(locked, false));
  // A changed texel makes the next draw upload again, the moment at which the pixels could be
  // dropped a second time.
  reinterpret_cast<uint32_t*>(locked.bits)[0] = 0xFF123456u;
  managed->Unlock();
  Begin(0xFF000000);
  renderer.SetStageTexture(0, managed, false);
  DrawScreenQuad(32, 32, 224, 160, 0xFFFFFFFF);
  renderer.SetStageTexture(0, nullptr, false);
  End("texture_pixels_kept");
  EXPECT_FALSE(gl(managed)->HasDroppedPixels());
  for (cDeviceTexture* texture : {managed, mipmapped, system}) texture->Release();
}

TEST_F(GlDeviceTest, FullScreenAtTheDesktopSize) {
  // A size of 0 x 0 asks for the desktop's own; the expected 1280 x 1024 is the size of the
  // display the tests run under.
  ASSERT_TRUE(Start(0, 0, false));
  EXPECT_TRUE(log.Has("Screen[SCREEN]: Fullscreen 1280X1024."));
  EXPECT_FALSE(log.Has("Screen[SCREEN]: Trying windowed mode..."));
  EXPECT_FALSE(renderer.GetScreen()->IsWindowed());
  EXPECT_EQ(renderer.GetScreenWidth(), 1280);
  EXPECT_EQ(renderer.GetScreenHeight(), 1024);
  // The frame is driven by hand because End accepts a capture of kWidth x kHeight alone.
  ASSERT_TRUE(device->BeginScene());
  EXPECT_TRUE(device->Clear(eClear::Target | eClear::ZBuffer, 0xFF00FF00, 1.0f, 0));
  EXPECT_TRUE(device->EndScene());
  EXPECT_TRUE(device->Present());
}

TEST_F(GlDeviceTest, TextureMatrixMovesTwoCoordinates) {
  ASSERT_TRUE(Start());
  cDeviceTexture* texture = device->CreateTexture({2, 1, eFormat::A8R8G8B8, 0, ePool::Managed});
  sLockedRect locked;
  ASSERT_TRUE(texture->Lock(locked, false));
  // There is a single row, so the pitch plays no part: red on the left, blue on the right.
  static_cast<uint32_t*>(locked.bits)[0] = 0xFFFF0000;
  static_cast<uint32_t*>(locked.bits)[1] = 0xFF0000FF;
  texture->Unlock();
  cRenderStateBlock sharp;
  // Point filtering keeps the two halves pure, and wrapping brings a u past 1 back to the start of
  // the texture.
  sharp.magFilter = sharp.minFilter = eFilter::Point;
  sharp.addressU = sharp.addressV = eAddress::Wrap;
  Begin(0xFF000000);
  Ortho();
  renderer.SetRenderStates(sharp, false);
  NoTextures();
  cStageStateBlock plain = renderer.GetDefaultStage0();
  renderer.SetTextureStage(0, plain, false);
  renderer.SetStageTexture(0, texture, false);
  DrawScreenQuad(0, 0, 256, 96, 0xFFFFFFFF);
  // Half a texture along u: the translation of two coordinates is the third row.
  cStageStateBlock moved = plain;
  moved.transformFlags = eTextureTransform::Count2;
  // In row order m[8] is the first element of the third row. At column 64 u goes from 0.25 to
  // 0.75, red to blue; at column 192 from 0.75 to 1.25, which wraps to 0.25, blue to red. The
  // upper quad is the unmoved comparison.
  moved.matrix.m[8] = 0.5f;
  renderer.SetTextureStage(0, moved, false);
  DrawScreenQuad(0, 96, 256, 192, 0xFFFFFFFF);
  End("texture_matrix");
  ExpectPixel(64, 48, 255, 0, 0);
  ExpectPixel(192, 48, 0, 0, 255);
  ExpectPixel(64, 144, 0, 0, 255);
  ExpectPixel(192, 144, 255, 0, 0);
  renderer.SetStageTexture(0, nullptr, false);
  texture->Release();
}

// A device draws its first frames straight into the window where the
// window's own buffers allow it, and off-screen once a picture has been
// taken. Both ways give the same frame: rows, winding, the scissor
// rectangle, what a copy of the back buffer reads, and the alpha a back
// buffer without alpha keeps at one.
TEST_F(GlDeviceTest, TheWindowAndTheOffScreenBufferShowTheSameFrame) {
  ASSERT_TRUE(Start());
  cDeviceTexture* target = device->CreateTexture({128, 128, eFormat::A8R8G8B8, eUsage::RenderTarget, ePool::Default});
  cDeviceTexture* copy = device->CreateTexture({128, 128, eFormat::A8R8G8B8, 0, ePool::SystemMem});
  ASSERT_NE(target, nullptr);
  ASSERT_NE(copy, nullptr);
  cDeviceSurface* back = device->GetBackBuffer();
  cDeviceSurface* targetSurface = target->GetSurface();
  cDeviceSurface* copySurface = copy->GetSurface();
  // Whether the back buffer has alpha depends on the format the display gave, so the alpha checks
  // below allow for both cases.
  const bool keepsAlpha = back->GetFormat() == eFormat::A8R8G8B8;
  std::vector<uint32_t> frames[2], copies[2];
  // The first pass runs before any picture is taken; its End captures one, which moves the second
  // pass off-screen.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    Begin(0xFF102030);
    Ortho();
    renderer.SetRenderStates(cRenderStateBlock(), false);
    NoTextures();
    device->SetRenderState(eRenderState::CullMode, eCull::CCW);
    DrawScreenQuad(0, 0, 128, 64, 0xFFFF0000);
    DrawScreenQuad(128, 128, 256, 192, 0x4000FF00);  // its alpha is written unblended
    DrawScreenQuad(0, 96, 96, 192, 0xFFFFFFFF, false);  // a back face
    // Left, top, right, bottom. The blue quad covers the whole window, so the probe at 64,32
    // inside the rectangle turns blue while those at 10,8 and 110,56 stay red.
    device->SetScissorRect({32, 16, 96, 48});
    device->SetRenderState(eRenderState::ScissorTestEnable, 1);
    DrawScreenQuad(0, 0, 256, 192, 0xFF0000FF);
    // Switched off before the copy and the next pass, so that neither is cut to the rectangle.
    device->SetRenderState(eRenderState::ScissorTestEnable, 0);
    // Taken before End, so that in the first pass it reads the back buffer before any picture has
    // been captured.
    EXPECT_TRUE(device->StretchCopy(back, nullptr, targetSurface, nullptr, eFilter::Point));
    EXPECT_TRUE(device->ReadTarget(targetSurface, copySurface));
    sLockedRect locked;
    ASSERT_TRUE(copy->Lock(locked, true));
    copies[pass].resize(128 * 128);
    for (int y = 0; y < 128; ++y)
      std::memcpy(&copies[pass][y * 128], static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 128 * 4);
    copy->Unlock();
    End(pass == 0 ? "first_frame" : "frame_after_a_picture");
    frames[pass] = frame;

    ExpectPixel(10, 8, 255, 0, 0);
    ExpectPixel(110, 56, 255, 0, 0);
    ExpectPixel(64, 32, 0, 0, 255);
    ExpectPixel(200, 160, 0, 255, 0);
    ExpectPixel(48, 150, 0x10, 0x20, 0x30);
    ExpectPixel(200, 40, 0x10, 0x20, 0x30);
    // The green quad's own alpha if the buffer stores one, otherwise opaque.
    EXPECT_EQ(frame[160 * kWidth + 200] >> 24, keepsAlpha ? 0x40u : 0xFFu);
    EXPECT_EQ(copies[pass][5 * 128 + 5] & 0xFFFFFF, 0xFF0000u);
    // Column 120, row 120 of the copy comes from about 240,180 of the window, inside the green
    // quad.
    EXPECT_EQ(copies[pass][120 * 128 + 120], keepsAlpha ? 0x4000FF00u : 0xFF00FF00u);
  }
  // Compared exactly, without the tolerance: both frames come from the same GL, so any difference
  // is due to the path taken.
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(copies[0], copies[1]);

  back->Release();
  targetSurface->Release();
  copySurface->Release();
  target->Release();
  copy->Release();
}

// Needs no display, so it stands outside the fixture and runs where the others are skipped.
TEST(SdlDialogTest, WithoutADisplayOnlyTheLineIsWritten) {
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  cSdlDisplayService closed;  // never opened
  // The dialog's line goes to the pipe's write end, where the test can read it back.
  cSdlDialogService dialogs(&closed, pipes[1]);
  dialogs.ShowFatalError("Fatal Error!", "Suitable video mode cannot be found!");
  // With the write end closed, a missing line makes the read return 0 at once instead of waiting
  // forever.
  close(pipes[1]);
  char text[128] = {};
  // One byte less than the zeroed buffer, so the text stays terminated.
  const ssize_t n = read(pipes[0], text, sizeof text - 1);
  close(pipes[0]);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(text, "Fatal Error!: Suitable video mode cannot be found!\n");
}

}  // namespace
