#pragma once
// One background thread that runs queued jobs one at a time, first in first
// out, polling its queue every 100 ms at below-normal priority.

#include <atomic>

#include "base/cArray.h"
#include "core/cJob.h"
#include "core/cWorker.h"
#include "platform/api/cLock.h"
#include "platform/api/cPlatformThread.h"

class cJobHandler : public cAllocated {
 public:
  cJobHandler();
  ~cJobHandler();
  cJobHandler(const cJobHandler&) = delete;
  cJobHandler& operator=(const cJobHandler&) = delete;

  static cJobHandler* GetInstance();

  void Init();
  void Shutdown();
  // Callable from any thread. Without a job thread the job runs at once, on
  // the calling thread, so no caller waits on a queue nobody empties. With a
  // lock the job runs while holding it (entity jobs take the frame lock: their
  // scripts share the interpreter and the resources with the main thread).
  void AddJob(cWorker* worker, int32_t id, const cString& text, cLock* lock = nullptr);
  // The worker's queued jobs are dropped, and a job of it that runs now is
  // waited for, so the worker may go. One that waits for its lock is dropped
  // too: the caller may hold that lock.
  void CancelJobs(cWorker* worker);
  // Read without the lock, as a hint: non-zero from a job's posting until it has run.
  int32_t GetQueueLength() const { return m_Length.load(std::memory_order_acquire); }
  // Sleeps for the frame wait (20 ms) when jobs are queued.
  void YieldIfBusy();
  bool IsJobThread() const;
  // The thread is being stopped: a job that waits for the main thread gives up.
  bool IsStopping() const { return m_Stop.load() != 0; }
  bool HasThread() const { return m_Thread != nullptr; }
  uint32_t GetFrameWait() const { return m_FrameWait; }
  uint32_t GetPollInterval() const { return m_PollInterval; }

 private:
  static void ThreadProc(void* handler);
  void Loop();
  void RunJob(cJob* job);

  std::atomic<uint8_t> m_Stop{0};
  cArray<cJob*> m_Queue;
  // The first job once the thread has taken it, and whether it runs now.
  cJob* m_Claimed = nullptr;
  bool m_Running = false;
  cPlatformThread* m_Thread = nullptr;
  std::atomic<tThreadId> m_ThreadId{0};
  cLock m_Lock;
  uint32_t m_PollInterval = 100;
  uint32_t m_FrameWait = 20;
  std::atomic<int32_t> m_Length{0};
};
