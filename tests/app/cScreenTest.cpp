/*
 * Checks how a screen is created, resized and taken down on the headless platform, by comparing
 * exact log lines, display calls and device attempts. The render service records each device
 * request, and a test chooses which attempt it accepts, so the chain of twelve configurations can
 * be stopped at a known point. When full screen fails, further passes of that chain follow in a
 * smaller mode or in a window. Failures armed on the display service show what Create and Destroy
 * leave behind when they stop halfway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cScreen.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "support/LogCapture.h"

namespace {

// Three formats in each of four groups, in the order they are tried; attempt n is entry n - 1.
// Attempt 8, for example, is XRGB32 with the 16 bit depth buffer, at index 7.
const char* const kAttemptLines[12] = {
    "Trying backbuffer format ARGB32...",
    "Trying backbuffer format XRGB32...",
    "Trying backbuffer format DESKTOP...",
    "Trying backbuffer format ARGB32 with software vertex processing...",
    "Trying backbuffer format XRGB32 with software vertex processing...",
    "Trying backbuffer format DESKTOP with software vertex processing...",
    "Trying backbuffer format ARGB32 with 16 bit depth buffer...",
    "Trying backbuffer format XRGB32 with 16 bit depth buffer...",
    "Trying backbuffer format DESKTOP with 16 bit depth buffer...",
    "Trying backbuffer format ARGB32 with 16 bit depth buffer and software processing...",
    "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing...",
    "Trying backbuffer format DESKTOP with 16 bit depth buffer and software processing...",
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    screen.SetRenderService(&Render());
  }
  void TearDown() override {
    screen.Release();
    // The host surface is kept by the class, not by this screen object, so it would carry over
    // into the next test.
    cScreen::ForgetHostSurface();
  }

  cHeadlessDisplayService& Display() { return platform.GetDisplay(); }
  cHeadlessRenderService& Render() { return platform.GetRender(); }

  bool Create(int32_t width, int32_t height, bool windowed, bool visible = true) {
    sScreenRequest request;
    request.title = "Kestrova: Velloran";
    request.width = width;
    request.height = height;
    request.windowed = windowed;
    request.visible = visible;
    // The device is handed out through slot, which the chain test compares with the one the render
    // service made.
    return screen.Create(request, &slot);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const sLoggedEntry& e : log.Entries()) out.push_back(e.message);
    return out;
  }
  std::vector<std::string> DisplayCalls() {
    std::vector<std::string> out;
    for (const cString& line : platform.GetDisplay().GetCalls()) out.push_back(line.GetText());
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const sDialogRecord& box : platform.GetDialogs().GetShown()) {
      EXPECT_STREQ(box.caption.GetText(), "Fatal Error!");
      out.push_back(box.text.GetText());
    }
    return out;
  }

  cHeadlessPlatform platform;
  cLogCapture log;
  cScreen screen;
  cRenderDevice* slot = nullptr;
};

TEST_F(ScreenTest, ChainLogsEachAttemptUpToTheFirstAcceptedOne) {
  // A 16-bit desktop tells its rows apart from the 32-bit ones.
  Display().SetDesktopMode({1280, 1024, eFormat::R5G6B5});
  struct sRow {
    eFormat format;
    bool software;
    eFormat depth;
  };
  // Row one expects the desktop's format though its log line says ARGB32: the first attempt for a
  // window asks for the desktop format, and ARGB32 itself turns up from row four on. On an
  // X8R8G8B8 desktop rows one and two would look the same.
  const sRow rows[12] = {
      {eFormat::R5G6B5, false, eFormat::D24X8},  {eFormat::X8R8G8B8, false, eFormat::D24X8},
      {eFormat::R5G6B5, false, eFormat::D24X8},  {eFormat::A8R8G8B8, true, eFormat::D24X8},
      {eFormat::X8R8G8B8, true, eFormat::D24X8}, {eFormat::R5G6B5, true, eFormat::D24X8},
      {eFormat::A8R8G8B8, false, eFormat::D16},  {eFormat::X8R8G8B8, false, eFormat::D16},
      {eFormat::R5G6B5, false, eFormat::D16},    {eFormat::A8R8G8B8, true, eFormat::D16},
      {eFormat::X8R8G8B8, true, eFormat::D16},   {eFormat::R5G6B5, true, eFormat::D16},
  };
  for (int accepted = 1; accepted <= 12; ++accepted) {
    SCOPED_TRACE("accepted attempt " + std::to_string(accepted));
    log.Clear();
    Render().ClearAttempts();
    // In pass 3 the first two attempts are refused and the third is accepted, so three attempt
    // lines and three records are expected.
    Render().AcceptOnlyAttempt(accepted);
    ASSERT_TRUE(Create(640, 480, true));

    std::vector<std::string> expected = {"Creating DirectX 9 device...", "Window 640X480."};
    for (int i = 0; i < accepted; ++i) expected.push_back(kAttemptLines[i]);
    expected.push_back("Device successfully created.");
    expected.push_back(" ");
    EXPECT_EQ(Messages(), expected);
    // The blank closing line carries no tag, unlike the opening one, which is marked as coming
    // from the screen.
    EXPECT_EQ(log.Entries().back().tagA, "");
    EXPECT_EQ(log.Entries().front().Line(), "Screen[SCREEN]: Creating DirectX 9 device...");

    const std::vector<sDeviceAttempt>& attempts = Render().GetAttempts();
    ASSERT_EQ(attempts.size(), static_cast<size_t>(accepted));
    for (int i = 0; i < accepted; ++i) {
      const sDeviceAttempt& a = attempts[i];
      EXPECT_EQ(a.parameters.backBufferFormat, rows[i].format) << "attempt " << i + 1;
      EXPECT_EQ(a.parameters.depthStencilFormat, rows[i].depth) << "attempt " << i + 1;
      EXPECT_EQ(a.flags, eCreate::Multithreaded | (rows[i].software ? eCreate::SoftwareVertexProcessing
                                                                    : eCreate::HardwareVertexProcessing));
      EXPECT_TRUE(a.parameters.windowed);
      EXPECT_EQ(a.parameters.backBufferWidth, 0);
      EXPECT_EQ(a.focusWindow, screen.GetWindow());
    }
    // The device filled in the window's client size, and the screen took it.
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_EQ(screen.GetBackBufferFormat(), rows[accepted - 1].format);
    EXPECT_EQ(slot, Render().GetDevice());
    screen.Destroy();
  }
}

TEST_F(ScreenTest, NoWindowedConfigurationShowsTheFatalBoxAndLeavesNothing) {
  // Attempts are numbered from one, so accepting number 0 refuses them all.
  Render().AcceptOnlyAttempt(0);
  EXPECT_FALSE(Create(640, 480, true));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Suitable video mode cannot be found!"});
  EXPECT_EQ(Render().GetAttempts().size(), 12u);
  // The log ends at the twelfth attempt: the failure is told by the box, not by another line.
  EXPECT_EQ(Messages().back(), kAttemptLines[11]);
  EXPECT_FALSE(screen.IsCreated());
  EXPECT_EQ(screen.GetDevice(), nullptr);
  EXPECT_TRUE(Display().GetWindows().empty());
  EXPECT_FALSE(Display().IsClassRegistered(cScreen::kWindowClass));
  EXPECT_EQ(cScreen::GetMainWindow(), nullptr);
}

TEST_F(ScreenTest, WindowSizeRules) {
  struct sCase {
    // In a window, a size of 0, a width above 960 or a height above 720 gives 960 x 720 as a pair:
    // 800 x 721 is one row too tall, and its width is replaced too.
    int32_t width, height;
    bool windowed;
    const char* line;
    // The outer size adds the frame on both sides and the caption: 640 + 8 = 648 and 480 + 8 + 20
    // = 508. The window is then centred: (1280 - 648) / 2 = 316 and (960 - 508) / 2 = 226.
    int32_t x, y, outerWidth, outerHeight;
    const char* style;
    // In full screen the popup covers the 1280 x 960 area whatever the mode, while the back buffer
    // has the size asked for, or 1280 x 1024 when that is 0.
    int32_t backWidth, backHeight;
  };
  // A full-screen area of 1280 x 960, frames of 4 and a caption of 20.
  const sCase cases[] = {
      {0, 0, true, "Window 960X720.", 156, 106, 968, 748, "captioned", 960, 720},
      {1000, 700, true, "Window 960X720.", 156, 106, 968, 748, "captioned", 960, 720},
      {800, 721, true, "Window 960X720.", 156, 106, 968, 748, "captioned", 960, 720},
      {960, 720, true, "Window 960X720.", 156, 106, 968, 748, "captioned", 960, 720},
      {640, 480, true, "Window 640X480.", 316, 226, 648, 508, "captioned", 640, 480},
      {0, 0, false, "Fullscreen 1280X1024.", 0, 0, 1280, 960, "popup", 1280, 1024},
      {800, 600, false, "Fullscreen 800X600.", 0, 0, 1280, 960, "popup", 800, 600},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    Display().ClearCalls();
    Render().ClearAttempts();
    ASSERT_TRUE(Create(c.width, c.height, c.windowed));
    EXPECT_EQ(Messages()[1], c.line);
    const std::string window = "CreateWindow 'Kestrova: Velloran' TeskEngine " + std::to_string(c.x) + "," +
                               std::to_string(c.y) + " " + std::to_string(c.outerWidth) + "x" +
                               std::to_string(c.outerHeight) + " " + c.style;
    EXPECT_EQ(DisplayCalls(), (std::vector<std::string>{"RegisterClass TeskEngine", window, "Show", "Focus"}));
    const sPresentParameters& asked = Render().GetAttempts()[0].parameters;
    EXPECT_EQ(asked.windowed, c.windowed);
    // This is the first attempt only: in a window it asks for the desktop's format, in full screen
    // for ARGB32.
    EXPECT_EQ(asked.backBufferFormat, c.windowed ? eFormat::X8R8G8B8 : eFormat::A8R8G8B8);
    EXPECT_TRUE(asked.autoDepthStencil);
    EXPECT_TRUE(asked.immediate);
    EXPECT_EQ(asked.backBufferCount, 1);
    EXPECT_EQ(asked.deviceWindow, screen.GetWindow());
    EXPECT_EQ(screen.GetWidth(), c.backWidth);
    EXPECT_EQ(screen.GetHeight(), c.backHeight);
    EXPECT_EQ(screen.IsWindowed(), c.windowed);
    screen.Destroy();
  }
}

TEST_F(ScreenTest, FullScreenFallsBackTo800x600ThenToAWindow) {
  // Only windowed devices work, as under a display without the modes.
  Render().SetAcceptor([](const sDeviceAttempt& a) { return a.parameters.windowed; });
  ASSERT_TRUE(Create(960, 600, false));
  std::vector<std::string> key;
  for (const std::string& m : Messages())
    if (m.rfind("Trying backbuffer", 0) != 0) key.push_back(m);
  EXPECT_EQ(key, (std::vector<std::string>{
                     "Creating DirectX 9 device...", "Fullscreen 960X600.", "Trying 800x600 mode...",
                     "Creating DirectX 9 device...", "Fullscreen 800X600.", "Trying windowed mode...",
                     "Creating DirectX 9 device...", "Window 800X600.", "Device successfully created.", " "}));
  // Two full-screen passes of twelve refusals each, then the first windowed attempt: 12 + 12 + 1.
  EXPECT_EQ(Render().GetAttempts().size(), 25u);
  EXPECT_TRUE(screen.IsWindowed());
  // The window keeps the 800 x 600 of the last full-screen try, not the 960 x 600 first asked for.
  EXPECT_EQ(screen.GetWidth(), 800);
  EXPECT_EQ(screen.GetHeight(), 600);
  // Each failed pass took its window and class down before the next began.
  EXPECT_EQ(Display().GetWindows().size(), 1u);
  EXPECT_TRUE(Boxes().empty());

  // Any other full-screen width goes straight to a window of its size,
  // within the windowed limits.
  screen.Destroy();
  log.Clear();
  ASSERT_TRUE(Create(1024, 768, false));
  key.clear();
  for (const std::string& m : Messages())
    if (m.rfind("Trying backbuffer", 0) != 0) key.push_back(m);
  EXPECT_EQ(key, (std::vector<std::string>{"Creating DirectX 9 device...", "Fullscreen 1024X768.",
                                           "Trying windowed mode...", "Creating DirectX 9 device...", "Window 960X720.",
                                           "Device successfully created.", " "}));
}

TEST_F(ScreenTest, EveryFallbackFailingEndsInTheFatalBox) {
  Render().AcceptOnlyAttempt(0);
  EXPECT_FALSE(Create(960, 600, false));
  // Full screen at 960 x 600, full screen at 800 x 600 and a window, twelve attempts each. The box
  // comes once, after the last pass.
  EXPECT_EQ(Render().GetAttempts().size(), 36u);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Suitable video mode cannot be found!"});
  EXPECT_FALSE(screen.IsCreated());
  EXPECT_TRUE(Display().GetWindows().empty());
  EXPECT_FALSE(Display().IsClassRegistered(cScreen::kWindowClass));
}

TEST_F(ScreenTest, ClassOrWindowFailuresShowTheirBoxes) {
  // An armed failure hits one call: the second Create registers its class and gets as far as the
  // window.
  Display().FailRegister();
  EXPECT_FALSE(Create(640, 480, true));
  Display().FailCreateWindow();
  EXPECT_FALSE(Create(640, 480, true));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot register window class.", "Cannot create window."}));
  EXPECT_TRUE(Render().GetAttempts().empty());
  // The second Create had registered the class, so it must undo that when the window fails.
  EXPECT_FALSE(Display().IsClassRegistered(cScreen::kWindowClass));
  // Nothing is left in the way of the next try.
  EXPECT_TRUE(Create(640, 480, true));
}

TEST_F(ScreenTest, EditorHostSurfaceMakesEveryScreenWindowedIntoIt) {
  platform.GetHostLink().SetHostRunning(true);
  platform.GetHostLink().SetHostSurface(42);
  // Full screen is asked for, but the host surface forces a window, and 0 by 0 then follows the
  // windowed rule.
  ASSERT_TRUE(Create(0, 0, false));
  EXPECT_TRUE(screen.IsWindowed());
  EXPECT_EQ(Messages()[1], "Window 960X720.");
  EXPECT_EQ(cScreen::GetHostSurface(), 42u);
  const sPresentParameters& asked = Render().GetAttempts()[0].parameters;
  ASSERT_NE(asked.deviceWindow, nullptr);
  // The device draws to a window that stands for the host's surface, apart from the screen's own
  // window.
  EXPECT_NE(asked.deviceWindow, screen.GetWindow());
  EXPECT_EQ(static_cast<cHeadlessWindow*>(asked.deviceWindow)->GetSurfaceId(), 42u);
  // The device draws into the host's surface: its size is the surface's.
  EXPECT_EQ(screen.GetWidth(), 640);

  // Once seen, the surface is kept even when the host stops offering it.
  screen.Destroy();
  EXPECT_EQ(Display().GetWindows().size(), 0u);
  platform.GetHostLink().SetHostRunning(false);
  log.Clear();
  ASSERT_TRUE(Create(800, 600, false));
  EXPECT_TRUE(screen.IsWindowed());
  EXPECT_EQ(Messages()[1], "Window 800X600.");
}

TEST_F(ScreenTest, DestroyTakesDeviceWindowAndClassDown) {
  ASSERT_TRUE(Create(640, 480, true));
  ASSERT_NE(Render().GetDevice(), nullptr);
  cScreen::SetMouseTracked(true);
  screen.Destroy();
  EXPECT_EQ(Render().GetDevice(), nullptr);
  EXPECT_TRUE(Display().GetWindows().empty());
  EXPECT_FALSE(Display().IsClassRegistered(cScreen::kWindowClass));
  EXPECT_FALSE(screen.IsCreated());
  EXPECT_EQ(screen.GetWidth(), 0);
  EXPECT_EQ(screen.GetHeight(), 0);
  EXPECT_EQ(screen.GetBackBufferFormat(), eFormat::Unknown);
  EXPECT_FALSE(cScreen::IsMouseTracked());
  EXPECT_EQ(cScreen::GetMainWindow(), nullptr);
}

TEST_F(ScreenTest, DestroyStopsAtAWindowOrClassThatWillNotGo) {
  ASSERT_TRUE(Create(640, 480, true));
  // Destroy works down from device to window to class and stops at the first refusal; calling it
  // again carries on from there.
  Display().FailDestroyWindow();
  screen.Destroy();
  EXPECT_EQ(log.Entries().back().Line(), "Screen[SCREEN]: Warning: Cannot destroy window.");
  // The screen counts as created until the class is gone, though its device already is.
  EXPECT_TRUE(screen.IsCreated());
  EXPECT_EQ(Render().GetDevice(), nullptr);

  Display().FailUnregister();
  screen.Destroy();
  EXPECT_EQ(log.Entries().back().Line(), "Screen[SCREEN]: Warning: Cannot unregister class.");
  EXPECT_TRUE(screen.IsCreated());
  EXPECT_TRUE(Display().GetWindows().empty());

  screen.Destroy();
  EXPECT_FALSE(screen.IsCreated());
}

TEST_F(ScreenTest, SetSizeMovesOnlyAWindowedScreen) {
  ASSERT_TRUE(Create(640, 480, true));
  Display().ClearCalls();
  screen.SetSize(800, 600);
  EXPECT_EQ(DisplayCalls(), std::vector<std::string>{"SetOuterSize 800x600"});
  EXPECT_EQ(screen.GetWidth(), 800);
  // The back buffer keeps its size until the screen is made again.
  EXPECT_EQ(Render().GetDevice()->GetPresentParameters().backBufferWidth, 640);
  screen.Destroy();

  ASSERT_TRUE(Create(800, 600, false));
  Display().ClearCalls();
  screen.SetSize(640, 480);
  // In full screen the call changes nothing: no window call is made, and the width stays 800.
  EXPECT_TRUE(DisplayCalls().empty());
  EXPECT_EQ(screen.GetWidth(), 800);
}

TEST_F(ScreenTest, HiddenApplicationWindowIsNotShown) {
  // The last argument asks for an invisible window, so showing and focusing are both left out.
  ASSERT_TRUE(Create(640, 480, true, false));
  EXPECT_EQ(DisplayCalls().size(), 2u);  // registered and made, nothing more
  EXPECT_FALSE(screen.GetWindow()->IsVisible());
}

}  // namespace
