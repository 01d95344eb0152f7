/*
 * Starts and logs threads under one lock, returning null for as many starts as the test asked to
 * fail.
 */
#include "platform/headless/cHeadlessThreadService.h"

#include "platform/headless/cHeadlessThread.h"

cPlatformThread* cHeadlessThreadService::StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) {
  std::lock_guard lock(m_Lock);
  if (m_FailCount > 0) {
    // After FailNextStarts(2), two starts fail and the third goes ahead.
    --m_FailCount;
    m_Starts.push_back({priority, false, 0});
    return nullptr;
  }
  cHeadlessThread* thread = TNEW cHeadlessThread(this, entry, argument);
  if (!thread) return nullptr;
  // The thread may already be running here, but GetStarts waits for the lock and so finds its
  // record.
  m_Starts.push_back({priority, true, thread->GetId()});
  return thread;
}

tThreadId cHeadlessThreadService::GetCurrentThreadId() { return cHeadlessThread::CurrentId(); }

void cHeadlessThreadService::FailNextStarts(int32_t count) {
  std::lock_guard lock(m_Lock);
  m_FailCount = count;
}

std::vector<sThreadStart> cHeadlessThreadService::GetStarts() const {
  std::lock_guard lock(m_Lock);
  return m_Starts;
}
