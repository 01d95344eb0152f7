// The game played by a person one look at a time: the game runs on the
// test's clock, which stands still between the commands a player gives
// through a pipe, so a player who needs long to decide (a tester taking
// notes, a program reading pictures) meets the game as a person who decides
// at once would, no faster. What the player sees is each look's picture;
// what the player does is point, click, type and wait. A person's pace is
// kept whatever the player asks: a click lands at least 1.5 s of the game's
// time after the look it answers, and at least 2 s after the click before.
//
// Plays only when TESK_HAND names a folder (and, optionally, TESK_HAND_SIZE
// a screen size such as 1024x768; 1280x1024 by default):
//   TESK_HAND=/tmp/hand xvfb-run -a build/tests/tests_gl --gtest_filter='HandPlayGlTest.*' &
//   tests/gl/hand.sh /tmp/hand look
// The folder gets the pipe `in`, the replies in `out` and the pictures.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "SightGame.h"

namespace {

constexpr float kReaction = 1.5f;   // from a look to the click that answers it
constexpr float kClickGap = 2.0f;   // from one click to the next

class HandPlayGlTest : public cSightGame {
 protected:
  // One line of the pipe, or false once it is closed for good.
  bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (true) {
      const ssize_t n = read(fd, &c, 1);
      if (n < 0) return false;
      if (n == 0) {
        // Nobody writes just now: the pipe stays ours (opened for writing
        // too), so wait for the next writer.
        usleep(20000);
        continue;
      }
      if (c == '\n') return true;
      if (c != '\r') line += c;
    }
  }

  void Reply(const std::string& text) {
    std::ofstream out(folder + "/out", std::ios::app);
    out << text << "\n";
  }

  // Game time passes until the click may land: the player's reaction to
  // the last look, and the gap after the last click.
  void ReactionTime() {
    float until = lastLook + kReaction;
    if (clicks > 0) until = std::max(until, lastClick + kClickGap);
    if (gameTime < until) {
      ASSERT_NO_FATAL_FAILURE(Wait(until - gameTime));
    }
  }

  std::string folder;
  float lastLook = -1e9f;
  int32_t looks = 0;
};

TEST_F(HandPlayGlTest, APersonPlaysOneLookAtATime) {
  const char* hand = std::getenv("TESK_HAND");
  if (!hand) GTEST_SKIP() << "a person's game plays with TESK_HAND naming a folder";
  folder = hand;
  int32_t width = 1280, height = 1024;
  if (const char* size = std::getenv("TESK_HAND_SIZE")) {
    ASSERT_EQ(std::sscanf(size, "%dx%d", &width, &height), 2);
  }
  ASSERT_TRUE(UseFullScreenOfSize(width, height, true));
  cPlatform bundle = GetPlatform();
  bundle.clock = &clock;
  SetPlatform(bundle);
  const std::string pipe = folder + "/in";
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
  // A first start: full screen at the desktop's size, no player yet.
  ASSERT_NO_FATAL_FAILURE(Start("screensize 0 0\r\nfullscreen 1\r\ncustomcursors 0\r\n"));
  const int fd = open(pipe.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  unseen = true;
  Reply("ready " + std::to_string(window.width) + "x" + std::to_string(window.height));
  std::string line;
  for (int32_t n = 1; ReadLine(fd, line); ++n) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::ostringstream said;
    if (verb == "look") {
      char file[32];
      std::snprintf(file, sizeof file, "look%04d", ++looks);
      const sSightFrame frame = Look();
      const std::string path = folder + "/" + file + ".png";
      ASSERT_TRUE(WritePng(path, frame.pixels, frame.width, frame.height)) << path;
      lastLook = gameTime;
      said << path;
    } else if (verb == "point") {
      float x = 0, y = 0;
      words >> x >> y;
      ASSERT_NO_FATAL_FAILURE(Point(x, y));
    } else if (verb == "click" || verb == "rclick") {
      float x = 0, y = 0;
      words >> x >> y;
      ASSERT_NO_FATAL_FAILURE(Point(x, y));
      ASSERT_NO_FATAL_FAILURE(ReactionTime());
      ASSERT_TRUE(PressButton(verb == "click" ? 1 : 3));
      lastClick = gameTime;
      ++clicks;
      ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
    } else if (verb == "wait") {
      float seconds = 0;
      words >> seconds;
      ASSERT_NO_FATAL_FAILURE(Wait(std::min(std::max(seconds, 0.0f), 60.0f)));
    } else if (verb == "type") {
      std::string text;
      std::getline(words >> std::ws, text);
      ASSERT_NO_FATAL_FAILURE(Type(text));
    } else if (verb == "key") {
      std::string name;
      words >> name;
      ASSERT_TRUE(PressKey(name.c_str())) << name;
      ASSERT_NO_FATAL_FAILURE(Wait(2 * kFrame));
    } else if (verb == "quit") {
      Reply("ok " + std::to_string(n) + " t=" + std::to_string(gameTime));
      break;
    } else {
      said << "unknown: " << line;
    }
    char at[32];
    std::snprintf(at, sizeof at, " t=%.2f", gameTime);
    Reply("ok " + std::to_string(n) + at + (said.str().empty() ? "" : " " + said.str()));
  }
  close(fd);
  unlink(pipe.c_str());
}

}  // namespace
