/*
 * Checks a string class that owns a heap buffer from the project's allocator: when it has a buffer
 * and how large, how copying, assigning and appending treat it, and how numbers are turned into
 * text. Two helpers carry most checks: one asks the allocator about the block behind a text, the
 * other copies the text by its stored length. The tests keep two lengths apart, the stored one and
 * the one up to the first NUL, because the operations differ in which they use. Number formatting
 * is compared with snprintf over tables of values, widths and precisions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Memory.h"
#include "base/cString.h"

namespace {

// The size the allocator recorded for the text's buffer, -1 when it has none.
int64_t BufferSize(const cString& s) {
  int64_t size = -1;
  const char* file = nullptr;
  // The lookup goes by address, so a text without a buffer fails here and gives -1.
  if (!MemGetBlockInfo(s.GetText(), &size, &file, nullptr)) return -1;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so can't be
  // used in a function that returns one.
  EXPECT_STREQ(file, "base\\cString");
  return size;
}

// Built from the stored length, so a NUL inside the text and bytes after it take part in
// comparisons; a std::string made from GetText() alone would stop at the first NUL.
std::string Std(const cString& s) { return std::string(s.GetText(), s.GetLength()); }

TEST(cStringTest, EmptyTextHasNoBufferButReadsAsEmpty) {
  cString empty;
  EXPECT_EQ(empty.GetBuffer(), nullptr);
  EXPECT_EQ(empty.GetLength(), 0);
  // Callers can pass GetText() to C functions without a null check, even though GetBuffer() is
  // null for the same text.
  ASSERT_NE(empty.GetText(), nullptr);
  EXPECT_STREQ(empty.GetText(), "");
  EXPECT_EQ(empty.GetTextLength(), 0);
  EXPECT_EQ(empty.FindChar('a'), -1);
  EXPECT_TRUE(empty.Substring(0, 0).IsEmpty());

  cString fromEmpty("");
  EXPECT_EQ(fromEmpty.GetBuffer(), nullptr);
  // The cast gives the null pointer the type const char*, so the constructor taking a text is the
  // one tested.
  cString fromNull(static_cast<const char*>(nullptr));
  EXPECT_EQ(fromNull.GetBuffer(), nullptr);
  cString copyOfEmpty(empty);
  EXPECT_EQ(copyOfEmpty.GetBuffer(), nullptr);
}

TEST(cStringTest, EveryWayToEmptyATextReleasesItsBuffer) {
  struct sCase {
    const char* what;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    void (*empty)(cString&);
  };
  const sCase cases[] = {
      {"assign \"\"", [](cString& s) { s = ""; }},
      {"assign an empty cString", [](cString& s) { s = cString(); }},
      {"Clear", [](cString& s) { s.Clear(); }},
      {"Resize(0)", [](cString& s) { s.Resize(0); }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.what);
    cString s("Flower");
    // Kept so that the allocator can be asked about the old address after the text has let go of
    // it.
    char* buffer = s.GetBuffer();
    ASSERT_NE(buffer, nullptr);
    c.empty(s);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_FALSE(MemGetBlockInfo(buffer, nullptr, nullptr, nullptr)) << "the old buffer is still in use";
  }
}

TEST(cStringTest, BufferIsAtLeast41BytesAndOneMoreThanTheLength) {
  const struct {
    int length;
    // The larger of 41 and length + 1. Length 40 plus its NUL just fills the minimum of 41; length
    // 41 is the first to need more, 42.
    int64_t bytes;
  } cases[] = {{1, 41}, {40, 41}, {41, 42}, {100, 101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    cString s(std::string(c.length, 'x').c_str());
    EXPECT_EQ(s.GetLength(), c.length);
    EXPECT_EQ(BufferSize(s), c.bytes);
    EXPECT_EQ(s.GetText()[c.length], '\0');
  }
}

TEST(cStringTest, CopiesOwnTheirBuffers) {
  cString a("Bee");
  cString b(a);
  cString c;
  c = a;
  EXPECT_NE(a.GetBuffer(), b.GetBuffer());
  EXPECT_NE(a.GetBuffer(), c.GetBuffer());
  // Writes through a's buffer: a shared buffer would turn the copies into "See" as well.
  a.GetBuffer()[0] = 'S';
  EXPECT_EQ(Std(a), "See");
  EXPECT_EQ(Std(b), "Bee");
  EXPECT_EQ(Std(c), "Bee");
}

TEST(cStringTest, ResizeKeepsTheBytesAndTerminates) {
  cString s("abcdef");
  s.Resize(3);
  EXPECT_EQ(s.GetLength(), 3);
  // STREQ passes only if the shrink wrote a NUL at index 3, over the 'd'.
  EXPECT_STREQ(s.GetText(), "abc");
  // Growing again keeps what was in the buffer; only the new end gets a NUL.
  s.Resize(5);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s.GetText()[5], '\0');
  // Compares just the three bytes that survived. The NUL from the shrink may still stand at index
  // 3, so a comparison as a C string could stop there although the stored length is 5.
  EXPECT_EQ(std::memcmp(s.GetText(), "abc", 3), 0);
}

TEST(cStringTest, AppendingCharactersStaysInItsBlock) {
  // A 41-byte buffer sits in a 64-byte block: texts up to 63 characters grow in place.
  cString s("a");
  const char* buffer = s.GetBuffer();
  // Starts at length 1 and adds 62 characters, ending at 63; with the NUL that is 64 bytes, the
  // whole block.
  for (int i = 1; i < 63; ++i) {
    s += static_cast<char>('a' + i % 26);
    ASSERT_EQ(s.GetBuffer(), buffer) << "moved at length " << s.GetLength();
  }
  EXPECT_EQ(s.GetLength(), 63);
  EXPECT_EQ(s.GetTextLength(), 63);
  // Length 64 needs 65 bytes, more than the block holds. The buffer may move now, so the checks
  // turn from the address to the contents at both ends.
  s += 'x';
  EXPECT_EQ(s.GetLength(), 64);
  EXPECT_EQ(s.GetText()[63], 'x');
  EXPECT_EQ(s.GetText()[0], 'a');
}

TEST(cStringTest, ShortTextsAreAssignedInTheirOwnBuffer) {
  // Every length a short text can have, from another text and from a part of
  // itself that the copy overlaps.
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  // The source has 40 characters, which with the NUL fill a buffer of 41 bytes.
  for (int32_t n = 1; n < cString::kMinBuffer; ++n) {
    cString s("previous text");
    const char* buffer = s.GetBuffer();
    s.Assign(source.data(), n);
    EXPECT_EQ(Std(s), source.substr(0, n));
    EXPECT_EQ(s.GetText()[n], '\0');
    // The first text already has a buffer of the minimum size, so assigning another short text
    // must reuse it and not allocate again.
    EXPECT_EQ(s.GetBuffer(), buffer) << n;
    for (int32_t from = 0; from < n; ++from) {
      cString t(source.substr(0, n).c_str());
      const int32_t count = n - from;
      // Source and destination overlap here. For n = 5 and from = 2, "01234" becomes "234": bytes
      // 2 to 4 move to 0 to 2, and index 2 is both read and written. The copy has to cope with
      // that, as memmove does and memcpy does not promise.
      t.Assign(t.GetText() + from, count);
      EXPECT_EQ(Std(t), source.substr(from, count)) << n << " from " << from;
    }
  }
  // Into a longer buffer, from the start of a text that stays put.
  cString longer(std::string(50, 'x').c_str());
  // Source and destination are the same address, so what changes is the length, from 50 to 12, and
  // the place of the NUL.
  longer.Assign(longer.GetText(), 12);
  EXPECT_EQ(Std(longer), std::string(12, 'x'));
}

TEST(cStringTest, AppendAndConcatenate) {
  cString s("Jar");
  s += "007";
  s += cString("/");
  s += 'x';
  s += "";
  EXPECT_EQ(Std(s), "Jar007/x");

  const cString left("Bee"), right("Hive");
  EXPECT_EQ(Std(left + right), "BeeHive");
  EXPECT_EQ(Std(left + "s"), "Bees");
  // The left operand is a plain C string, so this needs an operator of its own beside the one used
  // for left + "s".
  EXPECT_EQ(Std("The" + left), "TheBee");
  EXPECT_EQ(Std(cString() + cString()), "");
  // Concatenating builds a new text and leaves its operands as they were.
  EXPECT_EQ(Std(left), "Bee");
}

TEST(cStringTest, TextsMayBeBuiltFromThemselves) {
  // The source of an append or an assignment may lie in the text's own buffer,
  // which the resize can move.
  cString s(std::string(60, 'a').c_str());
  // Grows from 61 bytes to 121. The source pointer has to be found again if the buffer moves, and
  // the count of 60 must be the one from before the resize.
  s += s;
  EXPECT_EQ(Std(s), std::string(120, 'a'));

  cString t("0123456789");
  // The source starts four bytes into the buffer being overwritten, so releasing or clearing that
  // buffer first would lose the text.
  t = t.GetText() + 4;
  EXPECT_EQ(Std(t), "456789");
  t = t;
  EXPECT_EQ(Std(t), "456789");
}

// Two strings compare by stored length and bytes, while a string and a C text compare up to the
// NUL. The same pair of texts can therefore differ in one form and be equal in the other.
TEST(cStringTest, EqualityWithATextAndWithAnotherString) {
  cString ab("ab");
  cString abWithNul("ab");
  abWithNul.Resize(3);  // "ab" followed by the old NUL: stored length 3
  ASSERT_EQ(abWithNul.GetText()[2], '\0');

  EXPECT_TRUE(ab == cString("ab"));
  EXPECT_FALSE(ab == abWithNul) << "stored lengths differ";
  EXPECT_TRUE(abWithNul == "ab") << "a zero-terminated text compares up to its NUL";
  EXPECT_FALSE(ab == "abc");
  EXPECT_FALSE(ab == "a");
  EXPECT_FALSE(ab == cString("aB"));

  cString empty;
  EXPECT_TRUE(empty == "");
  EXPECT_TRUE(empty == cString(""));
  EXPECT_FALSE(empty == "a");
  EXPECT_FALSE(ab == "");
}

TEST(cStringTest, PartsCountFromTheZeroTerminatedLength) {
  cString s("abcdef");
  // Cuts the text in place without telling the string, which is how the two lengths come apart.
  s.GetBuffer()[3] = '\0';  // stored length stays 6
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_EQ(s.GetTextLength(), 3);
  // Counted back from the NUL: 3 - 2 = 1, giving "bc". Counted from the stored length of 6 it
  // would be "ef".
  EXPECT_EQ(Std(s.Right(2)), "bc");
  EXPECT_EQ(Std(s.SubstringFrom(1)), "bc");
  EXPECT_EQ(Std(s.Left(2)), "ab");
}

TEST(cStringTest, SubstringsAndCharacterSearch) {
  const cString s("Flower/Bee");
  EXPECT_EQ(Std(s.Substring(7, 3)), "Bee");
  EXPECT_EQ(Std(s.Substring(0, 6)), "Flower");
  EXPECT_TRUE(s.Substring(3, 0).IsEmpty());
  // A part of length zero allocates nothing, just like a default-constructed string.
  EXPECT_EQ(s.Substring(3, 0).GetBuffer(), nullptr);
  EXPECT_EQ(Std(s.SubstringFrom(7)), "Bee");
  // Index 10 is the length itself, the place of the NUL; starting there is allowed and gives an
  // empty text.
  EXPECT_TRUE(s.SubstringFrom(10).IsEmpty());
  EXPECT_EQ(Std(s.Left(3)), "Flo");
  EXPECT_EQ(Std(s.Right(3)), "Bee");
  EXPECT_EQ(Std(s.Right(10)), "Flower/Bee");

  EXPECT_EQ(s.FindChar('/'), 6);
  EXPECT_EQ(s.FindChar('e'), 4) << "the first occurrence";
  EXPECT_EQ(s.FindChar('F'), 0);
  EXPECT_EQ(s.FindChar('x'), -1);
}

TEST(cStringTest, FromIntPadsWithZerosOrBlanks) {
  const struct {
    int value;
    // The sign picks the padding, the magnitude the total width with the minus sign counted in.
    // For -7, width -4 gives "-007" with the zeros after the sign, and width 4 gives "  -7". A
    // number longer than the width is written in full.
    int width;
    const char* text;
  } cases[] = {
      {7, -3, "007"},
      {7, 3, "  7"},
      {-7, -4, "-007"},
      {-7, 4, "  -7"},
      {1234, -2, "1234"},
      {1234, 2, "1234"},
      {0, 0, "0"},
      {0, -1, "0"},
      {-5, 0, "-5"},
      {INT_MIN, 0, "-2147483648"},
      {INT_MIN, -12, "-02147483648"},
      {INT_MAX, 12, "  2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(Std(cString::FromInt(c.value, c.width)), c.text);
  }
}

TEST(cStringTest, FromIntMatchesTheFormatItIsBuiltFrom) {
  const int values[] = {0, 1, -1, 42, -42, 99999, -100000, INT_MAX, INT_MIN};
  const int widths[] = {-255, -40, -11, -10, -2, -1, 0, 1, 2, 10, 11, 40, 255};
  char format[32], expected[512];
  for (int value : values) {
    for (int width : widths) {
      // Width -3 becomes "%03d" and width 3 becomes "%3d". Width 0 takes the second branch and
      // gives "%0d", a zero flag without a width, which pads nothing.
      if (width < 0)
        std::snprintf(format, sizeof format, "%%0%dd", -width);
      else
        std::snprintf(format, sizeof format, "%%%dd", width);
      std::snprintf(expected, sizeof expected, format, value);
      EXPECT_EQ(Std(cString::FromInt(value, width)), expected) << format << " of " << value;
    }
  }
}

TEST(cStringTest, FromIntHoldsGiantWidthsTo255) {
  // INT_MIN is here because its magnitude doesn't fit in an int, so simply negating the width
  // would overflow.
  for (int width : {256, 1000, INT_MAX, -256, -1000, INT_MIN}) {
    SCOPED_TRACE(width);
    cString s = cString::FromInt(-5, width);
    ASSERT_EQ(s.GetLength(), 255);
    EXPECT_EQ(s.GetTextLength(), 255);
    EXPECT_EQ(s[254], '5');
    // The '5' is last, at 254. With zeros the sign comes first, at 0; with blanks it stands right
    // before the digit, at 253.
    EXPECT_EQ(s[width < 0 ? 0 : 253], '-');
  }
}

TEST(cStringTest, FromFloatMatchesTheFormatItIsBuiltFrom) {
  EXPECT_EQ(Std(cString::FromFloat(1, 2.5, 3)), "2.500");
  EXPECT_EQ(Std(cString::FromFloat(8, -2.5, 2)), "   -2.50");
  // A negative width means left-aligned here, as in printf, and not zero padding as in FromInt.
  EXPECT_EQ(Std(cString::FromFloat(-8, 2.5, 2)), "2.50    ");
  EXPECT_EQ(Std(cString::FromFloat(0, -0.0, 1)), "-0.0");

  const double values[] = {
      0.0,    -0.0,  2.5,      0.125,     1.005, -1.5, 0.5, 1e-7, 123456.789, 3.4028234663852886e38,
      -1e300, 1e300, INFINITY, -INFINITY, NAN,   2.675};
  const int widths[] = {-255, -20, -1, 0, 1, 5, 20, 255};
  const int precisions[] = {0, 1, 2, 3, 6, 17, 60, 255};
  char format[32];
  // Large enough for the longest case: -1e300 with precision 255 takes a sign, 301 digits, a point
  // and 255 decimals, 558 characters.
  static char expected[2048];
  for (double value : values) {
    for (int width : widths) {
      for (int precision : precisions) {
        std::snprintf(format, sizeof format, "%%%d.%df", width, precision);
        std::snprintf(expected, sizeof expected, format, value);
        // ASSERT stops at the first mismatch, so a fault doesn't report up to 1024 combinations.
        ASSERT_EQ(Std(cString::FromFloat(width, value, precision)), expected) << format << " of " << value;
      }
    }
  }
}

TEST(cStringTest, FromHexWritesLowerCaseDigitsWithoutLeadingZeros) {
  EXPECT_EQ(Std(cString::FromHex(0)), "0");
  // Leading zeros are dropped, so the eight-digit constant gives six digits; zero itself still
  // writes one.
  EXPECT_EQ(Std(cString::FromHex(0x00FF8040u)), "ff8040");
  EXPECT_EQ(Std(cString::FromHex(0xFF000000u)), "ff000000");
  EXPECT_EQ(Std(cString::FromHex(0xFFFFFFFFu)), "ffffffff");
}

TEST(cStringTest, FromFloatHoldsGiantWidthsAndPrecisionsTo255) {
  cString wide = cString::FromFloat(100000, 1.5, 1);
  EXPECT_EQ(wide.GetLength(), 255);
  EXPECT_EQ(Std(wide.Right(3)), "1.5");

  cString left = cString::FromFloat(-100000, 1.5, 1);
  EXPECT_EQ(left.GetLength(), 255);
  EXPECT_EQ(Std(left.Left(4)), "1.5 ");

  cString precise = cString::FromFloat(0, 1.0, 100000);
  // Width and precision are each held to 255, not the length of the result: "1." and 255 decimals
  // make 257 characters.
  EXPECT_EQ(precise.GetLength(), 2 + 255);
  EXPECT_EQ(Std(precise.Left(3)), "1.0");
}

}  // namespace
