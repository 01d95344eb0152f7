#include "platform/posix/cPosixFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// One call moves at most this much; Linux caps a single transfer near 2 GB.
constexpr int64_t kChunk = int64_t{1} << 30;
}  // namespace

cPosixFile::~cPosixFile() { ::close(m_Descriptor); }

sIoResult cPosixFile::Read(void* buffer, int64_t n) {
  sIoResult result;
  auto* out = static_cast<char*>(buffer);
  // The system may hand out less than asked before the end; only a read of
  // nothing means the end.
  while (result.bytes < n) {
    int64_t want = n - result.bytes < kChunk ? n - result.bytes : kChunk;
    ssize_t got = ::read(m_Descriptor, out + result.bytes, static_cast<size_t>(want));
    if (got < 0) {
      if (errno == EINTR) continue;
      result.failed = true;
      break;
    }
    if (got == 0) break;
    result.bytes += got;
  }
  return result;
}

sIoResult cPosixFile::Write(const void* bytes, int64_t n) {
  sIoResult result;
  const auto* in = static_cast<const char*>(bytes);
  while (result.bytes < n) {
    int64_t want = n - result.bytes < kChunk ? n - result.bytes : kChunk;
    ssize_t put = ::write(m_Descriptor, in + result.bytes, static_cast<size_t>(want));
    if (put < 0) {
      if (errno == EINTR) continue;
      result.failed = true;
      break;
    }
    if (put == 0) break;
    result.bytes += put;
  }
  return result;
}

int64_t cPosixFile::GetSize() {
  struct stat info {};
  if (::fstat(m_Descriptor, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}
