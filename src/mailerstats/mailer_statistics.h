#pragma once
// GLANCE: copies the newest day's counters from the day file into the
// statistics block of the mailer's schedule file and prints the block.

#include <string>

#include "frame/run_end.h"
#include "platform/os.h"

namespace vamo {

// dayFileName is the bare name of the day file (TRANSFER.HIS or its
// task-number name). Ends the run with exit code 0 when the day file cannot
// be read, and likewise, after one line naming the file and the problem,
// when BINKLEY.SCD is missing, not writable or shorter than its block; in
// none of these cases is BINKLEY.SCD created or changed. A block that was
// read but cannot be written back ends the run with exit code 1.
[[nodiscard]] MaybeRunEnd UpdateMailerStatistics(Os& os, const std::string& mailerDirectory,
                                   const std::string& dayFileName);

}  // namespace vamo
