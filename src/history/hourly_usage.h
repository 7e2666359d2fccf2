#pragma once
// How much of each hour of the day an average day of a call history spends
// in calls: the usage graph and the bulletins both chart it.
//
// A call counts with its whole connect time for the hour in which it ended,
// however long it was, so an hour can exceed 3600 seconds. The sums are
// divided by the days of the history's span, from the date of its first
// record to the date of its last, both counted; days without calls in
// between count as days.

#include <array>
#include <cstdint>
#include <optional>

#include "base/packed_date_time.h"
#include "history/call_record.h"
#include "platform/file_system.h"

namespace vamo {

struct HourlyUsage {
  // Index = hour 0-23: average connect seconds per day of calls ending then.
  std::array<std::uint32_t, 24> secondsPerDay{};
  // Dates of the first and of the last record; none for a file without a
  // record.
  std::optional<DateTimeFields> firstDay, lastDay;
  // Days of the span, both ends counted; 0 or negative when the last record
  // is dated before the first. The sums are divided by this count when it
  // is positive and left whole otherwise (a division by 1).
  std::int64_t dayCount = 0;

  friend bool operator==(const HourlyUsage&, const HourlyUsage&) = default;
};

// Adds calls up one at a time, in file order, so that a reader going over
// the file for other figures too gets the usage from the same pass.
class HourlyUsageCounter {
 public:
  void Add(const CallRecord& record) {
    if (!any_) first_ = record.endTime;
    any_ = true;
    last_ = record.endTime;
    // Bits 11-15 hold the hour; 24 to 31 only in a damaged record.
    const unsigned hour = (record.endTime >> 11) & 0x1F;
    if (hour < 24) sums_[hour] += record.seconds;
  }

  // The usage of the calls added so far.
  HourlyUsage Result() const;

 private:
  // Wide sums: a million long calls in one hour would wrap 32 bits.
  std::array<std::uint64_t, 24> sums_{};
  bool any_ = false;
  PackedDateTime first_ = 0, last_ = 0;
};

// Reads the call file once from its first record to its last. nullopt when
// a read fails.
[[nodiscard]] std::optional<HourlyUsage> ComputeHourlyUsage(RandomAccessFile& callFile);

}  // namespace vamo
