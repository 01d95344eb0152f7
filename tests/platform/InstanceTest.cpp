/*
 * Checks that of several instances sharing a folder one holds the name, using real socket files
 * and, in two tests, real child processes. Claim either binds the socket file or finds a living
 * owner and pokes it; the owner collects those pokes by polling, and Release gives the name up
 * again. A file whose owner has died must not block the next claimant, even when two of them find
 * it at the same moment.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "cTempFolder.h"
#include "platform/posix/cPosixInstanceService.h"

namespace {

constexpr const char* kClass = "TeskEngine";

class InstanceTest : public testing::Test {
 protected:
  cString Folder() const { return cString(m_Temp.Path().c_str()); }
  // Spelled out on its own instead of being built from kClass, so the two have to change together.
  std::string SocketFile() const { return m_Temp / "TeskEngine.sock"; }
  cTempFolder m_Temp;
};

TEST_F(InstanceTest, TheFirstBindsAndTheSecondPokesIt) {
  cPosixInstanceService first(Folder());
  ASSERT_EQ(first.Claim(kClass), eInstanceClaim::First);
  EXPECT_EQ(std::string(first.GetSocketPath().GetText()), SocketFile());
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link to a socket would not pass for one.
  ASSERT_EQ(::lstat(SocketFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // The mask drops the file type; what is left must let the owner alone read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(first.PollPokes(), 0);

  cPosixInstanceService second(Folder());
  EXPECT_EQ(second.Claim(kClass), eInstanceClaim::Another);
  EXPECT_EQ(second.Claim(kClass), eInstanceClaim::Another);
  // Each refused claim sent one poke, and polling clears the count, so the next poll finds none.
  EXPECT_EQ(first.PollPokes(), 2);
  EXPECT_EQ(first.PollPokes(), 0);
  EXPECT_EQ(second.PollPokes(), 0);
  // Claiming again while holding the name is no poke.
  EXPECT_EQ(first.Claim(kClass), eInstanceClaim::First);
  EXPECT_EQ(first.PollPokes(), 0);

  first.Release();
  EXPECT_NE(::lstat(SocketFile().c_str(), &info), 0);
  // The earlier refusal is not remembered: the same object may try again once the name is free.
  EXPECT_EQ(second.Claim(kClass), eInstanceClaim::First);
}

TEST_F(InstanceTest, ACrashedFirstInstanceDoesNotBlockTheNext) {
  // A real process takes the name and dies without giving it up.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit runs no destructors, so the name is never released and the socket file stays, while
    // the system closes the socket itself. The exit code carries the result back, because a failed
    // check in the child would not reach the parent's test.
    cPosixInstanceService crashed(Folder());
    ::_exit(crashed.Claim(kClass) == eInstanceClaim::First ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat info {};
  ASSERT_EQ(::lstat(SocketFile().c_str(), &info), 0) << "the leftover file is the point of this test";

  cPosixInstanceService next(Folder());
  EXPECT_EQ(next.Claim(kClass), eInstanceClaim::First);
  cPosixInstanceService later(Folder());
  // The successor must be a living owner, not just the holder of the old file: a later claim finds
  // it and its poke arrives.
  EXPECT_EQ(later.Claim(kClass), eInstanceClaim::Another);
  EXPECT_EQ(next.PollPokes(), 1);
}

TEST_F(InstanceTest, ASecondProcessIsToldToQuit) {
  cPosixInstanceService first(Folder());
  ASSERT_EQ(first.Claim(kClass), eInstanceClaim::First);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    cPosixInstanceService second(Folder());
    ::_exit(second.Claim(kClass) == eInstanceClaim::Another ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child has already exited and nobody polled while it ran, so the poke must have waited in
  // the first instance's socket.
  EXPECT_EQ(first.PollPokes(), 1);
}

TEST_F(InstanceTest, ClaimantsRacingForALeftoverEndWithOneFirst) {
  // A race goes wrong only now and then, so it is run many times.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    {
      // The leftover: bound, then closed without removing the file.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, SocketFile().c_str());
      // Bound but never listening, then closed: the file exists with nobody behind it.
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
      ::close(fd);
    }
    // Both objects die at the end of the round and must take their socket file with them, or the
    // bind at the start of the next round would fail.
    cPosixInstanceService a(Folder()), b(Folder());
    eInstanceClaim ra, rb;
    std::thread ta([&] { ra = a.Claim(kClass); });
    std::thread tb([&] { rb = b.Claim(kClass); });
    ta.join();
    tb.join();
    // Without care one claimant could remove the file the other has just bound, and both would
    // then believe they are first.
    EXPECT_EQ((ra == eInstanceClaim::First) + (rb == eInstanceClaim::First), 1);
    EXPECT_EQ((ra == eInstanceClaim::Another) + (rb == eInstanceClaim::Another), 1);
    // The loser's poke must reach the winner. Either may win, so only the sum is known.
    EXPECT_EQ(a.PollPokes() + b.PollPokes(), 1);
  }
}

TEST_F(InstanceTest, ReleaseRemovesOnlyItsOwnSocketFile) {
  cPosixInstanceService first(Folder());
  ASSERT_EQ(first.Claim(kClass), eInstanceClaim::First);
  // Someone replaced the file meanwhile; it is theirs now.
  ASSERT_EQ(::unlink(SocketFile().c_str()), 0);
  // The first instance still holds its open socket, but no path leads to it any more, so this
  // claim finds the name free.
  cPosixInstanceService replacement(Folder());
  ASSERT_EQ(replacement.Claim(kClass), eInstanceClaim::First);
  first.Release();
  struct stat info {};
  // Release must tell whether the file at its path is still the one it bound; going by the name
  // alone would remove the replacement's.
  EXPECT_EQ(::lstat(SocketFile().c_str(), &info), 0);
  cPosixInstanceService later(Folder());
  EXPECT_EQ(later.Claim(kClass), eInstanceClaim::Another);
}

TEST_F(InstanceTest, AProbeThatCannotBeMadeFails) {
  // A path past what a socket address holds, and a folder that is a file.
  cPosixInstanceService deep(cString((m_Temp.Path() + "/" + std::string(120, 'd')).c_str()));
  // On Linux a socket address has room for 108 bytes of path, and the 120 letters alone exceed
  // that. Cutting the path short would name a different file, so the claim fails instead.
  EXPECT_EQ(deep.Claim(kClass), eInstanceClaim::Failed);
  m_Temp.Write("file", "x");
  cPosixInstanceService blocked(cString((m_Temp / "file").c_str()));
  EXPECT_EQ(blocked.Claim(kClass), eInstanceClaim::Failed);
  // Polling after a failed claim is allowed and finds nothing.
  EXPECT_EQ(blocked.PollPokes(), 0);
}

}  // namespace
