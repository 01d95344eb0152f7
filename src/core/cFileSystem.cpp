/*
 * Turns a prefixed path into a root and a name and gives the caller a memory copy of the whole
 * file to work on. cFileSystem::Open splits the path, has cFS_File::Open resolve, probe and load
 * it, and lists the object; reads, writes and seeks then touch memory alone and share one
 * position. Write sets the dirty flag. Close takes the file off the list, saves it if dirty and
 * deletes it, so the pointer is dead afterwards. The lock guards the list, not the content of a
 * file.
 */
#include "core/cFileSystem.h"

#include <climits>
#include <cstring>

#include "core/FatalError.h"
#include "core/cFile.h"
#include "platform/api/cFileService.h"
#include "platform/api/cPlatform.h"

namespace {
cFileSystem* g_FileSystem = nullptr;
const char* const kSource = "cFS_File";

void FileLog(const cString& message, int level) {
  if (g_FileSystem) g_FileSystem->Log(message, level);
}
}  // namespace

cFS_File::cFS_File() : m_Name("<NULL>") {}
cFS_File::~cFS_File() { Release(); }

void cFS_File::Release() {
  MemFree(m_Data);
  m_Data = nullptr;
  m_Size = 0;
  m_Position = 0;
}

void cFS_File::Open(const cString& name, const cString& directory) {
  Release();
  m_Name = name;
  m_Directory = directory;
  m_Dirty = 0;
  m_Loaded = 0;
  m_OnDisk = 0;
  m_Exists = 0;
  m_Writable = 0;
  m_DiskPath.Clear();

  cFileService* files = GetPlatform().files;
  // Only the user root can be missing: its files neither exist nor can be made.
  if (!files || directory.IsEmpty()) return;
  cString path;
  if (!files->ResolvePath(directory, name, path)) {
    FileLog("Cannot open file '" + name + "'. The name leaves its folder.", 2);
    return;
  }
  m_DiskPath = path;
  const sFileInfo info = files->Probe(path);
  if (!info.IsFile()) {
    m_Writable = info.Exists() ? 0 : 1;  // a folder of that name cannot become a file
    return;
  }
  // These flags are set before the load, so a file that is too large or cannot be opened still
  // counts as existing, while Read refuses it because m_Loaded stays 0.
  m_OnDisk = 1;
  m_Exists = 1;
  m_Writable = info.readOnly ? 0 : 1;

  cFile file;
  if (!file.Open(path, eFileMode::Read)) {
    ShowFatalError("ReadFile failed!");
    return;
  }
  const int64_t size = file.GetFileSize();
  if (size < 0 || size > kMemMaxBlock) {
    FileLog("Cannot read file '" + name + "'. The file is too large.", 3);
    return;
  }
  m_Data = static_cast<uint8_t*>(MemAlloc(size, kSource, __LINE__));
  if (!m_Data) return;
  // Whatever a failing read did bring is kept, and only that.
  m_Size = static_cast<int32_t>(file.Read(size, m_Data));
  m_Loaded = 1;
  m_Position = 0;
}

// Succeeds even when the range lies partly or wholly outside the data, and the uncovered part of
// the buffer keeps its old bytes. With size 10 and position 8, n = 4 copies 2 bytes and leaves the
// position at 12.
bool cFS_File::Read(int32_t n, void* buffer) {
  if (!m_Loaded) return false;
  if (n > 0 && m_Position >= 0 && m_Position < m_Size) {
    const int32_t available = m_Size - m_Position;
    std::memcpy(buffer, m_Data + m_Position, n < available ? n : available);
  }
  // A count from a damaged file may be anything: stop at the largest position.
  const int64_t position = static_cast<int64_t>(m_Position) + n;
  m_Position = static_cast<int32_t>(position > INT32_MAX ? INT32_MAX : position < INT32_MIN ? INT32_MIN : position);
  return true;
}

bool cFS_File::ReadAt(int32_t position, int32_t n, void* buffer) {
  m_Position = position;
  return Read(n, buffer);
}

bool cFS_File::ReadInt(int32_t& value) { return Read(4, &value); }

cString cFS_File::ReadLine() {
  cString line;
  ReadLine(line);
  return line;
}

void cFS_File::ReadLine(cString& line) {
  if (!m_Loaded || m_Position < 0 || m_Position >= m_Size) {
    line.Clear();
    return;
  }
  const uint8_t* start = m_Data + m_Position;
  const void* lf = std::memchr(start, '\n', m_Size - m_Position);
  int32_t length = lf ? static_cast<int32_t>(static_cast<const uint8_t*>(lf) - start) : m_Size - m_Position;
  // The position moves on before the CR and NUL cuts shorten the length, so the next line starts
  // right after the LF. For "ab\r\ncd" read from 0, length is 3, the position becomes 4 and the
  // line is "ab".
  m_Position += length + (lf ? 1 : 0);
  if (lf && length > 0 && start[length - 1] == '\r') --length;
  // A line is text up to its first NUL: a name read from it is then the
  // name that every list files, finds and matches it by.
  if (const void* nul = std::memchr(start, 0, static_cast<size_t>(length)))
    length = static_cast<int32_t>(static_cast<const uint8_t*>(nul) - start);
  line.Assign(reinterpret_cast<const char*>(start), length);
}

bool cFS_File::Write(int32_t n, const void* bytes) {
  if (!m_Writable || n < 0 || m_Position < 0) return false;
  if (m_Loaded) {
    // With size 4, position 6 and n = 2, end is 8: a block of 8 bytes replaces the old one, bytes
    // 4 and 5 are zero and the new data fills 6 and 7.
    const int64_t end = static_cast<int64_t>(m_Position) + n;
    if (end > kMemMaxBlock) return false;
    if (m_Size < end) {
      // Room up to the end of the write, so a position past the end cannot
      // write outside the block; the gap reads as zeros.
      auto* data = static_cast<uint8_t*>(MemAlloc(end, kSource, __LINE__));
      if (!data) return false;
      if (m_Size > 0) std::memcpy(data, m_Data, m_Size);
      std::memset(data + m_Size, 0, static_cast<size_t>(end - m_Size));
      // Freed only after its bytes are copied, so a failed allocation above leaves the old content
      // whole.
      MemFree(m_Data);
      m_Data = data;
      m_Size = static_cast<int32_t>(end);
    }
    if (n > 0) std::memcpy(m_Data + m_Position, bytes, n);
    m_Position += n;
  } else {
    // With nothing loaded, as for a new file or after Truncate, the bytes become the entire
    // content and the position held before the call plays no part.
    MemFree(m_Data);
    m_Data = static_cast<uint8_t*>(MemAlloc(n, kSource, __LINE__));
    if (!m_Data) return false;
    if (n > 0) std::memcpy(m_Data, bytes, n);
    m_Size = m_Position = n;
  }
  m_Dirty = 1;
  m_Loaded = 1;
  return true;
}

bool cFS_File::WriteLine(const cString& text) {
  cString line = text.Left(text.GetTextLength());
  line += "\r\n";
  return Write(line.GetLength(), line.GetText());
}

bool cFS_File::WriteFrom(const cFS_File& other) {
  if (!other.m_Loaded) return false;
  return Write(other.m_Size, other.m_Data);
}

// Leaves the dirty flag as it is, so emptying a clean file changes nothing on disk until a Write
// follows.
void cFS_File::Truncate() {
  MemFree(m_Data);
  m_Data = nullptr;
  m_Size = 0;
  m_Position = 0;
  m_Loaded = 0;
}

bool cFS_File::Save() {
  if (!m_Dirty) return true;
  cFileService* files = GetPlatform().files;
  if (!files || m_DiskPath.IsEmpty() || !m_Writable) {
    FileLog("Cannot save file '" + m_Name + "'. The file cannot be written.", 3);
    return false;
  }
  const sIoResult r = files->SaveFile(m_DiskPath, m_Data, m_Size);
  if (r.failed) {
    ShowFatalError("WriteFile failed!");
    if (r.bytes == 0) ShowFatalError("Write failed!");
    return false;
  }
  if (r.IsShortOf(m_Size)) {
    ShowFatalError("Write failed!");
    return false;
  }
  // Cleared only after a complete save, so a failed Save can be tried again while the file is
  // still open.
  m_Dirty = 0;
  return true;
}

cFileSystem::cFileSystem() {
  m_Type = "FILESYSTEM";
  m_Name = "FileSystem";
  const bool first = g_FileSystem == nullptr;
  // The newest instance takes over the global pointer, and the destructor clears it only if it
  // still points to the one being destroyed.
  g_FileSystem = this;
  if (first) Log("Initialized.", 0);
}

cFileSystem::~cFileSystem() {
  // Files still open now are not saved; their memory goes with them.
  for (cFS_File* file : m_Open) delete file;
  m_Open.Clear();
  if (g_FileSystem == this) g_FileSystem = nullptr;
}

cFileSystem* cFileSystem::GetInstance() { return g_FileSystem; }

// Only the first character is tested and removed: "#cfg.txt" gives "User" and "cfg.txt", and an
// empty path gives "Data" and an empty name. While no user folder is set, "@" gives an empty
// directory, which Open and Remove refuse.
void cFileSystem::SplitPath(const cString& path, cString& directory, cString& name) const {
  if (path.GetLength() > 0 && path[0] == '@') {
    directory = m_UserFolder;
    name = path.SubstringFrom(1);
  } else if (path.GetLength() > 0 && path[0] == '#') {
    directory = "User";
    name = path.SubstringFrom(1);
  } else {
    directory = "Data";
    name = path;
  }
}

cFS_File* cFileSystem::Open(const cString& path) {
  auto* file = TNEW cFS_File();
  cString directory, name;
  SplitPath(path, directory, name);
  file->Open(name, directory);
  // The load above runs outside the lock, so one thread's disk reading does not hold up the other.
  cLockGuard guard(m_Lock);
  m_Open.Add(file);
  return file;
}

bool cFileSystem::Close(cFS_File* file) {
  {
    cLockGuard guard(m_Lock);
    // A pointer that is not listed returns false before anything is read through it. Once removed,
    // the file is saved and deleted outside the lock.
    if (m_Open.RemoveValue(file) == 0) return false;
  }
  const bool saved = file->Save();
  delete file;
  return saved;
}

void cFileSystem::List(const cString& folder, const cString& pattern, std::vector<cString>& names) const {
  names.clear();
  cFileService* files = GetPlatform().files;
  if (!files) return;
  cString directory, name, path;
  SplitPath(folder, directory, name);
  if (!files->ResolvePath(directory, name, path) || !files->ListFolder(path, pattern, names)) {
    names.clear();
    return;
  }
  std::erase_if(names, [](const cString& entry) { return entry.GetLength() == 0 || entry[0] == '.'; });
}

bool cFileSystem::WriteWhole(const cString& path, const void* bytes, int32_t size) {
  cFS_File* file = Open(path);
  if (!file->IsWritable()) {
    Close(file);
    return false;
  }
  // A file already there is replaced, not written over from its start.
  file->Truncate();
  // If this Write fails the file is not dirty, so Close returns true without saving and the old
  // content stays on disk; that is why both results count.
  const bool written = file->Write(size, bytes);
  const bool saved = Close(file);
  return written && saved;
}

bool cFileSystem::Remove(const cString& path) {
  cFileService* files = GetPlatform().files;
  cString directory, name, disk;
  SplitPath(path, directory, name);
  // The same refusals as an open: no root, or a name that would leave it.
  if (!files || directory.IsEmpty() || !files->ResolvePath(directory, name, disk)) return false;
  if (!files->Probe(disk).IsFile()) return false;
  return files->RemoveFile(disk);
}
