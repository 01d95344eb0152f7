/*
 * Surfaces come in two kinds: one made from a size owns its pixels and count and deletes itself at
 * zero, while one made from a texture passes its bits and counts on to that texture.
 */
#include "platform/headless/cHeadlessTexture.h"

#include "platform/headless/cHeadlessDevice.h"

cHeadlessSurface::cHeadlessSurface(int32_t width, int32_t height, eFormat format)
    : m_Width(width), m_Height(height), m_Format(format) {
  // Starts all zero; at 4 bytes a pixel, 640 by 480 takes 2560 * 480 = 1228800 bytes.
  m_Pixels.assign(static_cast<size_t>(GetPitch()) * static_cast<size_t>(height), 0);
}

cHeadlessSurface::cHeadlessSurface(cHeadlessTexture* texture)
    : m_Texture(texture),
      m_Width(texture->GetDesc().width),
      m_Height(texture->GetDesc().height),
      m_Format(texture->GetDesc().format) {}

cHeadlessSurface::~cHeadlessSurface() = default;

uint32_t cHeadlessSurface::AddRef() { return m_Texture ? m_Texture->AddRef() : ++m_Refs; }

uint32_t cHeadlessSurface::Release() {
  // This surface is a member of its texture, so it must not delete itself.
  if (m_Texture) return m_Texture->Release();
  const uint32_t left = --m_Refs;
  if (left == 0) delete this;
  return left;
}

cDeviceTexture* cHeadlessSurface::GetTexture() { return m_Texture; }

uint8_t* cHeadlessSurface::GetBits() { return m_Texture ? m_Texture->GetBits() : m_Pixels.data(); }

uint32_t cHeadlessSurface::GetRefCount() const { return m_Texture ? m_Texture->GetRefCount() : m_Refs.load(); }

// The surface reads its size and format from the texture here, which works because the base class
// is built before the members.
cHeadlessTexture::cHeadlessTexture(cHeadlessDevice* device, const sTextureDesc& desc)
    : cMemoryTexture(desc, true), m_Device(device), m_Surface(this) {}

cHeadlessTexture::~cHeadlessTexture() = default;

void cHeadlessTexture::OnLastRelease() {
  cHeadlessDevice* device;
  {
    std::lock_guard lock(m_Lock);
    // Copied under the lock but used after it, so Forget is not called with m_Lock held.
    device = m_Device;
  }
  if (device) device->Forget(this);
}

cDeviceSurface* cHeadlessTexture::GetSurface() {
  // The reference is the texture's own; the caller gives it back by releasing the surface.
  AddRef();
  return &m_Surface;
}

void cHeadlessTexture::Orphan() {
  std::lock_guard lock(m_Lock);
  m_Device = nullptr;
}
