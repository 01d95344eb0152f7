#pragma once
// The host link over the host's per-user Unix socket, named after its window
// title. One connection is kept and made again when it drops; every peer is
// checked to be of this user. Sends are serialised and bounded by a timeout;
// after a timeout the host counts as absent for a quiet spell, so a host that
// hangs costs one wait and not one per log line.

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/api/cHostLinkService.h"
#include "platform/posix/cHostFrameReader.h"

class cPosixHostLinkService : public cHostLinkService {
 public:
  // The folder of the host's socket; empty for DefaultSocketFolder().
  explicit cPosixHostLinkService(const cString& folder = cString(), int32_t timeoutMs = kDefaultTimeoutMs,
                                 int32_t quietMs = kDefaultQuietMs);
  ~cPosixHostLinkService() override;

  bool IsHostRunning() override;
  eHostSend Send(const cString& key, const void* payload, int32_t length) override;
  bool PollLine(cString& line) override;
  bool TakeOversizeDrop() override;
  uint64_t GetHostSurface() override;

  const cString& GetSocketPath() const { return m_Path; }

  static constexpr int32_t kDefaultTimeoutMs = 2000;
  static constexpr int32_t kDefaultQuietMs = 10000;
  // Lines kept unread before the link stops reading from the host.
  static constexpr int32_t kMaxWaitingLines = 256;

 private:
  bool IsQuietLocked() const;
  bool ConnectLocked();
  void DropLocked();
  // Reads what has arrived and keeps its lines and the surface id.
  void PumpLocked();

  std::mutex m_Lock;
  cString m_Path;
  int32_t m_TimeoutMs;
  int32_t m_QuietMs;
  int m_Socket = -1;
  int64_t m_QuietUntil = 0;
  cHostFrameReader m_Reader;
  std::deque<cString> m_Lines;
  bool m_OversizeDropped = false;
  bool m_SurfaceKnown = false;
  uint64_t m_Surface = 0;
  // The one outgoing frame: length, key field and payload.
  std::vector<uint8_t> m_Frame;
};
