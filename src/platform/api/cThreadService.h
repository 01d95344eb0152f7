#pragma once
// Threads. Locks are plain values (cLock) and sleeping is the clock's.

#include <cstdint>

#include "base/Memory.h"
#include "platform/api/cPlatformThread.h"

using tThreadEntry = void (*)(void* argument);

enum class eThreadPriority : uint8_t {
  Normal,
  // Yields to the threads of normal priority when both want to run; a request,
  // which a system may not grant.
  BelowNormal,
};

class cThreadService : public cAllocated {
 public:
  cThreadService() = default;
  cThreadService(const cThreadService&) = delete;
  cThreadService& operator=(const cThreadService&) = delete;
  virtual ~cThreadService();

  // Runs entry(argument) on a new thread, which has its id and priority before
  // the entry starts and before this returns. Null when no thread could be made.
  virtual cPlatformThread* StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) = 0;
  virtual tThreadId GetCurrentThreadId() = 0;
};
