#pragma once
// Boxes the program shows the user.

#include "base/Memory.h"
#include "base/cString.h"

class cDialogService : public cAllocated {
 public:
  cDialogService() = default;
  cDialogService(const cDialogService&) = delete;
  cDialogService& operator=(const cDialogService&) = delete;
  virtual ~cDialogService();

  // A box with one OK button for a fault the program cannot work around; it
  // returns once the user has seen it. Callable from any thread.
  virtual void ShowFatalError(const cString& caption, const cString& text) = 0;
};
