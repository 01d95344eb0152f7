#include "base/Numbers.h"

#include <algorithm>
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

// Whether a number too large or too small for a double was too large: the
// place of its first digit that is not 0, in digits (of four bits for a
// hexadecimal one), plus its exponent (in bits for a hexadecimal one).
bool IsTooLarge(const char* p, const char* end, bool hex) {
  const int64_t digitBits = hex ? 4 : 1;
  int64_t place = 0;
  bool seenDigit = false, afterPoint = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    const int d = HexDigit(*p);
    if (d < 0 || (!hex && d > 9)) break;
    if (d == 0 && !seenDigit) {
      if (afterPoint) place -= digitBits;
      continue;
    }
    if (!seenDigit) seenDigit = true;
    if (!afterPoint) place += digitBits;
  }
  int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
    ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    // Held far past any double, and well inside 64 bits.
    for (; p < end && *p >= '0' && *p <= '9'; ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1 << 30);
    if (negative) exponent = -exponent;
  }
  return place + exponent > 0;
}
}  // namespace

double ParseDecimal(const char* text) {
  if (!text) return 0.0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // from_chars takes a minus sign of its own: a second sign would slip through.
  if (*text == '+' || *text == '-') return 0.0;
  // A whole number of up to 15 digits, what scripts nearly always hold, is
  // exact as a double: read here without the general conversion.
  {
    uint64_t whole = 0;
    int digits = 0;
    for (; digits < 16 && text[digits] >= '0' && text[digits] <= '9'; ++digits)
      whole = whole * 10 + static_cast<uint64_t>(text[digits] - '0');
    if (digits > 0 && digits < 16 && text[digits] == 0) {
      const auto value = static_cast<double>(whole);
      return negative ? -value : value;
    }
  }
  const char* end = text + std::strlen(text);
  double value = 0.0;
  std::from_chars_result r{};
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                   (HexDigit(text[2]) >= 0 || (text[2] == '.' && HexDigit(text[3]) >= 0));
  if (hex) {
    r = std::from_chars(text + 2, end, value, std::chars_format::hex);
  } else {
    r = std::from_chars(text, end, value, std::chars_format::general);
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as strtod gives them.
    value = IsTooLarge(hex ? text + 2 : text, r.ptr, hex) ? HUGE_VAL : 0.0;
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
