/*
 * Keeps a texture's pixels in memory and mirrors them in a GL texture that is made the first time
 * it is prepared for use. Prepare compares m_Uploaded with m_ChangeCount to see whether the pixels
 * must be sent again, and may then free the memory copy; Lock and RestorePixels read it back from
 * GL when it is needed. At the end of its life a texture goes to its device, and its GL names can
 * be collected for deletion without a GL call. The state shared between threads is guarded by
 * m_Lock.
 */
#include "platform/gl/cGlTexture.h"

#include "platform/gl/cGlDevice.h"

namespace {
struct sUpload {
  GLint internal;
  GLenum format;
  GLenum type;
};

// BGRA in bytes matches a 32-bit ARGB value on a little-endian machine: 0x80FF0000 lies in memory
// as 00 00 FF 80, so blue comes first and alpha last.
sUpload UploadOf(eFormat format) {
  switch (format) {
    case eFormat::A8:
      return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
    case eFormat::R5G6B5:
      return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case eFormat::X8R8G8B8:
      // The fourth byte is not alpha: sampled, the texture is opaque.
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
  }
}
}  // namespace

cGlSurface::cGlSurface(int32_t width, int32_t height, eFormat format)
    : m_Width(width), m_Height(height), m_Format(format) {}

cGlSurface::cGlSurface(cGlTexture* texture)
    : m_Texture(texture),
      m_Width(texture->GetDesc().width),
      m_Height(texture->GetDesc().height),
      m_Format(texture->GetDesc().format) {}

cGlSurface::~cGlSurface() = default;

// A texture's surface has no count of its own: a reference to it is one to the texture, which
// contains it.
uint32_t cGlSurface::AddRef() { return m_Texture ? m_Texture->AddRef() : ++m_Refs; }

uint32_t cGlSurface::Release() {
  if (m_Texture) return m_Texture->Release();
  const uint32_t left = --m_Refs;
  if (left == 0) delete this;
  return left;
}

cDeviceTexture* cGlSurface::GetTexture() { return m_Texture; }

cGlTexture::cGlTexture(cGlDevice* device, const sTextureDesc& desc)
    : cMemoryTexture(desc, false), m_Device(device), m_Surface(this) {}

cGlTexture::~cGlTexture() = default;

// The guard ends before Retire is called, so m_Lock is free if the texture's own locking methods
// are needed there.
void cGlTexture::OnLastRelease() {
  cGlDevice* device;
  {
    std::lock_guard lock(m_Lock);
    device = m_Device;
  }
  if (device) device->Retire(this);
}

cDeviceSurface* cGlTexture::GetSurface() {
  AddRef();
  return &m_Surface;
}

// Needs the context current. `bound` is the caller's record of the name bound on the active unit;
// it changes with every bind here, so an unchanged texture costs no GL call.
bool cGlTexture::Prepare(const sGlFunctions& gl, GLuint& bound) {
  std::lock_guard lock(m_Lock);
  if (!m_Device) return false;
  const sUpload upload = UploadOf(m_Desc.format);
  if (m_Name == 0) {
    glGenTextures(1, &m_Name);
    glBindTexture(GL_TEXTURE_2D, m_Name);
    bound = m_Name;
    m_Sampler = sGlSampler();
    // With 0 as the last level, a texture without mip levels is complete even under a filter that
    // uses them; 1000 is GL's default.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, HasMipLevels() ? 1000 : 0);
    if (IsRenderTarget()) {
      glTexImage2D(GL_TEXTURE_2D, 0, upload.internal, m_Desc.width, m_Desc.height, 0, upload.format, upload.type,
                   nullptr);
      gl.GenFramebuffers(1, &m_Framebuffer);
      gl.GenRenderbuffers(1, &m_Depth);
      gl.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
      gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_Desc.width, m_Desc.height);
      GLint previous = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
      gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
      gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Name, 0);
      gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
      const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
      m_Uploaded = m_ChangeCount;
      if (!complete) return false;
    } else {
      // Rows are read without padding: an A8 texture 5 wide advances 5 bytes a row, where GL's
      // default alignment of 4 would advance 8.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, upload.internal, m_Desc.width, m_Desc.height, 0, upload.format, upload.type,
                   m_Pixels.data());
      if (HasMipLevels()) gl.GenerateMipmap(GL_TEXTURE_2D);
      m_Uploaded = m_ChangeCount;
      DropPixelsIfUnread();
    }
    return true;
  }
  if (bound != m_Name) {
    glBindTexture(GL_TEXTURE_2D, m_Name);
    bound = m_Name;
  }
  // A lock still open means the pixels are half written: the last upload stays.
  if (m_Uploaded != m_ChangeCount && !m_Locked && !IsRenderTarget()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Desc.width, m_Desc.height, upload.format, upload.type, m_Pixels.data());
    if (HasMipLevels()) gl.GenerateMipmap(GL_TEXTURE_2D);
    m_Uploaded = m_ChangeCount;
    DropPixelsIfUnread();
  }
  return true;
}

void cGlTexture::DropPixelsIfUnread() {
  // Only what GL gives back byte for byte: alpha and ARGB, of the managed pool.
  const bool exact = m_Desc.format == eFormat::A8 || m_Desc.format == eFormat::A8R8G8B8;
  // R5G6B5 is left out because GL_RGB5 may lose a bit of green. The caller holds m_Lock and has
  // already uploaded the pixels.
  if (m_ReadAgain || m_Locked || !exact || m_Desc.pool != ePool::Managed) return;
  // Swapping with an empty vector frees the storage; clear() would keep its capacity.
  std::vector<uint8_t>().swap(m_Pixels);
  m_Dropped = true;
}

// The caller holds m_Lock. Fails on a thread where the device's context is not current, since the
// pixels then exist only in GL.
bool cGlTexture::RestoreLocked() {
  if (!m_Dropped) return true;
  if (!m_Device || m_Name == 0 || !m_Device->IsCurrentHere()) return false;
  const sUpload format = UploadOf(m_Desc.format);
  m_Pixels.assign(static_cast<size_t>(GetPitch()) * static_cast<size_t>(m_Desc.height), 0);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, m_Name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format.format, format.type, m_Pixels.data());
  // Putting the old binding back keeps the device's record of bound names true.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  m_Dropped = false;
  // Pixels wanted once are kept from now on, so repeated locks do not each wait for a read-back.
  m_ReadAgain = true;
  return true;
}

bool cGlTexture::RestorePixels() {
  std::lock_guard lock(m_Lock);
  return RestoreLocked();
}

bool cGlTexture::HasDroppedPixels() const {
  std::lock_guard lock(m_Lock);
  return m_Dropped;
}

bool cGlTexture::Lock(sLockedRect& locked, bool readOnly) {
  {
    std::lock_guard lock(m_Lock);
    if (!m_Locked && !RestoreLocked()) return false;
  }
  return cMemoryTexture::Lock(locked, readOnly);
}

bool cGlTexture::ReadFramebuffer(const sGlFunctions& gl, GLuint framebuffer) {
  std::lock_guard lock(m_Lock);
  if (m_Locked || m_Pixels.empty()) return false;
  const sUpload format = UploadOf(m_Desc.format);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Framebuffers hold their rows top first, as textures do.
  glReadPixels(0, 0, m_Desc.width, m_Desc.height, format.format, format.type, m_Pixels.data());
  // Makes the next Prepare upload what was read.
  ++m_ChangeCount;
  return true;
}

// Forgets the names without deleting them, so TakeNames must run first if they are to be freed.
void cGlTexture::Orphan() {
  std::lock_guard lock(m_Lock);
  m_Device = nullptr;
  m_Name = m_Framebuffer = m_Depth = 0;
}

void cGlTexture::TakeNames(sGlNames& names) {
  std::lock_guard lock(m_Lock);
  if (m_Name) names.textures.push_back(m_Name);
  if (m_Framebuffer) names.framebuffers.push_back(m_Framebuffer);
  if (m_Depth) names.renderbuffers.push_back(m_Depth);
  m_Name = m_Framebuffer = m_Depth = 0;
}
