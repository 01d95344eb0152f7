/*
 * Plays the host's side of the link in memory: messages sent while a host runs are kept as copies,
 * and lines queued by the test are polled back in order. One mutex guards the flags, the lines,
 * the messages and the results. Stopping the host clears none of them, so lines left over can be
 * polled once it runs again.
 */
#include "platform/headless/cHeadlessHostLinkService.h"

bool cHeadlessHostLinkService::IsHostRunning() {
  std::lock_guard lock(m_Lock);
  return m_Running;
}

eHostSend cHeadlessHostLinkService::Send(const cString& key, const void* payload, int32_t length) {
  eHostSend result = CheckMessage(key, length);
  // Null is refused only when the length says there are bytes to copy; null with length 0 passes
  // this check.
  if (result == eHostSend::Sent && !payload && length > 0) result = eHostSend::PayloadTooLarge;
  std::lock_guard lock(m_Lock);
  if (result == eHostSend::Sent) {
    // The message's own limits were checked first, so a bad one gets its refusal even with no
    // host. A stopped host also takes precedence over a time-out.
    if (!m_Running) {
      result = eHostSend::NoHost;
    } else if (m_TimingOut) {
      result = eHostSend::TimedOut;
    } else {
      sHostMessage message;
      message.key.assign(key.GetText(), static_cast<size_t>(key.GetTextLength()));
      if (length > 0) message.payload.assign(static_cast<const char*>(payload), static_cast<size_t>(length));
      m_Sent.push_back(std::move(message));
    }
  }
  // Refusals are kept too, so there can be more results than sent messages.
  m_Results.push_back(result);
  return result;
}

bool cHeadlessHostLinkService::PollLine(cString& line) {
  std::lock_guard lock(m_Lock);
  if (!m_Running || m_Lines.empty()) return false;
  // NUL-stopped, as the real link reads its lines.
  line = cString(m_Lines.front().GetText());
  m_Lines.pop_front();
  return true;
}

// With two lines still waiting, this stays false until PollLine has taken both.
bool cHeadlessHostLinkService::TakeOversizeDrop() {
  std::lock_guard lock(m_Lock);
  // The real link drops what came after it with the connection.
  if (!m_Oversize || !m_Lines.empty()) return false;
  // Reported once; clearing the flag also lets QueueLine accept lines again.
  m_Oversize = false;
  return true;
}

void cHeadlessHostLinkService::QueueOversize() {
  std::lock_guard lock(m_Lock);
  m_Oversize = true;
}

uint64_t cHeadlessHostLinkService::GetHostSurface() {
  std::lock_guard lock(m_Lock);
  return m_Running ? m_Surface : 0;
}

void cHeadlessHostLinkService::SetHostRunning(bool running) {
  std::lock_guard lock(m_Lock);
  m_Running = running;
}

void cHeadlessHostLinkService::SetHostSurface(uint64_t window) {
  std::lock_guard lock(m_Lock);
  m_Surface = window;
}

void cHeadlessHostLinkService::SetTimingOut(bool timingOut) {
  std::lock_guard lock(m_Lock);
  m_TimingOut = timingOut;
}

void cHeadlessHostLinkService::QueueLine(const cString& line) {
  std::lock_guard lock(m_Lock);
  // Sent after a message too long for the link, it goes with the connection.
  if (!m_Oversize) m_Lines.push_back(line);
}

std::vector<sHostMessage> cHeadlessHostLinkService::GetSent() const {
  std::lock_guard lock(m_Lock);
  return m_Sent;
}

std::vector<eHostSend> cHeadlessHostLinkService::GetResults() const {
  std::lock_guard lock(m_Lock);
  return m_Results;
}

void cHeadlessHostLinkService::ClearSent() {
  std::lock_guard lock(m_Lock);
  m_Sent.clear();
  m_Results.clear();
}
