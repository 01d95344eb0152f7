#pragma once
// The render device: one per window, made by the render service. States are
// sent one by one, as the engine's caches decide; the device keeps each value
// until it is sent again. Geometry comes from the caller's memory at each draw.
// Every call but the texture ones belongs to the thread that made the device.

#include <cstdint>
#include <vector>

#include "base/Memory.h"
#include "platform/api/RenderTypes.h"
#include "platform/api/cDeviceSurface.h"
#include "platform/api/cDeviceTexture.h"

class cRenderDevice : public cAllocated {
 public:
  cRenderDevice() = default;
  cRenderDevice(const cRenderDevice&) = delete;
  cRenderDevice& operator=(const cRenderDevice&) = delete;

  // Ends the device. Textures that are still referenced stay valid objects
  // with their pixels, but belong to no device and draw nothing.
  virtual void Release() = 0;

  // Whether the device can draw now, or must wait, or needs a reset.
  virtual eDeviceStatus GetStatus() = 0;
  // Makes the device usable again; filled in as at creation. An eDeviceResult.
  virtual int32_t Reset(sPresentParameters& parameters) = 0;

  // With a reference for the caller.
  virtual cDeviceSurface* GetBackBuffer() = 0;
  virtual cDeviceSurface* GetRenderTarget() = 0;
  // The back buffer or a render-target texture's surface; the viewport and the
  // scissor rectangle become the whole target.
  virtual bool SetRenderTarget(cDeviceSurface* surface) = 0;
  // eClear bits. Clears whatever the depth-write and colour-write states say.
  virtual bool Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) = 0;
  virtual bool BeginScene() = 0;
  virtual bool EndScene() = 0;
  virtual bool Present() = 0;

  virtual void SetRenderState(eRenderState state, uint32_t value) = 0;
  virtual void SetSamplerState(uint32_t sampler, eSamplerState state, uint32_t value) = 0;
  virtual void SetTextureStageState(uint32_t stage, eStageState state, uint32_t value) = 0;
  // The device holds a reference to each texture it has on a stage.
  virtual void SetTexture(uint32_t stage, cDeviceTexture* texture) = 0;
  virtual void SetTransform(eTransform transform, const sDeviceMatrix& matrix) = 0;
  virtual void SetMaterial(const sDeviceMaterial& material) = 0;
  // Lights 0 to 7, positions and directions in world space.
  virtual void SetLight(uint32_t index, const sDeviceLight& light) = 0;
  virtual void LightEnable(uint32_t index, bool on) = 0;
  virtual void SetScissorRect(const sDeviceRect& rect) = 0;
  virtual void SetFvf(uint32_t fvf) = 0;

  // Indexed primitives from the caller's memory. Refused, with false and
  // nothing drawn, when an index names a vertex outside
  // [minVertex, minVertex + vertexCount), when the layout set is not one the
  // device draws, or when the stride is smaller than the layout.
  virtual bool DrawIndexed(ePrimitive type, uint32_t minVertex, uint32_t vertexCount, uint32_t primitiveCount,
                           const void* indices, eFormat indexFormat, const void* vertices, uint32_t stride) = 0;

  // One level; null when the device cannot make it. Callable from any thread.
  virtual cDeviceTexture* CreateTexture(const sTextureDesc& desc) = 0;
  // Scales a rectangle of one surface into one of another (null: the whole
  // surface), with the filter's point or linear sampling. The target is the
  // back buffer or a render target.
  virtual bool StretchCopy(cDeviceSurface* source, const sDeviceRect* sourceRect, cDeviceSurface* target,
                           const sDeviceRect* targetRect, uint32_t filter) = 0;
  // Copies a render target's pixels into a texture of the same size and
  // format in system memory, where they can be locked.
  virtual bool ReadTarget(cDeviceSurface* target, cDeviceSurface* destination) = 0;
  // The back buffer as ARGB words, top row first, for tests and pictures.
  virtual bool CaptureBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;

 protected:
  virtual ~cRenderDevice();
};
