/*
 * Runs real threads under ids from one shared counter, each thread keeping its id in a
 * thread-local.
 */
#include "platform/headless/cHeadlessThread.h"

#include "platform/headless/cHeadlessThreadService.h"

namespace {
std::atomic<tThreadId> g_NextId{1};
thread_local tThreadId t_Id = 0;

tThreadId NewId() { return g_NextId.fetch_add(1); }
}  // namespace

tThreadId cHeadlessThread::CurrentId() {
  if (t_Id == 0) t_Id = NewId();
  return t_Id;
}

// The id is chosen here, so it is known before the thread runs.
cHeadlessThread::cHeadlessThread(cHeadlessThreadService* owner, tThreadEntry entry, void* argument)
    : m_Owner(owner), m_Id(NewId()), m_Thread([id = m_Id, entry, argument] {
        // Set before the entry runs, so CurrentId inside it matches GetId.
        t_Id = id;
        entry(argument);
      }) {}

bool cHeadlessThread::Join() {
  // Tested before the flag is taken, so another thread can still join.
  if (std::this_thread::get_id() == m_Thread.get_id()) return false;
  // The exchange lets one caller through; a second join returns false.
  if (!m_Joinable.exchange(false)) return false;
  m_Thread.join();
  m_Owner->CountJoin();
  return true;
}

cHeadlessThread::~cHeadlessThread() { Join(); }
