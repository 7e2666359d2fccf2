#pragma once
// What the traffic report covers, read from the whole command line:
//
//   REPORT [target] [-M<n>] [-P<n>] [-D] [-I] [-O] [-F<file>]
//
// The target is always the second parameter, whatever it looks like, and
// every parameter (the command word and the target too) is also tested
// against every option; the last occurrence of an option counts.

#include <cstdint>
#include <string>
#include <vector>

namespace vamo {

struct ReportOptions {
  std::int32_t monthsBack = 1;    // -M: 0 is the current month
  std::int32_t periodLength = 1;  // -P: months covered
  bool details = false;           // -D: a line per call
  bool incomingOnly = false;      // -I: no outgoing section
  bool outgoingOnly = false;      // -O: no incoming section
  bool nodeGiven = false;
  std::string matchText = ":";    // the target in capitals
  std::string fileName;           // without directory

  friend bool operator==(const ReportOptions&, const ReportOptions&) = default;
};

// arguments: the command-line parameters without the program name.
ReportOptions ReadReportOptions(const std::vector<std::string>& arguments);

}  // namespace vamo
