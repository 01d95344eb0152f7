#pragma once
// What the data tests stand on: the headless platform reading the build's
// generated Data/ from disk, a renderer for the textures, and the
// generator's manifest of what it made.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ResourceFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSkin.h"
#include "graphics/cTexture.h"
#include "kit/cImage.h"

// One line of the manifest: kind, name, then the details.
struct sManifestEntry {
  std::string kind;
  std::string name;
  std::vector<std::string> details;
};

inline std::vector<sManifestEntry> ReadManifest(const std::string& kind) {
  std::vector<sManifestEntry> out;
  std::ifstream in(TESK_MANIFEST);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    sManifestEntry entry;
    words >> entry.kind >> entry.name;
    for (std::string word; words >> word;) entry.details.push_back(word);
    if (entry.kind == kind) out.push_back(entry);
  }
  return out;
}

class cDataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Create());
    sScreenRequest request;
    request.width = 640;
    request.height = 480;
    request.windowed = true;
    ASSERT_TRUE(renderer.InitDevice(request));
    log.Clear();
  }
  void TearDown() override { renderer.Shutdown(); }

  // The pixel as an ARGB word, read through a lock as the engine reads it.
  static uint32_t Pixel(cTexture* texture, int32_t x, int32_t y) {
    const sTextureImage& image = texture->Lock(true);
    uint32_t argb = 0;
    if (image.bits) std::memcpy(&argb, image.bits + y * image.pitch + x * 4, 4);
    texture->Unlock();
    return argb;
  }
  // The whole texture as a picture.
  static cImage Picture(cTexture* texture) {
    cImage out(texture->GetWidth(), texture->GetHeight());
    const sTextureImage& image = texture->Lock(true);
    for (int32_t y = 0; y < out.GetHeight() && image.bits; ++y) {
      for (int32_t x = 0; x < out.GetWidth(); ++x) {
        uint32_t argb;
        std::memcpy(&argb, image.bits + y * image.pitch + x * 4, 4);
        out.Set(x, y, argb);
      }
    }
    texture->Unlock();
    return out;
  }

  // Every triangle of the object's meshes as the loader left them (in the
  // object's frame: x mirrored from the file, y up), its three corners and
  // its subset's picture, kept alive in `pictures`.
  static void ForEachTriangle(cAnimatedObject& object, std::vector<std::unique_ptr<cImage>>& pictures,
                              const std::function<void(const sVertexNormalColorTex* corners[3], const cImage* picture)>& visit) {
    for (int32_t n = 0; n < object.GetNodeCount(); ++n) {
      cSkin* skin = cAnimatedObject::SkinOf(object.GetNode(n));
      if (!skin) continue;
      const auto* v = reinterpret_cast<const sVertexNormalColorTex*>(skin->GetVertices());
      for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) {
        cTexture* texture = skin->GetSubsetTexture(s, 0);
        pictures.push_back(texture ? std::make_unique<cImage>(Picture(texture)) : nullptr);
        const uint16_t* index = skin->GetIndices16(s);
        for (int32_t i = 0; i + 2 < skin->GetIndexCount(s); i += 3) {
          const sVertexNormalColorTex* corners[3] = {&v[index[i]], &v[index[i + 1]], &v[index[i + 2]]};
          visit(corners, pictures.back().get());
        }
      }
    }
  }

  cHeadlessPlatform platform;
  cPosixFileService disk;
  cDiskBundle bundle{platform, disk};
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
};
