#pragma once
// The SDL pieces of the real bundle: the display with its windows, the
// fatal boxes that need it, and the event pump, keyboard and pointer that
// come with the windows. The program opens them and adds them to the bundle
// its other backends fill (files, threads and clocks from POSIX, the render
// system from the OpenGL device).

#include "platform/api/cPlatform.h"
#include "platform/sdl/cSdlCursorService.h"
#include "platform/sdl/cSdlDialogService.h"
#include "platform/sdl/cSdlDisplayService.h"
#include "platform/sdl/cSdlEventService.h"
#include "platform/sdl/cSdlKeyboardService.h"

class cSdlPlatform : public cAllocated {
 public:
  cSdlPlatform() : m_Dialogs(&m_Display) { m_Events.SetKeyboard(&m_Keyboard); }
  cSdlPlatform(const cSdlPlatform&) = delete;
  cSdlPlatform& operator=(const cSdlPlatform&) = delete;

  // False when there is no display; the boxes then only write their lines.
  bool Open() {
    if (!m_Display.Open()) return false;
    m_Events.Open();
    return true;
  }
  void Close() { m_Display.Close(); }
  // Puts the display, the boxes, the events, the keyboard and the cursor into the bundle.
  void AddTo(cPlatform& bundle);

  cSdlDisplayService& GetDisplay() { return m_Display; }
  cSdlDialogService& GetDialogs() { return m_Dialogs; }
  cSdlEventService& GetEvents() { return m_Events; }
  cSdlKeyboardService& GetKeyboard() { return m_Keyboard; }
  cSdlCursorService& GetCursor() { return m_Cursor; }

 private:
  cSdlDisplayService m_Display;
  cSdlDialogService m_Dialogs;
  cSdlEventService m_Events;
  cSdlKeyboardService m_Keyboard;
  cSdlCursorService m_Cursor;
};
