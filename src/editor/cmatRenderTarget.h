#pragma once
// "SYSTEM/RenderTarget": a small copy of the frame that the editor host can
// ask for. A layer copies the screen into its render target "rt" each frame;
// only when the frame is asked for are its pixels read back into "input", a
// texture in memory that can be locked and sent.

#include "graphics/cMaterial.h"

class cmatRenderTarget : public cMaterial {
 public:
  static constexpr const char* kName = "SYSTEM/RenderTarget";

  // The material of that name, made and registered when there is none yet;
  // null without a resource manager.
  static cmatRenderTarget* Make();

  // The last frame's copy into "input"; nothing when the two differ in size.
  void Capture();
  // The texture a layer copies the frame into.
  cTexture* GetTarget() const;
  cTexture* GetInput() const;

 private:
  void Init();
};
