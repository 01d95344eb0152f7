#pragma once
// Pictures a person can open: ARGB words, top row first, written as an RGBA
// PNG (stored, not compressed, so no library is needed).

#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int32_t width, int32_t height);
