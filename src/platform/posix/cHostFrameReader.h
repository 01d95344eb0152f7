#pragma once
// Cuts the byte stream of one host-link connection into frames. It never
// holds more than one largest frame: bytes are read straight into its
// buffer, and only as many as fit.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Memory.h"
#include "platform/posix/HostFrames.h"

struct sHostFrame {
  std::string key;  // up to the first NUL of the key field
  std::string payload;
};

enum class eHostRead : uint8_t {
  Read,    // bytes came, or a whole frame waits already
  Empty,   // nothing to read now
  Closed,  // the peer closed the connection
  Broken,  // a read failed, or a length no frame can have arrived
};

class cHostFrameReader : public cAllocated {
 public:
  cHostFrameReader();

  // Reads what the socket has and room allows; never waits.
  eHostRead ReadFrom(int socket);
  // The oldest complete frame; false while none is complete.
  bool Take(sHostFrame& frame);
  // Forgets everything, for a new connection.
  void Clear();
  bool IsBroken() const { return m_Broken; }
  // Broken by a length past the largest frame.
  bool IsOversize() const { return m_Oversize; }

 private:
  // False when the frame at the buffer's start has a length outside 64..max.
  bool CheckHead();

  std::vector<uint8_t> m_Buffer;
  int32_t m_Used = 0;
  bool m_Broken = false;
  bool m_Oversize = false;
};
