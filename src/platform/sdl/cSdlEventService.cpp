/*
 * Turns SDL's queue into the game's own events. PumpWindowEvents pumps once and feeds what it
 * finds to Translate, which posts nothing, one event or, for text, one per character. Typed
 * characters come by two ways, text input and key presses, and each leaves the other's characters
 * alone so that none is posted twice. Open has to run after the display's, since text input needs
 * the video subsystem.
 */
#include "platform/sdl/cSdlEventService.h"

#include <SDL2/SDL.h>

#include "platform/api/CodePage.h"
#include "platform/sdl/cSdlKeyboardService.h"

namespace {
sPlatformEvent Make(eEventKind kind) {
  sPlatformEvent event;
  event.kind = kind;
  return event;
}

// Side buttons have no number here; the -1 makes Translate drop them.
int32_t ButtonOf(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_MIDDLE:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:
      return -1;
  }
}

// The keys that type a control character.
int32_t ControlCharacterOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_ESCAPE:
      return 27;
    default:
      return -1;
  }
}
}  // namespace

void cSdlEventService::Open() {
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_StartTextInput();
}

void cSdlEventService::PumpWindowEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // One pump, then only what it brought: input that keeps arriving waits for
  // the next turn instead of holding this one.
  SDL_PumpEvents();
  // Cleared each turn, so that a close seen earlier does not swallow a later quit.
  m_CloseSeen = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Translate(event);
}

void cSdlEventService::PostCharacter(int32_t character) {
  sPlatformEvent typed = Make(eEventKind::Character);
  typed.character = character;
  Post(typed);
}

void cSdlEventService::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          sPlatformEvent activated = Make(eEventKind::Activated);
          activated.active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          Post(activated);
          break;
        }
        case SDL_WINDOWEVENT_CLOSE:
          m_CloseSeen = true;
          Post(Make(eEventKind::CloseRequested));
          break;
        // A maximised window is told as a restore request too.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          Post(Make(eEventKind::RestoreRequested));
          break;
        case SDL_WINDOWEVENT_LEAVE:
          Post(Make(eEventKind::PointerLeft));
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      // Closing the last window brings both; a signal brings only this one.
      if (!m_CloseSeen) Post(Make(eEventKind::CloseRequested));
      break;
    case SDL_TEXTINPUT: {
      int32_t position = 0;
      int32_t codePoint = 0;
      while (NextUtf8(event.text.text, &position, &codePoint)) {
        // A negative code point skips the conversion and stays -1, so the test below drops it.
        const int32_t character = codePoint < 0 ? -1 : CodePageFromUnicode(static_cast<uint32_t>(codePoint));
        // Control characters come from the keys below, not from text.
        if (character >= 32 && character != 127) PostCharacter(character);
      }
      break;
    }
    case SDL_KEYDOWN: {
      // The press is kept by scan code, the key's place on the board, while the character follows
      // the key symbol, which depends on the layout.
      if (m_Keyboard && !event.key.repeat)
        m_Keyboard->KeepPress(cSdlKeyboardService::KeyCodeOf(event.key.keysym.scancode));
      const int32_t character = ControlCharacterOf(event.key.keysym.sym);
      if (character >= 0) PostCharacter(character);
      break;
    }
    case SDL_MOUSEMOTION: {
      sPlatformEvent moved = Make(eEventKind::PointerMoved);
      moved.x = static_cast<int16_t>(event.motion.x);
      moved.y = static_cast<int16_t>(event.motion.y);
      Post(moved);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int32_t button = ButtonOf(event.button.button);
      if (button < 0) break;
      sPlatformEvent pressed = Make(event.type == SDL_MOUSEBUTTONDOWN ? eEventKind::ButtonDown : eEventKind::ButtonUp);
      pressed.button = button;
      Post(pressed);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int32_t notches = event.wheel.y;
      // SDL turns the sign round for a flipped wheel; turning it back makes 1 and a flipped -1 the
      // same.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // A sideways scroll has y at 0 and posts nothing.
      if (notches == 0) break;
      sPlatformEvent wheel = Make(eEventKind::Wheel);
      // Two notches give 240, one the other way gives -120.
      wheel.wheel = notches * 120;
      Post(wheel);
      break;
    }
    default:
      break;
  }
}
