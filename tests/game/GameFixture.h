#pragma once
// The game application on the recording platform, started from a small data
// folder and user folder in memory: levels, items, flower scripts, the
// start-up scripts and a tiny bug model for every kind the load screen turns.
// Frames are stepped by hand on the headless clock; the log is read from the
// console's ring.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/cScreen.h"
#include "core/Log.h"
#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cLoadScreen.h"
#include "game/cProfile.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "support/cMainThreadClock.h"

// Script lines with the CR LF ends the game writes.
inline std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

class GameFixture : public ::testing::Test {
 protected:
  static constexpr const char* kUser = "/headless/.local/share/OrvaneGames/Kestrova/";
  static constexpr const char* kBugs[] = {"bee",       "bee_smart", "bee_strong", "bee_queen",
                                          "bumblebee", "runner",    "caterpillar"};

  void SetUp() override {
    platform.Install();
    cPlatform bundle = platform.GetBundle();
    bundle.clock = &clock;
    SetPlatform(bundle);
    // Nothing here reads the draws back: kept, every frame's calls and
    // vertices would pile up for the whole test.
    platform.GetRender().SetRecording(false);
    // A small window: the recording device clears and copies every pixel of it.
    AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0"}));
    AddData("Scripts/init.tsc", Lines({"echo \"init ran\""}));
    AddData("Scripts/initeditor.tsc", Lines({"echo \"initeditor ran\""}));
    AddData("Scripts/Levels/menu.tsc", Lines({"sp \"Type\" \"menu\"", "sp \"World\" \"menu\"", "menumode 1"}));
    AddData("Scripts/Levels/level_1_01.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"MapX\" 100", "sp \"MapY\" 200"}));
    AddData("Scripts/Levels/challenge_01.tsc",
            Lines({"sp \"Type\" \"challenge\"", "sp \"MapX\" 300", "sp \"MapY\" 400"}));
    AddData("Scripts/Items/seedbag_0.tsc", Lines({"sp \"ItemClass\" \"seed\"", "sp \"WorldID\" \"meadow\""}));
    AddData("Scripts/Items/hive_w1.tsc", Lines({"sp \"ItemClass\" \"hive\"", "sp \"Price\" 150"}));
    AddData("Scripts/Items/lab.tsc", Lines({"sp \"ItemClass\" \"lab\"", "sp \"Locked\" 1", "sp \"Price\" 300"}));
    for (int kind = 1; kind <= 8; ++kind) {
      const std::string n = (kind < 10 ? "0" : "") + std::to_string(kind);
      AddData("Scripts/Flowers/flower_" + n + ".tsc",
              Lines({("sp \"NameText\" \"FLOWER_" + n + "\"").c_str(), ("sp \"Value\" " + n).c_str()}));
    }
    for (const char* bug : kBugs) {
      AddData(std::string("Models/Bugs/") + bug + ".t3dt", BugModel());
      AddData(std::string("Models/Bugs/") + bug + "_idle.tant", BugAnimation());
    }
  }

  void TearDown() override {
    if (game) game->Shutdown();
    delete game;
    game = nullptr;
    cScreen::ForgetHostSurface();
  }

  void AddData(const std::string& name, const std::string& text) {
    platform.GetFiles().AddFile(("Data/" + name).c_str(), text);
  }
  void AddUser(const std::string& name, const std::string& text, bool readOnly = false) {
    platform.GetFiles().AddFile((kUser + name).c_str(), text, readOnly);
  }
  std::string User(const std::string& name) {
    std::string bytes;
    if (!platform.GetFiles().GetFile((kUser + name).c_str(), bytes)) return "<missing>";
    return bytes;
  }

  cGame& Start(bool host = false) {
    platform.GetHostLink().SetHostRunning(host);
    game = TNEW cGame();
    game->Init();
    if (cConsole* console = game->GetConsole()) console->SetEchoToStderr(false);
    // Unless a test is about the menu, it stands aside as it does for the
    // editor host: its start-up screens would load their background level
    // and cover the screen.
    if (!withMenu && game->GetMenu()) {
      game->GetMenu()->SetState(cMenuInterface::kStateLeaving);
      game->GetMenu()->SetVisible(false);
    }
    return *game;
  }
  // One frame of that many seconds.
  void Step(float seconds) {
    clock.Advance(static_cast<int64_t>(std::lround(seconds * 1000.0f)));
    game->Frame();
  }
  // Runs a save's lines on a module, as a world file does.
  static void RunLines(cModule* module, const cString& text) {
    std::istringstream lines(text.GetText());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) ExecuteLine(module, line.c_str());
    }
  }
  // Runs a line as the console would, with no module named.
  void Run(const std::string& line) { game->GetInterpreter()->Execute(nullptr, line.c_str()); }

  // The log so far, oldest first, as its lines read.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    cConsole* console = cConsole::GetInstance();
    if (!console) return lines;
    for (int32_t n = console->GetHistorySize(); n >= 1; --n) {
      sLogEntry entry;
      if (console->GetEntry(n, entry) && !entry.message.IsEmpty())
        lines.push_back(
            FormatLogLine(entry.message.GetText(), entry.level, entry.tagA.GetText(), entry.tagB.GetText()).GetText());
    }
    return lines;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Log()) n += l == line;
    return n;
  }
  // Lines that hold the text.
  int CountHolding(const std::string& text) const {
    int n = 0;
    for (const std::string& l : Log()) n += l.find(text) != std::string::npos;
    return n;
  }

  // How often the sound was asked for since the file calls were last cleared:
  // a sound that is not there is looked for at every play.
  int Heard(const char* sound) {
    int n = 0;
    const std::string path = std::string("Data/Audio/") + sound + ".ogg";
    for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
      n += std::string(call.path.GetText()).find(path) != std::string::npos;
    return n;
  }

  cInterface* Ui() const { return cInterface::GetInterface(); }
  cGameInterface* Hud() const { return game->GetWorld()->GetHUD(); }

  static std::string BugModel() {
    return Lines({"*BONE Body", "*PARENT Scene_Root", "*NEUTRALPOS 0 0 0", "*MESH Skin", "*PARENT Body", "*VERTICES 3",
                  "0 0 0", "-1 0 0", "0 1 0", "*INDICES 1", "0 1 2", "*CLUSTER skin", "0", "*DEFORMERS", "Body",
                  "*WEIGHTS", "1", "1", "1"});
  }
  // A box whose reference node lies at the point.
  static std::string RefBox(const char* ref, float x, float y, float z) {
    const std::string at = "*NEUTRALPOS " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
    const std::string bone = std::string("*BONE ") + ref;
    return Lines({"*BONE Body", "*PARENT Scene_Root", "*NEUTRALPOS 0 0 0", bone.c_str(), "*PARENT Body", at.c_str(),
                  "*MESH Skin", "*PARENT Body", "*VERTICES 3", "0 0 0", "-1 0 0", "0 1 0", "*INDICES 1", "0 1 2",
                  "*CLUSTER skin", "0", "*DEFORMERS", "Body", "*WEIGHTS", "1", "1", "1"});
  }
  static std::string BugAnimation() {
    return Lines({"*BONE Body", "*LOCALPOS 0 0 0 0", "*LOCALPOS 15 0 0 1", "*LOCALROT 0 0 0 0", "*LOCALROT 15 0 0 90"});
  }

  cHeadlessPlatform platform;
  cMainThreadClock clock;
  cGame* game = nullptr;
  // The menu runs from its start, as a player meets it.
  bool withMenu = false;
};
