#pragma once
// Files, folders and paths. Every operation but ResolvePath takes a path in
// the system's own form; ResolvePath turns a name as the data and the code
// spell it (either separator, any letter case) into that form, below a root.

#include <cstdint>
#include <vector>

#include "base/cString.h"
#include "platform/api/cPlatformFile.h"

enum class eFileMode : uint8_t {
  Read,   // an existing file, from its start
  Write,  // created, or emptied when it exists
};

enum class eFileKind : uint8_t { None, File, Folder, Other };

struct sFileInfo {
  eFileKind kind = eFileKind::None;
  // No write permission for anyone in the mode bits. Judged from the bits, not
  // by asking whether this process may write, which is always yes for root.
  bool readOnly = false;
  int64_t size = 0;

  bool Exists() const { return kind != eFileKind::None; }
  bool IsFile() const { return kind == eFileKind::File; }
};

class cFileService : public cAllocated {
 public:
  cFileService() = default;
  cFileService(const cFileService&) = delete;
  cFileService& operator=(const cFileService&) = delete;
  virtual ~cFileService();

  // The path of `name` below `root`. '\' and '/' both separate; empty and "."
  // segments are dropped; each segment is matched against what is on disk
  // without regard to letter case (an exact spelling wins when both exist).
  // From the first segment that does not exist on, the rest is kept as given,
  // so that new files and folders can be made under the result. An absolute
  // root is used as given; one below the working folder is matched like the
  // name. False, with the path left alone, when the name would leave
  // its root: a ".." segment, a leading separator or a drive letter.
  virtual bool ResolvePath(const cString& root, const cString& name, cString& path) = 0;

  virtual sFileInfo Probe(const cString& path) = 0;
  // Null when the file cannot be opened; nothing is reported. A file that is
  // read-only by its mode bits is not opened for writing; a folder is not opened.
  virtual cPlatformFile* Open(const cString& path, eFileMode mode) = 0;
  // Removes a file (not a folder).
  virtual bool RemoveFile(const cString& path) = 0;
  // Makes the folder and any missing folders above it; one that exists is fine.
  virtual bool MakeFolder(const cString& path) = 0;
  // Names in a folder that match a pattern of '*' (any run) and '?' (one
  // character), letter case ignored; "*.*" matches every name. Files only,
  // unless folders are asked for too. Sorted without regard to letter case.
  // False when the folder cannot be read.
  virtual bool ListFolder(const cString& folder, const cString& pattern, std::vector<cString>& names,
                          bool withFolders = false) = 0;
  // The user's data folder: $XDG_DATA_HOME, else the home folder's .local/share
  // (the home folder from $HOME, else from the password database). It may not
  // exist yet. Empty when neither can be found.
  virtual cString GetUserDataFolder() = 0;
  // Writes the whole buffer to the path so that the old file stays whole until
  // the new one is complete: a file beside it is written, flushed to disk and
  // renamed over it. On failure nothing of the new data reaches the path, no
  // temporary file stays behind and the result is failed with 0 bytes. A
  // read-only file is not replaced.
  virtual sIoResult SaveFile(const cString& path, const void* bytes, int64_t size) = 0;
};
