/*
 * Makes a window with a rendering device on it, resizes it and takes both down again. Create works
 * in passes: it settles the size and style, makes the window, then walks a table of device
 * configurations until one succeeds, and a failed full-screen pass is followed by an easier one.
 * Destroy undoes this in reverse, device before window before window class. The main window, the
 * host surface and the mouse flag are shared by all screens, so they can outlast a single screen
 * object. SetRenderService has to come before Create, since without a service no device can be
 * made.
 */
#include "app/cScreen.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "platform/api/cDisplayService.h"
#include "platform/api/cHostLinkService.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cRenderService.h"

namespace {
cPlatformWindow* g_MainWindow = nullptr;
// Zero means no surface is known yet. Once the host gives one it is kept across screens until
// ForgetHostSurface.
uint64_t g_HostSurface = 0;
bool g_MouseTracked = false;

// The device configurations, best first. Desktop stands for the display's
// own format; the first row keeps the format the parameters were given.
struct sAttempt {
  enum eBackBuffer : uint8_t { AsGiven, Argb32, Xrgb32, Desktop } backBuffer;
  bool software;
  eFormat depth;
  const char* line;
};

// Hardware vertex processing comes before software, and 24-bit depth before 16-bit. The AsGiven
// row works only in first place: the later rows overwrite the format in the same parameters.
constexpr sAttempt kAttempts[12] = {
    {sAttempt::AsGiven, false, eFormat::D24X8, "Trying backbuffer format ARGB32..."},
    {sAttempt::Xrgb32, false, eFormat::D24X8, "Trying backbuffer format XRGB32..."},
    {sAttempt::Desktop, false, eFormat::D24X8, "Trying backbuffer format DESKTOP..."},
    {sAttempt::Argb32, true, eFormat::D24X8, "Trying backbuffer format ARGB32 with software vertex processing..."},
    {sAttempt::Xrgb32, true, eFormat::D24X8, "Trying backbuffer format XRGB32 with software vertex processing..."},
    {sAttempt::Desktop, true, eFormat::D24X8, "Trying backbuffer format DESKTOP with software vertex processing..."},
    {sAttempt::Argb32, false, eFormat::D16, "Trying backbuffer format ARGB32 with 16 bit depth buffer..."},
    {sAttempt::Xrgb32, false, eFormat::D16, "Trying backbuffer format XRGB32 with 16 bit depth buffer..."},
    {sAttempt::Desktop, false, eFormat::D16, "Trying backbuffer format DESKTOP with 16 bit depth buffer..."},
    {sAttempt::Argb32, true, eFormat::D16,
     "Trying backbuffer format ARGB32 with 16 bit depth buffer and software processing..."},
    {sAttempt::Xrgb32, true, eFormat::D16,
     "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing..."},
    {sAttempt::Desktop, true, eFormat::D16,
     "Trying backbuffer format DESKTOP with 16 bit depth buffer and software processing..."},
};

cString Size(int32_t width, int32_t height) { return cString::FromInt(width, 0) + "X" + cString::FromInt(height, 0); }

// Below this a window has no room for the interface, and a size of nothing
// cannot be made at all.
constexpr int32_t kMinWindowSide = 64;

// A window's size, held to what the display can show: none asked, or more
// than three quarters of the usable area in either direction, gives three
// quarters in both.
void BoundWindowSize(int32_t areaWidth, int32_t areaHeight, int32_t& width, int32_t& height) {
  // The division comes first and drops the remainder: an area 1366 wide allows 3 * 341 = 1023.
  // With 1920x1080 the limit is 1440x810, so a request for 1600x600 becomes 1440x810, not
  // 1440x600.
  const int32_t largestWidth = 3 * (areaWidth / 4);
  const int32_t largestHeight = 3 * (areaHeight / 4);
  if (width == 0 || height == 0 || width > largestWidth || height > largestHeight) {
    width = largestWidth;
    height = largestHeight;
  }
  // Applied last, so it wins over the three-quarter limit: an area reported as 0x0 still gives a
  // 64x64 window.
  if (width < kMinWindowSide) width = kMinWindowSide;
  if (height < kMinWindowSide) height = kMinWindowSide;
}
}  // namespace

cScreen::cScreen() {
  m_Name = "Screen";
  m_Type = "SCREEN";
}

cScreen::~cScreen() {
  if (m_Created) Destroy();
}

void cScreen::SetRenderService(cRenderService* service) {
  // The first call wins, even one with a null service; later calls are ignored until Release.
  if (m_RenderServiceSet) return;
  m_RenderService = service;
  m_RenderServiceSet = true;
}

bool cScreen::Create(const sScreenRequest& request, cRenderDevice** deviceSlot) {
  if (m_Created) Destroy();
  cDisplayService* display = GetPlatform().display;
  int32_t width = request.width;
  int32_t height = request.height;
  bool windowedAsked = request.windowed;

  // Each pass starts over after a fallback; the stored request is not changed.
  for (;;) {
    // Once the editor host has offered its surface, every screen is windowed
    // and draws into it.
    if (g_HostSurface == 0) {
      if (cHostLinkService* host = GetPlatform().hostLink) g_HostSurface = host->GetHostSurface();
    }
    const bool windowed = g_HostSurface != 0 || windowedAsked;

    Log("Creating DirectX 9 device...", 0);
    // Registered anew in each pass, because the cleanup after a failed pass unregisters the class.
    if (!display || !display->RegisterWindowClass(kWindowClass)) {
      ShowFatalError("Cannot register window class.");
      return false;
    }

    sDisplayMode desktop;
    display->GetDesktopMode(desktop);

    int32_t areaWidth = 0, areaHeight = 0;
    display->GetFullScreenArea(areaWidth, areaHeight);
    sWindowDesc desc;
    desc.title = request.title;
    desc.className = kWindowClass;
    if (windowed) {
      // Width and height carry over from a failed full-screen pass. A 1920x1080 attempt on a
      // display of that size arrives here too large and becomes 1440x810, while 800x600 is kept.
      BoundWindowSize(areaWidth, areaHeight, width, height);
      const sFrameMetrics frame = display->GetFrameMetrics();
      // The frame counts on both sides but the caption only once, so that the inside of the window
      // keeps the size asked for.
      desc.outerWidth = width + 2 * frame.frameWidth;
      desc.outerHeight = height + 2 * frame.frameHeight + frame.captionHeight;
      desc.style = eWindowStyle::Captioned;
      Log("Window " + Size(width, height) + ".", 0);
    } else {
      if (width == 0 || height == 0) {
        width = desktop.width;
        height = desktop.height;
      }
      desc.outerWidth = areaWidth;
      desc.outerHeight = areaHeight;
      desc.style = eWindowStyle::Popup;
      Log("Fullscreen " + Size(width, height) + ".", 0);
    }
    // Centres the window: an outer width of 1456 on a 1920 area starts at 232. A full-screen
    // window fills the area and starts at 0.
    desc.x = (areaWidth - desc.outerWidth) / 2;
    desc.y = (areaHeight - desc.outerHeight) / 2;

    m_Window = display->CreateWindow(desc);
    if (!m_Window) {
      display->UnregisterWindowClass(kWindowClass);
      ShowFatalError("Cannot create window.");
      return false;
    }
    g_MainWindow = m_Window;
    m_DeviceWindow = g_HostSurface ? display->AttachSurface(g_HostSurface) : nullptr;

    if (request.visible) {
      m_Window->Show();
      m_Window->Focus();
    }

    sPresentParameters present;
    present.backBufferCount = 1;
    present.multisampleType = 0;
    present.discardSwap = true;
    present.deviceWindow = m_DeviceWindow ? m_DeviceWindow : m_Window;
    present.autoDepthStencil = true;
    present.immediate = true;
    present.windowed = windowed;
    if (windowed) {
      // Direct3D takes a zero size in windowed mode as the size of the device window's client
      // area.
      present.backBufferWidth = 0;
      present.backBufferHeight = 0;
      present.backBufferFormat = desktop.format;
    } else {
      present.backBufferWidth = width;
      present.backBufferHeight = height;
      present.backBufferFormat = eFormat::A8R8G8B8;
    }

    // The job thread makes textures while the main thread draws: every
    // device is made for use from more than one thread.
    cRenderDevice* device = nullptr;
    for (const sAttempt& attempt : kAttempts) {
      switch (attempt.backBuffer) {
        case sAttempt::AsGiven:
          break;
        case sAttempt::Argb32:
          present.backBufferFormat = eFormat::A8R8G8B8;
          break;
        case sAttempt::Xrgb32:
          present.backBufferFormat = eFormat::X8R8G8B8;
          break;
        case sAttempt::Desktop:
          present.backBufferFormat = desktop.format;
          break;
      }
      present.depthStencilFormat = attempt.depth;
      const uint32_t flags = eCreate::Multithreaded |
                             (attempt.software ? eCreate::SoftwareVertexProcessing : eCreate::HardwareVertexProcessing);
      // Without a service the device stays null, so every row is logged and the pass ends as a
      // failure.
      if (m_RenderService) device = m_RenderService->CreateDevice(m_Window, flags, present);
      Log(attempt.line, 0);
      if (device) break;
    }

    if (!device) {
      // Nothing half-made stays behind, so that the program can end cleanly.
      DestroyWindowAndClass();
      // Windowed mode is the last resort, so its failure ends the loop.
      if (windowed) {
        ShowFatalError("Suitable video mode cannot be found!");
        return false;
      }
      // At most three passes run: 960 wide, then 800x600, then windowed. Any other width goes
      // straight to windowed.
      if (width == 960) {
        Log("Trying 800x600 mode...", 0);
        width = 800;
        height = 600;
      } else {
        Log("Trying windowed mode...", 0);
        windowedAsked = true;
      }
      continue;
    }

    Log("Device successfully created.", 0);
    ::Log(" ");
    m_Device = device;
    if (deviceSlot) *deviceSlot = device;
    // Read from the parameters of the attempt that succeeded, not from the local width and height,
    // which a windowed pass does not put there.
    m_Width = present.backBufferWidth;
    m_Height = present.backBufferHeight;
    m_Format = present.backBufferFormat;
    m_Windowed = windowed;
    m_Present = present;
    m_Created = true;
    return true;
  }
}

// Null members are skipped, so this also cleans up after a pass that got no device. The class goes
// last, since Windows refuses to unregister one that still has windows.
bool cScreen::DestroyWindowAndClass() {
  cDisplayService* display = GetPlatform().display;
  if (m_DeviceWindow) {
    display->DestroyWindow(m_DeviceWindow);
    m_DeviceWindow = nullptr;
  }
  if (m_Window) {
    if (!display->DestroyWindow(m_Window)) {
      Log("Cannot destroy window.", 3);
      return false;
    }
    // Another screen may have become the main window since; its pointer must stay.
    if (g_MainWindow == m_Window) g_MainWindow = nullptr;
    m_Window = nullptr;
  }
  if (!display->UnregisterWindowClass(kWindowClass)) {
    Log("Cannot unregister class.", 3);
    return false;
  }
  return true;
}

void cScreen::Destroy() {
  if (!m_Created) return;
  if (m_Device) {
    m_Device->Release();
    m_Device = nullptr;
  }
  // On failure the screen still counts as created, so a later Destroy tries again with the device
  // already gone.
  if (!DestroyWindowAndClass()) return;
  m_Created = false;
  m_Width = 0;
  m_Height = 0;
  m_Format = eFormat::Unknown;
  g_MouseTracked = false;
}

void cScreen::SetSize(int32_t width, int32_t height) {
  if (!m_Created || !m_Windowed || !m_Window) return;
  // As large as a new window could be made, and no larger: the window system
  // and the driver give up on sizes far past the display.
  int32_t areaWidth = 0, areaHeight = 0;
  if (cDisplayService* display = GetPlatform().display) display->GetFullScreenArea(areaWidth, areaHeight);
  // Changes the caller's request: zero in either direction gives the largest size, not an
  // unchanged one.
  BoundWindowSize(areaWidth, areaHeight, width, height);
  m_Width = width;
  m_Height = height;
  m_Window->SetOuterSize(width, height);
}

// Unlike Destroy, this also forgets the render service, so SetRenderService takes effect again.
void cScreen::Release() {
  if (m_Created) Destroy();
  m_RenderService = nullptr;
  m_RenderServiceSet = false;
}

cPlatformWindow* cScreen::GetMainWindow() { return g_MainWindow; }
uint64_t cScreen::GetHostSurface() { return g_HostSurface; }
// The next Create asks the host link again; a window already attached is not touched.
void cScreen::ForgetHostSurface() { g_HostSurface = 0; }
bool cScreen::IsMouseTracked() { return g_MouseTracked; }
void cScreen::SetMouseTracked(bool on) { g_MouseTracked = on; }
