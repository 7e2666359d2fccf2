#include "reports/report_period.h"

#include <limits>

#include "frame/text_format.h"

namespace vamo {
namespace {

// Months counted from year 0 keep the arithmetic free of year boundaries;
// 64 bits keep any 32-bit option from overflowing, and the year of any
// such index still fits an int.
MonthStart MonthFromIndex(std::int64_t index) {
  std::int64_t year = index / 12;
  std::int64_t month = index % 12;
  if (month < 0) {
    month += 12;
    year -= 1;
  }
  return {static_cast<int>(year), static_cast<int>(month) + 1};
}

std::int64_t IndexOf(std::int64_t year, std::int64_t month) { return year * 12 + month - 1; }

PackedDateTime PackedStart(std::int64_t index) {
  if (index < IndexOf(1980, 1)) return 0;
  if (index > IndexOf(2107, 12)) return std::numeric_limits<PackedDateTime>::max();
  const MonthStart month = MonthFromIndex(index);
  return PackDateTime(month.year, month.month, 1, 0, 0, 0);
}

}  // namespace

std::string MonthStartText(const MonthStart& month) {
  return FormatDate(1, static_cast<std::uint16_t>(month.month), month.year);
}

ReportPeriod ReportPeriodFor(const LocalDateTime& today, std::int32_t monthsBack,
                             std::int32_t periodLength) {
  const std::int64_t startIndex = IndexOf(today.year, today.month) - monthsBack;
  const std::int64_t endIndex = startIndex + periodLength;
  ReportPeriod period;
  period.start = MonthFromIndex(startIndex);
  period.end = MonthFromIndex(endIndex);
  period.startPacked = PackedStart(startIndex);
  period.endPacked = PackedStart(endIndex);
  return period;
}

}  // namespace vamo
