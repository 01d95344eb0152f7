#pragma once
// The renderer's device side: the render system and its capabilities, the
// screen with its device, the defaults a device is given, the lost-device and
// reset paths, and the caches through which every state reaches the device. A
// state is sent only when it differs from the last one sent, unless forced.

#include <atomic>
#include <cstdint>

#include "app/cScreen.h"
#include "base/cArray.h"
#include "core/cModule.h"
#include "graphics/cMaterialColors.h"
#include "graphics/cRenderStateBlock.h"
#include "graphics/cStageStateBlock.h"
#include "platform/api/cRenderDevice.h"

class cBody;
class cDeviceListener;
class cLayer;
class cModel;
class cRenderService;
class cResourceManager;

// One texture format by its index in the engine's tables.
struct sTextureFormat {
  eFormat format = eFormat::Unknown;
  int32_t bytesPerPixel = 0;
};

class cRenderer : public cModule {
 public:
  static constexpr int32_t kFormatCount = 4;  // none, a8, x8r8g8b8, argb32
  static constexpr int32_t kStageCount = 16;
  static constexpr int32_t kMaxDrawnStages = 8;

  cRenderer();
  ~cRenderer() override;

  // The one renderer, while it exists.
  static cRenderer* Get();
  // The device of the current screen; null while there is none.
  static cRenderDevice* GetDevice();
  static const sDeviceCaps& GetCaps();
  static const sTextureFormat* GetFormatTable();
  // Frames drawn so far, counted as each one is presented.
  static uint32_t GetFrameNumber();
  // A texture drawn in none of the last kIdleFrames frames lets its device
  // copy go (cTexture::LetDeviceCopyGo); the textures are looked over every
  // kIdleSweepFrames frames.
  static constexpr uint32_t kIdleFrames = 120;
  static constexpr uint32_t kIdleSweepFrames = 30;

  // Takes the render system and reads its capabilities. False, after the
  // fatal box, when there is no render system: nothing can be drawn then.
  bool Create();
  // Screen, device and device defaults. False when no device could be made
  // (the screen has shown its fatal box); the renderer then has no device
  // and the program must end.
  bool InitDevice(const sScreenRequest& request);
  // At the start of every frame: false means draw nothing this frame.
  bool CheckDevice();
  void Release();
  void Shutdown();

  // Without a device these do nothing.
  void SetRenderStates(const cRenderStateBlock& block, bool force);
  void SetMaterialColors(const cMaterialColors& colors, bool force);
  void SetTextureStage(int32_t stage, const cStageStateBlock& block, bool force);
  void SetStageTexture(int32_t stage, cDeviceTexture* texture, bool force);
  // The level's day light: per channel, 64 is 1.0 (bytes B, G, R, A).
  void SetAmbientScale(uint32_t scale) { m_AmbientScale = scale; }
  uint32_t GetAmbientScale() const { return m_AmbientScale; }
  // Indexed geometry from memory; a draw the device refuses is logged.
  bool DrawPrimitives(ePrimitive type, uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                      eFormat indexFormat, const void* vertices, uint32_t stride);

  // One frame: every layer in ascending sort-key order; within a layer its
  // body tree, or every material's held subsets, opaque first.
  void Render(float dt);
  // Appends the layer and sorts again; a layer added after another of the
  // same key is drawn before it.
  void AddLayer(cLayer* layer);
  // Out of the frame; the caller deletes the layer.
  void RemoveLayer(cLayer* layer);
  void SortLayers();
  const cArray<cLayer*>& GetLayers() const { return m_Layers; }
  // The model's marked subsets; subset -1 for all of them.
  void DrawModel(cModel* model, int32_t subset);
  void DrawBodyModels(cBody* body);
  void SetWireframe(bool on);
  bool IsWireframe() const { return m_Wireframe; }
  // Read by the job thread, which waits for a frame to end before it changes a world.
  bool IsInFrame() const { return m_InFrame.load(std::memory_order_acquire); }
  // Interface units across: screen width x 1200 / screen height; 0 without a screen.
  int32_t GetVirtualWidth() const;

  // The back buffer is held: the device is usable and not lost.
  bool HasBackBuffer() const { return m_BackBuffer != nullptr; }
  bool IsCreated() const { return m_Created; }
  bool IsDeviceUp() const { return m_DeviceUp; }
  cScreen* GetScreen() const { return m_Screen; }
  // Made with the device and destroyed with it; null without a device.
  cResourceManager* GetResourceManager() const { return m_ResourceManager; }
  int32_t GetScreenWidth() const;
  int32_t GetScreenHeight() const;
  void SetScreenSize(int32_t width, int32_t height);
  // The desktop is at least half again as wide as it is high.
  bool IsWideDesktop() const;
  // Stages the frame uses: what the device can texture at once, at most 8.
  int32_t GetStageCount() const;

  const cRenderStateBlock& GetDefaultStates() const { return m_DefaultStates; }
  const cMaterialColors& GetDefaultColors() const { return m_DefaultColors; }
  const cStageStateBlock& GetDefaultStage0() const { return m_DefaultStage0; }
  const cStageStateBlock& GetStageOff() const { return m_StageOff; }
  cDeviceSurface* GetBackBuffer() const { return m_BackBuffer; }
  cDeviceSurface* GetCurrentTarget() const { return m_CurrentTarget; }

  // Told when the device is lost, reset or released, in the order added. A
  // listener stays until it is removed or the renderer has gone.
  void AddDeviceListener(cDeviceListener* listener);
  void RemoveDeviceListener(cDeviceListener* listener);

 private:
  void ApplyDeviceDefaults();
  void RenderLayer(cLayer* layer, float dt);
  void SwitchTarget(cDeviceSurface* surface, uint32_t clearColor);
  void DrawBodyTree(cBody* body);
  void DrawMaterialPass(cLayer* layer, uint32_t pass);
  void Billboard(cLayer* layer, cModel* model);
  void LoseBackBuffer(const char* line);
  // What nothing drew for kIdleFrames gives its device copy back.
  void LetIdleTexturesGo();
  // One more frame presented: the new count.
  static uint32_t CountFrame();
  void TakeBackBuffer();
  void GiveUpTargets();

  bool m_Created = false;
  bool m_Released = false;
  bool m_DeviceUp = false;
  cScreen* m_Screen = nullptr;
  cRenderService* m_RenderService = nullptr;
  cRenderStateBlock m_StateCache;
  cRenderStateBlock m_DefaultStates;
  cMaterialColors m_ColorCache;
  sDeviceMaterial m_DeviceMaterial;
  cMaterialColors m_DefaultColors;
  cStageStateBlock m_StageCache[kStageCount];
  cDeviceTexture* m_StageTextureCache[kStageCount] = {};
  cStageStateBlock m_DefaultStage0;
  cStageStateBlock m_StageOff;
  cArray<cDeviceListener*> m_Listeners;
  cResourceManager* m_ResourceManager = nullptr;
  cDeviceSurface* m_CurrentTarget = nullptr;
  cDeviceSurface* m_BackBuffer = nullptr;
  bool m_ScissorOn = false;
  bool m_Wireframe = false;
  std::atomic<bool> m_InFrame{false};
  cArray<cLayer*> m_Layers;
  cMatrix m_BillboardMatrix;
  bool m_BillboardValid = false;
  uint32_t m_AmbientScale = 0x20202020u;
};
