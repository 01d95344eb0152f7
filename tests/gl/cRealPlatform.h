#pragma once
// The real platform the window tests draw on: POSIX files and threads, the
// SDL display with its events, and the OpenGL render system, with recorded
// boxes (a real one would wait for a click that never comes) and no editor
// host. Install makes it current; Uninstall puts back what was current and
// closes the display, after the test has let go of its renderer.

#include <cstdlib>

#include "graphics/cRenderer.h"
#include "platform/api/cPlatform.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlPlatform.h"

struct cRealPlatform {
  // False when the display cannot be opened.
  bool Install() {
    if (!sdl.Open()) return false;
    cPlatform bundle = posix.GetBundle();
    bundle.hostLink = nullptr;
    sdl.AddTo(bundle);
    bundle.dialogs = &dialogs;
    gl.AddTo(bundle);
    SetPlatform(bundle);
    installed = true;
    return true;
  }
  void Uninstall() {
    if (installed) SetPlatform(previous);
    installed = false;
    sdl.Close();
  }
  static bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }
  // The renderer made, with a screen of the game's title asked at that size.
  static bool OpenWindow(cRenderer& renderer, int32_t width, int32_t height, bool windowed = true) {
    if (!renderer.Create()) return false;
    sScreenRequest request;
    request.title = "Kestrova: Velloran";
    request.width = width;
    request.height = height;
    request.windowed = windowed;
    return renderer.InitDevice(request);
  }

  cPlatform previous = GetPlatform();
  bool installed = false;
  cPosixPlatform posix;
  cHeadlessDialogService dialogs;
  cSdlPlatform sdl;
  cGlRenderService gl;
};
