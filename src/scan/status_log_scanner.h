#pragma once
// Turns the new lines of the mailer's status log into call records and day
// totals. Every finished call goes to the inbound or outbound call file with
// its cost; the day totals go to the day file. The last-write stamp of the
// outbound call file marks how far the log has been read, so a scan that
// runs again (daily from cron, say) takes only what is new.

#include "frame/run_end.h"
#include "history/call_end.h"
#include "platform/os.h"
#include "scan/scan_settings.h"

namespace vamo {

// Holds the history's lock (history_lock.h) in the directory of the
// outbound call file from before it looks at a journal to its end; when
// another run keeps it, ends the run with code 1 having changed nothing.
// Reads the status log from where the last scan stopped: the resume point
// when it still fits the log and the history, else the resume mark. A scan
// killed at any moment is undone by the next one before it scans, through
// the journal; a history file that cannot be written, stamped or deleted is
// said in one line, the files are put back, and the run ends with code 1.
// Ends the run (exit code 1) with "Can't find/open " and the path when the
// log cannot be opened; no history file is made then. When counts is given
// it receives what the scan took.
[[nodiscard]] MaybeRunEnd ScanStatusLog(Os& os, const ScanSettings& settings,
                                        const PriceCall& price,
                                        ScanCounts* counts = nullptr);

}  // namespace vamo
