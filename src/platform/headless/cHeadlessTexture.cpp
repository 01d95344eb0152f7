#include "platform/headless/cHeadlessTexture.h"

#include "platform/headless/cHeadlessDevice.h"

cHeadlessSurface::cHeadlessSurface(int32_t width, int32_t height, eFormat format)
    : m_Width(width), m_Height(height), m_Format(format) {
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
  if (m_Texture) return m_Texture->Release();
  const uint32_t left = --m_Refs;
  if (left == 0) delete this;
  return left;
}

cDeviceTexture* cHeadlessSurface::GetTexture() { return m_Texture; }

uint8_t* cHeadlessSurface::GetBits() { return m_Texture ? m_Texture->GetBits() : m_Pixels.data(); }

uint32_t cHeadlessSurface::GetRefCount() const { return m_Texture ? m_Texture->GetRefCount() : m_Refs.load(); }

cHeadlessTexture::cHeadlessTexture(cHeadlessDevice* device, const sTextureDesc& desc)
    : m_Device(device), m_Desc(desc), m_Surface(this) {
  m_Pixels.assign(static_cast<size_t>(GetPitch()) * static_cast<size_t>(desc.height), 0);
}

cHeadlessTexture::~cHeadlessTexture() = default;

uint32_t cHeadlessTexture::AddRef() { return ++m_Refs; }

uint32_t cHeadlessTexture::Release() {
  const uint32_t left = --m_Refs;
  if (left == 0) {
    cHeadlessDevice* device;
    {
      std::lock_guard lock(m_Lock);
      device = m_Device;
    }
    if (device) device->Forget(this);
    delete this;
  }
  return left;
}

bool cHeadlessTexture::Lock(sLockedRect& locked, bool readOnly) {
  std::lock_guard lock(m_Lock);
  // A render target's pixels are the device's, as on a real one.
  if (m_Locked || (m_Desc.usage & eUsage::RenderTarget)) return false;
  m_Locked = true;
  m_LockedReadOnly = readOnly;
  ++m_LockCount;
  locked.pitch = GetPitch();
  locked.bits = m_Pixels.data();
  return true;
}

void cHeadlessTexture::Unlock() {
  std::lock_guard lock(m_Lock);
  if (!m_Locked) return;
  m_Locked = false;
  if (!m_LockedReadOnly) ++m_ChangeCount;
}

cDeviceSurface* cHeadlessTexture::GetSurface() {
  AddRef();
  return &m_Surface;
}

bool cHeadlessTexture::IsLocked() const {
  std::lock_guard lock(m_Lock);
  return m_Locked;
}

int32_t cHeadlessTexture::GetLockCount() const {
  std::lock_guard lock(m_Lock);
  return m_LockCount;
}

int32_t cHeadlessTexture::GetChangeCount() const {
  std::lock_guard lock(m_Lock);
  return m_ChangeCount;
}

void cHeadlessTexture::Orphan() {
  std::lock_guard lock(m_Lock);
  m_Device = nullptr;
}
