#pragma once
// The bitmap fonts: a texture of 16 x 16 glyph cells by byte value in the
// game's 8-bit code page, and the metrics file of each glyph's advance.

#include <string>

struct sFontSource {
  std::string name;      // "system": Textures/Fonts/system.ttx, FontMetrics/system.tfm
  std::string fontFile;  // an outline font file of the platform
  // How much wider than high a glyph is drawn in its square cell: the cell
  // shows at the size a text asks for, 2 wide by 3 high for the console's
  // 16 x 24, square for most of the menus' texts.
  double widen = 1.5;
  // A dark rim round each glyph, so that a text reads over light and dark
  // pictures alike.
  bool rimmed = false;
  // The baseline, pixels below the top of a cell 64 high.
  int baseline = 48;
};

// Writes the font's two files below the data folder; false with a reason on failure.
bool GenerateFont(const sFontSource& source, const std::string& dataFolder, std::string& error);
