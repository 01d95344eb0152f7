#include "base/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

double ParseDecimal(const char* text) {
  if (!text) return 0.0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // from_chars takes a minus sign of its own: a second sign would slip through.
  if (*text == '+' || *text == '-') return 0.0;
  const char* end = text + std::strlen(text);
  double value = 0.0;
  std::from_chars_result r{};
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      (HexDigit(text[2]) >= 0 || (text[2] == '.' && HexDigit(text[3]) >= 0))) {
    r = std::from_chars(text + 2, end, value, std::chars_format::hex);
  } else {
    r = std::from_chars(text, end, value, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as strtod gives them.
    bool tiny = false;
    for (const char* p = text; p < r.ptr; ++p) {
      if ((*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P') && p[1] == '-') tiny = true;
    }
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (r.ec != std::errc()) {
    return 0.0;  // nothing converted: no sign either, as strtod gives it
  }
  return negative ? -value : value;
}

uint32_t ParseHex(const char* text) {
  if (!text) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0) text += 2;
  uint64_t value = 0;
  bool overflow = false;
  for (int d; (d = HexDigit(*text)) >= 0; ++text) {
    value = value * 16 + static_cast<uint64_t>(d);
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  uint32_t v = static_cast<uint32_t>(value);
  return negative ? 0u - v : v;
}

int32_t TruncateToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}
