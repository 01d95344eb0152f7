#pragma once
// A text with its stored length. Every copy owns its own buffer of at least
// 41 bytes; the empty text has no buffer at all.

#include <cstdint>
#include <cstring>

#include "base/Memory.h"

class cString : public cAllocated {
 public:
  static constexpr int32_t kMinBuffer = 41;

  cString() = default;
  cString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  cString(const char* text, int32_t length);
  cString(const cString& other);
  cString(cString&& other) noexcept;
  ~cString();

  cString& operator=(const cString& other) { return Assign(other); }
  cString& operator=(cString&& other) noexcept;
  cString& operator=(const char* text) { return Assign(text); }

  cString& Assign(const cString& other) {
    if (this != &other) Assign(other.m_Text, other.m_Length);
    return *this;
  }
  cString& Assign(const char* text);
  cString& Assign(const char* bytes, int32_t length) {
    // A short text written over a short text keeps its 41-byte buffer: the
    // bytes are copied in place, with no call to the allocator. Command
    // lines, names and arguments are nearly all this short.
    if (m_Text && bytes && length > 0 && length < kMinBuffer && m_Length < kMinBuffer) {
      CopyShort(m_Text, bytes, length);
      m_Text[length] = 0;
      m_Length = length;
      return *this;
    }
    return AssignResized(bytes, length);
  }
  cString& Append(const char* text);
  cString& Append(const cString& other);
  cString& AppendBytes(const char* bytes, int32_t length);
  cString& AppendChar(char c);
  cString& operator+=(const char* text) { return Append(text); }
  cString& operator+=(const cString& other) { return Append(other); }
  cString& operator+=(char c) { return AppendChar(c); }

  void Clear();
  void Resize(int32_t length);

  bool Equals(const cString& other) const;
  bool Equals(const char* text) const;
  bool operator==(const cString& other) const { return Equals(other); }
  bool operator==(const char* text) const { return Equals(text); }

  // Never null: the empty text reads as "".
  const char* GetText() const { return m_Text ? m_Text : ""; }
  char* GetBuffer() { return m_Text; }
  int32_t GetLength() const { return m_Length; }
  bool IsEmpty() const { return m_Length == 0; }
  // Counts up to the first NUL, which may lie before the stored length.
  int32_t GetTextLength() const;
  char operator[](int32_t i) const { return m_Text[i]; }

  cString Substring(int32_t start, int32_t count) const;
  cString SubstringFrom(int32_t start) const;
  cString Left(int32_t count) const { return Substring(0, count); }
  cString Right(int32_t count) const;
  int32_t FindChar(char c) const;

  // width < 0: zero-padded to -width digits; width >= 0: blank-padded.
  static cString FromInt(int value, int width);
  // Fixed notation with the given width and digits after the point (C locale).
  static cString FromFloat(int width, double value, int precision);
  // Lower-case hexadecimal without leading zeros ("ff8040", "0"), as colours are written.
  static cString FromHex(uint32_t value);

 private:
  cString& AssignResized(const char* bytes, int32_t length);
  // 1 to 40 bytes; the two may overlap, as every byte is read before it is written.
  static void CopyShort(char* to, const char* from, int32_t n) {
    if (n > 16) {
      std::memmove(to, from, static_cast<size_t>(n));
    } else if (n >= 8) {
      CopyEnds<uint64_t>(to, from, n);
    } else if (n >= 4) {
      CopyEnds<uint32_t>(to, from, n);
    } else {
      const char first = from[0], middle = from[n / 2], last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
  }

  // n bytes, from one to two words' worth, as the first word and the last.
  template <typename T>
  static void CopyEnds(char* to, const char* from, int32_t n) {
    constexpr int32_t kWord = sizeof(T);
    T head, tail;
    std::memcpy(&head, from, kWord);
    std::memcpy(&tail, from + n - kWord, kWord);
    std::memcpy(to, &head, kWord);
    std::memcpy(to + n - kWord, &tail, kWord);
  }

  char* m_Text = nullptr;
  int32_t m_Length = 0;
};

cString operator+(const cString& a, const cString& b);
cString operator+(const cString& a, const char* b);
cString operator+(const char* a, const cString& b);
