#pragma once
// A POSIX thread. Its id is the kernel's thread id, which is also what the
// per-thread priority is set on.

#include <pthread.h>

#include <atomic>
#include <semaphore>

#include "platform/api/cThreadService.h"

class cPosixThread : public cPlatformThread {
 public:
  // Null when the thread cannot be made. Returns once the thread has its id
  // and priority.
  static cPosixThread* Start(tThreadEntry entry, void* argument, eThreadPriority priority);
  ~cPosixThread() override;

  bool Join() override;
  tThreadId GetId() const override { return m_Id; }

  static tThreadId CurrentId();
  // How much nicer than the thread that starts it a below-normal thread runs.
  static constexpr int kBelowNormalNice = 5;

 private:
  cPosixThread(tThreadEntry entry, void* argument, eThreadPriority priority)
      : m_Entry(entry), m_Argument(argument), m_Priority(priority) {}
  static void* Run(void* self);

  tThreadEntry m_Entry;
  void* m_Argument;
  eThreadPriority m_Priority;
  pthread_t m_Thread{};
  tThreadId m_Id = 0;
  std::atomic<bool> m_Joinable{false};
  std::binary_semaphore m_Started{0};
};
