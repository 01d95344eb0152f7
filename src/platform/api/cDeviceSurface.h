#pragma once
// A surface the device draws into or copies between: the back buffer or the
// top level of a texture. Counted references: whoever is handed one owns one
// reference and gives it back with Release. A texture's surface shares the
// texture's count, so holding the surface keeps the texture.

#include <cstdint>

#include "base/Memory.h"
#include "platform/api/RenderTypes.h"

class cDeviceTexture;

class cDeviceSurface : public cAllocated {
 public:
  cDeviceSurface() = default;
  cDeviceSurface(const cDeviceSurface&) = delete;
  cDeviceSurface& operator=(const cDeviceSurface&) = delete;

  virtual uint32_t AddRef() = 0;
  // The references left.
  virtual uint32_t Release() = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual eFormat GetFormat() const = 0;
  // The texture whose level this is; null for the back buffer.
  virtual cDeviceTexture* GetTexture() = 0;

 protected:
  virtual ~cDeviceSurface();
};
