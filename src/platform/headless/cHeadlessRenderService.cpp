/*
 * Answers capability queries and device requests from what the test has set. CreateDevice numbers
 * and logs the attempt, asks the acceptor, and on success fills in missing sizes and builds the
 * device. The service keeps a plain pointer to the device made last, which OnDeviceReleased
 * clears.
 */
#include "platform/headless/cHeadlessRenderService.h"

#include "platform/api/cPlatformWindow.h"

cHeadlessRenderService::cHeadlessRenderService() {
  m_Caps.maxTextureWidth = 4096;
  m_Caps.maxTextureHeight = 4096;
  m_Caps.maxSimultaneousTextures = 8;
  m_Caps.maxTextureBlendStages = 8;
  m_Caps.sphereMap = true;
}

cHeadlessRenderService::~cHeadlessRenderService() {
  // A device that outlives the service no longer reports to it.
  if (m_Device) m_Device->DetachService();
}

bool cHeadlessRenderService::GetCaps(sDeviceCaps& caps) {
  if (!m_CapsReadable) return false;
  caps = m_Caps;
  return true;
}

void cHeadlessRenderService::SetCaps(const sDeviceCaps& caps, bool readable) {
  m_Caps = caps;
  m_CapsReadable = readable;
}

void cHeadlessRenderService::AcceptOnlyAttempt(int32_t number) {
  // Numbers restart after ClearAttempts, so the same number can match again.
  m_Acceptor = [number](const sDeviceAttempt& attempt) { return attempt.number == number; };
}

cRenderDevice* cHeadlessRenderService::CreateDevice(cPlatformWindow* focusWindow, uint32_t flags,
                                                    sPresentParameters& parameters) {
  sDeviceAttempt attempt;
  // Counted from the log: after two recorded attempts this one is 3.
  attempt.number = static_cast<int32_t>(m_Attempts.size()) + 1;
  attempt.flags = flags;
  attempt.parameters = parameters;
  attempt.focusWindow = focusWindow;
  attempt.accepted = !m_Acceptor || m_Acceptor(attempt);
  // Logged before the sizes are filled in, so the log shows the parameters as asked for, refused
  // attempts included.
  m_Attempts.push_back(attempt);
  if (!attempt.accepted) return nullptr;

  sPresentParameters filled = parameters;
  if (!filled.deviceWindow) filled.deviceWindow = focusWindow;
  // Each zero side takes the client size by itself: 640 by 0 in an 800 by 600 client area becomes
  // 640 by 600. Without a window, zeros stay.
  if (filled.deviceWindow && (filled.backBufferWidth == 0 || filled.backBufferHeight == 0)) {
    int32_t w = 0, h = 0;
    filled.deviceWindow->GetClientSize(w, h);
    if (filled.backBufferWidth == 0) filled.backBufferWidth = w;
    if (filled.backBufferHeight == 0) filled.backBufferHeight = h;
  }
  parameters = filled;
  m_Device = TNEW cHeadlessDevice(this, flags, filled);
  m_Device->SetRecording(m_Recording);
  return m_Device;
}

void cHeadlessRenderService::SetRecording(bool on) {
  m_Recording = on;
  if (m_Device) m_Device->SetRecording(on);
}

void cHeadlessRenderService::OnDeviceReleased(cHeadlessDevice* device) {
  // An older device may be released after a newer one was made; the newer one must stay known.
  if (m_Device == device) m_Device = nullptr;
}
