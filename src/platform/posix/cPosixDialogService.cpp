#include "platform/posix/cPosixDialogService.h"

#include <unistd.h>

#include <cerrno>

void cPosixDialogService::ShowFatalError(const cString& caption, const cString& text) {
  // One write, so that lines from two threads do not interleave.
  cString line = caption + ": " + text + "\n";
  const char* p = line.GetText();
  int64_t left = line.GetLength();
  while (left > 0) {
    ssize_t put = ::write(m_Descriptor, p, static_cast<size_t>(left));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    p += put;
    left -= put;
  }
}
