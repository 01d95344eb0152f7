#pragma once
// Writes JPEG files with libjpeg's compressor, for the tests and the fuzz
// seeds: a picture of 8-bit rows, top to bottom, with 3 (RGB) or 1 (grey)
// bytes a pixel.

#include <cstdint>
#include <string>
#include <vector>

bool WriteJpeg(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels,
               int quality = 95, bool progressive = false);
