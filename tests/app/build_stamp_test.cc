/*
 * Checks FormatBuildStamp on texts in the form of the compiler's __DATE__ and __TIME__:
 * well-formed ones are reordered with the seconds dropped, malformed ones give a stamp of zeros.
 */
#include "app/build_stamp.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(BuildStampTest, CompilerDateAndTimeBecomeDayMonthYearHourMinute) {
  struct Case {
    const char* date;
    const char* time;
    const char* stamp;
  };
  const Case cases[] = {
      {"Sep  8 1993", "22:40:59", "08/09/93 22:40"},  // one-digit day padded with a blank
      {"Dec 16 2026", "18:53:15", "16/12/26 18:53"},
      {"Jan  1 1970", "00:00:00", "01/01/70 00:00"},  // SOURCE_DATE_EPOCH=0
      {"Feb 29 2000", "23:59:59", "29/02/00 23:59"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatBuildStamp(c.date, c.time), c.stamp) << c.date << " " << c.time;
}

TEST(BuildStampTest, AnUnusualCompilerTextGivesZeros) {
  struct Case {
    const char* date;
    const char* time;
  };
  // One bad part zeroes the whole stamp: in the second row just the month is unknown, in the third
  // just the seconds are absent.
  const Case cases[] = {
      {"??? ?? ????", "??:??:??"},  // what some compilers give without a clock
      {"Foo 16 2026", "18:53:15"},
      {"Dec 16 2026", "18:53"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatBuildStamp(c.date, c.time), "00/00/00 00:00") << c.date << " " << c.time;
}

}  // namespace
}  // namespace vamo
