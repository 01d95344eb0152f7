/*
 * Runs SDL's video subsystem from Open to Close and keeps the windows made in between. A class
 * name has to be registered before CreateWindow takes it, while AttachSurface needs only a surface
 * id. Both put their window on one list, which owns it until DestroyWindow or Close deletes it.
 * When SDL refuses the start or a window, its reason stays in m_Error.
 */
#include "platform/sdl/cSdlDisplayService.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/cSdlWindow.h"

namespace {
eFormat FormatOf(uint32_t sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_ARGB8888:
      return eFormat::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
      return eFormat::R5G6B5;
    // Every other desktop format is reported as X8R8G8B8, so callers never get an unknown one.
    default:
      return eFormat::X8R8G8B8;
  }
}
}  // namespace

cSdlDisplayService::~cSdlDisplayService() { Close(); }

bool cSdlDisplayService::Open() {
  if (m_Open) return true;
  // Only the drivers that show windows, unless the user names another: the
  // stand-ins that draw nowhere would hide that there is no display.
  const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // The hint must be set before the subsystem starts, because SDL picks its driver then.
  if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    m_Error = cString("No display: ") + SDL_GetError();
    return false;
  }
  // A host's surface is drawn into with OpenGL too.
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  // The game hides the cursor itself; a minimised full-screen window stays.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  m_Open = true;
  return true;
}

void cSdlDisplayService::Close() {
  if (!m_Open) return;
  // Windows go before the subsystem they belong to, and the list is emptied so that no deleted
  // pointer stays on it.
  for (cPlatformWindow* window : m_Windows) DeleteWindow(window);
  m_Windows.clear();
  m_Classes.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_Open = false;
}

bool cSdlDisplayService::GetDesktopMode(sDisplayMode& mode) {
  SDL_DisplayMode desktop;
  if (!m_Open || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  mode.width = desktop.w;
  mode.height = desktop.h;
  mode.format = FormatOf(desktop.format);
  return true;
}

void cSdlDisplayService::GetFullScreenArea(int32_t& width, int32_t& height) {
  SDL_Rect usable{0, 0, 0, 0};
  // A closed display or a failed query gives 0 by 0, which callers must expect.
  if (!m_Open || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  width = usable.w;
  height = usable.h;
}

bool cSdlDisplayService::HasFullScreenMode(int32_t width, int32_t height) {
  if (!m_Open) return false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    // Only the size counts, not refresh rate or pixel format; a negative count from SDL skips the
    // loop and gives false.
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
  }
  return false;
}

bool cSdlDisplayService::RegisterWindowClass(const cString& name) {
  if (!m_Open || std::find(m_Classes.begin(), m_Classes.end(), name) != m_Classes.end()) return false;
  m_Classes.push_back(name);
  return true;
}

bool cSdlDisplayService::UnregisterWindowClass(const cString& name) {
  auto it = std::find(m_Classes.begin(), m_Classes.end(), name);
  if (it == m_Classes.end()) return false;
  m_Classes.erase(it);
  return true;
}

cPlatformWindow* cSdlDisplayService::CreateWindow(const sWindowDesc& desc) {
  if (!m_Open || std::find(m_Classes.begin(), m_Classes.end(), desc.className) == m_Classes.end()) return nullptr;
  // The window starts hidden and appears only once it is shown.
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (desc.style == eWindowStyle::Popup) flags |= SDL_WINDOW_BORDERLESS;
  // A size of 0 or less becomes 1.
  const int width = desc.outerWidth > 0 ? desc.outerWidth : 1;
  const int height = desc.outerHeight > 0 ? desc.outerHeight : 1;
  SDL_Window* window = SDL_CreateWindow(desc.title.GetText(), desc.x, desc.y, width, height, flags);
  if (!window) {
    m_Error = SDL_GetError();
    return nullptr;
  }
  auto* made = TNEW cSdlWindow(window, false);
  m_Windows.push_back(made);
  return made;
}

cPlatformWindow* cSdlDisplayService::AttachSurface(uint64_t surfaceId) {
  if (!m_Open || surfaceId == 0) return nullptr;
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(surfaceId)));
  if (!window) {
    m_Error = SDL_GetError();
    return nullptr;
  }
  auto* made = TNEW cSdlWindow(window, true);
  m_Windows.push_back(made);
  return made;
}

bool cSdlDisplayService::DestroyWindow(cPlatformWindow* window) {
  // Only the address is compared, so a null, unknown or already destroyed window gives false and
  // is not touched.
  auto it = std::find(m_Windows.begin(), m_Windows.end(), window);
  if (it == m_Windows.end()) return false;
  m_Windows.erase(it);
  DeleteWindow(window);
  return true;
}

void cSdlDisplayService::PumpEvents() {
  if (!m_Open) return;
  SDL_PumpEvents();
  // Drops everything in SDL's queue, input included, so events meant for the event service must be
  // taken out before this runs.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
