/*
 * Brings one Direct3D 9 device up, carries it through loss and reset, and filters the states sent
 * to it. Create has to succeed before InitDevice, which makes the screen, the device and the
 * resource manager; Release takes them down in an order that frees device objects before the
 * device. In between, CheckDevice runs at the start of a frame and turns the device status into a
 * decision to draw, wait or reset. The setters compare against member caches, so a state sent past
 * them, or a device reset, calls for a forced resend, which ApplyDeviceDefaults does. The device
 * pointer, capabilities and frame count live at file level and are reached through static getters.
 */
#include "graphics/cRenderer.h"

#include <algorithm>
#include <cstring>

#include "core/FatalError.h"
#include "core/Log.h"
#include "graphics/cDeviceListener.h"
#include "graphics/cResourceManager.h"
#include "platform/api/cDisplayService.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cRenderService.h"

namespace {
// Set by the constructor and cleared by the destructor of the same object, so a renderer made
// later takes the place over and keeps it when the earlier one goes.
cRenderer* g_Renderer = nullptr;
// Filled by the screen's Create and set back to null by Release. Null is what the state setters
// and DrawPrimitives test before they touch the device.
cRenderDevice* g_Device = nullptr;
std::atomic<uint32_t> g_FrameNumber{0};
// Read in Create and kept when the device is released, so InitDevice can run again without asking
// the adapter.
sDeviceCaps g_Caps;
// Filled from the start, so that textures know their formats without a renderer.
sTextureFormat g_Formats[cRenderer::kFormatCount] = {
    {eFormat::Unknown, 0}, {eFormat::A8, 1}, {eFormat::X8R8G8B8, 4}, {eFormat::A8R8G8B8, 4}};


// A channel of 20 becomes 1.0 and 255 becomes 12.75. Nothing is clamped here, so material colours
// may go far above 1.0.
sColorValue Twentieths(uint32_t argb) {
  sColorValue c;
  c.a = static_cast<float>((argb >> 24) & 0xFF) * 0.05f;
  c.r = static_cast<float>((argb >> 16) & 0xFF) * 0.05f;
  c.g = static_cast<float>((argb >> 8) & 0xFF) * 0.05f;
  c.b = static_cast<float>(argb & 0xFF) * 0.05f;
  return c;
}

// Channel by channel, with 64 in the scale as 1.0 and the result held at 255.
uint32_t ScaleAmbient(uint32_t ambient, uint32_t scale) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // With a scale byte of 32, a channel of 200 gives 200 * 32 / 64 = 100. With 128, a channel of
    // 255 gives 510 and is held at 255, since a larger value would spill into the next channel
    // when shifted.
    const uint32_t channel = std::min<uint32_t>(255, ((ambient >> shift) & 0xFF) * ((scale >> shift) & 0xFF) / 64);
    out |= channel << shift;
  }
  return out;
}

// A plain byte copy: both matrix types must store their elements in the same order, and cMatrix
// must hold at least sizeof d.m bytes.
sDeviceMatrix ToDevice(const cMatrix& m) {
  sDeviceMatrix d;
  std::memcpy(d.m, m.m, sizeof d.m);
  return d;
}

// Compares by value and not by bits, so 0.0 and -0.0 count as equal although a memcmp of the same
// matrices would tell them apart.
bool SameMatrix(const cMatrix& a, const cMatrix& b) {
  for (int i = 0; i < 16; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}
}  // namespace

cRenderer::cRenderer() {
  m_Name = "Renderer";
  m_Type = "RENDERER";
  g_Renderer = this;
}

// Shutdown comes before the listeners are cleared, so that a device still up at this point is
// released with the listeners being told.
cRenderer::~cRenderer() {
  Shutdown();
  m_Listeners.Clear();
  if (g_Renderer == this) g_Renderer = nullptr;
}

cRenderer* cRenderer::Get() { return g_Renderer; }
cRenderDevice* cRenderer::GetDevice() { return g_Device; }
// Relaxed order is enough for a bare count; a reader must not conclude from a new number that
// other data of that frame is visible to it.
uint32_t cRenderer::GetFrameNumber() { return g_FrameNumber.load(std::memory_order_relaxed); }
// fetch_add gives the value before the addition, hence the + 1 to return the new count. The count
// wraps to 0 after 0xFFFFFFFF.
uint32_t cRenderer::CountFrame() { return g_FrameNumber.fetch_add(1, std::memory_order_relaxed) + 1; }
const sDeviceCaps& cRenderer::GetCaps() { return g_Caps; }
const sTextureFormat* cRenderer::GetFormatTable() { return g_Formats; }

// Repeated calls return true at once. Of the problems met here, a missing render service alone
// makes it return false; unread capabilities are logged, small textures show the fatal box, and
// both then go on to the end.
bool cRenderer::Create() {
  if (m_Created) return true;
  Log("Creating DirectX 9 renderer...", 0);
  m_RenderService = GetPlatform().render;
  if (!m_RenderService) {
    ShowFatalError("DirectX 9 cannot be initialized.");
    return false;
  }

  g_Formats[0] = {eFormat::Unknown, 0};
  g_Formats[1] = {eFormat::A8, 1};
  g_Formats[2] = {eFormat::X8R8G8B8, 4};
  g_Formats[3] = {eFormat::A8R8G8B8, 4};

  // Cleared first, so that an earlier reading does not linger if the adapter gives no answer.
  g_Caps = sDeviceCaps();
  if (!m_RenderService->GetCaps(g_Caps)) Log("Cannot read device capabilities. The adapter did not answer.", 3);
  // The smaller side counts: an adapter with 4096 x 2048 is reported as 2048.
  const int32_t maxTextureSize = std::min(g_Caps.maxTextureWidth, g_Caps.maxTextureHeight);
  Log("MaxTextureSize: " + cString::FromInt(maxTextureSize, 0), 0);
  Log("MaxTextureBlendStages: " + cString::FromInt(g_Caps.maxTextureBlendStages, 0), 0);
  if (maxTextureSize < 512) ShowFatalError("GPU cannot support large textures!");

  Log("Initialized.", 0);
  ::Log(" ");
  m_Created = true;
  return true;
}

// A device that is already up is released first, so the call also serves to start over with
// another screen request. On failure the screen is deleted and both pointers are null again.
bool cRenderer::InitDevice(const sScreenRequest& request) {
  if (m_DeviceUp) Release();
  if (!m_Created) {
    Log("Cannot initialize device. Renderer not created.", 4);
    return false;
  }

  m_Screen = TNEW cScreen();
  m_Screen->SetRenderService(m_RenderService);
  // Create writes the device straight into g_Device, which the failure path therefore has to clear
  // as well as deleting the screen.
  const bool made = m_Screen->Create(request, &g_Device);
  AddChild(m_Screen);
  if (!made) {
    RemoveChild(m_Screen);
    delete m_Screen;
    m_Screen = nullptr;
    g_Device = nullptr;
    Log("Cannot initialize device. No device could be created.", 4);
    return false;
  }

  // The default blocks are filled before ApplyDeviceDefaults, which sends them to the new device.
  m_DefaultStates = cRenderStateBlock();
  for (cStageStateBlock& stage : m_StageCache) stage.matrix.SetIdentity();
  m_DefaultStage0 = cStageStateBlock();
  m_StageOff = cStageStateBlock::Off();
  m_DefaultColors = cMaterialColors();

  ApplyDeviceDefaults();

  // Made when the device exists and has its defaults, so that Init already finds a device through
  // GetDevice.
  m_ResourceManager = TNEW cResourceManager();
  m_ResourceManager->Init();
  AddChild(m_ResourceManager);

  TakeBackBuffer();
  Log("Device initialized.", 0);
  ::Log(" ");
  // Set last: until then CheckDevice reports that nothing can be drawn, and Release returns
  // without doing anything.
  m_DeviceUp = true;
  return true;
}

void cRenderer::TakeBackBuffer() {
  // One reference, held by both fields while the back buffer is the target.
  m_BackBuffer = g_Device->GetRenderTarget();
  // Because the reference is shared, code that replaces or drops the current target must first
  // test that it is not the back buffer, or the one reference would be released twice.
  m_CurrentTarget = m_BackBuffer;
}

// The comparison has to come before either field is cleared. A second call finds both fields null
// and does nothing.
void cRenderer::GiveUpTargets() {
  if (m_CurrentTarget && m_CurrentTarget != m_BackBuffer) m_CurrentTarget->Release();
  if (m_BackBuffer) m_BackBuffer->Release();
  m_CurrentTarget = nullptr;
  m_BackBuffer = nullptr;
}

// Serves a new device and a reset one alike. A reset puts the device's states back to Direct3D's
// own defaults while the caches still hold the old values, so the cached states are sent with
// force; without it they would be taken as already set.
void cRenderer::ApplyDeviceDefaults() {
  cRenderDevice* device = g_Device;
  device->SetTextureStageState(0, eStageState::TexCoordIndex, 0);
  device->SetTextureStageState(1, eStageState::TexCoordIndex, 0);

  // These go straight to the device and are remembered in no cache, so after a reset they are
  // missing until this function runs again.
  device->SetRenderState(eRenderState::ZFunc, eCompare::LessEqual);
  device->SetRenderState(eRenderState::FogEnable, 0);
  device->SetRenderState(eRenderState::FogTableMode, eFog::Linear);
  device->SetRenderState(eRenderState::ColorVertex, 1);
  device->SetRenderState(eRenderState::SpecularMaterialSource, eMaterialSource::Material);
  device->SetRenderState(eRenderState::DiffuseMaterialSource, eMaterialSource::Material);
  device->SetRenderState(eRenderState::MultisampleAntialias, 0);
  device->SetRenderState(eRenderState::LocalViewer, 1);

  SetRenderStates(m_DefaultStates, true);
  const int32_t stages = GetStageCount();
  // The stages in use are first switched off and emptied, stage 0 among them; its own defaults
  // must therefore follow the loop. The texture is set directly, so the cache entry is cleared by
  // hand to match.
  for (int32_t stage = 0; stage < stages; ++stage) {
    SetTextureStage(stage, m_StageOff, true);
    device->SetTexture(static_cast<uint32_t>(stage), nullptr);
    m_StageTextureCache[stage] = nullptr;
  }
  SetTextureStage(0, m_DefaultStage0, true);
  SetMaterialColors(m_DefaultColors, true);
}

// Direct3D 9 refuses a reset while render targets and other default-pool objects are still held,
// so they are given up here, well before the reset. The null back buffer left behind also tells
// CheckDevice that this step is done.
void cRenderer::LoseBackBuffer(const char* line) {
  GiveUpTargets();
  if (m_ResourceManager) m_ResourceManager->OnDeviceLost();
  for (cDeviceListener* listener : m_Listeners) listener->OnDeviceLost();
  Log(line, 0);
  PlatformSleep(500);
}

// Recovery is spread over several frames. The first call that sees a loss gives the targets up and
// returns false; while the device stays lost, later calls return true and Render stops at the
// missing back buffer. Once the status is NeedsReset, a call tries the reset, and a failed try is
// repeated by the next call.
bool cRenderer::CheckDevice() {
  if (!m_DeviceUp || !g_Device) return false;
  const eDeviceStatus status = g_Device->GetStatus();
  if (status == eDeviceStatus::Lost) {
    // With the back buffer already given up the frame stops at its absence.
    if (!m_BackBuffer) return true;
    LoseBackBuffer("Device lost.");
    return false;
  }
  if (status != eDeviceStatus::NeedsReset) return true;

  // A device can ask for a reset without having been seen as lost. Its targets are then given up
  // in this call, and the reset waits for the next one.
  if (m_BackBuffer) {
    LoseBackBuffer("Device lost (and tries to reset).");
    return false;
  }
  PlatformSleep(500);
  Log("Device tries to reset...", 0);
  sPresentParameters parameters;
  m_Screen->GetPresentParameters(parameters);
  const int32_t result = g_Device->Reset(parameters);
  switch (result) {
    case eDeviceResult::Ok:
      break;
    case eDeviceResult::DeviceLost:
      Log("... device lost.", 0);
      return false;
    case eDeviceResult::DeviceNotReset:
      Log("... not reset.", 0);
      return false;
    case eDeviceResult::OutOfVideoMemory:
      Log("... out of video memory.", 0);
      return false;
    case eDeviceResult::DriverInternalError:
      Log("... driver error.", 0);
      return false;
    default:
      Log(cString::FromInt(result, 0), 0);
      // Result codes follow the HRESULT rule: negative is failure, so an unlisted code of zero or
      // above is logged and counts as a successful reset.
      if (result < 0) return false;
      break;
  }
  PlatformSleep(500);
  // The back buffer is fetched anew before anyone is told, so manager and listeners find the
  // renderer with a target. The defaults come last and overwrite whatever a listener set among the
  // states they cover.
  TakeBackBuffer();
  if (m_ResourceManager) m_ResourceManager->OnDeviceReset();
  for (cDeviceListener* listener : m_Listeners) listener->OnDeviceReset();
  Log("Device reset.", 0);
  ApplyDeviceDefaults();
  // The frame of the reset is not drawn.
  return false;
}

// Listeners are told first, while device, textures and targets all still exist; on a device loss
// they are told after the resource manager instead.
void cRenderer::Release() {
  if (!m_DeviceUp) return;
  for (cDeviceListener* listener : m_Listeners) listener->OnDeviceRelease();
  // The stages let go of their textures first, so that the textures' own
  // release leaves them without references.
  if (g_Device) {
    // Goes over all 16 slots and not just GetStageCount, because SetStageTexture accepts a texture
    // for any of them.
    for (int32_t stage = 0; stage < kStageCount; ++stage) {
      if (m_StageTextureCache[stage]) g_Device->SetTexture(static_cast<uint32_t>(stage), nullptr);
      m_StageTextureCache[stage] = nullptr;
    }
  }
  if (m_ResourceManager) {
    // Materials by force, then textures: nothing may keep a device texture
    // past the device.
    RemoveChild(m_ResourceManager);
    m_ResourceManager->Shutdown();
    delete m_ResourceManager;
    m_ResourceManager = nullptr;
  }
  // The current target may be the surface of a texture, so this reference has to go before the
  // screen destroys the device.
  GiveUpTargets();
  // Also covers a null g_Device, for which the loop above was skipped.
  for (cDeviceTexture*& texture : m_StageTextureCache) texture = nullptr;
  if (m_Screen) {
    RemoveChild(m_Screen);
    m_Screen->Destroy();
    // Cleared directly after Destroy, so that GetDevice no longer hands out the device while the
    // screen is being deleted.
    g_Device = nullptr;
    delete m_Screen;
    m_Screen = nullptr;
  }
  g_Device = nullptr;
  m_DeviceUp = false;
}

// May be called more than once, as the destructor does after an explicit call. The render service
// comes from the platform, so its pointer is dropped and not deleted.
void cRenderer::Shutdown() {
  if (m_DeviceUp) Release();
  if (m_Created) m_RenderService = nullptr;
  m_Created = false;
  m_Released = true;
}

// Without a device the cache stays as it was, so it does not claim states that were never sent.
void cRenderer::SetRenderStates(const cRenderStateBlock& block, bool force) {
  cRenderDevice* device = g_Device;
  if (!device) return;
  cRenderStateBlock& cache = m_StateCache;
  if (force || block.alphaBlend != cache.alphaBlend)
    device->SetRenderState(eRenderState::AlphaBlendEnable, block.alphaBlend);
  if (force || block.srcBlend != cache.srcBlend) device->SetRenderState(eRenderState::SrcBlend, block.srcBlend);
  if (force || block.destBlend != cache.destBlend) device->SetRenderState(eRenderState::DestBlend, block.destBlend);
  if (force || block.alphaFunc != cache.alphaFunc) device->SetRenderState(eRenderState::AlphaFunc, block.alphaFunc);
  if (force || block.alphaRef != cache.alphaRef) device->SetRenderState(eRenderState::AlphaRef, block.alphaRef);
  if (force || block.alphaTest != cache.alphaTest)
    device->SetRenderState(eRenderState::AlphaTestEnable, block.alphaTest);
  if (force || block.lighting != cache.lighting) device->SetRenderState(eRenderState::Lighting, block.lighting);
  if (force || block.zEnable != cache.zEnable) device->SetRenderState(eRenderState::ZEnable, block.zEnable);
  if (force || block.zWrite != cache.zWrite) device->SetRenderState(eRenderState::ZWriteEnable, block.zWrite);
  // The block has one filter of each kind, and samplers 0 and 1 both get it. The address modes
  // below go to sampler 0 alone.
  if (force || block.magFilter != cache.magFilter) {
    device->SetSamplerState(0, eSamplerState::MagFilter, block.magFilter);
    device->SetSamplerState(1, eSamplerState::MagFilter, block.magFilter);
  }
  if (force || block.minFilter != cache.minFilter) {
    device->SetSamplerState(0, eSamplerState::MinFilter, block.minFilter);
    device->SetSamplerState(1, eSamplerState::MinFilter, block.minFilter);
  }
  if (force || block.mipFilter != cache.mipFilter) {
    device->SetSamplerState(0, eSamplerState::MipFilter, block.mipFilter);
    device->SetSamplerState(1, eSamplerState::MipFilter, block.mipFilter);
  }
  if (force || block.addressU != cache.addressU) device->SetSamplerState(0, eSamplerState::AddressU, block.addressU);
  if (force || block.addressV != cache.addressV) device->SetSamplerState(0, eSamplerState::AddressV, block.addressV);
  if (force || block.textureFactor != cache.textureFactor)
    device->SetRenderState(eRenderState::TextureFactor, block.textureFactor);
  cache = block;
}

// The early return looks at the colours and not at the ambient scale: a new scale from
// SetAmbientScale reaches the device with the next call that is forced or brings different
// colours.
void cRenderer::SetMaterialColors(const cMaterialColors& colors, bool force) {
  cRenderDevice* device = g_Device;
  if (!device || (!force && colors == m_ColorCache)) return;
  m_DeviceMaterial.diffuse = Twentieths(colors.diffuse);
  m_DeviceMaterial.specular = Twentieths(colors.specular);
  m_DeviceMaterial.emissive = Twentieths(colors.emissive);
  m_DeviceMaterial.power = colors.power;
  // The whole value is tested, so a specular colour with nothing but alpha bits also turns
  // highlights on.
  device->SetRenderState(eRenderState::SpecularEnable, colors.specular != 0);
  // Exactly white lets the vertex colours give the diffuse reflectance.
  device->SetRenderState(eRenderState::DiffuseMaterialSource,
                         colors.diffuse == 0xFFFFFFFFu ? eMaterialSource::Color1 : eMaterialSource::Material);
  device->SetMaterial(m_DeviceMaterial);
  // The ambient reflectance is the vertex colour too; the material's own
  // ambient is never used, and the colour scales the day light instead.
  device->SetRenderState(eRenderState::AmbientMaterialSource, eMaterialSource::Color1);
  device->SetRenderState(eRenderState::Ambient, ScaleAmbient(colors.ambient, m_AmbientScale));
  m_ColorCache = colors;
}

void cRenderer::SetTextureStage(int32_t stage, const cStageStateBlock& block, bool force) {
  cRenderDevice* device = g_Device;
  // A stage outside 0 to 15 is ignored without a log line, which keeps the index inside the cache
  // array.
  if (!device || stage < 0 || stage >= kStageCount) return;
  cStageStateBlock& cache = m_StageCache[stage];
  // Most draws ask a stage for what it has: the whole block is compared at
  // once then. The same bits would send nothing below either, but for a
  // matrix holding a NaN, which would be sent again unchanged.
  static_assert(sizeof(cStageStateBlock) == 8 * sizeof(uint32_t) + sizeof(cMatrix), "no padding to compare");
  if (!force && std::memcmp(&block, &cache, sizeof block) == 0) return;
  const auto s = static_cast<uint32_t>(stage);
  if (force || block.colorOp != cache.colorOp) device->SetTextureStageState(s, eStageState::ColorOp, block.colorOp);
  if (force || block.colorArg1 != cache.colorArg1)
    device->SetTextureStageState(s, eStageState::ColorArg1, block.colorArg1);
  if (force || block.colorArg2 != cache.colorArg2)
    device->SetTextureStageState(s, eStageState::ColorArg2, block.colorArg2);
  if (force || block.alphaOp != cache.alphaOp) device->SetTextureStageState(s, eStageState::AlphaOp, block.alphaOp);
  if (force || block.alphaArg1 != cache.alphaArg1)
    device->SetTextureStageState(s, eStageState::AlphaArg1, block.alphaArg1);
  if (force || block.alphaArg2 != cache.alphaArg2)
    device->SetTextureStageState(s, eStageState::AlphaArg2, block.alphaArg2);
  if (force || block.texCoordIndex != cache.texCoordIndex) {
    // Without sphere-map generation the camera-space normal comes closest;
    // the cache keeps what was asked, so asking again sends nothing.
    uint32_t index = block.texCoordIndex;
    if (index == eTexCoord::SphereMap && !g_Caps.sphereMap) index = eTexCoord::CameraSpaceNormal;
    device->SetTextureStageState(s, eStageState::TexCoordIndex, index);
  }
  if (force || block.transformFlags != cache.transformFlags)
    device->SetTextureStageState(s, eStageState::TextureTransformFlags, block.transformFlags);
  // The device has texture matrices for the first eight stages only.
  if (stage < 8 && (force || !SameMatrix(block.matrix, cache.matrix)))
    device->SetTransform(TextureTransform(s), ToDevice(block.matrix));
  cache = block;
}

// Pointers are compared, not pictures. The cache holds a bare pointer without a reference of its
// own, and LetIdleTexturesGo reads it to learn which textures must stay.
void cRenderer::SetStageTexture(int32_t stage, cDeviceTexture* texture, bool force) {
  if (!g_Device || stage < 0 || stage >= kStageCount) return;
  if (force || texture != m_StageTextureCache[stage]) g_Device->SetTexture(static_cast<uint32_t>(stage), texture);
  m_StageTextureCache[stage] = texture;
}

bool cRenderer::DrawPrimitives(ePrimitive type, uint32_t vertexCount, uint32_t primitiveCount, const void* indices,
                               eFormat indexFormat, const void* vertices, uint32_t stride) {
  if (!g_Device) return false;
  if (g_Device->DrawIndexed(type, 0, vertexCount, primitiveCount, indices, indexFormat, vertices, stride)) return true;
  // The indices are walked only after the device has refused the draw, to choose the message; a
  // draw that succeeds does not pay for the check.
  if (!IndicesWithin(indices, indexFormat, IndexCountOf(type, primitiveCount), 0, vertexCount))
    Log("Cannot draw primitives. An index lies past the " + cString::FromInt(static_cast<int>(vertexCount), 0) +
            " vertices.",
        3);
  else
    Log("Cannot draw primitives. The device refused the vertex layout.", 3);
  return false;
}

int32_t cRenderer::GetScreenWidth() const { return m_Screen ? m_Screen->GetWidth() : 0; }
int32_t cRenderer::GetScreenHeight() const { return m_Screen ? m_Screen->GetHeight() : 0; }

void cRenderer::SetScreenSize(int32_t width, int32_t height) {
  if (m_Screen) m_Screen->SetSize(width, height);
}

bool cRenderer::IsWideDesktop() const {
  cDisplayService* display = GetPlatform().display;
  sDisplayMode mode;
  if (!display || !display->GetDesktopMode(mode) || mode.height <= 0) return false;
  // 1920 x 1200 gives 1.6 and counts as wide, 1280 x 1024 gives 1.25 and does not; exactly 1.5 is
  // wide. An unknown desktop mode counts as not wide.
  return static_cast<float>(mode.width) / static_cast<float>(mode.height) >= 1.5f;
}

// A device reporting 16 gives 8, and a negative report gives 0. The limit keeps loops over this
// count inside the 16-entry caches.
int32_t cRenderer::GetStageCount() const { return std::clamp(g_Caps.maxSimultaneousTextures, 0, kMaxDrawnStages); }

void cRenderer::AddDeviceListener(cDeviceListener* listener) {
  // A listener added twice is still told once. The notifying loops walk this array itself and not
  // a copy of it.
  if (!m_Listeners.Contains(listener)) m_Listeners.Add(listener);
}

void cRenderer::RemoveDeviceListener(cDeviceListener* listener) { m_Listeners.RemoveValue(listener); }
