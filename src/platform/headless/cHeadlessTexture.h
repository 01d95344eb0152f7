#pragma once
// Textures and surfaces of the headless device: plain pixel memory, rows top
// to bottom, with their reference counts and lock counts for tests to read.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/api/cDeviceSurface.h"
#include "platform/api/cMemoryTexture.h"

class cHeadlessDevice;
class cHeadlessTexture;

class cHeadlessSurface : public cDeviceSurface {
 public:
  // A surface with pixels of its own (the back buffer) and one reference.
  cHeadlessSurface(int32_t width, int32_t height, eFormat format);
  // The level of a texture, counted with it.
  explicit cHeadlessSurface(cHeadlessTexture* texture);
  ~cHeadlessSurface() override;

  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t GetWidth() const override { return m_Width; }
  int32_t GetHeight() const override { return m_Height; }
  eFormat GetFormat() const override { return m_Format; }
  cDeviceTexture* GetTexture() override;

  uint8_t* GetBits();
  int32_t GetPitch() const { return m_Width * FormatBytes(m_Format); }
  uint32_t GetRefCount() const;

 private:
  cHeadlessTexture* m_Texture = nullptr;
  int32_t m_Width;
  int32_t m_Height;
  eFormat m_Format;
  std::vector<uint8_t> m_Pixels;
  std::atomic<uint32_t> m_Refs{1};
};

// Render targets keep their pixels too: the headless device's clears,
// draws and copies move real pixels.
class cHeadlessTexture : public cMemoryTexture {
 public:
  cHeadlessTexture(cHeadlessDevice* device, const sTextureDesc& desc);

  cDeviceSurface* GetSurface() override;
  // The device has gone; the texture lives on as an image.
  void Orphan();
  cHeadlessSurface* GetLevel() { return &m_Surface; }

 private:
  ~cHeadlessTexture() override;
  void OnLastRelease() override;

  cHeadlessDevice* m_Device;
  cHeadlessSurface m_Surface;
};
