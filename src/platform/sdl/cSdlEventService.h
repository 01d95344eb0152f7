#pragma once
// The event pump over SDL's queue. Typed text arrives as UTF-8 and leaves as
// the game's code page; Backspace, Tab, Enter and Escape, which SDL reports
// only as keys, are typed characters too (8, 9, 13, 27, repeats included).
// The pointer is not captured while a button is held: leaving the window
// with a button down is told as leaving. Each key press (not its repeats)
// is kept on the keyboard, so that a frame sees a tap that ended before it.

#include "platform/api/cEventService.h"

class cKeyboardService;

union SDL_Event;

class cSdlEventService : public cEventService {
 public:
  // After the display is open: starts text input and turns capture off.
  void Open();
  // The keyboard that keeps the presses; none keeps them.
  void SetKeyboard(cKeyboardService* keyboard) { m_Keyboard = keyboard; }

  // One SDL event as the events it makes; public for the tests that feed it.
  void Translate(const SDL_Event& event);

 protected:
  void PumpWindowEvents() override;

 private:
  void PostCharacter(int32_t character);

  cKeyboardService* m_Keyboard = nullptr;
  bool m_CloseSeen = false;
};
