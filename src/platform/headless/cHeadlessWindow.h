#pragma once
// A window that exists only as a record: its description, its size and its flags.
// Every call is written into its display's call list.

#include "platform/api/cDisplayService.h"

class cHeadlessDisplayService;

class cHeadlessWindow : public cPlatformWindow {
 public:
  cHeadlessWindow(cHeadlessDisplayService* display, const sWindowDesc& desc, uint64_t surfaceId);
  ~cHeadlessWindow() override;

  void Show() override;
  void Hide() override;
  void RestoreAndRaise() override;
  void Focus() override;
  void SetOuterSize(int32_t width, int32_t height) override;
  void GetClientSize(int32_t& width, int32_t& height) override;
  bool IsVisible() override { return m_Visible; }
  bool IsMinimised() override { return m_Minimised; }
  bool IsForeground() override { return m_Focused; }
  void* GetNativeHandle() override { return nullptr; }

  const sWindowDesc& GetDesc() const { return m_Desc; }
  int32_t GetOuterWidth() const { return m_Desc.outerWidth; }
  int32_t GetOuterHeight() const { return m_Desc.outerHeight; }
  // The surface it was attached to; 0 for a window of its own.
  uint64_t GetSurfaceId() const { return m_SurfaceId; }
  // What a window manager or the user would do.
  void SetMinimised(bool on) { m_Minimised = on; }
  void SetFocused(bool on) { m_Focused = on; }

 private:
  cHeadlessDisplayService* m_Display;
  sWindowDesc m_Desc;
  uint64_t m_SurfaceId;
  bool m_Visible = false;
  bool m_Minimised = false;
  bool m_Focused = false;
};
