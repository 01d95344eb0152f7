#pragma once
// The window tests' clock: real time as the frames pass, but a frame that
// took longer than a tenth of a second counts as a tenth. On a busy machine
// the game then plays the same day, only more slowly, and a test that waits
// in the game's own seconds sees the states it would see on an idle one
// (the world drops what a long frame holds beyond its fixed steps). The
// counter moves only when the test steps a frame; sleeps pass in real time.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/posix/cPosixClockService.h"

class cPacedClock : public cPosixClockService {
 public:
  static constexpr int64_t kMaxStep = 100000000;  // nanoseconds: a tenth of a second
  static constexpr int64_t kMinStep = 1000000;    // a millisecond, so that time always moves

  cPacedClock() : m_LastReal(cPosixClockService::GetCounter()), m_Now(m_LastReal) {}

  int64_t GetCounter() override { return m_Now.load(); }
  uint32_t GetTickCount() override { return static_cast<uint32_t>(m_Now.load() / 1000000); }

  // Moves the counter on for the next frame: the real time since the last
  // step, within the bounds above. The seconds it moved.
  double Step() {
    const int64_t real = cPosixClockService::GetCounter();
    const int64_t step = std::clamp<int64_t>(real - m_LastReal, kMinStep, kMaxStep);
    m_LastReal = real;
    m_Now += step;
    return static_cast<double>(step) / 1e9;
  }

 private:
  int64_t m_LastReal;
  std::atomic<int64_t> m_Now;
};
