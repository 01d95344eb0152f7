// Texture cache files of any content: loaded as a temporary texture and as a
// device texture, both with channel planes, then copied with resampling into
// a texture of another size.

#include <cstdint>
#include <string>

#include "cFuzzWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  World();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cResourceManager* manager = World().Manager();
  World().Platform().GetFiles().AddFile("Data/Textures/input.ttx",
                                        std::string(reinterpret_cast<const char*>(data), size));
  cTexture* temporary = manager->LoadTexture("temporary", "input", cTexture::kTemporary, true);
  cTexture* device = manager->LoadTexture("device", "input", cTexture::kNormal, true);
  cTexture* other = manager->CreateTexture("other", 7, 3, 3, cTexture::kNormal, true);
  if (temporary && device && other) {
    device->CopyChannel(temporary, cTexture::kAll, cTexture::kAll, cTexture::kResampleOff);
    other->CopyChannel(device, cTexture::kColor, cTexture::kAll, cTexture::kResampleLinear);
    other->CopyChannel(temporary, cTexture::kAll, cTexture::kAlpha, cTexture::kResamplePoint);
    device->WriteChannelsIfDirty();
    other->WriteChannelsIfDirty();
    (void)device->GetUsedU();
    (void)device->GetUsedV();
  }
  manager->DestroyAllTextures(true);
  World().Forget();
  return 0;
}
