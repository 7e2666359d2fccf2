/*
 * Checks day numbers, weekdays and the length of a span of dates against known values. The table
 * tests walk their cases and print the failing date with the message. Arguments run day, month,
 * year throughout, and as plain integers a swapped pair would still compile and show only as a
 * wrong result.
 */
#include "history/calendar.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(JulianDay, MatchesKnownDates) {
  // Julian days begin at noon, so a date taken at midnight ends in .5.
  EXPECT_DOUBLE_EQ(JulianDay(1, 1, 2000), 2451544.5);
  EXPECT_DOUBLE_EQ(JulianDay(15, 10, 1582), 2299160.5);
  EXPECT_DOUBLE_EQ(JulianDay(1, 1, 1980), 2444239.5);
}

TEST(JulianDay, DifferencesCountDaysAcrossMonthAndYearEnds) {
  struct Case {
    int d1, m1, y1, d2, m2, y2;
    double days;
  } cases[] = {
      {28, 2, 2000, 1, 3, 2000, 2},  // leap day of a century leap year
      {28, 2, 1900, 1, 3, 1900, 1},  // 1900 is no leap year
      {28, 2, 1993, 1, 3, 1993, 1},
      {31, 12, 1993, 1, 1, 1994, 1},
      {1, 1, 1993, 1, 1, 1994, 365},
      {1, 1, 1992, 1, 1, 1993, 366},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(JulianDay(c.d2, c.m2, c.y2) - JulianDay(c.d1, c.m1, c.y1),
                     c.days)
        << c.d1 << "." << c.m1 << "." << c.y1;
}

TEST(Weekday, NumbersSundayAsZero) {
  struct Case {
    int day, month, year, weekday;
  } cases[] = {
      {15, 12, 1993, 3},  // Wednesday
      {1, 1, 1991, 2},    // Tuesday
      {1, 1, 2000, 6},    // Saturday
      {29, 2, 2000, 2},   // Tuesday
      {1, 3, 1900, 4},    // Thursday; 1900 had no 29 February
      {5, 3, 1993, 5},    // Friday
      {7, 3, 1993, 0},    // Sunday
  };
  for (const auto& c : cases)
    EXPECT_EQ(Weekday(c.day, c.month, c.year), c.weekday)
        << c.day << "." << c.month << "." << c.year;
}

TEST(Weekday, ReadsYearsBelow1900AsTwoDigitYears) {
  EXPECT_EQ(Weekday(15, 12, 93), Weekday(15, 12, 1993));
  EXPECT_EQ(Weekday(1, 1, 0), Weekday(1, 1, 1900));
}

// The result must stay within 0 to 6 even for month -25 or day -40, where % in C++ can leave a
// negative remainder.
TEST(Weekday, StaysInRangeForNonsenseDates) {
  for (int month : {-25, -1, 0, 13, 100})
    for (int day : {-40, 0, 99}) {
      const int w = Weekday(day, month, 1993);
      EXPECT_TRUE(w >= 0 && w <= 6) << day << "." << month;
    }
}

}  // namespace
}  // namespace vamo

namespace vamo {
namespace {

// The span is the day difference plus one: 28 February to 1 March 2000 gives 2 + 1 = 3. So 0 means
// the last date lies one day before the first, and 3 July back to 1 July gives -2 + 1 = -1.
TEST(DaysSpannedTest, BothEndsCounted) {
  struct Case {
    int d1, m1, y1, d2, m2, y2;
    std::int64_t days;
  } const cases[] = {
      {1, 7, 1993, 1, 7, 1993, 1},     // the same date
      {1, 7, 1993, 30, 7, 1993, 30},
      {1, 7, 1993, 10, 7, 1993, 10},
      {28, 2, 2000, 1, 3, 2000, 3},    // over a leap day
      {31, 12, 1993, 1, 1, 1994, 2},
      {3, 7, 1993, 1, 7, 1993, -1},    // last before first
      {2, 7, 1993, 1, 7, 1993, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DaysSpanned(c.d1, c.m1, c.y1, c.d2, c.m2, c.y2), c.days)
        << c.d1 << "." << c.m1 << "." << c.y1 << " to " << c.d2 << "." << c.m2 << "." << c.y2;
}

}  // namespace
}  // namespace vamo
