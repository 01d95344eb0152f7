// The program's entry: the real platform, one application, its start-up, the
// event loop with a frame step whenever it is idle, and its shutdown.

#include <cstdio>

#include "app/entry.h"
#include "game/cGame.h"
#include "platform/api/cPlatform.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlAudioService.h"
#include "platform/sdl/cSdlPlatform.h"

int main() {
  cPosixPlatform posix;
  cPlatform bundle = posix.GetBundle();
  cSdlPlatform sdl;
  if (!sdl.Open()) {
    // No display to open a window on: there is nothing the game can show.
    std::fprintf(stderr, "Fatal Error!: Cannot open the display. %s\n", sdl.GetDisplay().GetError().GetText());
    return 1;
  }
  sdl.AddTo(bundle);
  cGlRenderService gl;
  gl.AddTo(bundle);
  cSdlAudioService audio;
  audio.Open();
  bundle.audio = &audio;
  SetPlatform(bundle);

  int exitCode = 0;
  {
    auto* application = TNEW cGame();
    application->Init();
    RunEventLoop(application);
    exitCode = application->HasFailed() ? 1 : 0;
    application->Shutdown();
    delete application;
  }

  SetPlatform(cPlatform());
  audio.Close();
  sdl.Close();
  return exitCode;
}
