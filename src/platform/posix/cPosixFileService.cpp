/*
 * Resolves names below a root against the entries on disk and does the file work with direct
 * system calls. ResolvePath has FindEntry look up one segment at a time, from m_Folders or by
 * reading the folder anew. Open, RemoveFile, MakeFolder and SaveFile change the disk first and
 * call ForgetFolderOf afterwards, so that a later lookup sees the change. One mutex guards the
 * kept listings and the save counter; it is not recursive, so FindEntry and ForgetFolderOf must be
 * called without it held.
 */
#include "platform/posix/cPosixFileService.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/api/PathRules.h"
#include "platform/posix/UserFolders.h"
#include "platform/posix/cPosixFile.h"

namespace {

// A folder that does not open leaves the entries as they were. The names . and .. are skipped,
// while other names with a leading dot are kept.
bool ReadEntries(const char* folder, std::vector<cString>& entries) {
  DIR* dir = ::opendir(folder);
  if (!dir) return false;
  entries.clear();
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    entries.emplace_back(name);
  }
  ::closedir(dir);
  return true;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A folder's time of change is coarse (whole seconds on some file systems):
// a change made within that grain of the last one may leave the time as it
// was. A listing read long enough after the folder's last change is exact,
// and any later change shows as a later time.
constexpr time_t kSettleSeconds = 3;
// With a change at second 100, a reading at 103 is not settled and one at 104 is. A clock that
// fails counts as not settled, which costs another read but hides nothing.
bool IsSettled(const timespec& changed) {
  timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return now.tv_sec - changed.tv_sec > kSettleSeconds;
}

bool IsFolder(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const void* bytes, int64_t size) {
  const auto* in = static_cast<const char*>(bytes);
  int64_t done = 0;
  while (done < size) {
    ssize_t put = ::write(fd, in + done, static_cast<size_t>(std::min<int64_t>(size - done, int64_t{1} << 30)));
    if (put < 0 && errno == EINTR) continue;
    // A write of nothing counts as a failure, since trying again could go on forever.
    if (put <= 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

bool cPosixFileService::FindEntry(const cString& folder, const cString& segment, cString& entry) {
  std::lock_guard lock(m_CacheLock);
  const std::string key = PathKey(folder);
  auto kept = m_Folders.find(key);
  struct stat info {};
  if (kept != m_Folders.end()) {
    // A kept entry is returned without a look at the disk; only a miss has to be confirmed.
    int32_t i = ChooseEntry(kept->second.entries, segment);
    if (i >= 0) {
      entry = kept->second.entries[i];
      return true;
    }
    // Not there when the folder was read, and the folder unchanged since.
    if (kept->second.settled && ::stat(key.c_str(), &info) == 0 && SameTime(info.st_mtim, kept->second.changed))
      return false;
  }
  // The folder's time is taken before its entries: a change made while they
  // are read leaves a later time, so the next miss reads them again.
  std::vector<cString> entries;
  if (::stat(key.c_str(), &info) != 0 || !ReadEntries(key.c_str(), entries)) {
    // A folder that can no longer be read must not go on answering from its old listing.
    if (kept != m_Folders.end()) m_Folders.erase(kept);
    return false;
  }
  int32_t i = ChooseEntry(entries, segment);
  if (i >= 0) entry = entries[i];
  sKeptFolder& keep = m_Folders[key];
  keep.entries = std::move(entries);
  keep.changed = info.st_mtim;
  keep.settled = IsSettled(info.st_mtim);
  return i >= 0;
}

// Drops two listings: the parent's, whose entries gained or lost this name, and that of the path
// itself, in case it names a folder.
void cPosixFileService::ForgetFolderOf(const cString& path) {
  std::lock_guard lock(m_CacheLock);
  m_Folders.erase(PathKey(ParentPath(path)));
  m_Folders.erase(PathKey(path));
}

void cPosixFileService::ForgetFolders() {
  std::lock_guard lock(m_CacheLock);
  m_Folders.clear();
}

bool cPosixFileService::ResolvePath(const cString& root, const cString& name, cString& path) {
  return ResolveBelowRoot(
      root, name,
      [this](const cString& folder, const cString& segment, cString& entry) {
        return FindEntry(folder, segment, entry);
      },
      path);
}

sFileInfo cPosixFileService::Probe(const cString& path) {
  sFileInfo info;
  struct stat st {};
  if (::stat(path.GetText(), &st) != 0) return info;
  info.kind = S_ISREG(st.st_mode) ? eFileKind::File : S_ISDIR(st.st_mode) ? eFileKind::Folder : eFileKind::Other;
  // Read-only means no write bit for anyone: 0444 is read-only, 0644 is not.
  info.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  info.size = static_cast<int64_t>(st.st_size);
  return info;
}

cPlatformFile* cPosixFileService::Open(const cString& path, eFileMode mode) {
  int fd = -1;
  if (mode == eFileMode::Read) {
    fd = ::open(path.GetText(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
  } else {
    // Taken before the open, which creates a missing file; afterwards a new name could not be told
    // from an old one.
    sFileInfo info = Probe(path);
    if (info.kind == eFileKind::Folder || (info.IsFile() && info.readOnly)) return nullptr;
    fd = ::open(path.GetText(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (!info.Exists()) ForgetFolderOf(path);
  }
  return TNEW cPosixFile(fd);
}

bool cPosixFileService::RemoveFile(const cString& path) {
  if (::unlink(path.GetText()) != 0) return false;
  ForgetFolderOf(path);
  return true;
}

bool cPosixFileService::MakeFolder(const cString& path) {
  if (path.IsEmpty()) return false;
  // Every folder on the way, the last one included.
  std::string text = path.GetText();
  // For /a/b the parts are /a and /a/b. Starting at 1 keeps the empty part before a leading slash
  // away from mkdir, which would refuse it.
  for (size_t i = 1; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/') continue;
    std::string part = text.substr(0, i);
    if (::mkdir(part.c_str(), 0777) == 0) {
      ForgetFolderOf(cString(part.c_str()));
    } else if (errno != EEXIST || !IsFolder(part.c_str())) {
      return false;
    }
  }
  return true;
}

bool cPosixFileService::ListFolder(const cString& folder, const cString& pattern, std::vector<cString>& names,
                                   bool withFolders) {
  names.clear();
  std::vector<cString> entries;
  if (!ReadEntries(folder.IsEmpty() ? "." : folder.GetText(), entries)) return false;
  for (const cString& entry : entries) {
    if (!MatchPattern(pattern.GetText(), entry.GetText())) continue;
    struct stat st {};
    // stat follows links, so a link to a file is listed as a file and a dangling link is left out.
    if (::stat(JoinPath(folder, entry).GetText(), &st) != 0) continue;
    if (S_ISREG(st.st_mode) || (withFolders && S_ISDIR(st.st_mode))) names.push_back(entry);
  }
  std::sort(names.begin(), names.end(),
            [](const cString& a, const cString& b) { return CompareFolded(a.GetText(), b.GetText()) < 0; });
  return true;
}

cString cPosixFileService::GetUserDataFolder() { return FindUserDataFolder(); }

// Writes a temporary, flushes it and renames it over the target, so a failure before the rename
// leaves the old file whole. Readers see either the old content or the new.
sIoResult cPosixFileService::SaveFile(const cString& path, const void* bytes, int64_t size) {
  const sIoResult failed{true, 0};
  struct stat old {};
  const bool exists = ::stat(path.GetText(), &old) == 0;
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) return failed;

  // Beside the target, so that the rename stays inside one file system; the
  // name ends in neither the target's extension nor a pattern the data lists.
  cString folder = ParentPath(path);
  cString base = LeafName(path);
  uint32_t serial;
  {
    std::lock_guard lock(m_CacheLock);
    serial = ++m_SaveCount;
  }
  cString temp = JoinPath(folder, cString(".") + base + ".tmp" + cString::FromInt(static_cast<int>(::getpid()), 0) +
                                      "-" + cString::FromInt(static_cast<int>(serial), 0));

  int fd = ::open(temp.GetText(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failed;
  bool ok = true;
  // The umask trims the mode given to open, so the old file's bits are set outright: 0664 stays
  // 0664 under a umask of 022.
  if (exists) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes, size);
  // The bytes must reach the disk before the target's name points to them.
  ok = ok && ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even after an earlier failure.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.GetText(), path.GetText()) == 0;
  if (!ok) {
    ::unlink(temp.GetText());
    return failed;
  }
  // The rename itself reaches the disk with the folder's entries.
  int dir = ::open(folder.GetText(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // Replacing a file leaves the folder's names as they were; only a new name makes the listing
  // stale.
  if (!exists) ForgetFolderOf(path);
  return sIoResult{false, size};
}
