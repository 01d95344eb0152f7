#pragma once
// The event pump over SDL's queue. Typed text arrives as UTF-8 and leaves as
// the game's code page; Backspace, Tab, Enter and Escape, which SDL reports
// only as keys, are typed characters too (8, 9, 13, 27, repeats included).
// The pointer is not captured while a button is held: leaving the window
// with a button down is told as leaving.

#include "platform/api/cEventService.h"

union SDL_Event;

class cSdlEventService : public cEventService {
 public:
  // After the display is open: starts text input and turns capture off.
  void Open();

  // One SDL event as the events it makes; public for the tests that feed it.
  void Translate(const SDL_Event& event);

 protected:
  void PumpWindowEvents() override;

 private:
  void PostCharacter(int32_t character);

  bool m_CloseSeen = false;
};
