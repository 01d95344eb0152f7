#include "platform/sdl/cSdlWindow.h"

// A foreign window is only let go of: the surface is its owner's.
cSdlWindow::~cSdlWindow() { SDL_DestroyWindow(m_Window); }

void cSdlWindow::Show() { SDL_ShowWindow(m_Window); }

void cSdlWindow::Hide() { SDL_HideWindow(m_Window); }

void cSdlWindow::RestoreAndRaise() {
  SDL_RestoreWindow(m_Window);
  SDL_RaiseWindow(m_Window);
}

void cSdlWindow::Focus() {
  SDL_RaiseWindow(m_Window);
  // Without a window manager nobody else gives a new window the keyboard.
  SDL_SetWindowInputFocus(m_Window);
}

void cSdlWindow::SetOuterSize(int32_t width, int32_t height) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const int w = width - left - right;
  const int h = height - top - bottom;
  SDL_SetWindowSize(m_Window, w > 1 ? w : 1, h > 1 ? h : 1);
}

void cSdlWindow::GetClientSize(int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  SDL_GetWindowSize(m_Window, &w, &h);
  width = w;
  height = h;
}

bool cSdlWindow::IsVisible() { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_SHOWN) != 0; }

bool cSdlWindow::IsMinimised() { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MINIMIZED) != 0; }

bool cSdlWindow::IsForeground() { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
