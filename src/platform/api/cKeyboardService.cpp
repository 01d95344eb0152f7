/*
 * Merges the live key state with the presses counted by KeepPress, judged against what the last
 * frame showed.
 */
#include "platform/api/cKeyboardService.h"

#include <cstring>

cKeyboardService::~cKeyboardService() = default;

bool cKeyboardService::ReadFrame(uint8_t state[kKeyCount]) {
  if (!GetState(state)) {
    std::memset(m_Seen, 0, sizeof(m_Seen));
    std::memset(m_Kept, 0, sizeof(m_Kept));
    return false;
  }
  for (int32_t k = 0; k < kKeyCount; ++k) {
    if (m_Kept[k] > 0) {
      if (m_Seen[k]) {
        // The last frame showed the key held, so it reads up once and the press waits for the next
        // frame.
        state[k] = 0;
      } else {
        state[k] = kHeld;
        --m_Kept[k];
      }
    }
    m_Seen[k] = state[k] == kHeld ? 1 : 0;
  }
  return true;
}

void cKeyboardService::KeepPress(int32_t key) {
  if (key > 0 && key < kKeyCount && m_Kept[key] < UINT16_MAX) ++m_Kept[key];
}
