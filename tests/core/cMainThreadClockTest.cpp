// The clock the game tests step by hand: in lockstep, the job thread's work
// lands on the same frame however slow the job is in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/cJobHandler.h"
#include "platform/api/cPlatform.h"
#include "platform/headless/cHeadlessThreadService.h"
#include "support/cMainThreadClock.h"

namespace {

// A job that takes `real` of real time, then sleeps 30 ms, and notes the clock on both sides.
class cSlowWorker : public cWorker {
 public:
  explicit cSlowWorker(std::chrono::milliseconds real) : m_Real(real) {}
  void OnJob(cJob*) override {
    startTick = PlatformTickCount();
    std::this_thread::sleep_for(m_Real);
    PlatformSleep(30);
    endTick = PlatformTickCount();
  }
  std::atomic<uint32_t> startTick{0}, endTick{0};

 private:
  std::chrono::milliseconds m_Real;
};

TEST(cMainThreadClockTest, InLockstepAJobRunsAtTheSameGameTimeHoweverLongItTakes) {
  for (const auto real : {std::chrono::milliseconds(0), std::chrono::milliseconds(40)}) {
    SCOPED_TRACE(real.count());
    const cPlatform previous = GetPlatform();
    cHeadlessThreadService threads;
    cMainThreadClock clock;
    clock.SetLockstep(true);
    cPlatform bundle;
    bundle.threads = &threads;
    bundle.clock = &clock;
    SetPlatform(bundle);
    {
      cJobHandler jobs;
      jobs.Init();
      cSlowWorker worker(real);
      // Frames of 10 ms; the job is queued in the fourth. What each frame saw of the queue:
      std::vector<int32_t> queued;
      for (int frame = 1; frame <= 20; ++frame) {
        clock.Advance(10);
        if (frame == 4) jobs.AddJob(&worker, 1, "Slow");
        queued.push_back(jobs.GetQueueLength());
      }
      // The thread first polled at 0 and found nothing: its next poll, at
      // 100, takes the job, whose own sleep ends at 130.
      EXPECT_EQ(worker.startTick, 100u);
      EXPECT_EQ(worker.endTick, 130u);
      std::vector<int32_t> expected(20, 0);
      for (int frame = 4; frame < 13; ++frame) expected[frame - 1] = 1;
      EXPECT_EQ(queued, expected);
      EXPECT_EQ(clock.GetOverruns(), 0);
      // Joined while it sleeps until a time the clock never reaches.
      jobs.Shutdown();
    }
    SetPlatform(previous);
  }
}

}  // namespace
