#pragma once
// The X display as a person sees it: the whole screen read back as a picture,
// a top-level window found by its title, and the pointer moved over it, as a
// hand on the mouse would. For tests that run a program in its own window.

#include <cstdint>
#include <string>
#include <vector>

struct sWindowRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The display's screen as ARGB words, top row first; false without a display.
bool CaptureScreen(std::vector<uint32_t>& argb, int32_t& width, int32_t& height);
// Where the mapped top-level window of this title lies on the screen.
bool FindTopLevelWindow(const std::string& title, sWindowRect& rect);
// Moves the pointer to a point of the screen.
bool MovePointer(int32_t x, int32_t y);
// A press and release of the pointer's button (1 left, 3 right) where the
// pointer is, through the display's test extension, as a hand on the mouse.
bool PressButton(int32_t button);
// A key pressed and let go, by its X name ("a", "A", "Return"); a capital
// with the shift key held.
bool PressKey(const char* keyName);
