#pragma once
// The window tests' clock: real time as the frames pass, but a frame that
// took longer than a tenth of a second counts as a tenth. On a busy machine
// the game then plays the same day, only more slowly, and a test that waits
// in the game's own seconds sees the states it would see on an idle one
// (the world drops what a long frame holds beyond its fixed steps). The
// counter moves only when the test steps a frame; sleeps pass in real time.
// A frame comes no sooner than a thirtieth of a second after the one
// before, as in a game held to thirty frames a second: a small window on
// software GL would otherwise be drawn as often as the machine allows,
// each frame a core's work that nobody looks at, while the game's seconds
// pass the same either way and a busy machine's frames are longer still.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/posix/cPosixClockService.h"

class cPacedClock : public cPosixClockService {
 public:
  static constexpr int64_t kMaxStep = 100000000;  // nanoseconds: a tenth of a second
  static constexpr int64_t kMinStep = 1000000;    // a millisecond, so that time always moves
  static constexpr int64_t kRefresh = 33333333;   // a thirtieth of a second: the shortest frame

  cPacedClock() : m_LastReal(cPosixClockService::GetCounter()), m_Now(m_LastReal) {}

  // The counter leaves out the frames that were not drawn (see Step), the tick count does not.
  int64_t GetCounter() override { return m_Now.load() - m_Unseen.load(); }
  uint32_t GetTickCount() override { return static_cast<uint32_t>(m_Now.load() / 1000000); }

  // Moves the clock on for the next frame: the real time since the last
  // step, within the bounds above. The seconds it moved. A frame that is
  // not drawn leaves the counter where it was, as the game measures the
  // time a drawn frame takes by it: the next drawn frame then counts its own
  // time only, and the time of the frames between is the test's to give.
  double Step(bool drawn = true) {
    int64_t real = cPosixClockService::GetCounter();
    if (real - m_LastReal < kRefresh) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(kRefresh - (real - m_LastReal)));
      real = cPosixClockService::GetCounter();
    }
    const int64_t step = std::clamp<int64_t>(real - m_LastReal, kMinStep, kMaxStep);
    m_LastReal = real;
    m_Now += step;
    if (!drawn) m_Unseen += step;
    return static_cast<double>(step) / 1e9;
  }

 private:
  int64_t m_LastReal;
  std::atomic<int64_t> m_Now;
  std::atomic<int64_t> m_Unseen{0};
};
