/*
 * Answers claims from flags the test sets, and counts pokes both ways under one mutex: those sent
 * by a refused claim, and those waiting for the holder to poll.
 */
#include "platform/headless/cHeadlessInstanceService.h"

eInstanceClaim cHeadlessInstanceService::Claim(const cString& name) {
  std::lock_guard lock(m_Lock);
  m_Claims.push_back(name);
  // While held, a claim of whatever name succeeds again and sends no poke, even with the failing
  // or other flag set.
  if (m_Held) return eInstanceClaim::First;
  if (m_Failing) return eInstanceClaim::Failed;
  if (m_Other) {
    ++m_PokesSent;
    return eInstanceClaim::Another;
  }
  m_Held = true;
  return eInstanceClaim::First;
}

int32_t cHeadlessInstanceService::PollPokes() {
  std::lock_guard lock(m_Lock);
  if (!m_Held) return 0;
  int32_t pokes = m_PokesWaiting;
  // Reading empties the count: three queued pokes give 3, then 0.
  m_PokesWaiting = 0;
  return pokes;
}

void cHeadlessInstanceService::Release() {
  std::lock_guard lock(m_Lock);
  m_Held = false;
  // Pokes not yet polled go with the hold, so a later claim starts from none.
  m_PokesWaiting = 0;
}

void cHeadlessInstanceService::SetOtherInstance(bool running) {
  std::lock_guard lock(m_Lock);
  m_Other = running;
}

void cHeadlessInstanceService::SetFailing(bool failing) {
  std::lock_guard lock(m_Lock);
  m_Failing = failing;
}

void cHeadlessInstanceService::QueuePoke() {
  std::lock_guard lock(m_Lock);
  if (m_Held) ++m_PokesWaiting;
}

std::vector<cString> cHeadlessInstanceService::GetClaims() const {
  std::lock_guard lock(m_Lock);
  return m_Claims;
}

int32_t cHeadlessInstanceService::GetPokesSent() const {
  std::lock_guard lock(m_Lock);
  return m_PokesSent;
}

bool cHeadlessInstanceService::IsHeld() const {
  std::lock_guard lock(m_Lock);
  return m_Held;
}
