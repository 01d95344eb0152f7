/*
 * Drives the headless event, keyboard and cursor services and the text conversions for typed
 * characters. Events take two steps: they are queued at their source, a pump gathers them in a
 * fixed order, and only then does polling hand them out. The keyboard stands apart from that queue
 * and is read either as a plain snapshot or frame by frame, where short presses are kept for a
 * later frame. Events are turned into short texts so that a whole sequence can be compared at
 * once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/CodePage.h"
#include "platform/headless/cHeadlessPlatform.h"

namespace {

// Reads only the fields that belong to the event's kind. The switch has no default, so a compiler
// can warn when a new kind is missing; "?" is left for a value outside the enum.
std::string Describe(const sPlatformEvent& e) {
  switch (e.kind) {
    case eEventKind::Activated:
      return e.active ? "activated" : "deactivated";
    case eEventKind::CloseRequested:
      return "close";
    case eEventKind::RestoreRequested:
      return "restore";
    case eEventKind::Character:
      return "char " + std::to_string(e.character);
    case eEventKind::PointerMoved:
      return "move " + std::to_string(e.x) + " " + std::to_string(e.y);
    case eEventKind::ButtonDown:
      return "down " + std::to_string(e.button);
    case eEventKind::ButtonUp:
      return "up " + std::to_string(e.button);
    case eEventKind::Wheel:
      return "wheel " + std::to_string(e.wheel);
    case eEventKind::PointerLeft:
      return "left";
    case eEventKind::HostLine:
      return std::string("host ") + e.line.GetText();
    case eEventKind::HostOversize:
      return "host oversize";
    case eEventKind::InstancePoke:
      return "poke";
  }
  return "?";
}

std::vector<std::string> Drain(cEventService& events) {
  std::vector<std::string> out;
  sPlatformEvent e;
  while (events.PollEvent(e)) out.push_back(Describe(e));
  return out;
}

TEST(InputTest, OnePumpGathersTheWindowsEventsThenPokesThenHostLines) {
  cHeadlessPlatform platform;
  platform.Install();
  ASSERT_EQ(GetPlatform().events, &platform.GetEvents());
  // The name must be held and the host must be running, or the poke and the host's line queued
  // below would not come through.
  ASSERT_EQ(platform.GetInstance().Claim("TeskEngine"), eInstanceClaim::First);
  platform.GetHostLink().SetHostRunning(true);

  cHeadlessEventService& events = platform.GetEvents();
  // The host's line and the poke are queued before the window's events on purpose: the expected
  // order can then only come from the pump.
  platform.GetHostLink().QueueLine("screensize 800 600");
  platform.GetHostLink().QueueOversize();
  platform.GetInstance().QueuePoke();
  events.QueueActivated(true);
  events.QueuePointer(70000, -3);  // kept to 16 bits, as the window's words are
  events.QueueButton(2, true);
  events.QueueCharacter('a');
  events.QueueWheel(-240);
  events.QueueButton(2, false);
  events.QueuePointerLeft();
  events.QueueRestore();
  events.QueueClose();
  events.QueueActivated(false);

  sPlatformEvent e;
  EXPECT_FALSE(events.PollEvent(e)) << "nothing arrives before the pump";
  events.Pump();
  // 70000 does not fit in 16 bits and comes out as 70000 - 65536 = 4464, while -3 comes through
  // unchanged because the words are signed.
  EXPECT_EQ(Drain(events),
            (std::vector<std::string>{"activated", "move 4464 -3", "down 2", "char 97", "wheel -240", "up 2", "left",
                                      "restore", "close", "deactivated", "poke", "host screensize 800 600",
                                      "host oversize"}));
  // What arrives after a pump waits for the next one.
  events.QueueCharacter(13);
  EXPECT_TRUE(Drain(events).empty());
  events.Pump();
  EXPECT_EQ(Drain(events), std::vector<std::string>{"char 13"});
  EXPECT_EQ(events.GetPumpCount(), 2);
}

TEST(InputTest, KeyboardSnapshotsAreZeroUntilAcquiredAndWithoutFocus) {
  cHeadlessPlatform platform;
  platform.Install();
  cKeyboardService* keyboard = GetPlatform().keyboard;
  ASSERT_EQ(keyboard, &platform.GetKeyboard());
  uint8_t state[cKeyboardService::kKeyCount];
  platform.GetKeyboard().SetKey(kKeyEscape, true);
  platform.GetKeyboard().SetKey(kKeyDelete, true);

  // The array was never initialised, so a refused read must still clear it; callers that ignore
  // the result then see no key held.
  EXPECT_FALSE(keyboard->GetState(state));
  EXPECT_EQ(state[kKeyEscape], 0);
  keyboard->Acquire();
  // The keys were set before Acquire and show up now: acquiring only opens the view, it does not
  // reset the keys.
  ASSERT_TRUE(keyboard->GetState(state));
  EXPECT_EQ(state[kKeyEscape], 0x80);
  // Pins the number behind kKeyDelete, since the key was set by name and is read by index.
  EXPECT_EQ(state[211], 0x80);
  EXPECT_EQ(state[kKeyEnter], 0);

  platform.GetKeyboard().SetFocused(false);
  EXPECT_FALSE(keyboard->GetState(state));
  EXPECT_EQ(state[kKeyEscape], 0);
  platform.GetKeyboard().SetFocused(true);
  // The focus is back at this point, so the zeros below come from Unacquire alone.
  keyboard->Unacquire();
  EXPECT_FALSE(keyboard->GetState(state));
  EXPECT_EQ(state[211], 0);
}

TEST(InputTest, EachPressIsSeenByAFrameEvenWhenTheKeyWasLetGoBeforeIt) {
  // Between frames ('|') the key goes down ('d') and up ('u'), the window
  // loses ('-') or gains ('+') the focus; each frame reads the key held ('H')
  // or not ('.').
  const struct {
    const char* input;
    const char* frames;
  } cases[] = {
      {"du||", "H."},            // a tap between two frames, and the next frame sees it up
      {"d|u|", "H."},            // held across a frame, as before
      {"d||ud||u|", "HH.H."},    // let go and pressed again while held: an up between
      {"dudu||||", "H.H."},      // two taps between two frames: two presses
      {"dudu|d||u||", "H.H.H"},  // a press while a kept one waits is its own
      {"du-|+|", ".."},          // a tap before the focus went is dropped
      {"d|-|+u|", "H.."},        // without the focus every key is up
  };
  // Each case gets a fresh platform, so no key or kept press carries over from the one before.
  for (const auto& c : cases) {
    cHeadlessPlatform platform;
    platform.Install();
    cHeadlessKeyboardService& keyboard = platform.GetKeyboard();
    keyboard.Acquire();
    std::string seen;
    for (const char* a = c.input; *a; ++a) {
      uint8_t state[cKeyboardService::kKeyCount];
      switch (*a) {
        case 'd':
        case 'u':
          keyboard.SetKey(kKeyEnter, *a == 'd');
          break;
        case '-':
        case '+':
          keyboard.SetFocused(*a == '+');
          break;
        case '|':
          // Each read uses up at most one kept change. In "dudu||||" the first frame gives the
          // first press, the second the release between, the third the second press and the fourth
          // the final release: "H.H.". In "dudu|d||u||" the third press comes while the second
          // still waits, so it is seen only in the fifth frame, after the key was let go.
          keyboard.ReadFrame(state);
          seen += state[kKeyEnter] == cKeyboardService::kHeld ? 'H' : '.';
          EXPECT_EQ(state[kKeyEscape], 0) << "other keys keep their state";
          break;
      }
    }
    EXPECT_EQ(seen, c.frames) << c.input;
  }
}

TEST(InputTest, TheCursorHidesWhileItsCounterIsNegative) {
  cHeadlessPlatform platform;
  platform.Install();
  cCursorService* cursor = GetPlatform().cursor;
  ASSERT_EQ(cursor, &platform.GetCursor());
  // The call returns the counter after the change. It starts at 0, where the cursor is shown, so
  // two hides need two shows: -1, -2, -1, 0.
  EXPECT_EQ(cursor->ShowCursor(false), -1);
  EXPECT_FALSE(platform.GetCursor().IsShown());
  EXPECT_EQ(cursor->ShowCursor(false), -2);
  EXPECT_EQ(cursor->ShowCursor(true), -1);
  EXPECT_FALSE(platform.GetCursor().IsShown());
  EXPECT_EQ(cursor->ShowCursor(true), 0);
  EXPECT_TRUE(platform.GetCursor().IsShown());
}

TEST(InputTest, TypedTextBecomesTheGamesCodePage) {
  // The bytes follow Windows-1252, and -1 means the code page has no such character. The euro sign
  // moves from 0x20AC to 0x80, while 0x81 has no character there and is refused. 0x0100 must be
  // refused too, not cut down to a zero byte.
  struct sCase {
    uint32_t codePoint;
    int32_t byte;
  } cases[] = {{'A', 'A'},     {0x7F, 0x7F},   {0xE9, 0xE9},   {0xA0, 0xA0},   {0x20AC, 0x80},
               {0x201A, 0x82}, {0x2122, 0x99}, {0x0178, 0x9F}, {0x017E, 0x9E}, {0x81, -1},
               {0x9D, -1},     {0x0100, -1},   {0x4E2D, -1},   {0x1F600, -1}};
  for (const sCase& c : cases) EXPECT_EQ(CodePageFromUnicode(c.codePoint), c.byte) << std::hex << c.codePoint;

  // "é€" then a stray continuation byte, an over-long slash and a cut-off sequence.
  const char text[] = "\xC3\xA9\xE2\x82\xAC\x80\xC0\xAFz\xE2\x82";
  std::vector<int32_t> points;
  int32_t position = 0, point = 0;
  while (NextUtf8(text, &position, &point)) points.push_back(point);
  // The first two sequences give 0xE9 and 0x20AC. After that each byte that fits no valid sequence
  // gives its own -1 and moves on by one: 0x80, 0xC0 and 0xAF, then 'z' comes through intact, then
  // 0xE2 and 0x82 from the cut-off end.
  EXPECT_EQ(points, (std::vector<int32_t>{0xE9, 0x20AC, -1, -1, -1, 'z', -1, -1}));
  // All 11 bytes are used up, and the cut-off sequence did not make the reader run past the
  // terminator.
  EXPECT_EQ(position, static_cast<int32_t>(sizeof(text) - 1));
}

}  // namespace
