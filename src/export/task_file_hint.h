#pragma once
// With TASKNUMBER set in BINKLEY.CFG the history of a task lies in files
// of its own (SAVEO1.HIS for SAVEOUT.HIS): a user who names the plain file
// of a mailer directory that has none is told which file holds the history.

#include <string>

#include "platform/file_system.h"

namespace vamo {

// "; with TASKNUMBER 1 in BINKLEY.CFG the file is /bink/SAVEO1.HIS" when the
// missing historyPath is one of the plain history names, BINKLEY.CFG beside
// it names a task and the task's file exists; "" otherwise.
std::string TaskFileHint(FileSystem& files, const std::string& historyPath);

}  // namespace vamo
