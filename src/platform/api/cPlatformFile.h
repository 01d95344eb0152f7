#pragma once
// An open file of the platform's file service. Deleting it closes it.

#include <cstdint>

#include "base/Memory.h"

// What a read or a write did. A call that failed and a call that moved fewer
// bytes than asked are different faults and are reported differently.
struct sIoResult {
  bool failed = false;  // the call itself failed
  int64_t bytes = 0;    // bytes moved, also those moved before a failure

  bool IsShortOf(int64_t asked) const { return bytes < asked; }
};

class cPlatformFile : public cAllocated {
 public:
  cPlatformFile() = default;
  cPlatformFile(const cPlatformFile&) = delete;
  cPlatformFile& operator=(const cPlatformFile&) = delete;
  virtual ~cPlatformFile();

  // Reads up to n bytes at the file position; fewer only at the end of the file.
  virtual sIoResult Read(void* buffer, int64_t n) = 0;
  // Writes n bytes at the file position. n = 0 makes no call and moves nothing.
  virtual sIoResult Write(const void* bytes, int64_t n) = 0;
  // -1 when the size cannot be read.
  virtual int64_t GetSize() = 0;
};
