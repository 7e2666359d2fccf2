/*
 * Checks the functions that turn dates, times, durations, counts and amounts into text for
 * columns, and the padding to a fixed width. Each case compares the complete text, spaces
 * included. What happens to a text too wide for its field differs: some functions cut it on the
 * right, some on the left, and others return it whole.
 */
#include "frame/text_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace vamo {
namespace {

// The cut drops characters on the right: 100.01.93 has nine, so the last digit of the year goes.
TEST(FormatDate, TwoDigitsEachWithTwoDigitYear) {
  struct Case { std::uint16_t day, month; int year; const char* expected; };
  const Case cases[] = {
      {5, 3, 1993, "05.03.93"},  {1, 1, 2004, "01.01.04"},
      {31, 12, 1999, "31.12.99"}, {1, 1, 2000, "01.01.00"},
      {10, 10, 2010, "10.10.10"},
      // Out-of-range parts are written unsigned and the text cut to 8.
      {100, 1, 1993, "100.01.9"}, {65535, 1, 1993, "65535.01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDate(c.day, c.month, c.year), c.expected)
        << c.day << "." << c.month << "." << c.year;
}

// Here too the cut is on the right: 123:04 loses its last digit.
TEST(FormatTime, TwoDigitsEachCutToFive) {
  struct Case { std::uint16_t hour, minute; const char* expected; };
  const Case cases[] = {
      {7, 5, "07:05"}, {0, 0, "00:00"}, {23, 59, "23:59"}, {123, 4, "123:0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTime(c.hour, c.minute), c.expected) << c.hour << ":" << c.minute;
}

// 45296 is 12 * 3600 + 34 * 60 + 56. The sign is dropped, so -61 reads as 61 seconds. INT32_MIN
// needs care, because its positive value is one more than INT32_MAX and does not fit the same
// type.
TEST(FormatDuration, HoursUnpaddedMinutesAndSecondsInTwoDigits) {
  struct Case { std::int32_t seconds; const char* expected; };
  const Case cases[] = {
      {0, "0:00:00"},        {59, "0:00:59"},      {3599, "0:59:59"},
      {3600, "1:00:00"},     {45296, "12:34:56"},  {360000, "100:00:00"},
      {-61, "0:01:01"},      {INT32_MAX, "596523:14:07"},
      {INT32_MIN, "596523:14:08"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDuration(c.seconds), c.expected) << c.seconds;
}

// PadLeft keeps the last characters of a text that is too long and PadRight the first. Width 0
// gives an empty text.
TEST(Pad, FillsToWidthOrCutsFromTheOtherSide) {
  EXPECT_EQ(PadLeft("123456", 4, ' '), "3456");
  EXPECT_EQ(PadRight("ABCDEF", 4, ' '), "ABCD");
  EXPECT_EQ(PadLeft("12", 5, '0'), "00012");
  EXPECT_EQ(PadRight("AB", 5, '.'), "AB...");
  EXPECT_EQ(PadLeft("ABCD", 4, ' '), "ABCD");
  EXPECT_EQ(PadRight("ABCD", 4, ' '), "ABCD");
  EXPECT_EQ(PadLeft("", 3, ' '), "   ");
  EXPECT_EQ(PadRight("ABC", 0, ' '), "");
  EXPECT_EQ(PadLeft("ABC", 0, ' '), "");
}

// Eight digits and two separators fill the ten characters exactly.
TEST(FormatCount, SeparatorsAndTenCharacters) {
  struct Case { std::int32_t value; const char* expected; };
  const Case cases[] = {
      {0, "         0"},         {999, "       999"},
      {1000, "     1.000"},      {999999, "   999.999"},
      {1234567, " 1.234.567"},   {12345678, "12.345.678"},
      {99999999, "99.999.999"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCount(c.value), c.expected) << c.value;
}

// Values the ten characters cannot hold keep every digit, and a negative
// value never shows a separator right behind its sign.
TEST(FormatCount, WideAndNegativeValuesStayWhole) {
  struct Case { std::int32_t value; const char* expected; };
  // -12345678 needs eleven characters and pushes the column wider instead of losing its sign.
  const Case cases[] = {
      {100000000, "100.000.000"},      {123456789, "123.456.789"},
      {INT32_MAX, "2.147.483.647"},    {-1, "        -1"},
      {-123, "      -123"},           {-1234, "    -1.234"},
      {-123456, "  -123.456"},        {-1234567, "-1.234.567"},
      {-12345678, "-12.345.678"},     {INT32_MIN, "-2.147.483.648"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCount(c.value), c.expected) << c.value;
}

TEST(FormatAmount, RoundsToTenthsThenShowsTheWholePart) {
  struct Case { double value; std::size_t width; const char* expected; };
  const Case cases[] = {
      {12.96, 4, "  13"},          {12.94, 4, "  12"},
      {0.5, 4, "   0"},            {0.0, 3, "  0"},
      {999.96, 6, " 1.000"},       {999.94, 6, "   999"},
      {1000000.0, 10, " 1.000.000"},
      {1234567.96, 14, "     1.234.568"},
      {1234567890.0, 14, " 1.234.567.890"},
      // Negative values carry no separators.
      {-12.96, 6, "   -13"},       {-1234.0, 6, " -1234"},
      // A text wider than the field keeps its last characters.
      {123456.0, 5, "3.456"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatAmount(c.value, c.width), c.expected) << c.value;
}

// NaN shows as 0. For infinite and huge values only a text that is not empty is asked for, so its
// wording stays open.
TEST(FormatAmount, NonFiniteValuesDoNotBreakIt) {
  EXPECT_EQ(FormatAmount(std::numeric_limits<double>::quiet_NaN(), 3), "  0");
  EXPECT_FALSE(FormatAmount(std::numeric_limits<double>::infinity(), 30).empty());
  EXPECT_FALSE(FormatAmount(-1e300, 30).empty());
}

// The value counts hundredths, so 1234 is 12.34. Seven is the least width: longer texts come back
// whole.
TEST(FormatHundredths, TwoDecimalsInSevenCharacters) {
  struct Case { std::uint32_t value; const char* expected; };
  const Case cases[] = {
      {0, "   0.00"},     {5, "   0.05"},     {99, "   0.99"},
      {100, "   1.00"},   {1234, "  12.34"},  {65535, " 655.35"},
      {999999, "9999.99"}, {1234567, "12345.67"},
      {4294967295u, "42949672.95"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHundredths(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace vamo
