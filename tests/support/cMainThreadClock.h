#pragma once
// The job thread polls its queue in sleeps; on the headless clock each would
// move time on under the frame being measured. Here its sleeps pass in real
// time and leave the clock alone, while the main thread's move it as usual.
//
// In lockstep the job thread's sleeps last as long on this clock instead, and
// the two threads take turns: whenever the main thread moves the clock it
// waits until the job thread is asleep again with its wake-up still ahead
// (its poll, a wait for the loading state, a pause of the load screen). A job
// then starts, reads the clock and ends at the same game time however long it
// takes in real time or however loaded the machine is, and the frames see its
// work at the same frame, as a game whose every frame took its nominal time
// would. A job thread that never goes back to its sleep (one blocked on a lock
// the main thread holds while it sleeps) is given up on after a generous real
// wait, and counted.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/cJobHandler.h"
#include "platform/headless/cHeadlessClockService.h"

class cMainThreadClock : public cHeadlessClockService {
 public:
  void Sleep(uint32_t milliseconds) override {
    if (std::this_thread::get_id() == m_Main) {
      if (!IsLockstep()) return cHeadlessClockService::Sleep(milliseconds);
      Move(milliseconds, [&] { cHeadlessClockService::Sleep(milliseconds); });
      return;
    }
    if (!IsLockstep()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    std::unique_lock lock(m_StepLock);
    const int64_t wake = m_Now + milliseconds;
    m_Asleep = true;
    m_Wake = wake;
    m_SleepFor = milliseconds;
    m_Turn.notify_all();
    // A thread being stopped is joined by the main thread, which moves the
    // clock no more: it wakes at once. The main thread may move the wake-up
    // on while nothing is queued (see Move).
    while (m_Lockstep && m_Now < m_Wake && !Stopping()) m_Turn.wait_for(lock, std::chrono::milliseconds(5));
    m_Asleep = false;
  }
  // Moves the counter, the tick count and UTC together, and gives the job
  // thread its turn when in lockstep.
  void Advance(int64_t milliseconds) {
    if (!IsLockstep()) return cHeadlessClockService::Advance(milliseconds);
    Move(milliseconds, [&] { cHeadlessClockService::Advance(milliseconds); });
  }

  // Lockstep on or off; off wakes a sleeping job thread at once (before the
  // job thread is joined, so that it never waits for a clock nobody moves).
  void SetLockstep(bool on) {
    std::lock_guard lock(m_StepLock);
    m_Lockstep = on;
    m_Turn.notify_all();
  }
  bool IsLockstep() const {
    std::lock_guard lock(m_StepLock);
    return m_Lockstep;
  }
  // How often the main thread stopped waiting for the job thread's sleep.
  int32_t GetOverruns() const {
    std::lock_guard lock(m_StepLock);
    return m_Overruns;
  }

 private:
  static constexpr std::chrono::seconds kTurnLimit{300};

  static bool Stopping() {
    const cJobHandler* jobs = cJobHandler::GetInstance();
    return jobs && jobs->IsStopping();
  }
  // A job thread that runs, or one that is about to start: no job handler
  // yet, or one without its thread, has nothing to wait for.
  static bool HasJobThread() {
    const cJobHandler* jobs = cJobHandler::GetInstance();
    return jobs && jobs->HasThread() && !jobs->IsStopping();
  }
  // The clock moved by `move`, with the job thread asleep before (so that it
  // went to sleep at a known time) and again after, its wake-up ahead.
  template <typename tMove>
  void Move(int64_t milliseconds, tMove move) {
    std::unique_lock lock(m_StepLock);
    WaitForTurn(lock);
    lock.unlock();
    move();
    lock.lock();
    m_Now += milliseconds;
    // A job thread with nothing queued and nothing running would only wake
    // to find the queue empty and sleep its poll again from now: that turn is
    // taken for it, which keeps a busy machine from starving the frames on
    // the low-priority thread's wake-ups.
    if (m_Asleep && m_Wake <= m_Now && IsIdle()) {
      m_Wake = m_Now + m_SleepFor;
      return;
    }
    m_Turn.notify_all();
    WaitForTurn(lock);
  }
  static bool IsIdle() {
    const cJobHandler* jobs = cJobHandler::GetInstance();
    return jobs && jobs->GetQueueLength() == 0;
  }
  void WaitForTurn(std::unique_lock<std::mutex>& lock) {
    const auto end = std::chrono::steady_clock::now() + kTurnLimit;
    while (!(m_Asleep && m_Wake > m_Now) && HasJobThread()) {
      if (std::chrono::steady_clock::now() >= end) {
        ++m_Overruns;
        std::fprintf(stderr, "The job thread was not asleep again after %lld s; the main thread goes on.\n",
                     static_cast<long long>(kTurnLimit.count()));
        return;
      }
      m_Turn.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

  std::thread::id m_Main = std::this_thread::get_id();
  mutable std::mutex m_StepLock;
  std::condition_variable m_Turn;
  bool m_Lockstep = false;
  bool m_Asleep = false;  // the job thread sleeps until m_Wake
  int64_t m_Wake = 0;
  int64_t m_SleepFor = 0;  // the length of the job thread's last sleep
  int64_t m_Now = 0;  // milliseconds the clock moved in lockstep
  int32_t m_Overruns = 0;
};
