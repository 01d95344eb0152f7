#pragma once
// A device texture whose pixels live in memory, rows top to bottom, as both
// of our devices keep them: counted references, and locks that hand out the
// pixels. A backend adds what its device does with them and is told when the
// last reference goes. (Not an interface but a part the backends share.)

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/api/cDeviceTexture.h"

class cMemoryTexture : public cDeviceTexture {
 public:
  // A render target keeps its pixels in memory only when asked to; its locks
  // are refused either way, since its pixels are the device's.
  cMemoryTexture(const sTextureDesc& desc, bool targetPixelsInMemory);

  uint32_t AddRef() override;
  uint32_t Release() override;
  const sTextureDesc& GetDesc() const override { return m_Desc; }
  bool Lock(sLockedRect& locked, bool readOnly) override;
  void Unlock() override;

  bool IsRenderTarget() const { return (m_Desc.usage & eUsage::RenderTarget) != 0; }
  int32_t GetPitch() const { return m_Desc.width * FormatBytes(m_Desc.format); }
  uint8_t* GetBits() { return m_Pixels.data(); }
  uint32_t GetRefCount() const { return m_Refs.load(); }
  bool IsLocked() const;
  int32_t GetLockCount() const;
  // Unlocks after a lock that could write.
  int32_t GetChangeCount() const;

 protected:
  ~cMemoryTexture() override;
  // The last reference has gone; the object is deleted right after.
  virtual void OnLastRelease() = 0;

  // Guards the pixels and the lock state; a backend takes it for its own
  // work on them.
  mutable std::mutex m_Lock;
  sTextureDesc m_Desc;
  std::vector<uint8_t> m_Pixels;
  bool m_Locked = false;
  int32_t m_ChangeCount = 0;

 private:
  std::atomic<uint32_t> m_Refs{1};
  bool m_LockedReadOnly = false;
  int32_t m_LockCount = 0;
};
