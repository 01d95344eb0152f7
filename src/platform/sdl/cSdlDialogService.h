#pragma once
// Fatal boxes: the text goes to the error stream as one line, "caption: text",
// and, while the display is open, into a real box that waits for its OK.

#include "platform/api/cDialogService.h"

class cSdlDisplayService;

class cSdlDialogService : public cDialogService {
 public:
  // The display decides whether a box can be shown; without one (or while it
  // is closed) only the line is written.
  explicit cSdlDialogService(const cSdlDisplayService* display, int descriptor = 2)
      : m_Display(display), m_Descriptor(descriptor) {}

  void ShowFatalError(const cString& caption, const cString& text) override;

 private:
  const cSdlDisplayService* m_Display;
  int m_Descriptor;
};
