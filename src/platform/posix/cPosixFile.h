#pragma once
// A file descriptor of the POSIX file service.

#include "platform/api/cPlatformFile.h"

class cPosixFile : public cPlatformFile {
 public:
  explicit cPosixFile(int descriptor) : m_Descriptor(descriptor) {}
  ~cPosixFile() override;

  sIoResult Read(void* buffer, int64_t n) override;
  sIoResult Write(const void* bytes, int64_t n) override;
  int64_t GetSize() override;

 private:
  int m_Descriptor;
};
