#pragma once
// A window of the SDL display: one the game made, or one over a surface that
// another program owns. Every window can carry an OpenGL context.

#include <SDL2/SDL.h>

#include "platform/api/cPlatformWindow.h"

class cSdlWindow : public cPlatformWindow {
 public:
  cSdlWindow(SDL_Window* window, bool foreign) : m_Window(window), m_Foreign(foreign) {}
  ~cSdlWindow() override;

  void Show() override;
  void Hide() override;
  void RestoreAndRaise() override;
  void Focus() override;
  void SetOuterSize(int32_t width, int32_t height) override;
  void GetClientSize(int32_t& width, int32_t& height) override;
  bool IsVisible() override;
  bool IsMinimised() override;
  bool IsForeground() override;
  void* GetNativeHandle() override { return m_Window; }

  bool IsForeign() const { return m_Foreign; }

 private:
  SDL_Window* m_Window;
  bool m_Foreign;
};
