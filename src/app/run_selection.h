#pragma once
// What one run does, as chosen by the command words.

#include <string>
#include <string_view>
#include <vector>

namespace vamo {

struct RunSelection {
  bool skipScan = false;          // VIEW
  bool noViewer = false;          // REPORT, PACK, SUMMARY, GLANCE, BULLETIN
  bool summaryReport = false;     // SUMMARY
  bool trafficReport = false;     // REPORT
  bool bulletins = false;         // BULLETIN
  bool mailerStatistics = false;  // GLANCE

  friend bool operator==(const RunSelection&, const RunSelection&) = default;
};

// True when an argument equals word, letters a-z compared without regard to
// case; the word is given in upper case.
bool HasWord(const std::vector<std::string>& arguments, std::string_view word);

// True when -q or --quiet (any case) stands among the arguments: a run
// from cron that writes nothing to standard output unless something is
// wrong.
bool QuietWanted(const std::vector<std::string>& arguments);

// The flags of every command word among the arguments; other arguments are
// ignored.
RunSelection ReadRunSelection(const std::vector<std::string>& arguments);

}  // namespace vamo
