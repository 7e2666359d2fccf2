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
#include "scan/status_log_line.h"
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

// A log of three years scanned as the mailer wrote it, at the end of some
// months, each scan on the day its part ends, gives the history of one scan
// of the whole log on its last day: every part is dated from its own end,
// about now, also a part of more than a year (a system whose scans stopped
// for a while).
TEST(StatusLogYearsTest, ALogOfYearsScannedAsItGrewGivesOneScansHistory) {
  const std::vector<NodelistEntry> entries = ParseNodelistText(GenerateNodelistText(80, 5));
  StatusLogPlan plan;
  plan.days = 3 * 365 + 20;
  plan.calls = plan.days * 2;
  plan.lastYear = 1996;
  plan.lastMonth = 3;
  plan.lastDay = 1;
  std::vector<StatusLogDay> days;
  const std::string text = LogText(entries, plan, days);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const auto todayAfter = [](const Date& date) {
    return LocalDateTime{date[0], date[1], date[2], 23, 59, 59, 0, 0};
  };
  ScanHarness whole;
  whole.settings.today = todayAfter({plan.lastYear, plan.lastMonth, plan.lastDay});
  whole.SetLogText(text);
  ASSERT_FALSE(whole.Scan().has_value());
  ASSERT_GT(whole.Outbound().size(), 1000u);

  // Scanned after these months of the log (0 its first): month by month,
  // and across 14 and 12 months. The generator's log is in time order: a
  // month less than the one before is of the next year.
  const std::set<int> scannedAfter = {0, 1, 2, 16, 17, 29, 30, 31, 32, 33, 34, 35};
  ScanHarness grown;
  int months = 0;
  Date last{days.front().year, days.front().month, days.front().day};
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!IsDatedLine(lines[at])) continue;
    const int month = MonthNumber(std::string_view(lines[at]).substr(5, 3));
    if (month == last[1]) {
      last[2] = std::stoi(lines[at].substr(2, 2));
      continue;
    }
    // The mailer begins a new month: the log up to here is scanned on the
    // last day of the month before.
    if (scannedAfter.contains(months++)) {
      grown.settings.today = todayAfter(last);
      grown.SetLog(std::vector<std::string>(lines.begin(),
                                            lines.begin() + static_cast<std::ptrdiff_t>(at)));
      ASSERT_FALSE(grown.Scan().has_value()) << last[0] << "-" << last[1];
    }
    last = {month < last[1] ? last[0] + 1 : last[0], month, std::stoi(lines[at].substr(2, 2))};
  }
  ASSERT_GT(months, 35);
  grown.settings.today = whole.settings.today;
  grown.SetLogText(text);
  ASSERT_FALSE(grown.Scan().has_value());
  EXPECT_EQ(grown.Outbound(), whole.Outbound());
  EXPECT_EQ(grown.Inbound(), whole.Inbound());
  EXPECT_EQ(grown.Days(), whole.Days());
  EXPECT_EQ(grown.ResumeMark(), whole.ResumeMark());
}

}  // namespace
}  // namespace vamo
