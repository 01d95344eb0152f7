/*
 * Turns a path from the game's data into decoded pixels. The path is resolved to one on disk, then
 * the open file goes to the C decoder with an allocator and a size limit, and the result code
 * picks the log line. The buffer passes to the caller on success only; every failure ends in null.
 */
#include "graphics/JpegFile.h"

#include <cstdio>

#include "core/Log.h"
#include "graphics/JpegDecode.h"
#include "platform/api/cFileService.h"
#include "platform/api/cPlatform.h"

namespace {
void* Allocate(void*, size_t bytes) { return MemAlloc(static_cast<int64_t>(bytes), "Jpegfile", __LINE__); }

// The data spells its paths with '\' and in any letter case; the platform
// finds the file on disk. A name it will not resolve (an absolute path) is
// opened as given.
cString DiskPath(const cString& path) {
  cString resolved;
  cFileService* files = GetPlatform().files;
  if (files && files->ResolvePath(cString(), path, resolved)) return resolved;
  return path;
}
}  // namespace

uint8_t* JpegFile::Load(const cString& path, int32_t& width, int32_t& height) {
  // Zeroed before anything can fail, so a null result comes with a size of 0 x 0.
  width = height = 0;
  const cString diskPath = DiskPath(path);
  std::FILE* file = std::fopen(diskPath.GetText(), "rb");
  if (!file) {
    Log("JPEG :\nCan't open " + path + "\n", 0);
    return nullptr;
  }

  sJpegDecode decode{};
  decode.alloc = Allocate;
  decode.maxBytes = static_cast<size_t>(kMemMaxBlock);
  const eJpegDecodeResult result = JpegDecode(file, &decode);
  std::fclose(file);

  switch (result) {
    case kJpegDecodeOk:
      // Damage the decoder got past still yields a picture; only the first warning is logged.
      if (decode.warnings > 0) Log("JPEG '" + path + "': " + decode.message, 2, "JpegFile", cString());
      width = decode.width;
      height = decode.height;
      return decode.pixels;
    case kJpegDecodeNoMemory:
      Log("JpegFile :\nOut of memory", 0);
      break;
    case kJpegDecodeTooLarge:
      Log("Cannot load JPEG '" + path + "'. The picture is too large.", 3, "JpegFile", cString());
      break;
    case kJpegDecodeError:
      Log("JPEG Fatal Error: " + cString(decode.message) + " (" + path + ")", 3, "JpegFile", cString());
      break;
  }
  // An error midway through the rows leaves a buffer already allocated, which the decoder hands
  // back instead of freeing.
  MemFree(decode.pixels);
  return nullptr;
}
