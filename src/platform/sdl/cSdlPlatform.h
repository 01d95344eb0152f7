#pragma once
// The SDL pieces of the real bundle: the display with its windows, and the
// fatal boxes that need it. The program opens them and adds them to the bundle
// its other backends fill (files, threads and clocks from POSIX, the render
// system from the OpenGL device).

#include "platform/api/cPlatform.h"
#include "platform/sdl/cSdlDialogService.h"
#include "platform/sdl/cSdlDisplayService.h"

class cSdlPlatform : public cAllocated {
 public:
  cSdlPlatform() : m_Dialogs(&m_Display) {}
  cSdlPlatform(const cSdlPlatform&) = delete;
  cSdlPlatform& operator=(const cSdlPlatform&) = delete;

  // False when there is no display; the boxes then only write their lines.
  bool Open() { return m_Display.Open(); }
  void Close() { m_Display.Close(); }
  // Puts the display and the boxes into the bundle.
  void AddTo(cPlatform& bundle);

  cSdlDisplayService& GetDisplay() { return m_Display; }
  cSdlDialogService& GetDialogs() { return m_Dialogs; }

 private:
  cSdlDisplayService m_Display;
  cSdlDialogService m_Dialogs;
};
