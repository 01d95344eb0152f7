/*
 * Turns a UTF-8 table of ids and texts into the single-byte string file lang0.tln, and writes a
 * companion list of character codes. The language pass reads line by line, converts both halves
 * through the code page, gathers everything in memory and opens the output only once the whole
 * source has passed, so a bad line leaves an existing file untouched. The two generators share no
 * state and can run in either order; both return false with a message in error.
 */
#include "LanguageGenerator.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "kit/cImage.h"

namespace {
// Indexed by byte minus 0x80: 0x20AC at index 0 becomes byte 0x80. A zero marks a byte without a
// character.
constexpr unsigned kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes UTF-8 into the code page; false at a character it cannot hold.
bool ToCodePage(const std::string& utf8, std::string& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code;
    size_t length;
    if (c < 0x80) {
      code = c, length = 1;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F, length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F, length = 3;
    } else {
      // Stray continuation bytes and four-byte sequences end here; the latter encode characters
      // beyond 0xFFFF, which the page lacks.
      return false;
    }
    if (i + length > utf8.size()) return false;
    // Each further byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const unsigned char byte = CodePageByte(code);
    // Zero also comes back for a NUL character, so converted strings never contain the byte that
    // ends them in the output.
    if (!byte) return false;
    out += static_cast<char>(byte);
    i += length;
  }
  return true;
}
}  // namespace

unsigned char CodePageByte(unsigned codePoint) {
  if (codePoint == 0) return 0;
  // 0x80 to 0x9F are left out because the page puts other characters there.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
  for (unsigned i = 0; i < 32; ++i) {
    if (kHigh[i] && kHigh[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return 0;
}

bool GenerateLanguage(const std::string& source, const std::string& dataFolder, std::string& error) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    error = "cannot read " + source;
    return false;
  }
  std::string bytes;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    std::string id, text;
    // Only the first tab separates; later ones stay in the text.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() || !ToCodePage(line.substr(0, tab), id) ||
        !ToCodePage(line.substr(tab + 1), text)) {
      error = source + ":" + std::to_string(number) + ": not an id, a tab and a text the code page can hold";
      return false;
    }
    // A text's "\n" is its line break.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    bytes += id;
    bytes += '\0';
    bytes += text;
    bytes += '\0';
  }
  const std::string path = dataFolder + "/Scripts/lang0.tln";
  if (!MakeParentFolders(path)) {
    error = "cannot make the folder of " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool GenerateCharacterMap(const std::string& dataFolder, std::string& error) {
  const std::string path = dataFolder + "/Scripts/lang0_chars.tsc";
  if (!MakeParentFolders(path)) {
    error = "cannot make the folder of " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  char line[32];
  for (int code = 0x20; code <= 0xFF; ++code) {
    // For 0xE9 this gives "char 00E9 233".
    std::snprintf(line, sizeof line, "char %04X %d\r\n", code, code);
    out << line;
  }
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
