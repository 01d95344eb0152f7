#pragma once
// A render device that draws nothing and remembers everything: each call with
// its arguments, the whole state it holds, and each draw with copies of its
// vertices and indices. Clears, copies and read-backs do move pixels, so a
// test can follow a picture through targets. What GetStatus and Reset answer
// is the test's to say.

#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "base/cString.h"
#include "platform/api/cRenderDevice.h"
#include "platform/headless/cHeadlessTexture.h"

class cHeadlessRenderService;

enum class eDeviceCall : uint8_t {
  GetStatus,
  Reset,
  GetBackBuffer,
  GetRenderTarget,
  SetRenderTarget,
  Clear,
  BeginScene,
  EndScene,
  Present,
  SetRenderState,
  SetSamplerState,
  SetTextureStageState,
  SetTexture,
  SetTransform,
  SetMaterial,
  SetLight,
  LightEnable,
  SetScissorRect,
  SetFvf,
  DrawIndexed,
  CreateTexture,
  StretchCopy,
  ReadTarget,
  CaptureBackBuffer,
};

struct sDeviceCall {
  eDeviceCall call = eDeviceCall::GetStatus;
  uint32_t index = 0;  // stage, sampler, light, transform or clear flags
  uint32_t state = 0;
  uint32_t value = 0;  // the state's value, a colour, a layout
  float depth = 0.0f;
  const void* object = nullptr;  // texture or surface
  int32_t result = 0;            // 1 or 0 for calls that can fail; Reset's result
  sDeviceMatrix matrix;
  sDeviceMaterial material;
  sDeviceLight light;
  sDeviceRect rect;
};

// "SetRenderState 27 1", "SetSamplerState 0 5 2", "SetTextureStageState 1 1 1",
// "SetTexture 0 null", "LightEnable 3 0", "Clear 3 FF000000", ...: the kind
// and its numbers, in decimal but for colours.
cString DescribeCall(const sDeviceCall& call);
bool IsStateCall(eDeviceCall call);

struct sHeadlessState {
  uint32_t renderStates[kRenderStateCount];
  uint32_t samplerStates[kMaxStages][kSamplerStateCount];
  uint32_t stageStates[kMaxStages][kStageStateCount];
  cDeviceTexture* textures[kMaxStages] = {};
  sDeviceMatrix world;
  sDeviceMatrix view;
  sDeviceMatrix projection;
  sDeviceMatrix texture[8];
  sDeviceMaterial material;
  sDeviceLight lights[kMaxLights];
  bool lightOn[kMaxLights] = {};
  sDeviceRect scissor;
  uint32_t fvf = 0;
  cDeviceSurface* target = nullptr;
  bool inScene = false;

  sHeadlessState();
  uint32_t Get(eRenderState state) const { return renderStates[static_cast<uint32_t>(state)]; }
  uint32_t Get(uint32_t sampler, eSamplerState state) const {
    return samplerStates[sampler][static_cast<uint32_t>(state)];
  }
  uint32_t Get(uint32_t stage, eStageState state) const { return stageStates[stage][static_cast<uint32_t>(state)]; }
};

struct sDrawRecord {
  ePrimitive type = ePrimitive::TriangleList;
  uint32_t minVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t primitiveCount = 0;
  uint32_t stride = 0;
  eFormat indexFormat = eFormat::Index16;
  std::vector<uint8_t> vertices;
  std::vector<uint32_t> indices;  // widened from 16 bits when they were
  sHeadlessState state;
};

class cHeadlessDevice : public cRenderDevice {
 public:
  cHeadlessDevice(cHeadlessRenderService* service, uint32_t flags, const sPresentParameters& parameters);

  void Release() override;
  eDeviceStatus GetStatus() override;
  int32_t Reset(sPresentParameters& parameters) override;
  cDeviceSurface* GetBackBuffer() override;
  cDeviceSurface* GetRenderTarget() override;
  bool SetRenderTarget(cDeviceSurface* surface) override;
  bool Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override;
  bool BeginScene() override;
  bool EndScene() override;
  bool Present() override;
  void SetRenderState(eRenderState state, uint32_t value) override;
  void SetSamplerState(uint32_t sampler, eSamplerState state, uint32_t value) override;
  void SetTextureStageState(uint32_t stage, eStageState state, uint32_t value) override;
  void SetTexture(uint32_t stage, cDeviceTexture* texture) override;
  void SetTransform(eTransform transform, const sDeviceMatrix& matrix) override;
  void SetMaterial(const sDeviceMaterial& material) override;
  void SetLight(uint32_t index, const sDeviceLight& light) override;
  void LightEnable(uint32_t index, bool on) override;
  void SetScissorRect(const sDeviceRect& rect) override;
  void SetFvf(uint32_t fvf) override;
  bool DrawIndexed(ePrimitive type, uint32_t minVertex, uint32_t vertexCount, uint32_t primitiveCount,
                   const void* indices, eFormat indexFormat, const void* vertices, uint32_t stride) override;
  cDeviceTexture* CreateTexture(const sTextureDesc& desc) override;
  bool StretchCopy(cDeviceSurface* source, const sDeviceRect* sourceRect, cDeviceSurface* target,
                   const sDeviceRect* targetRect, uint32_t filter) override;
  bool ReadTarget(cDeviceSurface* target, cDeviceSurface* destination) override;
  bool CaptureBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  // What GetStatus answers until told otherwise.
  void SetStatus(eDeviceStatus status);
  // Results for the next resets, in order; Ok once they are used up. A reset
  // that succeeds makes the status Ok.
  void QueueResetResults(const std::vector<int32_t>& results);
  void FailTextureCreation(bool on);
  // Off, calls and draws are still checked and answered but not kept: a
  // long run that never reads them back saves their copies.
  void SetRecording(bool on);

  std::vector<sDeviceCall> GetCalls() const;
  std::vector<cString> DescribeCalls() const;
  // Only the calls that send state.
  std::vector<cString> DescribeStateCalls() const;
  size_t GetCallCount() const;
  void ClearCalls();
  std::vector<sDrawRecord> GetDraws() const;
  // The draws kept so far, handed over without a copy; none are kept after.
  std::vector<sDrawRecord> TakeDraws();
  const sHeadlessState& GetState() const { return m_State; }
  const sPresentParameters& GetPresentParameters() const { return m_Parameters; }
  uint32_t GetCreationFlags() const { return m_Flags; }
  size_t GetLiveTextureCount() const;

  void DetachService() { m_Service = nullptr; }
  // Called by a texture as its last reference goes.
  void Forget(cHeadlessTexture* texture);

 private:
  ~cHeadlessDevice() override;
  void Record(const sDeviceCall& call);
  void ResetState();
  void MakeBackBuffer();

  cHeadlessRenderService* m_Service;
  uint32_t m_Flags;
  sPresentParameters m_Parameters;
  mutable std::mutex m_Lock;  // textures come and go on other threads
  std::vector<sDeviceCall> m_Calls;
  std::vector<sDrawRecord> m_Draws;
  std::vector<int32_t> m_CopyColumns;  // StretchCopy's source column of each target column
  std::set<cHeadlessTexture*> m_Textures;
  sHeadlessState m_State;
  cHeadlessSurface* m_BackBuffer = nullptr;
  eDeviceStatus m_Status = eDeviceStatus::Ok;
  std::deque<int32_t> m_ResetResults;
  bool m_FailTextures = false;
  bool m_Recording = true;
};
