/*
 * Forwards both calls to cPosixThread, whose Start waits until the new thread has its id and
 * priority.
 */
#include "platform/posix/cPosixThreadService.h"

#include "platform/posix/cPosixThread.h"

cPlatformThread* cPosixThreadService::StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) {
  return cPosixThread::Start(entry, argument, priority);
}

tThreadId cPosixThreadService::GetCurrentThreadId() { return cPosixThread::CurrentId(); }
