#pragma once
// Counting the year turns of a status log from where a scan begins to its
// end, so that a log of several years dates every line in its own year.

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"
#include "scan/log_years.h"
#include "scan/status_log_line.h"

namespace vamo {

// Looks at the log from offset (where a line begins) to its last complete
// line: the last dated line, and the year turns before it. The lines are
// sampled every few kilobytes; where the date changes between two samples,
// the stretch is halved until the change lies in a few lines, and only these
// are followed one by one. So a year of a busy log costs a few thousand
// small reads. Nothing counted when the log cannot be read or has no dated
// line.
[[nodiscard]] LogYears CountLogYears(RandomAccessFile& log, std::uint64_t offset,
                                     int todayYear, int todayMonth, int todayDay);

}  // namespace vamo
