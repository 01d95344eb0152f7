#pragma once
// A named image the renderer can bind to a texture stage: one device texture
// of one of six kinds, its size and pixel format, and optionally a CPU copy of
// its pixels as one float plane per channel, which scripts clear and copy and
// which is written back before the next frame.

#include "base/cArray.h"
#include "core/cModule.h"
#include "platform/api/cDeviceTexture.h"

class cMaterial;
class cModel;

// What Lock hands out: the texture's image record.
struct sTextureImage {
  int32_t format = 0;  // index in the renderer's format table
  int32_t width = 0;
  int32_t height = 0;
  bool locked = false;
  int32_t bytesPerPixel = 0;
  int32_t pitch = 0;
  uint8_t* bits = nullptr;
};

// A model subset's stage that holds the texture.
struct sModelHolder {
  cModel* model;
  int32_t subset;
  int32_t stage;
};

// A material's stage that holds the texture; stage -1 marks a material's own local texture.
struct sMaterialHolder {
  cMaterial* material;
  int32_t stage;
};

class cTexture : public cModule {
 public:
  enum eKind { kNormal = 0, kMipmapped = 1, kDynamic = 2, kRenderTarget = 3, kSystemMemory = 4, kTemporary = 5 };
  enum eChannel { kAlpha = 0, kRed = 1, kGreen = 2, kBlue = 3, kColor = 4, kAll = 5 };
  enum eResample { kResampleOff = 0, kResamplePoint = 1, kResampleLinear = 2 };

  cTexture();
  // Every model and material that still points at the texture forgets it.
  ~cTexture() override;

  // The largest side a texture may have: the device's limit, and never more
  // than one allocator block holds as 4-byte pixels (4096).
  static int32_t GetMaxSide();

  // Sets name (as given, without renaming), size, format and kind; the device
  // texture is made later, by Prepare. False, with a log line, for a format
  // other than 1 to 3, a kind other than 0 to 5 or a side outside 1 to GetMaxSide.
  bool Create(const cString& name, int32_t width, int32_t height, int32_t format, int32_t kind, bool withChannels);
  void Prepare();
  // The device texture only, for a lost device; the next Prepare makes it again.
  void ReleaseDevice();
  void Release();
  const sTextureImage& Lock(bool readOnly);
  void Unlock();
  cDeviceTexture* GetD3DTexture() const { return m_Texture; }
  // For a draw: the device texture, made again from the texture's file when
  // its copy was let go; the frame is noted as one that drew the texture.
  cDeviceTexture* GetDrawnTexture();
  // A device texture, or a copy let go that comes back when drawn.
  bool HasPicture() const { return m_Texture || m_LetGo; }
  // The renderer's frame that last drew the texture (or loaded it).
  uint32_t GetLastDrawn() const { return m_LastDrawn; }
  // A picture of a normal or mipmapped kind whose pixels are still exactly
  // its cache file's, without planes and of kMinLetGoBytes or more, gives its
  // device copy back while nothing draws it: the next draw, lock or prepare
  // reads the file again. False, doing nothing, for every other texture.
  // Such a picture loaded from its file starts out let go, with its size
  // and used size read and its file checked: nothing holds its pixels until
  // a frame draws it or something locks it.
  bool LetDeviceCopyGo();
  bool IsLetGo() const { return m_LetGo; }
  static constexpr int64_t kMinLetGoBytes = 64 * 1024;
  // The top level, with a reference for the caller; null without a device texture.
  cDeviceSurface* GetSurface();

  int32_t GetFormat() const { return m_Image.format; }
  int32_t GetWidth() const { return m_Image.width; }
  int32_t GetHeight() const { return m_Image.height; }
  int32_t GetKind() const { return m_Kind; }
  bool IsPrepared() const { return m_Prepared; }
  int32_t GetUsedWidth() const { return m_UsedWidth; }
  int32_t GetUsedHeight() const { return m_UsedHeight; }
  float GetUsedU() const;
  float GetUsedV() const;
  void Keep() { m_Kept = true; }
  bool IsKept() const { return m_Kept; }
  // Something points at the texture: a model or a material, or a font (kept).
  bool IsHeld() const {
    return m_Kept || m_Users.GetCount() > 0 || m_ModelHolders.GetCount() > 0 || m_MaterialHolders.GetCount() > 0;
  }
  bool IsManaged() const { return m_Managed; }
  void SetManaged(bool on) { m_Managed = on; }

  // Channel planes: 0 alpha, 1 red, 2 green, 3 blue (an a8 texture has plane 0 only).
  bool HasChannelData() const { return m_HasChannels; }
  float* GetChannelPlane(int32_t plane) const { return m_Planes[plane]; }
  void CreateChannelData();
  void FreeChannelData();
  void ReadChannels();
  void WriteChannels();
  void WriteChannelsIfDirty();
  void ClearChannel(int32_t channel, float value);
  void ClearTexture(uint32_t color);
  // This texture is the destination.
  void CopyChannel(cTexture* source, int32_t sourceChannel, int32_t destinationChannel, int32_t resample);

  // False, with a log line, when the file is missing, or when its header names a
  // size outside 1 to GetMaxSide or more pixels than the file holds.
  bool LoadCache(const cString& name, const cString& fileName, int32_t kind, bool withChannels);
  bool LoadJpeg(const cString& path, const cString& name);

  // Holders, kept by the resource manager (models) and by materials.
  cArray<sModelHolder>& GetModelHolders() { return m_ModelHolders; }
  cArray<sMaterialHolder>& GetMaterialHolders() { return m_MaterialHolders; }
  void AddMaterialHolder(cMaterial* material, int32_t stage);
  void RemoveMaterialHolder(cMaterial* material, int32_t stage);
  void RemoveMaterialHolders(cMaterial* material);

  // Every model that points at this texture, held or not: when the texture
  // goes, each is told to forget it, so no model keeps a pointer to freed
  // memory (an unmanaged texture has no holder entries to tell them by).
  void AddUser(cModel* model);
  void RemoveUser(cModel* model);

 private:
  // Planes made and filled from the pixels when there are none; false when they cannot be had.
  bool MakeChannelData();
  void ReleaseDeviceTexture();
  // LoadCache; `now` reads the pixels into a device texture even where
  // they could wait for the first draw.
  bool ReadCache(const cString& name, const cString& fileName, int32_t kind, bool withChannels, bool now);
  // The pixels no longer need be the file's: the copy is never let go. A
  // copy let go already is read back first, to be the pixels from then on.
  void ForgetFile() {
    if (m_LetGo) Prepare();
    if (!m_File.IsEmpty()) m_File = cString();
  }

  cDeviceTexture* m_Texture = nullptr;
  sTextureImage m_Image;
  int32_t m_UsedWidth = 0;
  int32_t m_UsedHeight = 0;
  bool m_Prepared = false;
  int32_t m_Kind = kTemporary;
  bool m_HasChannels = false;
  float* m_Planes[4] = {};
  bool m_ChannelsDirty = false;
  bool m_Kept = false;
  cArray<sModelHolder> m_ModelHolders;
  cArray<sMaterialHolder> m_MaterialHolders;
  bool m_Managed = false;
  cArray<cModel*> m_Users;
  // The cache file whose pixels the device texture holds byte for byte, while
  // it may be let go and read again; empty otherwise.
  cString m_File;
  uint32_t m_LastDrawn = 0;
  bool m_LetGo = false;
};
