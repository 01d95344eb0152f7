#pragma once
// The keyboard as a snapshot of every key, read once a frame. Keys are
// numbered by the PC keyboard's scan codes (Escape 1, Backspace 14,
// Enter 28, Shift 42 and 54, Space 57, keypad Enter 0x9C, arrows 0xC8 up,
// 0xD0 down, 0xCB left, 0xCD right, Delete 211); a held key reads 0x80.
// A snapshot alone misses a key pressed and let go between two frames, so
// the window's reports of presses are kept until a frame has seen them.

#include <cstdint>

#include "base/Memory.h"

// Key numbers the engine itself names.
enum eKeyCode : uint8_t {
  kKeyEscape = 0x01,
  kKeyBackspace = 0x0E,
  kKeyTab = 0x0F,
  kKeyEnter = 0x1C,
  kKeyLeftControl = 0x1D,
  kKeyLeftShift = 0x2A,
  kKeyRightShift = 0x36,
  kKeySpace = 0x39,
  kKeyF1 = 0x3B,
  kKeyPadEnter = 0x9C,
  kKeyUp = 0xC8,
  kKeyLeft = 0xCB,
  kKeyRight = 0xCD,
  kKeyDown = 0xD0,
  kKeyDelete = 0xD3,
};

class cKeyboardService : public cAllocated {
 public:
  static constexpr int32_t kKeyCount = 256;
  static constexpr uint8_t kHeld = 0x80;

  cKeyboardService() = default;
  cKeyboardService(const cKeyboardService&) = delete;
  cKeyboardService& operator=(const cKeyboardService&) = delete;
  virtual ~cKeyboardService();

  // The keyboard is read only between Acquire and Unacquire; the window
  // takes it again whenever it is activated.
  virtual void Acquire() = 0;
  virtual void Unacquire() = 0;
  // Fills all 256 bytes. False, with every byte 0, while the keyboard is not
  // acquired or the game's window lacks the focus.
  virtual bool GetState(uint8_t state[kKeyCount]) = 0;

  // The frame's snapshot: the state now, except that a press the window
  // reported since the last frame reads as held even when the key is up
  // again, and a key held in the last frame that was let go and pressed
  // again reads as up once, so that each press makes its own edge. Presses
  // the frame had no room for wait for the next one. Without the focus
  // every key is up and no press is kept.
  bool ReadFrame(uint8_t state[kKeyCount]);
  // A press of the key (the engine's number) as the window reports it; not
  // for the repeats of a held key.
  void KeepPress(int32_t key);

 private:
  uint8_t m_Seen[kKeyCount] = {};
  uint16_t m_Kept[kKeyCount] = {};
};
