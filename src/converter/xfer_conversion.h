#pragma once
// XferConv: converts a day file of the earlier layout into DayRecords.
//
// Old day record, 24 bytes, little-endian:
//
//   offset  width  content
//        0      4  day number, int32: days since 1 January 1600 (day 0);
//                  -1 marks an unused record
//        4     20  the day's counters and sums, laid out as in DayRecord
//
// The new record replaces the day number by the PackedDateTime of the date
// at 00:00:00 and copies the other 20 bytes unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os.h"

namespace vamo {

struct CalendarDate {
  int day = 0, month = 0, year = 0;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The date of an old day number; -1 gives 0.0.0. Only meaningful for day
// numbers from -1 on.
CalendarDate DateOfDayNumber(std::int32_t dayNumber);

// Runs the converter on the arguments (without the program name) and
// returns the process exit code: 0 done; 1 syntax shown, the old file
// does not look like the old layout (no record names a mailer's day, or
// most name none), or the run refused (root may not work in the new file's
// directory, the new file is one vamop reads or keeps other than a day
// file); otherwise the number of the file error that stopped it
// (2 old file missing, 3 path not found, 5 access denied, 100 read error,
// 101 write error), said as "Runtime error <n>" and a line with the file
// and the reason. Converting a file in place (old and new are one file), or
// onto the day file of a history, holds the history's lock of its
// directory; another run holding it ends this one with code 1, nothing
// changed. The files kept are those beside the new file and those of the
// run's mailer directory (BINKLEY, else the current directory).
//
// The new file is written as <new>.TMP and renamed to <new> only when the
// whole conversion succeeded, so a failed run changes neither file, also
// when old and new are the same name.
int RunXferConv(const std::vector<std::string>& arguments, Os& os);

}  // namespace vamo
