#pragma once
// REPORT: the traffic report of one node, a group of nodes or all nodes
// over whole months, with an outgoing and an incoming section, written into
// the current directory.

#include <string>
#include <vector>

#include "history/history_files.h"
#include "history/kept_files.h"
#include "platform/clock.h"
#include "platform/os.h"
#include "reports/report_options.h"
#include "reports/report_period.h"

namespace vamo {

// Writes the report file that the options name. A history file that cannot
// be opened gives its section the " no activities ! " block. False when the
// report file could not be written whole or is a kept file (a history
// file of any task, the status log, ...); the console has said so.
[[nodiscard]] bool WriteTrafficReport(Os& os, const std::string& mailerDirectory,
                                      const HistoryNames& names, const KeptFiles& kept,
                                      const std::vector<std::string>& arguments,
                                      const LocalDateTime& today);

// The line of one call in a report with details.
std::string TrafficDetailLine(const CallRecord& record);

}  // namespace vamo
