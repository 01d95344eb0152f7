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
  // The menu's states, as the menu numbers them.
  static constexpr int kStateBrand = 1;
  static constexpr int kStateMain = 5;
  static constexpr int kStateMap = 6;
  static constexpr int kStateResults = 7;
  static constexpr int kStateCreatePlayer = 14;
  static constexpr int kStateMission = 15;
  // The HUD's modes after the day: idle over the results, the day over, and the verdict's eight seconds.
  static constexpr double kHudIdle = 0.0;
  static constexpr double kHudDayOver = 4.0;
  static constexpr double kHudEndOfDay = 5.0;
  // The share of the day's time the field must be simulated for its jar to be checked.
  static constexpr double kLivedShare = 0.9;
  // Fixed steps of the field after a move of the pointer before the next look or press.
  static constexpr int kPointerSteps = 5;
  // Where the host finds the menu and the HUD.
  static constexpr const char* kMenu = "Interface/MenuInterface";
  static constexpr const char* kHud = "Interface/GameInterface";

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
#ifdef TESK_SANITIZED
    // A sanitized game on software GL draws too few frames for a day played
    // in real time; the game's own start, host lines and quit run there.
    GTEST_SKIP() << "the day in real time is played in the normal build";
#endif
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
    // A user folder with nothing but the window's mode and size: no player,
    // no progress. The window is small, at the display's 5:4: a frame of
    // software GL on a busy machine must stay below the 0.2 s beyond which
    // the field stands still.
    user = root + "/data/OrvaneGames/Kestrova/";
    fs::create_directories(user);
    std::ofstream(user + "config.tsc", std::ios::binary) << "screensize 400 320\r\nfullscreen 0\r\n";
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
  // Until the next question's answer comes after that many whole frames of
  // the game, each with its events pumped and its update done, since the
  // call: a move of the pointer made before it has been seen and acted on.
  // The game reads the host's lines once a frame, in its event pump, so each
  // answer to a question asked after the last one's answer comes from a
  // later frame; the first may come from a frame whose pump ran before the
  // move reached it.
  bool WaitFrames(int frames) {
    for (int i = 0; i <= frames; ++i)
      if (!Answered({})) return false;
    return true;
  }
  // Until the field has simulated that many fixed steps of 0.01 s since a
  // frame that had seen the pointer's last move: the ray follows the pointer
  // a step after the move, and what lies under it is picked a step later.
  // The count is read from the second answer on, which comes from a frame
  // after the one whose pump may have missed the move. The lines, asked with
  // each look at the count, are answered as of the last. A frame longer than
  // 0.2 s is not simulated at all: on a machine too busy to draw the window
  // that fast this waits in vain, and says so.
  bool WaitSteps(int steps, const std::vector<std::string>& lines = {}, std::vector<std::string>* answer = nullptr) {
    if (!Answered({})) return false;
    const double from = Number("GameWorld", "Steps");
    if (std::isnan(from)) return false;
    std::vector<std::string> question{"GameWorld/pp Steps"};
    question.insert(question.end(), lines.begin(), lines.end());
    return WaitUntil([&] {
      const std::vector<std::string> got = Ask(question);
      if (got.empty() || got[0].rfind("Steps ", 0) != 0 || std::atof(got[0].c_str() + 6) < from + steps) return false;
      if (answer) answer->assign(got.begin() + 1, got.end());
      return true;
    });
  }
  // Until the menu is in the state with nothing of it gliding, zooming or
  // fading in: its widgets stand where a click finds them.
  bool WaitForMenu(int state, int seconds = kWaitSeconds) {
    return WaitUntil([&] {
      const auto p = Properties(kMenu, {"State", "AtRest"});
      return p.count("State") && std::atoi(p.at("State").c_str()) == state && p.count("AtRest") &&
             std::atoi(p.at("AtRest").c_str()) == 1;
    }, seconds);
  }
  // Until the game's frames have run that many seconds of its clock (the menu's, which runs in every frame).
  bool WaitGameSeconds(double seconds) {
    const double from = Number(kMenu, "Clock");
    return !std::isnan(from) && WaitUntil([&] { return Number(kMenu, "Clock") >= from + seconds; });
  }
  std::string MenuReport() {
    const auto p = Properties(kMenu, {"State", "AtRest", "TypedName"});
    std::string out = "\nmenu:";
    for (const auto& [name, value] : p) out += " " + name + " " + value;
    return out + "\nhud: Mode " + Text(kHud, "Mode") + Report();
  }
  // A press of the left button on a menu widget's middle.
  void ClickUnits(const double (&at)[2]) {
    const int32_t x = window.x + static_cast<int32_t>(std::lround(at[0] * window.width / kUnits));
    const int32_t y = window.y + static_cast<int32_t>(std::lround(at[1] * window.height / 1200.0));
    ASSERT_TRUE(MovePointer(x, y));
    ASSERT_TRUE(WaitFrames(1)) << "a frame of the game after the pointer's move" << Report();
    ASSERT_TRUE(PressButton(1));
  }
  // Each key, once the name entry holds the ones before it.
  void Type(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string name(1, keys[i]);
      ASSERT_TRUE(PressKey(name.c_str())) << name;
      ASSERT_TRUE(WaitUntil([&] { return Text(kMenu, "TypedName") == keys.substr(0, i + 1); }))
          << "the name entry holding \"" << keys.substr(0, i + 1) << "\"" << MenuReport();
    }
  }

  // The host's answer to the lines: what the game logged for them, up to the
  // echo that follows them. Lines that come while a world loads are dropped,
  // so they are sent again until the echo comes.
  std::vector<std::string> Ask(const std::vector<std::string>& lines, bool* answered = nullptr) {
    const std::string mark = "asked" + std::to_string(++asked);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    text += "echo " + mark + "\n";
    const std::string tail = "[consoleoutput] " + mark + "\n";
    size_t from = ReadFile(root + "/host.out").size();
    std::string output;
    const bool came = WaitUntil([&] {
      if (!host->Write(text)) return false;
      return WaitUntil([&] {
        output = ReadFile(root + "/host.out");
        return output.find(tail, from) != std::string::npos;
      }, 2);
    }, kWaitSeconds);
    if (answered) *answered = came;
    std::vector<std::string> out;
    if (!came) return out;
    const size_t end = output.find(tail, from);
    std::istringstream answer(output.substr(from, end - from));
    for (std::string line; std::getline(answer, line);)
      if (line.rfind("[consoleoutput] ", 0) == 0) out.push_back(line.substr(16));
    return out;
  }
  bool Answered(const std::vector<std::string>& lines) {
    bool answered = false;
    Ask(lines, &answered);
    return answered;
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
    // The ray follows the pointer in the steps after the move is seen.
    std::vector<std::string> lines;
    if (!WaitSteps(kPointerSteps, {"GameWorld/Camera/pp Position", "GameWorld/GameRayCast/pp Position"}, &lines))
      return false;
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
    // Pressed once the field has seen the pointer come there and picked what lies under it.
    return WaitSteps(kPointerSteps) && PressButton(button);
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

  // The host tool comes after the start, so that the game opens its menus as for a player.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(root + "/game.err").find("Application initialized.") != std::string::npos; }))
      << "the game's start" << Report();
  host = std::make_unique<cProcess>(std::vector<std::string>{TESK_HOST_TOOL, "--until-disconnect", "--seconds", "900",
                                                             "--pictures", root},
                                    root, environment, root + "/host", true);
  ASSERT_TRUE(host->IsStarted());
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(root + "/host.err").find("listening") != std::string::npos; }));
  ASSERT_FALSE(Ask({"echo linked"}).empty()) << Report();
  // The brand screen, once the start's fade from black (two seconds of the
  // menu's clock) is over; a game slow to link shows a later screen instead.
  ASSERT_TRUE(WaitUntil([&] {
    const auto p = Properties(kMenu, {"State", "Clock"});
    if (!p.count("State") || !p.count("Clock")) return false;
    const int state = std::atoi(p.at("State").c_str());
    return state > kStateBrand || (state == kStateBrand && std::atof(p.at("Clock").c_str()) >= 2.0);
  })) << "the brand screen" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("1_brand"));
  // The legal screen, then the name entry over the menu's field as it loads.
  // The menu's background level is in once its grass is.
  ASSERT_TRUE(WaitUntil([&] { return !Children("FOLIAGECONTROL").empty(); })) << Report();
  // The legal screen's 4 s, then the name entry's panel comes in.
  ASSERT_TRUE(WaitForMenu(kStateCreatePlayer)) << "the name entry, come to rest" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("2_create_player"));

  // The name typed and Enter: the player's file, and the main menu.
  ASSERT_NO_FATAL_FAILURE(Type("Ann"));
  ASSERT_NO_FATAL_FAILURE(Shoot("2_name_typed"));
  ASSERT_TRUE(PressKey("Return"));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(user + "profile0.tsc").find("\"Ann\"") != std::string::npos; }))
      << Report();
  // The configuration is written after the player's file, a moment later on a slow build.
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFile(user + "config.tsc").find("LastProfile profile0") != std::string::npos; }))
      << ReadFile(user + "config.tsc");
  ASSERT_TRUE(WaitForMenu(kStateMain)) << "the main menu, its flowers in" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("3_main_menu"));

  // PLAY: the map zooms in; the first level's marker starts it.
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kPlay));
  ASSERT_TRUE(WaitForMenu(kStateMap)) << "the map, zoomed in with its markers" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("4_map"));
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kFirstLevel));
  // The first level's field is in once its seed bags are; the day has begun once the hive's bee is out.
  ASSERT_TRUE(WaitUntil([&] { return !Numbers("GameWorld/seedbag_0", "Position").empty(); })) << Report();
  ASSERT_TRUE(WaitUntil([&] { return !Children("BUG").empty(); })) << "the hive's bee" << Report();
  ASSERT_TRUE(WaitForMenu(kStateMission)) << "the menu's panels gone from the field" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("5_field_before"));
  // How far the field is simulated while the day's clock runs: a frame
  // longer than 0.2 s counts on the clock but is not simulated.
  const auto simulated = [&] {
    return std::pair<double, double>{Number("GameWorld", "Steps") * 0.01, Number(kMenu, "Clock")};
  };
  const auto dayFrom = simulated();

  // Plant: the bag the first level fills, then three places.
  const std::vector<std::string> places = Children("FLOWER");
  ASSERT_GE(places.size(), 3u) << Report();
  std::vector<std::string> planted;
  for (const std::string& place : places) {
    if (planted.size() == 3) break;
    ASSERT_TRUE(ClickEntity("seedbag_1")) << Report();
    // The seed's kind is set by a job: a place that is hit is planted a few frames later.
    if (ClickEntity(place) && WaitUntil([&] { return Number("GameWorld/" + place, "Save_State") >= 1.0; }, 20))
      planted.push_back(place);
  }
  ASSERT_EQ(planted.size(), 3u) << Report();
  // The seed let go of with the right button.
  ASSERT_TRUE(ClickEntity(planted[0], 3));

  // Then each flower's needs as they come: water, and the nectar into a jar.
  // A jar is full when it holds its five portions: the order's and the mix jar alike.
  // The mix jar pays and empties a few seconds after it is full, and a
  // busy machine can ask less often than that: one seen holding fewer
  // portions than before has been full in between, since nothing else
  // empties it.
  double mixBefore = 0.0;
  const auto jarFull = [&] {
    std::vector<std::string> lines;
    for (const char* jar : {"jar_1", "jar_2", "jar_3", "jar_mix"})
      lines.push_back(std::string("GameWorld/") + jar + "/pp Save_DiscreteLevel");
    std::vector<double> levels;
    for (const std::string& line : Ask(lines))
      if (line.rfind("Save_DiscreteLevel ", 0) == 0) levels.push_back(std::atof(line.c_str() + 19));
    for (const double level : levels)
      if (level >= 5.0) return true;
    // The mix jar's answer is the last, when every jar answered.
    if (levels.size() != lines.size()) return false;
    const bool emptied = levels.back() < mixBefore;
    mixBefore = levels.back();
    return emptied;
  };
  // The day is over once the HUD has left its day for the verdict, the day's
  // end or the results.
  const auto dayOver = [&] {
    const double mode = Number(kHud, "Mode");
    return mode == kHudEndOfDay || mode == kHudDayOver || mode == kHudIdle;
  };
  bool shotDuring = false, filled = false;
  ASSERT_TRUE(WaitUntil([&] {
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
      if (jarFull()) return filled = true;
      if (nectar && !shotDuring) {
        Shoot("6_field_during");
        shotDuring = true;
      }
      if (dayOver()) return true;
    }
    return (filled = jarFull()) || dayOver();
  }, kDaySeconds + kWaitSeconds)) << "a full jar or the day's end" << MenuReport();
  const auto dayTo = simulated();
  const double share = (dayTo.first - dayFrom.first) / (dayTo.second - dayFrom.second);
  std::printf("The field was simulated for %.0f%% of the day's time.\n", 100.0 * share);
  // The bees fill a jar within a day the field lives through; on a machine
  // too busy to draw most frames within 0.2 s they get only part of it.
  if (share >= kLivedShare)
    EXPECT_TRUE(filled) << Report();
  else
    std::printf("Too little of the day was simulated for the jar to be checked.\n");
  ASSERT_NO_FATAL_FAILURE(Shoot("7_field_after"));

  // The day's end: the verdict over the field, then the results.
  ASSERT_TRUE(WaitUntil(dayOver, kDaySeconds + kWaitSeconds)) << "the day's end" << MenuReport();
  if (Number(kHud, "Mode") == kHudEndOfDay) {
    // The verdict's words fade in over a second of the game's own clock.
    ASSERT_TRUE(WaitGameSeconds(1.5)) << "a second and a half of the game's clock" << MenuReport();
    ASSERT_NO_FATAL_FAILURE(Shoot("8_verdict"));
  } else {
    // Its eight seconds went by while the last flower was tended.
    std::printf("The verdict had gone by: no picture of it.\n");
  }
  ASSERT_TRUE(WaitForMenu(kStateResults)) << "the results, come to rest" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("9_results"));
  ASSERT_NO_FATAL_FAILURE(ClickUnits(kResultsOk));
  ASSERT_TRUE(WaitForMenu(kStateMap)) << "the map again" << MenuReport();
  ASSERT_NO_FATAL_FAILURE(Shoot("10_map_again"));
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(user + "profile0.tsc").find("MissionInProgress 0") != std::string::npos; }))
      << ReadFile(user + "profile0.tsc");

  // The game's log names no missing file.
  const std::string log = ReadFile(root + "/game.err");
  EXPECT_EQ(log.find("not found"), std::string::npos) << Report();
  EXPECT_EQ(log.find("Error"), std::string::npos) << Report();
  // Nor any warning.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("Warning: "), std::string::npos) << line;
  }
  for (const std::string& picture : pictures) std::printf("picture: %s\n", picture.c_str());
}

}  // namespace
