// JPEG files of any content, decoded as the brand logo is: first with a
// small picture limit (so that headers naming huge pictures cost nothing),
// then, when that passed, through JpegFile and into a square texture.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cFuzzWorld.h"
#include "graphics/JpegDecode.h"
#include "graphics/JpegFile.h"

namespace {
std::string g_Folder;
std::string g_Path;

void RemoveFolder() {
  unlink(g_Path.c_str());
  rmdir(g_Folder.c_str());
}

void* Allocate(void*, size_t bytes) { return MemAlloc(static_cast<int64_t>(bytes), "JpegFuzz", __LINE__); }

// A quick decode from memory with a 1 MiB picture limit.
bool SmallEnough(const uint8_t* data, size_t size) {
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return false;
  sJpegDecode decode{};
  decode.alloc = Allocate;
  decode.maxBytes = 1 << 20;
  const eJpegDecodeResult result = JpegDecode(file, &decode);
  fclose(file);
  MemFree(decode.pixels);
  return result != kJpegDecodeTooLarge;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  World();
  char folder[] = "/tmp/tesk-jpegfuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  g_Folder = folder;
  g_Path = g_Folder + "/input.jpg";
  atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || !SmallEnough(data, size)) return 0;
  FILE* file = std::fopen(g_Path.c_str(), "wb");
  if (!file) abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  int32_t width = 0, height = 0;
  uint8_t* pixels = JpegFile::Load(g_Path.c_str(), width, height);
  if (pixels && (width <= 0 || height <= 0)) abort();
  MemFree(pixels);
  auto* texture = TNEW cTexture();
  if (texture->LoadJpeg(g_Path.c_str(), "fuzz") && texture->GetWidth() != texture->GetHeight()) abort();
  delete texture;
  World().Forget();
  return 0;
}
