#pragma once
// A keyboard whose keys a test holds down and lets go. The snapshot reads
// what was set, or all zero while the keyboard is not acquired or the game's
// window lacks the focus, as the real one does; a key set down is a press
// the window reports.

#include <cstring>

#include "platform/api/cKeyboardService.h"

class cHeadlessKeyboardService : public cKeyboardService {
 public:
  cHeadlessKeyboardService() { std::memset(m_Keys, 0, sizeof(m_Keys)); }

  void Acquire() override;
  void Unacquire() override { m_Acquired = false; }
  bool GetState(uint8_t state[kKeyCount]) override;

  void SetKey(int32_t key, bool held);
  // A whole snapshot as the device would give it, any byte values included.
  void SetSnapshot(const uint8_t state[kKeyCount]) { std::memcpy(m_Keys, state, sizeof(m_Keys)); }
  void ReleaseAll() { std::memset(m_Keys, 0, sizeof(m_Keys)); }
  void SetFocused(bool on) { m_Focused = on; }

  bool IsAcquired() const { return m_Acquired; }
  int32_t GetAcquireCount() const { return m_Acquires; }
  int32_t GetReadCount() const { return m_Reads; }

 private:
  uint8_t m_Keys[kKeyCount];
  bool m_Acquired = false;
  bool m_Focused = true;
  int32_t m_Acquires = 0;
  int32_t m_Reads = 0;
};
