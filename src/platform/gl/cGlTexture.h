#pragma once
// Textures and surfaces of the OpenGL device. A texture's pixels are made in
// memory, rows top to bottom; locking hands that copy out, and the copy
// reaches GL on the main thread when the texture is next bound. Once there,
// a texture of the managed pool lets its copy go, as GL holds the pixels
// too: a later lock reads them back from GL and keeps them from then on, as
// something reads them again. Render targets live in GL alone and have a
// framebuffer of their own.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/api/cDeviceSurface.h"
#include "platform/api/cMemoryTexture.h"
#include "platform/gl/GlFunctions.h"

class cGlDevice;
class cGlTexture;

// GL names whose deletion waits for the main thread.
struct sGlNames {
  std::vector<GLuint> textures;
  std::vector<GLuint> framebuffers;
  std::vector<GLuint> renderbuffers;
};

class cGlSurface : public cDeviceSurface {
 public:
  // The back buffer: a framebuffer with a colour and a depth buffer, made and
  // deleted by the device.
  cGlSurface(int32_t width, int32_t height, eFormat format);
  // A texture's level, counted with it.
  explicit cGlSurface(cGlTexture* texture);
  ~cGlSurface() override;

  uint32_t AddRef() override;
  uint32_t Release() override;
  int32_t GetWidth() const override { return m_Width; }
  int32_t GetHeight() const override { return m_Height; }
  eFormat GetFormat() const override { return m_Format; }
  cDeviceTexture* GetTexture() override;
  cGlTexture* GetGlTexture() { return m_Texture; }

  void SetSize(int32_t width, int32_t height) {
    m_Width = width;
    m_Height = height;
  }

  // The back buffer's GL objects.
  GLuint framebuffer = 0;
  GLuint color = 0;
  GLuint depth = 0;

 private:
  cGlTexture* m_Texture = nullptr;
  int32_t m_Width;
  int32_t m_Height;
  eFormat m_Format;
  std::atomic<uint32_t> m_Refs{1};
};

// The sampler states a texture object was last given.
struct sGlSampler {
  GLint minFilter = -1;
  GLint magFilter = -1;
  GLint wrapS = -1;
  GLint wrapT = -1;
};

class cGlTexture : public cMemoryTexture {
 public:
  cGlTexture(cGlDevice* device, const sTextureDesc& desc);

  cDeviceSurface* GetSurface() override;
  // On the main thread a texture whose pixels went to GL alone gets them
  // back first; elsewhere such a lock is refused, as GL cannot be asked there.
  bool Lock(sLockedRect& locked, bool readOnly) override;
  // The copy in memory went to GL alone.
  bool HasDroppedPixels() const;

  bool HasMipLevels() const { return (m_Desc.usage & eUsage::AutoGenMipMap) != 0; }
  // Main thread, with the device's context current. Makes the GL texture
  // (and, for a render target, its framebuffer) when it is missing, and
  // uploads pixels changed since the last upload unless a lock is open. Then
  // the texture is bound on the active unit, whose bound name the caller
  // keeps in `bound`: a texture already bound there is not bound again.
  bool Prepare(const sGlFunctions& gl, GLuint& bound);
  GLuint GetFramebuffer() const { return m_Framebuffer; }
  sGlSampler& GetSampler() { return m_Sampler; }
  // Reads a framebuffer's pixels into the copy in memory.
  bool ReadFramebuffer(const sGlFunctions& gl, GLuint framebuffer);
  // With the device's context current: the pixels back from GL when they
  // went to it alone. False when they cannot be had.
  bool RestorePixels();
  // The device goes: its GL names go with its context.
  void Orphan();
  void TakeNames(sGlNames& names);

 private:
  ~cGlTexture() override;
  // The GL names wait for the main thread; the object goes now.
  void OnLastRelease() override;
  // Under the lock, after an upload.
  void DropPixelsIfUnread();
  bool RestoreLocked();

  cGlDevice* m_Device;
  // The change count at the last upload; -1 before the first.
  int32_t m_Uploaded = -1;
  bool m_Dropped = false;    // the pixels live in GL alone
  bool m_ReadAgain = false;  // a lock came after an upload: the copy stays
  GLuint m_Name = 0;
  GLuint m_Framebuffer = 0;
  GLuint m_Depth = 0;
  sGlSampler m_Sampler;
  cGlSurface m_Surface;
};
