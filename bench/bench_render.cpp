// Draws per second through the OpenGL device: N lit, textured cubes a frame,
// each with its own world matrix, the states re-applied per mesh through the
// renderer's caches as the frame does. Beside it the same cubes as models of
// bodies in a layer, drawn by the renderer's whole frame (layer update,
// material passes, Present): frames per second of cRenderer::Render. Where
// Irrlicht 1.8 is installed the same scene goes through its OpenGL driver in
// the same run, for comparison.
// Needs a display: run it under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/cMatrix.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlPlatform.h"
#include "scene/cBody.h"

#ifdef TESK_WITH_IRRLICHT
#include "IrrlichtScene.h"
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct sVertex {  // layout 0x152
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};

// A unit cube, four vertices a face so that each face has its own normal.
void MakeCube(std::vector<sVertex>& vertices, std::vector<uint16_t>& indices) {
  const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    const float* d = n[f];
    // Two axes across the face.
    const float a[3] = {d[1] != 0 ? 1.0f : d[2] != 0 ? d[2] : 0.0f, 0.0f, d[0] != 0 ? -d[0] : 0.0f};
    const float b[3] = {d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2], d[0] * a[1] - d[1] * a[0]};
    const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const auto base = static_cast<uint16_t>(vertices.size());
    for (int c = 0; c < 4; ++c) {
      sVertex v;
      v.x = 0.5f * (d[0] + corner[c][0] * a[0] + corner[c][1] * b[0]);
      v.y = 0.5f * (d[1] + corner[c][0] * a[1] + corner[c][1] * b[1]);
      v.z = 0.5f * (d[2] + corner[c][0] * a[2] + corner[c][1] * b[2]);
      v.nx = d[0];
      v.ny = d[1];
      v.nz = d[2];
      v.color = 0xFFFFFFFF;
      v.u = corner[c][0] > 0 ? 1.0f : 0.0f;
      v.v = corner[c][1] > 0 ? 0.0f : 1.0f;
      vertices.push_back(v);
    }
    // Clockwise seen from outside, as front faces are.
    for (uint16_t i : {0, 2, 1, 0, 3, 2}) indices.push_back(static_cast<uint16_t>(base + i));
  }
}

// Where mesh i of n stands: a grid that fills the view at depth 20.
void Place(int i, int n, float& x, float& y, float& scale) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const float extent = 18.0f;
  scale = extent / side * 0.6f;
  x = -extent / 2 + extent * (static_cast<float>(i % side) + 0.5f) / side;
  y = -extent / 2 * 0.75f + extent * 0.75f * (static_cast<float>(i / side) + 0.5f) / side;
}

std::vector<uint32_t> Checker() {
  std::vector<uint32_t> texels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) texels[y * 64 + x] = ((x / 8 + y / 8) & 1) ? 0xFFE0C060 : 0xFF406080;
  return texels;
}

// The engine's side: the real bundle, the renderer, its screen and device.
class cEngineScene {
 public:
  bool Open() {
    if (!std::getenv("DISPLAY") || !m_Sdl.Open()) return false;
    cPlatform bundle = m_Posix.GetBundle();
    bundle.hostLink = nullptr;
    m_Sdl.AddTo(bundle);
    m_Gl.AddTo(bundle);
    SetPlatform(bundle);
    sScreenRequest request;
    request.title = "bench";
    request.width = kWidth;
    request.height = kHeight;
    request.windowed = true;
    if (!m_Renderer.Create() || !m_Renderer.InitDevice(request)) return false;
    m_Device = cRenderer::GetDevice();
    MakeCube(m_Vertices, m_Indices);
    m_Texture = m_Device->CreateTexture({64, 64, eFormat::A8R8G8B8, eUsage::AutoGenMipMap, ePool::Managed});
    sLockedRect locked;
    if (!m_Texture || !m_Texture->Lock(locked, false)) return false;
    const std::vector<uint32_t> texels = Checker();
    for (int y = 0; y < 64; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &texels[y * 64], 64 * 4);
    m_Texture->Unlock();
    m_States.lighting = 1;
    m_Colors.ambient = 0xFF303030;
    m_Stage.colorOp = eTextureOp::Modulate2X;
    return true;
  }

  void Close() {
    if (m_Texture) {
      m_Renderer.SetStageTexture(0, nullptr, false);
      m_Texture->Release();
      m_Texture = nullptr;
    }
    m_Renderer.Shutdown();
    m_Sdl.Close();
  }

  void Frame(int n) {
    m_Device->BeginScene();
    m_Device->Clear(eClear::Target | eClear::ZBuffer, 0xFF000000, 1.0f, 0);
    cMatrix projection;
    MatrixPerspective(projection, 1.0471976f, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
    m_Device->SetTransform(eTransform::Projection, Device(projection));
    m_Device->SetTransform(eTransform::View, sDeviceMatrix());
    sDeviceLight light;
    light.direction = {0.3f, -0.4f, 0.866f};
    light.diffuse = light.specular = {0.5f, 0.5f, 0.5f, 0.5f};
    m_Device->SetLight(0, light);
    m_Device->LightEnable(0, true);
    m_Device->SetFvf(eFvf::XYZ | eFvf::Normal | eFvf::Diffuse | eFvf::Tex1);
    for (int i = 0; i < n; ++i) {
      float x, y, s;
      Place(i, n, x, y, s);
      sDeviceMatrix world;
      world.m[0] = world.m[5] = world.m[10] = s;
      world.m[12] = x;
      world.m[13] = y;
      world.m[14] = 20.0f;
      m_Renderer.SetRenderStates(m_States, false);
      m_Renderer.SetMaterialColors(m_Colors, false);
      m_Renderer.SetTextureStage(0, m_Stage, false);
      m_Renderer.SetStageTexture(0, m_Texture, false);
      m_Device->SetTransform(eTransform::World, world);
      m_Device->DrawIndexed(ePrimitive::TriangleList, 0, static_cast<uint32_t>(m_Vertices.size()),
                            static_cast<uint32_t>(m_Indices.size() / 3), m_Indices.data(), eFormat::Index16,
                            m_Vertices.data(), sizeof(sVertex));
    }
    m_Device->EndScene();
    m_Device->Present();
    m_Sdl.GetDisplay().PumpEvents();
  }

 private:
  static sDeviceMatrix Device(const cMatrix& m) {
    sDeviceMatrix d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
  }

  cPosixPlatform m_Posix;
  cSdlPlatform m_Sdl;
  cGlRenderService m_Gl;
  cRenderer m_Renderer;
  cRenderDevice* m_Device = nullptr;
  cDeviceTexture* m_Texture = nullptr;
  std::vector<sVertex> m_Vertices;
  std::vector<uint16_t> m_Indices;
  cRenderStateBlock m_States;
  cMaterialColors m_Colors;
  cStageStateBlock m_Stage;
};

void BM_DrawThroughGlDevice(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cEngineScene scene;
  if (!scene.Open()) {
    scene.Close();
    state.SkipWithError("no display or no device: run under xvfb-run");
    return;
  }
  scene.Frame(n);  // first uploads out of the way
  for (auto _ : state) scene.Frame(n);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  scene.Close();
}
BENCHMARK(BM_DrawThroughGlDevice)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's frame: n bodies in one layer, each with a cube model whose
// subset holds one lit, textured material, under one directional light.
class cFrameScene {
 public:
  bool Open(int n) {
    if (!std::getenv("DISPLAY") || !m_Sdl.Open()) return false;
    cPlatform bundle = m_Posix.GetBundle();
    bundle.hostLink = nullptr;
    m_Sdl.AddTo(bundle);
    m_Gl.AddTo(bundle);
    SetPlatform(bundle);
    sScreenRequest request;
    request.title = "bench";
    request.width = kWidth;
    request.height = kHeight;
    request.windowed = true;
    if (!m_Renderer.Create() || !m_Renderer.InitDevice(request)) return false;
    cResourceManager* manager = m_Renderer.GetResourceManager();
    cTexture* checker = manager->CreateTexture("bench/checker", 64, 64, 3, cTexture::kMipmapped, false);
    if (!checker) return false;
    const sTextureImage& image = checker->Lock(false);
    if (!image.bits) return false;
    const std::vector<uint32_t> texels = Checker();
    for (int y = 0; y < 64; ++y) std::memcpy(image.bits + y * image.pitch, &texels[y * 64], 64 * 4);
    checker->Unlock();
    cMaterial* material = manager->CreateMaterial("bench/lit");
    material->GetStates().lighting = 1;
    material->GetColors().diffuse = 0xFFFFFFFF;
    material->GetColors().ambient = 0xFF606060;
    material->GetStageStates(0).colorOp = eTextureOp::Modulate2X;
    material->AssignTexture(0, checker);

    std::vector<sVertex> vertices;
    std::vector<uint16_t> indices;
    MakeCube(vertices, indices);
    m_Light.SetDirectional(0.3f, -0.4f, 0.866f, 1.0f);
    m_Lights.Add(&m_Light);
    m_Layer = TNEW cLayer();
    m_Layer->SetSortKey(128);
    m_Layer->EnableBodyUpdates();
    m_Layer->SetLights(&m_Lights);
    for (int i = 0; i < n; ++i) {
      auto* model = TNEW cModel();
      model->SetVertexFormat(cModel::kPositionNormalColorTex);
      model->SetUsedVertexCount(static_cast<int32_t>(vertices.size()), true);
      std::memcpy(model->GetVertices(), vertices.data(), vertices.size() * sizeof(sVertex));
      model->SetUsedIndexCount(0, static_cast<int32_t>(indices.size()), true);
      std::memcpy(model->GetIndices(0), indices.data(), indices.size() * sizeof(uint16_t));
      model->SetSubsetMaterial(0, material);
      float x, y, s;
      Place(i, n, x, y, s);
      cMatrix local;
      local.m[0] = local.m[5] = local.m[10] = s;
      local.SetTranslation({x, y, 20.0f});
      m_Layer->AddModel(model)->SetLocalMatrix(local);
    }
    m_Renderer.AddLayer(m_Layer);
    return true;
  }

  void Close() {
    delete m_Layer;  // its bodies and their models, before the materials go
    m_Layer = nullptr;
    m_Renderer.Shutdown();
    m_Sdl.Close();
  }

  void Frame() {
    m_Renderer.Render(0.016f);
    m_Sdl.GetDisplay().PumpEvents();
  }

 private:
  cPosixPlatform m_Posix;
  cSdlPlatform m_Sdl;
  cGlRenderService m_Gl;
  cRenderer m_Renderer;
  cLayer* m_Layer = nullptr;
  cLight m_Light;
  cArray<cLight*> m_Lights;
};

void BM_RenderFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  cFrameScene scene;
  if (!scene.Open(n)) {
    scene.Close();
    state.SkipWithError("no display or no device: run under xvfb-run");
    return;
  }
  scene.Frame();  // first uploads out of the way
  for (auto _ : state) scene.Frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  scene.Close();
}
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TESK_WITH_IRRLICHT
void BM_DrawThroughIrrlicht(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<sVertex> cube;
  std::vector<uint16_t> indices;
  MakeCube(cube, indices);
  std::vector<sIrrlichtVertex> vertices;
  for (const sVertex& v : cube) vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.color, v.u, v.v});
  cIrrlichtScene scene;
  if (!std::getenv("DISPLAY") || !scene.Open(kWidth, kHeight, vertices, indices, Checker(), 64)) {
    state.SkipWithError("no display, or Irrlicht could not open its OpenGL device");
    return;
  }
  auto place = [n](int i, float& x, float& y, float& s) { Place(i, n, x, y, s); };
  scene.Frame(n, place);
  for (auto _ : state) scene.Frame(n, place);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  scene.Close();
}
BENCHMARK(BM_DrawThroughIrrlicht)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
