/*
 * Keeps one socket connection to the host, sends framed messages over it and queues the lines that
 * come back. The calls that use the connection take m_Lock, and the methods ending in Locked count
 * on it being held. PumpLocked runs before ConnectLocked, so a connection the host has closed is
 * noticed and dropped first, and a new one can be made in the same call. Queued lines outlive a
 * drop, while a half-read frame and the surface do not.
 */
#include "platform/posix/cPosixHostLinkService.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/LocalSockets.h"

namespace {
// Bounds one pump, so that a host sending without pause cannot hold the caller.
constexpr int kMaxReadsPerPump = 64;
}  // namespace

cPosixHostLinkService::cPosixHostLinkService(const cString& folder, int32_t timeoutMs, int32_t quietMs)
    : m_Path(SocketPath(folder, cString(kHostWindowTitle))),
      m_TimeoutMs(timeoutMs),
      m_QuietMs(quietMs),
      m_Frame(kHostMaxFrame) {}

cPosixHostLinkService::~cPosixHostLinkService() { DropLocked(); }

// Zero stands for no quiet spell.
bool cPosixHostLinkService::IsQuietLocked() const {
  return m_QuietUntil != 0 && MonotonicMilliseconds() < m_QuietUntil;
}

bool cPosixHostLinkService::ConnectLocked() {
  if (m_Socket >= 0) return true;
  if (m_Path.IsEmpty() || IsQuietLocked()) return false;
  const int64_t start = MonotonicMilliseconds();
  m_Socket = ConnectToSocket(m_Path, m_TimeoutMs);
  if (m_Socket < 0) {
    // A listener whose backlog stayed full for the whole wait hangs.
    if (MonotonicMilliseconds() - start >= m_TimeoutMs) m_QuietUntil = MonotonicMilliseconds() + m_QuietMs;
    return false;
  }
  m_QuietUntil = 0;
  m_Reader.Clear();
  m_SurfaceKnown = false;
  m_Surface = 0;
  return true;
}

void cPosixHostLinkService::DropLocked() {
  if (m_Socket >= 0) ::close(m_Socket);
  m_Socket = -1;
  m_Reader.Clear();
  m_SurfaceKnown = false;
  m_Surface = 0;
}

void cPosixHostLinkService::PumpLocked() {
  for (int reads = 0; m_Socket >= 0 && reads < kMaxReadsPerPump; ++reads) {
    // Checked before each read, so the queue can pass the limit by what one read delivers. Unread
    // data stays in the socket.
    if (static_cast<int32_t>(m_Lines.size()) >= kMaxWaitingLines) return;
    const eHostRead read = m_Reader.ReadFrom(m_Socket);
    sHostFrame frame;
    while (m_Reader.Take(frame)) {
      if (frame.key == kHostLineKey) {
        // The line ends at the first zero byte or, without one, at the payload's end: the four
        // bytes o, k, 0, 0 give a length of 2.
        const size_t length = strnlen(frame.payload.data(), frame.payload.size());
        m_Lines.emplace_back(frame.payload.data(), static_cast<int32_t>(length));
      } else if (frame.key == kHostSurfaceKey) {
        // Base 0 lets the prefix decide: 0x20 and 32 both give 32.
        m_Surface = std::strtoull(frame.payload.c_str(), nullptr, 0);
        m_SurfaceKnown = true;
      }
      // Other keys are for later hosts and games; this one passes them by.
    }
    if (read == eHostRead::Empty) return;
    // The frames were taken above, so lines that came in just before the close are kept.
    if (read == eHostRead::Closed || read == eHostRead::Broken) {
      if (m_Reader.IsOversize()) m_OversizeDropped = true;
      DropLocked();
    }
  }
}

bool cPosixHostLinkService::IsHostRunning() {
  std::lock_guard lock(m_Lock);
  PumpLocked();
  return ConnectLocked();
}

eHostSend cPosixHostLinkService::Send(const cString& key, const void* payload, int32_t length) {
  eHostSend check = CheckMessage(key, length);
  if (check != eHostSend::Sent) return check;
  if (!payload && length > 0) return eHostSend::PayloadTooLarge;
  std::lock_guard lock(m_Lock);
  PumpLocked();
  if (!ConnectLocked()) return eHostSend::NoHost;
  const int32_t size = WriteHostFrameHead(m_Frame.data(), key.GetText(), key.GetTextLength(), length);
  if (length > 0) std::memcpy(m_Frame.data() + kHostFrameHead, payload, static_cast<size_t>(length));
  switch (WriteUntil(m_Socket, m_Frame.data(), size, MonotonicMilliseconds() + m_TimeoutMs)) {
    case eIo::Done:
      return eHostSend::Sent;
    case eIo::TimedOut:
      // Part of a frame may have gone: the stream cannot be resumed.
      DropLocked();
      m_QuietUntil = MonotonicMilliseconds() + m_QuietMs;
      return eHostSend::TimedOut;
    // No quiet spell here, unlike after a timeout: the next call may connect again at once.
    case eIo::Broken:
      break;
  }
  DropLocked();
  return eHostSend::Failed;
}

bool cPosixHostLinkService::PollLine(cString& line) {
  std::lock_guard lock(m_Lock);
  // Waiting lines are handed out before the socket is touched.
  if (m_Lines.empty()) {
    PumpLocked();
    // A host that started after the game is found here.
    if (m_Lines.empty() && m_Socket < 0 && ConnectLocked()) PumpLocked();
  }
  if (m_Lines.empty()) return false;
  line = m_Lines.front();
  m_Lines.pop_front();
  return true;
}

bool cPosixHostLinkService::TakeOversizeDrop() {
  std::lock_guard lock(m_Lock);
  // Reading the flag clears it; several drops before one call are reported as one.
  const bool dropped = m_OversizeDropped;
  m_OversizeDropped = false;
  return dropped;
}

uint64_t cPosixHostLinkService::GetHostSurface() {
  std::lock_guard lock(m_Lock);
  PumpLocked();
  if (!ConnectLocked()) return 0;
  // A host announces its surface first on every connection.
  const int64_t deadline = MonotonicMilliseconds() + m_TimeoutMs;
  // A full queue ends the wait too: PumpLocked would then read nothing, while poll would keep
  // returning at once for the unread data.
  while (!m_SurfaceKnown && m_Socket >= 0 && static_cast<int32_t>(m_Lines.size()) < kMaxWaitingLines) {
    const int64_t left = deadline - MonotonicMilliseconds();
    if (left <= 0) break;
    pollfd wait{m_Socket, POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left)) == 0) break;
    PumpLocked();
  }
  // A host that said nothing offers none; it is not waited for again.
  if (m_Socket >= 0) m_SurfaceKnown = true;
  return m_Surface;
}
