/*
 * Starts the real host tool as a separate process, plays the game's part over a real socket link,
 * and then checks the tool's exit code and the files it wrote. The two sides meet in a temporary
 * folder, given to the tool on its command line and to the link in its constructor. A test must
 * wait for the tool to listen before it sends, and for its exit before it compares the output,
 * which may be incomplete until then.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cTempFolder.h"
#include "platform/posix/cPosixHostLinkService.h"

// POSIX leaves it to the program to declare this; it hands the test's own environment on to the
// tool.
extern char** environ;

namespace {

// How long the test waits at most for the tool to start, answer or end: it
// is another process, which a busy machine may keep waiting for seconds; each
// wait ends as soon as what it waits for has come.
constexpr int kPatienceMs = 60000;

// The host tool run as a person would run it, its output in a file.
class cHostTool {
 public:
  // Takes the arguments by value because argv points into these strings, which must stay alive and
  // in place until the spawn has returned.
  cHostTool(const cTempFolder& temp, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {TESK_HOST_TOOL, "--folder", temp.Path()});
    std::vector<char*> argv;
    // Pointers are taken only after the insertion above, which may move the strings.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Empty standard input keeps the tool off the terminal. Output and errors go to separate
    // files, so the output can be compared exactly and the errors shown when a check fails.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (temp / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (temp / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed spawn leaves the process id unspecified, so it is set back to -1; Wait then returns
    // -1 and the destructor does nothing.
    if (posix_spawn(&m_Pid, argv[0], &files, nullptr, argv.data(), environ) != 0) m_Pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  // A failed ASSERT leaves the test early with the tool still running. Killing it frees the
  // folder's socket, and waiting for it afterwards keeps it from staying behind as a zombie.
  ~cHostTool() {
    if (m_Pid > 0) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, nullptr, 0);
    }
  }
  // The exit code, or -1 when it has not ended within the patience.
  int Wait() {
    for (int tries = 0; m_Pid > 0 && tries < kPatienceMs / 10; ++tries) {
      int status = 0;
      if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        // The process is reaped and its id may be given to another one, so the destructor must no
        // longer send a signal to it.
        m_Pid = -1;
        // A tool ended by a signal has no exit code and gives -1 as well.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t m_Pid = -1;
};

// The tool listens a moment after it starts.
bool WaitForHost(cHostLinkService& link) {
  for (int tries = 0; tries < kPatienceMs / 10; ++tries) {
    if (link.IsHostRunning()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The text returned when nothing came lets the caller's comparison fail with a readable message
// instead of hanging.
std::string NextLine(cHostLinkService& link) {
  cString line;
  for (int tries = 0; tries < kPatienceMs / 5; ++tries) {
    if (link.PollLine(line)) return line.GetText();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "(none)";
}

TEST(HostToolTest, PrintsWhatTheGameSendsAndSendsItsLines) {
  cTempFolder temp;
  // "@wait" holds back the lines after it until the game has sent that key, here the second time
  // with that text too. One line ends in CR LF and the others in LF; neither ending may reach the
  // game.
  temp.Write("lines", "@wait start\r\necho hello\n@wait consoleoutput hello\nquit\n");
  // The tool's own limit of 120 seconds is longer than the 60 seconds of patience here, so a wait
  // in the test runs out first.
  cHostTool tool(temp, {"--surface", "4194311", "--lines", temp / "lines", "--exit-after", "done", "--seconds", "120",
                        "--pictures", temp.Path()});
  cPosixHostLinkService link(cString(temp.Path().c_str()), kPatienceMs);
  ASSERT_TRUE(WaitForHost(link));
  EXPECT_EQ(link.GetHostSurface(), 4194311u);

  ASSERT_EQ(link.Send("start", nullptr, 0), eHostSend::Sent);
  EXPECT_EQ(NextLine(link), "echo hello");
  // A red, a green, a blue and a clear pixel, as ARGB words.
  const uint32_t pixels[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
  ASSERT_EQ(link.Send("image 2 2", pixels, sizeof pixels), eHostSend::Sent);
  // The same 16 bytes under a wrong size: 3 x 3 pixels would need 36. The message is still
  // printed, but no picture is saved.
  ASSERT_EQ(link.Send("image 3 3", pixels, sizeof pixels), eHostSend::Sent);
  // Each row is a full path split by '|'. The tool prints the last part, indented by two spaces
  // for each parent, so "wp_a|Stem|Leaf" becomes four spaces and "Leaf".
  const std::string tree = "wp_a\r\nwp_a|Stem\r\nwp_a|Stem|Leaf\r\nwp_b\r\n";
  ASSERT_EQ(link.Send("treedata", tree.data(), static_cast<int32_t>(tree.size())), eHostSend::Sent);
  const std::string properties = "wp_a\r\nWAYPOINT\r\nsp \"Position\" 1 2 3\r\n***\r\nGameWorld\r\nGAMEWORLD\r\n";
  ASSERT_EQ(link.Send("entityproperties", properties.data(), static_cast<int32_t>(properties.size())),
            eHostSend::Sent);
  const std::string materials = "SYSTEM/blendedgui\r\nSYSTEM/blended\r\n";
  ASSERT_EQ(link.Send("materiallist", materials.data(), static_cast<int32_t>(materials.size())), eHostSend::Sent);
  ASSERT_EQ(link.Send("consoleoutput", "hello", 5), eHostSend::Sent);
  EXPECT_EQ(NextLine(link), "quit");
  ASSERT_EQ(link.Send("done", nullptr, 0), eHostSend::Sent);

  EXPECT_EQ(tool.Wait(), 0) << temp.Read("err");
  EXPECT_EQ(temp.Read("out"),
            "[start]\n"
            "[image 2 2] 16 bytes, saved as " + (temp / "image-1.png") + "\n"
            "[image 3 3] 16 bytes, not 4-byte pixels of that size: not saved\n"
            "[treedata] wp_a\n"
            "[treedata]   Stem\n"
            "[treedata]     Leaf\n"
            "[treedata] wp_b\n"
            "[entityproperties] wp_a\n"
            "[entityproperties] WAYPOINT\n"
            "[entityproperties] sp \"Position\" 1 2 3\n"
            "[entityproperties] ***\n"
            "[entityproperties] GameWorld\n"
            "[entityproperties] GAMEWORLD\n"
            "[materiallist] SYSTEM/blendedgui\n"
            "[materiallist] SYSTEM/blended\n"
            "[consoleoutput] hello\n"
            "[done]\n");
  // The picture: PNG, 2 x 2, opened by any viewer.
  const std::string png = temp.Read("image-1.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A PNG starts with an 8-byte signature and 8 bytes of chunk length and name. The width follows
  // in bytes 16 to 19 and the height in 20 to 23, high byte first, so 19 and 23 hold the low
  // bytes.
  EXPECT_EQ(static_cast<uint8_t>(png[19]), 2);
  EXPECT_EQ(static_cast<uint8_t>(png[23]), 2);
}

TEST(HostToolTest, ASecondToolAndAMissingKeyEndWithTheirOwnCodes) {
  cTempFolder temp;
  cHostTool first(temp, {"--exit-after", "start", "--seconds", "120"});
  cPosixHostLinkService link(cString(temp.Path().c_str()), kPatienceMs);
  ASSERT_TRUE(WaitForHost(link));
  {
    cHostTool second(temp, {"--seconds", "120"});
    // The folder already has a host, so the second tool ends with 1. The first must come through
    // unharmed, which the send below checks.
    EXPECT_EQ(second.Wait(), 1);
  }
  ASSERT_EQ(link.Send("start", nullptr, 0), eHostSend::Sent);
  EXPECT_EQ(first.Wait(), 0);

  cHostTool waiting(temp, {"--exit-after", "start", "--seconds", "0.2"});
  // The time runs out before the key arrives, which has a code of its own, apart from success and
  // from a folder already taken.
  EXPECT_EQ(waiting.Wait(), 2);
}

}  // namespace
