/*
 * Pins down the rules for names and paths that work on text alone, without touching a disk. Larger
 * tables of cases run through one function each and print the input that failed. Matching and
 * ordering ignore case, and the folded order also settles which folder entry is chosen when no
 * spelling fits exactly. Splitting turns a name into segments below a root and refuses those that
 * could lead out of it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/api/PathRules.h"

namespace {

TEST(PathRulesTest, PatternsMatchWithoutRegardToCase) {
  struct sCase {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" matches a name without a dot too. "*a*a" on "aaa" needs a star that can take more on a
  // second try: after two letters the pattern is used up with one letter left, so the star has to
  // grow.
  const sCase cases[] = {
      {"*.tsc", "day1.tsc", true},
      {"*.tsc", "DAY1.TSC", true},
      {"*.tsc", "day1.tsc.bak", false},
      {"*.tsc", ".tsc", true},
      {"?.tsc", "a.tsc", true},
      {"?.tsc", "ab.tsc", false},
      {"?.tsc", ".tsc", false},
      {"*", "", true},
      {"*.*", "noextension", true},
      {"profile*", "Profile12", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*a*a", "aaa", true},
      {"lang?.tln", "LANG0.TLN", true},
      {"x", "xy", false},
  };
  for (const sCase& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(PathRulesTest, FoldedOrderIsTotal) {
  // std::sort may swap elements that compare equal, so the result is certain only if different
  // names never do. "a.tsc" comes before "Ab.tsc" because '.' is below 'b'.
  std::vector<cString> names = {"b.tsc", "A.tsc", "a.tsc", "Ab.tsc", "_x", "B.TSC"};
  std::sort(names.begin(), names.end(),
            [](const cString& a, const cString& b) { return CompareFolded(a.GetText(), b.GetText()) < 0; });
  std::vector<std::string> got;
  for (const cString& n : names) got.push_back(n.GetText());
  // Letters fold to lower case, so '_' (0x5F) comes first; equal folds fall back to bytes.
  EXPECT_EQ(got, (std::vector<std::string>{"_x", "A.tsc", "a.tsc", "Ab.tsc", "B.TSC", "b.tsc"}));
}

TEST(PathRulesTest, NamesSplitBelowTheirRootOrAreRefused) {
  struct sCase {
    const char* name;
    bool accepted;
    std::vector<std::string> segments;
  };
  // Empty segments and single dots drop out, so an empty name means the root itself. A ".."
  // segment is refused even where the path would stay below the root, as in "a/../b"; dots inside
  // a longer name are ordinary.
  const sCase cases[] = {
      {"Scripts\\Levels\\day1.tsc", true, {"Scripts", "Levels", "day1.tsc"}},
      {"a/b\\c", true, {"a", "b", "c"}},
      {"./a//b/./", true, {"a", "b"}},
      {"", true, {}},
      {"...", true, {"..."}},
      {"a..b/c", true, {"a..b", "c"}},
      {"..", false, {}},
      {"..\\secret", false, {}},
      {"a/../b", false, {}},
      {"/etc/passwd", false, {}},
      {"\\root", false, {}},
      {"C:\\Games", false, {}},
  };
  for (const sCase& c : cases) {
    std::vector<cString> segments;
    ASSERT_EQ(SplitBelowRoot(cString(c.name), segments), c.accepted) << c.name;
    if (!c.accepted) continue;
    std::vector<std::string> got;
    for (const cString& s : segments) got.push_back(s.GetText());
    EXPECT_EQ(got, c.segments) << c.name;
  }
}

TEST(PathRulesTest, ExactSpellingWinsOverFoldedMatch) {
  // The first three fold alike, so their bytes decide the order, and capitals sort before small
  // letters: "SCRIPTS" at index 1 is first.
  const std::vector<cString> entries = {"scripts", "SCRIPTS", "Scripts", "other"};
  EXPECT_EQ(ChooseEntry(entries, "Scripts"), 2);
  EXPECT_EQ(ChooseEntry(entries, "scripts"), 0);
  // No exact spelling: the first in folded order, whatever the folder's order.
  EXPECT_EQ(ChooseEntry(entries, "sCrIpTs"), 1);
  EXPECT_EQ(ChooseEntry(entries, "missing"), -1);
}

TEST(PathRulesTest, ParentAndLeafOfPaths) {
  EXPECT_STREQ(ParentPath("a/b/c.tsc").GetText(), "a/b");
  EXPECT_STREQ(ParentPath("c.tsc").GetText(), ".");
  EXPECT_STREQ(ParentPath("/c").GetText(), "/");
  // A slash at the end adds no empty leaf: "a/b/" is the leaf "b" in "a".
  EXPECT_STREQ(ParentPath("a/b/").GetText(), "a");
  EXPECT_STREQ(LeafName("a/b/c.tsc").GetText(), "c.tsc");
  EXPECT_STREQ(LeafName("a/b/").GetText(), "b");
  EXPECT_STREQ(JoinPath("", "x").GetText(), "x");
  EXPECT_STREQ(JoinPath("/", "x").GetText(), "/x");
}

}  // namespace
