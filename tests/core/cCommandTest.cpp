/*
 * Checks how a text line becomes a command: a name, arguments with three readings, and an identity
 * of system flag, type and id. Most tests parse a line and compare the tokens, name first, with a
 * table of expected ones. Others parse repeatedly into one object, to show that nothing of an
 * earlier line remains, or lay a template over a parsed command to fill in defaults. The template
 * step needs both commands parsed beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cCommand.h"
#include "core/cJob.h"

namespace {

// The name and the argument texts, name first.
std::vector<std::string> Tokens(const cCommand& command) {
  std::vector<std::string> tokens{command.GetCommandName().GetText()};
  for (int32_t i = 0; i < command.GetArgumentCount(); ++i) tokens.emplace_back(command.GetArgument(i)->GetText().GetText());
  return tokens;
}

std::vector<std::string> Parsed(const char* line) {
  cCommand command;
  // The first three values are the system flag, the type and the id; they play no part in the
  // splitting.
  command.Parse(false, "TEST", 0, line);
  return Tokens(command);
}

using tTokens = std::vector<std::string>;

TEST(cCommandTest, LinesSplitAtBlanksCommasAndTabsWithQuotesGrouping) {
  struct sCase {
    const char* line;
    tTokens tokens;
  };
  // Runs of blanks, commas and tabs count as one separator, so ",2,,3" gives no empty argument
  // between 2 and 3.
  const sCase cases[] = {
      {"setproperty \"Pos\", 1 ,2,,3", {"setproperty", "Pos", "1", "2", "3"}},
      {"\tcmd\t 1\t", {"cmd", "1"}},
      {"echo \"a, b\"", {"echo", "a, b"}},
      {"echo \"a", {"echo", "a"}},  // an unclosed quote runs to the end
      {"echo 'it \"is'", {"echo", "it ", "is"}},  // either quote closes whichever opened
      {"x \"it's\"", {"x", "it", "s"}},  // no escapes: a quote inside ends the token
      {"x \"ab\"cd", {"x", "ab", "cd"}},  // a closing quote ends the token at once
      {"x ab\"c d\"", {"x", "abc d"}},  // what stood before an opening quote stays
      {"x \"\" y ''", {"x", "y"}},  // an empty quoted text gives no argument
      {"\"quoted name\" 1", {"quoted name", "1"}},
      {"a\rb c\n", {"a\rb", "c\n"}},  // line ends are ordinary characters here
      {"sp null 0", {"sp", "null", "0"}},  // "null" is an ordinary token
      {"a/b c", {"a/b", "c"}},
  };
  for (const sCase& c : cases) EXPECT_EQ(Parsed(c.line), c.tokens) << c.line;
}

TEST(cCommandTest, ALineWithoutTokensIsNotValid) {
  // These lines hold nothing but separators and empty quotes, so no token is left to become the
  // name, and the name reads as the placeholder "<NULL>".
  for (const char* line : {"", " ", " , \t,, ", "\"\"", "'' \"\""}) {
    cCommand command;
    command.Parse(false, "TEST", 0, line);
    EXPECT_FALSE(command.IsValid()) << '"' << line << '"';
    EXPECT_EQ(command.GetCommandName(), "<NULL>");
    EXPECT_EQ(command.GetArgumentCount(), 0);
  }
  cCommand command;
  command.Parse(false, "TEST", 0, "x");
  EXPECT_TRUE(command.IsValid());
}

TEST(cCommandTest, EachArgumentIsReadAsTextNumberAndHex) {
  struct sCase {
    const char* text;
    float number;
    int32_t hex;
  };
  // Both readings stop at the first character they cannot use: "1.5" is 1 in hex and "ff" is 0 as
  // a number. Eight hex digits fill all 32 bits, so ff000000 comes out negative.
  const sCase cases[] = {
      {"10", 10.0f, 16},  {"ff", 0.0f, 255},     {"1.5", 1.5f, 1},     {"-1", -1.0f, -1},
      {"null", 0.0f, 0},  {"0020", 20.0f, 32},   {"ff000000", 0.0f, static_cast<int32_t>(0xFF000000u)},
      {"2.5e2", 250.0f, 2}, {"1,5", 1.0f, 1},  // the comma separates; quoted it is no decimal point
  };
  for (const sCase& c : cases) {
    cCommand command;
    // The added quotes keep "1,5" together as one argument; bare, it would split at the comma.
    command.Parse(false, "TEST", 0, cString("x \"") + c.text + "\"");
    ASSERT_EQ(command.GetArgumentCount(), 1) << c.text;
    const cArgument* argument = command.GetArgument(0);
    EXPECT_EQ(argument->GetText(), c.text);
    EXPECT_EQ(argument->GetNumber(), c.number) << c.text;
    EXPECT_EQ(argument->GetHex(), c.hex) << c.text;
  }
  cArgument empty;
  // Setting a number first shows that the empty text resets all three readings.
  empty.Set("7");
  empty.Set("");
  EXPECT_EQ(empty.GetText(), "");
  EXPECT_EQ(empty.GetNumber(), 0.0f);
  EXPECT_EQ(empty.GetHex(), 0);
}

TEST(cCommandTest, ParsingReplacesWhatAnEarlierParseLeft) {
  cCommand command;
  command.Parse(true, "SYSTEM", 7, "first 1 2 3");
  EXPECT_TRUE(command.IsSystem());
  EXPECT_EQ(command.GetType(), "SYSTEM");
  EXPECT_EQ(command.GetId(), 7);
  EXPECT_EQ(command.GetName(), "") << "a parsed line has no key";

  command.Parse(false, "FLOWER", 2, "second");
  EXPECT_FALSE(command.IsSystem());
  EXPECT_EQ(command.GetType(), "FLOWER");
  EXPECT_EQ(command.GetId(), 2);
  EXPECT_EQ(Tokens(command), (tTokens{"second"}));

  // A blank line also clears: the earlier name is gone and the command is no longer valid.
  command.Parse(false, "FLOWER", 2, "  ");
  EXPECT_FALSE(command.IsValid());
  EXPECT_EQ(command.GetArgumentCount(), 0);

  // Past the count the readings are empty.
  EXPECT_EQ(command.GetArgText(0), "");
  // An index past the end or below zero gives 0 instead of reading outside the arguments.
  EXPECT_EQ(command.GetArgNumber(3), 0.0f);
  EXPECT_EQ(command.GetArgHex(-1), 0);
}

TEST(cCommandTest, OneCommandParsedAgainAndAgainReadsEachLineAsANewOneWould) {
  // Long and short lines alternate, so tokens, numbers or an empty-quote position left by a longer
  // line would show up in the next one. "<NULL> x" must stay last, because the checks after the
  // loop read the state it leaves.
  const char* lines[] = {"set \"a b\" 1.5 ff x\"y z\" 'q'", "sp", "sp Speed 4", "x ab\"c d\"", "  ", "echo \"a",
                         "setproperty \"Pos\", 1 ,2,,3", "sp \"Name\" \"\"", "<NULL> x"};
  cCommand reused;
  for (const char* line : lines) {
    reused.Parse(false, "TEST", 0, line);
    cCommand fresh;
    fresh.Parse(false, "TEST", 0, line);
    EXPECT_EQ(Tokens(reused), Tokens(fresh)) << line;
    EXPECT_EQ(reused.IsValid(), fresh.IsValid()) << line;
    EXPECT_EQ(reused.GetEmptyQuoteAt(), fresh.GetEmptyQuoteAt()) << line;
    for (int32_t i = 0; i < fresh.GetArgumentCount(); ++i) {
      EXPECT_EQ(reused.GetArgNumber(i), fresh.GetArgNumber(i)) << line;
      EXPECT_EQ(reused.GetArgHex(i), fresh.GetArgHex(i)) << line;
    }
  }
  // The first token is the name whatever it says: "<NULL>" leaves the line invalid.
  EXPECT_EQ(Tokens(reused), (tTokens{"<NULL>", "x"}));
  EXPECT_FALSE(reused.IsValid());
}

// Defaults go by position. "sp Speed" has one argument, so only the second and third come from the
// template, giving Speed, 2 and 0x30. A fourth argument beyond the template's three is kept. The
// name, type, id and system flag are taken over from the template.
TEST(cCommandTest, ATemplateFillsOnlyTheMissingTrailingArguments) {
  cCommand templ;
  templ.Parse(true, "SYSTEM", 10, "setproperty d1 2 0x30");

  struct sCase {
    const char* line;
    tTokens tokens;
  };
  const sCase cases[] = {
      {"sp", {"setproperty", "d1", "2", "0x30"}},
      {"sp Speed", {"setproperty", "Speed", "2", "0x30"}},
      {"sp a b c", {"setproperty", "a", "b", "c"}},
      {"sp a b c d", {"setproperty", "a", "b", "c", "d"}},
  };
  for (const sCase& c : cases) {
    cCommand command;
    command.Parse(false, "FLOWER", 0, c.line);
    // Taken before the template is applied, since the argument count grows with the defaults
    // afterwards.
    const int32_t given = command.GetArgumentCount();
    command.ApplyTemplate(templ);
    EXPECT_EQ(Tokens(command), c.tokens) << c.line;
    EXPECT_TRUE(command.IsSystem());
    EXPECT_EQ(command.GetType(), "SYSTEM");
    EXPECT_EQ(command.GetId(), 10);
    EXPECT_EQ(command.GetGivenCount(), given) << "the filled-in defaults are not counted as given";
  }
  // Defaults are read like any argument.
  cCommand command;
  command.Parse(false, "FLOWER", 0, "sp");
  command.ApplyTemplate(templ);
  EXPECT_EQ(command.GetArgNumber(1), 2.0f);
  EXPECT_EQ(command.GetArgHex(2), 0x30);
}

TEST(cCommandTest, AnEmptyQuotedTextIsNotedWhereItStood) {
  struct sCase {
    const char* line;
    int32_t at;
  };
  // The position is the number of arguments already read when the empty quotes appear, and the
  // first such place wins: in the line with two empty texts it stays 1. Without one it is -1.
  const sCase cases[] = {
      {"sp \"Name\" \"\"", 1},  {"sp Name ''", 1}, {"sp \"\" Name", 0}, {"sp Name \"\" x \"\"", 1},
      {"\"\" sp Name", -1},  // before the command name there is no position
      {"sp Name", -1},        {"sp Name \"", -1},  // an unclosed quote is no empty text
  };
  for (const sCase& c : cases) {
    cCommand command;
    command.Parse(false, "TEST", 0, c.line);
    EXPECT_EQ(command.GetEmptyQuoteAt(), c.at) << c.line;
  }
}

TEST(cCommandTest, AJobIsALineOfTheTypeJob) {
  cJob job;
  // Set parses the line like any other command, with the id in front; it assigns no worker.
  job.Set(3, "LoadWorld \"Day 1\" 2");
  EXPECT_EQ(job.GetType(), "Job");
  EXPECT_EQ(job.GetId(), 3);
  EXPECT_FALSE(job.IsSystem());
  EXPECT_EQ(Tokens(job), (tTokens{"LoadWorld", "Day 1", "2"}));
  EXPECT_EQ(job.GetWorker(), nullptr);
}

}  // namespace
