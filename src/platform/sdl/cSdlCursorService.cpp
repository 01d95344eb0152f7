/*
 * Counts shows against hides and sets SDL's pointer by the sign, once video runs.
 */
#include "platform/sdl/cSdlCursorService.h"

#include <SDL2/SDL.h>

int32_t cSdlCursorService::ShowCursor(bool show) {
  m_Count += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(m_Count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return m_Count;
}
