#include "XDisplayProbe.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Other tests' windows come and go on the same display: a window that closes
// between listing and asking gives an X error, which by default ends the
// process. The calls report failure instead and the window is passed over.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// One connection per call: the tests ask rarely, and no state is left behind.
class cConnection {
 public:
  cConnection() : m_Display(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }
  ~cConnection() {
    if (m_Display) XCloseDisplay(m_Display);
  }
  cConnection(const cConnection&) = delete;
  cConnection& operator=(const cConnection&) = delete;
  Display* Get() const { return m_Display; }

 private:
  Display* m_Display;
};

// A key or button held as long as a hand holds it: a program that reads the
// keyboard's state once a frame sees it down in a frame or two.
void HoldDown() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

// The bits of a channel's mask scaled to 8.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / top);
}

bool TitleIs(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

}  // namespace

bool CaptureScreen(std::vector<uint32_t>& argb, int32_t& width, int32_t& height) {
  cConnection connection;
  Display* display = connection.Get();
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) return false;
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  width = attributes.width;
  height = attributes.height;
  argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          0xFF000000u | Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
          Channel(p, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

bool FindTopLevelWindow(const std::string& title, sWindowRect& rect) {
  cConnection connection;
  Display* display = connection.Get();
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (!TitleIs(display, children[i], title)) continue;
    Window ignored = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &ignored);
    rect = {x, y, attributes.width, attributes.height};
    found = true;
  }
  if (children) XFree(children);
  return found;
}

bool MovePointer(int32_t x, int32_t y) {
  cConnection connection;
  Display* display = connection.Get();
  if (!display) return false;
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  return true;
}

bool PressButton(int32_t button) {
  cConnection connection;
  Display* display = connection.Get();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
  XTestFakeButtonEvent(display, static_cast<unsigned int>(button), True, CurrentTime);
  XSync(display, False);
  HoldDown();
  XTestFakeButtonEvent(display, static_cast<unsigned int>(button), False, CurrentTime);
  XSync(display, False);
  return true;
}

bool PressKey(const char* keyName) {
  cConnection connection;
  Display* display = connection.Get();
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
  const KeySym symbol = XStringToKeysym(keyName);
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  // A capital letter is typed with the shift key held.
  const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
  const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
  HoldDown();
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
  XSync(display, False);
  return true;
}
