#pragma once
// The columns of a chart over time: a column a day for up to three months,
// a week (Monday to Sunday) for up to two years, a month beyond, so that a
// year is 53 readable columns rather than a fence of 365 hairlines. The
// tables beside the charts keep a row a day.

#include <cstddef>
#include <string>
#include <vector>

#include "base/packed_date_time.h"

namespace vamo {

enum class ColumnSpan { kDay, kWeek, kMonth };

inline constexpr std::size_t kMostDayColumns = 92;
inline constexpr std::size_t kMostWeekColumnDays = 731;

struct TimeColumns {
  ColumnSpan span = ColumnSpan::kDay;
  std::vector<PackedDateTime> starts;    // the day key each column begins with
  std::vector<std::size_t> columnOfDay;  // for each day given, its column
  std::vector<std::string> labels;       // a label or "" for each column
  std::size_t firstMajorLabel = 0;       // among the labels: the first year's or month's
};

// The columns for these days, in order, each day once (every day of the
// period, or the days with figures when the dates are damaged).
TimeColumns ColumnsOfDays(const std::vector<PackedDateTime>& days);

// Whether a day key names a day of the calendar (a damaged date does not).
bool ValidDay(PackedDateTime day);

// "day", "week" or "month".
const char* SpanWord(ColumnSpan span);

// What a column is, said in the chart's text: "Each column is a week,
// Monday to Sunday; the table lists every day." Empty for days.
std::string SpanSentence(ColumnSpan span);

}  // namespace vamo
