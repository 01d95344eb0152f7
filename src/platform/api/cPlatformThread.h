#pragma once
// A started thread. Deleting it waits for the thread to end when it has not
// been joined: a thread left running would outlive what it works on.

#include <cstdint>

#include "base/Memory.h"

// Comparable; 0 is no thread.
using tThreadId = uint64_t;

class cPlatformThread : public cAllocated {
 public:
  cPlatformThread() = default;
  cPlatformThread(const cPlatformThread&) = delete;
  cPlatformThread& operator=(const cPlatformThread&) = delete;
  virtual ~cPlatformThread();

  // Waits for the thread to end; false when it was joined already or when
  // called from the thread itself.
  virtual bool Join() = 0;
  // The id the thread sees as its current thread id; known once started.
  virtual tThreadId GetId() const = 0;
};
