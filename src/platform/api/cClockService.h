#pragma once
// Clocks and sleeping. Sleep belongs here because a headless clock sleeps by
// moving its own time on.

#include <cstdint>

#include "base/Memory.h"

struct sUtcTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t milliseconds = 0;

  bool operator==(const sUtcTime&) const = default;
};

class cClockService : public cAllocated {
 public:
  cClockService() = default;
  cClockService(const cClockService&) = delete;
  cClockService& operator=(const cClockService&) = delete;
  virtual ~cClockService();

  // A high-resolution counter that never steps back on a real system; its
  // counts per second.
  virtual int64_t GetCounter() = 0;
  virtual int64_t GetCounterFrequency() = 0;
  // Milliseconds in 32 bits, wrapping to 0 after 2^32 - 1 (about 49.7 days).
  virtual uint32_t GetTickCount() = 0;
  virtual sUtcTime GetUtcNow() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;

  // The proleptic Gregorian calendar; milliseconds since 1970-01-01 00:00 UTC.
  static sUtcTime UtcFromUnixMilliseconds(int64_t milliseconds);
  static int64_t UnixMillisecondsFromUtc(const sUtcTime& time);
};
