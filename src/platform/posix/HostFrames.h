#pragma once
// The frame of the host link, the same both ways: a 32-bit little-endian
// count of the bytes that follow, the 64-byte key field (the key, a NUL,
// zeros), then the payload. The game sends its keyed payloads so; the host
// sends command lines under kHostLineKey and, first on every connection,
// the X11 window id of its drawing surface under kHostSurfaceKey (decimal
// text, "0" for none).

#include <cstdint>

#include "platform/api/cHostLinkService.h"

inline constexpr int32_t kHostFrameHead = 4 + kHostKeyField;
inline constexpr int32_t kHostMaxFrame = 4 + kHostBufferSize;
inline constexpr const char* kHostLineKey = "line";
inline constexpr const char* kHostSurfaceKey = "surface";

// Writes the length and the key field for a payload of `payloadLength`
// bytes; the key is cut at kHostMaxKey bytes. Gives the frame's whole size.
int32_t WriteHostFrameHead(uint8_t* head, const char* key, int32_t keyLength, int32_t payloadLength);
