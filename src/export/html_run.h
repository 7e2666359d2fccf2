#pragma once
// vamohtml from its command line to its exit code: the history of the
// mailer directory (BINKLEY, else the current directory) read once, the
// page rendered and written whole, or not at all.

#include <string>
#include <vector>

#include "export/csv_export.h"
#include "platform/os.h"

namespace vamo {

// Exit codes: 0 page written (also when a history file was missing or torn;
// the page and standard error say so), 1 the mailer configuration is
// missing, the target is a file VAMO reads or keeps, or the page could not
// be written, 2 a wrong command line.
// standardOutput takes the page for "-o -"; the console takes the help and
// every message.
int RunVamohtml(const std::vector<std::string>& arguments, Os& os, TextSink& standardOutput);

}  // namespace vamo
