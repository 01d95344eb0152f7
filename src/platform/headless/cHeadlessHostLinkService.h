#pragma once
// The host link without a host process. A test says whether a host runs and
// which surface it offers, queues the lines it sends, and reads every message
// that reached it. Refusals follow the same limits as the real link; a test
// can also make sends time out, as with a host that stopped reading.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/cHostLinkService.h"

struct sHostMessage {
  std::string key;
  std::string payload;
};

class cHeadlessHostLinkService : public cHostLinkService {
 public:
  bool IsHostRunning() override;
  eHostSend Send(const cString& key, const void* payload, int32_t length) override;
  bool PollLine(cString& line) override;
  bool TakeOversizeDrop() override;
  uint64_t GetHostSurface() override;

  void SetHostRunning(bool running);
  void SetHostSurface(uint64_t window);
  // The next sends to a running host time out, reaching nothing.
  void SetTimingOut(bool timingOut);
  // A line the host sends; only a running host's lines are polled.
  void QueueLine(const cString& line);
  // After the lines queued so far, a message longer than the link carries:
  // the link is dropped, and lines queued after it never arrive.
  void QueueOversize();

  // Messages that reached the host, in order, and every result given.
  std::vector<sHostMessage> GetSent() const;
  std::vector<eHostSend> GetResults() const;
  void ClearSent();

 private:
  mutable std::mutex m_Lock;  // the job thread sends too
  bool m_Running = false;
  bool m_TimingOut = false;
  bool m_Oversize = false;
  uint64_t m_Surface = 0;
  std::deque<cString> m_Lines;
  std::vector<sHostMessage> m_Sent;
  std::vector<eHostSend> m_Results;
};
