#pragma once
// What both fuzz targets run in: the headless platform with its in-memory
// files, the file system and a renderer with the recording device, whose
// textures are held to 256 pixels a side so that no input costs much.

#include "core/cFileSystem.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "platform/headless/cHeadlessPlatform.h"

class cFuzzWorld {
 public:
  cFuzzWorld() {
    sDeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 256;
    caps.maxSimultaneousTextures = caps.maxTextureBlendStages = 8;
    caps.sphereMap = true;
    m_Platform.GetRender().SetCaps(caps);
    m_Platform.Install();
    m_Renderer.Create();
    sScreenRequest request;
    request.width = 64;
    request.height = 64;
    request.windowed = true;
    m_Renderer.InitDevice(request);
  }

  cHeadlessPlatform& Platform() { return m_Platform; }
  cResourceManager* Manager() const { return m_Renderer.GetResourceManager(); }
  // The records of calls grow with every input; they are dropped after each.
  void Forget() {
    m_Platform.GetFiles().ClearCalls();
    if (cHeadlessDevice* device = m_Platform.GetRender().GetDevice()) device->ClearCalls();
  }

 private:
  cHeadlessPlatform m_Platform;
  cFileSystem m_Files;
  cRenderer m_Renderer;
};

// Made on first use and taken down at exit, before the allocator's pools go.
inline cFuzzWorld& World() {
  static cFuzzWorld world;
  return world;
}
