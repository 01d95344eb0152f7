/*
 * Moves bytes between the caller and a shared node, from a position that starts at 0 and advances
 * by the count really transferred. The methods hold the owning service's lock, because several
 * open files can share one node. The service must outlive its files, as even closing one locks it
 * and adds a record.
 */
#include "platform/headless/cHeadlessFile.h"

#include <algorithm>
#include <cstring>

#include "platform/headless/cHeadlessFileService.h"

cHeadlessFile::~cHeadlessFile() {
  std::lock_guard lock(m_Owner->m_Lock);
  m_Owner->RecordLocked(eFileOp::Close, m_Path);
}

sIoResult cHeadlessFile::Read(void* buffer, int64_t n) {
  std::lock_guard lock(m_Owner->m_Lock);
  sIoResult result;
  // An empty request returns before a fault is used up or a call recorded.
  if (n <= 0) return result;
  sFileFault fault{};
  const bool faulty = m_Owner->TakeFaultLocked(eFileOp::Read, m_Path, fault);
  if (m_Mode != eFileMode::Read) {
    result.failed = true;
  } else {
    int64_t size = static_cast<int64_t>(m_Node->bytes.size());
    // The clamp gives 0 at the end, or when reopening for writing has cut the file below this
    // position. With 10 bytes, position 8 and n 4 the count is 2, and a fault of 1 byte lowers it
    // to 1.
    int64_t count = std::clamp<int64_t>(size - m_Position, 0, n);
    if (faulty) count = std::min(count, fault.bytes);
    if (count > 0) std::memcpy(buffer, m_Node->bytes.data() + m_Position, static_cast<size_t>(count));
    m_Position += count;
    result.bytes = count;
    result.failed = faulty && fault.fails;
  }
  m_Owner->RecordLocked(eFileOp::Read, m_Path, result.bytes);
  return result;
}

sIoResult cHeadlessFile::Write(const void* bytes, int64_t n) {
  std::lock_guard lock(m_Owner->m_Lock);
  sIoResult result;
  if (n <= 0) return result;
  sFileFault fault{};
  const bool faulty = m_Owner->TakeFaultLocked(eFileOp::Write, m_Path, fault);
  if (m_Mode != eFileMode::Write) {
    result.failed = true;
  } else {
    int64_t count = faulty ? std::min(n, fault.bytes) : n;
    if (count > 0) {
      std::string& data = m_Node->bytes;
      // The data grows only when the write passes its end: 6 bytes, position 6 and count 4 make
      // 10.
      if (static_cast<int64_t>(data.size()) < m_Position + count) data.resize(static_cast<size_t>(m_Position + count));
      std::memcpy(data.data() + m_Position, bytes, static_cast<size_t>(count));
      m_Position += count;
    }
    result.bytes = count;
    result.failed = faulty && fault.fails;
  }
  m_Owner->RecordLocked(eFileOp::Write, m_Path, result.bytes);
  return result;
}

int64_t cHeadlessFile::GetSize() {
  std::lock_guard lock(m_Owner->m_Lock);
  return static_cast<int64_t>(m_Node->bytes.size());
}
