#pragma once
// The game's window and its render device. Creating a screen registers the
// window class, makes the window (full screen, windowed, or windowed over the
// editor host's surface, which then receives the drawing) and tries the
// device configurations one after another, falling back to smaller or
// windowed modes when none works.

#include "core/cModule.h"
#include "platform/api/RenderTypes.h"

class cPlatformWindow;
class cRenderDevice;
class cRenderService;

struct sScreenRequest {
  cString title;
  int32_t width = 0;  // 0 x 0: the desktop's size, or the largest windowed size
  int32_t height = 0;
  int32_t depth = 32;  // as the renderer asks; the formats of the attempts decide
  bool windowed = false;
  bool visible = true;  // the application's window-visible flag
};

class cScreen : public cModule {
 public:
  static constexpr const char* kWindowClass = "TeskEngine";

  cScreen();
  ~cScreen() override;

  // The render system the devices come from; set once, before the first Create.
  void SetRenderService(cRenderService* service);
  // Window and device. The device is also written to *deviceSlot. False, after
  // the fatal box, when no window or no device could be had; nothing is left
  // behind then.
  bool Create(const sScreenRequest& request, cRenderDevice** deviceSlot);
  // Releases the device, destroys the window and unregisters the class.
  void Destroy();
  // A windowed screen's window takes this outer size, its top-left corner
  // kept. The back buffer keeps its size until the screen is made again.
  void SetSize(int32_t width, int32_t height);
  // Destroy when created, then forget the render system.
  void Release();

  bool IsCreated() const { return m_Created; }
  bool IsWindowed() const { return m_Windowed; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  eFormat GetBackBufferFormat() const { return m_Format; }
  cRenderDevice* GetDevice() const { return m_Device; }
  cPlatformWindow* GetWindow() const { return m_Window; }
  // The parameters the device was made with, as it filled them in.
  void GetPresentParameters(sPresentParameters& parameters) const { parameters = m_Present; }

  // The game's window while one exists.
  static cPlatformWindow* GetMainWindow();
  // The editor host's surface, once a creation has seen it; kept for the run.
  static uint64_t GetHostSurface();
  static void ForgetHostSurface();
  // Whether a leave notice has been asked for the pointer; a destroyed window
  // has none.
  static bool IsMouseTracked();
  static void SetMouseTracked(bool on);

 private:
  bool DestroyWindowAndClass();

  int32_t m_Width = 0;
  int32_t m_Height = 0;
  eFormat m_Format = eFormat::Unknown;
  cRenderService* m_RenderService = nullptr;
  bool m_RenderServiceSet = false;
  bool m_Created = false;
  bool m_Windowed = false;
  cRenderDevice* m_Device = nullptr;
  sPresentParameters m_Present;
  cPlatformWindow* m_Window = nullptr;
  cPlatformWindow* m_DeviceWindow = nullptr;  // over the host's surface
};
