#pragma once
// The instance probe without sockets. A test says whether another instance
// holds the name; a claim then pokes it (recorded) instead of taking the
// name. Pokes from later instances are queued by the test.

#include <mutex>
#include <vector>

#include "platform/api/cInstanceService.h"

class cHeadlessInstanceService : public cInstanceService {
 public:
  eInstanceClaim Claim(const cString& name) override;
  int32_t PollPokes() override;
  void Release() override;

  // Whether another instance holds every name from now on.
  void SetOtherInstance(bool running);
  // The next claims fail as a probe that could not be made.
  void SetFailing(bool failing);
  // A later instance poked this one; lost while the name is not held, as
  // there is nothing to poke then.
  void QueuePoke();

  // Every name claimed, in order, and the pokes sent to the other instance.
  std::vector<cString> GetClaims() const;
  int32_t GetPokesSent() const;
  bool IsHeld() const;

 private:
  mutable std::mutex m_Lock;
  bool m_Other = false;
  bool m_Failing = false;
  bool m_Held = false;
  int32_t m_PokesWaiting = 0;
  int32_t m_PokesSent = 0;
  std::vector<cString> m_Claims;
};
