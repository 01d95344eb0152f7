#pragma once
// Threads on POSIX. A below-normal thread gets a nice value
// cPosixThread::kBelowNormalNice above the thread that starts it (at most 19).

#include "platform/api/cThreadService.h"

class cPosixThreadService : public cThreadService {
 public:
  cPlatformThread* StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) override;
  tThreadId GetCurrentThreadId() override;
};
