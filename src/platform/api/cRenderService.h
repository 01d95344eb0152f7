#pragma once
// The render system: what the display adapter can do, and devices made on
// request. One service serves the whole run; devices come and go with windows.

#include <cstdint>

#include "base/Memory.h"
#include "platform/api/RenderTypes.h"
#include "platform/api/cRenderDevice.h"

class cPlatformWindow;

class cRenderService : public cAllocated {
 public:
  cRenderService() = default;
  cRenderService(const cRenderService&) = delete;
  cRenderService& operator=(const cRenderService&) = delete;
  virtual ~cRenderService();

  // The primary adapter's capabilities; false when they cannot be read.
  virtual bool GetCaps(sDeviceCaps& caps) = 0;
  // One attempt at a device with these parameters for the device window (the
  // focus window when the parameters name none). eCreate bits choose the
  // vertex processing. On success the parameters are filled in (a back-buffer
  // size of 0 becomes the window's client size). Null when the adapter cannot
  // make this device; the parameters are then left as they were.
  virtual cRenderDevice* CreateDevice(cPlatformWindow* focusWindow, uint32_t flags, sPresentParameters& parameters) = 0;
};
