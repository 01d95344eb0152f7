/*
 * Renders whole frames on a headless device and checks what reached it, from the order of layers
 * down to render states, lights and textures. A test builds layers and quads through the fixture,
 * calls Frame, and then reads the device's record through DrawnAt, DrawAt or FrameCalls. Frame
 * empties that record first, so the readers see the last frame only. A quad is known by the x it
 * stands at, so tests give different quads different places where they must be told apart. Layers
 * belong to the fixture, which deletes them at the end, while bodies and models are handed on to
 * their layers or parents.
 */
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ResourceFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cModel.h"
#include "platform/headless/cHeadlessTexture.h"
#include "scene/cBody.h"

namespace {

// A layer that draws into its texture instead of copying into it.
class cTextureLayer : public cLayer {
 public:
  explicit cTextureLayer(cTexture* target) {
    m_Target = target;
    m_CopyToTarget = false;
  }
};

// A layer drawn by walking its bodies, as the interface is.
class cTreeLayer : public cLayer {
 public:
  cTreeLayer() { m_TreeDrawn = true; }
};

// Notes what holds while it is updated.
class cWatchingLayer : public cLayer {
 public:
  void Update(float dt) override {
    inFrame = cRenderer::Get()->IsInFrame();
    // The resource lock is held for the whole frame: another thread cannot take it.
    std::thread other([this] {
      lockFree = cResourceManager::GetLock().TryEnter();
      if (lockFree) cResourceManager::GetLock().Leave();
    });
    // Joined before the frame goes on, so lockFree is written in full before the test reads it.
    other.join();
    cLayer::Update(dt);
  }
  // Both fields start at the opposite of what the test expects, so an Update that did not run
  // fails the test too.
  bool inFrame = false;
  bool lockFree = true;
};

// Notes the time each update was given and how many draws the device had recorded by then, which
// tells whether materials are updated before drawing.
class cWatchingMaterial : public cMaterial {
 public:
  explicit cWatchingMaterial(cHeadlessDevice* device) : m_Device(device) {}
  void Update(float dt) override {
    updates.push_back(dt);
    drawsBefore = m_Device->GetDraws().size();
    cMaterial::Update(dt);
  }
  std::vector<float> updates;
  // Starts at a number the test does not expect, so a missing update cannot look like an update
  // before the first draw.
  size_t drawsBefore = 99;

 private:
  // Borrowed from the fixture, not owned.
  cHeadlessDevice* m_Device;
};

// Shares one renderer, device and manager, inherited from the resource fixture, among the helpers
// below.
class RendererFrameTest : public ResourceTest {
 protected:
  // Runs before the base's destructor, so the layers go while the inherited renderer object still
  // exists.
  ~RendererFrameTest() override {
    for (cLayer* layer : layers) delete layer;
  }

  // Adds a layer with the key that updates and marks its own bodies.
  template <typename T = cLayer, typename... A>
  T* AddLayer(int32_t key, A... args) {
    T* layer = TNEW T(args...);
    // The key is set before the renderer gets the layer; GetLayers is expected in key order even
    // before a frame has run.
    layer->SetSortKey(key);
    layer->EnableBodyUpdates();
    renderer.AddLayer(layer);
    layers.push_back(layer);
    return layer;
  }
  // The name matters as well: materials of one pass are drawn in the order of their names, and the
  // tests choose names to fix the order of draws. A failed creation is reported and gives null,
  // without stopping the test.
  cMaterial* NewMaterial(const char* name, uint32_t alphaBlend) {
    cMaterial* material = Manager()->CreateMaterial(name);
    EXPECT_NE(material, nullptr) << name;
    if (material) material->GetStates().alphaBlend = alphaBlend;
    return material;
  }
  // A square of two triangles; the draws are told apart by where they stand.
  static cModel* NewQuad(cMaterial* material) {
    auto* model = TNEW cModel();
    // The format comes before the count, because the store is sized in bytes and needs the stride
    // of 24.
    model->SetVertexFormat(cModel::kPositionColorTex);
    model->SetUsedVertexCount(4, true);
    auto* v = reinterpret_cast<sVertexColorTex*>(model->GetVertices());
    v[0] = {0, 0, 0, 0xFFFFFFFF, 0, 0};
    v[1] = {1, 0, 0, 0xFFFFFFFF, 1, 0};
    v[2] = {0, 1, 0, 0xFFFFFFFF, 0, 1};
    v[3] = {1, 1, 0, 0xFFFFFFFF, 1, 1};
    model->SetUsedIndexCount(0, 6, true);
    // The second triangle runs 3, 2, 1 so that it winds the same way as 0, 1, 2; culling then
    // keeps or drops both halves together.
    const uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    std::memcpy(model->GetIndices(0), indices, sizeof indices);
    model->SetSubsetMaterial(0, material);
    return model;
  }
  cModel* AddQuad(cLayer* layer, cMaterial* material, float x) {
    cModel* model = NewQuad(material);
    // AddModel returns the body that carries the model. The position is set on that body and
    // reaches the model's world matrix when the layer prepares it.
    layer->AddModel(model)->SetPosition(x, 0, 0);
    return model;
  }
  std::vector<float> DrawnAt() {
    std::vector<float> out;
    // m[12] is the x translation of the world matrix, so the list names the quads in the order
    // they were drawn.
    for (const sDrawRecord& draw : Device()->GetDraws()) out.push_back(draw.state.world.m[12]);
    return out;
  }
  // Gives a copy of the first draw at x; a two-sided quad has a second one that this does not
  // reach. The exact comparison works because the tests use small whole numbers, which a float
  // holds exactly. If nothing is found the test fails but runs on with an empty record.
  sDrawRecord DrawAt(float x) {
    for (const sDrawRecord& draw : Device()->GetDraws())
      if (draw.state.world.m[12] == x) return draw;
    ADD_FAILURE() << "nothing drawn at " << x;
    return sDrawRecord();
  }
  // Targets, clears, scenes, copies and draws in order; surfaces as "back" or "texture".
  std::vector<std::string> FrameCalls() {
    std::vector<std::string> out;
    size_t draw = 0;
    const std::vector<sDrawRecord> draws = Device()->GetDraws();
    for (const sDeviceCall& call : Device()->GetCalls()) {
      // Any object other than the back buffer reads as texture, so two different textures look the
      // same in this list.
      const std::string where = call.object == renderer.GetBackBuffer() ? "back" : "texture";
      switch (call.call) {
        case eDeviceCall::SetRenderTarget:
          out.push_back("target " + where);
          break;
        case eDeviceCall::StretchCopy:
          out.push_back("copy to " + where);
          break;
        case eDeviceCall::Clear:
        case eDeviceCall::BeginScene:
        case eDeviceCall::EndScene:
        case eDeviceCall::Present:
          out.push_back(DescribeCall(call).GetText());
          break;
        case eDeviceCall::DrawIndexed:
          // The record of draws has no link to the list of calls, so both are walked in step: the
          // first DrawIndexed belongs to the first draw, and so on. The index must advance here
          // and nowhere else.
          out.push_back("draw " + std::to_string(static_cast<int>(draws[draw++].state.world.m[12])));
          break;
        default:
          break;
      }
    }
    return out;
  }
  void Frame(float dt = 0.02f) {
    // Clears calls and draws alike. Without it a second frame in the same test would be read
    // together with the first.
    Device()->ClearCalls();
    renderer.Render(dt);
  }

  std::vector<cLayer*> layers;
};

TEST_F(RendererFrameTest, LayersDrawInAscendingKeyOrderNewestFirstAmongEqualKeys) {
  cMaterial* stone = NewMaterial("stone", 0);
  AddQuad(AddLayer(5000), stone, 5);
  AddQuad(AddLayer(1000), stone, 4);
  AddQuad(AddLayer(192), stone, 2);  // the older of the two at 192
  AddQuad(AddLayer(128), stone, 1);
  // Added after the other layer at 192 and expected before it, so the draws go 1, 3, 2, 4, 5 and
  // not in the order of adding.
  AddQuad(AddLayer(192), stone, 3);
  std::vector<int32_t> keys;
  for (cLayer* layer : renderer.GetLayers()) keys.push_back(layer->GetSortKey());
  EXPECT_EQ(keys, (std::vector<int32_t>{128, 192, 192, 1000, 5000}));

  Frame();
  EXPECT_EQ(FrameCalls(),
            (std::vector<std::string>{"target back", "Clear 3 FF000000", "BeginScene", "Clear 2 00000000", "draw 1",
                                      "Clear 2 00000000", "draw 3", "Clear 2 00000000", "draw 2", "Clear 2 00000000",
                                      "draw 4", "Clear 2 00000000", "draw 5", "EndScene", "Present"}));
  EXPECT_FALSE(renderer.IsInFrame());
  // Each layer marks its own models again, so the next frame is the same.
  Frame();
  EXPECT_EQ(DrawnAt(), (std::vector<float>{1, 3, 2, 4, 5}));
}

TEST_F(RendererFrameTest, OpaqueMaterialsBeforeBlendedOnesAndNoOtherPass) {
  cLayer* layer = AddLayer(128);
  // In name order the blended material comes first.
  cModel* glass = AddQuad(layer, NewMaterial("a/glass", 1), 1);
  AddQuad(layer, NewMaterial("b/stone", 0), 2);
  // A blend value of 2 belongs to neither the opaque pass, which takes 0, nor the blended one,
  // which takes 1.
  cModel* odd = AddQuad(layer, NewMaterial("c/odd", 2), 3);
  cMaterial* hidden = NewMaterial("d/hidden", 0);
  hidden->Hide();
  cModel* unseen = AddQuad(layer, hidden, 4);
  AddQuad(layer, NewMaterial("e/water", 1), 5);
  AddQuad(layer, NewMaterial("f/bark", 0), 6);

  Frame();
  // The opaque pass draws b/stone and f/bark, then the blended pass draws a/glass and e/water.
  // Names order the draws only within a pass, or glass would have come first.
  EXPECT_EQ(DrawnAt(), (std::vector<float>{2, 6, 1, 5}));
  EXPECT_EQ(DrawAt(2).state.Get(eRenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(DrawAt(1).state.Get(eRenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(DrawAt(1).state.Get(eRenderState::CullMode), eCull::CCW);
  EXPECT_FALSE(glass->IsMarked(0)) << "drawn subsets lose their mark";
  EXPECT_TRUE(odd->IsMarked(0)) << "never drawn, so still marked";
  EXPECT_TRUE(unseen->IsMarked(0));
}

TEST_F(RendererFrameTest, ATwoSidedMaterialIsDrawnClockwiseThenCounterClockwise) {
  cLayer* layer = AddLayer(128);
  cMaterial* leaf = NewMaterial("leaf", 0);
  leaf->SetTwoSided(true);
  cModel* model = AddQuad(layer, leaf, 1);
  AddQuad(layer, NewMaterial("bark", 0), 2);
  Frame();
  const std::vector<sDrawRecord> draws = Device()->GetDraws();
  // bark comes before leaf by name, and leaf appears twice: one draw for each side.
  ASSERT_EQ(DrawnAt(), (std::vector<float>{2, 1, 1}));
  EXPECT_EQ(draws[0].state.Get(eRenderState::CullMode), eCull::CCW);
  EXPECT_EQ(draws[1].state.Get(eRenderState::CullMode), eCull::CW);
  EXPECT_EQ(draws[2].state.Get(eRenderState::CullMode), eCull::CCW);
  EXPECT_FALSE(model->IsMarked(0));
  // The second draw of the pair leaves the device on the same culling mode that the one-sided bark
  // was drawn with.
  EXPECT_EQ(Device()->GetState().Get(eRenderState::CullMode), eCull::CCW);
}

TEST_F(RendererFrameTest, InterfaceSpaceIsTwelveHundredHighAndAsWideAsTheWindow) {
  struct sCase {
    int32_t width, height, virtualWidth;
  };
  platform.GetDisplay().SetFullScreenArea(2560, 1600);  // room for every window below
  // The width is 1200 x width / height, cut to a whole number: 1280 x 1024 gives 1500, and 1920 x
  // 1080 gives 2133.33, so 2133. A window taller than wide gets fewer units across than up.
  for (const sCase& c : {sCase{1024, 768, 1600}, sCase{640, 480, 1600}, sCase{1280, 1024, 1500},
                         sCase{1920, 1080, 2133}, sCase{800, 1200, 800}}) {
    renderer.SetScreenSize(c.width, c.height);
    EXPECT_EQ(renderer.GetVirtualWidth(), c.virtualWidth) << c.width << "x" << c.height;
  }
  renderer.Release();
  EXPECT_EQ(renderer.GetVirtualWidth(), 0) << "no screen";
}

TEST_F(RendererFrameTest, TheScissorRectangleComesFromTheClipSizeInInterfaceUnits) {
  platform.GetDisplay().SetFullScreenArea(1600, 1200);  // room for a 1024 x 768 window
  sScreenRequest request;
  request.width = 1024;
  request.height = 768;
  request.windowed = true;
  ASSERT_TRUE(renderer.InitDevice(request));
  ASSERT_EQ(renderer.GetScreenWidth(), 1024);
  ASSERT_EQ(renderer.GetVirtualWidth(), 1600);

  // The first four are the model's place and clip size in interface units, the last four the
  // rectangle expected in pixels.
  struct sCase {
    float x, y, w, h;
    int32_t left, top, right, bottom;
  };
  // A pixel is 1600 / 1024 units, so units are multiplied by 0.64. In the first row 800 gives 512,
  // and 400 more gives 256 on top, 768. In the last row 3 gives 1.92, cut to 1; the size adds 1.92
  // to that 1, making 2.92, cut to 2. Adding before cutting would give 3.84 and so 3.
  const sCase cases[] = {
      {800, 600, 400, 300, 512, 384, 768, 576},
      {0, 0, 1600, 1200, 0, 0, 1024, 768},
      // Each far edge adds the size to the near edge already cut to a pixel.
      {3, 3, 3, 3, 1, 1, 2, 2},
  };
  cMaterial plain;
  cModel* model = NewQuad(&plain);
  // Cleared once for the whole test and not per case, because the switches counted at the end span
  // all five draws.
  Device()->ClearCalls();
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.x);
    model->SetPosition(c.x, c.y, 0);
    model->SetClip(c.w, c.h);
    // Carries the new position into the render matrix and marks the subset. DrawModel is called
    // directly here, so no layer does this first.
    model->Prepare(cMatrix(), true);
    renderer.DrawModel(model, -1);
    const sDeviceRect& rect = Device()->GetState().scissor;
    EXPECT_EQ(rect.left, c.left);
    EXPECT_EQ(rect.top, c.top);
    EXPECT_EQ(rect.right, c.right);
    EXPECT_EQ(rect.bottom, c.bottom);
    EXPECT_EQ(Device()->GetDraws().back().state.scissor.right, c.right) << "set before the draw";
  }
  // The test is switched on once, and off again by the first model without a clip.
  model->SetClip(0, 0);
  model->Prepare(cMatrix(), true);
  renderer.DrawModel(model, -1);
  // The second draw without a clip must not switch the test off again, which is why the list below
  // has a single 0.
  model->Prepare(cMatrix(), true);
  renderer.DrawModel(model, -1);
  std::vector<std::string> switches;
  // Searching backwards from position 0 can match only at the very start, so this keeps the calls
  // that begin with that text.
  for (const cString& call : Device()->DescribeStateCalls())
    if (std::string(call.GetText()).rfind("SetRenderState 174 ", 0) == 0) switches.push_back(call.GetText());
  EXPECT_EQ(switches, (std::vector<std::string>{"SetRenderState 174 1", "SetRenderState 174 0"}));
  // Three cases and two draws without a clip.
  EXPECT_EQ(Device()->GetDraws().size(), 5u);
  delete model;
}

TEST_F(RendererFrameTest, ClipsDrawnIntoATextureAreMeasuredOnTheBackBuffer) {
  cTexture* target = Manager()->CreateTexture("picture", 64, 64, 3, cTexture::kRenderTarget, false);
  ASSERT_NE(target, nullptr);
  // Makes the device texture; a target without one could not be drawn into.
  target->Prepare();
  cLayer* layer = AddLayer<cTextureLayer>(128, target);
  cModel* model = AddQuad(layer, NewMaterial("stone", 0), 800);
  model->SetClip(400, 300);
  Frame();
  ASSERT_EQ(DrawnAt(), std::vector<float>{800});
  // 640 x 480 pixels and 1600 interface units across.
  const sDeviceRect rect = Device()->GetDraws()[0].state.scissor;
  // 800 x 640 / 1600 is 320, the width of 400 adds 160, and the height of 300 x 480 / 1200 is 120.
  // All of it lies outside the 64 x 64 target, so the edges can only have been measured on the
  // back buffer.
  EXPECT_EQ(rect.left, 320);
  EXPECT_EQ(rect.right, 480);
  EXPECT_EQ(rect.bottom, 120);
}

TEST_F(RendererFrameTest, SwitchingTargetsClearsTheNewTargetAndStayingClearsDepth) {
  cTexture* target = Manager()->CreateTexture("picture", 64, 64, 3, cTexture::kRenderTarget, false);
  ASSERT_NE(target, nullptr);
  target->Prepare();
  auto* device = static_cast<cHeadlessTexture*>(target->GetD3DTexture());
  // The count before any frame, to be compared once the renderer has let go of the texture.
  const uint32_t references = device->GetRefCount();
  cMaterial* stone = NewMaterial("stone", 0);

  // Expected to leave no trace of its blue, since the switch itself clears the texture to 0. The
  // layer at 20 stays on the same target and so does get its own colour.
  AddLayer<cTextureLayer>(10, target)->SetClearColor(0xFF0000FF);  // a new target is cleared to 0
  AddLayer<cTextureLayer>(20, target)->SetClearColor(0xFF00FF00);
  cLayer* shown = AddLayer(30);
  shown->SetClearColor(0xFF112233);
  AddQuad(shown, stone, 3);
  AddLayer(40);
  cTextureLayer* last = AddLayer<cTextureLayer>(50, target);
  Frame();
  // A scene is ended before each change of target and a new one begun after the clear. Going back
  // to the back buffer clears it with the colour of the layer that caused the switch, 112233 for
  // the layer at 30. The layer at 40 has no colour of its own, so staying costs it one clear only.
  EXPECT_EQ(FrameCalls(), (std::vector<std::string>{
                              "target back",      "Clear 3 FF000000", "BeginScene",                      // the frame
                              "EndScene",         "target texture",   "Clear 3 00000000", "BeginScene",  // 10
                              "Clear 2 00000000", "Clear 1 FF00FF00",                                    // 20
                              "EndScene",         "target back",      "Clear 3 FF112233", "BeginScene", "draw 3",  // 30
                              "Clear 2 00000000",                                                                  // 40
                              "EndScene",         "target texture",   "Clear 3 00000000", "BeginScene",            // 50
                              "EndScene",         "Present"}));
  // The layer at 50 was the last to switch to the texture and cleared it to 0, so nothing is left
  // of the green from 20.
  uint32_t pixel = 0;
  std::memcpy(&pixel, device->GetBits(), 4);
  EXPECT_EQ(pixel, 0u);
  cHeadlessSurface* back = static_cast<cHeadlessSurface*>(renderer.GetBackBuffer());
  std::memcpy(&pixel, back->GetBits(), 4);
  EXPECT_EQ(pixel, 0xFF112233u);

  // The texture stays the target past the frame, and the next frame gives
  // it up first: no frame keeps a reference more.
  const uint32_t held = device->GetRefCount();
  EXPECT_GT(held, references);
  Frame();
  EXPECT_EQ(device->GetRefCount(), held);
  // The layers at 10 and 20 still draw into the texture, but now 30 brings the back buffer in
  // again and no later layer leaves it. The frame ends there, so the reference to the texture is
  // gone at once.
  last->SetEnabled(false);
  Frame();
  EXPECT_EQ(device->GetRefCount(), references);
  EXPECT_EQ(renderer.GetCurrentTarget(), renderer.GetBackBuffer());
}

TEST_F(RendererFrameTest, CopyToTargetRunsAlsoForADisabledLayer) {
  cMaterial* stone = NewMaterial("stone", 0);
  cTexture* shown = Manager()->CreateTexture("shown", 64, 64, 3, cTexture::kRenderTarget, false);
  cTexture* blurred = Manager()->CreateTexture("blurred", 64, 64, 3, cTexture::kRenderTarget, false);
  // Left without Prepare on purpose, unlike the two above, so it has no device texture.
  cTexture* unmade = Manager()->CreateTexture("unmade", 64, 64, 3, cTexture::kRenderTarget, false);
  shown->Prepare();
  blurred->Prepare();

  cLayer* world = AddLayer(100);
  world->SetClearColor(0xFF00FF00);
  AddQuad(world, stone, 1);
  cLayer* copying = AddLayer(200);
  copying->SetTarget(shown);
  AddQuad(copying, stone, 2);
  cLayer* loading = AddLayer(300);
  loading->SetTarget(blurred);
  loading->SetEnabled(false);
  cModel* idle = AddQuad(loading, stone, 3);
  AddLayer(400)->SetTarget(unmade);  // no device texture: nothing to copy into

  Frame();
  // A copy stands between an EndScene and a BeginScene. The disabled layer at 300 shows no clear
  // and no draw of its own, only its copy. The layer at 400 still ends and begins the scene,
  // though it has nothing to copy into.
  EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"target back", "Clear 3 FF000000", "BeginScene", "Clear 2 00000000",
                                                    "Clear 1 FF00FF00", "draw 1", "Clear 2 00000000", "draw 2",
                                                    "EndScene", "copy to texture",
                                                    "BeginScene",                                  // 200
                                                    "EndScene", "copy to texture", "BeginScene",   // 300
                                                    "Clear 2 00000000", "EndScene", "BeginScene",  // 400
                                                    "EndScene", "Present"}));
  EXPECT_FALSE(idle->IsMarked(0)) << "a disabled layer neither updates nor draws";
  uint32_t pixel = 0;
  // Reads the first pixel: the green that the layer at 100 cleared the back buffer to, brought
  // over by the copy at 300.
  std::memcpy(&pixel, static_cast<cHeadlessTexture*>(blurred->GetD3DTexture())->GetBits(), 4);
  EXPECT_EQ(pixel, 0xFF00FF00u) << "the picture of the layers before it";
}

TEST_F(RendererFrameTest, FogAndLightsReachTheDeviceLayerByLayer) {
  cMaterial* stone = NewMaterial("stone", 0);
  // off gets no settings at all. It stands third in the first list, to show that it is not
  // switched on.
  cLight point, sun, off, near;
  point.SetPoint(1, 2, 3, 0x80FF4020, 2.0f, 0.0f);
  sun.SetDirectional(0, 0, 2, 1.0f);
  near.SetPoint(4, 5, 6, 0xFFFFFFFF, 1.0f, 10.0f);
  // The layers are given the addresses of these lists and lights, so both have to live until the
  // frames are done.
  cArray<cLight*> first, third;
  first.Add(&point);
  first.Add(&sun);
  first.Add(&off);
  third.Add(&near);

  cLayer* foggy = AddLayer(1);
  foggy->SetLinearFog(10, 90, 0xFF808080);
  foggy->SetLights(&first);
  AddQuad(foggy, stone, 1);
  cLayer* misty = AddLayer(2);
  misty->SetExponentialFog(0.5f, 0xFF101010);
  AddQuad(misty, stone, 2);
  cLayer* clear = AddLayer(3);
  clear->SetLights(&third);
  AddQuad(clear, stone, 3);
  Frame();
  ASSERT_EQ(DrawnAt(), (std::vector<float>{1, 2, 3}));

  // Render states are whole 32-bit numbers, and a float travels in them as its bit pattern.
  // Copying the bytes gives that pattern, where a cast would turn 10.0 into the number 10.
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
  };
  const sHeadlessState linear = DrawAt(1).state;
  EXPECT_EQ(linear.Get(eRenderState::FogEnable), 1u);
  EXPECT_EQ(linear.Get(eRenderState::FogTableMode), eFog::Linear);
  EXPECT_EQ(linear.Get(eRenderState::FogStart), bits(10));
  EXPECT_EQ(linear.Get(eRenderState::FogEnd), bits(90));
  EXPECT_EQ(linear.Get(eRenderState::FogColor), 0xFF808080u);
  // A point light without a radius lights almost nothing.
  EXPECT_EQ(linear.lights[0].type, eLightType::Point);
  EXPECT_FLOAT_EQ(linear.lights[0].position.z, 3.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].range, 300.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].attenuation0, 1.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].attenuation2, 50000.0f);
  // Each channel: byte x intensity x 0.5 / 255.
  EXPECT_FLOAT_EQ(linear.lights[0].diffuse.a, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].diffuse.g, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].specular.b, 32.0f / 255.0f);
  EXPECT_FLOAT_EQ(linear.lights[0].ambient.r, 0.0f);
  EXPECT_EQ(linear.lights[1].type, eLightType::Directional);
  // The direction was given as 0, 0, 2 and must arrive with length 1.
  EXPECT_FLOAT_EQ(linear.lights[1].direction.z, 1.0f);
  EXPECT_FLOAT_EQ(linear.lights[1].range, 1000.0f);
  // The sun has no colour set and intensity 1, so full green comes out as 255 x 1 x 0.5 / 255.
  EXPECT_FLOAT_EQ(linear.lights[1].diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(linear.lights[1].attenuation0, 0.0f);
  EXPECT_EQ(std::vector<bool>(linear.lightOn, linear.lightOn + 8),
            (std::vector<bool>{true, true, false, false, false, false, false, false}));

  // No light list: the lights of the layer before stay.
  const sHeadlessState exponential = DrawAt(2).state;
  EXPECT_EQ(exponential.Get(eRenderState::FogEnable), 1u);
  EXPECT_EQ(exponential.Get(eRenderState::FogTableMode), eFog::Exp);
  EXPECT_EQ(exponential.Get(eRenderState::FogDensity), bits(0.5f));
  EXPECT_EQ(exponential.Get(eRenderState::FogColor), 0xFF101010u);
  EXPECT_TRUE(exponential.lightOn[1]);
  EXPECT_FLOAT_EQ(exponential.lights[0].attenuation2, 50000.0f);

  const sHeadlessState none = DrawAt(3).state;
  EXPECT_EQ(none.Get(eRenderState::FogEnable), 0u);
  // For a radius of 10 the expected value is 0.01, which is 1 / (10 x 10); the light replaces the
  // one that stood in slot 0.
  EXPECT_FLOAT_EQ(none.lights[0].attenuation2, 0.01f);
  EXPECT_FLOAT_EQ(none.lights[0].position.x, 4.0f);
  // This list has a single light, so slot 1, still on from the first layer, must have been
  // switched off.
  EXPECT_EQ(std::vector<bool>(none.lightOn, none.lightOn + 8),
            (std::vector<bool>{true, false, false, false, false, false, false, false}));
}

TEST_F(RendererFrameTest, ATreeLayerWalksItsBodiesInPreOrderAndSkipsWhatIsNotShown) {
  cTreeLayer* layer = AddLayer<cTreeLayer>(5000);
  cMaterial plain;  // the tree draws whatever its bodies hold, managed or not
  cBody root;
  // Makes a body with one quad under the parent, which takes it over. x is relative to the parent,
  // so a1 is drawn at 100 + 10 + 1 = 111.
  auto place = [&](cBody* parent, const char* name, float x) {
    auto* body = TNEW cBody();
    body->SetName(name);
    body->SetPosition(x, 0, 0);
    body->AddModel(NewQuad(&plain));
    parent->AddChild(body);
    return body;
  };
  root.SetPosition(100, 0, 0);
  root.AddModel(NewQuad(&plain));
  cBody* a = place(&root, "a", 10);
  place(a, "a1", 1);
  cBody* b = place(&root, "b", 20);
  cBody* b1 = place(b, "b1", 1);
  b->SetVisible(false);
  // A suspended body is left out of the walk like a hidden one; c would have stood at 130.
  place(&root, "c", 30)->SetSuspended(true);
  cBody* d = place(&root, "d", 40);
  d->SetAlwaysSolid(true);
  // A second subset without a material: not drawn, but no longer marked.
  cModel* model = a->GetModel(0);
  // Asking for indices in subset 1 makes that subset, and nothing gives it a material.
  model->SetUsedIndexCount(1, 3, true);
  layer->AddBody(&root);

  renderer.SetWireframe(true);
  Frame();
  // A parent comes before its children and a child's whole branch before the next sibling: root,
  // a, a1, d. With b its child b1 is left out too, so neither 120 nor 121 appears.
  EXPECT_EQ(DrawnAt(), (std::vector<float>{100, 110, 111, 140}));
  EXPECT_FALSE(model->IsMarked(1));
  EXPECT_TRUE(b1->GetModel(0)->IsMarked(0)) << "placed and marked under a hidden parent, but not drawn";
  EXPECT_EQ(DrawAt(100).state.Get(eRenderState::CullMode), eCull::None);
  EXPECT_EQ(DrawAt(111).state.Get(eRenderState::FillMode), eFill::Wireframe);
  EXPECT_EQ(DrawAt(140).state.Get(eRenderState::FillMode), eFill::Solid) << "always solid";
  renderer.SetWireframe(false);
  // Read without another frame, so switching wireframe off has to set the device state straight
  // away.
  EXPECT_EQ(Device()->GetState().Get(eRenderState::FillMode), eFill::Solid);
  root.Clear();
}

TEST_F(RendererFrameTest, BillboardsFaceTheCameraWhereTheyStand) {
  cLayer* layer = AddLayer(128);
  // A reference, so the two changes below act on the layer's own view matrix.
  cMatrix& view = layer->GetView();
  MatrixRotateX(view, 0.7f);
  view.SetTranslation({0, 0, 50});
  cMaterial* stone = NewMaterial("stone", 0);
  cModel* upright = AddQuad(layer, stone, 1);
  upright->SetBillboard(true);
  cModel* rolled = AddQuad(layer, stone, 2);
  rolled->SetBillboard(true);
  rolled->SetBillboardRoll(0.3f);
  // Turned off as a billboard by default and moved in all three directions, to show that an
  // ordinary quad keeps its plain axes and full position.
  AddQuad(layer, stone, 3)->GetOwner()->SetPosition(3, 4, 5);
  Frame();
  ASSERT_EQ(DrawnAt(), (std::vector<float>{1, 2, 3}));

  cMatrix facing;
  // The inverse of the view holds the camera's own axes in the world, which are the axes a quad
  // needs in order to face it.
  MatrixInverse(view, facing);
  cMatrix roll, facingRolled;
  MatrixRotateZ(roll, 0.3f);
  // The roll is the first factor, so the quad turns in its own plane before it is turned to the
  // camera. The other order would tilt it out of the view.
  MatrixMultiply(facingRolled, roll, facing);
  const sDeviceMatrix a = DrawAt(1).state.world, b = DrawAt(2).state.world, c = DrawAt(3).state.world;
  // Elements 0 to 11 hold the axes and 12 to 14 the position. They are checked apart, because a
  // billboard takes its axes from the camera and its place from the model.
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(a.m[i], facing.m[i], 1e-5f) << i;
    EXPECT_NEAR(b.m[i], facingRolled.m[i], 1e-5f) << i;
    EXPECT_FLOAT_EQ(c.m[i], cMatrix().m[i]) << "not a billboard: " << i;
  }
  EXPECT_FLOAT_EQ(a.m[12], 1.0f);
  EXPECT_FLOAT_EQ(a.m[13], 0.0f);
  EXPECT_FLOAT_EQ(a.m[14], 0.0f);
  EXPECT_FLOAT_EQ(c.m[14], 5.0f);
}

TEST_F(RendererFrameTest, StageTexturesComeFromTheSubsetThenTheMaterial) {
  cTexture* wood = Manager()->CreateTexture("wood", 4, 4, 3, cTexture::kNormal, false);
  cTexture* moss = Manager()->CreateTexture("moss", 4, 4, 3, cTexture::kNormal, false);
  cTexture* unmade = Manager()->CreateTexture("unmade", 4, 4, 3, cTexture::kTemporary, false);
  wood->Prepare();
  moss->Prepare();
  cMaterial* stone = NewMaterial("stone", 0);
  stone->AssignTexture(0, wood);
  stone->AssignTexture(1, unmade);
  stone->GetStageStates(0).colorOp = eTextureOp::Modulate2X;
  cLayer* layer = AddLayer(128);
  AddQuad(layer, stone, 1);
  cModel* mossy = AddQuad(layer, stone, 2);
  // Replaces the material's wood for this subset alone. The material's states still apply, so the
  // colour operation read below remains Modulate2X.
  mossy->SetSubsetTexture(0, 0, moss);
  Frame();
  ASSERT_EQ(DrawnAt(), (std::vector<float>{1, 2}));
  const sHeadlessState plain = DrawAt(1).state, own = DrawAt(2).state;
  EXPECT_EQ(plain.textures[0], wood->GetD3DTexture());
  EXPECT_EQ(own.textures[0], moss->GetD3DTexture());
  EXPECT_EQ(own.Get(0, eStageState::ColorOp), eTextureOp::Modulate2X);
  // A texture without its device texture draws as none.
  EXPECT_EQ(own.textures[1], nullptr);
  EXPECT_EQ(own.Get(1, eStageState::ColorOp), eTextureOp::Disable);
  EXPECT_EQ(own.fvf, 0x142u);
  const sDrawRecord draw = DrawAt(2);
  EXPECT_EQ(draw.type, ePrimitive::TriangleList);
  // Six indices make two triangles.
  EXPECT_EQ(draw.primitiveCount, 2u);
  EXPECT_EQ(draw.vertexCount, 4u);
  EXPECT_EQ(draw.stride, 24u);
}

// A subset whose vertices are all clear changes no pixel and no depth under
// states that throw such fragments away or blend them in as nothing: it is
// not drawn, and its mark goes as if it had been.
TEST_F(RendererFrameTest, AClearSubsetIsDrawnOnlyWhereItsStatesWouldLeaveATrace) {
  cTexture* picture = Manager()->CreateTexture("picture", 4, 4, 3, cTexture::kNormal, false);
  picture->Prepare();
  struct sCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the
    // material and the picture as arguments.
    void (*states)(cMaterial&, cTexture*);
    uint32_t lastAlpha;  // the fourth vertex's; the others are clear
    bool drawn;
  };
  const sCase cases[] = {
      {"blended, no depth written", [](cMaterial& m, cTexture*) { m.SetBlended(false); }, 0, false},
      {"one vertex not clear", [](cMaterial& m, cTexture*) { m.SetBlended(false); }, 0x01000000u, true},
      {"opaque behind the alpha test", [](cMaterial&, cTexture*) {}, 0, false},
      {"opaque, no alpha test",
       [](cMaterial& m, cTexture*) {
         // The material is opaque and now has no alpha test either, so even clear vertices would
         // write their colour and depth.
         m.GetStates().alphaTest = 0;
       },
       0, true},
      {"blended, depth written, no alpha test",
       [](cMaterial& m, cTexture*) {
         // Set directly and not by SetBlended, which would also stop the depth from being written;
         // here the depth alone is the trace left.
         m.GetStates().alphaBlend = 1;
         m.GetStates().alphaTest = 0;
       },
       0, true},
      {"additive, no depth written",
       [](cMaterial& m, cTexture*) {
         m.SetBlended(false);
         m.GetStates().alphaTest = 0;
         // A destination factor of one keeps the pixel as it is, and a clear source adds nothing
         // to it.
         m.GetStates().destBlend = eBlend::One;
       },
       0, false},
      {"blended into its own colour",
       [](cMaterial& m, cTexture*) {
         m.SetBlended(false);
         m.GetStates().alphaTest = 0;
         // Here the pixel is scaled by one minus the source colour, not its alpha. The vertices
         // are white, so the factor is 0 and the pixel would darken although alpha is 0.
         m.GetStates().destBlend = eBlend::InvSrcColor;
       },
       0, true},
      {"lit", [](cMaterial& m, cTexture*) { m.SetBlended(false), m.GetStates().lighting = 1; }, 0, true},
      {"textured, alpha modulated",
       [](cMaterial& m, cTexture* t) {
         m.SetBlended(false);
         m.AssignTexture(0, t);
       },
       0, false},
      {"textured, alpha from the texture alone",
       [](cMaterial& m, cTexture* t) {
         m.SetBlended(false);
         m.AssignTexture(0, t);
         // Takes the second argument only, so the alpha of the vertices drops out and their being
         // clear proves nothing.
         m.GetStageStates(0).alphaOp = eTextureOp::SelectArg2;
       },
       0, true},
      {"textured, the diffuse alpha complemented",
       [](cMaterial& m, cTexture* t) {
         m.SetBlended(false);
         m.AssignTexture(0, t);
         // The complement turns a vertex alpha of 0 into 1, so clear vertices come out solid.
         m.GetStageStates(0).alphaArg1 = eTextureArg::Diffuse | eTextureArg::Complement;
       },
       0, true},
  };
  // Both ways of drawing have their own layer, and the inner loop runs each case through one and
  // then the other.
  cTreeLayer* tree = AddLayer<cTreeLayer>(5000);
  cLayer* world = AddLayer(128);
  int n = 0;
  for (const sCase& c : cases) {
    // A name of its own for each case, because the materials of earlier cases stay in the manager.
    const std::string name = "case" + std::to_string(n++);
    cMaterial* material = NewMaterial(name.c_str(), 0);
    c.states(*material, picture);
    for (cLayer* layer : {static_cast<cLayer*>(tree), world}) {
      cModel* model = AddQuad(layer, material, 1);
      auto* v = reinterpret_cast<sVertexColorTex*>(model->GetVertices());
      // Colour stays white and only alpha varies. With lastAlpha 0x01000000 the fourth vertex
      // becomes 0x01FFFFFF, and an alpha of 1 in 255 is already enough for the subset to be drawn.
      for (int i = 0; i < 4; ++i) v[i].color = i == 3 ? c.lastAlpha | 0xFFFFFFu : 0x00FFFFFFu;
      Frame();
      EXPECT_EQ(Device()->GetDraws().size(), c.drawn ? 1u : 0u)
          << c.what << (layer == world ? ", by the material passes" : ", by the tree");
      EXPECT_FALSE(model->IsMarked(0)) << c.what;
      // Takes the quad out before the next round, so that a frame has one quad at most and the
      // count of draws is 0 or 1.
      layer->ClearBodies();
    }
  }
}

// A picture that no frame has drawn for a while gives its device copy back,
// and the next draw reads its file again. What must stay does: a picture
// written since it was loaded, a small one, and one still set on a stage.
TEST_F(RendererFrameTest, APictureNoFrameDrawsLetsItsDeviceCopyGoUntilItIsDrawnAgain) {
  std::vector<uint32_t> pixels(256 * 256);
  // Scatters the colours, so a shifted row or a wrong offset shows up as many differing pixels.
  // Alpha is full throughout.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  for (const char* name : {"big", "painted", "gone", "taken"}) WriteTtx(name, TtxBytes(256, 256, 256, 256, pixels));
  WriteTtx("small", TtxBytes(64, 64, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF102030u)));
  cLayer* layer = AddLayer(128);
  struct sPicture {
    const char* name;
    cTexture* texture;
    cBody* body;
  };
  std::vector<sPicture> pictures;
  float x = 1;
  // In alphabetical order, because the materials get the same names and are drawn by name: big at
  // 1, gone at 2, painted at 3, small at 4, taken at 5. The numbers passed to show and the fixed
  // indices below count from 0 in this order.
  for (const char* name : {"big", "gone", "painted", "small", "taken"}) {
    cTexture* texture = Manager()->GetTexture(name, true);
    cMaterial* material = NewMaterial(name, 0);
    material->AssignTexture(0, texture);
    cBody* body = layer->AddModel(NewQuad(material));
    body->SetPosition(x++, 0, 0);
    pictures.push_back({name, texture, body});
  }
  // Drawn last in every frame, without a texture: no picture stays on a stage.
  AddQuad(layer, NewMaterial("z/plain", 0), 9);
  cTexture* painted = pictures[2].texture;
  // Taking the texture for writing is enough to make it count as written, even though no pixel is
  // changed.
  painted->Lock(false);
  painted->Unlock();
  auto idle = [&] {
    // The length comes from the renderer's own constants, so the wait follows when these change.
    for (uint32_t i = 0; i < cRenderer::kIdleFrames + cRenderer::kIdleSweepFrames; ++i) Frame();
  };
  // Shows exactly the listed pictures and hides all others, whatever was visible before.
  auto show = [&](std::initializer_list<int> which) {
    for (size_t i = 0; i < pictures.size(); ++i)
      pictures[i].body->SetVisible(std::find(which.begin(), which.end(), static_cast<int>(i)) != which.end());
  };

  Frame();
  ASSERT_EQ(DrawnAt(), (std::vector<float>{1, 2, 3, 4, 5, 9}));
  show({});
  idle();
  EXPECT_EQ(DrawnAt(), (std::vector<float>{9}));
  for (const sPicture& p : pictures) {
    // Compared as a string, since two character pointers would compare by address. big, gone and
    // taken are to be let go.
    const bool letGo = p.name != std::string("painted") && p.name != std::string("small");
    EXPECT_EQ(p.texture->IsLetGo(), letGo) << p.name;
    EXPECT_EQ(p.texture->GetD3DTexture() == nullptr, letGo) << p.name;
    // A picture let go still counts as having one; only its device texture is null.
    EXPECT_TRUE(p.texture->HasPicture()) << p.name;
  }

  // Drawn again, the picture is its file's, pixel for pixel; a file gone meanwhile is said.
  std::remove((work / "Data/Textures/gone.ttx").c_str());
  log.Clear();
  show({0, 1});
  Frame();
  // gone is still drawn at 2 although its file is missing; only its picture is lost.
  ASSERT_EQ(DrawnAt(), (std::vector<float>{1, 2, 9}));
  cTexture* big = pictures[0].texture;
  ASSERT_NE(big->GetD3DTexture(), nullptr);
  EXPECT_EQ(DrawAt(1).state.textures[0], big->GetD3DTexture());
  EXPECT_FALSE(big->IsLetGo());
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Cannot load texture file 'Textures/gone.ttx'. File not found; the texture stays empty."});
  EXPECT_FALSE(pictures[1].texture->IsLetGo());
  // Counts the pixels that differ from the array the file was written from; y * 256 + x2 is the
  // place of a pixel there.
  const auto wrongPixels = [&](const cTexture* texture) {
    size_t n = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x2 = 0; x2 < 256; ++x2) n += PixelOf(texture, x2, y) != pixels[static_cast<size_t>(y) * 256 + x2];
    return n;
  };
  EXPECT_EQ(wrongPixels(big), 0u);

  // Taken for writing while let go: the file's pixels come back to be
  // written over, and from then on the copy stays.
  cTexture* taken = pictures[4].texture;
  ASSERT_TRUE(taken->IsLetGo());
  // Must read the file again before handing out the bits. If it gave an empty image, the
  // comparison after Unlock would find the pixels changed.
  const sTextureImage& image = taken->Lock(false);
  EXPECT_NE(image.bits, nullptr);
  taken->Unlock();
  ASSERT_NE(taken->GetD3DTexture(), nullptr);
  EXPECT_EQ(wrongPixels(taken), 0u);
  // taken is not shown during these frames, so it stays only because it was locked.
  idle();
  EXPECT_FALSE(taken->IsLetGo());
  EXPECT_NE(taken->GetD3DTexture(), nullptr);

  // The last picture drawn stays set on the stage when nothing else draws.
  show({0});
  // With the plain quad hidden, big is the last thing drawn in the next frame, and nothing
  // afterwards takes it off the stage.
  for (cMaterial* m : {Manager()->GetMaterial("z/plain", false)}) m->Hide();
  Frame();
  show({});
  idle();
  EXPECT_FALSE(big->IsLetGo());
  EXPECT_NE(big->GetD3DTexture(), nullptr);
  // This text would mean that a device texture was given back while the stage still held a
  // reference to it.
  EXPECT_FALSE(Logged("References remained: 1"));
}

TEST_F(RendererFrameTest, MaterialsAreUpdatedFirstAndTheFrameHoldsTheResourceLock) {
  auto* watcher = TNEW cWatchingMaterial(Device());
  // Hands the material to the manager, which owns it from here on; the test only keeps a pointer
  // to read from.
  Manager()->AddMaterial(watcher, "watcher");
  auto* layer = AddLayer<cWatchingLayer>(128);
  AddQuad(layer, NewMaterial("stone", 0), 1);
  EXPECT_FALSE(renderer.IsInFrame());
  Frame(0.04f);
  // One entry: a frame updates the material once and passes its time on unchanged.
  EXPECT_EQ(watcher->updates, std::vector<float>{0.04f});
  EXPECT_EQ(watcher->drawsBefore, 0u);
  EXPECT_TRUE(layer->inFrame);
  EXPECT_FALSE(layer->lockFree);
  EXPECT_FALSE(renderer.IsInFrame());
}

TEST_F(RendererFrameTest, ALostDeviceDrawsNothing) {
  cModel* model = AddQuad(AddLayer(128), NewMaterial("stone", 0), 1);
  Device()->SetStatus(eDeviceStatus::Lost);
  Frame();
  // The first frame that finds the device lost gives up the back buffer, so the second runs a
  // different path and is checked as well.
  EXPECT_FALSE(renderer.HasBackBuffer());
  Frame();  // still lost, without a back buffer
  // The record was cleared by the second frame, so this covers that frame: it may ask for the
  // device's status and do nothing else.
  for (const cString& call : Device()->DescribeCalls()) EXPECT_EQ(call, "GetStatus");
  EXPECT_FALSE(renderer.IsInFrame());
  EXPECT_FALSE(model->IsMarked(0)) << "not even updated";
}

}  // namespace
