#include "history/hourly_usage.h"

#include <algorithm>
#include <limits>

#include "history/calendar.h"
#include "history/call_record_stream.h"

namespace vamo {
namespace {

DateTimeFields DateOf(PackedDateTime stamp) { return UnpackDateTime(DayKey(stamp)); }

}  // namespace

std::optional<HourlyUsage> ComputeHourlyUsage(RandomAccessFile& callFile) {
  // Wide sums: a million long calls in one hour would wrap 32 bits.
  std::array<std::uint64_t, 24> sums{};
  CallRecordStream stream(callFile);
  CallRecord record;
  bool any = false;
  PackedDateTime first = 0, last = 0;
  while (stream.Next(record)) {
    if (!any) first = record.endTime;
    any = true;
    last = record.endTime;
    // Bits 11-15 hold the hour; 24 to 31 only in a damaged record.
    const unsigned hour = (record.endTime >> 11) & 0x1F;
    if (hour < 24) sums[hour] += record.seconds;
  }
  if (stream.failed()) return std::nullopt;

  HourlyUsage usage;
  if (any) {
    usage.firstDay = DateOf(first);
    usage.lastDay = DateOf(last);
    usage.dayCount = DaysSpanned(usage.firstDay->day, usage.firstDay->month,
                                 usage.firstDay->year, usage.lastDay->day,
                                 usage.lastDay->month, usage.lastDay->year);
  }
  const std::uint64_t divisor =
      usage.dayCount > 0 ? static_cast<std::uint64_t>(usage.dayCount) : 1;
  for (std::size_t hour = 0; hour < 24; ++hour)
    usage.secondsPerDay[hour] = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        sums[hour] / divisor, std::numeric_limits<std::uint32_t>::max()));
  return usage;
}

}  // namespace vamo
