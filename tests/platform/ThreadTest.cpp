/*
 * Starts functions on threads through the posix and headless services and checks their ids,
 * priorities, join results and recorded starts, then checks a lock that its holder can enter
 * again. A test hands the thread a pointer to a struct on its own stack; the thread fills it in
 * and the test reads it after Join or after deleting the thread. That order matters: it keeps the
 * struct alive while the thread uses it and lets the plain fields be read without a race.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/api/cLock.h"
#include "platform/headless/cHeadlessThreadService.h"
#include "platform/posix/cPosixThread.h"
#include "platform/posix/cPosixThreadService.h"

namespace {

struct sSeen {
  cThreadService* service = nullptr;
  tThreadId id = 0;
  int nice = 0;
  std::atomic<bool> ran{false};
};

void Observe(void* argument) {
  auto* seen = static_cast<sSeen*>(argument);
  seen->id = seen->service->GetCurrentThreadId();
  // On Linux a nice value belongs to a single thread, so the thread id is needed to read this
  // thread's own.
  seen->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  seen->ran = true;
}

TEST(PosixThreadTest, StartsJoinsAndLowersPriorityWhenAsked) {
  cPosixThreadService threads;
  const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  struct sCase {
    eThreadPriority priority;
    int nice;
  };
  // Nice values end at 19, so the expected sum is capped: with the test itself at nice 19, both
  // cases expect 19.
  const sCase cases[] = {
      {eThreadPriority::Normal, mainNice},
      {eThreadPriority::BelowNormal, std::min(mainNice + cPosixThread::kBelowNormalNice, 19)},
  };
  for (const sCase& c : cases) {
    sSeen seen;
    seen.service = &threads;
    // Declared after seen and so destroyed before it, even when an assertion returns early.
    std::unique_ptr<cPlatformThread> thread(threads.StartThread(&Observe, &seen, c.priority));
    ASSERT_NE(thread, nullptr);
    const tThreadId id = thread->GetId();  // known before the thread is joined
    EXPECT_TRUE(thread->Join());
    EXPECT_FALSE(thread->Join());
    EXPECT_TRUE(seen.ran);
    EXPECT_EQ(seen.id, id);
    EXPECT_NE(id, threads.GetCurrentThreadId());
    EXPECT_EQ(seen.nice, c.nice);
  }
  // The starting thread keeps its own priority.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), mainNice);
  EXPECT_EQ(threads.GetCurrentThreadId(), threads.GetCurrentThreadId());
}

struct sLoop {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
};

void Loop(void* argument) {
  auto* loop = static_cast<sLoop*>(argument);
  while (!loop->stop) std::this_thread::yield();
  loop->finished = true;
}

TEST(PosixThreadTest, DeletingAThreadWaitsForIt) {
  cPosixThreadService threads;
  sLoop loop;
  cPlatformThread* thread = threads.StartThread(&Loop, &loop, eThreadPriority::Normal);
  ASSERT_NE(thread, nullptr);
  std::thread stopper([&] {
    std::this_thread::yield();
    loop.stop = true;
  });
  // finished is set only once Loop has seen stop, so finding it true afterwards shows that the
  // delete waited.
  delete thread;
  EXPECT_TRUE(loop.finished);
  stopper.join();
}

TEST(LockTest, TheHolderMayEnterAgainAndOthersWait) {
  cLock lock;
  lock.Enter();
  EXPECT_TRUE(lock.TryEnter());
  { cLockGuard again(lock); }
  // The holder can enter again, so only a different thread can show whether the lock is still
  // held.
  auto tryFromOtherThread = [&] {
    bool got = false;
    std::thread other([&] {
      got = lock.TryEnter();
      if (got) lock.Leave();
    });
    other.join();
    return got;
  };
  EXPECT_FALSE(tryFromOtherThread());
  lock.Leave();
  EXPECT_FALSE(tryFromOtherThread());  // still held once
  lock.Leave();
  EXPECT_TRUE(tryFromOtherThread());
}

TEST(HeadlessThreadTest, StartsCanBeMadeToFail) {
  cHeadlessThreadService threads;
  threads.FailNextStarts(1);
  sSeen failed;
  failed.service = &threads;
  EXPECT_EQ(threads.StartThread(&Observe, &failed, eThreadPriority::BelowNormal), nullptr);
  EXPECT_FALSE(failed.ran);

  sSeen seen;
  seen.service = &threads;
  std::unique_ptr<cPlatformThread> thread(threads.StartThread(&Observe, &seen, eThreadPriority::BelowNormal));
  ASSERT_NE(thread, nullptr);
  const tThreadId id = thread->GetId();
  EXPECT_TRUE(thread->Join());
  EXPECT_EQ(seen.id, id);
  EXPECT_NE(id, threads.GetCurrentThreadId());

  std::vector<sThreadStart> starts = threads.GetStarts();
  ASSERT_EQ(starts.size(), 2u);
  // A failed start is recorded too, ahead of the one that worked.
  EXPECT_FALSE(starts[0].started);
  EXPECT_EQ(starts[0].priority, eThreadPriority::BelowNormal);
  EXPECT_TRUE(starts[1].started);
  EXPECT_EQ(starts[1].id, id);
  EXPECT_EQ(threads.GetJoinCount(), 1);
}

}  // namespace
