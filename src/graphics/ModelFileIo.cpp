/*
 * Moves raw bytes between memory and the model and animation files. The reader checks a request
 * against what remains before it moves its position, so a refused read leaves it where it was. The
 * writer gathers the whole file in memory and remembers a failure: later writes do nothing and
 * SaveDataFile refuses the buffer, so callers need not check each write.
 */
#include "graphics/ModelFileIo.h"

#include <bit>
#include <cstring>

#include "core/cFileSystem.h"
#include "platform/api/cFileService.h"
#include "platform/api/cPlatform.h"

// The files' integers and floats are little-endian and are copied as they lie.
static_assert(std::endian::native == std::endian::little);

bool sByteReader::Read(void* out, int32_t n) {
  // Compared with the remainder, since position + n could overflow when n is a huge count taken
  // from a file.
  if (n < 0 || n > Remaining()) return false;
  if (n > 0) std::memcpy(out, data + position, n);
  position += n;
  return true;
}

bool sByteReader::Skip(int32_t n) {
  if (n < 0 || n > Remaining()) return false;
  position += n;
  return true;
}

void cByteWriter::Write(const void* bytes, int32_t n) {
  if (m_Failed || n <= 0) return;
  const int64_t end = static_cast<int64_t>(m_Used) + n;
  if (end > kMemMaxBlock) {
    m_Failed = true;
    return;
  }
  if (end > m_Bytes.GetCount()) {
    // Doubling, so a large model is not copied for every record.
    int64_t grown = m_Bytes.GetCount() < 4096 ? 4096 : 2 * static_cast<int64_t>(m_Bytes.GetCount());
    // Doubling may not be enough: from 4096 bytes, a write ending at 10000 gets 10000, not 8192.
    if (grown < end) grown = end;
    if (grown > kMemMaxBlock) grown = kMemMaxBlock;
    m_Bytes.SetCount(static_cast<int32_t>(grown));
    // The count is read back because a buffer that did not grow would be overrun by the copy
    // below.
    if (m_Bytes.GetCount() < end) {
      m_Failed = true;
      return;
    }
  }
  std::memcpy(m_Bytes.GetData() + m_Used, bytes, n);
  m_Used = static_cast<int32_t>(end);
}

void cByteWriter::WriteField(const cString& text, int32_t bytes) {
  char field[256] = {};
  if (bytes <= 0 || bytes > static_cast<int32_t>(sizeof(field))) {
    m_Failed = true;
    return;
  }
  // One byte is kept for the NUL: in a field of 4, "model" is stored as "mod" and a zero.
  const int32_t length = text.GetLength() < bytes - 1 ? text.GetLength() : bytes - 1;
  if (length > 0) std::memcpy(field, text.GetText(), length);
  Write(field, bytes);
}

bool SaveDataFile(const cString& path, const cByteWriter& bytes) {
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files || bytes.HasFailed()) return false;
  return files->WriteWhole(path, bytes.GetData(), bytes.GetSize());
}

bool DeleteDataFile(const cString& path) {
  cFileSystem* files = cFileSystem::GetInstance();
  cFileService* service = GetPlatform().files;
  if (!files || !service) return false;
  cString directory, name, disk;
  files->SplitPath(path, directory, name);
  return service->ResolvePath(directory, name, disk) && service->RemoveFile(disk);
}
