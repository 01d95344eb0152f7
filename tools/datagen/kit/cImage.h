#pragma once
// A picture in the engine's texture memory order (blue, green, red, alpha per
// pixel, rows top to bottom), and the texture cache file it is written as.

#include <cstdint>
#include <string>
#include <vector>

class cImage {
 public:
  cImage(int width, int height) : m_Width(width), m_Height(height), m_Pixels(size_t(width) * height, 0) {}

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  // ARGB words, alpha in the top byte.
  uint32_t Get(int x, int y) const { return m_Pixels[size_t(y) * m_Width + x]; }
  void Set(int x, int y, uint32_t argb) { m_Pixels[size_t(y) * m_Width + x] = argb; }
  void Fill(uint32_t argb) { m_Pixels.assign(m_Pixels.size(), argb); }
  // Puts a colour over the pixel with the given coverage (0 to 1).
  void Blend(int x, int y, uint32_t argb, float coverage);

  // The ".ttx" layout: width, height, used width, used height (int32 each,
  // little-endian), then the pixels as bytes B, G, R, A.
  bool WriteTtx(const std::string& path, int usedWidth, int usedHeight) const;
  bool WriteTtx(const std::string& path) const { return WriteTtx(path, m_Width, m_Height); }

 private:
  int m_Width;
  int m_Height;
  std::vector<uint32_t> m_Pixels;
};

// Makes the folders above a file; false when that fails.
bool MakeParentFolders(const std::string& path);
