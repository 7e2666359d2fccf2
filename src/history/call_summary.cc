/*
 * Works out the day count that the averages divide by, which must therefore never be less than 1.
 */
#include "history/call_summary.h"

#include "history/calendar.h"

namespace vamo {

std::int16_t CallSummary::Days() const {
  // Without a call there are no dates to unpack.
  if (totals.calls == 0) return 1;
  const DateTimeFields from = UnpackDateTime(first);
  const DateTimeFields to = UnpackDateTime(last);
  const auto days = static_cast<std::int16_t>(
      DaysSpanned(from.day, from.month, from.year, to.day, to.month, to.year));
  return days <= 0 ? std::int16_t{1} : days;
}

}  // namespace vamo
