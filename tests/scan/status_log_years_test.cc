// The year of every line of a status log, whose stamps have none: logs of a
// day to several years, made by the generator up to today, are checked
// record by record against the generator's own dates.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/packed_date_time.h"
#include "lib/nodelist_compiler.h"
#include "lib/nodelist_generator.h"
#include "lib/status_log_generator.h"
#include "scan/log_years.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::LogLine;
using testing::ScanHarness;
using Date = std::array<int, 3>;  // year, month, day

std::string LogText(const std::vector<NodelistEntry>& entries, const StatusLogPlan& plan,
                    std::vector<StatusLogDay>& days) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  EXPECT_TRUE(WriteStatusLog(entries, plan, out, &days));
  std::fclose(out);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

Date DateOf(PackedDateTime stamp) {
  const DateTimeFields f = UnpackDateTime(stamp);
  return {f.year, f.month, f.day};
}

std::string Shown(const std::chrono::year_month_day& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

TEST(StatusLogYearsTest, EveryRecordFallsOnTheGeneratorsDate) {
  using namespace std::chrono;
  const std::vector<NodelistEntry> entries = ParseNodelistText(GenerateNodelistText(80, 5));
  const year_month_day todays[] = {1993y / December / 15, 1996y / March / 1,
                                   1994y / January / 1};
  for (const year_month_day today : todays) {
    const struct {
      const char* name;
      year_month_day first;
      int callsPerDay;
    } spans[] = {
        {"one day", today, 12},
        {"eleven months", today - months{11}, 3},
        {"exactly a year from today's date", today - years{1}, 3},
        {"three years", today - years{3}, 3},
        // A few lines a day: a year lies between samples of the log that
        // are far apart in lines.
        {"three quiet years", today - years{3}, 1},
    };
    for (const auto& span : spans) {
      const std::string how = std::string(span.name) + " up to " + Shown(today);
      StatusLogPlan plan;
      plan.days = static_cast<int>((sys_days(today) - sys_days(span.first)).count()) + 1;
      plan.calls = static_cast<std::int64_t>(plan.days) * span.callsPerDay;
      plan.lastYear = static_cast<int>(today.year());
      plan.lastMonth = static_cast<int>(static_cast<unsigned>(today.month()));
      plan.lastDay = static_cast<int>(static_cast<unsigned>(today.day()));
      std::vector<StatusLogDay> days;
      const std::string log = LogText(entries, plan, days);
      ASSERT_EQ((Date{days.front().year, days.front().month, days.front().day}),
                (Date{static_cast<int>(span.first.year()),
                      static_cast<int>(static_cast<unsigned>(span.first.month())),
                      static_cast<int>(static_cast<unsigned>(span.first.day()))}))
          << how;

      ScanHarness h;
      h.settings.today = LocalDateTime{plan.lastYear, plan.lastMonth, plan.lastDay, 23, 59, 59, 0, 0};
      h.SetLogText(log);
      ASSERT_FALSE(h.Scan().has_value()) << how;

      // Every outbound call on the day of its "End of" line, in order.
      std::vector<Date> expected, got;
      std::set<Date> logDays, connectDays;
      for (const StatusLogDay& day : days) {
        const Date date{day.year, day.month, day.day};
        expected.insert(expected.end(), static_cast<std::size_t>(day.outboundCalls), date);
        logDays.insert(date);
        if (day.connects > 0) connectDays.insert(date);
      }
      for (const CallRecord& call : h.Outbound()) got.push_back(DateOf(call.endTime));
      ASSERT_GT(expected.size(), 0u) << how;
      EXPECT_EQ(got, expected) << how;
      // Every day with a connect has its day record, and every day record
      // falls on a day of the log, in order.
      std::vector<Date> recorded;
      for (const DayRecord& day : h.Days()) recorded.push_back(DateOf(day.day));
      EXPECT_TRUE(std::is_sorted(recorded.begin(), recorded.end())) << how;
      const std::set<Date> recordedDays(recorded.begin(), recorded.end());
      EXPECT_EQ(recordedDays.size(), recorded.size()) << how;
      for (const Date& date : connectDays)
        EXPECT_TRUE(recordedDays.contains(date)) << how << ": " << date[0] << "-" << date[1]
                                                 << "-" << date[2];
      for (const Date& date : recordedDays) EXPECT_TRUE(logDays.contains(date)) << how;
      EXPECT_EQ(DateOf(h.ResumeMark()), (Date{plan.lastYear, plan.lastMonth, plan.lastDay}))
          << how;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Small logs whose dates go their own ways: one call on each date, today
// being 15 Dec 1993.
TEST(StatusLogYearsTest, DatesOutOfTheOrdinaryKeepTheirYears) {
  const struct {
    const char* name;
    std::vector<std::string> dates;
    std::vector<int> years;
  } cases[] = {
      {"within the year",
       {"16 Dec", "02 Jan", "10 May", "10 Sep", "14 Dec"},
       {1992, 1993, 1993, 1993, 1993}},
      {"a date after today alone", {"16 Dec"}, {1992}},
      {"a month back and forth", {"04 Dec", "05 Nov", "05 Dec"}, {1993, 1993, 1993}},
      // A clock set to New Year by mistake, and put right again.
      {"a wrong clock for a while",
       {"05 Dec", "01 Jan", "02 Jan", "06 Dec"},
       {1993, 1993, 1993, 1993}},
      {"a wrong clock across a year turn",
       {"05 Dec", "01 Jan", "06 Dec", "01 Jan", "01 May", "01 Sep", "14 Dec"},
       {1992, 1993, 1992, 1993, 1993, 1993, 1993}},
      {"two years",
       {"10 Jan", "10 May", "10 Sep", "10 Jan", "10 May", "10 Sep", "10 Dec"},
       {1992, 1992, 1992, 1993, 1993, 1993, 1993}},
      {"two years and a day",
       {"14 Dec", "10 Apr", "10 Aug", "10 Dec", "10 Apr", "10 Aug", "15 Dec"},
       {1991, 1992, 1992, 1992, 1993, 1993, 1993}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    for (const std::string& date : c.dates) {
      log.push_back(LogLine('+', date + " 10:00:00", "Dialing 2:2/2"));
      log.push_back(LogLine(':', date + " 10:00:10", "Connect 9600"));
      log.push_back(LogLine(':', date + " 10:00:11", "Remote (2:2/2)"));
      log.push_back(LogLine('*', date + " 10:00:40", "End of connection attempt"));
    }
    ScanHarness h;
    h.SetLog(log);
    ASSERT_FALSE(h.Scan().has_value()) << c.name;
    std::vector<int> years;
    for (const CallRecord& call : h.Outbound()) years.push_back(DateOf(call.endTime)[0]);
    EXPECT_EQ(years, c.years) << c.name;
  }
}

}  // namespace
}  // namespace vamo
