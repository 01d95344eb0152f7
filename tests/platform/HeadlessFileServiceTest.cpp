/*
 * Checks a file service that keeps its files in memory: how names resolve, what folders list, how
 * files are read, written and saved, and how injected faults and the call log behave. Each test
 * starts with an empty service from the fixture and fills it with AddFile or AddFolder before
 * acting. Faults are queued ahead of the calls that use them up, so the order of both matters.
 * Open files are held in unique_ptr, and letting go of one closes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/cHeadlessFileService.h"

namespace {

class HeadlessFileServiceTest : public ::testing::Test {
 protected:
  // A refusal comes back as a marker text, so both outcomes can be compared as plain strings.
  std::string Resolve(const char* root, const char* name) {
    cString path;
    if (!files.ResolvePath(root, name, path)) return "<refused>";
    return path.GetText();
  }
  // The marker tells a file that is absent from one that exists but is empty.
  std::string Text(const char* path) {
    std::string bytes;
    return files.GetFile(path, bytes) ? bytes : "<missing>";
  }

  cHeadlessFileService files;
};

TEST_F(HeadlessFileServiceTest, NamesResolveByTheDiskRules) {
  files.AddFile("Data/Scripts/Levels/Day1.tsc", "x");
  EXPECT_EQ(Resolve("Data", "scripts\\LEVELS\\day1.TSC"), "Data/Scripts/Levels/Day1.tsc");
  // Parts that exist take their stored spelling, whatever case was asked for, and the rest stay as
  // typed: Scripts is known, new is not. Once the folder New is added below, the same name
  // resolves to it.
  EXPECT_EQ(Resolve("Data", "scripts\\new\\a.tsc"), "Data/Scripts/new/a.tsc");
  EXPECT_EQ(Resolve("Data", "..\\User"), "<refused>");
  files.AddFolder("Data/Scripts/New");
  EXPECT_EQ(Resolve("Data", "scripts\\new\\a.tsc"), "Data/Scripts/New/a.tsc");
}

// The folder's own entries only, whatever sorts beside or below them.
TEST_F(HeadlessFileServiceTest, AFolderListsItsOwnEntriesAmongNeighboursOfLikeNames) {
  // In byte order a dot sorts just before the slash and 0 just after it, so Models.bak and Models0
  // fall on either side of the paths inside Data/Models. A listing that matched by bare prefix
  // would pick them up.
  for (const char* path : {"Data/Models/a.t3d", "Data/Models/Bugs/bee.t3d", "Data/Models.bak", "Data/Models0/x",
                           "Data/models/b.t3d", "Data/Model", "top.txt"})
    files.AddFile(path, "x");
  const auto list = [&](const char* folder, bool withFolders) {
    std::vector<cString> names;
    files.ListFolder(folder, "*", names, withFolders);
    std::string out;
    for (const cString& name : names) out += std::string(name.GetText()) + " ";
    return out;
  };
  // Names sort without regard to case, which is also why a.t3d comes before Bugs below. Models and
  // models stay two separate folders.
  EXPECT_EQ(list("Data", true), "Model Models models Models.bak Models0 ");
  EXPECT_EQ(list("Data/Models", true), "a.t3d Bugs ");
  EXPECT_EQ(list("Data/Models", false), "a.t3d ");
  EXPECT_EQ(list(".", true), "Data top.txt ");
  // An exact spelling wins when two folders differ only in case. MODELS matches neither exactly
  // and resolves to Models, which holds the file.
  EXPECT_EQ(Resolve("Data", "models\\b.t3d"), "Data/models/b.t3d");
  EXPECT_EQ(Resolve("Data", "MODELS\\bugs\\BEE.t3d"), "Data/Models/Bugs/bee.t3d");
}

TEST_F(HeadlessFileServiceTest, FilesReadWriteAndSaveInMemory) {
  files.AddFile("User/a.tsc", "old");
  files.AddFile("User/ro.tsc", "locked", true);
  EXPECT_TRUE(files.Probe("User/ro.tsc").readOnly);
  EXPECT_EQ(files.Probe("User").kind, eFileKind::Folder);
  EXPECT_EQ(files.Open("User/ro.tsc", eFileMode::Write), nullptr);
  // Opening for writing does not create a missing folder, and neither does SaveFile below.
  EXPECT_EQ(files.Open("Nowhere/x", eFileMode::Write), nullptr);

  std::unique_ptr<cPlatformFile> out(files.Open("User/a.tsc", eFileMode::Write));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Text("User/a.tsc"), "");  // emptied at open
  out->Write("new text", 8);
  out.reset();
  EXPECT_EQ(Text("User/a.tsc"), "new text");

  EXPECT_FALSE(files.SaveFile("User/b.tsc", "saved", 5).failed);
  EXPECT_EQ(Text("User/b.tsc"), "saved");
  EXPECT_TRUE(files.SaveFile("User/ro.tsc", "x", 1).failed);
  EXPECT_TRUE(files.SaveFile("Nowhere/b.tsc", "x", 1).failed);
  EXPECT_EQ(Text("User/ro.tsc"), "locked");

  std::vector<cString> names;
  // The pattern ignores case, so it finds a.tsc, b.tsc and ro.tsc.
  ASSERT_TRUE(files.ListFolder("User", "*.TSC", names));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0].GetText(), "a.tsc");
  EXPECT_STREQ(names[2].GetText(), "ro.tsc");
  EXPECT_FALSE(files.ListFolder("Nowhere", "*", names));

  // The missing parent, Profiles, is made along with Old.
  EXPECT_TRUE(files.MakeFolder("User/Profiles/Old"));
  EXPECT_TRUE(files.HasFolder("User/Profiles"));
  EXPECT_FALSE(files.MakeFolder("User/a.tsc"));
  EXPECT_TRUE(files.RemoveFile("User/a.tsc"));
  EXPECT_FALSE(files.HasFile("User/a.tsc"));
  EXPECT_FALSE(files.RemoveFile("User/Profiles"));
}

TEST_F(HeadlessFileServiceTest, FaultsTellShortFromFailed) {
  files.AddFile("Data/f.bin", "0123456789");
  files.AddFault({eFileOp::Read, "data/../Data/f.bin", false, 3});  // another path: not taken
  // A fault is used up by one matching call. The first read asks for 5 bytes and gets 3 without
  // failing; the second takes the next fault and fails after 2.
  files.AddFault({eFileOp::Read, "Data/f.bin", false, 3});
  files.AddFault({eFileOp::Read, "", true, 2});
  std::unique_ptr<cPlatformFile> in(files.Open("Data/f.bin", eFileMode::Read));
  ASSERT_NE(in, nullptr);
  char buffer[16];
  sIoResult shortRead = in->Read(buffer, 5);
  EXPECT_FALSE(shortRead.failed);
  EXPECT_EQ(shortRead.bytes, 3);
  sIoResult failedRead = in->Read(buffer, 5);
  EXPECT_TRUE(failedRead.failed);
  EXPECT_EQ(failedRead.bytes, 2);
  // Even the failed read delivers its 2 bytes and moves the position on. The next read starts at 5
  // and gets the remaining 5 of 10, a short count at the end of the file that is no failure.
  EXPECT_EQ(std::string(buffer, 2), "34");
  sIoResult plain = in->Read(buffer, 16);
  EXPECT_FALSE(plain.failed);
  EXPECT_EQ(plain.bytes, 5);
  in.reset();

  files.AddFault({eFileOp::Save, "Data/f.bin"});
  // A failed save leaves the old contents whole.
  EXPECT_TRUE(files.SaveFile("Data/f.bin", "new", 3).failed);
  EXPECT_EQ(Text("Data/f.bin"), "0123456789");
  files.AddFault({eFileOp::OpenRead, ""});
  EXPECT_EQ(files.Open("Data/f.bin", eFileMode::Read), nullptr);
  EXPECT_NE(std::unique_ptr<cPlatformFile>(files.Open("Data/f.bin", eFileMode::Read)), nullptr);
}

TEST_F(HeadlessFileServiceTest, CallsAreRecorded) {
  files.AddFile("Data/f.bin", "abc");
  {
    // The block ends before the save so that Close is logged ahead of it. AddFile leaves no entry,
    // and SaveFile leaves a single Save with no Write.
    std::unique_ptr<cPlatformFile> in(files.Open("Data/f.bin", eFileMode::Read));
    char buffer[3];
    in->Read(buffer, 3);
  }
  files.SaveFile("Data/g.bin", "xy", 2);
  std::vector<sFileCall> calls = files.GetCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].op, eFileOp::OpenRead);
  EXPECT_EQ(calls[1].op, eFileOp::Read);
  EXPECT_EQ(calls[1].bytes, 3);
  EXPECT_EQ(calls[2].op, eFileOp::Close);
  EXPECT_EQ(calls[3].op, eFileOp::Save);
  EXPECT_STREQ(calls[3].path.GetText(), "Data/g.bin");
  EXPECT_EQ(files.GetCalls(eFileOp::Write).size(), 0u);
}

TEST_F(HeadlessFileServiceTest, AReplacedFileReadsOnAsTheOld) {
  files.AddFile("a", "old");
  std::unique_ptr<cPlatformFile> in(files.Open("a", eFileMode::Read));
  files.SaveFile("a", "new!", 4);
  char buffer[8];
  // The open file keeps the 3 bytes it was opened on, though the saved file now has 4.
  EXPECT_EQ(in->Read(buffer, 8).bytes, 3);
  EXPECT_EQ(std::string(buffer, 3), "old");
}

}  // namespace
