#pragma once
// Files, folders and paths on a POSIX file system.
//
// ResolvePath keeps the entries of every folder it has looked into. A segment
// found in the kept entries is taken from them; a segment not found reads the
// folder again when the folder's time of change says it may have changed
// since, so a file made by anyone since is found. Files and folders this
// service makes or removes drop the kept entries of their folder, so its own
// changes are never hidden by an entry kept from before.

#include <time.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/api/cFileService.h"

class cPosixFileService : public cFileService {
 public:
  cPosixFileService() = default;
  ~cPosixFileService() override = default;

  bool ResolvePath(const cString& root, const cString& name, cString& path) override;
  sFileInfo Probe(const cString& path) override;
  cPlatformFile* Open(const cString& path, eFileMode mode) override;
  bool RemoveFile(const cString& path) override;
  bool MakeFolder(const cString& path) override;
  bool ListFolder(const cString& folder, const cString& pattern, std::vector<cString>& names,
                  bool withFolders = false) override;
  cString GetUserDataFolder() override;
  sIoResult SaveFile(const cString& path, const void* bytes, int64_t size) override;

  // Drops every kept folder listing.
  void ForgetFolders();

 private:
  bool FindEntry(const cString& folder, const cString& segment, cString& entry);
  void ForgetFolderOf(const cString& path);

  std::mutex m_CacheLock;  // ResolvePath runs on the main thread and the job thread
  struct sKeptFolder {
    std::vector<cString> entries;
    timespec changed {};   // the folder's time of change when its entries were read
    bool settled = false;  // read long enough after that change to be exact
  };
  std::unordered_map<std::string, sKeptFolder> m_Folders;
  uint32_t m_SaveCount = 0;  // makes the names of concurrent saves' temporaries differ
};
