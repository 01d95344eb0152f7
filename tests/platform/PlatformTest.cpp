/*
 * Checks that a platform bundle takes over the global services on Install and hands the earlier
 * ones back when its scope ends, and that both dialog services deliver their messages. Bundles
 * nest like scopes: the inner one gives way to the outer one, and the outer one to whatever was
 * there before. The headless dialogs keep records for the test to read, while the POSIX ones write
 * to a file descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "cTempFolder.h"
#include "platform/api/cFileService.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixPlatform.h"

namespace {

TEST(PlatformTest, BundlesInstallAndPutThePreviousBack) {
  // Taken as a copy, so the installs below cannot change what the last line compares with.
  const cPlatform before = GetPlatform();
  {
    cPosixPlatform real;
    real.Install();
    EXPECT_EQ(GetPlatform().files, &real.GetFiles());
    {
      cHeadlessPlatform headless;
      headless.Install();
      const cPlatform& now = GetPlatform();
      EXPECT_EQ(now.files, &headless.GetFiles());
      EXPECT_EQ(now.threads, &headless.GetThreads());
      EXPECT_EQ(now.clock, &headless.GetClock());
      EXPECT_EQ(now.dialogs, &headless.GetDialogs());
    }
    EXPECT_EQ(GetPlatform().files, &real.GetFiles());
    EXPECT_EQ(GetPlatform().clock, &real.GetClock());
  }
  EXPECT_EQ(GetPlatform().files, before.files);
}

TEST(PlatformTest, HeadlessDialogsRecordAndReturn) {
  cHeadlessPlatform platform;
  platform.Install();
  GetPlatform().dialogs->ShowFatalError("Fatal Error!", "Read failed!");
  std::thread job([] { GetPlatform().dialogs->ShowFatalError("Fatal Error!", "JobHandler: went wrong."); });
  // Joining first makes sure that the thread's record is complete and comes second.
  job.join();
  std::vector<sDialogRecord> shown = platform.GetDialogs().GetShown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_STREQ(shown[0].caption.GetText(), "Fatal Error!");
  EXPECT_STREQ(shown[0].text.GetText(), "Read failed!");
  EXPECT_STREQ(shown[1].text.GetText(), "JobHandler: went wrong.");
  platform.GetDialogs().Clear();
  EXPECT_TRUE(platform.GetDialogs().GetShown().empty());
}

TEST(PlatformTest, PosixDialogsWriteOneLine) {
  cTempFolder temp;
  int fd = open((temp / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  cPosixDialogService dialogs(fd);
  dialogs.ShowFatalError("Fatal Error!", "WriteFile failed!");
  dialogs.ShowFatalError("Fatal Error!", "Write failed!");
  close(fd);
  EXPECT_EQ(temp.Read("err"), "Fatal Error!: WriteFile failed!\nFatal Error!: Write failed!\n");
}

}  // namespace
