#pragma once
// What the texture, material and resource manager tests stand on: a fresh
// working folder on disk (its "Data" folder is the data root), the headless
// platform with real files, an interpreter, the file system and a renderer
// whose device the recording one is. The renderer makes the resource manager
// with its device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/LogCapture.h"
#include "support/cWorkFolder.h"

// Makes the headless bundle current with the disk's files, and puts back
// what was current when it goes.
class cDiskBundle {
 public:
  cDiskBundle(cHeadlessPlatform& platform, cFileService& files) : m_Previous(GetPlatform()) {
    cPlatform bundle = platform.GetBundle();
    bundle.files = &files;
    SetPlatform(bundle);
  }
  ~cDiskBundle() { SetPlatform(m_Previous); }
  cDiskBundle(const cDiskBundle&) = delete;
  cDiskBundle& operator=(const cDiskBundle&) = delete;

 private:
  cPlatform m_Previous;
};

// The bytes of a texture cache file: the four header fields, then ARGB words
// stored blue, green, red, alpha.
inline std::string TtxBytes(int32_t width, int32_t height, int32_t usedWidth, int32_t usedHeight,
                            const std::vector<uint32_t>& pixels = {}) {
  std::string bytes(16 + pixels.size() * 4, '\0');
  const int32_t header[4] = {width, height, usedWidth, usedHeight};
  std::memcpy(bytes.data(), header, 16);
  if (!pixels.empty()) std::memcpy(bytes.data() + 16, pixels.data(), pixels.size() * 4);
  return bytes;
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Create());
    sScreenRequest request;
    request.width = 640;
    request.height = 480;
    request.windowed = true;
    ASSERT_TRUE(renderer.InitDevice(request));
    ASSERT_NE(Manager(), nullptr);
    log.Clear();
  }

  cResourceManager* Manager() const { return renderer.GetResourceManager(); }
  cHeadlessDevice* Device() { return platform.GetRender().GetDevice(); }
  static cHeadlessTexture* DeviceOf(const cTexture* texture) {
    return static_cast<cHeadlessTexture*>(texture->GetD3DTexture());
  }
  // The pixel as an ARGB word, from the device texture's memory.
  static uint32_t PixelOf(const cTexture* texture, int32_t x, int32_t y) {
    cHeadlessTexture* device = DeviceOf(texture);
    uint32_t p = 0;
    std::memcpy(&p, device->GetBits() + static_cast<size_t>(y) * device->GetPitch() + x * 4, 4);
    return p;
  }
  static void SetPixel(cTexture* texture, int32_t x, int32_t y, uint32_t argb) {
    cHeadlessTexture* device = DeviceOf(texture);
    std::memcpy(device->GetBits() + static_cast<size_t>(y) * device->GetPitch() + x * 4, &argb, 4);
  }
  void WriteTtx(const std::string& name, const std::string& bytes) const {
    work.Write("Data/Textures/" + name + ".ttx", bytes);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const sLoggedEntry& e : log.Entries()) out.push_back(e.message);
    return out;
  }
  bool Logged(const std::string& message) const {
    for (const sLoggedEntry& e : log.Entries())
      if (e.message == message) return true;
    return false;
  }
  // Runs a command line with the module as its target.
  void Run(cModule* module, const std::string& line) { interpreter.Execute(module, line.c_str()); }

  cWorkFolder work;
  cHeadlessPlatform platform;
  cPosixFileService disk;
  cDiskBundle bundle{platform, disk};
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
};
