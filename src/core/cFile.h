#pragma once
// A thin wrapper of one open disk file that reports failed reads and writes
// in a fatal-error box and goes on with what it has.

#include "base/cString.h"
#include "platform/api/cFileService.h"

class cFile : public cAllocated {
 public:
  cFile();
  ~cFile();
  cFile(const cFile&) = delete;
  cFile& operator=(const cFile&) = delete;

  bool Open(const cString& path, eFileMode mode);
  // Bytes read: "ReadFile failed!" when the call fails, "Read failed!" when fewer came.
  int64_t Read(int64_t n, void* buffer);
  // Bytes written; 0 without a call when n is 0.
  int64_t Write(int64_t n, const void* bytes);
  int64_t GetFileSize();
  void Close();
  bool IsOpen() const { return m_File != nullptr; }
  const cString& GetName() const { return m_Name; }

  static bool IsReadOnly(const cString& path);
  static bool Exists(const cString& path);

 private:
  cPlatformFile* m_File = nullptr;
  cString m_Name;
};
