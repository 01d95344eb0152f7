#pragma once
// A recursive lock: the thread that holds it may take it again and must
// release it as often. A plain value with no platform behind it, so the
// console and the job queue can hold one as a member from construction on,
// before any platform is installed.

#include <mutex>

#include "base/Memory.h"

class cLock : public cAllocated {
 public:
  cLock() = default;
  cLock(const cLock&) = delete;
  cLock& operator=(const cLock&) = delete;

  void Enter();
  bool TryEnter();
  void Leave();

 private:
  std::recursive_mutex m_Mutex;
};

// Holds a lock for the life of a scope.
class cLockGuard {
 public:
  explicit cLockGuard(cLock& lock) : m_Lock(lock) { m_Lock.Enter(); }
  cLockGuard(const cLockGuard&) = delete;
  cLockGuard& operator=(const cLockGuard&) = delete;
  ~cLockGuard() { m_Lock.Leave(); }

 private:
  cLock& m_Lock;
};
