/*
 * Turns UTF-8 text into bytes of the 8-bit code page. A caller steps through the text with
 * NextUtf8 until it returns false and hands the code points to CodePageFromUnicode. A -1 from the
 * first, passed on as unsigned, comes out of the second as -1 again.
 */
#include "platform/api/CodePage.h"

namespace {
// Bytes 0x80 to 0x9F of the code page; 0 marks the five it leaves unused.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int32_t CodePageFromUnicode(uint32_t codePoint) {
  // These ranges have the same numbers in both; U+0080 to U+009F match no table entry and give -1,
  // while U+20AC gives 0x80.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int32_t>(codePoint);
  for (int32_t i = 0; i < 32; ++i) {
    if (kHigh[i] != 0 && kHigh[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

bool NextUtf8(const char* text, int32_t* position, int32_t* codePoint) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = bytes[*position];
  if (lead == 0) return false;
  int32_t length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  }
  // A stray continuation byte or a lead of 0xF8 and up keeps length 0 and is malformed.
  bool valid = length > 0;
  for (int32_t i = 1; valid && i < length; ++i) {
    const unsigned char next = bytes[*position + i];  // the NUL stops here too
    if ((next & 0xC0) != 0x80) {
      valid = false;
      break;
    }
    // The bytes E2 82 AC give 2, then 0x82, then 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // Over-long forms would let one character pass for another.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (valid && (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) valid = false;
  if (!valid) {
    *position += 1;
    *codePoint = -1;
    return true;
  }
  *position += length;
  *codePoint = static_cast<int32_t>(value);
  return true;
}
