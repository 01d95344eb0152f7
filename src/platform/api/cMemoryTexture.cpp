/*
 * Counts references to a texture in memory and lends out its pixels. One Lock is open at a time;
 * Unlock ends it and counts a change unless the lock was read-only. The mutex guards these records
 * during a call, not the pixels between the two calls.
 */
#include "platform/api/cMemoryTexture.h"

cMemoryTexture::cMemoryTexture(const sTextureDesc& desc, bool targetPixelsInMemory) : m_Desc(desc) {
  if (!IsRenderTarget() || targetPixelsInMemory) {
    m_Pixels.assign(static_cast<size_t>(GetPitch()) * static_cast<size_t>(desc.height), 0);
  }
}

cMemoryTexture::~cMemoryTexture() = default;

uint32_t cMemoryTexture::AddRef() { return ++m_Refs; }

uint32_t cMemoryTexture::Release() {
  const uint32_t left = --m_Refs;
  if (left == 0) {
    // Called before the delete, since a destructor of this class could no longer reach the
    // backend's override.
    OnLastRelease();
    delete this;
  }
  return left;
}

bool cMemoryTexture::Lock(sLockedRect& locked, bool readOnly) {
  std::lock_guard lock(m_Lock);
  if (m_Locked || IsRenderTarget()) return false;
  m_Locked = true;
  m_LockedReadOnly = readOnly;
  ++m_LockCount;
  locked.pitch = GetPitch();
  locked.bits = m_Pixels.data();
  return true;
}

void cMemoryTexture::Unlock() {
  std::lock_guard lock(m_Lock);
  if (!m_Locked) return;
  m_Locked = false;
  if (!m_LockedReadOnly) ++m_ChangeCount;
}

bool cMemoryTexture::IsLocked() const {
  std::lock_guard lock(m_Lock);
  return m_Locked;
}

int32_t cMemoryTexture::GetLockCount() const {
  std::lock_guard lock(m_Lock);
  return m_LockCount;
}

int32_t cMemoryTexture::GetChangeCount() const {
  std::lock_guard lock(m_Lock);
  return m_ChangeCount;
}
