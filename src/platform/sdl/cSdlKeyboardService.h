#pragma once
// The keyboard snapshot from SDL's key state, renumbered to the engine's key
// codes. SDL keeps the state only for a window of ours that has the focus;
// without one every key reads as up.

#include "platform/api/cKeyboardService.h"

class cSdlKeyboardService : public cKeyboardService {
 public:
  void Acquire() override { m_Acquired = true; }
  void Unacquire() override { m_Acquired = false; }
  bool GetState(uint8_t state[kKeyCount]) override;

  // The engine's code of an SDL scan code; 0 for a key it has no code for.
  static uint8_t KeyCodeOf(int32_t scancode);

 private:
  bool m_Acquired = false;
};
