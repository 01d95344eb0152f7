/*
 * Reads a POSIX clock as nanoseconds in one helper and divides that down for ticks and UTC time.
 */
#include "platform/posix/cPosixClockService.h"

#include <time.h>

#include <cerrno>

namespace {
int64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
}  // namespace

int64_t cPosixClockService::GetCounter() { return Nanoseconds(CLOCK_MONOTONIC); }

uint32_t cPosixClockService::GetTickCount() {
  // 4294967296 ms is cut to 0, so the count starts over about every 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(Nanoseconds(CLOCK_MONOTONIC) / 1000000));
}

sUtcTime cPosixClockService::GetUtcNow() { return UtcFromUnixMilliseconds(Nanoseconds(CLOCK_REALTIME) / 1000000); }

void cPosixClockService::Sleep(uint32_t milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a billion nanoseconds or more.
  timespec rest{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  // A signal cuts the sleep short; the rest is slept.
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}
