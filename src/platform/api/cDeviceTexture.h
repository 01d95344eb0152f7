#pragma once
// A texture of the device, one level as the engine makes them (a level chain
// is generated for textures that ask for it). Counted references, as
// surfaces; the last Release frees it. Textures may be made, locked, unlocked
// and released on any thread while the main thread draws.

#include <cstdint>

#include "base/Memory.h"
#include "platform/api/RenderTypes.h"

class cDeviceSurface;

struct sTextureDesc {
  int32_t width = 0;
  int32_t height = 0;
  eFormat format = eFormat::Unknown;
  uint32_t usage = 0;  // eUsage bits
  ePool pool = ePool::Managed;
};

class cDeviceTexture : public cAllocated {
 public:
  cDeviceTexture() = default;
  cDeviceTexture(const cDeviceTexture&) = delete;
  cDeviceTexture& operator=(const cDeviceTexture&) = delete;

  virtual uint32_t AddRef() = 0;
  // The references left; 0 means the texture is gone.
  virtual uint32_t Release() = 0;
  virtual const sTextureDesc& GetDesc() const = 0;
  // The whole level, rows top to bottom. False when it is locked already or
  // cannot be locked (a render target's pixels live on the device). A lock
  // that is not read-only marks the pixels changed at Unlock.
  virtual bool Lock(sLockedRect& locked, bool readOnly) = 0;
  virtual void Unlock() = 0;
  // The top level, with a reference for the caller.
  virtual cDeviceSurface* GetSurface() = 0;

 protected:
  virtual ~cDeviceTexture();
};
