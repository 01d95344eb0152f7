/*
 * Runs command jobs for workers on one background thread, or on the caller's own thread when there
 * is none. AddJob appends to m_Queue; Loop claims the first job, passes it to its worker's OnJob
 * and only then removes it, while CancelJobs withdraws what a worker still has queued. m_Lock
 * guards the queue, m_Claimed and m_Running but is not held during OnJob, so jobs can be added or
 * cancelled meanwhile. Where a job has a lock of its own, that one is entered first and m_Lock
 * inside it.
 */
#include "core/cJobHandler.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cThreadService.h"

namespace {
cJobHandler* g_JobHandler = nullptr;
}  // namespace

void cWorker::OnJob(cJob*) {}

// By the time this runs, the fields of a derived worker are gone. One whose OnJob uses them has to
// cancel its jobs in its own destructor.
cWorker::~cWorker() { CancelJobs(); }

void cWorker::CancelJobs() {
  if (cJobHandler* jobs = cJobHandler::GetInstance()) jobs->CancelJobs(this);
}

cJobHandler::cJobHandler() { g_JobHandler = this; }

cJobHandler::~cJobHandler() {
  Shutdown();
  if (g_JobHandler == this) g_JobHandler = nullptr;
}

cJobHandler* cJobHandler::GetInstance() { return g_JobHandler; }

void cJobHandler::Init() {
  Shutdown();
  m_Stop = 0;
  m_FrameWait = 20;
  m_PollInterval = 100;
  cThreadService* threads = GetPlatform().threads;
  m_Thread = threads ? threads->StartThread(&cJobHandler::ThreadProc, this, eThreadPriority::BelowNormal) : nullptr;
  if (!m_Thread) {
    ShowFatalError("JobHandler: Unable to create the JobHandler thread.");
    return;
  }
  m_ThreadId = m_Thread->GetId();
  Log("JobHandler: Initialized.", 0);
}

void cJobHandler::Shutdown() {
  if (m_Thread) {
    m_Stop = 1;
    // Joined before m_Lock is taken: the thread needs that lock to finish its job, so holding it
    // here would block both. The wait covers the running job and the poll sleep after it.
    m_Thread->Join();
    delete m_Thread;
    m_Thread = nullptr;
    m_ThreadId = 0;
  }
  cLockGuard guard(m_Lock);
  // Jobs still queued are not run.
  for (cJob* job : m_Queue) {
    if (cWorker* worker = job->GetWorker()) --worker->m_Pending;
    delete job;
  }
  m_Queue.Clear();
  m_Length = 0;
  m_Claimed = nullptr;
  m_Running = false;
}

void cJobHandler::AddJob(cWorker* worker, int32_t id, const cString& text, cLock* lock) {
  auto* job = TNEW cJob();
  if (worker) ++worker->m_Pending;
  job->SetWorker(worker);
  job->SetLock(lock);
  job->Set(id, text);
  if (!m_Thread) {
    RunJob(job);
    return;
  }
  cLockGuard guard(m_Lock);
  m_Queue.Add(job);
  m_Length = m_Queue.GetCount();
}

void cJobHandler::RunJob(cJob* job) {
  cWorker* worker = job->GetWorker();
  cLock* lock = job->GetLock();
  if (lock) lock->Enter();
  if (worker) worker->OnJob(job);
  if (worker) --worker->m_Pending;
  if (lock) lock->Leave();
  delete job;
}

void cJobHandler::CancelJobs(cWorker* worker) {
  if (!worker) return;
  bool running = false;
  {
    cLockGuard guard(m_Lock);
    // Walked from the back, so that RemoveAt does not shift the entries still to be visited.
    for (int32_t i = m_Queue.GetCount() - 1; i >= 0; --i) {
      cJob* job = m_Queue[i];
      if (job->GetWorker() != worker) continue;
      if (job == m_Claimed) {
        // Taken by the thread: it runs now, or it waits for its lock and
        // then finds nobody to run it for.
        if (m_Running) {
          running = true;
        } else {
          job->SetWorker(nullptr);
          --worker->m_Pending;
        }
        continue;
      }
      --worker->m_Pending;
      delete job;
      m_Queue.RemoveAt(i);
    }
    m_Length = m_Queue.GetCount();
  }
  // A job that ends its own worker cannot wait for itself.
  if (!running || IsJobThread()) return;
  for (;;) {
    {
      // The lock is taken anew each round and released for the sleep, since Loop needs it to clear
      // m_Claimed.
      cLockGuard guard(m_Lock);
      if (!m_Claimed || m_Claimed->GetWorker() != worker) return;
    }
    PlatformSleep(1);
  }
}

void cJobHandler::YieldIfBusy() {
  if (GetQueueLength() > 0) PlatformSleep(m_FrameWait);
}

bool cJobHandler::IsJobThread() const {
  cThreadService* threads = GetPlatform().threads;
  return m_ThreadId != 0 && threads && threads->GetCurrentThreadId() == m_ThreadId;
}

void cJobHandler::ThreadProc(void* handler) { static_cast<cJobHandler*>(handler)->Loop(); }

void cJobHandler::Loop() {
  m_ThreadId = GetPlatform().threads->GetCurrentThreadId();
  while (!m_Stop) {
    cJob* job = nullptr;
    cLock* lock = nullptr;
    {
      cLockGuard guard(m_Lock);
      if (m_Queue.GetCount() > 0) {
        job = m_Claimed = m_Queue[0];
        lock = job->GetLock();
      }
    }
    if (job) {
      // The claimed job stays first in the queue: no cancel deletes it.
      if (lock) lock->Enter();
      cWorker* worker;
      {
        cLockGuard guard(m_Lock);
        // Read only once the job's lock is held, as a cancel may have cleared the worker during
        // the wait. Setting m_Running under the same guard leaves a cancel two cases: it detaches
        // the job before this point, or it sees it running and waits.
        worker = job->GetWorker();
        m_Running = worker != nullptr;
      }
      if (worker) worker->OnJob(job);
      {
        cLockGuard guard(m_Lock);
        // The last use of the worker: once m_Claimed is cleared below, a waiting CancelJobs
        // returns and the worker may be destroyed.
        if (worker) --worker->m_Pending;
        m_Queue.RemoveFirst();
        m_Length = m_Queue.GetCount();
        m_Claimed = nullptr;
        m_Running = false;
      }
      if (lock) lock->Leave();
      delete job;
    }
    // Slept after a job as well as on an empty queue, so ten queued jobs need at least 900 ms from
    // the first start to the last.
    PlatformSleep(m_PollInterval);
  }
}
