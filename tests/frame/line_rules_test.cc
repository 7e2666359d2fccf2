/*
 * Checks the text rules for configuration lines: NormalizeLine brings a line into one form,
 * LineWord picks a word from it by number, and TextToInt or ParseInt32 reads a number. The two
 * number readers differ in how they treat bad input: TextToInt gives 0, ParseInt32 gives no value.
 */
#include "frame/line_rules.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

// Bytes above 127 stay as they are, and so do the braces, which directly follow the letters in
// ASCII.
TEST(UpperText, OnlyAsciiLettersChange) {
  EXPECT_EQ(UpperText("unitCharge 23"), "UNITCHARGE 23");
  EXPECT_EQ(UpperText("\x84\x81\xe1 {z}"), "\x84\x81\xe1 {Z}");
  EXPECT_EQ(UpperText(""), "");
}

TEST(NormalizeLine, SqueezesSpacesDropsTrailingCommentUppercasesAndEndsInSpace) {
  struct Case { const char* line; const char* expected; };
  // The closing space is added even where one is left: three trailing spaces are squeezed to one
  // and end up as two. A tab is not a space and stays.
  const Case cases[] = {
      {"UNITCHARGE 23", "UNITCHARGE 23 "},
      {"unitcharge   23", "UNITCHARGE 23 "},
      {"UNITCHARGE 23 ; twenty-three", "UNITCHARGE 23 "},
      {"UNITCHARGE 23   ;comment", "UNITCHARGE 23 "},
      // Without a space in front the ";" is part of the word.
      {"UNITCHARGE 23;comment", "UNITCHARGE 23;COMMENT "},
      {"  UNITCHARGE 23", " UNITCHARGE 23 "},
      {"UNITCHARGE\t23", "UNITCHARGE\t23 "},
      {"", " "},
      {" ; all comment", " "},
      {"A ; b ; c", "A "},
      {"trailing   ", "TRAILING  "},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLine(c.line), c.expected) << c.line;
}

TEST(LineWord, CountsFromOneAndIsEmptyPastTheEnd) {
  struct Case { const char* line; int n; const char* expected; };
  // Words are separated by single spaces, so a leading space makes word 1 empty and moves
  // UNITCHARGE to word 2.
  const Case cases[] = {
      {"ZONE 1 CITY ", 1, "ZONE"},   {"ZONE 1 CITY ", 2, "1"},
      {"ZONE 1 CITY ", 3, "CITY"},   {"ZONE 1 CITY ", 4, ""},
      {"ZONE 1 CITY ", 9, ""},       {" ", 1, ""},
      {" ", 2, ""},                  {" UNITCHARGE 5 ", 1, ""},
      {" UNITCHARGE 5 ", 2, "UNITCHARGE"},
      {"", 1, ""},                   {"LAST", 1, "LAST"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineWord(c.line, c.n), c.expected) << "'" << c.line << "' word " << c.n;
}

TEST(TextToInt, SignedDecimalInThirtyTwoBitsGivesLowSixteenBits) {
  struct Case { const char* text; std::uint16_t expected; };
  // The value must first fit into 32 signed bits, then its low 16 bits are kept: 70000 - 65536 =
  // 4464, and -1 becomes 65535. A result of 0 can thus mean zero, a multiple of 65536 or bad text.
  const Case cases[] = {
      {"23", 23},           {"+23", 23},           {"-1", 65535},
      {"70000", 4464},      {"65536", 0},          {"007", 7},
      {"2147483647", 65535}, {"-2147483648", 0},   {"2147483648", 0},
      {"-2147483649", 0},   {"99999999999999999999", 0},
      {"", 0},              {"+", 0},              {"-", 0},
      {"23;", 0},           {" 23", 0},            {"2 3", 0},
      {"$A", 0},            {"1e3", 0},            {"0x10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << c.text;
}

TEST(ParseInt32, KeepsTheFullRangeAndRejectsTheRest) {
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  // Leading zeros do not count as overflow, though this text has twenty digits.
  EXPECT_EQ(ParseInt32("00000000000000000012"), 12);
  EXPECT_EQ(ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInt32("-"), std::nullopt);
  EXPECT_EQ(ParseInt32("12a"), std::nullopt);
}

// Plain numbers of up to nine digits are read on a shorter way; around its
// edges the answers are the same.
TEST(ParseInt32, ShortPlainNumbersAndTheirNeighbours) {
  const struct {
    std::string_view text;
    std::optional<std::int32_t> value;
  } cases[] = {{"0", 0},          {"000000000", 0},          {"999999999", 999999999},
               {"1234567890", 1234567890}, {"+5", 5},         {"-5", -5},
               {"", std::nullopt}, {"5 ", std::nullopt},      {" 5", std::nullopt},
               {"9/", std::nullopt}, {":1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace vamo
