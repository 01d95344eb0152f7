// The SDL event pump, keyboard and cursor over a real display: SDL events as
// the window system would bring them become the engine's events.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/cHeadlessKeyboardService.h"
#include "platform/sdl/cSdlPlatform.h"

namespace {

// Checks what the SDL platform makes of input by queueing hand-made SDL events and comparing the
// engine events that come out. A test builds events with Key and Window or by hand, queues them
// with Push, has the pump translate them, and reads the outcome through Drain as a list of short
// texts, so kind, value and order are compared at once. Nothing reaches Drain until Pump has run.
// The keyboard and cursor services are also asked directly, without events.
class SdlInputTest : public ::testing::Test {
 protected:
  // Opening a window may bring events of its own, so they are pumped and flushed here; left in the
  // queue, they would show up in the exact lists the tests compare. A skip or a failed assertion
  // here keeps the test body from running, but gtest still calls TearDown, so Close also follows a
  // platform that never opened.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    ASSERT_TRUE(sdl.Open()) << sdl.GetDisplay().GetError().GetText();
    sdl.GetEvents().Pump();
    sdl.GetEvents().Flush();
  }
  void TearDown() override { sdl.Close(); }

  // SDL copies the event into its queue, so a caller may change and push the same variable again.
  // A result of 1 means queued; 0 would mean an event filter dropped it.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // Only the key symbol is filled in; the scancode stays 0, so a test that needs the key's
  // position must set it itself.
  static SDL_Event Key(SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event Window(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  std::vector<std::string> Drain() {
    std::vector<std::string> out;
    sPlatformEvent e;
    while (sdl.GetEvents().PollEvent(e)) {
      switch (e.kind) {
        case eEventKind::Character:
          out.push_back("char " + std::to_string(e.character));
          break;
        case eEventKind::PointerMoved:
          out.push_back("move " + std::to_string(e.x) + " " + std::to_string(e.y));
          break;
        case eEventKind::ButtonDown:
          out.push_back("down " + std::to_string(e.button));
          break;
        case eEventKind::ButtonUp:
          out.push_back("up " + std::to_string(e.button));
          break;
        case eEventKind::Wheel:
          out.push_back("wheel " + std::to_string(e.wheel));
          break;
        case eEventKind::Activated:
          out.push_back(e.active ? "activated" : "deactivated");
          break;
        case eEventKind::CloseRequested:
          out.push_back("close");
          break;
        case eEventKind::RestoreRequested:
          out.push_back("restore");
          break;
        case eEventKind::PointerLeft:
          out.push_back("left");
          break;
        // A kind not named above still leaves an entry, so an unexpected event breaks the
        // comparison instead of passing unseen.
        default:
          out.push_back("other");
          break;
      }
    }
    return out;
  }

  cSdlPlatform sdl;
};

TEST_F(SdlInputTest, TypedTextAndControlKeysBecomeCodePageCharacters) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD");  // a, e acute, euro, a character the page lacks
  Push(text);
  Push(Key(SDLK_BACKSPACE, false));
  Push(Key(SDLK_BACKSPACE, true));  // repeats type again
  Push(Key(SDLK_TAB, false));
  Push(Key(SDLK_RETURN, false));
  Push(Key(SDLK_KP_ENTER, false));
  Push(Key(SDLK_ESCAPE, false));
  Push(Key(SDLK_a, false));  // a letter's key types through the text, not here
  sdl.GetEvents().Pump();
  // The text's UTF-8 is turned into single code page bytes: C3 A9 becomes 233 and E2 82 AC becomes
  // 128, while the last character yields no event. The letter key adds nothing either, or its
  // character would arrive twice.
  EXPECT_EQ(Drain(), (std::vector<std::string>{"char 97", "char 233", "char 128", "char 8", "char 8", "char 9",
                                               "char 13", "char 13", "char 27"}));
}

TEST_F(SdlInputTest, ThePointerItsButtonsTheWheelAndTheWindowsState) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 321;
  motion.motion.y = 70000;  // kept to 16 bits
  Push(motion);
  // SDL counts these buttons from 1, the engine from 0 in the order left, middle, right. The
  // fourth has no engine number and yields no event, hence three downs for four pushes.
  const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1};
  for (uint8_t b : buttons) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = b;
    Push(down);
  }
  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_RIGHT;
  Push(up);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  Push(wheel);
  // A flipped wheel reports its amount with the opposite sign, so the same 2 steps, at 120 each,
  // give -240 instead of 240.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(wheel);
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(Window(SDL_WINDOWEVENT_LEAVE));
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(Window(SDL_WINDOWEVENT_CLOSE));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);  // comes with the close of the last window: told once
  sdl.GetEvents().Pump();
  // 70000 wraps to 70000 - 65536 = 4464.
  EXPECT_EQ(Drain(), (std::vector<std::string>{"move 321 4464", "down 0", "down 1", "down 2", "up 2", "wheel 240",
                                               "wheel -240", "activated", "left", "restore", "deactivated", "close"}));
  // The earlier close must not swallow this one: only a quit pumped together with a window's close
  // is merged with it.
  Push(quit);  // alone, as a signal brings it
  sdl.GetEvents().Pump();
  EXPECT_EQ(Drain(), std::vector<std::string>{"close"});
}

TEST_F(SdlInputTest, KeysAreNumberedByThePcScanCodesAndTheCursorFollowsItsCounter) {
  // Keys of the extended block carry 0x80 on top of their base code: Return is 28 (0x1C), keypad
  // Enter 0x9C. A key without a code gives 0.
  struct sCase {
    SDL_Scancode scancode;
    uint8_t code;
  } cases[] = {{SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_RETURN, 28},
               {SDL_SCANCODE_LSHIFT, 42},  {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_SPACE, 57},
               {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_UP, 0xC8},      {SDL_SCANCODE_DOWN, 0xD0},
               {SDL_SCANCODE_LEFT, 0xCB},  {SDL_SCANCODE_RIGHT, 0xCD},   {SDL_SCANCODE_KP_ENTER, 0x9C},
               {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_F12, 0x58},     {SDL_SCANCODE_AUDIOMUTE, 0}};
  for (const sCase& c : cases) EXPECT_EQ(cSdlKeyboardService::KeyCodeOf(c.scancode), c.code) << c.scancode;

  // No window of the game has the focus: every key reads up.
  cSdlKeyboardService& keyboard = sdl.GetKeyboard();
  uint8_t state[256];
  // The filler is not zero, so the zeros checked below show that GetState clears the buffer even
  // when it returns false.
  std::memset(state, 0x55, sizeof(state));
  EXPECT_FALSE(keyboard.GetState(state));
  keyboard.Acquire();
  EXPECT_FALSE(keyboard.GetState(state));
  for (uint8_t b : state) ASSERT_EQ(b, 0);

  cSdlCursorService& cursor = sdl.GetCursor();
  // The calls count: each hide takes one off, each show adds one, and the new count is returned.
  // The cursor is visible only from 0 up, so two hides need two shows.
  EXPECT_EQ(cursor.ShowCursor(false), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(cursor.ShowCursor(false), -2);
  EXPECT_EQ(cursor.ShowCursor(true), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(cursor.ShowCursor(true), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlInputTest, EachKeyPressButNotItsRepeatsIsKeptForTheFramesToSee) {
  // A keyboard that reads every key up stands in, so that only what the pump kept shows.
  cHeadlessKeyboardService kept;
  kept.Acquire();
  sdl.GetEvents().SetKeyboard(&kept);
  SDL_Event enter = Key(SDLK_RETURN, false);
  // The kept press is looked up by scan code, which Key leaves unset; Return is the 28 read from
  // the state below.
  enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_Event repeat = enter;
  repeat.key.repeat = 1;
  SDL_Event up = enter;
  up.type = SDL_KEYUP;
  Push(enter);
  Push(repeat);
  Push(up);
  // Press, repeat and release all arrive in one pump, before any frame reads the keyboard. The
  // press must still show in the first frame, and only there.
  sdl.GetEvents().Pump();
  Drain();
  std::string seen;
  for (int frame = 0; frame < 3; ++frame) {
    uint8_t state[256];
    kept.ReadFrame(state);
    seen += state[28] == 0x80 ? 'H' : '.';
  }
  EXPECT_EQ(seen, "H..") << "one press, however long its key repeated";
  // The pump holds a pointer to a local object, so the platform's own keyboard is put back before
  // that object goes out of scope and TearDown closes the platform.
  sdl.GetEvents().SetKeyboard(&sdl.GetKeyboard());
}

}  // namespace
