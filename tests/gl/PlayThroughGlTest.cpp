// The built game played as a new player plays it, by pointer clicks and keys
// alone on the display: from a run folder laid out as the play script lays
// it out and an empty user folder, the brand screen, the name entry, the main
// menu, the map, and the first level: seeds planted, watered, nectar
// gathered into a jar, the day's verdict, its results, and the map again.
// Where the field's things lie on the screen is worked out from the picking
// ray, which the host tool reads from the running game; each screen is kept
// as a picture.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "PngWriter.h"
#include "XDisplayProbe.h"

namespace {

namespace fs = std::filesystem;

struct sPoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

sPoint Minus(const sPoint& a, const sPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
sPoint Scale(const sPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
sPoint Sum(const sPoint& a, const sPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Det(const sPoint& a, const sPoint& b, const sPoint& c) {
  return a.x * (b.y * c.z - b.z * c.y) - b.x * (a.y * c.z - a.z * c.y) + c.x * (a.y * b.z - a.z * b.y);
}

class PlayThroughGlTest : public ::testing::Test {
 protected:
  // The menu's widgets, in interface units on a window 1500 units across
  // (the display's 5:4): where the layout puts their middles once they have
  // come to rest.
  static constexpr double kUnits = 1500.0;
  static constexpr double kPlay[2] = {895.0, 610.0};
  static constexpr double kFirstLevel[2] = {42.8, 971.0};
  static constexpr double kResultsOk[2] = {752.0, 858.0};
  static constexpr double kMapMenu[2] = {140.0, 40.0};
  // The test's day: as the shipped one, shorter.
  static constexpr int kDaySeconds = 150;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    const std::string build = TESK_BUILD_FOLDER;
    ASSERT_TRUE(fs::exists(build + "/Data/Scripts/Levels/level_1_01.tsc")) << "the gamedata target makes it";
    std::string pattern = (fs::temp_directory_path() / "kestrova-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // The run folder as the play script leaves it: the data, and the brand picture beside it.
    fs::create_directories(root + "/run");
    fs::copy(build + "/Data", root + "/run/Data", fs::copy_options::recursive);
    if (fs::exists(build + "/screenbranding"))
      fs::copy(build + "/screenbranding", root + "/run/screenbranding", fs::copy_options::recursive);
    ShortenDay(root + "/run/Data/Scripts/Levels/level_1_01.tsc");
    // A user folder with nothing but the window mode: no player, no progress.
    user = root + "/data/OrvaneGames/Kestrova/";
    fs::create_directories(user);
    std::ofstream(user + "config.tsc", std::ios::binary) << "fullscreen 0\r\n";
    environment = RunEnvironment(root);
    fs::create_directories(TESK_PICTURES);
  }
  void TearDown() override {
    game.reset();
    host.reset();
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }

  // The shipped level with a day of kDaySeconds: a real run's clock cannot be sped up.
  static void ShortenDay(const std::string& path) {
    std::string text = ReadFile(path), out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("sp \"DayTime\"", 0) == 0) line = "sp \"DayTime\" " + std::to_string(kDaySeconds) + "\r";
      out += line + "\n";
    }
    std::ofstream(path, std::ios::binary) << out;
  }

  std::string Report() const {
    return "\nhost:\n" + ReadFile(root + "/host.out").substr(0, 4000) + ReadFile(root + "/host.err") + "\ngame:\n" +
           ReadFile(root + "/game.err").substr(0, 4000);
  }

  // The screen as it is now, kept under the name.
  void Shoot(const std::string& name) {
    std::vector<uint32_t> screen;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(CaptureScreen(screen, width, height));
    const std::string picture = std::string(TESK_PICTURES) + "/playthrough_" + name + ".png";
    ASSERT_TRUE(WritePng(picture, screen, width, height)) << picture;
    pictures.push_back(picture);
  }
  static void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000.0)));
  }
  // A press of the left button on a menu widget's middle.
  void ClickUnits(const double (&at)[2]) {
    const int32_t x = window.x + static_cast<int32_t>(std::lround(at[0] * window.width / kUnits));
    const int32_t y = window.y + static_cast<int32_t>(std::lround(at[1] * window.height / 1200.0));
    ASSERT_TRUE(MovePointer(x, y));
    Sleep(0.3);
    ASSERT_TRUE(PressButton(1));
    Sleep(0.3);
  }
  void Type(const std::string& keys) {
    for (const char c : keys) {
      const std::string name(1, c);
      ASSERT_TRUE(PressKey(name.c_str())) << name;
      Sleep(0.1);
    }
  }

  // The host's answer to the lines: what the game logged for them, up to the
  // echo that follows them. Lines that come while a world loads are dropped,
  // so they are sent again until the echo comes.
  std::vector<std::string> Ask(const std::vector<std::string>& lines) {
    const std::string mark = "asked" + std::to_string(++asked);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    text += "echo " + mark + "\n";
    const std::string tail = "[consoleoutput] " + mark + "\n";
    size_t from = ReadFile(root + "/host.out").size();
    std::string output;
    const bool answered = WaitUntil([&] {
      if (!host->Write(text)) return false;
      return WaitUntil([&] {
        output = ReadFile(root + "/host.out");
        return output.find(tail, from) != std::string::npos;
      }, 2);
    }, 60);
    std::vector<std::string> out;
    if (!answered) return out;
    const size_t end = output.find(tail, from);
    std::istringstream answer(output.substr(from, end - from));
    for (std::string line; std::getline(answer, line);)
      if (line.rfind("[consoleoutput] ", 0) == 0) out.push_back(line.substr(16));
    return out;
  }
  // A property's values (pp), or its text; empty when there is none.
  std::vector<double> Numbers(const std::string& module, const std::string& property) {
    for (const std::string& line : Ask({module + "/pp " + property})) {
      if (line.rfind(property + " ", 0) != 0) continue;
      std::istringstream values(line.substr(property.size()));
      std::vector<double> out;
      for (double v; values >> v;) out.push_back(v);
      return out;
    }
    return {};
  }
  // Several properties of a module in one question: each one's text after its name.
  std::map<std::string, std::string> Properties(const std::string& module, const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const std::string& name : names) lines.push_back(module + "/pp " + name);
    std::map<std::string, std::string> out;
    for (const std::string& line : Ask(lines)) {
      for (const std::string& name : names)
        if (line.rfind(name, 0) == 0 && (line.size() == name.size() || line[name.size()] == ' '))
          out[name] = line.size() > name.size() ? line.substr(name.size() + 1) : "";
    }
    return out;
  }
  std::string Text(const std::string& module, const std::string& property) {
    for (const std::string& line : Ask({module + "/pp " + property}))
      if (line.rfind(property, 0) == 0) return line.size() > property.size() ? line.substr(property.size() + 1) : "";
    return "<none>";
  }
  double Number(const std::string& module, const std::string& property) {
    const std::vector<double> v = Numbers(module, property);
    return v.empty() ? NAN : v[0];
  }
  static sPoint AsPoint(const std::vector<double>& v) { return v.size() >= 3 ? sPoint{v[0], v[1], v[2]} : sPoint{}; }

  // From the camera's place to the near end of the picking ray, with the
  // pointer at the screen point: the ray's direction, in step with the camera.
  bool RayAt(double x, double y, sPoint& camera, sPoint& direction) {
    if (!MovePointer(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)))) return false;
    Sleep(0.15);
    const std::vector<std::string> lines = Ask({"GameWorld/Camera/pp Position", "GameWorld/GameRayCast/pp Position"});
    std::vector<sPoint> points;
    for (const std::string& line : lines) {
      if (line.rfind("Position ", 0) != 0) continue;
      std::istringstream values(line.substr(9));
      sPoint p;
      values >> p.x >> p.y >> p.z;
      points.push_back(p);
    }
    if (points.size() != 2) return false;
    camera = points[0];
    direction = Minus(points[1], camera);
    return true;
  }
  // The screen point whose ray runs through the world point. The ray's
  // direction is affine in the pointer's place (the camera's aim through the
  // screen); three rays give it, and the camera, which glides after the
  // pointer, is caught up with by aiming again from the new place.
  bool Aim(const sPoint& at, double& x, double& y) {
    x = window.x + window.width / 2.0;
    y = window.y + window.height / 2.0;
    for (int round = 0; round < 4; ++round) {
      sPoint c, d0, d1, d2, unused;
      const double step = 24.0;
      if (!RayAt(x, y, c, d0) || !RayAt(x + step, y, unused, d1) || !RayAt(x, y + step, unused, d2)) return false;
      const sPoint ax = Scale(Minus(d1, d0), 1.0 / step), ay = Scale(Minus(d2, d0), 1.0 / step);
      const sPoint a0 = Minus(d0, Sum(Scale(ax, x), Scale(ay, y)));
      // at - c = l (a0 + px ax + py ay): solved for l, l px and l py.
      const sPoint r = Minus(at, c);
      const double det = Det(a0, ax, ay);
      if (std::fabs(det) < 1e-12) return false;
      const double l = Det(r, ax, ay) / det, lx = Det(a0, r, ay) / det, ly = Det(a0, ax, r) / det;
      if (l <= 0.0) return false;
      const double nx = lx / l, ny = ly / l;
      const bool settled = std::fabs(nx - x) < 3.0 && std::fabs(ny - y) < 3.0;
      x = nx;
      y = ny;
      if (x < window.x || y < window.y || x >= window.x + window.width || y >= window.y + window.height) return false;
      if (settled) return true;
    }
    return true;
  }
  bool ClickWorld(const sPoint& at, int32_t button = 1) {
    double x, y;
    if (!Aim(at, x, y)) return false;
    if (!MovePointer(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)))) return false;
    Sleep(0.3);
    return PressButton(button);
  }

  // The world's children in their order, as (name, type).
  std::vector<std::pair<std::string, std::string>> Modules() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : Ask({"GameWorld/lm"})) {
      const size_t open = line.rfind('[');
      if (line.size() < 4 || line[0] != ' ' || open == std::string::npos || line.back() != ']') continue;
      out.emplace_back(line.substr(1, open - 1), line.substr(open + 1, line.size() - open - 2));
    }
    return out;
  }
  std::vector<std::string> Children(const std::string& type) {
    std::vector<std::string> out;
    for (const auto& [name, kind] : Modules())
      if (kind == type) out.push_back(name);
    return out;
  }
  // The detector sphere a hand points at: the one nearest the flower, or
  // nearest the item's coin, which hangs straight above the item's own place.
  bool DetectorOf(const std::string& entity, sPoint& at) {
    const auto modules = Modules();
    std::string type;
    for (const auto& [name, kind] : modules)
      if (name == entity) type = kind;
    const std::string where = type == "ITEM" ? "GameWorld/" + entity + "/props.coin_a" : "GameWorld/" + entity;
    const std::vector<double> home = Numbers(where, "Position");
    if (home.size() < 3) return false;
    // Every sphere's place in one question: the answers come in the order asked.
    std::vector<std::string> lines;
    for (const auto& [name, kind] : modules)
      if (kind == "MOUSEDETECTORSPHERE") lines.push_back("GameWorld/" + name + "/pp Position");
    double best = 1e30;
    for (const std::string& line : Ask(lines)) {
      if (line.rfind("Position ", 0) != 0) continue;
      std::istringstream values(line.substr(9));
      sPoint p;
      values >> p.x >> p.y >> p.z;
      const double d = (p.x - home[0]) * (p.x - home[0]) + (p.y - home[1]) * (p.y - home[1]);
      if (d < best) {
        best = d;
        at = p;
      }
    }
    return best < 4.0;
  }
  bool ClickEntity(const std::string& entity, int32_t button = 1) {
    sPoint at;
    return DetectorOf(entity, at) && ClickWorld(at, button);
  }

  std::string root;
  std::string user;
  std::vector<std::string> environment;
  std::unique_ptr<cProcess> host;
  std::unique_ptr<cProcess> game;
  sWindowRect window;
  std::vector<std::string> pictures;
  int asked = 0;
};

TEST_F(PlayThroughGlTest, ANewPlayerPlaysTheFirstDayByPointerAndKeysFromTheBrandScreenToTheMapAgain) {
  game = std::make_unique<cProcess>(std::vector<std::string>{TESK_KESTROVA}, root + "/run", environment,
                                    root + "/game", false);
  ASSERT_TRUE(game->IsStarted());
  ASSERT_TRUE(WaitUntil([&] { return FindTopLevelWindow("Kestrova: Velloran", window); })) << Report();
  ASSERT_NEAR(window.width * 1200.0 / window.height, kUnits, 1.0) << "the display's 5:4 window";

  // The brand screen, then the legal screen over the menu's field as it loads.
  Sleep(2.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("1_brand"));
  // The host tool comes after the start, so that the game opens its menus as for a player.
  host = std::make_unique<cProcess>(std::vector<std::string>{TESK_HOST_TOOL, "--until-disconnect", "--seconds", "900",
                                                             "--pictures", root},
                                    root, environment, root + "/host", true);
  ASSERT_TRUE(host->IsStarted());
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(root + "/host.err").find("listening") != std::string::npos; }));
  ASSERT_FALSE(Ask({"echo linked"}).empty()) << Report();
  // The menu's background level is in once its grass is.
  ASSERT_TRUE(WaitUntil([&] { return !Children("FOLIAGECONTROL").empty(); })) << Report();
  // The legal screen's 4 s, then the name entry's panel comes in.
  Sleep(10.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("2_create_player"));

  // The name typed and Enter: the player's file, and the main menu.
  ASSERT_NO_FATAL_FAILURE(Type("Ann"));
  Sleep(0.5);
  ASSERT_NO_FATAL_FAILURE(Shoot("2_name_typed"));
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(user + "profile0.tsc").find("\"Ann\"") != std::string::npos; }, 20))
      << Report();
  // The configuration is written after the player's file, a moment later on a slow build.
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(user + "config.tsc").find("LastProfile profile0") != std::string::npos; }, 20))
      << ReadFile(user + "config.tsc");
  Sleep(3.5);
  ASSERT_NO_FATAL_FAILURE(Shoot("3_main_menu"));

  // PLAY: the map zooms in; the first level's marker starts it.
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kPlay));
  Sleep(3.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("4_map"));
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kFirstLevel));
  // The first level's field is in once its seed bags are; the day has begun once the hive's bee is out.
  ASSERT_TRUE(WaitUntil([&] { return !Numbers("GameWorld/seedbag_0", "Position").empty(); })) << Report();
  ASSERT_TRUE(WaitUntil([&] { return !Children("BUG").empty(); }, 60)) << Report();
  const auto dayStart = std::chrono::steady_clock::now();
  Sleep(1.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("5_field_before"));

  // Plant: the bag of the first kind, then three places.
  const std::vector<std::string> places = Children("FLOWER");
  ASSERT_GE(places.size(), 3u) << Report();
  std::vector<std::string> planted;
  for (const std::string& place : places) {
    if (planted.size() == 3) break;
    ASSERT_TRUE(ClickEntity("seedbag_0")) << Report();
    if (ClickEntity(place) && WaitUntil([&] { return Number("GameWorld/" + place, "Save_State") >= 1.0; }, 3))
      planted.push_back(place);
  }
  ASSERT_EQ(planted.size(), 3u) << Report();
  // The seed let go of with the right button.
  ASSERT_TRUE(ClickEntity(planted[0], 3));

  // Then each flower's needs as they come: water, and the nectar into a jar.
  // A jar is full when it holds its five portions: the order's and the mix jar alike.
  const auto jarFull = [&] {
    std::vector<std::string> lines;
    for (const char* jar : {"jar_1", "jar_2", "jar_3", "jar_mix"})
      lines.push_back(std::string("GameWorld/") + jar + "/pp Save_DiscreteLevel");
    for (const std::string& line : Ask(lines))
      if (line.rfind("Save_DiscreteLevel ", 0) == 0 && std::atof(line.c_str() + 19) >= 5.0) return true;
    return false;
  };
  bool shotDuring = false;
  const bool filled = WaitUntil([&] {
    for (const std::string& place : planted) {
      auto p = Properties("GameWorld/" + place, {"Save_State", "Save_WorkerBeeID", "Save_WaterMidTimer",
                                                 "Save_WaterTimer", "Save_CompostLeft", "Save_NectarID"});
      const auto number = [&](const char* name) { return p.count(name) ? std::atof(p[name].c_str()) : -1.0; };
      const double state = number("Save_State");
      const bool free = p.count("Save_WorkerBeeID") && p["Save_WorkerBeeID"].empty();
      const bool thirsty = number("Save_WaterMidTimer") == 0.0 && number("Save_WaterTimer") > 0.0 &&
                           number("Save_CompostLeft") == 0.0 && state >= 2.0 && state <= 5.0;
      const bool nectar = state == 4.0 && p.count("Save_NectarID") && !p["Save_NectarID"].empty();
      if (free && (thirsty || nectar)) ClickEntity(place);
      if (jarFull()) return true;
      if (nectar && !shotDuring) {
        Shoot("6_field_during");
        shotDuring = true;
      }
    }
    return jarFull();
  }, kDaySeconds);
#ifndef TESK_SANITIZED
  EXPECT_TRUE(filled) << Report();
#else
  // Sanitized, the game's frames come too slowly for the bees to fill a jar
  // within the day; the rest of the run is checked all the same.
  static_cast<void>(filled);
#endif
  ASSERT_NO_FATAL_FAILURE(Shoot("7_field_after"));

  // The day's end: the verdict over the field, then the results.
  std::this_thread::sleep_until(dayStart + std::chrono::seconds(kDaySeconds + 3));
  ASSERT_NO_FATAL_FAILURE(Shoot("8_verdict"));
  Sleep(9.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("9_results"));
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kResultsOk));
  Sleep(3.0);
  ASSERT_NO_FATAL_FAILURE(Shoot("10_map_again"));
  EXPECT_NE(ReadFile(user + "profile0.tsc").find("MissionInProgress 0"), std::string::npos);

  // The game's log names no missing file.
  const std::string log = ReadFile(root + "/game.err");
  EXPECT_EQ(log.find("not found"), std::string::npos) << Report();
  EXPECT_EQ(log.find("Error"), std::string::npos) << Report();
  // Nor any warning. Two are still known: a text widget hands its font's
  // picture back as it goes, and a second start looks up a material of no name.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Cannot release texture 'Fonts/menufont_01'. Not managed.") != std::string::npos ||
        line.find("Material '' not found.") != std::string::npos)
      continue;
    EXPECT_EQ(line.find("Warning: "), std::string::npos) << line;
  }
  for (const std::string& picture : pictures) std::printf("picture: %s\n", picture.c_str());
}

}  // namespace
