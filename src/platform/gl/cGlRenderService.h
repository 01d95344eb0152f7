#pragma once
// The render system over OpenGL through SDL: capabilities read from a probe
// context, and devices made on SDL windows. A device attempt asks for a back
// buffer of the given colour and depth formats; full screen needs a display
// mode of exactly the back buffer's size, and an attempt without one fails,
// as it would on a display that cannot switch to it.

#include "platform/api/cPlatform.h"
#include "platform/api/cRenderService.h"

class cGlDevice;

class cGlRenderService : public cRenderService {
 public:
  // What the windows' own buffers are asked to hold.
  enum class eWindowBuffers { Alpha, Plain, Any };

  cGlRenderService() = default;
  ~cGlRenderService() override;

  bool GetCaps(sDeviceCaps& caps) override;
  cRenderDevice* CreateDevice(cPlatformWindow* focusWindow, uint32_t flags, sPresentParameters& parameters) override;

  // Puts the render system into the bundle.
  void AddTo(cPlatform& bundle) { bundle.render = this; }

  void OnDeviceReleased(cGlDevice* device);

 private:
  bool m_HaveCaps = false;
  eWindowBuffers m_Buffers = eWindowBuffers::Any;
  sDeviceCaps m_Caps;
  cGlDevice* m_Device = nullptr;
};
