/*
 * Shows the text through the platform's dialog service, or writes it to standard error when there
 * is none.
 */
#include "core/FatalError.h"

#include <cstdio>

#include "platform/api/cDialogService.h"
#include "platform/api/cPlatform.h"

void ShowFatalError(const cString& text) {
  if (cDialogService* dialogs = GetPlatform().dialogs) {
    dialogs->ShowFatalError("Fatal Error!", text);
  } else {
    std::fprintf(stderr, "Fatal Error!: %s\n", text.GetText());
  }
}
