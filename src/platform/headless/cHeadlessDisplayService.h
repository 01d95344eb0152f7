#pragma once
// A display that a test describes: its mode, its full-screen area and frame
// metrics, the sizes it can switch to, and which calls fail. Every call is
// recorded as a line of text ("CreateWindow ...", "Show", "Focus", ...).

#include <vector>

#include "platform/api/cDisplayService.h"
#include "platform/headless/cHeadlessWindow.h"

class cHeadlessDisplayService : public cDisplayService {
 public:
  // A 1280 x 1024 desktop in X8R8G8B8, a full-screen area of 1280 x 960,
  // frames 4 wide with a caption of 20, and only the desktop's size as a mode.
  cHeadlessDisplayService();
  ~cHeadlessDisplayService() override;

  bool GetDesktopMode(sDisplayMode& mode) override;
  void GetFullScreenArea(int32_t& width, int32_t& height) override;
  sFrameMetrics GetFrameMetrics() override { return m_Metrics; }
  bool HasFullScreenMode(int32_t width, int32_t height) override;
  bool RegisterWindowClass(const cString& name) override;
  bool UnregisterWindowClass(const cString& name) override;
  cPlatformWindow* CreateWindow(const sWindowDesc& desc) override;
  cPlatformWindow* AttachSurface(uint64_t surfaceId) override;
  bool DestroyWindow(cPlatformWindow* window) override;
  void PumpEvents() override;

  void SetDesktopMode(const sDisplayMode& mode, bool readable = true);
  void SetFullScreenArea(int32_t width, int32_t height);
  void SetFrameMetrics(const sFrameMetrics& metrics) { m_Metrics = metrics; }
  void SetModes(const std::vector<sDisplayMode>& modes) { m_Modes = modes; }
  // The next call of each kind fails (once each, or for good when sticky).
  void FailRegister(bool sticky = false) { m_FailRegister = sticky ? 2 : 1; }
  void FailUnregister(bool sticky = false) { m_FailUnregister = sticky ? 2 : 1; }
  void FailCreateWindow(bool sticky = false) { m_FailCreate = sticky ? 2 : 1; }
  void FailDestroyWindow(bool sticky = false) { m_FailDestroy = sticky ? 2 : 1; }

  const std::vector<cString>& GetCalls() const { return m_Calls; }
  void ClearCalls() { m_Calls.clear(); }
  // Windows not yet destroyed, oldest first.
  const std::vector<cHeadlessWindow*>& GetWindows() const { return m_Windows; }
  bool IsClassRegistered(const cString& name) const;
  int32_t GetPumpCount() const { return m_Pumps; }

  void Record(const cString& line) { m_Calls.push_back(line); }

 private:
  static bool Take(int& fail);

  sDisplayMode m_Desktop;
  bool m_DesktopReadable = true;
  int32_t m_AreaWidth = 1280;
  int32_t m_AreaHeight = 960;
  sFrameMetrics m_Metrics;
  std::vector<sDisplayMode> m_Modes;
  std::vector<cString> m_Classes;
  std::vector<cHeadlessWindow*> m_Windows;
  std::vector<cString> m_Calls;
  int m_FailRegister = 0;
  int m_FailUnregister = 0;
  int m_FailCreate = 0;
  int m_FailDestroy = 0;
  int32_t m_Pumps = 0;
};
