#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "base/Numbers.h"

namespace {

// The process runs in the C locale here, so strtod itself is the reference.
TEST(NumbersTest, DecimalReadsLikeStrtodInTheCLocale) {
  const char* const texts[] = {
      "10",     "ff",     "1.5",    "-1",    "null",      "",        "  3.25abc", "\t+2", "1e3",   "1e",
      "1e+",    "1E5",    ".5",     "5.",    "-.5e1",     "1,5",     "0x1A",      "0X1p3", "0x",   "0x.8p1",
      "0x1Ag",  "1e400",  "-1e400", "1e-400", "1e-310",   "inf",     "-infinity", "in",   "00012", "1.5e3x",
      "- 1",    "--1",    "+-1",    "1_0",   "4294967296", "0.1",    "3.4028235e38",
      // Whole numbers, read on a path of their own up to 15 digits.
      "0",      "7",      "+7",     "-42",   "999999999999999", "-123456789012345", "1234567890123456",
      "9007199254740993", "18446744073709551617", "12x", "3 ",
  };
  // Out of range either way, whatever the sign of the exponent says.
  const std::string zeros(400, '0');
  const std::string large[] = {"1" + zeros + "e-1", "-1" + zeros + "e-5", "0." + zeros + "1e300",
                               "0x1" + zeros + "p-8", "0x0." + zeros + "1p8"};
  std::vector<const char*> all(std::begin(texts), std::end(texts));
  for (const std::string& text : large) all.push_back(text.c_str());
  for (const char* text : all) {
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(ParseDecimal(text), expected) << '"' << text << '"';
  }
  EXPECT_TRUE(std::isnan(ParseDecimal("nan")));
  EXPECT_TRUE(std::isnan(ParseDecimal("nan(12)")));
  EXPECT_EQ(ParseDecimal(nullptr), 0.0);
}

TEST(NumbersTest, DecimalWithoutDigitsIsPlainZero) {
  // A sign alone converts nothing: the result is 0, not a negative zero,
  // which a save would write as "-0.0000000000".
  for (const char* text : {"-", "-x", "-.", "- 1", "-null", "-e5"}) {
    const double value = ParseDecimal(text);
    EXPECT_EQ(value, 0.0) << text;
    EXPECT_FALSE(std::signbit(value)) << text;
  }
  EXPECT_TRUE(std::signbit(ParseDecimal("-0")));  // a written zero keeps its sign, as strtod gives it
}

TEST(NumbersTest, HexReadsLikeA32BitStrtoul) {
  struct sCase {
    const char* text;
    uint32_t value;
  };
  const sCase cases[] = {
      {"10", 0x10},
      {"ff", 0xFF},
      {"FF", 0xFF},
      {"1.5", 1},
      {"null", 0},
      {"", 0},
      {"g", 0},
      {"0x1f", 0x1F},
      {"0X1F", 0x1F},
      {"0x", 0},
      {"0xg", 0},
      {"  +a", 0xA},
      {"0020", 0x20},
      {"00e9", 0xE9},
      {"ff000000", 0xFF000000u},
      {"ffffffff", 0xFFFFFFFFu},
      // Past 32 bits every bit is set, with or without a sign.
      {"100000000", 0xFFFFFFFFu},
      {"123456789abcdef", 0xFFFFFFFFu},
      {"-100000000", 0xFFFFFFFFu},
      // A minus sign negates in 32 bits.
      {"-1", 0xFFFFFFFFu},
      {"-2", 0xFFFFFFFEu},
      {"-0", 0},
      {"-", 0},
      {"--1", 0},
  };
  for (const sCase& c : cases) EXPECT_EQ(ParseHex(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ParseHex(nullptr), 0u);
}

// Only runs where a locale with a decimal comma is installed.
TEST(NumbersTest, ReadingsIgnoreTheUsersLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      found = name;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const double point = ParseDecimal("1.5");
  const double comma = ParseDecimal("1,5");
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(point, 1.5) << found;
  EXPECT_EQ(comma, 1.0) << found;
}

}  // namespace
