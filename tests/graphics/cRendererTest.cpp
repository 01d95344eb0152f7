/*
 * Drives the renderer against a headless platform and checks what reaches the device, the log, the
 * dialogs, the clock and the listeners. The fixture installs the platform first; a test then calls
 * Create, which reads the capabilities, and InitDevice, which makes the window and device. From
 * there the tests clear the recorded calls, make one change and compare the resulting call text in
 * exact order. CheckDevice carries the loss and reset sequence, one step per call, so its tests
 * depend on how often it has been called before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cDeviceListener.h"
#include "graphics/cRenderer.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "support/LogCapture.h"

namespace {

// Copies the lines into standard strings, so that whole call lists can be compared with one
// EXPECT_EQ and printed when they differ.
std::vector<std::string> Strings(const std::vector<cString>& lines) {
  std::vector<std::string> out;
  for (const cString& line : lines) out.push_back(line.GetText());
  return out;
}

// What every device is given after it is made and after every reset, on a
// device that textures eight stages at once.
std::vector<std::string> DefaultCalls() {
  // The list is compared element by element, so order counts as much as content. The run from
  // state 27 to state 60 holds 18 calls: nine render states, eight sampler states and one last
  // render state. StateBlocksSendOnlyWhatChanged relies on that same 18 for a forced block.
  std::vector<std::string> calls = {"SetTextureStageState 0 11 0", "SetTextureStageState 1 11 0",
                                    "SetRenderState 23 4",   // z function less-or-equal
                                    "SetRenderState 28 0",   // no fog
                                    "SetRenderState 35 3",   // linear table fog
                                    "SetRenderState 141 1",  // vertex colours
                                    "SetRenderState 146 0",  // specular from the material
                                    "SetRenderState 145 0",  // diffuse from the material
                                    "SetRenderState 161 0",  // no multisampling
                                    "SetRenderState 142 1",  // local viewer
                                    // The default block, forced, in the cache's order.
                                    "SetRenderState 27 0", "SetRenderState 19 5", "SetRenderState 20 6",
                                    "SetRenderState 25 7", "SetRenderState 24 1", "SetRenderState 15 1",
                                    "SetRenderState 137 0", "SetRenderState 7 1", "SetRenderState 14 1",
                                    "SetSamplerState 0 5 2", "SetSamplerState 1 5 2", "SetSamplerState 0 6 2",
                                    "SetSamplerState 1 6 2", "SetSamplerState 0 7 2", "SetSamplerState 1 7 2",
                                    "SetSamplerState 0 1 3", "SetSamplerState 0 2 3", "SetRenderState 60 4294967295"};
  // Adds the nine calls of one forced stage: eight stage states and the texture matrix. The
  // operation goes to both colour (1) and alpha (4).
  auto stage = [&](int s, int op) {
    const std::string p = "SetTextureStageState " + std::to_string(s) + " ";
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one single type.
    for (const std::string& v :
         {"1 " + std::to_string(op), std::string("2 0"), std::string("3 2"), "4 " + std::to_string(op),
          std::string("5 0"), std::string("6 2"), std::string("11 0"), std::string("24 0")})
      calls.push_back(p + v);
    // Direct3D numbers the texture matrices from 16, so stage 0 uses transform 16 and stage 7 uses
    // 23.
    calls.push_back("SetTransform " + std::to_string(16 + s));
  };
  // All eight stages are first switched off (operation 1) and their textures cleared. Stage 0 is
  // then sent a second time with modulate (4), so it alone ends up active.
  for (int s = 0; s < 8; ++s) {
    stage(s, 1);
    calls.push_back("SetTexture " + std::to_string(s) + " null");
  }
  stage(0, 4);
  // These five calls are a forced set of default material colours. The ambient value follows from
  // 0x20 * 32 / 64 = 0x10 for the colours and 0xFF * 32 / 64 = 127 = 0x7F for alpha.
  for (const char* c : {"SetRenderState 29 0", "SetRenderState 145 1", "SetMaterial", "SetRenderState 147 1",
                        "SetRenderState 139 2131759120"})  // 0x7F101010: ambient 0xFF202020 at half scale
    calls.push_back(c);
  return calls;
}

// Notes each notification in the order it arrives, so a test can check both which ones came and
// that none came twice.
class RecordingListener : public cDeviceListener {
 public:
  void OnDeviceLost() override { heard.push_back("lost"); }
  void OnDeviceReset() override { heard.push_back("reset"); }
  void OnDeviceRelease() override { heard.push_back("release"); }
  std::vector<std::string> heard;
};

// Members are destroyed in reverse order, so the renderer goes first, while the listener, log and
// platform it may still use exist. Keep the renderer declared last.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }

  // Runs the two start steps in their required order and stops at the first failure. It can be
  // called again after Shutdown, as the sphere map test does.
  bool Start(bool windowed = true) {
    if (!renderer.Create()) return false;
    sScreenRequest request;
    request.title = "Kestrova: Velloran";
    request.width = 640;
    request.height = 480;
    request.windowed = windowed;
    return renderer.InitDevice(request);
  }
  // Null when no device is up, for example after Release. StateCalls dereferences it, so it needs
  // a successful Start. Fetch it anew after a restart instead of keeping the pointer.
  cHeadlessDevice* Device() { return platform.GetRender().GetDevice(); }
  std::vector<std::string> StateCalls() { return Strings(Device()->DescribeStateCalls()); }
  // Pass the entry count taken before a step to get only what that step logged.
  std::vector<std::string> Messages(size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < log.Entries().size(); ++i) out.push_back(log.Entries()[i].message);
    return out;
  }

  cHeadlessPlatform platform;
  cLogCapture log;
  RecordingListener listener;  // outlives the renderer, which tells it of the release
  cRenderer renderer;
};

TEST_F(RendererTest, CreateReadsTheCapabilities) {
  ASSERT_TRUE(renderer.Create());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Creating DirectX 9 renderer...", "MaxTextureSize: 4096",
                                                  "MaxTextureBlendStages: 8", "Initialized.", " "}));
  EXPECT_EQ(log.Entries()[0].Line(), "Renderer[RENDERER]: Creating DirectX 9 renderer...");
  // The closing entry is a spacer: its message is a single blank and it carries no tag.
  EXPECT_EQ(log.Entries()[4].tagA, "");
  EXPECT_EQ(cRenderer::Get(), &renderer);
  const sTextureFormat* formats = cRenderer::GetFormatTable();
  EXPECT_EQ(formats[1].format, eFormat::A8);
  EXPECT_EQ(formats[1].bytesPerPixel, 1);
  EXPECT_EQ(formats[2].format, eFormat::X8R8G8B8);
  EXPECT_EQ(formats[3].format, eFormat::A8R8G8B8);
  EXPECT_EQ(formats[3].bytesPerPixel, 4);
  EXPECT_TRUE(platform.GetDialogs().GetShown().empty());
}

TEST_F(RendererTest, SmallTexturesWarnButMissingRenderSystemStops) {
  sDeviceCaps caps;
  // The size reported is the smaller of the two limits, here min(1024, 256) = 256. A small size
  // brings up a dialog, yet Create still succeeds.
  caps.maxTextureWidth = 1024;
  caps.maxTextureHeight = 256;
  caps.maxSimultaneousTextures = 2;
  platform.GetRender().SetCaps(caps);
  EXPECT_TRUE(renderer.Create());
  EXPECT_EQ(Messages()[1], "MaxTextureSize: 256");
  ASSERT_EQ(platform.GetDialogs().GetShown().size(), 1u);
  EXPECT_STREQ(platform.GetDialogs().GetShown()[0].text.GetText(), "GPU cannot support large textures!");
  EXPECT_EQ(renderer.GetStageCount(), 2);

  cRenderer other;
  cPlatform bundle = platform.GetBundle();
  // Without a render system Create fails with its own dialog, and InitDevice on a renderer that
  // was not created must return false as well.
  bundle.render = nullptr;
  SetPlatform(bundle);
  EXPECT_FALSE(other.Create());
  EXPECT_STREQ(platform.GetDialogs().GetShown().back().text.GetText(), "DirectX 9 cannot be initialized.");
  sScreenRequest request;
  EXPECT_FALSE(other.InitDevice(request));
  EXPECT_FALSE(other.IsDeviceUp());
}

TEST_F(RendererTest, DefaultsAfterCreationAndAfterReset) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(StateCalls(), DefaultCalls());
  const std::vector<std::string> messages = Messages();
  // One more entry follows this message, hence the second to last.
  EXPECT_EQ(messages[messages.size() - 2], "Device initialized.");
  EXPECT_TRUE(renderer.HasBackBuffer());
  EXPECT_EQ(renderer.GetCurrentTarget(), renderer.GetBackBuffer());
  EXPECT_EQ(cRenderer::GetDevice(), Device());
  EXPECT_EQ(renderer.GetScreen()->GetParent(), &renderer);

  const sHeadlessState& state = Device()->GetState();
  EXPECT_EQ(state.Get(eRenderState::Lighting), 0u);
  EXPECT_EQ(state.Get(0, eStageState::ColorOp), eTextureOp::Modulate);
  EXPECT_EQ(state.Get(1, eStageState::ColorOp), eTextureOp::Disable);
  EXPECT_EQ(state.Get(7, eStageState::AlphaOp), eTextureOp::Disable);
  // Stages beyond what the device textures at once are left alone.
  EXPECT_EQ(state.Get(8, eStageState::TexCoordIndex), 8u);

  // A reset puts the device's states back as new; the renderer sends its
  // defaults again, and the frame of the reset is not drawn.
  Device()->SetStatus(eDeviceStatus::NeedsReset);
  EXPECT_FALSE(renderer.CheckDevice());  // gives up the back buffer
  // Clears between the two steps, so that the comparison below sees only what the reset itself
  // sent.
  Device()->ClearCalls();
  EXPECT_FALSE(renderer.CheckDevice());  // resets
  EXPECT_EQ(StateCalls(), DefaultCalls());
  EXPECT_TRUE(renderer.HasBackBuffer());
  EXPECT_TRUE(renderer.CheckDevice());
}

TEST_F(RendererTest, StateBlocksSendOnlyWhatChanged) {
  ASSERT_TRUE(Start());
  // The blended interface material.
  cRenderStateBlock blended;
  // Only these two fields differ from the default block already on the device, so two calls are
  // due. They come in the cache's order, 27 before 14.
  blended.alphaBlend = 1;
  blended.zWrite = 0;
  Device()->ClearCalls();
  renderer.SetRenderStates(blended, false);
  EXPECT_EQ(StateCalls(), (std::vector<std::string>{"SetRenderState 27 1", "SetRenderState 14 0"}));
  Device()->ClearCalls();
  renderer.SetRenderStates(blended, false);
  EXPECT_TRUE(StateCalls().empty());
  // The list was just found empty, so the 18 calls come from the forced send alone, although the
  // block is unchanged.
  renderer.SetRenderStates(blended, true);
  EXPECT_EQ(StateCalls().size(), 18u);

  cStageStateBlock stage;
  stage.colorOp = eTextureOp::Modulate2X;
  // The matrix is compared by its contents: changing one element sends the transform, and sending
  // the same block again does not.
  stage.matrix.m[8] = 0.5f;
  Device()->ClearCalls();
  renderer.SetTextureStage(0, stage, false);
  EXPECT_EQ(StateCalls(), (std::vector<std::string>{"SetTextureStageState 0 1 5", "SetTransform 16"}));
  EXPECT_FLOAT_EQ(Device()->GetState().texture[0].m[8], 0.5f);
  Device()->ClearCalls();
  renderer.SetTextureStage(0, stage, false);
  EXPECT_TRUE(StateCalls().empty());

  cMaterialColors colors;
  Device()->ClearCalls();
  // Start has already sent the default colours, so an unforced call has nothing to change.
  renderer.SetMaterialColors(colors, false);
  EXPECT_TRUE(StateCalls().empty());
  renderer.SetMaterialColors(colors, true);
  EXPECT_EQ(StateCalls().size(), 5u);

  cDeviceTexture* texture = Device()->CreateTexture({64, 64, eFormat::A8R8G8B8, 0, ePool::Managed});
  Device()->ClearCalls();
  // Three calls give two sends: the first is a change, the second is a repeat and is dropped, the
  // third is forced.
  renderer.SetStageTexture(1, texture, false);
  renderer.SetStageTexture(1, texture, false);
  renderer.SetStageTexture(1, texture, true);
  EXPECT_EQ(StateCalls(), (std::vector<std::string>{"SetTexture 1 texture", "SetTexture 1 texture"}));
  // Stage 1 is emptied first, so it no longer refers to the texture when the test gives up its
  // hold on it.
  renderer.SetStageTexture(1, nullptr, false);
  texture->Release();
}

TEST_F(RendererTest, SphereMapFallsBackToCameraSpaceNormalWithoutSupport) {
  for (bool support : {false, true}) {
    SCOPED_TRACE(support ? "with sphere maps" : "without");
    sDeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 2048;
    caps.maxSimultaneousTextures = caps.maxTextureBlendStages = 4;
    caps.sphereMap = support;
    platform.GetRender().SetCaps(caps);
    // Capabilities are read in Create, so new ones take effect only after a full shutdown and
    // start. On the first pass nothing has been created yet, and Shutdown must cope with that.
    renderer.Shutdown();
    ASSERT_TRUE(Start());
    cStageStateBlock reflection;
    reflection.texCoordIndex = eTexCoord::SphereMap;
    Device()->ClearCalls();
    renderer.SetTextureStage(1, reflection, false);
    EXPECT_EQ(Device()->GetState().Get(1, eStageState::TexCoordIndex),
              support ? eTexCoord::SphereMap : eTexCoord::CameraSpaceNormal);
    Device()->ClearCalls();
    renderer.SetTextureStage(1, reflection, false);
    // State 11 is the texture coordinate index. It must not be sent again even when the fallback
    // replaced the requested value; comparing the request with the replaced value would resend it
    // on each call.
    for (const std::string& call : StateCalls()) EXPECT_EQ(call.find("SetTextureStageState 1 11"), std::string::npos);
  }
}

TEST_F(RendererTest, MaterialColoursReachTheDeviceScaled) {
  ASSERT_TRUE(Start());
  struct sCase {
    uint32_t diffuse;
    uint32_t ambient;
    uint32_t scale;
    uint32_t diffuseSource;
    uint32_t deviceAmbient;
  };
  // Each ambient channel becomes channel * scale / 64, rounded down and capped at 255: 0x40 * 0x20
  // / 64 = 0x20. The first two rows differ in one bit of diffuse: pure white takes the vertex
  // colour as its source, while 0xFFFFFFFE takes the material.
  const sCase cases[] = {
      {0xFFFFFFFF, 0xFF404040, 0x20202020, eMaterialSource::Color1, 0x7F202020},
      {0xFFFFFFFE, 0xFF404040, 0x20202020, eMaterialSource::Material, 0x7F202020},
      // 64 is 1.0 per channel; above it the channel is held at 255.
      {0xFF808080, 0xFF102030, 0x40404040, eMaterialSource::Material, 0xFF102030},
      {0xFF808080, 0xFFFFFFFF, 0x80808080, eMaterialSource::Material, 0xFFFFFFFF},
      // Bytes B, G, R, A of the scale meet the colour's channels one by one.
      {0xFF808080, 0x80808080, 0x10204080, eMaterialSource::Material, 0x204080FF},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceAmbient));
    cMaterialColors colors;
    colors.diffuse = c.diffuse;
    colors.ambient = c.ambient;
    colors.specular = 0xFF202020;
    colors.emissive = 0xFF040100;
    colors.power = 50.0f;
    renderer.SetAmbientScale(c.scale);
    // Forced, and after the scale is set, so the outcome does not depend on what the previous row
    // left behind.
    renderer.SetMaterialColors(colors, true);
    const sHeadlessState& state = Device()->GetState();
    EXPECT_EQ(state.Get(eRenderState::DiffuseMaterialSource), c.diffuseSource);
    EXPECT_EQ(state.Get(eRenderState::AmbientMaterialSource), eMaterialSource::Color1);
    EXPECT_EQ(state.Get(eRenderState::Ambient), c.deviceAmbient);
    EXPECT_EQ(state.Get(eRenderState::SpecularEnable), 1u);
    // Material channels are the byte times 0.05, not divided by 255, so they can exceed 1: an
    // alpha of 255 becomes 12.75.
    EXPECT_FLOAT_EQ(state.material.specular.r, 32 * 0.05f);
    EXPECT_FLOAT_EQ(state.material.emissive.r, 4 * 0.05f);
    EXPECT_FLOAT_EQ(state.material.emissive.g, 1 * 0.05f);
    EXPECT_FLOAT_EQ(state.material.emissive.b, 0.0f);
    EXPECT_FLOAT_EQ(state.material.diffuse.a, 255 * 0.05f);
    EXPECT_FLOAT_EQ(state.material.power, 50.0f);
  }
  cMaterialColors plain;
  // Differs from the last row's colours, so even an unforced call goes through and turns specular
  // off again.
  renderer.SetMaterialColors(plain, false);
  EXPECT_EQ(Device()->GetState().Get(eRenderState::SpecularEnable), 0u);
}

TEST_F(RendererTest, LostDeviceWaitsAndGivesUpTheBackBuffer) {
  renderer.AddDeviceListener(&listener);
  ASSERT_TRUE(Start());
  // Lost has to come first. Its branch below restores the back buffer, which the second pass needs
  // in order to see the loss; the NeedsReset pass ends without one.
  for (eDeviceStatus status : {eDeviceStatus::Lost, eDeviceStatus::NeedsReset}) {
    SCOPED_TRACE(status == eDeviceStatus::Lost ? "lost" : "needs reset");
    listener.heard.clear();
    platform.GetClock().ClearSleeps();
    const size_t from = log.Entries().size();
    Device()->SetStatus(status);
    EXPECT_FALSE(renderer.CheckDevice());
    EXPECT_FALSE(renderer.HasBackBuffer());
    EXPECT_EQ(renderer.GetCurrentTarget(), nullptr);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"lost"});
    EXPECT_EQ(
        Messages(from),
        std::vector<std::string>{status == eDeviceStatus::Lost ? "Device lost." : "Device lost (and tries to reset)."});
    EXPECT_EQ(platform.GetClock().GetSleeps(), std::vector<uint32_t>{500});
    if (status == eDeviceStatus::Lost) {
      // Still lost with the back buffer gone: the frame stops at its absence.
      EXPECT_TRUE(renderer.CheckDevice());
      EXPECT_EQ(Messages(from).size(), 1u);
      Device()->SetStatus(eDeviceStatus::NeedsReset);
      // This call performs the reset and so still returns false; the frame after it is the first
      // to pass.
      EXPECT_FALSE(renderer.CheckDevice());
      Device()->SetStatus(eDeviceStatus::Ok);
      EXPECT_TRUE(renderer.CheckDevice());
    }
  }
}

TEST_F(RendererTest, EachResetResultHasItsLine) {
  renderer.AddDeviceListener(&listener);
  ASSERT_TRUE(Start());
  struct sCase {
    int32_t result;
    const char* line;
    bool resets;
  };
  // Known failures have their own text, others are printed as a signed decimal number. Failures
  // are negative, so the positive 0x0876017C counts as success.
  const sCase cases[] = {
      {eDeviceResult::DeviceLost, "... device lost.", false},
      {eDeviceResult::DeviceNotReset, "... not reset.", false},
      {eDeviceResult::OutOfVideoMemory, "... out of video memory.", false},
      {eDeviceResult::DriverInternalError, "... driver error.", false},
      {eDeviceResult::InvalidCall, "-2005530516", false},
      // A success code other than plain success is shown, then taken as success.
      {0x0876017C, "141951356", true},
      {eDeviceResult::Ok, nullptr, true},
  };
  Device()->SetStatus(eDeviceStatus::NeedsReset);
  // Gives up the back buffer beforehand, so that each CheckDevice in the loop goes straight to a
  // reset attempt.
  EXPECT_FALSE(renderer.CheckDevice());
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.result);
    listener.heard.clear();
    platform.GetClock().ClearSleeps();
    const size_t from = log.Entries().size();
    Device()->QueueResetResults({c.result});
    EXPECT_FALSE(renderer.CheckDevice());
    std::vector<std::string> expected = {"Device tries to reset..."};
    if (c.line) expected.push_back(c.line);
    if (c.resets) expected.push_back("Device reset.");
    EXPECT_EQ(Messages(from), expected);
    EXPECT_EQ(renderer.HasBackBuffer(), c.resets);
    // An attempt costs one 500 ms wait, and a successful one a second. Listeners hear only of
    // success; after a failure the device still needs a reset and the next row tries again.
    EXPECT_EQ(platform.GetClock().GetSleeps(),
              c.resets ? (std::vector<uint32_t>{500, 500}) : (std::vector<uint32_t>{500}));
    EXPECT_EQ(listener.heard, c.resets ? std::vector<std::string>{"reset"} : std::vector<std::string>{});
    if (c.resets) {
      EXPECT_TRUE(renderer.CheckDevice());
      // Lose it again for the next case.
      Device()->SetStatus(eDeviceStatus::NeedsReset);
      EXPECT_FALSE(renderer.CheckDevice());
    }
  }
}

TEST_F(RendererTest, ReleaseAndStartAgain) {
  renderer.AddDeviceListener(&listener);
  ASSERT_TRUE(Start());
  // Release takes down the device, screen and window but leaves the renderer created, so
  // InitDevice works below without another Create. Shutdown undoes that too.
  renderer.Release();
  EXPECT_EQ(listener.heard, std::vector<std::string>{"release"});
  EXPECT_EQ(renderer.GetScreen(), nullptr);
  EXPECT_EQ(renderer.GetChildCount(), 0);
  EXPECT_EQ(cRenderer::GetDevice(), nullptr);
  EXPECT_EQ(Device(), nullptr);
  EXPECT_TRUE(platform.GetDisplay().GetWindows().empty());
  EXPECT_FALSE(renderer.CheckDevice());
  EXPECT_EQ(renderer.GetScreenWidth(), 0);

  sScreenRequest request;
  request.windowed = true;
  ASSERT_TRUE(renderer.InitDevice(request));
  // A request that names no size gets 960 by 720.
  EXPECT_EQ(renderer.GetScreenWidth(), 960);
  EXPECT_EQ(renderer.GetScreenHeight(), 720);
  // A second InitDevice releases the first device.
  ASSERT_TRUE(renderer.InitDevice(request));
  EXPECT_EQ(platform.GetDisplay().GetWindows().size(), 1u);
  renderer.Shutdown();
  EXPECT_FALSE(renderer.IsCreated());
  EXPECT_EQ(Device(), nullptr);
}

TEST_F(RendererTest, NoDeviceAtAllLeavesTheRendererWithout) {
  // No attempt is accepted, so InitDevice runs out of options. It must also remove its window and
  // leave no screen behind.
  platform.GetRender().AcceptOnlyAttempt(0);
  EXPECT_FALSE(Start());
  EXPECT_EQ(log.Entries().back().Line(),
            "Renderer[RENDERER]: Error: Cannot initialize device. No device could be created.");
  EXPECT_FALSE(renderer.IsDeviceUp());
  EXPECT_FALSE(renderer.HasBackBuffer());
  EXPECT_FALSE(renderer.CheckDevice());
  EXPECT_EQ(renderer.GetScreen(), nullptr);
  EXPECT_EQ(cRenderer::GetDevice(), nullptr);
  EXPECT_TRUE(platform.GetDisplay().GetWindows().empty());
}

TEST_F(RendererTest, ScreenSizeAndDesktop) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(renderer.GetScreenWidth(), 640);
  renderer.SetScreenSize(800, 600);
  EXPECT_EQ(renderer.GetScreenWidth(), 800);
  EXPECT_EQ(renderer.GetScreenHeight(), 600);

  struct sCase {
    int32_t width, height;
    bool readable, wide;
  };
  // Wide starts at a ratio of exactly 1.5: 1440 / 960 is wide, 1439 / 960 is just under. A desktop
  // mode that cannot be read counts as not wide. The mode is looked up on each call, since the
  // answers follow the changes.
  for (const sCase& c : {sCase{1280, 1024, true, false}, sCase{1920, 1080, true, true}, sCase{1440, 960, true, true},
                         sCase{1439, 960, true, false}, sCase{1920, 1080, false, false}}) {
    platform.GetDisplay().SetDesktopMode({c.width, c.height, eFormat::X8R8G8B8}, c.readable);
    EXPECT_EQ(renderer.IsWideDesktop(), c.wide) << c.width << "x" << c.height;
  }
}

TEST_F(RendererTest, DrawsReachingPastTheVerticesAreRefused) {
  ASSERT_TRUE(Start());
  struct sVertex {
    float x, y, z;
    uint32_t color;
  };
  const sVertex vertices[3] = {{0, 0, 0, 0xFFFFFFFF}, {1, 0, 0, 0xFFFFFFFF}, {0, 1, 0, 0xFFFFFFFF}};
  const uint16_t good[3] = {0, 1, 2};
  // With 3 vertices the valid indices are 0 to 2, so 3 is the first one out of range.
  const uint16_t bad[3] = {0, 1, 3};
  cRenderer::GetDevice()->SetFvf(eFvf::XYZ | eFvf::Diffuse);
  Device()->ClearCalls();
  log.Clear();
  // The last argument is the vertex stride: three floats and a colour make 16 bytes, matching the
  // format set on the device above.
  EXPECT_TRUE(renderer.DrawPrimitives(ePrimitive::TriangleList, 3, 1, good, eFormat::Index16, vertices, 16));
  EXPECT_FALSE(renderer.DrawPrimitives(ePrimitive::TriangleList, 3, 1, bad, eFormat::Index16, vertices, 16));
  EXPECT_EQ(log.Only(), "Renderer[RENDERER]: Warning: Cannot draw primitives. An index lies past the 3 vertices.");
  const std::vector<sDrawRecord> draws = Device()->GetDraws();
  // The refused draw must not reach the device at all, so only the good one is recorded. Its
  // vertices are held as bytes, 3 * 16 = 48.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(draws[0].vertices.size(), sizeof vertices);
}

}  // namespace
