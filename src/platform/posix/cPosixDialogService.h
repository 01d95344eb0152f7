#pragma once
// Boxes without a display: the text goes to the error stream as one line,
// "caption: text". The display backend shows a real box as well.

#include "platform/api/cDialogService.h"

class cPosixDialogService : public cDialogService {
 public:
  // The descriptor the lines go to; the error stream by default.
  explicit cPosixDialogService(int descriptor = 2) : m_Descriptor(descriptor) {}

  void ShowFatalError(const cString& caption, const cString& text) override;

 private:
  int m_Descriptor;
};
