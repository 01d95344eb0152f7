#pragma once
// The display and its windows: what the screen needs to size, make and keep
// its window. Events, keyboard and cursor are services of their own.

#include <cstdint>

#include "base/Memory.h"
#include "base/cString.h"
#include "platform/api/RenderTypes.h"
#include "platform/api/cPlatformWindow.h"

// Widths of a captioned window's frame around its client area.
struct sFrameMetrics {
  int32_t frameWidth = 0;   // each side
  int32_t frameHeight = 0;  // top and bottom each
  int32_t captionHeight = 0;
};

enum class eWindowStyle : uint8_t {
  Popup,      // no frame, no caption
  Captioned,  // caption, system menu and minimise box; neither resizable nor maximisable
};

struct sWindowDesc {
  cString title;
  cString className;
  int32_t x = 0;  // outer top-left corner on the display
  int32_t y = 0;
  int32_t outerWidth = 0;  // frame included
  int32_t outerHeight = 0;
  eWindowStyle style = eWindowStyle::Captioned;
};

class cDisplayService : public cAllocated {
 public:
  cDisplayService() = default;
  cDisplayService(const cDisplayService&) = delete;
  cDisplayService& operator=(const cDisplayService&) = delete;
  virtual ~cDisplayService();

  // The display's current mode; false when it cannot be read.
  virtual bool GetDesktopMode(sDisplayMode& mode) = 0;
  // The client area a full-screen window would have on the primary display:
  // the display less what its panels take.
  virtual void GetFullScreenArea(int32_t& width, int32_t& height) = 0;
  virtual sFrameMetrics GetFrameMetrics() = 0;
  // Whether the display can be switched to exactly this size.
  virtual bool HasFullScreenMode(int32_t width, int32_t height) = 0;

  // A class names the windows of one program; it must be registered before a
  // window of it is made and may be unregistered once none is left.
  virtual bool RegisterWindowClass(const cString& name) = 0;
  virtual bool UnregisterWindowClass(const cString& name) = 0;
  // A hidden window; null when it cannot be made.
  virtual cPlatformWindow* CreateWindow(const sWindowDesc& desc) = 0;
  // A window over a surface another program owns (the editor host's), given
  // by the id that program offered; null when there is no such surface.
  // Destroying it leaves the surface alone.
  virtual cPlatformWindow* AttachSurface(uint64_t surfaceId) = 0;
  // False, the window kept, when it cannot be destroyed.
  virtual bool DestroyWindow(cPlatformWindow* window) = 0;

  // Handles the window system's own traffic (mapping, focus, exposure) so
  // that windows stay alive, and drops the input that comes with it. A
  // program that reads input pumps the event service instead, which hands
  // the input on.
  virtual void PumpEvents() = 0;

 protected:
  static void DeleteWindow(cPlatformWindow* window) { delete window; }
};
