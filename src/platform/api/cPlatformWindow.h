#pragma once
// A window of the display service. Windows are destroyed through the service
// that made them, which can fail and say so.

#include <cstdint>

#include "base/Memory.h"

class cPlatformWindow : public cAllocated {
 public:
  cPlatformWindow() = default;
  cPlatformWindow(const cPlatformWindow&) = delete;
  cPlatformWindow& operator=(const cPlatformWindow&) = delete;

  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Out of the minimised state and in front of the other windows.
  virtual void RestoreAndRaise() = 0;
  // Gives the window the keyboard focus. Without a window manager nothing else
  // does, and a window without focus is a background window.
  virtual void Focus() = 0;
  // Frame included; the top-left corner stays where it is.
  virtual void SetOuterSize(int32_t width, int32_t height) = 0;
  virtual void GetClientSize(int32_t& width, int32_t& height) = 0;
  virtual bool IsVisible() = 0;
  virtual bool IsMinimised() = 0;
  // The window has the keyboard focus.
  virtual bool IsForeground() = 0;
  // The backend's own window object, for the device of the same backend
  // family; null for a window that has none.
  virtual void* GetNativeHandle() = 0;

 protected:
  friend class cDisplayService;
  virtual ~cPlatformWindow();
};
