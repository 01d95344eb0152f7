/*
 * Keeps a counter, a tick count and a UTC time as plain numbers under one lock. Sleep and Advance
 * move all three together through AdvanceLocked, which expects the lock to be held, while the
 * other setters change one value alone.
 */
#include "platform/headless/cHeadlessClockService.h"

#include <chrono>
#include <thread>

cHeadlessClockService::cHeadlessClockService() { m_UtcMs = UnixMillisecondsFromUtc(sUtcTime{2024, 1, 1, 0, 0, 0, 0}); }

int64_t cHeadlessClockService::GetCounter() {
  std::lock_guard lock(m_Lock);
  return m_Counter;
}

int64_t cHeadlessClockService::GetCounterFrequency() {
  std::lock_guard lock(m_Lock);
  return m_Frequency;
}

uint32_t cHeadlessClockService::GetTickCount() {
  std::lock_guard lock(m_Lock);
  return m_Tick;
}

sUtcTime cHeadlessClockService::GetUtcNow() {
  std::lock_guard lock(m_Lock);
  return UtcFromUnixMilliseconds(m_UtcMs);
}

void cHeadlessClockService::Sleep(uint32_t milliseconds) {
  uint32_t pause;
  {
    std::lock_guard lock(m_Lock);
    m_Sleeps.push_back(milliseconds);
    AdvanceLocked(milliseconds);
    pause = m_PauseUs;
  }
  // The lock is free by now, so other threads can read and move the clock during the real pause.
  if (milliseconds == 0 || pause == 0) {
    std::this_thread::yield();
  } else {
    // The shorter of the two: 5 ms against a pause of 1000 gives 1000 us. The 64-bit product keeps
    // long sleeps from overflowing.
    uint64_t us = uint64_t{milliseconds} * 1000 < pause ? uint64_t{milliseconds} * 1000 : pause;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
}

void cHeadlessClockService::AdvanceLocked(int64_t milliseconds) {
  // Counts per millisecond may be fractional for odd frequencies.
  m_Counter += milliseconds * m_Frequency / 1000;
  // The casts make a negative step wrap: -1 becomes 0xFFFFFFFF, and adding that takes one tick
  // off.
  m_Tick += static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
  m_UtcMs += milliseconds;
}

void cHeadlessClockService::Advance(int64_t milliseconds) {
  std::lock_guard lock(m_Lock);
  AdvanceLocked(milliseconds);
}

void cHeadlessClockService::AdvanceCounter(int64_t counts) {
  std::lock_guard lock(m_Lock);
  m_Counter += counts;
}

void cHeadlessClockService::AdvanceTick(int64_t milliseconds) {
  std::lock_guard lock(m_Lock);
  m_Tick += static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

void cHeadlessClockService::AdvanceUtc(int64_t milliseconds) {
  std::lock_guard lock(m_Lock);
  m_UtcMs += milliseconds;
}

void cHeadlessClockService::SetCounter(int64_t counts) {
  std::lock_guard lock(m_Lock);
  m_Counter = counts;
}

void cHeadlessClockService::SetCounterFrequency(int64_t countsPerSecond) {
  std::lock_guard lock(m_Lock);
  // Zero or a negative rate is ignored and the old one stays.
  if (countsPerSecond > 0) m_Frequency = countsPerSecond;
}

void cHeadlessClockService::SetTickCount(uint32_t milliseconds) {
  std::lock_guard lock(m_Lock);
  m_Tick = milliseconds;
}

void cHeadlessClockService::SetUtc(const sUtcTime& time) {
  std::lock_guard lock(m_Lock);
  m_UtcMs = UnixMillisecondsFromUtc(time);
}

void cHeadlessClockService::SetSleepPause(uint32_t microseconds) {
  std::lock_guard lock(m_Lock);
  m_PauseUs = microseconds;
}

std::vector<uint32_t> cHeadlessClockService::GetSleeps() const {
  std::lock_guard lock(m_Lock);
  return m_Sleeps;
}

void cHeadlessClockService::ClearSleeps() {
  std::lock_guard lock(m_Lock);
  m_Sleeps.clear();
}
