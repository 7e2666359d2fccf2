/*
 * Sorts days into chart columns and words their labels. ColumnsOfDays picks the span from the
 * number of days given, has ColumnStart map each day to the first day of its column, and opens a
 * new column when that start changes, so the days must come in order. The labels are then made
 * from the column starts alone. ValidDay comes before each weekday calculation, as a damaged date
 * has no weekday.
 */
#include "export/page_columns.h"

#include <chrono>

#include "export/html_options.h"
#include "export/page_numbers.h"

namespace vamo {
namespace {

// The first day of the column a day lies in; a damaged date is a column
// of its own.
PackedDateTime ColumnStart(PackedDateTime day, ColumnSpan span) {
  if (span == ColumnSpan::kDay || !ValidDay(day)) return day;
  // Year and month in bits 21-31 stay; the day field, from bit 16, becomes 1 and the time 0.
  if (span == ColumnSpan::kMonth) return (day & 0xFFE00000u) | (1u << 16);
  const std::chrono::sys_days days = SysDaysOf(day);
  // c_encoding counts Sunday as 0; adding 6 modulo 7 makes Monday 0 and Sunday 6. A Wednesday is
  // 3, and (3 + 6) % 7 = 2 days back is its Monday.
  const unsigned fromMonday = (std::chrono::weekday(days).c_encoding() + 6) % 7;
  return DayKeyOf(days - std::chrono::days(fromMonday));
}

}  // namespace

TimeColumns ColumnsOfDays(const std::vector<PackedDateTime>& days) {
  TimeColumns columns;
  // 92 days still get a column each, 93 go by week and 732 by month.
  columns.span = days.size() <= kMostDayColumns       ? ColumnSpan::kDay
                 : days.size() <= kMostWeekColumnDays ? ColumnSpan::kWeek
                                                      : ColumnSpan::kMonth;
  for (PackedDateTime day : days) {
    const PackedDateTime start = ColumnStart(day, columns.span);
    if (columns.starts.empty() || columns.starts.back() != start) columns.starts.push_back(start);
    columns.columnOfDay.push_back(columns.starts.size() - 1);
  }
  // Labels: for days, the date of each Monday (of every day for two
  // weeks); for weeks, the month of the first week that begins in it; for
  // months, each month; the year instead of January.
  bool majorFound = false;
  std::size_t candidates = 0;
  for (std::size_t c = 0; c < columns.starts.size(); ++c) {
    const DateTimeFields date = UnpackDateTime(columns.starts[c]);
    std::string label;
    bool major = false;
    if (!ValidDay(columns.starts[c])) {
      label = "";
    } else if (columns.span == ColumnSpan::kDay) {
      const bool monday = std::chrono::weekday(SysDaysOf(columns.starts[c])).c_encoding() == 1;
      if (columns.starts.size() <= 14 || monday)
        label = std::to_string(date.day) + "." + std::to_string(date.month) + ".";
      major = date.day <= 7;
    } else if (columns.span == ColumnSpan::kMonth || date.day <= 7) {
      // A week that begins on Monday 29 December has no label; the next begins on 5 January and
      // shows the new year.
      label = date.month == 1 ? std::to_string(date.year) : MonthAbbreviation(date.month);
      major = date.month == 1;
    }
    columns.labels.push_back(label);
    if (label.empty()) continue;
    if (major && !majorFound) {
      // Counts the non-empty labels only, so it is no column index; it stays 0 when no label is
      // major.
      columns.firstMajorLabel = candidates;
      majorFound = true;
    }
    ++candidates;
  }
  return columns;
}

bool ValidDay(PackedDateTime day) {
  const DateTimeFields date = UnpackDateTime(day);
  return std::chrono::year_month_day{std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day))}
      .ok();
}

const char* SpanWord(ColumnSpan span) {
  switch (span) {
    case ColumnSpan::kDay: return "day";
    case ColumnSpan::kWeek: return "week";
    case ColumnSpan::kMonth: return "month";
  }
  return "day";
}

std::string SpanSentence(ColumnSpan span) {
  switch (span) {
    case ColumnSpan::kDay: return "";
    case ColumnSpan::kWeek: return "Each column is a week, Monday to Sunday; the table lists the days one by one.";
    case ColumnSpan::kMonth: return "Each column is a month; the table lists the days one by one.";
  }
  return "";
}

}  // namespace vamo
