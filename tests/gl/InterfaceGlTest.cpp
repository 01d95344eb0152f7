// The interface drawn in a real window from the generated fonts and pointer
// pictures: a panel, two buttons with captions, a text with colour codes and
// the open console view with a few log lines. Probe pixels are checked and
// the picture is written for a person to look at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cRealPlatform.h"
#include "PngWriter.h"
#include "app/cScreen.h"
#include "core/cConsole.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"
#include "gui/cConsoleView.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cPanel.h"
#include "gui/cText.h"
#include "platform/api/cPlatformWindow.h"
#include "platform/gl/cGlRenderService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlPlatform.h"

namespace {

// Asked for; the screen may settle on another size, and the probes follow it.
constexpr int kAskedWidth = 1024;
constexpr int kAskedHeight = 768;

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class InterfaceGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    // The generated game data lies in the build folder.
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(TESK_BUILD_FOLDER);
    ASSERT_TRUE(std::filesystem::exists("Data/Textures/Fonts/menufont_01.ttx")) << "the gamedata target makes it";
    movedFolder = true;
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
    console.Init();
    console.SetEchoToStderr(false);
    SetLogConsole(&console);
  }
  void TearDown() override {
    delete ui;
    ui = nullptr;
    renderer.Shutdown();
    SetLogConsole(nullptr);
    console.Shutdown();
    real.Uninstall();
    if (movedFolder) std::filesystem::current_path(previousFolder);
  }

  // One frame drawn and read back.
  void Draw(float dt) {
    renderer.Render(dt);
    real.sdl.GetEvents().Pump();
    real.sdl.GetEvents().Flush();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cRenderer::GetDevice()->CaptureBackBuffer(frame, w, h));
    ASSERT_EQ(w, renderer.GetScreenWidth());
    ASSERT_EQ(h, renderer.GetScreenHeight());
    width = w;
    scale = h / 1200.0f;
  }
  uint32_t At(float unitX, float unitY) const {
    const int x = static_cast<int>(unitX * scale), y = static_cast<int>(unitY * scale);
    return frame[static_cast<size_t>(y) * width + x];
  }
  // Pixels inside a rectangle of interface units that pass a test.
  template <typename Test>
  int Count(float x0, float y0, float x1, float y1, Test test) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale); ++y)
      for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale); ++x)
        if (test(frame[static_cast<size_t>(y) * width + x])) ++n;
    return n;
  }

  cRealPlatform real;
  std::filesystem::path previousFolder;
  bool movedFolder = false;
  cConsole console;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
  cInterface* ui = nullptr;
  std::vector<uint32_t> frame;
  int width = 0;
  float scale = 1.0f;  // pixels per interface unit
};

TEST_F(InterfaceGlTest, PanelButtonsTextAndConsoleFromTheGeneratedFonts) {
  ASSERT_TRUE(cRealPlatform::OpenWindow(renderer, kAskedWidth, kAskedHeight));
  const int32_t across = renderer.GetVirtualWidth();
  ASSERT_GE(across, 1500) << renderer.GetScreenWidth() << "x" << renderer.GetScreenHeight();
  scale = renderer.GetScreenHeight() / 1200.0f;
  ui = TNEW cInterface();
  ui->Init();
  ui->SetMouseMax(renderer.GetScreenWidth(), renderer.GetScreenHeight());

  auto* panel = TNEW cPanel();
  panel->CreateVisuals();
  panel->SetName("Backdrop");
  panel->SetRect(100, 100, 700, 500);
  panel->SetStyle(0xFF305080, 0xFF102040, cPanel::kRaised, 0xFFC0C0C0, 4.0f);
  panel->SetShadow(0x80000000, 12.0f, 16, 16, 0);
  ui->AddObject(panel);

  cButton* buttons[2];
  const char* captions[2] = {"Play", "Options"};
  for (int i = 0; i < 2; ++i) {
    auto* button = TNEW cButton();
    button->CreateVisuals();
    button->SetRect(200, 200.0f + i * 140.0f, 500, 100);
    button->Setup(captions[i], "menufont_01", 64.0f, cButton::kPlain, cButton::kPush, 0xFF2060E0, 0xFFFFFFFF, 0.0f);
    panel->AddChild(button);
    buttons[i] = button;
  }

  auto* text = TNEW cText();
  text->SetName("Message");
  text->SetRect(860, 100, 600, 400);
  text->SetFont("menufont_02");
  text->SetStyle(cText::kLeft, 0xFFFFFFFF, 56.0f, 56.0f, 0.0f, 0xFFFFFFFF, 0.1f);
  // "#C" colours a glyph's top, "#c" its bottom.
  text->SetText("Honey #Cy#cyGOLD#C0#c0 and #Cr#crRED#C0#c0 flowers bloom in the field.");
  ui->AddObject(text);

  auto* view = TNEW cConsoleView();
  view->CreateVisuals();
  view->SetConsole(&console);
  ui->AddObject(view);
  interpreter.Execute(view, "fontsize 20 30");
  interpreter.Execute(view, "colors FFC0C0C0 FFFFFFFF");
  Log("Tesk Engine console");
  Log("Cannot find texture 'gui/none'.", 3, "ResourceManager", "RESOURCEMANAGER");
  Log("Application initialized.");
  console.OpenInput();
  for (char c : std::string("echo hello")) console.OnKey(c);

  // The pointer over the first button (the buttons lie inside the panel) shows it hovered.
  ui->SetMousePosition(static_cast<int16_t>(650 * scale), static_cast<int16_t>(350 * scale));
  // Without a window manager the window is in front only once its focus has come through.
  cPlatformWindow* window = cScreen::GetMainWindow();
  ASSERT_NE(window, nullptr);
  const auto focusBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window->IsForeground() && std::chrono::steady_clock::now() < focusBy) {
    real.sdl.GetEvents().Pump();
    usleep(10000);
  }
  ASSERT_TRUE(window->IsForeground());
  // Past the start-up fade-in of the top fader, then one more frame.
  Draw(2.5f);
  Draw(0.02f);
  ASSERT_EQ(ui->GetTopFader()->GetState(), cFader::kClear);
  EXPECT_TRUE(buttons[0]->IsHovered());
  EXPECT_FALSE(buttons[1]->IsHovered());

  std::filesystem::create_directories(TESK_PICTURES);
  const std::string path = std::string(TESK_PICTURES) + "/interface.png";
  EXPECT_TRUE(WritePng(path, frame, width, renderer.GetScreenHeight())) << path;

  // Empty screen is black; the panel's gradient shows between the buttons.
  const uint32_t empty = At(across - 40.0f, 1150);
  EXPECT_LT(Red(empty) + Green(empty) + Blue(empty), 10);
  const uint32_t fill = At(150, 560);
  EXPECT_GT(Blue(fill), Red(fill) + 20) << std::hex << fill;
  EXPECT_GT(Blue(fill), 40);
  // The buttons' boxes are blue; the hovered one is the brighter.
  const uint32_t first = At(320, 330), second = At(320, 470);
  EXPECT_GT(Blue(first), 120) << std::hex << first;
  EXPECT_GT(Blue(first), Blue(second)) << std::hex << first << " " << second;
  // Their captions: white glyph pixels in the middle of each box.
  const auto white = [](uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; };
  EXPECT_GT(Count(450, 310, 650, 390, white), 150);
  EXPECT_GT(Count(420, 450, 680, 530, white), 150);
  EXPECT_LT(Count(310, 310, 400, 390, white), 5) << "the box left of the caption stays clear";
  // The coloured words of the text: yellow and red glyph pixels on its lines.
  const auto yellow = [](uint32_t p) { return Red(p) > 180 && Green(p) > 180 && Blue(p) < 90; };
  const auto red = [](uint32_t p) { return Red(p) > 180 && Green(p) < 90 && Blue(p) < 90; };
  EXPECT_GT(Count(860, 100, 1460, 500, yellow), 150);
  EXPECT_GT(Count(860, 100, 1460, 500, red), 100);
  EXPECT_GT(Count(860, 100, 1460, 500, white), 150);
  // The console's rows, left of the panel: its last log lines and the prompt.
  const auto light = [](uint32_t p) { return Red(p) + Green(p) + Blue(p) > 450; };
  EXPECT_GT(Count(0, 30.0f * 13, 95, 30.0f * 17, light), 60);
  EXPECT_EQ(Count(0, 30.0f * 17, 95, 30.0f * 18, light), 0) << "nothing below the prompt";
}

}  // namespace
