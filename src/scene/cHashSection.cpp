/*
 * Spells a cell's level and coordinates as the text key it is found by, so a lookup and a new cell
 * agree on the name.
 */
#include "scene/cHashSection.h"

namespace {
char* AppendInt(char* out, int32_t value) {
  char digits[12];
  int32_t n = 0;
  // Through unsigned, so the most negative value has its digits too.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Digits come out lowest first and are copied back in reverse; zero still gets one.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0u);
  if (value < 0) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  return out;
}
}  // namespace

cHashSection::cHashSection(int32_t level, int32_t x, int32_t y, int32_t z) : m_Level(level), m_X(x), m_Y(y), m_Z(z) {
  char name[kMaxNameLength];
  m_Name = cString(name, FormatName(name, level, x, y, z));
}

cHashSection::~cHashSection() {
  m_Objects.Clear();
  m_Children.Clear();
}

int32_t cHashSection::FormatName(char* out, int32_t level, int32_t x, int32_t y, int32_t z) {
  // Four numbers of up to 11 characters, three separators and the null fill exactly
  // kMaxNameLength.
  char* p = AppendInt(out, level);
  *p++ = ':';
  p = AppendInt(p, x);
  *p++ = ',';
  p = AppendInt(p, y);
  *p++ = ',';
  p = AppendInt(p, z);
  *p = '\0';
  return static_cast<int32_t>(p - out);
}
