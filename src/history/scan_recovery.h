#pragma once
// What a run does first, under the history's lock, with a journal that a
// scan which did not end left behind (see scan_journal.h): roll it back when
// it fits; otherwise set it aside with one line when the history is sound
// without it, or refuse in one line and change nothing.

#include <string>

#include "frame/run_end.h"
#include "history/scan_journal.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

// A journal that is a link or not a plain file, or a fault, is said and
// ends the run (code 1), as does a refusal.
[[nodiscard]] MaybeRunEnd RecoverInterruptedScan(FileSystem& files, Console& console,
                                                 const ScanFiles& paths);

}  // namespace vamo
