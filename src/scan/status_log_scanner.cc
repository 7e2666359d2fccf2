/*
 * Hands its arguments to the shared mailer log scan, with StatusLogReader chosen as the reader
 * through the LogOf tag.
 */
#include "scan/status_log_scanner.h"

#include "scan/mailer_log_scan.h"
#include "scan/status_log_reader.h"

namespace vamo {

MaybeRunEnd ScanStatusLog(Os& os, const ScanSettings& settings, const PriceCall& price,
                          ScanCounts* counts) {
  return ScanMailerLog(os, settings, price, LogOf<StatusLogReader>{}, counts);
}

}  // namespace vamo
