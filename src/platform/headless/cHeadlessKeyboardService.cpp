/*
 * Gives out the key bytes a test has set, and counts reads whether or not they succeed.
 */
#include "platform/headless/cHeadlessKeyboardService.h"

void cHeadlessKeyboardService::Acquire() {
  m_Acquired = true;
  ++m_Acquires;
}

bool cHeadlessKeyboardService::GetState(uint8_t state[kKeyCount]) {
  ++m_Reads;
  if (!m_Acquired || !m_Focused) {
    // Zeroed on failure, so a caller that ignores the result sees no key held.
    std::memset(state, 0, kKeyCount);
    return false;
  }
  std::memcpy(state, m_Keys, kKeyCount);
  return true;
}

void cHeadlessKeyboardService::SetKey(int32_t key, bool held) {
  if (key < 0 || key >= kKeyCount) return;
  // A key going down is a press the window reports.
  if (held && m_Keys[key] != kHeld) KeepPress(key);
  m_Keys[key] = held ? kHeld : 0;
}
