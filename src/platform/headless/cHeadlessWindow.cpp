/*
 * Keeps a window as flags and a size, and records its changes with the display service, which must
 * be alive for those calls.
 */
#include "platform/headless/cHeadlessWindow.h"

#include "platform/headless/cHeadlessDisplayService.h"

cHeadlessWindow::cHeadlessWindow(cHeadlessDisplayService* display, const sWindowDesc& desc, uint64_t surfaceId)
    : m_Display(display), m_Desc(desc), m_SurfaceId(surfaceId) {}

cHeadlessWindow::~cHeadlessWindow() = default;

void cHeadlessWindow::Show() {
  m_Visible = true;
  m_Display->Record("Show");
}

void cHeadlessWindow::Hide() {
  m_Visible = false;
  // Show does not bring the focus back; Focus must be called again.
  m_Focused = false;
  m_Display->Record("Hide");
}

void cHeadlessWindow::RestoreAndRaise() {
  m_Minimised = false;
  m_Visible = true;
  m_Display->Record("RestoreAndRaise");
}

void cHeadlessWindow::Focus() {
  // A hidden window gets no focus, yet the call is recorded.
  if (m_Visible) m_Focused = true;
  m_Display->Record("Focus");
}

void cHeadlessWindow::SetOuterSize(int32_t width, int32_t height) {
  m_Desc.outerWidth = width;
  m_Desc.outerHeight = height;
  m_Display->Record("SetOuterSize " + cString::FromInt(width, 0) + "x" + cString::FromInt(height, 0));
}

void cHeadlessWindow::GetClientSize(int32_t& width, int32_t& height) {
  width = m_Desc.outerWidth;
  height = m_Desc.outerHeight;
  // An 800 by 600 window with a frame of 4 and a caption of 20 has 792 by 572 inside; other styles
  // keep the whole outer size.
  if (m_Desc.style == eWindowStyle::Captioned) {
    const sFrameMetrics metrics = m_Display->GetFrameMetrics();
    width -= 2 * metrics.frameWidth;
    height -= 2 * metrics.frameHeight + metrics.captionHeight;
  }
  // A window smaller than its frame has an empty inside, not a negative one.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
}
