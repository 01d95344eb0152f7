/*
 * Compresses a buffer of raw pixels into a JPEG file, one row at a time. The standard libjpeg
 * error manager ends the process on a fatal error, so false stands for a wrong buffer size or a
 * failed open or close.
 */
#include "JpegWriter.h"

#include <jpeglib.h>

#include <cstdio>

bool WriteJpeg(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& pixels,
               int quality, bool progressive) {
  // Checked before the file is opened, so a mismatch creates nothing; a 4 by 2 RGB picture needs
  // exactly 24 bytes.
  if (static_cast<size_t>(width) * height * components != pixels.size()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality and progression
  // follow, as the defaults would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + static_cast<size_t>(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}
