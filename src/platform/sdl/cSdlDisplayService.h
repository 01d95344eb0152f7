#pragma once
// The display through SDL2's video subsystem. Its windows are made for OpenGL.
// The window manager, where there is one, draws the frames outside the client
// area, so the frame metrics are zero and a client gets exactly its size.

#include <vector>

#include "platform/api/cDisplayService.h"

class cSdlDisplayService : public cDisplayService {
 public:
  cSdlDisplayService() = default;
  ~cSdlDisplayService() override;

  // Starts the video subsystem on a real display. The stand-in drivers that
  // draw nowhere are refused unless SDL_VIDEODRIVER asks for one. False, with
  // the reason kept, when there is no display.
  bool Open();
  void Close();
  bool IsOpen() const { return m_Open; }
  const cString& GetError() const { return m_Error; }

  bool GetDesktopMode(sDisplayMode& mode) override;
  void GetFullScreenArea(int32_t& width, int32_t& height) override;
  sFrameMetrics GetFrameMetrics() override { return {}; }
  bool HasFullScreenMode(int32_t width, int32_t height) override;
  bool RegisterWindowClass(const cString& name) override;
  bool UnregisterWindowClass(const cString& name) override;
  cPlatformWindow* CreateWindow(const sWindowDesc& desc) override;
  cPlatformWindow* AttachSurface(uint64_t surfaceId) override;
  bool DestroyWindow(cPlatformWindow* window) override;
  void PumpEvents() override;

 private:
  bool m_Open = false;
  cString m_Error;
  std::vector<cString> m_Classes;
  std::vector<cPlatformWindow*> m_Windows;
};
