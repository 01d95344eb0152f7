// Draws per second through the OpenGL device: N lit, textured cubes a frame,
// each with its own world matrix, the states re-applied per mesh through the
// renderer's caches as the frame does. Beside it the same cubes as models of
// bodies in a layer, drawn by the renderer's whole frame (layer update,
// material passes, Present): frames per second of cRenderer::Render. Where
// Irrlicht 1.8 is installed, the same cubes also go through a draw loop over
// its OpenGL video driver in the same run: the counterpart of the device
// loop, not of the frame, as its scene manager takes no part.
//
// Needs a display: run it under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
// Timed:   bench_render
// Counted: bench_render --callgrind [frames]
//          instructions a frame of each loop at N = 100 and 2,000, every
//          loop in a program of its own under callgrind, with llvmpipe
//          rasterising on the calling thread so that its work is counted too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CallgrindCount.h"
#include "cRealPlatform.h"
#include "core/cMatrix.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "scene/cBody.h"

#ifdef TESK_WITH_IRRLICHT
#include "IrrlichtDriverLoop.h"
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

// The real platform a scene draws with, the window tests' own (fatal boxes
// are recorded instead of shown: a box under Xvfb would wait for a click
// that never comes). An X server whose last client has gone resets itself,
// and a display opened in that moment fails: the display and the device are
// tried a few times before the scene gives up and says why.
class cBenchPlatform {
 public:
  bool Open(cRenderer& renderer) {
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (!cRealPlatform::HasDisplay()) {
        m_Why = "no display: run under xvfb-run";
        return false;
      }
      if (!m_Real.Install()) {
        m_Why = m_Real.sdl.GetDisplay().GetError().GetText();
        continue;
      }
      sScreenRequest request;
      request.title = "bench";
      request.width = kWidth;
      request.height = kHeight;
      request.windowed = true;
      if (renderer.Create() && renderer.InitDevice(request)) return true;
      const std::vector<sDialogRecord> shown = m_Real.dialogs.GetShown();
      m_Why = shown.empty() ? "no device" : shown.back().text.GetText();
      m_Real.dialogs.Clear();
      renderer.Shutdown();
      m_Real.Uninstall();
    }
    return false;
  }
  void Close(cRenderer& renderer) {
    renderer.Shutdown();
    m_Real.Uninstall();
  }
  void PumpEvents() { m_Real.sdl.GetDisplay().PumpEvents(); }
  // Why the last attempt failed.
  const std::string& GetWhy() const { return m_Why; }

 private:
  cRealPlatform m_Real;
  std::string m_Why;
};

// The engine's side: the renderer, its screen and device, driven mesh by mesh.
class cEngineScene {
 public:
  bool Open(int n) {
    m_Count = n;
    if (!m_Platform.Open(m_Renderer)) return false;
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
    m_Platform.Close(m_Renderer);
  }

  void Frame() {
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
    for (int i = 0; i < m_Count; ++i) {
      float x, y, s;
      Place(i, m_Count, x, y, s);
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
    m_Platform.PumpEvents();
  }

  const std::string& GetWhy() const { return m_Platform.GetWhy(); }

 private:
  static sDeviceMatrix Device(const cMatrix& m) {
    sDeviceMatrix d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
  }

  cBenchPlatform m_Platform;
  cRenderer m_Renderer;
  cRenderDevice* m_Device = nullptr;
  cDeviceTexture* m_Texture = nullptr;
  int m_Count = 0;
  std::vector<sVertex> m_Vertices;
  std::vector<uint16_t> m_Indices;
  cRenderStateBlock m_States;
  cMaterialColors m_Colors;
  cStageStateBlock m_Stage;
};

// The engine's frame: n bodies in one layer, each with a cube model whose
// subset holds one lit, textured material, under one directional light.
class cFrameScene {
 public:
  bool Open(int n) {
    if (!m_Platform.Open(m_Renderer)) return false;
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
    m_Platform.Close(m_Renderer);
  }

  void Frame() {
    m_Renderer.Render(0.016f);
    m_Platform.PumpEvents();
  }

  const std::string& GetWhy() const { return m_Platform.GetWhy(); }

 private:
  cBenchPlatform m_Platform;
  cRenderer m_Renderer;
  cLayer* m_Layer = nullptr;
  cLight m_Light;
  cArray<cLight*> m_Lights;
};

#ifdef TESK_WITH_IRRLICHT
// The same cubes through Irrlicht's driver, its device opened as often as ours.
class cIrrlichtScene {
 public:
  bool Open(int n) {
    m_Count = n;
    std::vector<sVertex> cube;
    std::vector<uint16_t> indices;
    MakeCube(cube, indices);
    std::vector<sIrrlichtVertex> vertices;
    for (const sVertex& v : cube) vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.color, v.u, v.v});
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (!std::getenv("DISPLAY")) break;
      if (m_Loop.Open(kWidth, kHeight, vertices, indices, Checker(), 64)) return true;
    }
    return false;
  }
  void Close() { m_Loop.Close(); }
  void Frame() {
    m_Loop.Frame(m_Count, [this](int i, float& x, float& y, float& s) { Place(i, m_Count, x, y, s); });
  }
  std::string GetWhy() const { return "no display, or Irrlicht could not open its OpenGL device"; }

 private:
  cIrrlichtDriverLoop m_Loop;
  int m_Count = 0;
};
#endif

// A scene opened for one benchmark, skipped with the reason when it cannot be.
template <typename tScene>
void RunScene(benchmark::State& state, bool countFrames) {
  const int n = static_cast<int>(state.range(0));
  tScene scene;
  if (!scene.Open(n)) {
    scene.Close();
    state.SkipWithError(("skipped: " + scene.GetWhy()).c_str());
    return;
  }
  scene.Frame();  // first uploads out of the way
  for (auto _ : state) scene.Frame();
  if (countFrames)
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  scene.Close();
}

void BM_DrawThroughGlDevice(benchmark::State& state) { RunScene<cEngineScene>(state, false); }
BENCHMARK(BM_DrawThroughGlDevice)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrame(benchmark::State& state) { RunScene<cFrameScene>(state, true); }
BENCHMARK(BM_RenderFrame)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TESK_WITH_IRRLICHT
void BM_DrawThroughIrrlichtDriver(benchmark::State& state) { RunScene<cIrrlichtScene>(state, false); }
BENCHMARK(BM_DrawThroughIrrlichtDriver)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Under callgrind: a few frames to warm up (llvmpipe compiles its shaders on
// the first draws), then the counted frames.
template <typename tScene>
int CountFrames(int n, int frames) {
  tScene scene;
  if (!scene.Open(n)) {
    std::fprintf(stderr, "skipped: %s\n", scene.GetWhy().c_str());
    scene.Close();
    return 2;
  }
  for (int i = 0; i < 3; ++i) scene.Frame();
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < frames; ++i) scene.Frame();
  CALLGRIND_TOGGLE_COLLECT;
  scene.Close();
  return 0;
}

int CountOne(const char* loop, int n, int frames) {
  if (std::strcmp(loop, "device") == 0) return CountFrames<cEngineScene>(n, frames);
  if (std::strcmp(loop, "frame") == 0) return CountFrames<cFrameScene>(n, frames);
#ifdef TESK_WITH_IRRLICHT
  if (std::strcmp(loop, "irrlicht-driver") == 0) return CountFrames<cIrrlichtScene>(n, frames);
#endif
  return 1;
}

int CountAll(int frames) {
  // Rasterising on the calling thread puts llvmpipe's work in the count.
  setenv("LP_NUM_THREADS", "0", 0);
  const std::string folder = std::filesystem::temp_directory_path().string();
  const char* loops[] = {"device", "frame",
#ifdef TESK_WITH_IRRLICHT
                         "irrlicht-driver"
#endif
  };
  std::printf("Instructions a frame under callgrind, %d frames each (M = million):\n", frames);
  for (const char* loop : loops) {
    for (int n : {100, 2000}) {
      const int64_t counted = CountInstructions(
          folder, ShellWord(SelfPath()) + " --count " + loop + " " + std::to_string(n) + " " + std::to_string(frames),
          false);
      if (counted < 0)
        std::printf("  %-16s N = %4d: could not be counted (no valgrind, display or device)\n", loop, n);
      else
        std::printf("  %-16s N = %4d: %8.2f M\n", loop, n, static_cast<double>(counted) / frames / 1e6);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 4 && std::strcmp(argv[1], "--count") == 0)
    return CountOne(argv[2], std::atoi(argv[3]), std::max(1, std::atoi(argv[4])));
  if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return CountAll(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
