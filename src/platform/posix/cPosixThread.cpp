#include "platform/posix/cPosixThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

tThreadId cPosixThread::CurrentId() { return static_cast<tThreadId>(::gettid()); }

cPosixThread* cPosixThread::Start(tThreadEntry entry, void* argument, eThreadPriority priority) {
  cPosixThread* thread = TNEW cPosixThread(entry, argument, priority);
  if (!thread) return nullptr;
  if (::pthread_create(&thread->m_Thread, nullptr, &cPosixThread::Run, thread) != 0) {
    delete thread;
    return nullptr;
  }
  thread->m_Joinable = true;
  thread->m_Started.acquire();
  return thread;
}

void* cPosixThread::Run(void* self) {
  auto* thread = static_cast<cPosixThread*>(self);
  const pid_t tid = ::gettid();
  thread->m_Id = static_cast<tThreadId>(tid);
  if (thread->m_Priority == eThreadPriority::BelowNormal) {
    // Linux keeps a nice value per thread and the new thread inherited its
    // starter's. A system that refuses the change runs it at normal priority.
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno == 0) {
      nice += kBelowNormalNice;
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice > 19 ? 19 : nice);
    }
  }
  tThreadEntry entry = thread->m_Entry;
  void* argument = thread->m_Argument;
  // The starter may return and hand the object out from here on.
  thread->m_Started.release();
  entry(argument);
  return nullptr;
}

bool cPosixThread::Join() {
  if (!m_Joinable.exchange(false)) return false;
  if (::pthread_equal(m_Thread, ::pthread_self())) {
    m_Joinable = true;
    return false;
  }
  return ::pthread_join(m_Thread, nullptr) == 0;
}

cPosixThread::~cPosixThread() { Join(); }
