/*
 * Keeps a picture as a device texture, as float planes edited on the processor, or as both. Create
 * settles name, size, format and kind; Prepare makes the device texture later, and ReadChannels
 * and WriteChannels carry pixels between the two forms. A picture loaded from a file may be left
 * there until it is first needed, and its device copy can be let go and read again as long as the
 * pixels are still the file's. The lists of holders and users change under the resource lock.
 */
#include "graphics/cTexture.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "core/cFileSystem.h"
#include "graphics/JpegFile.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"

namespace {
const char* const kSource = "cTexture";
constexpr int32_t kHeaderBytes = 16;
// 4096 x 4096 pixels of 4 bytes, or one float plane of them, fill one
// allocator block (64 MiB) exactly.
constexpr int32_t kLargestSide = 4096;

struct sKindDesc {
  uint32_t usage;
  ePool pool;
};
// Indexed by kind, so the rows must keep the order of the kind constants. kTemporary has no row,
// because Prepare refuses that kind before it looks here.
const sKindDesc kKinds[cTexture::kTemporary] = {
    {0, ePool::Managed},
    {eUsage::AutoGenMipMap, ePool::Managed},
    {eUsage::Dynamic, ePool::Default},
    {eUsage::RenderTarget, ePool::Default},
    {0, ePool::SystemMem},
};

// Puts the bytes together lowest first, so the result depends neither on the processor's byte
// order nor on the alignment of p.
int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// Plane value x 256, truncated and held to 0..255 (a NaN gives 0).
uint8_t ToByte(float value) {
  // Planes hold byte / 256, so an unchanged byte comes back exactly: 200 is stored as 0.78125 and
  // returns as 200. A plane value of 1.0 scales to 256 and is held to 255.
  const float scaled = value * 256.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(scaled);
}

// Plane c of a 4-byte pixel is its byte 3 - c: alpha from the fourth byte, blue from the first.
void ReadPlanes(float* const planes[4], int32_t bytesPerPixel, const uint8_t* bits, int32_t pitch, int32_t width,
                int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    // Rows of the image lie pitch bytes apart while plane rows are packed at width, so the two
    // positions are worked out separately.
    const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    const size_t at = static_cast<size_t>(y) * width;
    if (bytesPerPixel == 1) {
      for (int32_t x = 0; x < width; ++x) planes[0][at + x] = row[x] / 256.0f;
      continue;
    }
    for (int32_t c = 0; c < 4; ++c) {
      float* plane = planes[c] + at;
      for (int32_t x = 0; x < width; ++x) plane[x] = row[x * 4 + 3 - c] / 256.0f;
    }
  }
}

void WritePlanes(const float* const planes[4], int32_t bytesPerPixel, uint8_t* bits, int32_t pitch, int32_t width,
                 int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    const size_t at = static_cast<size_t>(y) * width;
    if (bytesPerPixel == 1) {
      for (int32_t x = 0; x < width; ++x) row[x] = ToByte(planes[0][at + x]);
      continue;
    }
    for (int32_t c = 0; c < 4; ++c) {
      const float* plane = planes[c] + at;
      for (int32_t x = 0; x < width; ++x) row[x * 4 + 3 - c] = ToByte(plane[x]);
    }
  }
}

// Returns a zeroed plane, or null when memory runs out; the caller frees it with MemFree.
float* NewPlane(int32_t width, int32_t height) {
  const int64_t bytes = static_cast<int64_t>(width) * height * static_cast<int64_t>(sizeof(float));
  auto* plane = static_cast<float*>(MemAlloc(bytes, kSource, __LINE__));
  if (plane) std::memset(plane, 0, static_cast<size_t>(bytes));
  return plane;
}

// Point sampling takes the source pixel under the destination pixel's corner.
void ResamplePoint(const float* from, int32_t sw, int32_t sh, float* to, int32_t dw, int32_t dh) {
  for (int32_t y = 0; y < dh; ++y) {
    // Shrinking 4 rows to 2 takes source rows 0 and 2; growing 2 rows to 4 takes 0, 0, 1 and 1.
    const int64_t sy = static_cast<int64_t>(y) * sh / dh;
    for (int32_t x = 0; x < dw; ++x) {
      const int64_t sx = static_cast<int64_t>(x) * sw / dw;
      to[static_cast<size_t>(y) * dw + x] = from[sy * sw + sx];
    }
  }
}

// Linear sampling weighs the four source pixels around the destination
// pixel's centre, held to the source's edges.
void ResampleLinear(const float* from, int32_t sw, int32_t sh, float* to, int32_t dw, int32_t dh) {
  for (int32_t y = 0; y < dh; ++y) {
    // Growing 2 rows to 4 gives -0.25, 0.25, 0.75 and 1.25, held to 0, 0.25, 0.75 and 1.
    const float fy = std::clamp((y + 0.5f) * sh / dh - 0.5f, 0.0f, static_cast<float>(sh - 1));
    const int32_t y0 = static_cast<int32_t>(fy);
    // On the last source row both neighbours are the same row, so nothing past the plane is read.
    const int32_t y1 = std::min(y0 + 1, sh - 1);
    const float wy = fy - y0;
    for (int32_t x = 0; x < dw; ++x) {
      const float fx = std::clamp((x + 0.5f) * sw / dw - 0.5f, 0.0f, static_cast<float>(sw - 1));
      const int32_t x0 = static_cast<int32_t>(fx);
      const int32_t x1 = std::min(x0 + 1, sw - 1);
      const float wx = fx - x0;
      const float top =
          from[static_cast<size_t>(y0) * sw + x0] * (1 - wx) + from[static_cast<size_t>(y0) * sw + x1] * wx;
      const float bottom =
          from[static_cast<size_t>(y1) * sw + x0] * (1 - wx) + from[static_cast<size_t>(y1) * sw + x1] * wx;
      to[static_cast<size_t>(y) * dw + x] = top * (1 - wy) + bottom * wy;
    }
  }
}
}  // namespace

cTexture::cTexture() {
  m_Type = "TEXTURE";
  m_Name = "!NULL";
}

cTexture::~cTexture() {
  {
    cLockGuard guard(cResourceManager::GetLock());
    // Whoever still points at the texture forgets it, so nothing is left
    // pointing at freed memory: models by their user entries (a model held
    // through two slots is listed twice), materials by their holder entries.
    while (m_Users.GetCount() > 0) {
      cModel* model = m_Users[m_Users.GetCount() - 1];
      // The entry goes before the model is told, so the loop advances without relying on the model
      // to remove itself.
      m_Users.RemoveAt(-1);
      model->ForgetTexture(this);
    }
    while (m_MaterialHolders.GetCount() > 0) {
      cMaterial* material = m_MaterialHolders[m_MaterialHolders.GetCount() - 1].material;
      m_MaterialHolders.RemoveAt(-1);
      material->ForgetTexture(this);
    }
    if (cResourceManager* manager = cResourceManager::Get()) manager->ForgetTexture(this);
  }
  Release();
  m_ModelHolders.Clear();
  m_MaterialHolders.Clear();
  m_Users.Clear();
}

int32_t cTexture::GetMaxSide() {
  const sDeviceCaps& caps = cRenderer::GetCaps();
  const int32_t device = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
  // A device limit of 0 or less counts as unknown and gives the built-in limit, which also caps
  // larger devices.
  return device > 0 && device < kLargestSide ? device : kLargestSide;
}

// Describes the picture without making a device texture. The old content is released and the new
// name taken before the checks, so a refusal leaves an empty texture under the new name. True does
// not promise planes: their allocation can fail, and callers that need them test m_HasChannels.
bool cTexture::Create(const cString& name, int32_t width, int32_t height, int32_t format, int32_t kind,
                      bool withChannels) {
  if (m_Texture) Log("Texture already exists. Overwriting.", 2);
  // Planes of the old size would not fit the new one, device texture or not.
  Release();
  m_Name = name;
  const int32_t maxSide = GetMaxSide();
  if (format < 1 || format >= cRenderer::kFormatCount) {
    Log("Cannot create texture. Format " + cString::FromInt(format, 0) + " is not one of 1 to 3.", 3);
    return false;
  }
  if (kind < kNormal || kind > kTemporary) {
    Log("Cannot create texture. Kind " + cString::FromInt(kind, 0) + " is not one of 0 to 5.", 3);
    return false;
  }
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
    Log("Cannot create texture. Size " + cString::FromInt(width, 0) + " x " + cString::FromInt(height, 0) +
            " is outside 1 to " + cString::FromInt(maxSide, 0) + ".",
        3);
    return false;
  }
  m_Image = sTextureImage();
  m_Image.format = format;
  m_Image.width = width;
  m_Image.height = height;
  // Needed before CreateChannelData, which picks one plane or four by it.
  m_Image.bytesPerPixel = cRenderer::GetFormatTable()[format].bytesPerPixel;
  if (withChannels) CreateChannelData();
  m_Kind = kind;
  return true;
}

// Makes an empty device texture of the stored size, or, for a picture that was let go, reads the
// file again. That read calls back into Prepare, with m_LetGo already cleared, to make the device
// texture it fills.
void cTexture::Prepare() {
  if (m_Prepared) return;
  if (m_LetGo) {
    // Read again as it was loaded: the load prepares it.
    m_LetGo = false;
    // Copies are passed because the load runs Create on this same texture, which resets these
    // members while the arguments are still in use.
    const cString name = m_Name;
    const cString file = m_File;
    if (ReadCache(name, file, m_Kind, false, true)) return;
    // Refused, the load left the texture as it was: made empty below.
    ForgetFile();
  }
  m_Prepared = true;
  if (m_Kind < kNormal || m_Kind >= kTemporary) {
    // Cleared again, so a texture that later gets another kind through Create can still be
    // prepared.
    m_Prepared = false;
    ::Log("Texture " + m_Name + ": Warning! Temporary textures cannot be prepared for rendering.", 0);
    return;
  }
  sTextureDesc desc;
  desc.width = m_Image.width;
  desc.height = m_Image.height;
  desc.format = cRenderer::GetFormatTable()[m_Image.format].format;
  desc.usage = kKinds[m_Kind].usage;
  desc.pool = kKinds[m_Kind].pool;
  cRenderDevice* device = cRenderer::GetDevice();
  m_Texture = device ? device->CreateTexture(desc) : nullptr;
  // Prepared stays set: there is no second attempt.
  if (!m_Texture) Log("Texture cannot be prepared for rendering.", 0);
}

void cTexture::ReleaseDeviceTexture() {
  // Unlock goes through m_Texture, so it has to come before the pointer is dropped.
  if (m_Image.locked) Unlock();
  if (!m_Texture) return;
  const uint32_t left = m_Texture->Release();
  m_Texture = nullptr;
  // The pointer is gone even when others still hold references; the remainder is only logged.
  if (left > 0) Log("References remained: " + cString::FromInt(static_cast<int>(left), 0), 0);
}

// Clearing the flag lets the next Prepare make a new device texture. Size, kind and planes stay as
// they are.
void cTexture::ReleaseDevice() {
  ReleaseDeviceTexture();
  m_Prepared = false;
}

void cTexture::Release() {
  m_LetGo = false;
  ForgetFile();
  FreeChannelData();
  ReleaseDeviceTexture();
  m_Prepared = false;
  // With this kind Prepare makes nothing until Create has set another one.
  m_Kind = kTemporary;
}

// Returns the image whether or not the lock succeeded, so callers test bits before using it. A
// lock already held is handed back as it is, and whoever took it first is the one to unlock.
const sTextureImage& cTexture::Lock(bool readOnly) {
  if (!readOnly) ForgetFile();
  if (m_Image.locked) return m_Image;
  if (!m_Prepared) Prepare();
  sLockedRect rect;
  if (!m_Texture || !m_Texture->Lock(rect, readOnly)) return m_Image;
  m_Image.pitch = rect.pitch;
  m_Image.bits = static_cast<uint8_t*>(rect.bits);
  m_Image.locked = true;
  return m_Image;
}

void cTexture::Unlock() {
  if (!m_Image.locked) return;
  m_Texture->Unlock();
  m_Image.pitch = 0;
  m_Image.bits = nullptr;
  m_Image.locked = false;
}

cDeviceSurface* cTexture::GetSurface() {
  // What is drawn or copied into the surface is the file's no longer.
  ForgetFile();
  return m_Texture ? m_Texture->GetSurface() : nullptr;
}

// Reads a picture that was let go back in before it is drawn, and notes the frame as its last use.
// The result is null when there is no device texture.
cDeviceTexture* cTexture::GetDrawnTexture() {
  if (m_LetGo) Prepare();
  m_LastDrawn = cRenderer::GetFrameNumber();
  return m_Texture;
}

// Only a picture that still has its file can go, since Prepare must be able to read it back, and a
// locked one is in use. False means that nothing was released.
bool cTexture::LetDeviceCopyGo() {
  if (m_File.IsEmpty() || !m_Texture || m_Image.locked) return false;
  ReleaseDeviceTexture();
  m_Prepared = false;
  m_LetGo = true;
  return true;
}

// The share of the width that holds picture: 384 used of 512 gives 0.75. An empty image gives 0
// instead of a division by zero.
float cTexture::GetUsedU() const {
  return m_Image.width > 0 ? static_cast<float>(m_UsedWidth) / static_cast<float>(m_Image.width) : 0.0f;
}

float cTexture::GetUsedV() const {
  return m_Image.height > 0 ? static_cast<float>(m_UsedHeight) / static_cast<float>(m_Image.height) : 0.0f;
}

void cTexture::CreateChannelData() {
  ForgetFile();
  if (m_HasChannels) {
    Log("ChannelData already exists.", 2);
    return;
  }
  // A one-byte pixel uses plane 0 alone; the other formats use all four.
  const int32_t count = m_Image.bytesPerPixel == 1 ? 1 : 4;
  if (m_Image.bytesPerPixel == 0) {
    Log("Cannot create channel data. The texture has no image.", 3);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    m_Planes[i] = NewPlane(m_Image.width, m_Image.height);
    if (!m_Planes[i]) {
      // Frees the planes made before the one that failed, so the texture has a full set or none.
      FreeChannelData();
      Log("Cannot create channel data. Out of memory.", 3);
      return;
    }
  }
  m_HasChannels = true;
}

void cTexture::FreeChannelData() {
  for (float*& plane : m_Planes) {
    MemFree(plane);
    // Nulled so that a repeated call frees nothing twice.
    plane = nullptr;
  }
  m_HasChannels = false;
  m_ChannelsDirty = false;
}

// Makes planes that hold the current picture, where CreateChannelData alone leaves them at zero.
// It also returns true when the picture could not be read, and the planes then stay at zero.
bool cTexture::MakeChannelData() {
  if (m_HasChannels) return true;
  CreateChannelData();
  if (!m_HasChannels) return false;
  ReadChannels();
  return true;
}

void cTexture::ReadChannels() {
  if (!m_Prepared) Prepare();
  if (!m_Texture || !m_HasChannels) return;
  // Only a lock taken here is given back; one that the caller holds stays in place.
  const bool wasLocked = m_Image.locked;
  const sTextureImage& image = Lock(true);
  if (!image.bits) return;
  ReadPlanes(m_Planes, m_Image.bytesPerPixel, image.bits, image.pitch, m_Image.width, m_Image.height);
  if (!wasLocked) Unlock();
  m_ChannelsDirty = false;
}

void cTexture::WriteChannels() {
  if (!m_Prepared) Prepare();
  // Leaving here keeps the dirty mark, so the edited planes still count as unwritten.
  if (!m_Texture || !m_HasChannels) return;
  const bool wasLocked = m_Image.locked;
  const sTextureImage& image = Lock(false);
  if (!image.bits) return;
  WritePlanes(m_Planes, m_Image.bytesPerPixel, image.bits, image.pitch, m_Image.width, m_Image.height);
  if (!wasLocked) Unlock();
  m_ChannelsDirty = false;
}

void cTexture::WriteChannelsIfDirty() {
  // A temporary texture's planes are its only pixels: there is nothing to
  // write them to, and asking every frame would log every frame.
  if (m_HasChannels && m_ChannelsDirty && m_Kind != kTemporary) WriteChannels();
}

void cTexture::ClearChannel(int32_t channel, float value) {
  if (channel < kAlpha || channel > kAll) {
    Log("Cannot clear channel " + cString::FromInt(channel, 0) + ". Channels are 0 to 5.", 3);
    return;
  }
  if (!m_HasChannels) {
    if (!MakeChannelData()) return;
    Log("No Channel Data. Channel data created. ", 2);
  }
  const size_t count = static_cast<size_t>(m_Image.width) * m_Image.height;
  auto fill = [&](int32_t plane) { std::fill(m_Planes[plane], m_Planes[plane] + count, value); };
  // A one-byte picture has only plane 0, so each valid channel number clears that plane.
  if (m_Image.bytesPerPixel == 1) {
    fill(0);
  } else if (channel <= kBlue) {
    fill(channel);
  } else {
    // "All" clears the colour channels only.
    for (int32_t plane = kRed; plane <= kBlue; ++plane) fill(plane);
  }
  // The device texture changes only when the planes are written back.
  m_ChannelsDirty = true;
}

void cTexture::ClearTexture(uint32_t color) {
  // The colour holds alpha, red, green and blue from its top byte down: 0x80FF0000 gives alpha
  // 0.5, red 0.996 and no green or blue.
  auto part = [color](int shift) { return static_cast<float>((color >> shift) & 0xFF) / 256.0f; };
  ClearChannel(kAlpha, part(24));
  // Further clears would land on plane 0 too and overwrite the alpha value just written.
  if (m_Image.bytesPerPixel == 1) return;
  ClearChannel(kRed, part(16));
  ClearChannel(kGreen, part(8));
  ClearChannel(kBlue, part(0));
}

// Works on planes alone, making them from the picture on either side where they are missing. The
// result reaches the device texture with the next WriteChannels.
void cTexture::CopyChannel(cTexture* source, int32_t sourceChannel, int32_t destinationChannel, int32_t resample) {
  if (!source) return;
  if (sourceChannel < kAlpha || sourceChannel > kAll || destinationChannel < kAlpha || destinationChannel > kAll) {
    Log("Cannot copy channel " + cString::FromInt(sourceChannel, 0) + " into channel " +
            cString::FromInt(destinationChannel, 0) + ". Channels are 0 to 5.",
        3);
    return;
  }
  if (resample < kResampleOff || resample > kResampleLinear) {
    Log("Cannot copy from '" + source->GetName() + "'. Resampling " + cString::FromInt(resample, 0) +
            " is not one of 0 to 2.",
        3);
    return;
  }
  if (!source->m_HasChannels) {
    if (!source->MakeChannelData()) return;
    Log("Texture '" + source->GetName() + "' has no Channel Data! Channel data created.", 2);
  }
  if (!m_HasChannels) {
    if (!MakeChannelData()) return;
    Log("No Channel Data. Channel data created. ", 2);
  }
  // A one-byte texture has only plane 0, so its channel number is turned to that plane whatever
  // was asked for.
  if (source->m_Image.bytesPerPixel == 1) sourceChannel = kAlpha;
  if (m_Image.bytesPerPixel == 1) destinationChannel = kAlpha;

  const int32_t width = m_Image.width;
  const int32_t height = m_Image.height;
  // Starts out as the source's own planes; where the sizes differ, entries are redirected to
  // resampled copies, and the source keeps its size and values.
  const float* from[4] = {source->m_Planes[0], source->m_Planes[1], source->m_Planes[2], source->m_Planes[3]};
  float* resampled[4] = {};
  if (source->m_Image.width != width || source->m_Image.height != height) {
    if (resample == kResampleOff) {
      Log("Copy from '" + source->GetName() + "' failed! Resampling needed.", 3);
      return;
    }
    const int32_t planes = source->m_Image.bytesPerPixel == 1 ? 1 : 4;
    for (int32_t p = 0; p < planes; ++p) {
      resampled[p] = NewPlane(width, height);
      if (!resampled[p]) {
        // Entries not reached yet are still null from the initialiser, so the whole array can be
        // passed.
        for (float* plane : resampled) MemFree(plane);
        Log("Cannot copy from '" + source->GetName() + "'. Out of memory.", 3);
        return;
      }
      if (resample == kResamplePoint)
        ResamplePoint(from[p], source->m_Image.width, source->m_Image.height, resampled[p], width, height);
      else
        ResampleLinear(from[p], source->m_Image.width, source->m_Image.height, resampled[p], width, height);
      from[p] = resampled[p];
    }
  }

  float* const* to = m_Planes;
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t n = 0; n < count; ++n) {
    // Everything is read before anything is written: the source may be this texture.
    if (sourceChannel <= kBlue) {
      const float v = from[sourceChannel][n];
      if (destinationChannel <= kBlue) {
        to[destinationChannel][n] = v;
      } else {
        // One channel copied to the colours spreads to red, green and blue; alpha takes it only
        // with kAll.
        if (destinationChannel == kAll) to[kAlpha][n] = v;
        to[kRed][n] = to[kGreen][n] = to[kBlue][n] = v;
      }
      continue;
    }
    const float r = from[kRed][n], g = from[kGreen][n], b = from[kBlue][n];
    if (destinationChannel <= kBlue) {
      // Several channels going into one are averaged: 0.3, 0.6 and 0.9 give 0.6.
      float grey = (r + g + b) / 3.0f;
      if (sourceChannel == kAll) grey *= to[kAlpha][n];
      to[destinationChannel][n] = grey;
    } else {
      const float a = from[kAlpha][n];
      // Alpha travels only when both sides are kAll; otherwise this texture keeps its own.
      if (sourceChannel == kAll && destinationChannel == kAll) to[kAlpha][n] = a;
      to[kRed][n] = r;
      to[kGreen][n] = g;
      to[kBlue][n] = b;
    }
  }
  for (float* plane : resampled) MemFree(plane);
  m_ChannelsDirty = true;
}

bool cTexture::LoadCache(const cString& name, const cString& fileName, int32_t kind, bool withChannels) {
  return ReadCache(name, fileName, kind, withChannels, false);
}

// With now false, a picture that can be read again may only have its file noted. Prepare passes
// true, because it needs the pixels at once and a second postponement would leave it with none.
bool cTexture::ReadCache(const cString& name, const cString& fileName, int32_t kind, bool withChannels, bool now) {
  const cString path = "Textures/" + fileName + ".ttx";
  // The texture keeps its state until the file has passed every check, so
  // its lines carry the name it is being loaded as.
  auto refuse = [&](const cString& why, int level) {
    ::Log("Cannot load texture file '" + path + "'. " + why, level, name, m_Type);
    return false;
  };
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files) return refuse("There is no file system.", 3);
  // Each way out from here closes the file, and those after the allocation below also free the
  // completed copy.
  cFS_File* file = files->Open(path);
  if (!file->Exists()) {
    files->Close(file);
    return refuse("File not found; the texture stays empty.", 2);
  }
  const int32_t size = file->GetSize();
  const uint8_t* data = file->GetData();
  if (size < kHeaderBytes || !data) {
    files->Close(file);
    return refuse("The file is shorter than its header.", 3);
  }
  const int32_t width = ReadInt32(data);
  const int32_t height = ReadInt32(data + 4);
  const int32_t usedWidth = ReadInt32(data + 8);
  const int32_t usedHeight = ReadInt32(data + 12);
  const int32_t maxSide = GetMaxSide();
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
    files->Close(file);
    return refuse("Its size " + cString::FromInt(width, 0) + " x " + cString::FromInt(height, 0) + " is outside 1 to " +
                      cString::FromInt(maxSide, 0) + ".",
                  3);
  }
  // A header alone names a size and leaves the pixels as a new texture has
  // them; a pixel block that stops short gives the bytes it holds, and the
  // rest of the picture is cleared.
  const int64_t pixelBytes = static_cast<int64_t>(width) * height * 4;
  const bool headerOnly = size == kHeaderBytes;
  const int64_t present = size - kHeaderBytes;
  uint8_t* whole = nullptr;
  // A 64 x 64 picture needs 16384 bytes; a file of 10016 holds 10000 of them after its header, and
  // the last 6384 become zero.
  if (!headerOnly && present < pixelBytes) {
    whole = static_cast<uint8_t*>(MemAlloc(pixelBytes, "cTexture", __LINE__));
    if (!whole) {
      files->Close(file);
      return refuse("Its pixels do not fit in memory.", 3);
    }
    std::memcpy(whole, data + kHeaderBytes, static_cast<size_t>(present));
    std::memset(whole + present, 0, static_cast<size_t>(pixelBytes - present));
  }
  if (!Create(name, width, height, 3, kind, withChannels)) {
    MemFree(whole);
    files->Close(file);
    return false;
  }
  // Used sizes outside the picture would point texture coordinates past it.
  m_UsedWidth = std::clamp(usedWidth, 0, width);
  m_UsedHeight = std::clamp(usedHeight, 0, height);

  const uint8_t* pixels = headerOnly ? nullptr : whole ? whole : data + kHeaderBytes;
  // A picture that can be read again from its file is read when it is first
  // drawn or locked: loaded in bulk (a world on the job thread, the menus at
  // the start) and drawn later or never, its pixels would wait in memory.
  const bool exact = pixels && !m_HasChannels && (m_Kind == kNormal || m_Kind == kMipmapped) &&
                     pixelBytes >= kMinLetGoBytes && cRenderer::GetDevice();
  // Size, used size and kind are already set, so the texture can be measured before its pixels are
  // read.
  if (exact && !now) {
    m_File = fileName;
    m_LetGo = true;
  } else if (m_Kind == kTemporary) {
    // There is no device texture for this kind, so the planes are filled straight from the file's
    // pixels.
    if (m_HasChannels && pixels) ReadPlanes(m_Planes, 4, pixels, width * 4, width, height);
  } else {
    // Create has just cleared m_LetGo and m_Prepared, so this makes the device texture and does
    // not read the file again.
    Prepare();
    const sTextureImage& image = Lock(false);
    if (image.bits && pixels) {
      // Copied row by row, because the device's pitch may be wider than the file's packed rows.
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.bits + static_cast<size_t>(y) * image.pitch, pixels + static_cast<size_t>(y) * width * 4,
                    static_cast<size_t>(width) * 4);
    }
    Unlock();
    if (m_HasChannels) ReadChannels();
    // Noted last, since the write lock above forgets the file. With the name back, LetDeviceCopyGo
    // can drop this copy later.
    if (exact && m_Texture) m_File = fileName;
  }
  m_LastDrawn = cRenderer::GetFrameNumber();
  // The pixels point into this block or into the file's data, so both must last until the copying
  // is done.
  MemFree(whole);
  files->Close(file);
  return true;
}

// An 800 x 600 picture becomes an 800 x 800 texture with 600 rows used and 200 white ones; a 600 x
// 800 picture keeps its first 600 rows. The decoded pixels are freed here on success and on
// failure.
bool cTexture::LoadJpeg(const cString& path, const cString& name) {
  int32_t width = 0, height = 0;
  uint8_t* pixels = JpegFile::Load(path, width, height);
  if (!pixels) return false;
  // A square whose side is the picture's width: a taller picture loses its
  // rows from the width on, a wider one is filled out with opaque white.
  if (!Create(name, width, width, 3, kMipmapped, false)) {
    MemFree(pixels);
    return false;
  }
  m_UsedWidth = width;
  // Rows past the side are lost, so they are not counted as used.
  m_UsedHeight = std::min(height, width);
  Prepare();
  const sTextureImage& image = Lock(false);
  if (image.bits) {
    for (int32_t r = 0; r < width; ++r) {
      uint8_t* row = image.bits + static_cast<size_t>(r) * image.pitch;
      if (r >= height) {
        std::memset(row, 0xFF, static_cast<size_t>(width) * 4);
        continue;
      }
      const uint8_t* picture = pixels + static_cast<size_t>(r) * width * 3;
      for (int32_t x = 0; x < width; ++x) {
        // The decoded picture has red first and the texture blue first, so the outer two bytes
        // change places; the fourth is opaque alpha.
        row[x * 4 + 0] = picture[x * 3 + 2];
        row[x * 4 + 1] = picture[x * 3 + 1];
        row[x * 4 + 2] = picture[x * 3 + 0];
        row[x * 4 + 3] = 0xFF;
      }
    }
  }
  Unlock();
  if (m_HasChannels) ReadChannels();
  MemFree(pixels);
  return true;
}

// Entries are not checked for duplicates, so the same material and stage can be listed twice;
// RemoveMaterialHolder then takes out both.
void cTexture::AddMaterialHolder(cMaterial* material, int32_t stage) {
  cLockGuard guard(cResourceManager::GetLock());
  sMaterialHolder holder{};
  holder.material = material;
  holder.stage = stage;
  m_MaterialHolders.Add(holder);
}

void cTexture::RemoveMaterialHolder(cMaterial* material, int32_t stage) {
  cLockGuard guard(cResourceManager::GetLock());
  // Walked from the end, so a removal does not shift entries still to be visited.
  for (int32_t i = m_MaterialHolders.GetCount() - 1; i >= 0; --i) {
    if (m_MaterialHolders[i].material == material && m_MaterialHolders[i].stage == stage) m_MaterialHolders.RemoveAt(i);
  }
}

void cTexture::RemoveMaterialHolders(cMaterial* material) {
  cLockGuard guard(cResourceManager::GetLock());
  for (int32_t i = m_MaterialHolders.GetCount() - 1; i >= 0; --i) {
    if (m_MaterialHolders[i].material == material) m_MaterialHolders.RemoveAt(i);
  }
}

void cTexture::AddUser(cModel* model) {
  cLockGuard guard(cResourceManager::GetLock());
  // One entry per use: a model that is added twice needs two calls of RemoveUser.
  m_Users.Add(model);
}

void cTexture::RemoveUser(cModel* model) {
  cLockGuard guard(cResourceManager::GetLock());
  // Takes out a single entry, and does nothing for a model that is not listed.
  const int32_t i = m_Users.IndexOf(model);
  if (i >= 0) m_Users.RemoveAt(i);
}
