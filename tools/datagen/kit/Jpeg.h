#pragma once
// JPEG files of pictures, for the one the engine reads as JPEG.

#include <string>

#include "kit/cImage.h"

bool WriteJpeg(const std::string& path, const cImage& image, int quality);
