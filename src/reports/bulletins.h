#pragma once
// BULLETIN: four ready-to-show charts of the hour-of-day mail usage for a
// BBS, incoming and outgoing, each in plain text and with ANSI colours.

#include <string>
#include <vector>

#include "frame/run_end.h"
#include "history/history_files.h"
#include "history/kept_files.h"
#include "platform/os.h"

namespace vamo {

struct BulletinOutcome {
  bool allWritten = true;  // false when a chart file could not be written
  MaybeRunEnd end;         // a history file that cannot be read ends the run
};

// Reads its options (/D, /OPUS) from the arguments. A missing history file
// says "Can't find <name>" and ends the run with exit code 255; the charts
// written before it stay. A chart file that is a kept file is refused.
[[nodiscard]] BulletinOutcome WriteBulletins(Os& os, const std::string& mailerDirectory,
                                             const HistoryNames& names, const KeptFiles& kept,
                                             const std::string& taskText,
                                             const std::vector<std::string>& arguments);

}  // namespace vamo
