/*
 * Writes the error line first and opens the box last, so the text is out even while the box waits.
 */
#include "platform/sdl/cSdlDialogService.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl/cSdlDisplayService.h"

void cSdlDialogService::ShowFatalError(const cString& caption, const cString& text) {
  // One write, so that lines from two threads do not interleave.
  const cString line = caption + ": " + text + "\n";
  const char* p = line.GetText();
  int64_t left = line.GetLength();
  while (left > 0) {
    const ssize_t put = ::write(m_Descriptor, p, static_cast<size_t>(left));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    // A short write goes on where it stopped: 30 of 50 bytes leave 20.
    p += put;
    left -= put;
  }
  if (m_Display && m_Display->IsOpen())
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.GetText(), text.GetText(), nullptr);
}
