#pragma once
// A worker whose job holds the job thread until it is released, so the jobs
// queued behind it wait.

#include <atomic>
#include <chrono>
#include <thread>

#include "core/cWorker.h"

class cJobBlocker : public cWorker {
 public:
  void OnJob(cJob*) override {
    started = true;
    while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
};
