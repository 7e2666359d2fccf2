#pragma once
// SUMMARY: SUMMARY.REP in the current directory, one block over the whole
// outgoing history and one over the whole incoming history.

#include <string>

#include "history/history_files.h"
#include "history/kept_files.h"
#include "platform/os.h"

namespace vamo {

inline constexpr char kSummaryReportName[] = "SUMMARY.REP";

// A history file without a record, or one that cannot be opened, gives
// "Report from :" without dates and the " no activities ! " block. False
// when SUMMARY.REP could not be written whole or is a kept file; the
// console has said so.
[[nodiscard]] bool WriteSummaryReport(Os& os, const std::string& mailerDirectory,
                                      const HistoryNames& names, const KeptFiles& kept);

}  // namespace vamo
