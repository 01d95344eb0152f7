/*
 * Checks how socket files are named and placed, and that another user of the same machine can
 * neither poke a running instance nor pose as the host. The naming tests call plain path functions
 * and steer them through environment variables that are put back at the end of each scope. The two
 * tests about other users need root and are skipped without it. They fork a child that gives up
 * its rights for ids 65534, so both ends really run as different users, and the child reports back
 * through its exit code or a pipe.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cTempFolder.h"
#include "platform/posix/LocalSockets.h"
#include "platform/posix/cPosixHostLinkService.h"
#include "platform/posix/cPosixInstanceService.h"

namespace {

// Sets or clears one variable for the life of a scope.
class cScopedEnv {
 public:
  cScopedEnv(const char* name, const char* value) : m_Name(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer getenv gave. An empty m_Old means the variable was not set at all, which the
    // destructor keeps apart from one set to an empty text.
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~cScopedEnv() {
    if (m_Old)
      ::setenv(m_Name, m_Old->c_str(), 1);
    else
      ::unsetenv(m_Name);
  }

 private:
  // Held as a bare pointer, so the name must outlive the scope; string literals do.
  const char* m_Name;
  std::optional<std::string> m_Old;
};

TEST(LocalSocketsTest, NamesBecomeSafeFileNames) {
  struct sCase {
    const char* name;
    const char* file;
  } cases[] = {
      {"TeskEditor - Orvane Games", "TeskEditor_-_Orvane_Games.sock"},
      {"TeskEngine", "TeskEngine.sock"},
      {"a/../b", "a_.._b.sock"},
      {"\xC3\xA9t\xC3\xA9  x", "_t_x.sock"},
  };
  // A run of bytes that cannot stay becomes a single underscore. In the last name the two bytes of
  // the first letter give one, and so do the four bytes between "t" and "x", a letter and two
  // spaces.
  for (const sCase& c : cases) EXPECT_STREQ(SocketFileName(cString(c.name)).GetText(), c.file) << c.name;
}

TEST(LocalSocketsTest, TheFolderIsTheRuntimeFolderElseTheUserDataFolder) {
  struct sCase {
    const char* runtime;
    const char* data;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/run/user/1000", "/d", "/h", "/run/user/1000"},
      {"relative", "/d", "/h", "/d"},
      {nullptr, nullptr, "/h", "/h/.local/share"},
      {nullptr, "relative", "/h", "/h/.local/share"},
  };
  // A relative path in either XDG variable counts as not set, so the search moves on to the next
  // source.
  for (const sCase& c : cases) {
    cScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    cScopedEnv data("XDG_DATA_HOME", c.data);
    cScopedEnv home("HOME", c.home);
    EXPECT_STREQ(DefaultSocketFolder().GetText(), c.folder) << (c.runtime ? c.runtime : "(none)");
  }
  {
    // Without any of them, the home folder the system gives this user.
    cScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    cScopedEnv data("XDG_DATA_HOME", nullptr);
    cScopedEnv home("HOME", nullptr);
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(std::string(DefaultSocketFolder().GetText()), std::string(user->pw_dir) + "/.local/share");
  }
  cScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
  // An empty folder argument stands for the default folder.
  EXPECT_STREQ(SocketPath(cString(), cString("TeskEngine")).GetText(), "/run/user/7/TeskEngine.sock");
  // The folder has 101 characters; a slash and the 15 of "TeskEngine.sock" make 117, more than the
  // 108 bytes sun_path has on Linux. The result is an empty path, not one cut short.
  EXPECT_STREQ(SocketPath(cString(("/" + std::string(100, 'x')).c_str()), cString("TeskEngine")).GetText(), "");
}

// Runs `body` in a child process as the unprivileged user "nobody" and
// gives its exit code; the test itself must run as root for this.
template <typename tBody>
int RunAsNobody(tBody body) {
  pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. Leaving with _exit keeps the child from running the parent's exit handlers and from
    // flushing copied output buffers a second time.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  // An exit code lies between 0 and 255, so -1 cannot be mistaken for an answer from the body.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives 0 when connected, 1 when file permissions refuse it and 2 for any other failure. The path
// and its ending zero must fit into sun_path.
int ConnectRaw(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return 0;
  return errno == EACCES ? 1 : 2;
}

TEST(LocalSocketsTest, OtherUsersAreKeptOutOfTheInstanceSocket) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  cTempFolder temp;
  ::chmod(temp.Path().c_str(), 0755);
  cPosixInstanceService first(cString(temp.Path().c_str()));
  ASSERT_EQ(first.Claim("TeskEngine"), eInstanceClaim::First);
  const std::string path = first.GetSocketPath().GetText();

  // The file's mode refuses the connection; opened up, the peer check does.
  EXPECT_EQ(RunAsNobody([&] { return ConnectRaw(path); }), 1);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // A connect succeeds as soon as the listener's queue takes it, so 0 does not mean the peer was
  // accepted. PollPokes then finds the connection and counts no poke for it.
  EXPECT_EQ(RunAsNobody([&] { return ConnectRaw(path); }), 0);
  EXPECT_EQ(first.PollPokes(), 0);
  ASSERT_EQ(::chmod((path + ".lock").c_str(), 0666), 0);
  // A claim by the other user pokes nobody and is not told to quit.
  EXPECT_EQ(RunAsNobody([&] {
              cPosixInstanceService other(cString(temp.Path().c_str()));
              return static_cast<int>(other.Claim("TeskEngine"));
            }),
            static_cast<int>(eInstanceClaim::Failed));
  EXPECT_EQ(first.PollPokes(), 0);
}

TEST(LocalSocketsTest, AHostOfAnotherUserIsNoHost) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  cTempFolder temp;
  ::chmod(temp.Path().c_str(), 0777);
  // The child writes to "ready" once it has tried to listen; the parent closes "done" to let it
  // go.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
    sListener host = ListenOnSocket(SocketPath(cString(temp.Path().c_str()), cString(kHostWindowTitle)), 1000);
    char byte = host.result == eListen::Listening ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(101);
    // The read ends with 0 bytes when the last write end closes. The child had to close its own
    // copy of that end above, or it would wait for itself.
    if (::read(done[0], &byte, 1) < 0) ::_exit(102);  // until the parent is done
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char byte = 0;
  // With the parent's write end closed, a child that exits early makes this read return 0 and the
  // test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  cPosixHostLinkService link(cString(temp.Path().c_str()));
  EXPECT_FALSE(link.IsHostRunning());
  EXPECT_EQ(link.Send("consoleoutput", "secret", 6), eHostSend::NoHost);
  ::close(done[1]);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
