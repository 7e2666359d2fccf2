#pragma once
// The whole months a traffic report covers, counted back from today.

#include <cstdint>
#include <string>

#include "base/packed_date_time.h"
#include "platform/clock.h"

namespace vamo {

struct MonthStart {
  int year = 0;
  int month = 1;  // 1-12; the day is always the 1st at 00:00:00
  friend bool operator==(const MonthStart&, const MonthStart&) = default;
};

struct ReportPeriod {
  MonthStart start;  // first day of the first month
  MonthStart end;    // first day of the month after the period
  // Both limits are excluded: a call ending exactly at the start counts in
  // no period.
  PackedDateTime startPacked = 0;
  PackedDateTime endPacked = 0;

  bool Contains(PackedDateTime endTime) const {
    return endTime > startPacked && endTime < endPacked;
  }
};

// "01.02.93": the first day of the month, as the report shows its limits.
std::string MonthStartText(const MonthStart& month);

// The start month is today's month less monthsBack, the end periodLength
// months after the start, across year boundaries. A limit before 1980 or
// after 2107, beyond what a record's date can hold, is taken as the
// earliest or latest packed value, so no record is wrongly selected.
ReportPeriod ReportPeriodFor(const LocalDateTime& today, std::int32_t monthsBack,
                             std::int32_t periodLength);

}  // namespace vamo
