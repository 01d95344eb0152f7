#pragma once
// What the interface tests stand on: a fresh working folder (its "Data" is
// the data root), the headless platform with real files, an interpreter, the
// file system, the console as the log target, a renderer over the recording
// device with a 1600 x 1200 screen (so interface units are pixels), and an
// initialised interface whose window size matches.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/cConsole.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/cRenderer.h"
#include "gui/cEventHandler.h"
#include "gui/cInterface.h"
#include "gui/cInterfaceObject.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"
#include "support/cWorkFolder.h"

// The headless bundle with the disk's files; what was current comes back.
class cGuiBundle {
 public:
  cGuiBundle(cHeadlessPlatform& platform, cFileService& files) : m_Previous(GetPlatform()) {
    cPlatform bundle = platform.GetBundle();
    bundle.files = &files;
    SetPlatform(bundle);
  }
  ~cGuiBundle() { SetPlatform(m_Previous); }
  cGuiBundle(const cGuiBundle&) = delete;
  cGuiBundle& operator=(const cGuiBundle&) = delete;

 private:
  cPlatform m_Previous;
};

// Every event as "code sender x y", with the arg appended when it is set.
class cEventRecorder : public cEventHandler {
 public:
  void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg) override {
    std::string line = std::to_string(code) + " " + (sender ? sender->GetName().GetText() : "null");
    if (x != 0.0f || y != 0.0f) line += " " + Number(x) + " " + Number(y);
    if (arg != 0) line += " arg";
    events.push_back(line);
    xs.push_back(x);
    ys.push_back(y);
    args.push_back(arg);
    ids.push_back(senderId);
  }
  // The events of one code only.
  std::vector<std::string> Of(int32_t code) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(code) + " ";
    for (const std::string& e : events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  void Clear() {
    events.clear();
    xs.clear();
    ys.clear();
    args.clear();
    ids.clear();
  }
  static std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  std::vector<std::string> events;
  std::vector<float> xs;
  std::vector<float> ys;
  std::vector<intptr_t> args;
  std::vector<int32_t> ids;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.Init();
    SetLogConsole(&console);
    console.SetEchoToStderr(false);
    ASSERT_TRUE(renderer.Create());
    sScreenRequest request;
    request.width = 1600;
    request.height = 1200;
    request.windowed = true;
    ASSERT_TRUE(renderer.InitDevice(request));
    ASSERT_NE(cScreen::GetMainWindow(), nullptr);
    ASSERT_TRUE(cScreen::GetMainWindow()->IsForeground());
    ui = TNEW cInterface();
    ui->Init();
    ui->SetMouseMax(1600, 1200);
  }
  void TearDown() override {
    delete ui;
    ui = nullptr;
    renderer.Shutdown();
    SetLogConsole(nullptr);
    console.Shutdown();
  }

  // A widget that takes the pointer, made a top widget of the interface.
  template <typename T = cInterfaceObject>
  T* AddWidget(const char* name, float x, float y, float w, float h, int32_t sortKey = 1000) {
    auto* widget = TNEW T();
    widget->CreateVisuals();
    widget->SetName(name);
    widget->SetRect(x, y, w, h);
    widget->SetClickThrough(false);
    widget->SetSortKey(sortKey);
    widget->SetEventHandler(&recorder);
    ui->AddObject(widget);
    return widget;
  }
  // The pointer to (x, y) in interface units (pixels here), seen at the next frame.
  void Point(int x, int y) { ui->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y)); }
  void Frame(float dt = 0.02f) { ui->Update(dt); }
  void Click(int x, int y, int button = 0) {
    Point(x, y);
    Frame();
    ui->OnMouseDown(button);
    Frame();
    ui->OnMouseUp(button);
    Frame();
  }

  cWorkFolder work;
  cHeadlessPlatform platform;
  cPosixFileService disk;
  cGuiBundle bundle{platform, disk};
  cConsole console;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
  cInterface* ui = nullptr;
  cEventRecorder recorder;
};
