/*
 * Runs the POSIX file service against a real temporary folder: finding names whatever their case,
 * listing, probing, opening, and saving whole files. The fixture gives each test its own folder
 * and its own service, so folder entries the service has kept do not carry over between tests.
 * Some tests change files behind the service's back and set folder times by hand, to find out when
 * a kept folder is read again. The save tests also list the folder afterwards, which would show a
 * temporary file left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "cTempFolder.h"
#include "platform/posix/cPosixFileService.h"
#include "support/cEnvironment.h"

namespace {

class PosixFileServiceTest : public ::testing::Test {
 protected:
  std::string Resolve(const std::string& root, const std::string& name) {
    // The start value would show up in the comparison if ResolvePath reported success without
    // setting the path.
    cString path("<unchanged>");
    if (!files.ResolvePath(cString(root.c_str()), cString(name.c_str()), path)) return "<refused>";
    return path.GetText();
  }
  std::vector<std::string> List(const std::string& folder, const char* pattern, bool withFolders = false) {
    std::vector<cString> names;
    // The mark keeps a failed listing apart from one that succeeded and found nothing.
    if (!files.ListFolder(cString(folder.c_str()), pattern, names, withFolders)) return {"<failed>"};
    std::vector<std::string> out;
    for (const cString& n : names) out.push_back(n.GetText());
    return out;
  }

  cTempFolder temp;
  cPosixFileService files;
};

TEST_F(PosixFileServiceTest, NamesResolveToTheSpellingOnDisk) {
  temp.Write("Data/Scripts/Levels/Day1.tsc", "x");
  temp.Write("Data/Textures/gui/Coin.ttx", "x");
  const std::string data = temp / "Data";
  struct sCase {
    const char* name;
    std::string path;
  };
  // Resolving succeeds for names that do not exist, so the result can serve as the path of a new
  // file. In "scripts/levels/day1.tsc/more" the first three segments take their spelling from
  // disk, although the third is a file, and "more" is added as given.
  const sCase cases[] = {
      {"scripts\\levels\\DAY1.TSC", data + "/Scripts/Levels/Day1.tsc"},
      {"TEXTURES/GUI\\coin.ttx", data + "/Textures/gui/Coin.ttx"},
      // From the first missing segment on, the name stays as given.
      {"scripts\\Levels\\New.tsc", data + "/Scripts/Levels/New.tsc"},
      {"Worlds\\Sub\\w.tsc", data + "/Worlds/Sub/w.tsc"},
      {"scripts/levels/day1.tsc/more", data + "/Scripts/Levels/Day1.tsc/more"},
      {".\\scripts//levels\\", data + "/Scripts/Levels"},
      {"", data},
      {"..\\User\\x", "<refused>"},
      {"scripts/../../x", "<refused>"},
      {"/etc/passwd", "<refused>"},
      {"\\etc", "<refused>"},
  };
  for (const sCase& c : cases) EXPECT_EQ(Resolve(data, c.name), c.path) << c.name;
}

TEST_F(PosixFileServiceTest, KeptFolderEntriesFollowChanges) {
  temp.Write("Scripts/Old.tsc", "x");
  const std::string root = temp.Path();
  // This first call makes the service read the folder while it holds just Old.tsc; the later steps
  // depend on that reading being kept.
  EXPECT_EQ(Resolve(root, "scripts/new.tsc"), root + "/Scripts/new.tsc");
  // Made by someone else after the folder was read: a miss reads it again.
  temp.Write("Scripts/NEW.tsc", "x");
  EXPECT_EQ(Resolve(root, "scripts/new.tsc"), root + "/Scripts/NEW.tsc");
  // Removed through the service and made again in other letters: the kept
  // entry would still say NEW.tsc.
  ASSERT_TRUE(files.RemoveFile(cString((root + "/Scripts/NEW.tsc").c_str())));
  temp.Write("Scripts/New.TSC", "x");
  EXPECT_EQ(Resolve(root, "scripts/new.tsc"), root + "/Scripts/New.TSC");
  // A save through the service is found under its own spelling at once.
  ASSERT_FALSE(files.SaveFile(cString((root + "/Scripts/Saved.tsc").c_str()), "y", 1).failed);
  EXPECT_EQ(Resolve(root, "SCRIPTS/saved.TSC"), root + "/Scripts/Saved.tsc");
}

// A folder's time of change set back, as if it had last changed an hour ago.
void SetBack(const std::string& folder, time_t seconds) {
  // Index 0 is the time of access and index 1 the time of change of the contents; utimensat takes
  // them in this order.
  timespec times[2] = {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// A file slipped into the folder with the folder's time put back as it was.
void WriteKeepingTime(const cTempFolder& temp, const std::string& folder, const std::string& name) {
  // Adding a file moves the folder's modification time on, so the time is read before and put back
  // afterwards, to the nanosecond. The inode's change time cannot be set and moves on all the
  // same, so a service that went by that one would notice the file.
  struct stat before {};
  ASSERT_EQ(::stat((temp / folder).c_str(), &before), 0);
  temp.Write(folder + "/" + name, "x");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (temp / folder).c_str(), times, 0), 0);
}

TEST_F(PosixFileServiceTest, AMissReadsAFolderAgainOnlyWhenItMayHaveChanged) {
  temp.Write("Scripts/Old.tsc", "x");
  const std::string root = temp.Path();
  // An hour is long enough ago for the folder to count as settled when it is read.
  SetBack(temp / "Scripts", 3600);
  EXPECT_EQ(Resolve(root, "scripts/new.tsc"), root + "/Scripts/new.tsc");
  // Made by someone else: the folder's time moves on, and the miss reads it again.
  temp.Write("Scripts/NEW.tsc", "x");
  EXPECT_EQ(Resolve(root, "scripts/new.tsc"), root + "/Scripts/NEW.tsc");
  // A folder whose time has not moved since it was read long after its last
  // change is not read again: a file slipped in with the time put back stays unseen.
  SetBack(temp / "Scripts", 3600);
  // Setting the time back has altered it again, so this miss reads the folder anew. The reading
  // kept from here on belongs to a folder with an old time, which the next two lines rely on.
  EXPECT_EQ(Resolve(root, "scripts/other.tsc"), root + "/Scripts/other.tsc");
  WriteKeepingTime(temp, "Scripts", "OTHER.tsc");
  EXPECT_EQ(Resolve(root, "scripts/other.tsc"), root + "/Scripts/other.tsc");
  // A folder changed just now is read again at every miss: its time may not
  // yet show the next change.
  temp.Write("Fresh/a.tsc", "x");
  EXPECT_EQ(Resolve(root, "fresh/b.tsc"), root + "/Fresh/b.tsc");
  // The same trick as above with the opposite outcome: the difference is that this folder's time
  // is recent.
  WriteKeepingTime(temp, "Fresh", "B.tsc");
  EXPECT_EQ(Resolve(root, "fresh/b.tsc"), root + "/Fresh/B.tsc");
}

TEST_F(PosixFileServiceTest, BothSpellingsOnDisk) {
  // This needs a file system that tells letter case apart; otherwise both files would land in one
  // folder.
  temp.Write("Scripts/a", "1");
  temp.Write("scripts/b", "2");
  EXPECT_EQ(Resolve(temp.Path(), "scripts/b"), temp / "scripts/b");
  EXPECT_EQ(Resolve(temp.Path(), "Scripts/a"), temp / "Scripts/a");
  // No folder is spelled this way, so the folded order picks "Scripts", whose capital S sorts
  // before the small one.
  EXPECT_EQ(Resolve(temp.Path(), "SCRIPTS/a"), temp / "Scripts/a");
}

TEST_F(PosixFileServiceTest, ProbeJudgesReadOnlyByModeBits) {
  temp.Write("rw", "12345");
  temp.Write("ro", "1");
  ASSERT_EQ(chmod((temp / "ro").c_str(), 0444), 0);
  temp.Write("owner-only", "1");
  // Mode 0200 lets the owner write but not read. The file is still not read-only, since that is a
  // matter of the write bit.
  ASSERT_EQ(chmod((temp / "owner-only").c_str(), 0200), 0);

  sFileInfo rw = files.Probe(cString((temp / "rw").c_str()));
  EXPECT_TRUE(rw.IsFile());
  EXPECT_FALSE(rw.readOnly);
  EXPECT_EQ(rw.size, 5);
  // Root may write anything; the bits decide.
  EXPECT_TRUE(files.Probe(cString((temp / "ro").c_str())).readOnly);
  EXPECT_FALSE(files.Probe(cString((temp / "owner-only").c_str())).readOnly);
  EXPECT_EQ(files.Probe(cString(temp.Path().c_str())).kind, eFileKind::Folder);
  EXPECT_FALSE(files.Probe(cString((temp / "missing").c_str())).Exists());
  // Nor is a read-only file opened for writing.
  EXPECT_EQ(files.Open(cString((temp / "ro").c_str()), eFileMode::Write), nullptr);
  // Opening for writing empties a file, so the old content shows that the refusal came before
  // that.
  EXPECT_EQ(temp.Read("ro"), "1");
}

TEST_F(PosixFileServiceTest, ShortReadsAndFailedCallsAreToldApart) {
  const cString path((temp / "f.bin").c_str());
  {
    // The inner scope closes the file before it is opened again for reading.
    std::unique_ptr<cPlatformFile> out(files.Open(path, eFileMode::Write));
    ASSERT_NE(out, nullptr);
    sIoResult w = out->Write("abcdef", 6);
    EXPECT_FALSE(w.failed);
    EXPECT_EQ(w.bytes, 6);
    EXPECT_EQ(out->GetSize(), 6);
    // Reading a file opened for writing is a call that fails.
    char c;
    EXPECT_TRUE(out->Read(&c, 1).failed);
  }
  std::unique_ptr<cPlatformFile> in(files.Open(path, eFileMode::Read));
  ASSERT_NE(in, nullptr);
  char buffer[16] = {};
  sIoResult r = in->Read(buffer, 4);
  EXPECT_FALSE(r.failed);
  EXPECT_FALSE(r.IsShortOf(4));
  // Of the six bytes two are left, so a request for 10 gives 2 and is short without having failed.
  // Callers have to check both.
  r = in->Read(buffer, 10);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.bytes, 2);
  EXPECT_TRUE(r.IsShortOf(10));
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_TRUE(in->Write("x", 1).failed);
  EXPECT_EQ(in->Write("x", 0).bytes, 0);
}

TEST_F(PosixFileServiceTest, OpeningWhatIsNotThere) {
  temp.Write("file", "x");
  EXPECT_EQ(files.Open(cString((temp / "missing").c_str()), eFileMode::Read), nullptr);
  // POSIX lets a folder be opened for reading, so the service cannot rely on the open call alone
  // to refuse it.
  EXPECT_EQ(files.Open(cString(temp.Path().c_str()), eFileMode::Read), nullptr);
  // Opening for writing does not create missing parent folders.
  EXPECT_EQ(files.Open(cString((temp / "no/folder").c_str()), eFileMode::Write), nullptr);
  EXPECT_EQ(files.Open(cString((temp / "file/below").c_str()), eFileMode::Write), nullptr);
}

TEST_F(PosixFileServiceTest, WritingEmptiesAnExistingFile) {
  temp.Write("f", "a long old text");
  std::unique_ptr<cPlatformFile> out(files.Open(cString((temp / "f").c_str()), eFileMode::Write));
  ASSERT_NE(out, nullptr);
  out->Write("new", 3);
  // Closing the file first makes sure its content is complete on disk. Had the old text not been
  // emptied, the file would now read "newong old text".
  out.reset();
  EXPECT_EQ(temp.Read("f"), "new");
}

TEST_F(PosixFileServiceTest, ListingsMatchPatternsAndSortFolded) {
  for (const char* name : {"b.TSC", "A.tsc", "c.txt", "Ab.tsc", "a.tsc.bak"}) temp.Write(std::string("L/") + name, "");
  // A folder whose name fits the pattern, to show that folders are listed on request only and are
  // then sorted in among the files.
  std::filesystem::create_directories(temp / "L/Folder.tsc");
  const std::string folder = temp / "L";
  EXPECT_EQ(List(folder, "*.tsc"), (std::vector<std::string>{"A.tsc", "Ab.tsc", "b.TSC"}));
  EXPECT_EQ(List(folder, "*.tsc", true), (std::vector<std::string>{"A.tsc", "Ab.tsc", "b.TSC", "Folder.tsc"}));
  EXPECT_EQ(List(folder, "?.TSC"), (std::vector<std::string>{"A.tsc", "b.TSC"}));
  // "A.tsc" precedes "a.tsc.bak" because it is the shorter of two names that begin alike, and both
  // precede "Ab.tsc" because '.' is below 'b'.
  EXPECT_EQ(List(folder, "*"), (std::vector<std::string>{"A.tsc", "a.tsc.bak", "Ab.tsc", "b.TSC", "c.txt"}));
  // No match is a success with an empty list, whereas a missing folder is a failure.
  EXPECT_EQ(List(folder, "*.ogg"), std::vector<std::string>{});
  EXPECT_EQ(List(temp / "missing", "*"), std::vector<std::string>{"<failed>"});
}

TEST_F(PosixFileServiceTest, FoldersAreMadeWithTheirParents) {
  temp.Write("file", "x");
  EXPECT_TRUE(files.MakeFolder(cString((temp / "a/b/c").c_str())));
  EXPECT_EQ(files.Probe(cString((temp / "a/b/c").c_str())).kind, eFileKind::Folder);
  EXPECT_TRUE(files.MakeFolder(cString((temp / "a/b").c_str())));  // there already
  // An existing folder counts as success, but a file of that name does not.
  EXPECT_FALSE(files.MakeFolder(cString((temp / "file").c_str())));
  EXPECT_FALSE(files.MakeFolder(cString((temp / "file/sub").c_str())));

  EXPECT_TRUE(files.RemoveFile(cString((temp / "file").c_str())));
  EXPECT_FALSE(files.Probe(cString((temp / "file").c_str())).Exists());
  // Removing what is already gone is reported as a failure, and so is removing a folder.
  EXPECT_FALSE(files.RemoveFile(cString((temp / "file").c_str())));
  EXPECT_FALSE(files.RemoveFile(cString((temp / "a").c_str())));
}

TEST_F(PosixFileServiceTest, SaveReplacesTheWholeFileAndKeepsItsMode) {
  // The old text is longer than the new one, so any rest of it would show.
  temp.Write("S/config.tsc", "a much longer old text\r\n");
  // The mode is an unusual one for a new file, so finding it after the save means it was carried
  // over from the old file.
  ASSERT_EQ(chmod((temp / "S/config.tsc").c_str(), 0640), 0);
  sIoResult r = files.SaveFile(cString((temp / "S/config.tsc").c_str()), "new\r\n", 5);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.bytes, 5);
  EXPECT_EQ(temp.Read("S/config.tsc"), "new\r\n");
  struct stat st {};
  ASSERT_EQ(stat((temp / "S/config.tsc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A new file, and an empty one.
  EXPECT_FALSE(files.SaveFile(cString((temp / "S/new.tsc").c_str()), "x", 1).failed);
  EXPECT_FALSE(files.SaveFile(cString((temp / "S/empty").c_str()), "", 0).failed);
  EXPECT_EQ(List(temp / "S", "*"), (std::vector<std::string>{"config.tsc", "empty", "new.tsc"}));
}

// Writes beyond this many bytes fail in the kernel (EFBIG) while the limit holds.
class cFileSizeLimit {
 public:
  explicit cFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_Old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // service can report.
    m_OldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_Old;
    // Lowering the soft limit alone leaves the way back open: a process without privileges cannot
    // raise its hard limit again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~cFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_Old);
    signal(SIGXFSZ, m_OldSignal);
  }

 private:
  rlimit m_Old{};
  sighandler_t m_OldSignal;
};

TEST_F(PosixFileServiceTest, FailedSaveLeavesTheOldFileWholeAndNoTemporary) {
  const std::string old = "the old file, whole";
  temp.Write("S/world.tsc", old);
  const std::string big(4096, 'n');
  sIoResult r;
  {
    // The limit covers every file the process writes, so its scope holds the one save and the
    // checks wait until it is lifted.
    cFileSizeLimit limit(16);
    r = files.SaveFile(cString((temp / "S/world.tsc").c_str()), big.data(), static_cast<int64_t>(big.size()));
  }
  EXPECT_TRUE(r.failed);
  // Up to 16 of the 4096 bytes may have been written before the failure, yet the count is 0,
  // because none of them reached the file that was asked for.
  EXPECT_EQ(r.bytes, 0);
  EXPECT_EQ(temp.Read("S/world.tsc"), old);
  EXPECT_EQ(List(temp / "S", "*"), std::vector<std::string>{"world.tsc"});
}

TEST_F(PosixFileServiceTest, SavesThatCannotStart) {
  temp.Write("file", "x");
  temp.Write("ro.tsc", "old");
  ASSERT_EQ(chmod((temp / "ro.tsc").c_str(), 0444), 0);
  std::filesystem::create_directories(temp / "folder.tsc");
  // In turn: a file where a folder is needed, a folder that does not exist, a target without write
  // permission, and a folder in the target's place. The third needs its own check, because
  // renaming a new file over an old one depends on the rights of the folder, not on those of the
  // file.
  for (const char* name : {"file/below.tsc", "missing/x.tsc", "ro.tsc", "folder.tsc"}) {
    sIoResult r = files.SaveFile(cString((temp / name).c_str()), "new", 3);
    EXPECT_TRUE(r.failed) << name;
    EXPECT_EQ(r.bytes, 0) << name;
  }
  EXPECT_EQ(temp.Read("ro.tsc"), "old");
  // Listing folders as well shows that the save did not create "missing" on its way.
  EXPECT_EQ(List(temp.Path(), "*", true), (std::vector<std::string>{"file", "folder.tsc", "ro.tsc"}));
}

TEST_F(PosixFileServiceTest, UserDataFolderFollowsTheXdgRules) {
  cEnvironment keepData("XDG_DATA_HOME");
  cEnvironment keepHome("HOME");
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_STREQ(files.GetUserDataFolder().GetText(), "/srv/data");
  setenv("XDG_DATA_HOME", "relative/data", 1);  // to be ignored
  EXPECT_STREQ(files.GetUserDataFolder().GetText(), "/home/player/.local/share");
  unsetenv("XDG_DATA_HOME");
  EXPECT_STREQ(files.GetUserDataFolder().GetText(), "/home/player/.local/share");
  // Without $HOME, the home folder the system gives this user; never the root.
  unsetenv("HOME");
  const passwd* user = getpwuid(geteuid());
  // getpwuid gives null for a user id that has no entry, as can happen in a container, and then
  // there is nothing to compare with.
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(std::string(files.GetUserDataFolder().GetText()), std::string(user->pw_dir) + "/.local/share");
}

}  // namespace
