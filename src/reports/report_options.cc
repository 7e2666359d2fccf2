#include "reports/report_options.h"

#include <string_view>

#include "frame/line_rules.h"
#include "frame/mailer_config_reader.h"

namespace vamo {
namespace {

// Digits only (after an optional "-" and "$"): a number, whatever its size.
bool LooksLikeNumber(std::string_view text) {
  if (text.starts_with("-")) text.remove_prefix(1);
  const bool hex = text.starts_with("$");
  if (hex) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool hexLetter = (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!digit && !(hex && hexLetter)) return false;
  }
  return true;
}

void Remember(NumberOption& option, const std::string& argument, NumberReading reading) {
  option.argument = argument;
  option.reading = reading;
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

NumberReading ReadOptionNumber(std::string_view text, std::int32_t& value) {
  if (text.empty()) {
    value = 0;
    return NumberReading::kNumber;
  }
  if (const auto number = ParseTaskNumber(text)) {
    value = *number;
    return NumberReading::kNumber;
  }
  return LooksLikeNumber(text) ? NumberReading::kTooLarge : NumberReading::kNoNumber;
}

ReportOptions ReadReportOptions(const std::vector<std::string>& arguments) {
  ReportOptions options;
  std::optional<std::string> fileOption;
  for (const std::string& argument : arguments) {
    const std::string upper = UpperText(argument);
    const std::string_view prefix = std::string_view(upper).substr(0, 2);
    const std::string_view rest = std::string_view(argument).substr(prefix.size());
    if (prefix == "-M")
      Remember(options.monthsBackOption, argument, ReadOptionNumber(rest, options.monthsBack));
    if (prefix == "-P")
      Remember(options.periodLengthOption, argument,
               ReadOptionNumber(rest, options.periodLength));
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
