#pragma once
// What a scan of a mailer's log is given and what it tells, whichever
// mailer wrote the log.

#include <cstdint>
#include <functional>
#include <string>

#include "frame/node_address.h"
#include "platform/clock.h"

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
  // What the remote systems said of themselves (remote_systems.h); empty:
  // not kept.
  std::string remoteSystemsPath;
  std::string statusLogPath;   // the mailer's log: the status log, or binkd's
  std::int32_t taskNumber = 0;  // its low 8 bits go into every record
  LocalDateTime today;          // the log's stamps have no year; today gives it
  ScanProgress* progress = nullptr;  // none: nothing is told
  // Asked once the log is read: true when a call could not be priced (the
  // nodelist index failed on the way). The scan then records nothing, and
  // ends with code 1 and the history as it was.
  std::function<bool()> pricingFailed;
  // Told the address of a call under way, a few lines before the call ends
  // and is priced, so that the pricing may fetch what it needs meanwhile.
  // Empty: nothing is told.
  std::function<void(const NodeAddress&)> expectCall;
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

}  // namespace vamo
