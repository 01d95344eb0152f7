#include "base/cString.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/Memory.h"

namespace {
sMemSite& Site() { return MemSiteOf<"base\\cString">(); }

int32_t Count(const char* text) { return text ? static_cast<int32_t>(std::strlen(text)) : 0; }

// The formatted forms were specified for results under 256 characters; the
// widths are held to that range so no request can ask for a giant text.
constexpr int kMaxWidth = 255;
int ClampWidth(int w) { return w < -kMaxWidth ? -kMaxWidth : (w > kMaxWidth ? kMaxWidth : w); }

cString Padded(const char* digits, int length, int width, char fill, bool negative) {
  // digits excludes the sign; width counts the sign like printf does.
  int body = length + (negative ? 1 : 0);
  int pad = width > body ? width - body : 0;
  cString out;
  out.Resize(body + pad);
  char* p = out.GetBuffer();
  if (!p) return out;
  if (fill == ' ') {
    std::memset(p, ' ', pad);
    p += pad;
    if (negative) *p++ = '-';
  } else {
    if (negative) *p++ = '-';
    std::memset(p, '0', pad);
    p += pad;
  }
  std::memcpy(p, digits, length);
  return out;
}
}  // namespace

cString::cString(const char* text) { Assign(text); }
cString::cString(const char* text, int32_t length) { Assign(text, length); }
cString::cString(const cString& other) { Assign(other.m_Text, other.m_Length); }
cString::cString(cString&& other) noexcept : m_Text(other.m_Text), m_Length(other.m_Length) {
  other.m_Text = nullptr;
  other.m_Length = 0;
}
cString::~cString() { Clear(); }

cString& cString::operator=(cString&& other) noexcept {
  if (this != &other) {
    Clear();
    m_Text = other.m_Text;
    m_Length = other.m_Length;
    other.m_Text = nullptr;
    other.m_Length = 0;
  }
  return *this;
}

void cString::Clear() {
  MemFree(m_Text);
  m_Text = nullptr;
  m_Length = 0;
}

void cString::Resize(int32_t length) {
  if (length <= 0) {
    Clear();
    return;
  }
  const int32_t bytes = length + 1 < kMinBuffer ? kMinBuffer : length + 1;
  // A buffer of the same size would be recorded exactly as it is: texts up to
  // 40 characters change their length without a call to the allocator.
  const int32_t held = m_Length + 1 < kMinBuffer ? kMinBuffer : m_Length + 1;
  if (!m_Text || bytes != held) {
    char* text = static_cast<char*>(MemRealloc(m_Text, bytes, Site(), __LINE__));
    if (!text) return;  // out of the allocator's range: the text stays as it was
    m_Text = text;
  }
  m_Text[length] = 0;
  m_Length = length;
}

cString& cString::AssignResized(const char* bytes, int32_t length) {
  if (!bytes || length <= 0) {
    Clear();
    return *this;
  }
  if (bytes >= m_Text && m_Text && bytes < m_Text + m_Length) {
    cString copy(bytes, length);  // source lies inside this text
    return *this = static_cast<cString&&>(copy);
  }
  Resize(length);
  if (m_Length == length) std::memcpy(m_Text, bytes, length);
  return *this;
}

cString& cString::Assign(const char* text) { return Assign(text, Count(text)); }

cString& cString::AppendBytes(const char* bytes, int32_t length) {
  if (!bytes || length <= 0) return *this;
  if (m_Text && bytes >= m_Text && bytes < m_Text + m_Length + 1) {
    cString copy(bytes, length);  // appending a part of itself
    return AppendBytes(copy.m_Text, length);
  }
  int32_t old = m_Length;
  Resize(old + length);
  if (m_Length == old + length) std::memcpy(m_Text + old, bytes, length);
  return *this;
}

cString& cString::Append(const char* text) { return AppendBytes(text, Count(text)); }
cString& cString::Append(const cString& other) { return AppendBytes(other.GetText(), other.GetTextLength()); }

cString& cString::AppendChar(char c) {
  int32_t old = m_Length;
  Resize(old + 1);
  if (m_Length == old + 1) m_Text[old] = c;
  return *this;
}

bool cString::Equals(const cString& other) const {
  if (m_Length != other.m_Length) return false;
  return m_Length == 0 || std::memcmp(m_Text, other.m_Text, m_Length) == 0;
}

bool cString::Equals(const char* text) const { return std::strcmp(GetText(), text ? text : "") == 0; }

int32_t cString::GetTextLength() const { return m_Text ? static_cast<int32_t>(std::strlen(m_Text)) : 0; }

cString cString::Substring(int32_t start, int32_t count) const {
  if (!m_Text || count <= 0) return cString();
  return cString(m_Text + start, count);
}

cString cString::SubstringFrom(int32_t start) const { return Substring(start, GetTextLength() - start); }

cString cString::Right(int32_t count) const { return Substring(GetTextLength() - count, count); }

int32_t cString::FindChar(char c) const {
  if (!m_Text) return -1;
  const void* hit = std::memchr(m_Text, c, m_Length);
  return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - m_Text) : -1;
}

cString cString::FromInt(int value, int width) {
  width = ClampWidth(width);
  char digits[16];
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
  int length = static_cast<int>(r.ptr - digits);
  if (width < 0) return Padded(digits, length, -width, '0', value < 0);
  return Padded(digits, length, width, ' ', value < 0);
}

cString cString::FromFloat(int width, double value, int precision) {
  width = ClampWidth(width);
  if (precision < 0) precision = 6;  // as printf reads a negative precision
  if (precision > kMaxWidth) precision = kMaxWidth;
  // Fixed notation of a float-range value: at most 40 digits before the point.
  char digits[600];
  bool negative = std::signbit(value);
  double magnitude = negative ? -value : value;
  auto r = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return cString();
  int length = static_cast<int>(r.ptr - digits);
  // A negative width left-justifies in printf; blank-pad on the right then.
  if (width < 0) {
    cString out = Padded(digits, length, 0, ' ', negative);
    while (out.GetLength() < -width) out.AppendChar(' ');
    return out;
  }
  return Padded(digits, length, width, ' ', negative);
}

cString cString::FromHex(uint32_t value) {
  char digits[8];
  auto r = std::to_chars(digits, digits + sizeof digits, value, 16);
  return cString(digits, static_cast<int32_t>(r.ptr - digits));
}

cString operator+(const cString& a, const cString& b) {
  cString out(a);
  out.Append(b);
  return out;
}

cString operator+(const cString& a, const char* b) {
  cString out(a);
  out.Append(b);
  return out;
}

cString operator+(const char* a, const cString& b) {
  cString out(a);
  out.Append(b);
  return out;
}
