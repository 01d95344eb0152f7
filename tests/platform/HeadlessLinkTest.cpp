/*
 * Exercises the in-memory host link and instance probe, which need no socket and no second
 * process. Each test first sets up a pretend outside world (a host running, a host timing out,
 * another instance present), then makes the calls the game would make and reads back what was
 * recorded. The link starts with no host running, so a test has to switch one on before a message
 * or line gets through.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/headless/cHeadlessPlatform.h"

namespace {

TEST(HeadlessLinkTest, TheBundleCarriesTheProbeAndTheLink) {
  cHeadlessPlatform platform;
  platform.Install();
  EXPECT_EQ(GetPlatform().instance, &platform.GetInstance());
  EXPECT_EQ(GetPlatform().hostLink, &platform.GetHostLink());
}

TEST(HeadlessLinkTest, TheHostRecordsWhatReachedItWithTheRealLimits) {
  cHeadlessHostLinkService link;
  EXPECT_EQ(link.Send("start", nullptr, 0), eHostSend::NoHost);
  link.SetHostRunning(true);
  EXPECT_EQ(link.Send("start", nullptr, 0), eHostSend::Sent);
  std::thread job([&] { EXPECT_EQ(link.Send("consoleoutput", "from the job", 12), eHostSend::Sent); });
  job.join();
  const std::string longKey(kHostMaxKey + 1, 'k');
  EXPECT_EQ(link.Send(longKey.c_str(), nullptr, 0), eHostSend::KeyTooLong);
  // The buffer holds far less than the length claims, so the refusal has to come from the length
  // alone, before a byte is read.
  EXPECT_EQ(link.Send("image 640 480", "x", kHostMaxPayload + 1), eHostSend::PayloadTooLarge);
  link.SetTimingOut(true);
  EXPECT_EQ(link.Send("consoleoutput", "stuck", 5), eHostSend::TimedOut);

  std::vector<sHostMessage> sent = link.GetSent();
  // Only messages that were really sent are kept here, while GetResults below holds one entry per
  // call in call order, refused ones too.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].key, "start");
  EXPECT_EQ(sent[0].payload, "");
  EXPECT_EQ(sent[1].key, "consoleoutput");
  EXPECT_EQ(sent[1].payload, "from the job");
  EXPECT_EQ(link.GetResults(),
            (std::vector<eHostSend>{eHostSend::NoHost, eHostSend::Sent, eHostSend::Sent, eHostSend::KeyTooLong,
                                    eHostSend::PayloadTooLarge, eHostSend::TimedOut}));
}

TEST(HeadlessLinkTest, LinesAndTheSurfaceComeOnlyFromARunningHost) {
  cHeadlessHostLinkService link;
  link.SetHostSurface(4194311);
  link.QueueLine("echo hello");
  // The 12 bytes are "quit", a nul and "ignored" (4 + 1 + 7). The explicit length carries the
  // bytes past the nul into the queue, and PollLine must still hand out 4.
  link.QueueLine(cString("quit\0ignored", 12));
  cString line;
  // Lines queued while no host runs are held back, not dropped: both come out below, in order,
  // once the host runs.
  EXPECT_FALSE(link.PollLine(line));
  EXPECT_EQ(link.GetHostSurface(), 0u);
  link.SetHostRunning(true);
  EXPECT_EQ(link.GetHostSurface(), 4194311u);
  ASSERT_TRUE(link.PollLine(line));
  EXPECT_STREQ(line.GetText(), "echo hello");
  ASSERT_TRUE(link.PollLine(line));
  EXPECT_EQ(line.GetLength(), 4);
  EXPECT_FALSE(link.PollLine(line));
}

TEST(HeadlessLinkTest, TheProbeTakesTheNameOrPokesTheOtherInstance) {
  cHeadlessInstanceService probe;
  probe.SetOtherInstance(true);
  EXPECT_EQ(probe.Claim("TeskEngine"), eInstanceClaim::Another);
  // The refused claim itself sends the poke; there is no separate call for it.
  EXPECT_EQ(probe.GetPokesSent(), 1);
  EXPECT_FALSE(probe.IsHeld());
  probe.QueuePoke();
  EXPECT_EQ(probe.PollPokes(), 0);  // nothing to poke while the name is not held

  probe.SetOtherInstance(false);
  EXPECT_EQ(probe.Claim("TeskEngine"), eInstanceClaim::First);
  probe.QueuePoke();
  probe.QueuePoke();
  EXPECT_EQ(probe.PollPokes(), 2);
  EXPECT_EQ(probe.PollPokes(), 0);
  // Held, a claim stays First whatever else runs.
  probe.SetOtherInstance(true);
  EXPECT_EQ(probe.Claim("TeskEngine"), eInstanceClaim::First);
  probe.Release();
  probe.SetOtherInstance(false);
  probe.SetFailing(true);
  EXPECT_EQ(probe.Claim("TeskEngine"), eInstanceClaim::Failed);
  // One entry for each Claim above, with the results Another, First, First and Failed.
  EXPECT_EQ(probe.GetClaims().size(), 4u);
}

}  // namespace
