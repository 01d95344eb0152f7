#pragma once
// A clock that moves only when told to. Sleeping moves it on by the time
// asked instead of waiting, after a short real pause so that a thread polling
// in a sleep loop does not keep a core busy. Every sleep is recorded.

#include <mutex>
#include <vector>

#include "platform/api/cClockService.h"

class cHeadlessClockService : public cClockService {
 public:
  // Starts with counter 0, tick 0 and UTC 2024-01-01 00:00:00.000.
  cHeadlessClockService();

  int64_t GetCounter() override;
  int64_t GetCounterFrequency() override;
  uint32_t GetTickCount() override;
  sUtcTime GetUtcNow() override;
  void Sleep(uint32_t milliseconds) override;

  // Moves the counter, the tick count and UTC together; negative steps back.
  void Advance(int64_t milliseconds);
  // Moves one clock alone: the counter by counts, the tick count (wrapping
  // modulo 2^32) and UTC by milliseconds.
  void AdvanceCounter(int64_t counts);
  void AdvanceTick(int64_t milliseconds);
  void AdvanceUtc(int64_t milliseconds);
  void SetCounter(int64_t counts);
  void SetCounterFrequency(int64_t countsPerSecond);
  void SetTickCount(uint32_t milliseconds);
  void SetUtc(const sUtcTime& time);
  // The real pause of each sleep of more than 0 ms, in microseconds (at most
  // the sleep itself); 0 only yields.
  void SetSleepPause(uint32_t microseconds);

  std::vector<uint32_t> GetSleeps() const;
  void ClearSleeps();

 private:
  void AdvanceLocked(int64_t milliseconds);

  mutable std::mutex m_Lock;  // sleeps come from any thread
  int64_t m_Counter = 0;
  int64_t m_Frequency = 1000000000;
  uint32_t m_Tick = 0;
  int64_t m_UtcMs = 0;
  uint32_t m_PauseUs = 1000;
  std::vector<uint32_t> m_Sleeps;
};
