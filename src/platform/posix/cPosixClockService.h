#pragma once
// Clocks on POSIX: the counter is CLOCK_MONOTONIC in nanoseconds, the tick
// count the same clock in milliseconds cut to 32 bits.

#include "platform/api/cClockService.h"

class cPosixClockService : public cClockService {
 public:
  int64_t GetCounter() override;
  int64_t GetCounterFrequency() override { return 1000000000; }
  uint32_t GetTickCount() override;
  sUtcTime GetUtcNow() override;
  void Sleep(uint32_t milliseconds) override;
};
