// Language texts filled with numbers, and split at their line break.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextFormat.h"

namespace {

// Only "%d" and "%i" take a value, and "%%" turns into one percent sign. With 1 and 2 for "%d of
// %i, then %d" the third conversion finds no value and stays as text. In "%%d %d" the first "d"
// follows a finished "%%", so -12 goes to the second conversion.
TEST(TextFormatTest, NumbersFillTheirConversionsInOrderAndNothingElseIsRead) {
  struct sCase {
    const char* text;
    std::vector<int32_t> values;
    const char* expected;
  };
  const sCase cases[] = {
      {"%d jars", {3}, "3 jars"},
      {"100%%", {}, "100%"},
      {"%s", {7}, "%s"},
      {"%d of %i, then %d", {1, 2}, "1 of 2, then %d"},
      {"%d", {}, "%d"},
      {"%x %5d 50% %", {9}, "%x %5d 50% %"},
      {"%%d %d", {-12}, "%d -12"},
      {"", {1}, ""},
      {"%", {1}, "%"},
  };
  for (const sCase& c : cases) {
    EXPECT_EQ(std::string(FormatText(c.text, c.values.data(), static_cast<int32_t>(c.values.size())).GetText()),
              c.expected)
        << c.text;
  }
  // No values at all, not even an array.
  EXPECT_EQ(FormatText("%d%%", nullptr, 0), "%d%");
}

TEST(TextFormatTest, ATextWithoutALineBreakIsAllSecondLine) {
  // Both start as "old" so that a call which left either one unwritten would show.
  cString first = "old", second = "old";
  SplitAtLineBreak("Goal\nreached!", first, second);
  EXPECT_EQ(first, "Goal");
  EXPECT_EQ(second, "reached!");
  SplitAtLineBreak("Goal reached!", first, second);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "Goal reached!");
  SplitAtLineBreak("a\nb\nc", first, second);
  EXPECT_EQ(first, "a");
  EXPECT_EQ(second, "b\nc") << "only the first break splits";
}

}  // namespace
