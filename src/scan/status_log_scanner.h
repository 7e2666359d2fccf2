#pragma once
// Turns the new lines of the mailer's status log into call records and day
// totals. Every finished call goes to the inbound or outbound call file with
// its cost; the day totals go to the day file. The last-write stamp of the
// outbound call file marks how far the log has been read, so a scan that
// runs again (daily from cron, say) takes only what is new.

#include <cstdint>
#include <functional>
#include <string>

#include "frame/run_end.h"
#include "history/call_end.h"
#include "platform/clock.h"
#include "platform/os.h"

namespace vamo {

// Told now and then how far a scan has got, so that a person waiting for a
// long one sees it move.
class ScanProgress {
 public:
  virtual ~ScanProgress() = default;
  // read of toRead bytes of the log taken so far (both counted from where
  // the scan began), and the calls recorded so far.
  virtual void Update(std::uint64_t read, std::uint64_t toRead, std::int64_t calls) = 0;
};

struct ScanSettings {
  std::string inboundPath;   // call file of inbound calls
  std::string outboundPath;  // call file of outbound calls; holds the resume mark
  std::string dayPath;       // day totals
  std::string resumePointPath;  // where the last scan stopped in the log
  std::string journalPath;      // what a scan in progress may have changed
  std::string statusLogPath;
  std::int32_t taskNumber = 0;  // its low 8 bits go into every record
  LocalDateTime today;          // the log's stamps have no year; today gives it
  ScanProgress* progress = nullptr;  // none: nothing is told
  // Asked once the log is read: true when a call could not be priced (the
  // nodelist index failed on the way). The scan then records nothing, and
  // ends with code 1 and the history as it was.
  std::function<bool()> pricingFailed;
};

// What one scan took from the log, to tell the sysop (and cron's mail).
struct ScanCounts {
  bool logRead = false;          // false: the scan did not get to the log
  std::int64_t newLines = 0;     // lines after the resume mark
  std::int64_t outboundCalls = 0;
  std::int64_t inboundCalls = 0;
  std::int64_t days = 0;         // calendar days the new lines fall on
  // The scan ended on a history file it could not use (said) and left the
  // history as it was: what only reads the history may still run.
  bool historyAsItWas = false;
};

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
