/*
 * Runs the socket link against a test host that listens in the same temporary folder, and checks
 * the bytes that pass in both directions. The folder is their only meeting point: the link looks
 * for the host's socket file there and connects on its first check or send. A test then lets the
 * host accept that connection before it reads frames from it. The later tests break the connection
 * in different ways and check what the link reports and whether it recovers.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cTempFolder.h"
#include "cTestHost.h"
#include "platform/posix/cPosixHostLinkService.h"

namespace {

// Byte i is seed + 7 * i cut to one byte, so seed 3 gives 3, 10, 17 and so on. As 7 is odd, the
// values repeat only after 256 bytes, which makes lost or shifted bytes show up in a comparison.
std::string Pattern(int32_t length, char seed) {
  std::string bytes(static_cast<size_t>(length), '\0');
  for (int32_t i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(seed + i * 7);
  return bytes;
}

// The length travels beside the pointer, so payloads with nul bytes inside, which Pattern
// produces, go out whole.
eHostSend SendText(cHostLinkService& link, const char* key, const std::string& payload) {
  return link.Send(cString(key), payload.data(), static_cast<int32_t>(payload.size()));
}

class HostLinkTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a socket file left by one test is not seen
  // by the next.
  cTempFolder m_Temp;
};

TEST_F(HostLinkTest, NoHostMeansNothingIsSent) {
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  EXPECT_FALSE(link.IsHostRunning());
  EXPECT_EQ(SendText(link, "start", ""), eHostSend::NoHost);
  EXPECT_EQ(link.GetHostSurface(), 0u);
  cString line;
  EXPECT_FALSE(link.PollLine(line));
}

TEST_F(HostLinkTest, FramesCarryTheLengthTheKeyFieldAndThePayload) {
  cTestHost host(m_Temp.Path());
  ASSERT_TRUE(host.IsListening());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_TRUE(link.IsHostRunning());
  // The check above has already connected, so a connection is waiting here to be picked up.
  ASSERT_TRUE(host.Accept());

  ASSERT_EQ(SendText(link, "start", ""), eHostSend::Sent);
  // A frame is 4 length bytes, a 64-byte key field filled up with nuls, then the payload. The
  // length is little-endian and counts the key field and the payload but not itself: 0x40 is 64
  // plus an empty payload, and 4 + 64 gives the 68 bytes compared.
  std::string start = host.ReadRaw(4 + 64);
  std::string expected("\x40\0\0\0start", 9);
  expected.resize(68, '\0');
  EXPECT_EQ(start, expected);

  const std::string line = "Tesk: Initializing...";
  ASSERT_EQ(SendText(link, "consoleoutput", line), eHostSend::Sent);
  sHostFrame frame;
  ASSERT_TRUE(host.Read(frame));
  EXPECT_EQ(frame.key, "consoleoutput");
  EXPECT_EQ(frame.payload, line);

  // The largest key and the largest payload fit exactly.
  const std::string key(kHostMaxKey, 'k');
  const std::string full = Pattern(kHostMaxPayload, 3);
  // Sent from a second thread so that the host can read meanwhile. A frame larger than the free
  // room in the socket's buffers would otherwise wait for a reader that only comes after it.
  std::thread sender([&] { EXPECT_EQ(SendText(link, key.c_str(), full), eHostSend::Sent); });
  ASSERT_TRUE(host.Read(frame));
  sender.join();
  EXPECT_EQ(frame.key, key);
  EXPECT_EQ(frame.payload, full);
}

TEST_F(HostLinkTest, OversizeMessagesAreRefusedAndReachNothing) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());

  const std::string longKey(kHostMaxKey + 1, 'k');
  const std::string big(static_cast<size_t>(kHostMaxPayload) + 1, 'x');
  // In the last case the claimed length goes far beyond the buffer, so Send must refuse before it
  // touches the data. A negative length counts as too large, not as empty.
  struct sCase {
    std::string key;
    int32_t length;
    eHostSend result;
  } cases[] = {
      {longKey, 0, eHostSend::KeyTooLong},
      {"image 640 480", kHostMaxPayload + 1, eHostSend::PayloadTooLarge},
      {"treedata", -1, eHostSend::PayloadTooLarge},
      {"treedata", 1 << 30, eHostSend::PayloadTooLarge},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.length));
    EXPECT_EQ(link.Send(cString(c.key.c_str()), big.data(), c.length), c.result);
    // The static check needs no link and must agree with Send, or a caller that asks first would
    // get a different answer from the one the send gives.
    EXPECT_EQ(cHostLinkService::CheckMessage(cString(c.key.c_str()), c.length), c.result);
  }
  // Only the message after the refusals arrives.
  ASSERT_EQ(SendText(link, "start", ""), eHostSend::Sent);
  sHostFrame frame;
  // Had a refused message written even part of its head, this read would start in the middle of it
  // and not find "start".
  ASSERT_TRUE(host.Read(frame));
  EXPECT_EQ(frame.key, "start");
  EXPECT_EQ(frame.payload, "");
}

TEST_F(HostLinkTest, AHostThatStopsReadingCostsOneBoundedWait) {
  cTestHost host(m_Temp.Path());
  // A short timeout keeps the test short; a long quiet spell keeps it apart
  // from the clock.
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()), 100, 600000);
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());

  const std::string full = Pattern(kHostMaxPayload, 1);
  eHostSend result = eHostSend::Sent;
  int sends = 0;
  // The host has accepted but reads nothing, so sends succeed until the socket's buffers are full,
  // and the next one gives up after its 100 ms. The cap of 100 only ends the loop should the
  // buffers never fill.
  while (result == eHostSend::Sent && sends < 100) {
    result = SendText(link, "image 256 128", full);
    ++sends;
  }
  EXPECT_EQ(result, eHostSend::TimedOut);
  EXPECT_GT(sends, 1);
  // The host still listens, but counts as gone until the quiet spell ends.
  EXPECT_FALSE(link.IsHostRunning());
  // NoHost instead of a second TimedOut: after one timeout, further sends return at once, so a
  // stuck host cannot hold the game up again for each message.
  EXPECT_EQ(SendText(link, "consoleoutput", "lost"), eHostSend::NoHost);
}

TEST_F(HostLinkTest, SendsFromTwoThreadsNeverInterleave) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());

  constexpr int kEach = 300;
  auto sender = [&link](char seed) {
    for (int i = 0; i < kEach; ++i) {
      // The key names the thread and the message number, which is all the reader needs to rebuild
      // the expected payload. Message 40 of the first thread is "m40" with 39080 bytes, and "m41"
      // wraps round to 40057 - 40000 = 57 bytes.
      std::string key = std::string(1, seed) + std::to_string(i);
      // Sizes up to well past the socket's buffer split writes.
      int32_t length = (i * 977) % 40000;
      EXPECT_EQ(SendText(link, key.c_str(), Pattern(length, static_cast<char>(seed + i))), eHostSend::Sent);
    }
  };
  std::thread main(sender, 'm');
  std::thread job(sender, 'j');
  int next[2] = {0, 0};
  sHostFrame frame;
  for (int n = 0; n < 2 * kEach; ++n) {
    // After a broken frame nobody knows where the next one starts, so reading stops. It leaves the
    // loop, not the test as an ASSERT would, because destroying a thread that is not joined ends
    // the whole program.
    if (!host.Read(frame)) {
      ADD_FAILURE() << "the stream broke at frame " << n;
      break;
    }
    const int who = frame.key[0] == 'm' ? 0 : 1;
    const int i = std::stoi(frame.key.substr(1));
    // Each thread's own messages must arrive in the order it sent them; how the two threads mix is
    // left open.
    EXPECT_EQ(i, next[who]++);
    EXPECT_EQ(frame.payload, Pattern((i * 977) % 40000, static_cast<char>(frame.key[0] + i))) << frame.key;
  }
  main.join();
  job.join();
}

TEST_F(HostLinkTest, LinesAreStoppedAtTheirNulAndTheSurfaceIsKept) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());
  host.Announce("4194311");
  host.Send("line", "echo hello");
  // The length of 14 is "quit", a nul and "left over" (4 + 1 + 9); only the part before the nul
  // may come out as the line.
  host.Send("line", std::string("quit\0left over", 14));
  // A key the link does not know is skipped as a whole frame, without ending the stream or
  // counting as a line.
  host.Send("later-key", "passed by");
  host.Send("line", "");
  host.Send("line", std::string(static_cast<size_t>(kHostMaxPayload), 'a'));

  // Asked for before any line is polled. Lines that follow the announcement in the stream must
  // survive this call, as the loop below still expects all four.
  EXPECT_EQ(link.GetHostSurface(), 4194311u);
  std::vector<std::string> lines;
  cString line;
  // The host's bytes may still be on their way: poll as the event pump would.
  for (int tries = 0; lines.size() < 4 && tries < 5000; ++tries) {
    if (link.PollLine(line))
      lines.emplace_back(line.GetText(), static_cast<size_t>(line.GetLength()));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "echo hello");
  EXPECT_EQ(lines[1], "quit");
  // An empty line is still a line: the return value of PollLine, not the length, tells whether one
  // came.
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], std::string(static_cast<size_t>(kHostMaxPayload), 'a'));
  EXPECT_FALSE(link.PollLine(line));
}

TEST_F(HostLinkTest, AFrameNoLinkCanCarryDropsTheConnection) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());
  host.Send("line", "first");
  // A length one past the largest frame, then a line that must not run.
  std::string head(static_cast<size_t>(kHostFrameHead), '\0');
  // Only the head is written, with no payload behind it, so the link must judge by the announced
  // length and not wait for the bytes.
  WriteHostFrameHead(reinterpret_cast<uint8_t*>(head.data()), "line", 4, kHostMaxPayload + 1);
  host.WriteRaw(head);
  host.Send("line", "after");

  cString line;
  std::vector<std::string> lines;
  // Polling makes the link read and find the bad head; the loop ends when the host sees its
  // connection closed.
  for (int tries = 0; tries < 5000 && !host.SawClose(1); ++tries) {
    if (link.PollLine(line)) lines.emplace_back(line.GetText());
  }
  while (link.PollLine(line)) lines.emplace_back(line.GetText());
  // "first" came in before the bad head and is still handed out. "after" lies behind a frame whose
  // end is not to be trusted, so it is lost with the connection.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "first");
  // Told once, so that the game can say why the link went.
  EXPECT_TRUE(link.TakeOversizeDrop());
  EXPECT_FALSE(link.TakeOversizeDrop());
}

TEST_F(HostLinkTest, ALinkDroppedByTheHostIsMadeAgain) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  ASSERT_EQ(SendText(link, "start", ""), eHostSend::Sent);
  ASSERT_TRUE(host.Accept());
  host.Hang();
  // The link sees the hang-up before it writes, and connects again.
  ASSERT_EQ(SendText(link, "consoleoutput", "one"), eHostSend::Sent);
  // A second connection, made by the send itself. The message arrives on it as the first frame, so
  // the hang-up cost nothing.
  ASSERT_TRUE(host.Accept());
  sHostFrame frame;
  ASSERT_TRUE(host.Read(frame));
  EXPECT_EQ(frame.payload, "one");
  EXPECT_FALSE(link.TakeOversizeDrop()) << "a host that hangs up sent nothing too long";
}

TEST_F(HostLinkTest, AHostThatAnnouncesNothingOffersNoSurface) {
  cTestHost host(m_Temp.Path());
  cPosixHostLinkService link(cString(m_Temp.Path().c_str()), 100);
  ASSERT_TRUE(link.IsHostRunning());
  ASSERT_TRUE(host.Accept());
  // With no announcement the call gives up after the 100 ms passed above and answers 0.
  EXPECT_EQ(link.GetHostSurface(), 0u);
  // Known from then on: no second wait, and a late announcement changes it.
  host.Announce("77");
  cString line;
  // No line is expected; polling gives the link the chance to take in the late announcement.
  for (int tries = 0; tries < 50 && link.GetHostSurface() == 0; ++tries) {
    link.PollLine(line);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(link.GetHostSurface(), 77u);
}

TEST_F(HostLinkTest, ASocketFileLeftByACrashedHostIsNoHost) {
  // Built with the same function and title as the real path. With another path the link would find
  // no file at all, and the leftover would go untested.
  const cString path = SocketPath(cString(m_Temp.Path().c_str()), cString(kHostWindowTitle));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.GetText());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);  // the file stays, as after a crash

  cPosixHostLinkService link(cString(m_Temp.Path().c_str()));
  EXPECT_FALSE(link.IsHostRunning());
  EXPECT_EQ(SendText(link, "start", ""), eHostSend::NoHost);
  // A new host takes the place over.
  cTestHost host(m_Temp.Path());
  // Binding to a path that already exists fails, so the host must have cleared the leftover away
  // first.
  ASSERT_TRUE(host.IsListening());
  // The same link that found no host a moment ago finds the new one: a refused connection is not
  // remembered as a timeout is.
  EXPECT_TRUE(link.IsHostRunning());
}

}  // namespace
