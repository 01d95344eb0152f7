/*
 * Checks how files are opened, read, written and saved, on a real folder and on an in-memory disk
 * with injected faults. Open picks a root folder from the first character of the name and loads
 * the bytes into a memory copy; reads, seeks and writes work on that copy, and Close saves it if
 * it changed. Because of this, most write errors show only when Close returns false and message
 * boxes appear. A file got from Open goes back through Close, and the pointer is not used
 * afterwards. The tests watch three places: the files left on disk, the boxes and the log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/cFile.h"
#include "core/cFileSystem.h"
#include "support/LogCapture.h"
#include "support/cTestPlatform.h"
#include "support/cWorkFolder.h"

namespace {

using tLines = std::vector<std::string>;

// The size is passed with the pointer so that zero bytes inside the data stay in the string. A
// file that holds no data has a null pointer and gives an empty string.
std::string Bytes(const cFS_File* file) {
  return file->GetData() ? std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize()) : std::string();
}

// Reads from the current position and leaves the file at its end. IsEof is asked before each
// ReadLine, so an empty file gives no lines at all, not one empty line.
tLines Lines(cFS_File* file) {
  tLines lines;
  while (!file->IsEof()) {
    const cString line = file->ReadLine();
    // Text and length go in together, so a line that kept bytes behind a NUL would compare unequal
    // instead of looking right.
    lines.emplace_back(line.GetText(), static_cast<size_t>(line.GetLength()));
  }
  return lines;
}

// Files on disk, below a fresh working folder with the user folder "home".
class cFileSystemTest : public ::testing::Test {
 protected:
  // The log is cleared last because the file system logs a line as it starts, and several tests
  // expect an empty log.
  cFileSystemTest() {
    files.SetUserFolder((work / "home").c_str());
    log.Clear();
  }
  // Puts the level in front of each line, so a test that compares the text also checks how severe
  // the message was.
  tLines Logged() const {
    tLines lines;
    for (const sLoggedEntry& e : log.Entries()) lines.push_back(std::to_string(e.level) + " " + e.Line());
    return lines;
  }

  // Members are built in this order and destroyed in reverse: the file system starts with folder,
  // platform and log capture in place and is gone before any of them.
  cWorkFolder work;
  cTestPlatform platform;
  cLogCapture log;
  cFileSystem files;
};

TEST_F(cFileSystemTest, TheFirstCharacterPicksTheRoot) {
  work.Write("home/config.tsc", "user folder");
  work.Write("User/x.tsc", "User");
  work.Write("Data/Scripts/a.tsc", "Data");
  // A decoy: if "#" were taken as part of a name below Data, opening "#x.tsc" would read this text
  // instead of "User".
  work.Write("Data/#x.tsc", "not this one");
  struct sCase {
    const char* path;
    std::string full;
    // Empty bytes stand for a missing file: the loop expects Exists to be true exactly when this
    // is not empty, so an existing empty file cannot be a case in this table.
    std::string bytes;
  };
  const sCase cases[] = {
      {"@config.tsc", work / "home/config.tsc", "user folder"},
      {"#x.tsc", "User/x.tsc", "User"},
      {"Scripts/a.tsc", "Data/Scripts/a.tsc", "Data"},
      // Either separator and any letter case find the file; the name keeps its spelling.
      {"scripts\\A.TSC", "Data/scripts\\A.TSC", "Data"},
      {"x.tsc", "Data/x.tsc", ""},
  };
  for (const sCase& c : cases) {
    cFS_File* file = files.Open(c.path);
    EXPECT_EQ(file->GetFullPath().GetText(), c.full) << c.path;
    EXPECT_EQ(file->Exists(), !c.bytes.empty()) << c.path;
    EXPECT_EQ(Bytes(file), c.bytes) << c.path;
    EXPECT_TRUE(files.Close(file));
  }
  cString directory, name;
  // With no name left, SplitPath still gives a root: Data for an empty path, and the user folder
  // for a lone "@", which is used up as the marker.
  files.SplitPath("", directory, name);
  EXPECT_EQ(directory, "Data");
  EXPECT_EQ(name, "");
  files.SplitPath("@", directory, name);
  EXPECT_EQ(directory.GetText(), work / "home");
  EXPECT_EQ(name, "");
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(cFileSystemTest, TheDataAndUserRootsAreFoundInAnyLetterCase) {
  // The folders are spelled "data" and "USER" here, while the previous test has "Data" and "User".
  // On a disk that tells letter case apart, an exact look-up would miss both.
  work.Write("data/Scripts/low.tsc", "data");
  work.Write("USER/up.tsc", "user");
  cFS_File* data = files.Open("Scripts/low.tsc");
  cFS_File* user = files.Open("#up.tsc");
  EXPECT_EQ(Bytes(data), "data");
  EXPECT_EQ(Bytes(user), "user");
  files.Close(data);
  files.Close(user);
}

TEST_F(cFileSystemTest, AMissingFileIsMadeWhenWrittenAndClosed) {
  // The placeholder files only bring the folders into being. Saving does not make a missing
  // folder, so without them each Close below would fail.
  work.Write("home/.keep", "");
  work.Write("User/.keep", "");
  work.Write("Data/Saves/.keep", "");
  for (const char* path : {"@new.tsc", "#new.tsc", "Saves/new.tsc"}) {
    cFS_File* file = files.Open(path);
    EXPECT_FALSE(file->Exists()) << path;
    EXPECT_TRUE(file->IsWritable()) << path;
    EXPECT_EQ(file->GetSize(), 0);
    EXPECT_TRUE(file->IsEof());
    char buffer[4] = {};
    // A file without data refuses the read. This differs from a read past the end of a file that
    // has data, which returns true and copies nothing.
    EXPECT_FALSE(file->Read(4, buffer)) << "nothing to read";
    EXPECT_EQ(file->ReadLine(), "");
    // Truncating a file that has no data yet must do no harm: the next line still lands at
    // position 0.
    file->Truncate();
    EXPECT_TRUE(file->WriteLine("sp \"Speed\" 1"));
    EXPECT_TRUE(file->WriteLine(cString("ab\0cd", 5)));  // a text ends at its first zero
    EXPECT_TRUE(file->Exists()) << "the memory copy holds data";
    EXPECT_TRUE(files.Close(file)) << path;
  }
  // WriteLine ends each line with CR LF, and the five-byte text went out as "ab", cut at its zero.
  for (const char* name : {"home/new.tsc", "User/new.tsc", "Data/Saves/new.tsc"})
    EXPECT_EQ(work.Read(name), "sp \"Speed\" 1\r\nab\r\n") << name;
  // Saves leave nothing else beside the file.
  EXPECT_EQ(work.List("Data/Saves"), (tLines{".keep", "new.tsc"}));
  EXPECT_TRUE(platform.Boxes().empty());
}

// At most one CR goes with each LF, so "a\r\r\n" reads as "a\r". A final LF closes its line and
// opens no further one: "\r\n\r\n" is two empty lines, not three.
TEST_F(cFileSystemTest, LinesEndAtLfWithACrBeforeItRemoved) {
  struct sCase {
    std::string bytes;
    tLines lines;
  };
  const sCase cases[] = {
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"\r\n\r\n", {"", ""}},
      {"\n", {""}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR stays in the line
      {"a\r\r\n", {"a\r"}},
      {"x\r", {"x\r"}},
      {"last", {"last"}},
      {"", {}},
      // A line is text up to its first NUL; the next line is whole.
      {std::string("a\0b\r\nc\0", 7), {"a", "c"}},
  };
  for (const sCase& c : cases) {
    work.Write("Data/lines.txt", c.bytes);
    cFS_File* file = files.Open("lines.txt");
    EXPECT_EQ(Lines(file), c.lines) << c.bytes;
    // An empty text comes back both for an empty line and past the end, so a reading loop has to
    // stop on IsEof, not on an empty line.
    EXPECT_EQ(file->ReadLine(), "") << "past the end";
    files.Close(file);
  }
}

TEST_F(cFileSystemTest, ReadsPastTheEndCopyOnlyWhatIsInside) {
  work.Write("Data/ten.bin", "0123456789");
  cFS_File* file = files.Open("ten.bin");
  ASSERT_EQ(file->GetSize(), 10);

  char buffer[12];
  // The dots show which bytes a read left alone.
  std::memset(buffer, '.', sizeof buffer);
  // From 6, a read of 10 finds four bytes, 6 to 9. They are copied, the other eight places of the
  // buffer keep their dots, and the position becomes 6 + 10 = 16.
  file->Seek(6);
  EXPECT_TRUE(file->Read(10, buffer));
  EXPECT_EQ(std::string(buffer, sizeof buffer), "6789........");
  EXPECT_EQ(file->GetPosition(), 16) << "the position moves by what was asked";
  EXPECT_TRUE(file->IsEof());

  std::memset(buffer, '.', sizeof buffer);
  // Position 16 already lies behind the ten bytes, and -5 to -3 lies before them. Both reads
  // return true, yet copy nothing.
  EXPECT_TRUE(file->Read(3, buffer));
  EXPECT_TRUE(file->ReadAt(-5, 3, buffer));
  EXPECT_EQ(std::string(buffer, 3), "...");
  // ReadAt moves the position too: 2 + 3 = 5.
  EXPECT_TRUE(file->ReadAt(2, 3, buffer));
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(file->GetPosition(), 5);

  // A partial integer keeps the bytes that were not read.
  int32_t value = 0x7F7F7F7F;
  // Only '8' (0x38) and '9' (0x39) are left to read. They fill the two low bytes, as the low byte
  // comes first, and the two high bytes stay 0x7F.
  file->Seek(8);
  EXPECT_TRUE(file->ReadInt(value));
  EXPECT_EQ(value, 0x7F7F3938);
  EXPECT_EQ(file->GetPosition(), 12);
  file->Seek(0);
  EXPECT_TRUE(file->ReadInt(value));
  EXPECT_EQ(value, 0x33323130);

  // Counts read from a damaged file can be anything: the position stops at
  // its largest value instead of wrapping round to the start.
  std::memset(buffer, '.', sizeof buffer);
  // 8 + INT32_MAX does not fit into 32 bits. A wrapped position would be negative, and IsEof could
  // then report data where there is none.
  file->Seek(8);
  EXPECT_TRUE(file->Read(INT32_MAX, buffer));
  EXPECT_EQ(std::string(buffer, 3), "89.");
  EXPECT_EQ(file->GetPosition(), INT32_MAX);
  EXPECT_TRUE(file->IsEof());
  // The same limit holds for an integer read: two short of the largest value, four bytes more
  // would overflow. The value still shows what the read at 0 gave.
  file->Seek(INT32_MAX - 2);
  EXPECT_TRUE(file->ReadInt(value));
  EXPECT_EQ(file->GetPosition(), INT32_MAX);
  EXPECT_EQ(value, 0x33323130) << "nothing was read";
  files.Close(file);
}

TEST_F(cFileSystemTest, WritesOverwriteInsideAndGrowPastTheEnd) {
  work.Write("Data/ten.bin", "0123456789");
  cFS_File* file = files.Open("ten.bin");
  // A freshly opened file starts at position 0, so three bytes replace "012" and the other seven
  // stay.
  EXPECT_TRUE(file->Write(3, "abc"));
  EXPECT_EQ(Bytes(file), "abc3456789") << "without a truncation the old tail stays";
  // Seeking past the end does not grow the file; the write does. Ten bytes, a gap at 10 and 11,
  // then "XY" at 12 and 13 make 14.
  file->Seek(12);
  EXPECT_TRUE(file->Write(2, "XY"));
  EXPECT_EQ(Bytes(file), std::string("abc3456789\0\0XY", 14)) << "the gap reads as zeros";
  EXPECT_EQ(file->GetPosition(), 14);
  // The low byte 0x41 is written first, so the number comes out as "ABCD" and the size grows from
  // 14 to 18.
  EXPECT_TRUE(file->WriteInt(0x44434241));
  EXPECT_EQ(Bytes(file).substr(14), "ABCD");
  // A write at a negative position is refused, and so is one with a negative count; neither may
  // change the size of 18. Reads are more lenient, as ReadAt with -5 returns true.
  file->Seek(-1);
  EXPECT_FALSE(file->Write(1, "z"));
  EXPECT_FALSE(file->Write(-1, "z"));
  EXPECT_EQ(file->GetSize(), 18);
  EXPECT_TRUE(files.Close(file));
  EXPECT_EQ(work.Read("Data/ten.bin"), std::string("abc3456789\0\0XYABCD", 18));

  file = files.Open("ten.bin");
  // Without this the save would keep the old tail behind "new", as the first half of this test
  // shows.
  file->Truncate();
  EXPECT_TRUE(file->Write(3, "new"));
  EXPECT_EQ(file->GetSize(), 3);
  cFS_File* copy = files.Open("copy.bin");
  // The source is still open and unsaved, with its position at its end. Getting "new" shows that
  // WriteFrom takes the whole memory copy, not the 18 bytes still on disk and not just what
  // follows the position.
  EXPECT_TRUE(copy->WriteFrom(*file));
  cFS_File* missing = files.Open("missing.bin");
  EXPECT_FALSE(copy->WriteFrom(*missing)) << "a file without data gives nothing";
  EXPECT_TRUE(files.Close(missing));
  EXPECT_TRUE(files.Close(file));
  EXPECT_TRUE(files.Close(copy));
  EXPECT_EQ(work.Read("Data/ten.bin"), "new");
  EXPECT_EQ(work.Read("Data/copy.bin"), "new");
}

TEST_F(cFileSystemTest, AReadOnlyFileIsReadButNeverWritten) {
  work.Write("Data/locked.tsc", "echo locked\r\n");
  work.MakeReadOnly("Data/locked.tsc");
  cFS_File* file = files.Open("locked.tsc");
  EXPECT_TRUE(file->Exists());
  EXPECT_FALSE(file->IsWritable());
  EXPECT_EQ(file->ReadLine(), "echo locked");
  // A refused write must not mark the file as changed. If it did, Close would try to save, fail on
  // the read-only file and show a box.
  EXPECT_FALSE(file->Write(1, "x"));
  EXPECT_FALSE(file->WriteLine("more"));
  EXPECT_TRUE(files.Close(file)) << "nothing changed, so nothing is saved";
  EXPECT_EQ(work.Read("Data/locked.tsc"), "echo locked\r\n");
  EXPECT_TRUE(platform.Boxes().empty());
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(cFileSystemTest, NamesThatLeaveTheirRootAreRefused) {
  work.Write("Data/Scripts/a.tsc", "inside");
  work.Write("outside.tsc", "outside");
  struct sCase {
    const char* path;
    // The name as the warning prints it: a leading "#" or "@" is gone, since it chose the root,
    // while the rest keeps its own separators.
    const char* name;
  };
  // A ".." part is refused wherever it stands. "Scripts\\..\\a.tsc" would end inside Data and is
  // refused all the same. So are names that start at the disk's root or with a drive letter.
  const sCase cases[] = {
      {"../outside.tsc", "../outside.tsc"},
      {"Scripts/../../outside.tsc", "Scripts/../../outside.tsc"},
      {"Scripts\\..\\a.tsc", "Scripts\\..\\a.tsc"},
      {"#..\\outside.tsc", "..\\outside.tsc"},
      {"@../outside.tsc", "../outside.tsc"},
      {"/etc/passwd", "/etc/passwd"},
      {"\\outside.tsc", "\\outside.tsc"},
      {"C:/outside.tsc", "C:/outside.tsc"},
  };
  for (const sCase& c : cases) {
    log.Clear();
    // Even a refused name gives a file object, so callers need no null check, but they still have
    // to close it. It holds nothing and takes no writes.
    cFS_File* file = files.Open(c.path);
    EXPECT_EQ(Logged(), tLines{std::string("2 FileSystem[FILESYSTEM]: Warning: Cannot open file '") + c.name +
                               "'. The name leaves its folder."})
        << c.path;
    EXPECT_FALSE(file->Exists()) << c.path;
    EXPECT_FALSE(file->IsWritable()) << c.path;
    EXPECT_FALSE(file->Write(1, "x")) << c.path;
    EXPECT_TRUE(files.Close(file)) << c.path;
  }
  EXPECT_EQ(work.Read("outside.tsc"), "outside");
  // The listing proves that no refused write made a file or folder beside the two that were set
  // up.
  EXPECT_EQ(work.List(""), (tLines{"Data", "outside.tsc"}));
  EXPECT_TRUE(platform.Boxes().empty());
}

// A missing file can be written, a folder cannot. Exists is false for both, so IsWritable is what
// tells them apart.
TEST_F(cFileSystemTest, AFolderIsNoFile) {
  work.Write("Data/Scripts/a.tsc", "x");
  cFS_File* file = files.Open("Scripts");
  EXPECT_FALSE(file->Exists());
  EXPECT_FALSE(file->IsWritable()) << "a folder cannot become a file";
  EXPECT_TRUE(files.Close(file));
}

TEST_F(cFileSystemTest, AFailedSaveIsReportedAndLeavesNoTrace) {
  // The folder does not exist, so the file cannot be made.
  cFS_File* file = files.Open("Missing/new.tsc");
  // Writing touches only the memory copy and succeeds; the missing folder is noticed when Close
  // tries to save.
  EXPECT_TRUE(file->WriteLine("x"));
  EXPECT_FALSE(files.Close(file));
  // Two boxes come up, in this order: the disk call reports first, then the save that used it.
  EXPECT_EQ(platform.Boxes(), (tLines{"Fatal Error!|WriteFile failed!", "Fatal Error!|Write failed!"}));
  EXPECT_EQ(work.List(""), tLines{});
}

TEST_F(cFileSystemTest, AnEmptyFileSavesWithoutComplaint) {
  work.Write("Data/old.tsc", "old contents");
  cFS_File* file = files.Open("old.tsc");
  file->Truncate();
  // A write of zero bytes counts as success. The truncation alone must still reach the disk, or
  // the old contents would survive the Close.
  EXPECT_TRUE(file->Write(0, ""));
  EXPECT_EQ(file->GetSize(), 0);
  EXPECT_TRUE(files.Close(file));
  EXPECT_EQ(work.Read("Data/old.tsc"), "");
  EXPECT_TRUE(platform.Boxes().empty());
}

TEST_F(cFileSystemTest, AListingNamesTheMatchingFilesOfAFolderBelowItsRoot) {
  for (const char* name : {"b.tsc", "A.tsc", "c.TSC", ".hidden.tsc", "notes.txt", "sub/d.tsc"})
    work.Write(std::string("Data/Scripts/Levels/") + name, "x");
  work.Write("home/OrvaneGames/Kestrova/profile1.tsc", "");
  // "?" stands for exactly one character, so "profile?.tsc" takes profile1 and leaves profile12
  // out.
  work.Write("home/OrvaneGames/Kestrova/profile12.tsc", "");
  work.Write("home/OrvaneGames/Kestrova/Profile0.tsc", "");
  // "Scripts/Levels/../.." and "@../Data" both lead to Data. As this file there matches "*.tsc",
  // their empty results show a refusal and not a folder without matches.
  work.Write("Data/outside.tsc", "");
  struct sCase {
    const char* folder;
    const char* pattern;
    tLines names;
  };
  const sCase cases[] = {
      {"Scripts/Levels", "*.tsc", {"A.tsc", "b.tsc", "c.TSC"}},  // without letter case, no dot files, no folders
      {"scripts\\LEVELS", "*.tsc", {"A.tsc", "b.tsc", "c.TSC"}},
      {"@OrvaneGames\\Kestrova", "profile?.tsc", {"Profile0.tsc", "profile1.tsc"}},
      {"Scripts/Items", "*.tsc", {}},  // a missing folder
      {"Scripts/Levels/../..", "*.tsc", {}},
      {"@../Data", "*.tsc", {}},
  };
  for (const sCase& c : cases) {
    std::vector<cString> names;
    files.List(c.folder, c.pattern, names);
    tLines got;
    for (const cString& name : names) got.emplace_back(name.GetText());
    EXPECT_EQ(got, c.names) << c.folder;
  }
}

TEST_F(cFileSystemTest, AWholeWriteReplacesTheFileOrSaysItCouldNot) {
  work.Write("Data/old.tsc", "a longer old content");
  // The new content is shorter than the old, so a mere overwrite would leave a tail behind.
  EXPECT_TRUE(files.WriteWhole("old.tsc", "new", 3));
  EXPECT_EQ(work.Read("Data/old.tsc"), "new");
  work.MakeReadOnly("Data/old.tsc");
  // On failure the old file has to be untouched, not emptied or half written.
  EXPECT_FALSE(files.WriteWhole("old.tsc", "newer", 5));
  EXPECT_EQ(work.Read("Data/old.tsc"), "new");
  EXPECT_FALSE(files.WriteWhole("../escape.tsc", "x", 1));
  // From Data, "../escape.tsc" would land in the working folder itself, so that is where the test
  // looks.
  EXPECT_FALSE(work.Has("escape.tsc"));
}

TEST_F(cFileSystemTest, ARemoveDeletesOnlyAFileBelowItsRoot) {
  work.Write("home/OrvaneGames/Kestrova/profile0.tsc", "x");
  // Shares the start of its name with the file being removed, and must survive.
  work.Write("home/OrvaneGames/Kestrova/profile0_level.tsc", "y");
  work.Write("Data/keep.tsc", "z");
  EXPECT_TRUE(files.Remove("@OrvaneGames\\Kestrova\\profile0.tsc"));
  EXPECT_FALSE(work.Has("home/OrvaneGames/Kestrova/profile0.tsc"));
  EXPECT_TRUE(work.Has("home/OrvaneGames/Kestrova/profile0_level.tsc"));
  EXPECT_FALSE(files.Remove("@OrvaneGames\\Kestrova\\profile0.tsc")) << "gone already";
  EXPECT_FALSE(files.Remove("@OrvaneGames")) << "a folder stays";
  // The file exists, so only the ".." can be the reason for the refusal.
  EXPECT_FALSE(files.Remove("@../Data/keep.tsc"));
  EXPECT_TRUE(work.Has("Data/keep.tsc"));
}

TEST_F(cFileSystemTest, OnlyFilesOfTheOpenListAreClosed) {
  work.Write("Data/Saves/.keep", "");
  // Made by hand and opened directly, this file never enters the list that cFileSystem::Open
  // keeps. Close then returns false and leaves it alone, so the test still owns it and deletes it
  // at the end.
  auto* stray = TNEW cFS_File();
  stray->Open("Saves/stray.tsc", "Data");
  EXPECT_TRUE(stray->WriteLine("x"));
  EXPECT_FALSE(files.Close(stray));
  EXPECT_FALSE(work.Has("Data/Saves/stray.tsc")) << "not saved";
  EXPECT_EQ(stray->GetSize(), 3) << "not deleted";
  EXPECT_TRUE(stray->Save());
  EXPECT_EQ(work.Read("Data/Saves/stray.tsc"), "x\r\n");
  delete stray;
}

TEST(cFileSystemLifeTest, FilesStillOpenAtTheEndAreNotSaved) {
  cWorkFolder work;
  cTestPlatform platform;
  work.Write("Data/.keep", "");
  // The capture starts before the inner block, so the file system's first message is the first
  // line in it.
  cLogCapture log;
  {
    cFileSystem files;
    EXPECT_EQ(cFileSystem::GetInstance(), &files);
    EXPECT_EQ(log.Lines(), tLines{"FileSystem[FILESYSTEM]: Initialized."});
    // Only Close saves. The file system's destructor drops the written line, and it also clears
    // the instance pointer.
    files.Open("left.tsc")->WriteLine("x");
  }
  EXPECT_EQ(cFileSystem::GetInstance(), nullptr);
  EXPECT_FALSE(work.Has("Data/left.tsc"));
}

TEST(cFileSystemLifeTest, TwoThreadsOpenAndCloseFilesAtOnce) {
  cWorkFolder work;
  cTestPlatform platform;
  work.Write("Data/shared.tsc", "shared");
  cFileSystem files;
  // Counted by both threads, hence atomic. The loop counts wrong reads instead of checking each
  // one, and the sum is checked after the join.
  std::atomic<int> wrong{0};
  auto open = [&] {
    for (int i = 0; i < 300; ++i) {
      cFS_File* file = files.Open("shared.tsc");
      if (Bytes(file) != "shared") ++wrong;
      files.Close(file);
    }
  };
  std::thread other(open);
  // The main thread runs the same loop while the other one does, so up to 600 openings and
  // closings compete for the shared list of open files.
  open();
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Faults of the disk calls, injected through the in-memory file service.
class cFileFaultTest : public ::testing::Test {
 protected:
  cFileFaultTest() { log.Clear(); }
  cHeadlessFileService& disk() { return platform.Memory(); }

  // Declared before the file system, so the in-memory disk is in place when that is built.
  cTestPlatform platform{cTestPlatform::eFiles::Memory};
  cLogCapture log;
  cFileSystem files;
};

TEST_F(cFileFaultTest, AFailedWriteKeepsTheOldFileAndTellsTheCaller) {
  disk().AddFile("Data/config.tsc", "old\r\n");
  cFS_File* file = files.Open("config.tsc");
  file->Truncate();
  file->WriteLine("new");
  // The fault is set after the file was opened and changed, so it strikes the save inside Close.
  disk().AddFault({eFileOp::Save, "", true, 0});
  EXPECT_FALSE(files.Close(file));
  EXPECT_EQ(platform.Boxes(), (tLines{"Fatal Error!|WriteFile failed!", "Fatal Error!|Write failed!"}));
  std::string bytes;
  ASSERT_TRUE(disk().GetFile("Data/config.tsc", bytes));
  // The old contents survive a failed save, so a user's settings are not lost with it.
  EXPECT_EQ(bytes, "old\r\n");
}

// Reads and seeks leave the file unchanged in the eyes of Close. It succeeds without a save and
// without even opening the file for writing.
TEST_F(cFileFaultTest, ClosingAFileThatWasOnlyReadWritesNothing) {
  disk().AddFile("Data/read.tsc", "abc");
  cFS_File* file = files.Open("read.tsc");
  char buffer[3];
  file->Read(3, buffer);
  file->Seek(0);
  file->ReadLine();
  EXPECT_TRUE(files.Close(file));
  EXPECT_TRUE(disk().GetCalls(eFileOp::Save).empty());
  EXPECT_TRUE(disk().GetCalls(eFileOp::OpenWrite).empty());
}

TEST_F(cFileFaultTest, AShortReadKeepsOnlyTheBytesThatCame) {
  struct sCase {
    // False lets the read succeed with too few bytes, true makes the call itself fail. The box
    // differs, what the file keeps does not.
    bool fails;
    const char* box;
  };
  const sCase cases[] = {{false, "Fatal Error!|Read failed!"}, {true, "Fatal Error!|ReadFile failed!"}};
  for (const sCase& c : cases) {
    // Boxes pile up over the rounds; without this the second round would still see the first
    // one's.
    platform.Dialogs().Clear();
    disk().AddFile("Data/short.tsc", "echo one\r\necho two\r\n");
    // Eight bytes are exactly "echo one", without its line end. The file keeps them as one whole
    // line and knows nothing of the second.
    disk().AddFault({eFileOp::Read, "", c.fails, 8});
    cFS_File* file = files.Open("short.tsc");
    EXPECT_EQ(platform.Boxes(), tLines{c.box});
    EXPECT_TRUE(file->Exists());
    EXPECT_EQ(file->GetSize(), 8);
    EXPECT_EQ(Lines(file), tLines{"echo one"});
    EXPECT_TRUE(files.Close(file));
  }
}

TEST_F(cFileFaultTest, AFileThatCannotBeOpenedReadsAsEmpty) {
  disk().AddFile("Data/busy.tsc", "abc");
  // Finding the file and opening it are separate steps, and only the second fails here. A caller
  // sees an existing file of size 0; the box is what tells it from a truly empty one.
  disk().AddFault({eFileOp::OpenRead, "", true, 0});
  cFS_File* file = files.Open("busy.tsc");
  EXPECT_EQ(platform.Boxes(), tLines{"Fatal Error!|ReadFile failed!"});
  EXPECT_TRUE(file->Exists()) << "it was found on disk";
  EXPECT_EQ(file->GetSize(), 0);
  EXPECT_EQ(file->ReadLine(), "");
  EXPECT_TRUE(files.Close(file));
}

TEST_F(cFileFaultTest, TheDiskFileWrapperReportsFaultsInBoxes) {
  disk().AddFile("Data/a.bin", "abcdef");
  // The last argument makes the file read-only, which the checks at the end of the test rely on.
  disk().AddFile("Data/ro.bin", "x", true);
  cFile file;
  EXPECT_EQ(file.GetName(), "/*Noname*/");
  EXPECT_FALSE(file.Open("Data/none.bin", eFileMode::Read));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetName(), "/*Noname*/");
  EXPECT_TRUE(platform.Boxes().empty()) << "a file that cannot be opened is not reported here";

  ASSERT_TRUE(file.Open("Data/a.bin", eFileMode::Read));
  EXPECT_EQ(file.GetName(), "Data/a.bin");
  EXPECT_EQ(file.GetFileSize(), 6);
  char buffer[8] = {};
  // Asking for 8 of 6 bytes returns the 6 that came and shows a box. The plain wrapper treats a
  // short read as an error, unlike cFS_File, whose reads past the end are silent.
  EXPECT_EQ(file.Read(8, buffer), 6);
  EXPECT_EQ(platform.Boxes(), tLines{"Fatal Error!|Read failed!"});
  EXPECT_EQ(file.Write(0, "x"), 0) << "no call for nothing";
  EXPECT_EQ(platform.Boxes().size(), 1u);
  // Returns 0 just like the empty write before it, so the return value alone cannot tell an error
  // from nothing to do; the box can.
  EXPECT_EQ(file.Write(1, "x"), 0) << "the file is open for reading";
  EXPECT_EQ(platform.Boxes().back(), "Fatal Error!|WriteFile failed!");
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetName(), "/*Noname*/");

  EXPECT_TRUE(cFile::Exists("Data/a.bin"));
  EXPECT_FALSE(cFile::Exists("Data"));
  EXPECT_FALSE(cFile::IsReadOnly("Data/a.bin"));
  EXPECT_TRUE(cFile::IsReadOnly("Data/ro.bin"));
  EXPECT_FALSE(file.Open("Data/ro.bin", eFileMode::Write));
}

}  // namespace
