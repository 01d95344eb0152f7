#pragma once
// A file service over an in-memory disk, for tests. Paths are plain texts
// ("Data/Scripts/a.tsc"); "." and "/" always exist as folders. Names resolve
// by the same rules as on a real disk. Every call is recorded, and a test can
// make chosen calls fail or come up short.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/cFileService.h"
#include "platform/headless/cHeadlessFile.h"

enum class eFileOp : uint8_t {
  Resolve,
  Probe,
  OpenRead,
  OpenWrite,
  Read,
  Write,
  Close,
  Save,
  Remove,
  MakeFolder,
  List
};

// The next call of `op` on `path` (any path when empty) misbehaves. A read or
// a write moves at most `bytes` first and then fails, or, when `fails` is
// false, returns short without failing. Any other call simply fails.
struct sFileFault {
  eFileOp op;
  cString path;
  bool fails = true;
  int64_t bytes = 0;
};

struct sFileCall {
  eFileOp op;
  cString path;
  int64_t bytes = 0;  // bytes read, written or saved
};

class cHeadlessFileService : public cFileService {
 public:
  cHeadlessFileService() = default;
  ~cHeadlessFileService() override = default;

  bool ResolvePath(const cString& root, const cString& name, cString& path) override;
  sFileInfo Probe(const cString& path) override;
  cPlatformFile* Open(const cString& path, eFileMode mode) override;
  bool RemoveFile(const cString& path) override;
  bool MakeFolder(const cString& path) override;
  bool ListFolder(const cString& folder, const cString& pattern, std::vector<cString>& names,
                  bool withFolders = false) override;
  cString GetUserDataFolder() override;
  sIoResult SaveFile(const cString& path, const void* bytes, int64_t size) override;

  // The disk; the folders above a file are made with it.
  void AddFile(const cString& path, const std::string& bytes, bool readOnly = false);
  void AddFolder(const cString& path);
  bool HasFile(const cString& path) const;
  bool HasFolder(const cString& path) const;
  // False when there is no such file.
  bool GetFile(const cString& path, std::string& bytes) const;
  void SetUserDataFolder(const cString& path);

  void AddFault(const sFileFault& fault);
  std::vector<sFileCall> GetCalls() const;
  // The recorded calls of one kind, by path.
  std::vector<sFileCall> GetCalls(eFileOp op) const;
  void ClearCalls();

 private:
  friend class cHeadlessFile;
  using tNode = std::shared_ptr<sHeadlessNode>;

  static std::string ParentKey(const std::string& key);
  // Calls visit(key, node) for each entry right below the folder.
  template <typename tVisit>
  void ForEachEntryLocked(const std::string& key, tVisit visit) const;
  bool IsFolderLocked(const std::string& key) const;
  bool MakeFolderLocked(const std::string& key);
  bool TakeFaultLocked(eFileOp op, const cString& path, sFileFault& fault);
  void RecordLocked(eFileOp op, const cString& path, int64_t bytes = 0);

  mutable std::mutex m_Lock;  // the job thread opens files too
  std::map<std::string, tNode> m_Nodes;
  std::vector<sFileFault> m_Faults;
  std::vector<sFileCall> m_Calls;
  cString m_UserFolder = "/headless/.local/share";
};
