#pragma once
// A day's totals that reach the day file in portions, one per scan, must end
// as one scan would have left them: one AddDayTotals of the whole day under
// the key of the day's last line. Mostly the portions merge into one record
// anyway; but the day's key may change between portions (the log's day of
// month stays while its month moves on), and then the portions written
// before are taken out again and the whole is added afresh.

#include <optional>
#include <string>

#include "history/day_record.h"
#include "platform/file_system.h"

namespace vamo {

// What of a day is in the day file already.
struct WrittenDay {
  DayRecord sum;          // the portions so far, under the key they went in with
  bool appended = false;  // a record of their own; else merged into an older one

  friend bool operator==(const WrittenDay&, const WrittenDay&) = default;
};

// Puts whole (key in whole.day), the day's totals so far, into the day file
// (created when missing), of which written is in it already. nullopt when the
// file could not be opened, read or written.
[[nodiscard]] std::optional<WrittenDay> PutDayTotals(FileSystem& files, const std::string& path,
                                                     const DayRecord& whole,
                                                     const std::optional<WrittenDay>& written);
// The same into the day file open already: a scan of a year's log puts a
// day into it every few hundred lines, and keeps it open for them all.
[[nodiscard]] std::optional<WrittenDay> PutDayTotals(RandomAccessFile& file,
                                                     const DayRecord& whole,
                                                     const std::optional<WrittenDay>& written);

}  // namespace vamo
