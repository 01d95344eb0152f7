/*
 * Fills in the length and key field that go before a payload; placing the payload itself is left
 * to the caller.
 */
#include "platform/posix/HostFrames.h"

#include <cstring>

int32_t WriteHostFrameHead(uint8_t* head, const char* key, int32_t keyLength, int32_t payloadLength) {
  // The count leaves out its own four bytes: a 10-byte payload after the 64-byte key field gives
  // 74.
  const uint32_t count = static_cast<uint32_t>(kHostKeyField + payloadLength);
  for (int i = 0; i < 4; ++i) head[i] = static_cast<uint8_t>(count >> (8 * i));
  if (keyLength > kHostMaxKey) keyLength = kHostMaxKey;
  std::memset(head + 4, 0, kHostKeyField);
  if (keyLength > 0) std::memcpy(head + 4, key, static_cast<size_t>(keyLength));
  return kHostFrameHead + payloadLength;
}
