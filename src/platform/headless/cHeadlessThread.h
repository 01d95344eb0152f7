#pragma once
// A real thread with an id of the headless numbering. The priority asked for
// is recorded by the service, not applied.

#include <atomic>
#include <thread>

#include "platform/api/cThreadService.h"

class cHeadlessThreadService;

class cHeadlessThread : public cPlatformThread {
 public:
  cHeadlessThread(cHeadlessThreadService* owner, tThreadEntry entry, void* argument);
  ~cHeadlessThread() override;

  bool Join() override;
  tThreadId GetId() const override { return m_Id; }

  // Ids are handed out in order, 1 first, the first time a thread asks.
  static tThreadId CurrentId();

 private:
  cHeadlessThreadService* m_Owner;
  tThreadId m_Id;
  std::atomic<bool> m_Joinable{true};
  std::thread m_Thread;
};
