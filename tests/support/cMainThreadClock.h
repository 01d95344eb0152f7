#pragma once
// The job thread polls its queue in sleeps; on the headless clock each would
// move time on under the frame being measured. Here its sleeps pass in real
// time and leave the clock alone, while the main thread's move it as usual.

#include <chrono>
#include <thread>

#include "platform/headless/cHeadlessClockService.h"

class cMainThreadClock : public cHeadlessClockService {
 public:
  void Sleep(uint32_t milliseconds) override {
    if (std::this_thread::get_id() == m_Main)
      cHeadlessClockService::Sleep(milliseconds);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::thread::id m_Main = std::this_thread::get_id();
};
