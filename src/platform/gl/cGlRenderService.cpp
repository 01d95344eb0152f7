#include "platform/gl/cGlRenderService.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/api/cPlatformWindow.h"
#include "platform/gl/cGlDevice.h"

namespace {
// Fixed-function contexts: 2.1, or any later one that keeps compatibility.
// The windows made after this get buffers in the back buffer's own formats
// where the display has them, so that frames can be drawn straight into the
// window: 8 bits a colour and 24 of depth, and 8 of alpha where the first
// choice works.
void AskForContext(cGlRenderService::eWindowBuffers buffers) {
  if (buffers == cGlRenderService::eWindowBuffers::Any) SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (buffers == cGlRenderService::eWindowBuffers::Any) return;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, buffers == cGlRenderService::eWindowBuffers::Alpha ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// A window whose visual has an alpha channel of its own may be blended with
// the desktop by a compositor: the back buffer's alpha stays out of it.
bool OpaqueWindow(SDL_Window* window) { return !SDL_ISPIXELFORMAT_ALPHA(SDL_GetWindowPixelFormat(window)); }

sDeviceCaps ReadCaps() {
  sDeviceCaps caps;
  GLint size = 0, units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  caps.maxTextureWidth = caps.maxTextureHeight = size;
  caps.maxTextureBlendStages = std::min<GLint>(units, static_cast<GLint>(kMaxStages));
  caps.maxSimultaneousTextures = caps.maxTextureBlendStages;
  caps.sphereMap = true;
  return caps;
}
}  // namespace

cGlRenderService::~cGlRenderService() {
  // A device that outlives the service no longer reports to it.
  if (m_Device) m_Device->DetachService();
}

bool cGlRenderService::GetCaps(sDeviceCaps& caps) {
  if (m_HaveCaps) {
    caps = m_Caps;
    return true;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // A context is needed to ask: a small hidden window of its own, made with
  // the buffers the windows will have. Alpha only on X11, where the window's
  // visual shows whether a compositor could see it.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver && SDL_strcmp(driver, "x11") == 0;
  for (eWindowBuffers buffers : {eWindowBuffers::Alpha, eWindowBuffers::Plain, eWindowBuffers::Any}) {
    if (buffers == eWindowBuffers::Alpha && !x11) continue;
    AskForContext(buffers);
    SDL_Window* probe = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) continue;
    SDL_GLContext context = OpaqueWindow(probe) ? SDL_GL_CreateContext(probe) : nullptr;
    if (context) {
      m_Buffers = buffers;
      m_Caps = ReadCaps();
      m_HaveCaps = m_Caps.maxTextureWidth > 0;
      SDL_GL_MakeCurrent(probe, nullptr);
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    if (context) break;
  }
  if (!m_HaveCaps) AskForContext(m_Buffers = eWindowBuffers::Any);
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  if (!m_HaveCaps) return false;
  caps = m_Caps;
  return true;
}

cRenderDevice* cGlRenderService::CreateDevice(cPlatformWindow* focusWindow, uint32_t, sPresentParameters& parameters) {
  // Software vertex processing asks for the same device: GL has one kind.
  cPlatformWindow* window = parameters.deviceWindow ? parameters.deviceWindow : focusWindow;
  auto* sdlWindow = window ? static_cast<SDL_Window*>(window->GetNativeHandle()) : nullptr;
  if (!sdlWindow) return nullptr;

  if (!parameters.windowed) {
    // Only a mode of exactly this size will do, so that a display without it
    // fails the attempt and the smaller or windowed modes get their turn.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdlWindow));
    SDL_DisplayMode wanted{};
    bool found = false;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count && !found; ++i) {
      if (SDL_GetDisplayMode(display, i, &wanted) == 0 && wanted.w == parameters.backBufferWidth &&
          wanted.h == parameters.backBufferHeight)
        found = true;
    }
    if (!found || SDL_SetWindowDisplayMode(sdlWindow, &wanted) != 0 ||
        SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN) != 0)
      return nullptr;
  }
  auto leaveFullScreen = [&] {
    if (!parameters.windowed) SDL_SetWindowFullscreen(sdlWindow, 0);
  };

  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  AskForContext(m_Buffers);
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    leaveFullScreen();
    return nullptr;
  }
  sGlFunctions gl;
  int width = parameters.backBufferWidth, height = parameters.backBufferHeight;
  if (width == 0 || height == 0) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
    if (width == 0) width = w;
    if (height == 0) height = h;
  }
  auto* backBuffer = TNEW cGlSurface(width, height, parameters.backBufferFormat);
  const eFormat depth = parameters.autoDepthStencil ? parameters.depthStencilFormat : eFormat::Unknown;
  if (!gl.Load() || !cGlDevice::MakeBackBuffer(gl, backBuffer, parameters.backBufferFormat, depth)) {
    if (gl.DeleteFramebuffers) cGlDevice::DeleteBackBuffer(gl, backBuffer);
    backBuffer->Release();
    SDL_GL_MakeCurrent(sdlWindow, nullptr);
    SDL_GL_DeleteContext(context);
    if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
    leaveFullScreen();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(parameters.immediate ? 0 : 1);
  if (!m_HaveCaps) {
    m_Caps = ReadCaps();
    m_HaveCaps = m_Caps.maxTextureWidth > 0;
  }

  parameters.backBufferWidth = width;
  parameters.backBufferHeight = height;
  parameters.deviceWindow = window;
  auto* device = TNEW cGlDevice(this, sdlWindow, context, gl, backBuffer, parameters, m_Caps.maxTextureBlendStages);
  m_Device = device;
  return device;
}

void cGlRenderService::OnDeviceReleased(cGlDevice* device) {
  if (m_Device == device) m_Device = nullptr;
}
