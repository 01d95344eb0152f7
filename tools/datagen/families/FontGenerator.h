#pragma once
// The bitmap fonts: a texture of 16 x 16 glyph cells by byte value in the
// game's 8-bit code page, and the metrics file of each glyph's advance.

#include <string>

struct sFontSource {
  std::string name;      // "system": Textures/Fonts/system.ttx, FontMetrics/system.tfm
  std::string fontFile;  // an outline font file of the platform
};

// Writes the font's two files below the data folder; false with a reason on failure.
bool GenerateFont(const sFontSource& source, const std::string& dataFolder, std::string& error);
