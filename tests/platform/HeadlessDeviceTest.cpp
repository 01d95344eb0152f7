/*
 * Checks the vertex layout and index range helpers, then a headless device: its textures, pixel
 * copies, resets and draws. The first test calls free functions and needs no device; the others
 * use a fixture that opens a window, creates the device on it and releases it after the test.
 * Textures, surfaces and the device are reference counted by hand, so each test gives back what it
 * took, and a test that releases the device itself must null the pointer. Results are judged by
 * return values, by pixels read back and by the records the device keeps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/headless/cHeadlessDisplayService.h"
#include "platform/headless/cHeadlessRenderService.h"

namespace {

TEST(RenderTypesTest, VertexLayoutsAndIndexChecks) {
  struct sCase {
    uint32_t fvf;
    bool valid;
    int32_t stride, normal, diffuse, tex0;
  };
  // Offsets are in bytes, and -1 means the part is absent. Format 0x152 has the position in bytes
  // 0 to 11, a normal at 12, a colour at 24 and one texture pair at 28, so the stride is 28 + 8 =
  // 36; 0x252 adds a second pair for 44.
  for (const sCase& c :
       {sCase{0x042, true, 16, -1, 12, -1}, sCase{0x142, true, 24, -1, 12, 16}, sCase{0x152, true, 36, 12, 24, 28},
        sCase{0x252, true, 44, 12, 24, 28}, sCase{0x004, false, 0, -1, -1, -1}, sCase{0x1042, false, 0, -1, -1, -1}}) {
    const sVertexLayout layout = DescribeVertexLayout(c.fvf);
    EXPECT_EQ(layout.valid, c.valid) << std::hex << c.fvf;
    if (!c.valid) continue;
    EXPECT_EQ(layout.stride, c.stride) << std::hex << c.fvf;
    EXPECT_EQ(layout.normal, c.normal);
    EXPECT_EQ(layout.diffuse, c.diffuse);
    EXPECT_EQ(layout.texCoord[0], c.tex0);
  }
  const uint16_t small[3] = {0, 4, 5};
  const uint32_t wide[3] = {2, 3, 70000};
  // The last two arguments are the first vertex and the vertex count: 0 and 6 allow indices 0 to
  // 5, while 0 and 5 stop at 4. For the wide list, 2 + 69999 makes 70000 the last index allowed.
  EXPECT_TRUE(IndicesWithin(small, eFormat::Index16, 3, 0, 6));
  EXPECT_FALSE(IndicesWithin(small, eFormat::Index16, 3, 0, 5));
  EXPECT_FALSE(IndicesWithin(small, eFormat::Index16, 3, 1, 5));  // below the first vertex
  EXPECT_TRUE(IndicesWithin(wide, eFormat::Index32, 3, 2, 69999));
  EXPECT_FALSE(IndicesWithin(wide, eFormat::Index32, 3, 2, 69998));
  EXPECT_FALSE(IndicesWithin(nullptr, eFormat::Index16, 3, 0, 6));
  // A long list, checked many at a time: one index out of bounds, in the
  // bulk or in the last few, and indices past 32767 (their top bit set).
  struct sLong {
    int at;
    uint16_t value;
    uint32_t minVertex, vertexCount;
    bool within;
  };
  for (const sLong& c : {sLong{-1, 0, 0, 40, true}, sLong{5, 40, 0, 40, false}, sLong{37, 40, 0, 40, false},
                         sLong{20, 0, 1, 39, false}, sLong{38, 0, 1, 39, false}, sLong{20, 40000, 0, 40001, true},
                         sLong{20, 40000, 0, 40000, false}, sLong{36, 65535, 1, 65535, true},
                         sLong{3, 65535, 1, 65534, false}}) {
    uint16_t indices[39];
    // The filler runs from 1 to 30, inside the range of each case, so only the value put at c.at
    // can decide the result; -1 puts none. From vertex 1, a count of 65535 just reaches index
    // 65535, and 65534 ends one short.
    for (int i = 0; i < 39; ++i) indices[i] = static_cast<uint16_t>(1 + i % 30);
    if (c.at >= 0) indices[c.at] = c.value;
    EXPECT_EQ(IndicesWithin(indices, eFormat::Index16, 39, c.minVertex, c.vertexCount), c.within)
        << c.at << " " << c.value << " " << c.minVertex << " " << c.vertexCount;
  }
  EXPECT_EQ(IndexCountOf(ePrimitive::TriangleList, 4), 12u);
  EXPECT_EQ(IndexCountOf(ePrimitive::LineList, 4), 8u);
}

class HeadlessDeviceTest : public ::testing::Test {
 protected:
  // A fatal failure in here skips the test body but still runs TearDown, which therefore checks
  // the device for null.
  void SetUp() override {
    sWindowDesc desc;
    desc.className = "TeskEngine";
    desc.outerWidth = 80;
    desc.outerHeight = 60;
    desc.style = eWindowStyle::Popup;
    display.RegisterWindowClass("TeskEngine");
    window = display.CreateWindow(desc);
    sPresentParameters parameters;
    parameters.backBufferFormat = eFormat::X8R8G8B8;
    device = static_cast<cHeadlessDevice*>(render.CreateDevice(window, eCreate::Multithreaded, parameters));
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    if (device) device->Release();
  }

  cHeadlessDisplayService display;
  cHeadlessRenderService render;
  cPlatformWindow* window = nullptr;
  cHeadlessDevice* device = nullptr;
};

TEST_F(HeadlessDeviceTest, TexturesCountReferencesAndLocks) {
  cDeviceTexture* texture = device->CreateTexture({4, 2, eFormat::A8R8G8B8, 0, ePool::Managed});
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(device->GetLiveTextureCount(), 1u);
  sLockedRect locked;
  ASSERT_TRUE(texture->Lock(locked, false));
  EXPECT_EQ(locked.pitch, 16);
  EXPECT_FALSE(texture->Lock(locked, false));  // already locked
  // A row is 4 texels of 4 bytes, so element 5 is the second texel of the second row.
  static_cast<uint32_t*>(locked.bits)[5] = 0x11223344;
  texture->Unlock();
  ASSERT_TRUE(texture->Lock(locked, true));
  EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[5], 0x11223344u);
  texture->Unlock();
  auto* headless = static_cast<cHeadlessTexture*>(texture);
  // Lock was called three times, but the refused call does not count.
  EXPECT_EQ(headless->GetLockCount(), 2);
  EXPECT_EQ(headless->GetChangeCount(), 1);  // the read-only lock changed nothing

  // The surface and a stage share the texture's count.
  cDeviceSurface* surface = texture->GetSurface();
  EXPECT_EQ(surface->GetTexture(), texture);
  device->SetTexture(0, texture);
  // Creation, GetSurface and SetTexture each hold one reference, three in all. Releasing the first
  // leaves 2 and the surface leaves 1; clearing the stage then ends the texture, so neither
  // pointer may be used after that.
  EXPECT_EQ(texture->Release(), 2u);
  EXPECT_EQ(surface->Release(), 1u);
  device->SetTexture(0, nullptr);
  EXPECT_EQ(device->GetLiveTextureCount(), 0u);

  EXPECT_EQ(device->CreateTexture({0, 2, eFormat::A8R8G8B8, 0, ePool::Managed}), nullptr);
  device->FailTextureCreation(true);
  EXPECT_EQ(device->CreateTexture({4, 4, eFormat::A8R8G8B8, 0, ePool::Managed}), nullptr);
}

TEST_F(HeadlessDeviceTest, TexturesComeAndGoOnAnotherThread) {
  cDeviceTexture* made = nullptr;
  std::thread job([&] {
    made = device->CreateTexture({8, 8, eFormat::A8, 0, ePool::Managed});
    cDeviceTexture* scratch = device->CreateTexture({8, 8, eFormat::A8, 0, ePool::Managed});
    scratch->Release();
  });
  // The join must come before made is read, since the thread writes it without a lock. Of the two
  // textures only made is still alive.
  job.join();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(device->GetLiveTextureCount(), 1u);
  // A texture that outlives its device stays an image.
  device->Release();
  // Without this, TearDown would release the device a second time.
  device = nullptr;
  sLockedRect locked;
  EXPECT_TRUE(made->Lock(locked, false));
  made->Unlock();
  EXPECT_EQ(made->Release(), 0u);
}

TEST_F(HeadlessDeviceTest, ClearStretchCopyAndReadBackMovePixels) {
  EXPECT_EQ(device->GetPresentParameters().backBufferWidth, 80);  // the window's client size
  cDeviceSurface* back = device->GetBackBuffer();
  device->Clear(eClear::Target, 0xFF102030, 1.0f, 0);
  cDeviceTexture* target = device->CreateTexture({40, 30, eFormat::A8R8G8B8, eUsage::RenderTarget, ePool::Default});
  cDeviceTexture* copy = device->CreateTexture({40, 30, eFormat::A8R8G8B8, 0, ePool::SystemMem});
  cDeviceSurface* targetSurface = target->GetSurface();
  cDeviceSurface* copySurface = copy->GetSurface();
  sLockedRect locked;
  EXPECT_FALSE(target->Lock(locked, true));
  // Null rectangles mean the whole surface, so this shrinks 80x60 to 40x30. The target itself
  // refuses a lock, so its pixels are checked through the system memory copy that ReadTarget
  // fills.
  EXPECT_TRUE(device->StretchCopy(back, nullptr, targetSurface, nullptr, eFilter::Linear));
  EXPECT_FALSE(device->StretchCopy(back, nullptr, copySurface, nullptr, eFilter::Linear));  // not a target
  EXPECT_TRUE(device->ReadTarget(targetSurface, copySurface));
  EXPECT_FALSE(device->ReadTarget(back, copySurface));  // sizes differ
  ASSERT_TRUE(copy->Lock(locked, true));
  // This is the last texel, row 29 and column 39, so the copy must have reached the far corner.
  // The index takes rows to be 40 texels apart with no padding.
  EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[40 * 29 + 39], 0xFF102030u);
  copy->Unlock();

  // Drawing into the target makes it the scissor's whole.
  EXPECT_TRUE(device->SetRenderTarget(targetSurface));
  EXPECT_EQ(device->GetState().scissor, (sDeviceRect{0, 0, 40, 30}));
  EXPECT_FALSE(device->SetRenderTarget(copySurface));
  // The back buffer is bound again before the target's surface and texture are released below.
  EXPECT_TRUE(device->SetRenderTarget(back));

  std::vector<uint32_t> pixels;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(device->CaptureBackBuffer(pixels, w, h));
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 60);
  EXPECT_EQ(pixels[0], 0xFF102030u);
  for (cDeviceSurface* s : {back, targetSurface, copySurface}) s->Release();
  target->Release();
  copy->Release();
}

TEST_F(HeadlessDeviceTest, ResetFollowsTheScriptAndRestoresDefaults) {
  device->SetRenderState(eRenderState::Lighting, 0);
  // One result is queued, so the first Reset takes it and fails, leaving the status and the
  // changed Lighting state alone. The second finds the queue empty, succeeds and puts Lighting
  // back to 1.
  device->QueueResetResults({eDeviceResult::DeviceLost});
  device->SetStatus(eDeviceStatus::NeedsReset);
  sPresentParameters parameters = device->GetPresentParameters();
  EXPECT_EQ(device->Reset(parameters), eDeviceResult::DeviceLost);
  EXPECT_EQ(device->GetStatus(), eDeviceStatus::NeedsReset);
  EXPECT_EQ(device->GetState().Get(eRenderState::Lighting), 0u);
  EXPECT_EQ(device->Reset(parameters), eDeviceResult::Ok);
  EXPECT_EQ(device->GetStatus(), eDeviceStatus::Ok);
  EXPECT_EQ(device->GetState().Get(eRenderState::Lighting), 1u);
  const std::vector<cString> calls = device->DescribeCalls();
  // The log gains one more entry after each Reset, so the two resets stand fourth and second from
  // the end. A device call added between them and DescribeCalls would shift these positions; the
  // size check keeps the subtraction from wrapping.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_STREQ(calls[calls.size() - 4].GetText(), "Reset -2005530520");
  EXPECT_STREQ(calls[calls.size() - 2].GetText(), "Reset 0");
}

// Told to keep nothing, the device still checks each draw and answers as
// before; only the records are left out, and kept again once told so.
TEST_F(HeadlessDeviceTest, ADeviceThatKeepsNoRecordsStillChecksItsDraws) {
  const float vertices[3][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  const uint16_t good[3] = {0, 1, 2};
  const uint16_t bad[3] = {0, 1, 3};
  device->SetFvf(0x042);
  const auto draw = [&](const uint16_t* indices) {
    // Three vertices from 0 allow indices 0 to 2, so the 3 in bad is refused. The stride of 16 is
    // four floats, matching format 0x042.
    return device->DrawIndexed(ePrimitive::TriangleList, 0, 3, 1, indices, eFormat::Index16, vertices, 16);
  };
  // SetFvf came earlier, so the log is emptied to let the counts below start from zero.
  device->ClearCalls();
  // The switch sits on the render service, yet it takes effect on a device that already exists.
  render.SetRecording(false);
  EXPECT_TRUE(draw(good));
  EXPECT_FALSE(draw(bad)) << "an index past the vertices is refused all the same";
  EXPECT_TRUE(device->GetDraws().empty());
  EXPECT_EQ(device->GetCallCount(), 0u);
  render.SetRecording(true);
  EXPECT_TRUE(draw(good));
  EXPECT_EQ(device->GetDraws().size(), 1u);
  EXPECT_EQ(device->GetCallCount(), 1u);
}

}  // namespace
