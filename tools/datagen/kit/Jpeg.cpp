/*
 * Writes a picture as a JPEG, converting it row by row to the three-byte RGB that libjpeg is told
 * to expect, and dropping alpha.
 */
#include "kit/Jpeg.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

bool WriteJpeg(const std::string& path, const cImage& image, int quality) {
  if (!MakeParentFolders(path)) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.GetWidth());
  info.image_height = static_cast<JDIMENSION>(image.GetHeight());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality and transform
  // come after, or the defaults would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // The integer transform gives the same bytes on every machine.
  info.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(image.GetWidth()) * 3);
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      const uint32_t p = image.Get(x, y);
      // The casts keep the low 8 bits, so p >> 16 loses the alpha above red.
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<JSAMPLE>(p >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Closing flushes the last buffered bytes, so a full disk can first show here.
  return std::fclose(file) == 0;
}
