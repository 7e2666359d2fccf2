/*
 * Averages connect time per hour of the day over the days a call history spans. ComputeHourlyUsage
 * feeds each record to the counter in file order, which matters because the first and last records
 * added set the span.
 */
#include "history/hourly_usage.h"

#include <algorithm>
#include <limits>

#include "history/calendar.h"
#include "history/call_record_stream.h"

namespace vamo {
namespace {

DateTimeFields DateOf(PackedDateTime stamp) { return UnpackDateTime(DayKey(stamp)); }

}  // namespace

HourlyUsage HourlyUsageCounter::Result() const {
  HourlyUsage usage;
  if (any_) {
    usage.firstDay = DateOf(first_);
    usage.lastDay = DateOf(last_);
    usage.dayCount = DaysSpanned(usage.firstDay->day, usage.firstDay->month,
                                 usage.firstDay->year, usage.lastDay->day,
                                 usage.lastDay->month, usage.lastDay->year);
  }
  const std::uint64_t divisor =
      usage.dayCount > 0 ? static_cast<std::uint64_t>(usage.dayCount) : 1;
  // Whole seconds, fraction dropped: 7201 over 2 days gives 3600. Larger averages stop at the
  // 32-bit maximum instead of wrapping.
  for (std::size_t hour = 0; hour < 24; ++hour)
    usage.secondsPerDay[hour] = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        sums_[hour] / divisor, std::numeric_limits<std::uint32_t>::max()));
  return usage;
}

std::optional<HourlyUsage> ComputeHourlyUsage(RandomAccessFile& callFile) {
  HourlyUsageCounter counter;
  CallRecordStream stream(callFile);
  CallRecord record;
  while (stream.Next(record)) counter.Add(record);
  // The loop also ends on a failed read, so this test keeps a partial sum from passing as a
  // result.
  if (stream.failed()) return std::nullopt;
  return counter.Result();
}

}  // namespace vamo
