/*
 * Checks how a report command line becomes ReportOptions, and how its month numbers become the
 * period that selects records. The option tests go from whole command lines down to the reading of
 * a single number. The period tests then pass such numbers to ReportPeriodFor together with a
 * fixed date, so the results do not depend on the day of the run.
 */
#include "reports/report_options.h"

#include <gtest/gtest.h>

#include "reports/report_period.h"

namespace vamo {
namespace {

// Sets only the three fields that follow from the target. The options are compared as a whole, so
// every other field is expected to keep its default.
ReportOptions With(std::string match, std::string file, bool nodeGiven = true) {
  ReportOptions options;
  options.matchText = std::move(match);
  options.fileName = std::move(file);
  options.nodeGiven = nodeGiven;
  return options;
}

// The match text is the target in upper case, and the file name is made from it with colons,
// slashes, backslashes and dots each turned into an underscore. A name given with -F is kept as
// typed. A missing target and ":" match the same text, and only nodeGiven tells them apart.
TEST(ReportOptionsTest, ReadFromTheWholeCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    ReportOptions expected;
  };
  std::vector<Case> cases = {
      {{"REPORT"}, With(":", "ALLNODES.REP", false)},
      {{"REPORT", ":"}, With(":", "ALLNODES.REP")},
      {{"REPORT", "2:240/5.1"}, With("2:240/5.1", "2_240_5_1.REP")},
      {{"REPORT", "fidonet"}, With("FIDONET", "FIDONET.REP")},
      // The second parameter is the target whatever it looks like, and an
      // option too.
      {{"REPORT", "-D"}, With("-D", "-D.REP")},
      {{"SUMMARY", "REPORT"}, With("REPORT", "REPORT.REP")},
      {{"REPORT", "2:240/", "-Fmy.txt"}, With("2:240/", "my.txt")},
      // A target never leads the report out of the current directory.
      {{"REPORT", "\\tmp\\..\\x"}, With("\\TMP\\..\\X", "_TMP____X.REP")},
  };
  // Index 4 is the "-D" case, where the parameter is both target and switch. A case put in before
  // it would shift this index.
  cases[4].expected.details = true;
  for (const Case& c : cases)
    EXPECT_EQ(ReadReportOptions(c.arguments), c.expected) << c.arguments.back();
}

TEST(ReportOptionsTest, SwitchesAnywhereInAnyCase) {
  // "-i" stands where the command word usually is and still counts as a switch, while the target
  // is taken by position, so "REPORT" in second place becomes the match text.
  const ReportOptions options = ReadReportOptions({"-i", "REPORT", "2:240/5", "-o", "-d"});
  EXPECT_TRUE(options.incomingOnly);
  EXPECT_TRUE(options.outgoingOnly);
  EXPECT_TRUE(options.details);
  EXPECT_EQ(options.matchText, "REPORT");
  // Only the whole parameter counts for the switches.
  const ReportOptions none = ReadReportOptions({"REPORT", ":", "-DX", "-IN", "/O"});
  EXPECT_FALSE(none.details || none.incomingOnly || none.outgoingOnly);
}

TEST(ReportOptionsTest, MonthNumbers) {
  struct Case {
    std::vector<std::string> options;
    std::int32_t monthsBack, periodLength;
  } const cases[] = {
      {{}, 1, 1},
      {{"-M3", "-P3"}, 3, 3},
      {{"-m0", "-p12"}, 0, 12},
      {{"-M2", "-M5"}, 5, 1},             // the last one counts
      {{"-M", "-P"}, 0, 0},               // a bare option sets 0
      {{"-Mfoo", "-P2x"}, 1, 1},          // no number: unchanged
      {{"-M4", "-Mfoo"}, 4, 1},
      {{"-M-2"}, -2, 1},
      {{"-M$A", "-P$ff"}, 10, 255},       // "$" is hexadecimal
      {{"-M99999999999"}, 1, 1},          // beyond 32 bits: no number
      {{"-M$000000000"}, 0, 1},           // leading zeros add nothing
      {{"-M$100000000"}, 1, 1},           // nine hexadecimal digits: too large
  };
  for (const Case& c : cases) {
    // The command and a target come first, since the second parameter is read as the target and an
    // option there would become the match text.
    std::vector<std::string> arguments = {"REPORT", ":"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ReportOptions options = ReadReportOptions(arguments);
    EXPECT_EQ(options.monthsBack, c.monthsBack) << ::testing::PrintToString(c.options);
    EXPECT_EQ(options.periodLength, c.periodLength) << ::testing::PrintToString(c.options);
  }
}

// The warnings tell "no number" from "too large"; both leave the value.
TEST(ReportOptionsTest, HowTheNumberRead) {
  // An empty text reads as 0, which is why a bare -M sets 0. Leading zeros do not count towards
  // the size, so a long text can still be a small number.
  struct Case { const char* text; NumberReading reading; std::int32_t value; } const cases[] = {
      {"", NumberReading::kNumber, 0},
      {"3", NumberReading::kNumber, 3},
      {"-3", NumberReading::kNumber, -3},
      {"$000000000", NumberReading::kNumber, 0},
      {"00000000000012", NumberReading::kNumber, 12},
      {"xyz", NumberReading::kNoNumber, 7},
      {"3x", NumberReading::kNoNumber, 7},
      {"$G", NumberReading::kNoNumber, 7},
      {"-", NumberReading::kNoNumber, 7},
      {"99999999999", NumberReading::kTooLarge, 7},
      {"-99999999999", NumberReading::kTooLarge, 7},
      {"$123456789", NumberReading::kTooLarge, 7},
  };
  for (const Case& c : cases) {
    // No case reads as 7, so finding 7 afterwards proves that a failed reading left the value
    // alone.
    std::int32_t value = 7;
    EXPECT_EQ(ReadOptionNumber(c.text, value), c.reading) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// The start is the current month less back, and the end is the start plus length. From March 1993,
// 27 months back is December 1990, and a length of 2 ends at February 1991. A length of 0 makes
// start and end equal, and a negative back leads into the future.
TEST(ReportPeriodTest, WholeMonthsAcrossYearEnds) {
  struct Case {
    int year, month;
    std::int32_t back, length;
    MonthStart start, end;
  } const cases[] = {
      {1993, 3, 1, 1, {1993, 2}, {1993, 3}},
      {1994, 1, 1, 1, {1993, 12}, {1994, 1}},
      {1993, 3, 0, 1, {1993, 3}, {1993, 4}},
      {1993, 3, 3, 3, {1992, 12}, {1993, 3}},
      {1993, 3, 1, 0, {1993, 2}, {1993, 2}},
      {1993, 12, -1, 1, {1994, 1}, {1994, 2}},
      {1993, 3, 27, 2, {1990, 12}, {1991, 2}},
  };
  for (const Case& c : cases) {
    const ReportPeriod period =
        ReportPeriodFor({c.year, c.month, 15, 1, 12, 0, 0, 0}, c.back, c.length);
    EXPECT_EQ(period.start, c.start) << c.year << "/" << c.month << " -M" << c.back;
    EXPECT_EQ(period.end, c.end) << c.year << "/" << c.month << " -M" << c.back;
    EXPECT_EQ(period.startPacked, PackDateTime(c.start.year, c.start.month, 1, 0, 0, 0));
  }
}

// Both limits are strict: a record stamped at midnight on the first of March is outside February
// by its end and outside March by its start.
TEST(ReportPeriodTest, LimitsAreExcluded) {
  const ReportPeriod period = ReportPeriodFor({1993, 3, 15, 1, 12, 0, 0, 0}, 1, 1);
  EXPECT_FALSE(period.Contains(PackDateTime(1993, 2, 1, 0, 0, 0)));
  EXPECT_TRUE(period.Contains(PackDateTime(1993, 2, 1, 0, 0, 2)));
  EXPECT_TRUE(period.Contains(PackDateTime(1993, 2, 28, 23, 59, 58)));
  EXPECT_FALSE(period.Contains(PackDateTime(1993, 3, 1, 0, 0, 0)));
}

TEST(ReportPeriodTest, LimitsBeyondWhatRecordsHold) {
  // Months back far into the past or the future must not fold a packed
  // year over and select records of some other period.
  const LocalDateTime today{1993, 3, 15, 1, 12, 0, 0, 0};
  const ReportPeriod past = ReportPeriodFor(today, 13 * 12, 1);  // 1980 less a month
  EXPECT_FALSE(past.Contains(PackDateTime(1993, 2, 10, 12, 0, 0)));
  // The start lies millions of years back, but adding the same number of months returns to March
  // 1993, so February is just inside. The sum has to be exact; an end limited or wrapped on the
  // way would lose it.
  const ReportPeriod wide = ReportPeriodFor(today, 2147483647, 2147483647);
  EXPECT_TRUE(wide.Contains(PackDateTime(1993, 2, 10, 12, 0, 0)));
  // The smallest 32-bit number, whose negation does not fit in 32 bits, so the months have to be
  // worked out in a wider type. The period starts millions of years ahead, and even a stamp at the
  // end of 2107 lies before it.
  const ReportPeriod future = ReportPeriodFor(today, -2147483647 - 1, 1);
  EXPECT_FALSE(future.Contains(PackDateTime(2107, 12, 31, 23, 59, 58)));
}

}  // namespace
}  // namespace vamo
