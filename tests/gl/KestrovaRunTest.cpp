// The built game run as a person runs it: from a run folder holding the
// generated data, with its own user and runtime folders, and the host tool
// attached. The host drives it with command lines; the screen is read back
// from the display and written as a picture.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "PngWriter.h"
#include "XDisplayProbe.h"

namespace {

namespace fs = std::filesystem;

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class KestrovaRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    ASSERT_TRUE(fs::exists(std::string(TESK_BUILD_FOLDER) + "/Data/Textures/Fonts/system.ttx"))
        << "the gamedata target makes it";
    std::string pattern = (fs::temp_directory_path() / "kestrova-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root + "/run");
    fs::copy(std::string(TESK_BUILD_FOLDER) + "/Data", root + "/run/Data", fs::copy_options::recursive);
    fs::create_directories(root + "/data/OrvaneGames/Kestrova");
    std::ofstream(root + "/data/OrvaneGames/Kestrova/config.tsc", std::ios::binary) << "fullscreen 0\r\n";

    environment = RunEnvironment(root);
  }
  void TearDown() override {
    // The game goes first, so that the host sees it hang up.
    game.reset();
    host.reset();
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }

  std::string HostOutput() const { return ReadFile(root + "/host.out"); }
  bool HostSaw(const std::string& line) {
    return WaitUntil([&] { return HostOutput().find(line + "\n") != std::string::npos; });
  }
  std::string Report() const {
    return "\nhost:\n" + HostOutput() + ReadFile(root + "/host.err") + "\ngame:\n" + ReadFile(root + "/game.err");
  }

  // The host tool listening, then the game started against it, which greets
  // the host with "start".
  void StartHostAndGame() {
    host =
        std::make_unique<cProcess>(std::vector<std::string>{TESK_HOST_TOOL, "--until-disconnect", "--seconds", "300",
                                                            "--pictures", root},
                                   root, environment, root + "/host", true);
    ASSERT_TRUE(host->IsStarted());
    // The host listens before the game looks for it.
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(root + "/host.err").find("listening") != std::string::npos; }));
    game = std::make_unique<cProcess>(std::vector<std::string>{TESK_KESTROVA}, root + "/run", environment,
                                      root + "/game", false);
    ASSERT_TRUE(game->IsStarted());
    ASSERT_TRUE(HostSaw("[start]")) << Report();
  }

  // The game alone, as a player starts it: it runs "scripts/init".
  void StartGame() {
    game = std::make_unique<cProcess>(std::vector<std::string>{TESK_KESTROVA}, root + "/run", environment,
                                      root + "/game", false);
    ASSERT_TRUE(game->IsStarted());
  }

  std::string root;
  std::vector<std::string> environment;
  std::unique_ptr<cProcess> host;
  std::unique_ptr<cProcess> game;
};

TEST_F(KestrovaRunTest, TheGameStartsTalksToTheHostShowsItsConsoleAndQuitsCleanlyAfterItsFade) {
  ASSERT_NO_FATAL_FAILURE(StartHostAndGame());
  cProcess& host = *this->host;
  cProcess& game = *this->game;
  const std::string started = HostOutput();
  EXPECT_NE(started.find("[consoleoutput] Tesk Engine ["), std::string::npos);
  EXPECT_NE(started.find("[consoleoutput] Application: Kestrova: Velloran\n"), std::string::npos);
  EXPECT_NE(started.find("[consoleoutput] Game[GAME]: User path: " + root + "/data/OrvaneGames/Kestrova\n"),
            std::string::npos);
  EXPECT_NE(started.find("[consoleoutput] Tesk: Config file found. Loading...\n"), std::string::npos);
  EXPECT_NE(started.find("[consoleoutput] Tesk: Application initialized.\n"), std::string::npos);
  EXPECT_LT(started.find("[consoleoutput] Tesk: Application initialized.\n"), started.find("[start]"));

  ASSERT_TRUE(host.Write("echo hello\n"));
  ASSERT_TRUE(HostSaw("[consoleoutput] hello")) << Report();

  // The console's input line open, and the pointer moved over the window by hand.
  ASSERT_TRUE(host.Write("Interface/console 1\n"));
  sWindowRect window;
  ASSERT_TRUE(WaitUntil([&] { return FindTopLevelWindow("Kestrova: Velloran", window); })) << Report();
  const int32_t pointerX = window.x + window.width / 2, pointerY = window.y + window.height / 2;
  ASSERT_TRUE(MovePointer(pointerX, pointerY));

  std::vector<uint32_t> screen;
  int32_t width = 0, height = 0;
  const auto count = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, auto test) {
    int n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x)
        n += test(screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    return n;
  };
  // The rows fade from clear at a glyph's top to white at its foot; the pointer is white.
  const auto lit = [](uint32_t p) { return Red(p) + Green(p) + Blue(p) > 150; };
  const auto white = [](uint32_t p) { return Red(p) + Green(p) + Blue(p) > 600; };
  // The console's rows fill the window's upper part, left to right; the
  // pointer's white arrow points from the pointer's spot down to the right.
  const int32_t rowsBottom = window.y + window.height * 400 / 1200;
  const auto consoleShown = [&] { return count(window.x, window.y, window.x + window.width, rowsBottom, lit); };
  const auto pointerShown = [&] { return count(pointerX, pointerY, pointerX + 48, pointerY + 48, white); };
  // The screen fades in from black once frames run, which takes the window being in front.
  const bool drawn = WaitUntil([&] {
    if (!CaptureScreen(screen, width, height)) return false;
    return consoleShown() > 500 && pointerShown() > 20;
  });
  fs::create_directories(TESK_PICTURES);
  const std::string picture = std::string(TESK_PICTURES) + "/kestrova.png";
  ASSERT_TRUE(WritePng(picture, screen, width, height)) << picture;
  EXPECT_TRUE(drawn) << "console " << consoleShown() << ", pointer " << pointerShown() << "; see " << picture
                     << Report();
  // Below the rows and away from the pointer the window stays dark.
  const auto dark = [](uint32_t p) { return Red(p) + Green(p) + Blue(p) < 30; };
  EXPECT_GT(count(window.x + window.width / 8, window.y + window.height * 3 / 4, window.x + window.width / 4,
                  window.y + window.height * 7 / 8, dark),
            window.width * window.height / 64 * 9 / 10);

  // A second start while this one runs gives up at once, leaving this one be.
  {
    cProcess second({TESK_KESTROVA}, root + "/run", environment, root + "/second", false);
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(ReadFile(root + "/second.err"), "") << "it started nothing that would log";
  }
  ASSERT_TRUE(host.Write("echo again\n"));
  ASSERT_TRUE(HostSaw("[consoleoutput] again")) << Report();

  // The game fades to black for a second before it ends.
  ASSERT_TRUE(host.Write("quit\n"));
  const auto quitAt = std::chrono::steady_clock::now();
  EXPECT_EQ(game.Wait(), 0) << Report();
  EXPECT_GE(std::chrono::steady_clock::now() - quitAt, std::chrono::milliseconds(500));
  // The host ends once the game has hung up.
  EXPECT_EQ(host.Wait(), 0) << Report();
  // Their lock files stay, as lock files do; the sockets go.
  std::string left;
  for (const fs::directory_entry& entry : fs::directory_iterator(root + "/runtime"))
    if (entry.path().extension() != ".lock") left += " " + entry.path().filename().string();
  EXPECT_EQ(left, "") << "the game's instance name and the host's socket are given up";
}

// Lines a player or a host could send that once ended the program: a module
// made current and then destroyed, and window sizes no display can show.
TEST_F(KestrovaRunTest, LinesThatTakeTheCurrentModuleAwayOrAskForAnySizeLeaveItRunning) {
  ASSERT_NO_FATAL_FAILURE(StartHostAndGame());
  cProcess& host = *this->host;
  cProcess& game = *this->game;

  const auto send = [&](const std::vector<std::string>& lines, const std::string& answer) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return host.Write(text + "echo " + answer + "\n") && HostSaw("[consoleoutput] " + answer);
  };
  ASSERT_TRUE(send({"Renderer/ResourceManager/CreateMaterial foo", "enter Renderer", "enter ResourceManager",
                    "enter foo", "*/Renderer/ResourceManager/DestroyMaterial foo"},
                   "material"))
      << Report();
  ASSERT_TRUE(send({"root", "enter Renderer", "*/reset"}, "reset")) << Report();
  ASSERT_TRUE(send({"screensize 40000 40000"}, "huge")) << Report();
  ASSERT_TRUE(send({"screensize 1e10 1e10"}, "vast")) << Report();
  ASSERT_TRUE(send({"screensize -5 -5", "screensize nan nan"}, "refused")) << Report();
  const std::string output = HostOutput();
  EXPECT_NE(output.find("Warning: Cannot set screen size '-5 x -5'. A size is a number of 0 or more."),
            std::string::npos);
  EXPECT_NE(output.find("Warning: Cannot set screen size 'nan x nan'. A size is a number of 0 or more."),
            std::string::npos);
  // The window is as large as the display allows, and no larger.
  sWindowRect window;
  ASSERT_TRUE(FindTopLevelWindow("Kestrova: Velloran", window));
  EXPECT_LE(window.width, 1280);
  EXPECT_LE(window.height, 1024);

  ASSERT_TRUE(host.Write("quit\n"));
  EXPECT_EQ(game.Wait(), 0) << Report();
  EXPECT_EQ(host.Wait(), 0) << Report();
}

// The game starts at its menus: the brand and legal screens, behind which
// the main menu's background level loads (its states are the headless
// tests'), then the main menu uncovers over that level's field under its
// sky, its ground and grass lit by the world's light.
TEST_F(KestrovaRunTest, TheMainMenuOpensInFrontOfItsBackgroundsField) {
  // A player who has played before: the main menu opens for them at once.
  std::ofstream(root + "/data/OrvaneGames/Kestrova/profile0.tsc", std::ios::binary) << "sp \"PlayerName\" \"Ann\"\r\n";
  std::ofstream(root + "/data/OrvaneGames/Kestrova/config.tsc", std::ios::binary)
      << "fullscreen 0\r\nLastProfile profile0\r\n";
  ASSERT_NO_FATAL_FAILURE(StartGame());
  sWindowRect window;
  ASSERT_TRUE(WaitUntil([&] { return FindTopLevelWindow("Kestrova: Velloran", window); })) << Report();
  std::vector<uint32_t> screen;
  int32_t width = 0, height = 0;
  // The share of the window's pixels that pass the test, in percent.
  const auto share = [&](auto test) {
    int64_t n = 0, all = 0;
    for (int32_t y = std::max(window.y, 0); y < std::min(window.y + window.height, height); y += 2)
      for (int32_t x = std::max(window.x, 0); x < std::min(window.x + window.width, width); x += 2, ++all)
        n += test(screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    return all > 0 ? static_cast<int>(n * 100 / all) : 0;
  };
  const auto grass = [](uint32_t p) { return Green(p) > Red(p) + 12 && Green(p) > Blue(p) + 12 && Green(p) > 60; };
  // Light that fails blows the field out to white.
  const auto washed = [](uint32_t p) { return Red(p) > 235 && Green(p) > 235 && Blue(p) > 235; };
  // The main menu's bottom bar: brown across the window's foot.
  const auto bar = [&] {
    int64_t n = 0, all = 0;
    for (int32_t y = window.y + window.height * 15 / 16; y < std::min(window.y + window.height, height); ++y)
      for (int32_t x = std::max(window.x, 0); x < std::min(window.x + window.width, width); x += 2, ++all) {
        const uint32_t p = screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        n += Red(p) > Green(p) + 15 && Green(p) > Blue(p) + 15;
      }
    return all > 0 ? static_cast<int>(n * 100 / all) : 0;
  };
  // The field shows through the legal screen once the background has loaded.
  EXPECT_TRUE(WaitUntil([&] { return CaptureScreen(screen, width, height) && share(grass) > 5; }))
      << "grass " << share(grass) << "%" << Report();
  // Then the main menu slides in, and its white cover lifts over 3 s: until
  // the field shows through it unwashed, or the wait gives up with the
  // picture that shows why.
  EXPECT_TRUE(WaitUntil([&] {
    return CaptureScreen(screen, width, height) && bar() > 50 && share(grass) > 5 && share(washed) < 10;
  })) << "the main menu's bar over the lit field, its white cover gone" << Report();
  fs::create_directories(TESK_PICTURES);
  const std::string picture = std::string(TESK_PICTURES) + "/kestrova_main_menu.png";
  ASSERT_TRUE(WritePng(picture, screen, width, height)) << picture;
  EXPECT_GT(share(grass), 5) << "see " << picture;
  EXPECT_LT(share(washed), 10) << "the light falls on the field, not blinding it; see " << picture;
  EXPECT_GT(bar(), 50) << "see " << picture;
  const std::string log = ReadFile(root + "/game.err");
  EXPECT_EQ(log.find("Error"), std::string::npos) << Report();
  EXPECT_EQ(log.find("Body class"), std::string::npos) << "every entity of the world has its class";
}

// The editor host edits a world of the test's own: the editor wraps it, the
// host selects, moves and saves, and the frame with the grids and the
// editor's objects is looked at.
TEST_F(KestrovaRunTest, TheEditorHostEditsAWorldAndSavesIt) {
  const std::string world = "sp \"Width\" 300\r\n"
                            "\r\n"
                            "SpawnEntity \"wp_b\" \"WAYPOINT\"\r\n"
                            "SpawnEntity \"wp_a\" \"WAYPOINT\"\r\n"
                            "SpawnEntity \"wp_c\" \"WAYPOINT\"\r\n"
                            "SpawnEntity \"bush\" \"STATIC\"\r\n"
                            "\r\n"
                            "> \"wp_a\"\r\n\tConnectTo \"wp_b\"\r\n\tConnectTo \"wp_c\"\r\n\tsp \"Position\" 7 4 -2\r\n\t<\r\n"
                            "\r\n"
                            "> \"wp_b\"\r\n\tsp \"Position\" -7 -3 0\r\n\t<\r\n"
                            "\r\n"
                            "> \"wp_c\"\r\n\tsp \"Position\" 3 -6 0\r\n\t<\r\n"
                            "\r\n"
                            "> \"bush\"\r\n\tsp \"Model\" \"Worlds/bush\"\r\n\tsp \"Position\" -2 3 0\r\n\t<\r\n";
  std::ofstream(root + "/run/Data/Worlds/edtest.tsc", std::ios::binary) << world;
  std::ofstream(root + "/run/Data/Scripts/initeditor.tsc", std::ios::binary) << "echo editing\r\n";
  ASSERT_NO_FATAL_FAILURE(StartHostAndGame());
  cProcess& host = *this->host;
  cProcess& game = *this->game;
  ASSERT_TRUE(HostSaw("[consoleoutput] editing")) << Report();
  // The load queues its job at once: the edit mode comes while the world is
  // built, waits for it, and then wraps it.
  ASSERT_TRUE(host.Write("LoadWorld edtest\nEditor/EditMode 1\n"));
  ASSERT_TRUE(HostSaw("[treedata] wp_a")) << Report();
  // One line per wrapped entity, in name order: the last run of tree lines.
  std::vector<std::string> tree;
  {
    const std::string output = HostOutput();
    bool inRun = false;
    for (size_t at = 0, end; at < output.size(); at = end + 1) {
      end = output.find('\n', at);
      if (end == std::string::npos) end = output.size();
      const bool line = output.compare(at, 11, "[treedata] ") == 0;
      if (line && !inRun) tree.clear();
      if (line) tree.push_back(output.substr(at + 11, end - at - 11));
      inRun = line;
    }
  }
  EXPECT_TRUE(std::is_sorted(tree.begin(), tree.end())) << Report();
  for (const char* name : {"MainGrid", "SupportGrid", "bush", "wp_a", "wp_b", "wp_c"})
    EXPECT_NE(std::find(tree.begin(), tree.end(), name), tree.end()) << name << Report();
  EXPECT_EQ(std::find(tree.begin(), tree.end(), "Camera"), tree.end());
  EXPECT_EQ(std::find(tree.begin(), tree.end(), "SelectRayCast"), tree.end());

  // The material list, then the selection's properties.
  const size_t before = HostOutput().size();
  ASSERT_TRUE(host.Write("Editor/SelectEntity wp_a\n"));
  ASSERT_TRUE(HostSaw("[entityproperties] WAYPOINT")) << Report();
  const std::string selected = HostOutput().substr(before);
  const size_t materials = selected.find("[materiallist] "), properties = selected.find("[entityproperties] ");
  EXPECT_LT(materials, properties) << selected;
  const std::string head = "[entityproperties] wp_a\n[entityproperties] WAYPOINT\n";
  EXPECT_EQ(selected.compare(properties, head.size(), head), 0) << selected;
  EXPECT_EQ(selected.find("[entityproperties] sp \"Name\""), std::string::npos) << selected;

  // The editor's view from higher up: the grids' lines and the objects' markers, wp_a's arrows to the others.
  ASSERT_TRUE(host.Write("GameWorld/Camera/sp \"Position\" 0 0 -45\necho raised\n"));
  ASSERT_TRUE(HostSaw("[consoleoutput] raised")) << Report();
  sWindowRect window;
  ASSERT_TRUE(FindTopLevelWindow("Kestrova: Velloran", window)) << Report();
  std::vector<uint32_t> screen;
  int32_t width = 0, height = 0;
  const auto share = [&](auto test) {
    int64_t n = 0;
    for (int32_t y = std::max(window.y, 0); y < std::min(window.y + window.height, height); ++y)
      for (int32_t x = std::max(window.x, 0); x < std::min(window.x + window.width, width); ++x)
        n += test(screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    return n;
  };
  // The support grid's dark blue lines, the objects' green, orange and white.
  const auto gridBlue = [](uint32_t p) { return Blue(p) > Red(p) + 20 && Blue(p) > Green(p) + 20; };
  const auto marker = [](uint32_t p) {
    return (Green(p) > 200 && Red(p) > 90 && Blue(p) > 90 && Red(p) < 200) || (Red(p) > 200 && Green(p) > 90 && Blue(p) < 60);
  };
  EXPECT_TRUE(WaitUntil([&] {
    return CaptureScreen(screen, width, height) && share(gridBlue) > 500 && share(marker) > 20;
  })) << "grid " << share(gridBlue) << ", markers " << share(marker) << Report();
  fs::create_directories(TESK_PICTURES);
  const std::string picture = std::string(TESK_PICTURES) + "/kestrova_editor.png";
  ASSERT_TRUE(WritePng(picture, screen, width, height)) << picture;

  // Moved and saved: the world file holds the new place and nothing of the editor; the old bytes are kept.
  ASSERT_TRUE(host.Write("Editor/sep Position 12 34 -2\nSaveWorld edtest\necho saved\n"));
  ASSERT_TRUE(HostSaw("[consoleoutput] saved")) << Report();
  const std::string saved = ReadFile(root + "/run/Data/Worlds/edtest.tsc");
  const size_t block = saved.find("> \"wp_a\"");
  ASSERT_NE(block, std::string::npos) << saved;
  EXPECT_NE(saved.find("\tsp \"Position\" 12.0000000000 34.0000000000 -2.0000000000\r\n", block), std::string::npos)
      << saved;
  for (const char* editorOnly : {"MainGrid", "SupportGrid", "SelectRayCast", "EO_", "GRID", "MOUSERAYCAST"})
    EXPECT_EQ(saved.find(editorOnly), std::string::npos) << editorOnly << "\n" << saved;
  std::string backup;
  for (const fs::directory_entry& entry : fs::directory_iterator(root + "/run/Data/Worlds"))
    if (entry.path().filename().string().rfind("#edtest", 0) == 0) backup = ReadFile(entry.path().string());
  EXPECT_EQ(backup, world);

  // The host asks for the frame and keeps it as a picture.
  ASSERT_TRUE(host.Write("Editor/GetScreen\n"));
  ASSERT_TRUE(WaitUntil([&] { return HostOutput().find("[image ") != std::string::npos; })) << Report();
  const std::string output = HostOutput();
  const std::string line = output.substr(output.find("[image "), output.find('\n', output.find("[image ")) - output.find("[image "));
  EXPECT_NE(line.find("saved as " + root + "/image-1.png"), std::string::npos) << line;
  if (fs::exists(root + "/image-1.png")) fs::copy_file(root + "/image-1.png", std::string(TESK_PICTURES) + "/kestrova_editor_image.png", fs::copy_options::overwrite_existing);

  ASSERT_TRUE(host.Write("quit\n"));
  EXPECT_EQ(game.Wait(), 0) << Report();
  EXPECT_EQ(host.Wait(), 0) << Report();
  EXPECT_EQ(ReadFile(root + "/game.err").find("Error"), std::string::npos) << Report();
}

}  // namespace
