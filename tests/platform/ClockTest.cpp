#include <gtest/gtest.h>

#include <ctime>
#include <thread>

#include "platform/headless/cHeadlessClockService.h"
#include "platform/posix/cPosixClockService.h"

namespace {

TEST(ClockTest, UtcFieldsFromUnixMilliseconds) {
  struct sCase {
    int64_t ms;
    sUtcTime utc;
  };
  const sCase cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59, 999}},
      {951782400000 + 3723004, {2000, 2, 29, 1, 2, 3, 4}},  // leap day of a century leap year
      {4107542400000, {2100, 3, 1, 0, 0, 0, 0}},            // 2100 is no leap year
      {1704067199999, {2023, 12, 31, 23, 59, 59, 999}},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(cClockService::UtcFromUnixMilliseconds(c.ms), c.utc) << c.ms;
    EXPECT_EQ(cClockService::UnixMillisecondsFromUtc(c.utc), c.ms) << c.ms;
  }
}

TEST(ClockTest, PosixClocksAgreeWithTheSystem) {
  cPosixClockService clock;
  EXPECT_EQ(clock.GetCounterFrequency(), 1000000000);
  const int64_t before = clock.GetCounter();
  const uint32_t tick = clock.GetTickCount();
  const int64_t after = clock.GetCounter();
  EXPECT_LE(before, after);
  // The tick count is the counter's clock in milliseconds, cut to 32 bits.
  EXPECT_GE(tick, static_cast<uint32_t>(before / 1000000));
  EXPECT_LE(tick, static_cast<uint32_t>(after / 1000000));

  // Read between two of the system's readings, so that a thread the machine
  // keeps waiting between them cannot put it out; a second either side for
  // the system's coarser clock.
  const std::time_t first = std::time(nullptr);
  const int64_t utc = cClockService::UnixMillisecondsFromUtc(clock.GetUtcNow()) / 1000;
  const std::time_t last = std::time(nullptr);
  EXPECT_GE(utc, static_cast<int64_t>(first) - 1);
  EXPECT_LE(utc, static_cast<int64_t>(last) + 1);
}

TEST(ClockTest, HeadlessClockMovesByHandAndWraps) {
  cHeadlessClockService clock;
  clock.SetTickCount(0xFFFFFFF0u);
  clock.Advance(32);
  EXPECT_EQ(clock.GetTickCount(), 0x10u);
  EXPECT_EQ(clock.GetCounter(), 32000000);
  // The frame step's difference across the wrap, taken as a signed 32-bit value.
  EXPECT_EQ(static_cast<int32_t>(clock.GetTickCount() - 0xFFFFFFF0u), 32);

  // The counter alone steps back; the tick count goes on.
  clock.AdvanceCounter(-5);
  EXPECT_EQ(clock.GetCounter(), 31999995);
  EXPECT_EQ(clock.GetTickCount(), 0x10u);
  clock.AdvanceTick(-0x11);
  EXPECT_EQ(clock.GetTickCount(), 0xFFFFFFFFu);

  clock.SetUtc({2024, 2, 28, 23, 59, 59, 500});
  clock.Advance(1000);
  EXPECT_EQ(clock.GetUtcNow(), (sUtcTime{2024, 2, 29, 0, 0, 0, 500}));
  clock.Advance(-1000);
  EXPECT_EQ(clock.GetUtcNow(), (sUtcTime{2024, 2, 28, 23, 59, 59, 500}));

  clock.SetCounterFrequency(3579545);
  clock.SetCounter(0);
  clock.Advance(1000);
  EXPECT_EQ(clock.GetCounter(), 3579545);
}

TEST(ClockTest, HeadlessSleepMovesTheClockAndIsRecorded) {
  cHeadlessClockService clock;
  clock.SetSleepPause(0);
  std::thread other([&] { clock.Sleep(100); });
  other.join();
  clock.Sleep(20);
  clock.Sleep(0);
  EXPECT_EQ(clock.GetSleeps(), (std::vector<uint32_t>{100, 20, 0}));
  EXPECT_EQ(clock.GetTickCount(), 120u);
  EXPECT_EQ(clock.GetCounter(), 120000000);
  EXPECT_EQ(clock.GetUtcNow(), (sUtcTime{2024, 1, 1, 0, 0, 0, 120}));
  clock.ClearSleeps();
  EXPECT_TRUE(clock.GetSleeps().empty());
}

}  // namespace
