#pragma once
// Starts real threads, so that a thread loop really runs beside the test, and
// records every start. A test can make the next starts fail.

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/api/cThreadService.h"

struct sThreadStart {
  eThreadPriority priority;
  bool started;  // false for a start made to fail
  tThreadId id;  // 0 when not started
};

class cHeadlessThreadService : public cThreadService {
 public:
  cPlatformThread* StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) override;
  tThreadId GetCurrentThreadId() override;

  void FailNextStarts(int32_t count);
  std::vector<sThreadStart> GetStarts() const;
  int32_t GetJoinCount() const { return m_Joins.load(); }

 private:
  friend class cHeadlessThread;
  void CountJoin() { ++m_Joins; }

  mutable std::mutex m_Lock;
  int32_t m_FailCount = 0;
  std::vector<sThreadStart> m_Starts;
  std::atomic<int32_t> m_Joins{0};
};
