/*
 * Collects bytes from a socket in a buffer of fixed size and hands out the frame at its front.
 * ReadFrom does one successful read per call, so the caller alternates it with Take until Take
 * finds no complete frame. Both check the length at the buffer's start, and a bad one stops the
 * reader until Clear.
 */
#include "platform/posix/cHostFrameReader.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {
uint32_t ReadCount(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

cHostFrameReader::cHostFrameReader() : m_Buffer(kHostMaxFrame) {}

void cHostFrameReader::Clear() {
  m_Used = 0;
  m_Broken = false;
  m_Oversize = false;
}

bool cHostFrameReader::CheckHead() {
  if (m_Used < 4) return true;
  const uint32_t count = ReadCount(m_Buffer.data());
  if (count > static_cast<uint32_t>(kHostBufferSize)) m_Oversize = true;
  if (count < static_cast<uint32_t>(kHostKeyField) || m_Oversize) m_Broken = true;
  return !m_Broken;
}

eHostRead cHostFrameReader::ReadFrom(int socket) {
  if (m_Broken) return eHostRead::Broken;
  // A whole frame waiting first: the buffer may be full with it.
  if (m_Used >= 4 && m_Used >= 4 + static_cast<int32_t>(ReadCount(m_Buffer.data()))) return eHostRead::Read;
  for (;;) {
    // Room is never 0 here: a full buffer holds a whole frame, which returned above. That matters,
    // because a recv of 0 bytes returns 0 and would look like a closed connection.
    const int32_t room = static_cast<int32_t>(m_Buffer.size()) - m_Used;
    ssize_t got = ::recv(socket, m_Buffer.data() + m_Used, static_cast<size_t>(room), MSG_DONTWAIT);
    if (got > 0) {
      m_Used += static_cast<int32_t>(got);
      return CheckHead() ? eHostRead::Read : eHostRead::Broken;
    }
    if (got == 0) return eHostRead::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return eHostRead::Empty;
    m_Broken = true;
    return eHostRead::Broken;
  }
}

bool cHostFrameReader::Take(sHostFrame& frame) {
  if (m_Broken || m_Used < 4) return false;
  const int32_t size = 4 + static_cast<int32_t>(ReadCount(m_Buffer.data()));
  if (m_Used < size) return false;
  const char* field = reinterpret_cast<const char*>(m_Buffer.data() + 4);
  frame.key.assign(field, strnlen(field, kHostKeyField));
  frame.payload.assign(field + kHostKeyField, static_cast<size_t>(size - kHostFrameHead));
  m_Used -= size;
  if (m_Used > 0) std::memmove(m_Buffer.data(), m_Buffer.data() + size, static_cast<size_t>(m_Used));
  // The bytes moved to the front may start another frame. If its length is bad the reader is
  // broken from now on, but the frame just taken is still delivered.
  CheckHead();
  return true;
}
