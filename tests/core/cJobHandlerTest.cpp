/*
 * Drives cJobHandler on a test platform that records thread starts, sleeps and message boxes, and
 * in the last test on the POSIX services. A recording worker holds its first job until a test sets
 * release, so the test can post, cancel or shut down while a job is known to be running. The job
 * thread writes the runs under a lock, and the test thread reads them once WaitFor has seen the
 * counts drop or Shutdown has returned.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "platform/posix/cPosixClockService.h"
#include "platform/posix/cPosixThreadService.h"
#include "support/LogCapture.h"
#include "support/cTestPlatform.h"

namespace {

using tLines = std::vector<std::string>;

// Polls in real time, not through the platform clock, for at least 20 seconds before giving up.
// The condition is called many times, so it must have no side effects.
template <typename F>
bool WaitFor(F condition) {
  for (int i = 0; i < 20000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

struct sJobRun {
  int32_t id;
  std::string text;  // the command name and the arguments
  tThreadId thread;
  bool onJobThread;
  int32_t queued;   // the queue length while it ran
  int32_t pending;  // the worker's pending count while it ran
  // Platform clock ticks from before the hold and after it, so the gap from one run's endTick to
  // the next run's startTick is time spent outside the worker.
  uint32_t startTick, endTick;
};

// Records every job it runs; holds the first one until let go.
class cRecordingWorker : public cWorker {
 public:
  explicit cRecordingWorker(cJobHandler& jobs) : m_Jobs(jobs) {}

  // Runs on the job thread, or inside AddJob when there is none. In that second case release must
  // already be set, or the caller would wait here forever.
  void OnJob(cJob* job) override {
    if (++m_Running > 1) overlapped = true;
    cClockService* clock = GetPlatform().clock;
    const uint32_t startTick = clock->GetTickCount();
    // exchange returns the old value, so only the first job sees false and waits; later ones pass
    // straight through.
    if (!m_HeldOne.exchange(true)) {
      started = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Taken after the hold, when the test has posted all it meant to.
    sJobRun run{job->GetId(), job->GetCommandName().GetText(), GetPlatform().threads->GetCurrentThreadId(),
                m_Jobs.IsJobThread(), m_Jobs.GetQueueLength(), GetPendingJobs(), startTick, clock->GetTickCount()};
    for (int32_t i = 0; i < job->GetArgumentCount(); ++i) run.text += std::string(" ") + job->GetArgText(i).GetText();
    --m_Running;
    std::lock_guard lock(m_Lock);
    // Stored before OnJob returns, while the job still counts as pending. A test that has seen
    // GetPendingJobs reach 0 therefore finds the run in the list.
    m_Runs.push_back(run);
  }
  // Returns a copy made under the lock, as the job thread may still be appending.
  std::vector<sJobRun> Runs() {
    std::lock_guard lock(m_Lock);
    return m_Runs;
  }

  std::atomic<bool> started{false}, release{false}, overlapped{false};

 private:
  cJobHandler& m_Jobs;
  std::atomic<int> m_Running{0};
  std::atomic<bool> m_HeldOne{false};
  std::mutex m_Lock;
  std::vector<sJobRun> m_Runs;
};

class cJobHandlerTest : public ::testing::Test {
 protected:
  cJobHandlerTest() { log.Clear(); }
  tLines Logged() const {
    tLines lines;
    for (const sLoggedEntry& e : log.Entries()) lines.push_back(std::to_string(e.level) + " " + e.Line());
    return lines;
  }

  // Declared first, so it is built before the log and the handler and destroyed after them.
  cTestPlatform platform{cTestPlatform::eFiles::Memory};
  cLogCapture log;
  cJobHandler jobs;
};

TEST_F(cJobHandlerTest, TwoJobsRunOneByOneOnTheJobThread) {
  jobs.Init();
  EXPECT_EQ(Logged(), tLines{"0 JobHandler: Initialized."});
  EXPECT_EQ(cJobHandler::GetInstance(), &jobs);
  EXPECT_EQ(jobs.GetFrameWait(), 20u);
  EXPECT_EQ(jobs.GetPollInterval(), 100u);
  const std::vector<sThreadStart> starts = platform.Threads().GetStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].started);
  EXPECT_EQ(starts[0].priority, eThreadPriority::BelowNormal);

  cRecordingWorker worker(jobs);
  jobs.AddJob(&worker, 1, "LoadWorld \"Day 1\"");
  jobs.AddJob(&worker, 2, "LoadClass Bee 3");
  // The first job cannot end before release is set, so both still count however fast the thread
  // is.
  EXPECT_EQ(worker.GetPendingJobs(), 2);
  EXPECT_GE(jobs.GetQueueLength(), 1);
  EXPECT_FALSE(jobs.IsJobThread());

  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  EXPECT_EQ(jobs.GetQueueLength(), 2) << "the running job still counts";
  EXPECT_EQ(worker.GetPendingJobs(), 2);
  worker.release = true;
  ASSERT_TRUE(WaitFor([&] { return worker.GetPendingJobs() == 0; }));
  ASSERT_TRUE(WaitFor([&] { return jobs.GetQueueLength() == 0; }));

  const std::vector<sJobRun> runs = worker.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].id, 1);
  EXPECT_EQ(runs[0].text, "LoadWorld Day 1");
  EXPECT_EQ(runs[1].id, 2);
  EXPECT_EQ(runs[1].text, "LoadClass Bee 3");
  EXPECT_FALSE(worker.overlapped);
  for (const sJobRun& run : runs) {
    EXPECT_EQ(run.thread, starts[0].id);
    EXPECT_TRUE(run.onJobThread);
  }
  // Both counts include the job that is running: the first run sees itself and job 2, the second
  // only itself.
  EXPECT_EQ(runs[0].queued, 2);
  EXPECT_EQ(runs[0].pending, 2);
  EXPECT_EQ(runs[1].queued, 1);
  EXPECT_EQ(runs[1].pending, 1);
  // The thread sleeps its poll interval after every job.
  EXPECT_GE(runs[1].startTick - runs[0].endTick, 100u);

  jobs.Shutdown();
  EXPECT_FALSE(jobs.HasThread());
  EXPECT_EQ(platform.Threads().GetJoinCount(), 1);
  EXPECT_FALSE(jobs.IsJobThread());
}

TEST_F(cJobHandlerTest, YieldingSleepsTheFrameWaitOnlyWhileJobsAreQueued) {
  jobs.Init();
  jobs.YieldIfBusy();
  cRecordingWorker worker(jobs);
  jobs.AddJob(&worker, 1, "Hold");
  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  // The job thread is now in the hold, which sleeps in real time and leaves no entry in the
  // platform clock. The one sleep recorded after this is the 20 of the frame wait.
  platform.Clock().ClearSleeps();
  jobs.YieldIfBusy();
  EXPECT_EQ(platform.Clock().GetSleeps(), std::vector<uint32_t>{20});
  worker.release = true;
  ASSERT_TRUE(WaitFor([&] { return jobs.GetQueueLength() == 0; }));
  jobs.Shutdown();
}

TEST_F(cJobHandlerTest, AJobWithoutAWorkerIsSimplyDeleted) {
  jobs.Init();
  jobs.AddJob(nullptr, 4, "Nothing");
  ASSERT_TRUE(WaitFor([&] { return jobs.GetQueueLength() == 0; }));
  jobs.Shutdown();
}

// A thread whose joining lets the held job go: the stop flag is set by then,
// so what the thread does after that job is known.
class cJoinGate : public cPlatformThread {
 public:
  // Takes ownership of the inner thread and deletes it in the destructor.
  cJoinGate(cPlatformThread* inner, std::function<void()> onJoin) : m_Inner(inner), m_OnJoin(std::move(onJoin)) {}
  ~cJoinGate() override { delete m_Inner; }
  bool Join() override {
    // Must come before the inner Join, which blocks until the thread ends; the thread cannot end
    // while its job is held.
    m_OnJoin();
    return m_Inner->Join();
  }
  tThreadId GetId() const override { return m_Inner->GetId(); }

 private:
  cPlatformThread* m_Inner;
  std::function<void()> m_OnJoin;
};

class cGatedThreads : public cThreadService {
 public:
  cGatedThreads(cThreadService& inner, std::function<void()> onJoin) : m_Inner(inner), m_OnJoin(std::move(onJoin)) {}
  cPlatformThread* StartThread(tThreadEntry entry, void* argument, eThreadPriority priority) override {
    cPlatformThread* thread = m_Inner.StartThread(entry, argument, priority);
    // A failed start stays null, so the handler sees it just as it would without the wrapper.
    return thread ? TNEW cJoinGate(thread, m_OnJoin) : nullptr;
  }
  tThreadId GetCurrentThreadId() override { return m_Inner.GetCurrentThreadId(); }

 private:
  cThreadService& m_Inner;
  std::function<void()> m_OnJoin;
};

TEST_F(cJobHandlerTest, ShutdownFinishesTheRunningJobAndDropsTheQueuedOnes) {
  cRecordingWorker worker(jobs);
  cGatedThreads threads(platform.Threads(), [&] { worker.release = true; });
  cPlatform bundle = GetPlatform();
  bundle.threads = &threads;
  // Set before Init, which starts the thread and so has to find the gated service.
  SetPlatform(bundle);

  jobs.Init();
  jobs.AddJob(&worker, 1, "Running");
  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  jobs.AddJob(&worker, 2, "Queued");
  jobs.AddJob(&worker, 3, "Queued too");
  EXPECT_EQ(worker.GetPendingJobs(), 3);
  jobs.Shutdown();

  const std::vector<sJobRun> runs = worker.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].id, 1);
  // Jobs 2 and 3 never ran, yet dropping them also takes them off the worker's count, from 3 to 0.
  EXPECT_EQ(worker.GetPendingJobs(), 0);
  EXPECT_EQ(jobs.GetQueueLength(), 0);
  EXPECT_EQ(platform.Threads().GetJoinCount(), 1);
  EXPECT_FALSE(jobs.HasThread());
  // The gated service is a local and ends before the fixture's members, so the platform must stop
  // pointing at it.
  bundle.threads = &platform.Threads();
  SetPlatform(bundle);
}

TEST_F(cJobHandlerTest, AWorkerThatGoesTakesItsQueuedJobsWithItAndWaitsForTheRunningOne) {
  jobs.Init();
  cRecordingWorker worker(jobs);
  cRecordingWorker other(jobs);
  // Released beforehand, so job 3 does not hold the queue.
  other.release = true;
  jobs.AddJob(&worker, 1, "Running");
  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  jobs.AddJob(&worker, 2, "Queued");
  jobs.AddJob(&other, 3, "Other");
  jobs.AddJob(&worker, 4, "Queued too");
  std::atomic<bool> cancelled{false};
  // CancelJobs blocks until job 1 ends, and only this test ends it, so the call needs a thread of
  // its own.
  std::thread cancel([&] {
    jobs.CancelJobs(&worker);
    cancelled = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(cancelled) << "the running job is waited for";
  worker.release = true;
  cancel.join();
  EXPECT_EQ(worker.GetPendingJobs(), 0);
  ASSERT_TRUE(WaitFor([&] { return jobs.GetQueueLength() == 0; }));
  const std::vector<sJobRun> runs = worker.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].id, 1);
  ASSERT_EQ(other.Runs().size(), 1u) << "another worker's job still runs";

  // A job waiting for its lock is dropped at once: the canceller may hold that lock.
  cLock frame;
  frame.Enter();
  cRecordingWorker locked(jobs);
  locked.release = true;
  jobs.AddJob(&locked, 5, "Locked", &frame);
  // Longer than the poll interval of 100, to let the job thread take the job and reach the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Called with the lock held: if this waited for the job, neither thread could go on.
  jobs.CancelJobs(&locked);
  EXPECT_EQ(locked.GetPendingJobs(), 0);
  frame.Leave();
  ASSERT_TRUE(WaitFor([&] { return jobs.GetQueueLength() == 0; }));
  EXPECT_TRUE(locked.Runs().empty());
  jobs.Shutdown();
}

TEST_F(cJobHandlerTest, WithoutAJobThreadJobsRunAtOnce) {
  platform.Threads().FailNextStarts(1);
  jobs.Init();
  EXPECT_EQ(platform.Boxes(), tLines{"Fatal Error!|JobHandler: Unable to create the JobHandler thread."});
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_FALSE(jobs.HasThread());

  cRecordingWorker worker(jobs);
  // The job runs inside AddJob on this thread, so nobody could set this later.
  worker.release = true;
  jobs.AddJob(&worker, 1, "LoadWorld Day1");
  const std::vector<sJobRun> runs = worker.Runs();
  ASSERT_EQ(runs.size(), 1u) << "the job ran before AddJob returned";
  EXPECT_FALSE(runs[0].onJobThread);
  EXPECT_EQ(runs[0].thread, platform.Threads().GetCurrentThreadId());
  // A job run at once never enters the queue, so it does not count itself here.
  EXPECT_EQ(runs[0].queued, 0);
  EXPECT_EQ(worker.GetPendingJobs(), 0);
  EXPECT_EQ(jobs.GetQueueLength(), 0);

  // Nothing that waits on the queue waits.
  platform.Clock().ClearSleeps();
  jobs.YieldIfBusy();
  {
    cConsole console;
    console.SetEchoToStderr(false);
    cInterpreter interpreter;
    console.OpenInput();
    console.OnKey('x');
    console.OnKey(13);
  }
  EXPECT_TRUE(platform.Clock().GetSleeps().empty());
  jobs.Shutdown();
  EXPECT_EQ(platform.Threads().GetJoinCount(), 0);
}

// The real thread service: the job thread asks for a higher nice value.
class cNiceWorker : public cWorker {
 public:
  void OnJob(cJob* job) override {
    std::lock_guard lock(m_Lock);
    ids.push_back(job->GetId());
    threads.push_back(::gettid());
    // On Linux the nice value belongs to the thread, so the thread id is passed where a process id
    // is usual.
    nice.push_back(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
  }
  std::mutex m_Lock;
  std::vector<int32_t> ids;
  std::vector<pid_t> threads;
  std::vector<int> nice;
};

TEST(cJobHandlerPosixTest, JobsRunOnARealThreadBelowNormalPriority) {
  cPosixThreadService threads;
  cPosixClockService clock;
  const cPlatform previous = GetPlatform();
  cPlatform bundle;
  bundle.threads = &threads;
  bundle.clock = &clock;
  SetPlatform(bundle);
  {
    cLogCapture log;
    cJobHandler jobs;
    jobs.Init();
    ASSERT_TRUE(jobs.HasThread());
    cNiceWorker worker;
    jobs.AddJob(&worker, 1, "First");
    jobs.AddJob(&worker, 2, "Second");
    EXPECT_TRUE(WaitFor([&] { return worker.GetPendingJobs() == 0; }));
    jobs.Shutdown();
    EXPECT_FALSE(jobs.HasThread());

    std::lock_guard lock(worker.m_Lock);
    EXPECT_EQ(worker.ids, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(worker.threads.size(), 2u);
    EXPECT_EQ(worker.threads[0], worker.threads[1]);
    EXPECT_NE(worker.threads[0], ::gettid());
    const int mine = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    // 19 is the highest nice value, so a test already running there leaves no room for a higher
    // one. Started at 0, the job thread must show at least 1.
    if (mine < 19) {
      EXPECT_GT(worker.nice[0], mine);
    }
  }
  SetPlatform(previous);
}

}  // namespace
