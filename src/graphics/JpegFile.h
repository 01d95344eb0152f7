#pragma once
// Decodes a JPEG file into 8-bit RGB rows, top to bottom.

#include <cstdint>

#include "base/cString.h"

class JpegFile {
 public:
  // The pixels (width x height x 3 bytes, from the tracking allocator; the
  // caller frees them with MemFree), or null. A damaged file is a logged
  // failure: the decoder's error exit never jumps across our frames.
  static uint8_t* Load(const cString& path, int32_t& width, int32_t& height);
};
