#include "reports/report_options.h"

#include <string_view>

#include "frame/line_rules.h"
#include "frame/mailer_config_reader.h"

namespace vamo {
namespace {

// The number behind a prefix option: decimal with an optional "-", or "$"
// and hexadecimal digits. A bare option sets 0; a text that is no number
// leaves the value as it was.
void ReadOptionNumber(std::string_view text, std::int32_t& value) {
  if (text.empty()) {
    value = 0;
    return;
  }
  if (const auto number = ParseTaskNumber(text)) value = *number;
}

// ":" alone is every node; otherwise the separators of an address become
// "_" (2:240/5.1 gives 2_240_5_1), and so does "\\", which would lead the
// report into another directory like "/".
std::string FileNameFor(const std::string& matchText) {
  if (matchText == ":") return "ALLNODES.REP";
  std::string base = matchText;
  for (char& c : base)
    if (c == ':' || c == '/' || c == '.' || c == '\\') c = '_';
  return base + ".REP";
}

}  // namespace

ReportOptions ReadReportOptions(const std::vector<std::string>& arguments) {
  ReportOptions options;
  std::optional<std::string> fileOption;
  for (const std::string& argument : arguments) {
    const std::string upper = UpperText(argument);
    const std::string_view prefix = std::string_view(upper).substr(0, 2);
    const std::string_view rest = std::string_view(argument).substr(prefix.size());
    if (prefix == "-M") ReadOptionNumber(rest, options.monthsBack);
    if (prefix == "-P") ReadOptionNumber(rest, options.periodLength);
    if (prefix == "-F") fileOption = std::string(rest);
    if (upper == "-D") options.details = true;
    if (upper == "-I") options.incomingOnly = true;
    if (upper == "-O") options.outgoingOnly = true;
  }
  if (arguments.size() >= 2) {
    options.matchText = CutText(UpperText(arguments[1]), kMaxText);
    options.nodeGiven = true;
  }
  // Without a target the report covers every node, as the target ":" does.
  options.fileName = fileOption ? *fileOption : FileNameFor(options.matchText);
  return options;
}

}  // namespace vamo
