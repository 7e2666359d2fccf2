/*
 * Checks the two steps from the arguments to the days shown on the page. ParseHtmlOptions reads
 * the arguments and refuses contradictory or impossible ones; PeriodOf then turns accepted options
 * and a given "today" into a PagePeriod with packed first and last days. Because today is passed
 * in, the expected periods do not depend on the day on which the tests run.
 */
#include "export/html_options.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(HtmlOptionsTest, CommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;  // empty: accepted
  };
  // An empty list is accepted, since nothing is mandatory. A date must exist in the calendar as
  // well as lie in the range: 2026 is no leap year, so 2026-02-29 is refused. --from and --to may
  // name the same day.
  const Case cases[] = {
      {{}, ""},
      {{"--days", "365", "--to", "2026-12-31", "-o", "-", "--title", "x", "--currency", "DM"}, ""},
      {{"--from", "2026-02-28", "--to", "2026-02-28"}, ""},
      {{"--days", "0"}, "--days needs a number of days from 1 on, not 0"},
      {{"--days", "7x"}, "--days needs a number of days from 1 on, not 7x"},
      {{"--days"}, "--days needs a value"},
      {{"--days", "3", "--from", "2026-01-01"}, "--days and --from exclude each other"},
      {{"--from", "2026-02-29"},
       "--from needs a date from 1980-01-01 to 2107-12-31 as YYYY-MM-DD, not 2026-02-29"},
      {{"--to", "1979-12-31"},
       "--to needs a date from 1980-01-01 to 2107-12-31 as YYYY-MM-DD, not 1979-12-31"},
      {{"--from", "2026-03-02", "--to", "2026-03-01"}, "--to lies before --from"},
      {{"-o"}, "-o needs a value"},
      {{"--colour"}, "unknown option --colour"},
      {{"SAVEOUT.HIS"}, "unexpected argument SAVEOUT.HIS"},
  };
  for (const Case& c : cases) {
    const HtmlOptionsResult result = ParseHtmlOptions(c.arguments);
    EXPECT_EQ(result.error, c.error) << testing::PrintToString(c.arguments);
  }
  const HtmlOptions options =
      ParseHtmlOptions({"-opage.html", "--title", "Mail", "--currency", "EUR"}).options;
  EXPECT_EQ(options.outputPath, "page.html");
  EXPECT_EQ(options.title, "Mail");
  EXPECT_EQ(options.currency, "EUR");
  EXPECT_EQ(ParseHtmlOptions({}).options.outputPath, "vamo.html");
  // The same --days 0 is an error in the table above; with --help behind it the help flag must
  // still be set.
  EXPECT_TRUE(ParseHtmlOptions({"--days", "0", "--help"}).options.help);
}

TEST(HtmlOptionsTest, Periods) {
  const LocalDateTime today{2026, 1, 3, 6, 12, 0, 0, 0};
  struct Case {
    std::vector<std::string> arguments;
    PackedDateTime first, last;
  };
  // The last day counts as one of the days: --days 2 up to 2024-03-01 starts on 2024-02-29, and
  // --days 1 starts and ends on the same day. Without --to the end is open, expressed as the
  // highest date with a zero time part.
  const Case cases[] = {
      // Seven days back from today, across the year's turn.
      {{"--days", "7"}, PackDateTime(2025, 12, 28, 0, 0, 0), PackDateTime(2026, 1, 3, 0, 0, 0)},
      {{"--days", "1", "--to", "2024-03-01"}, PackDateTime(2024, 3, 1, 0, 0, 0),
       PackDateTime(2024, 3, 1, 0, 0, 0)},
      {{"--days", "2", "--to", "2024-03-01"}, PackDateTime(2024, 2, 29, 0, 0, 0),
       PackDateTime(2024, 3, 1, 0, 0, 0)},
      {{"--from", "2026-01-01"}, PackDateTime(2026, 1, 1, 0, 0, 0), 0xFFFF0000u},
      // Further back than a packed date reaches: from its first day.
      {{"--days", "20000"}, 0, PackDateTime(2026, 1, 3, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    const PagePeriod period = PeriodOf(ParseHtmlOptions(c.arguments).options, today);
    EXPECT_FALSE(period.whole);
    EXPECT_EQ(period.firstDay, c.first) << testing::PrintToString(c.arguments);
    EXPECT_EQ(period.lastDay, c.last) << testing::PrintToString(c.arguments);
  }
  const PagePeriod march = PeriodOf(ParseHtmlOptions({"--from", "2026-03-01", "--to", "2026-03-31"}).options, today);
  // Both bounds are packed with the time 0:00:00, yet the last day belongs to the period up to its
  // end. Comparing a call's full value with lastDay would lose the calls of 31 March after
  // midnight.
  EXPECT_FALSE(march.Holds(PackDateTime(2026, 2, 28, 23, 59, 58)));
  EXPECT_TRUE(march.Holds(PackDateTime(2026, 3, 1, 0, 0, 0)));
  EXPECT_TRUE(march.Holds(PackDateTime(2026, 3, 31, 23, 59, 58)));
  EXPECT_FALSE(march.Holds(PackDateTime(2026, 4, 1, 0, 0, 0)));
  EXPECT_TRUE(PeriodOf(ParseHtmlOptions({}).options, today).whole);
}

}  // namespace
}  // namespace vamo
