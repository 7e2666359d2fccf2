#pragma once
// The figures of the summary report over a sequence of calls in file order:
// the running sums, the first and the last call, and the days between them.
// Every page or report that shows these totals takes them from here, so
// they agree to the last digit.

#include <cstdint>

#include "base/packed_date_time.h"
#include "history/call_record.h"
#include "history/traffic_totals.h"

namespace vamo {

struct CallSummary {
  TrafficTotals totals;
  // endTime of the first and of the last call added; 0 before any.
  PackedDateTime first = 0, last = 0;

  void Add(const CallRecord& record) {
    if (totals.calls == 0) first = record.endTime;
    last = record.endTime;
    totals.Add(record);
  }

  // Calendar days from the first call's date to the last call's, both
  // counted, as a 16-bit count. A span that comes out at 0 or less (the last
  // call dated before the first, or no call) is taken as one day, so that no
  // average divides by zero or turns negative.
  std::int16_t Days() const;

  // Averages as the summary report gives them (only for a summary with a
  // call): reals divide exactly, whole counts drop the remainder.
  double CallsPerDay() const { return static_cast<double>(totals.calls) / Days(); }
  double PerCall(double sum) const { return sum / totals.calls; }
  double PerDay(double sum) const { return sum / Days(); }
  std::uint32_t PerCall(std::uint32_t sum) const { return sum / totals.calls; }
  std::uint32_t PerDay(std::uint32_t sum) const {
    return sum / static_cast<std::uint32_t>(Days());
  }
};

}  // namespace vamo
