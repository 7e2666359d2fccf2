#include "app/argument_check.h"

#include <string_view>

#include "app/run_selection.h"
#include "base/nearest_word.h"
#include "frame/line_rules.h"

namespace vamo {
namespace {

constexpr std::string_view kCommandWords[] = {"REPORT", "VIEW",  "PACK",
                                              "SUMMARY", "GLANCE", "BULLETIN"};
// Whole arguments, compared in capitals.
constexpr std::string_view kWholeOptions[] = {"/EE", "-D", "-I", "-O", "/OPUS",
                                              "-Q", "--QUIET"};
// Options with a value behind: the mailer configuration (/C), the report's
// months, period and file (-M, -P, -F), the bulletins' directory (/D).
constexpr std::string_view kPrefixOptions[] = {"/C", "-M", "-P", "-F", "/D"};
// Answered before anything else; exact, as such options are everywhere.
constexpr std::string_view kInformation[] = {"-h", "--help", "--version"};

// What a mistyped argument is likely meant to be: a command word, or one
// of the long options.
constexpr std::string_view kMeantWords[] = {"REPORT",   "VIEW",   "PACK",   "SUMMARY",
                                            "GLANCE",   "BULLETIN", "--help", "--version",
                                            "--quiet"};

bool IsCommandWord(const std::string& upper) {
  for (std::string_view word : kCommandWords)
    if (upper == word) return true;
  return false;
}

bool IsKnown(const std::string& argument) {
  const std::string upper = UpperText(argument);
  if (IsCommandWord(upper)) return true;
  for (std::string_view option : kWholeOptions)
    if (upper == option) return true;
  for (std::string_view prefix : kPrefixOptions)
    if (upper.starts_with(prefix)) return true;
  for (std::string_view information : kInformation)
    if (argument == information) return true;
  return false;
}

// The report takes the second argument as its target when REPORT stands
// anywhere on the line.
bool IsReportTarget(const std::vector<std::string>& arguments, std::size_t index) {
  return index == 1 && HasWord(arguments, "REPORT");
}

}  // namespace

std::vector<std::string> UnknownArgumentWarnings(const std::vector<std::string>& arguments) {
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (IsKnown(arguments[i]) || IsReportTarget(arguments, i)) continue;
    const std::string shown = arguments[i].empty() ? "\"\"" : arguments[i];
    const auto meant = NearestWord(arguments[i], kMeantWords);
    warnings.push_back("vamop: " + shown + " is no command word or option - ignored" +
                       (meant ? "; did you mean " + std::string(*meant) + "?" : ""));
  }
  return warnings;
}

std::vector<std::string> ReportTargetWarnings(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || !HasWord(arguments, "REPORT")) return {};
  const std::string& target = arguments[1];
  const bool looksLikeOption = target.starts_with("-") || target.starts_with("/");
  if (!looksLikeOption && !IsCommandWord(UpperText(target))) return {};
  return {"vamop: " + target +
          " is taken as the report's target (the word after REPORT) - put the node, "
          "or \":\" for all nodes, right after REPORT"};
}

}  // namespace vamo
