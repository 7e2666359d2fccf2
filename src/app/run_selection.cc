#include "app/run_selection.h"

#include "frame/line_rules.h"

namespace vamo {

bool HasWord(const std::vector<std::string>& arguments, std::string_view word) {
  for (const std::string& argument : arguments)
    if (UpperText(argument) == word) return true;
  return false;
}

bool QuietWanted(const std::vector<std::string>& arguments) {
  return HasWord(arguments, "-Q") || HasWord(arguments, "--QUIET");
}

RunSelection ReadRunSelection(const std::vector<std::string>& arguments) {
  RunSelection selection;
  if (HasWord(arguments, "REPORT")) {
    selection.trafficReport = true;
    selection.noViewer = true;
  }
  if (HasWord(arguments, "VIEW")) selection.skipScan = true;
  if (HasWord(arguments, "PACK")) selection.noViewer = true;
  if (HasWord(arguments, "SUMMARY")) {
    selection.summaryReport = true;
    selection.noViewer = true;
  }
  if (HasWord(arguments, "GLANCE")) {
    selection.mailerStatistics = true;
    selection.noViewer = true;
  }
  // Bulletins are written for the BBS, typically from a nightly event, so
  // like the other writing words they keep the viewer closed.
  if (HasWord(arguments, "BULLETIN")) {
    selection.bulletins = true;
    selection.noViewer = true;
  }
  return selection;
}

}  // namespace vamo
