#pragma once
// Whether a scan may go on from the resume mark - the outbound call file's
// last-write time - when the resume point does not fit. The mark is right
// for a history as a finished scan left it, whole or restored whole from a
// backup; it is wrong, and scanning on would lose or double calls, when:
//
// - the three files grew past what the resume point of this very log has
//   them at, with no journal to tell what: a scan did not end and its
//   journal is gone (a backup taken after a crash, put back without it);
// - the outbound file is as the resume point of this log has it, but the
//   inbound or day file is shorter: put back alone from an older backup, it
//   lost calls or days the mark does not bring back;
// - the outbound file was written after the scan that set its time: its
//   time has a fraction of a second, which no finished scan sets;
// - a file holds calls or days after the mark: files from different times
//   (SAVEOUT.HIS alone put back from an older backup), whose calls and days
//   after the mark would be added again. Each history file carries its own
//   last call or day, so this is told from their content, to the second:
//   a backup only minutes older would add its minutes' calls again. Only
//   when the clock was set back within an hour of the mark (the end of
//   daylight saving time) may calls written before it read up to that much
//   later than the mark.

#include <optional>
#include <string>
#include <vector>

#include "history/call_record.h"
#include "history/resume_point.h"
#include "history/scan_journal.h"
#include "platform/clock.h"

namespace vamo {

struct ResumeMarkCheck {
  std::optional<FileFault> fault;  // a file that could not be read
  std::string misfit;              // why not, for one line; empty: it may
};

// log is the status log, or null when it cannot be read back; clock tells
// whether the local time was set back near the mark.
[[nodiscard]] ResumeMarkCheck CheckResumeMark(FileSystem& files, Clock& clock,
                                              const ScanFiles& paths, const HistoryShape& shape,
                                              RandomAccessFile* log);

// The last calls of the call file at path that ended at the mark (in its
// two-second step). The mark is the stamp of the last line a scan read, and
// lines of that same second may have been written after it: a call ending
// then is new unless its file ends with it. nullopt when the file cannot
// be read.
[[nodiscard]] std::optional<std::vector<CallRecord>> CallsEndingAtMark(FileSystem& files,
                                                                      const std::string& path,
                                                                      PackedDateTime mark);

// The line that refuses the scan for misfit.
std::string ResumeMarkMisfitLine(const ScanFiles& paths, const std::string& misfit);

}  // namespace vamo
