// Writes the seed inputs of the fuzz targets into <folder>/texture_cache and
// <folder>/jpeg: small well-formed files and a few damaged ones, so that the
// fuzzers start from the formats' real structure.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegWriter.h"

namespace {

// The header is four 32-bit integers in the machine's own byte order, 16 bytes in all. pixelBytes
// is given apart from the sizes, so a caller can make a body that disagrees with its header.
std::string Ttx(int32_t width, int32_t height, int32_t usedWidth, int32_t usedHeight, size_t pixelBytes) {
  std::string bytes(16 + pixelBytes, '\0');
  const int32_t header[4] = {width, height, usedWidth, usedHeight};
  std::memcpy(bytes.data(), header, 16);
  for (size_t i = 0; i < pixelBytes; ++i) bytes[16 + i] = static_cast<char>(i * 29 + 7);
  return bytes;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, which main checks for before cutting.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Rows are packed without padding: 24 by 16 with 3 components gives 1152 bytes.
std::vector<uint8_t> Picture(int width, int height, int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) ^ (i >> 4));
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::filesystem::path ttx = root / "texture_cache";
  const std::filesystem::path jpeg = root / "jpeg";
  std::filesystem::create_directories(ttx);
  std::filesystem::create_directories(jpeg);

  // At four bytes a pixel, two.ttx (2 x 2 x 4 = 16) and odd.ttx (3 x 5 x 4 = 60) have full bodies,
  // while short.ttx holds 40 of the 256 bytes that 8 x 8 takes. stub.ttx ends inside the 16-byte
  // header.
  bool ok = Write(ttx / "two.ttx", Ttx(2, 2, 2, 2, 16)) && Write(ttx / "odd.ttx", Ttx(3, 5, 2, 3, 60)) &&
            Write(ttx / "header.ttx", Ttx(4, 2, 4, 2, 0)) && Write(ttx / "short.ttx", Ttx(8, 8, 8, 8, 40)) &&
            Write(ttx / "negative.ttx", Ttx(-1, 4, 4, 4, 64)) && Write(ttx / "stub.ttx", std::string(9, '\x02'));

  ok = ok && WriteJpeg((jpeg / "rgb.jpg").string(), 24, 16, 3, Picture(24, 16, 3), 80);
  ok = ok && WriteJpeg((jpeg / "grey.jpg").string(), 16, 24, 1, Picture(16, 24, 1), 80);
  ok = ok && WriteJpeg((jpeg / "progressive.jpg").string(), 20, 12, 3, Picture(20, 12, 3), 70, true);
  const std::string rgb = Read(jpeg / "rgb.jpg");
  // Keeps the first three quarters: 1000 bytes would become 750.
  ok = ok && !rgb.empty() && Write(jpeg / "cut.jpg", rgb.substr(0, rgb.size() * 3 / 4));
  std::string damaged = rgb;
  // XOR with a non-zero value changes every byte it touches; the first 200 bytes and the length
  // stay as they were.
  for (size_t i = 200; i < damaged.size(); i += 23) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  ok = ok && Write(jpeg / "damaged.jpg", damaged);
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
