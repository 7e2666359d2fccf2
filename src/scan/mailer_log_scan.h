#pragma once
// A scan of a mailer's log into the history, whichever mailer wrote it: the
// history's lock, the journal, the resume point, the engine's run over the
// new lines, and the commit.

#include "frame/run_end.h"
#include "history/call_end.h"
#include "platform/os.h"
#include "scan/mailer_log.h"
#include "scan/scan_settings.h"

namespace vamo {

// Scans settings.statusLogPath, a log of the kind log reads, as
// ScanStatusLog (status_log_scanner.h) tells.
[[nodiscard]] MaybeRunEnd ScanMailerLog(Os& os, const ScanSettings& settings,
                                        const PriceCall& price, const MailerLog& log,
                                        ScanCounts* counts = nullptr);

}  // namespace vamo
