#pragma once
// The part of an object that runs jobs on the job thread.

#include <atomic>
#include <cstdint>

class cJob;

class cWorker {
 public:
  // Drops the jobs still queued for it.
  virtual ~cWorker();
  // Runs on the job thread; the base does nothing.
  virtual void OnJob(cJob* job);
  // The worker's jobs posted and not yet finished.
  int32_t GetPendingJobs() const { return m_Pending.load(); }
  // Drops its queued jobs and waits for one that runs now; a class whose jobs
  // use its own fields calls it first thing in its destructor.
  void CancelJobs();

 private:
  friend class cJobHandler;
  std::atomic<int32_t> m_Pending{0};
};
