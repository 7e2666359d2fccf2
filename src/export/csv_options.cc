/*
 * Reads the command line in one pass that stops at the first error and leaves its text in
 * result.error. A request for help is looked for first and ends the parse. What needs the whole
 * line is checked after the loop: that there is exactly one history file, and that its kind is
 * known.
 */
#include "export/csv_options.h"

#include "export/help_option.h"

namespace vamo {

CsvOptionsResult ParseCsvOptions(const std::vector<std::string>& arguments) {
  CsvOptionsResult result;
  CsvOptions& options = result.options;
  std::optional<HistoryKind> kind;
  std::vector<std::string> files;
  if (AsksForHelp(arguments)) {
    options.help = true;
    return result;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--calls" || argument == "--days") {
      const HistoryKind given = argument == "--calls" ? HistoryKind::kCalls : HistoryKind::kDays;
      // The same option may be given twice; only the opposite one is an error.
      if (kind && *kind != given) {
        result.error = "--calls and --days exclude each other";
        return result;
      }
      kind = given;
    } else if (argument == "-o" || argument == "--output") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        result.error = argument + " needs a file name";
        return result;
      }
      // Steps over the file name, so that the loop does not read it as an argument.
      options.outputPath = arguments[++i];
    } else if (argument.size() > 2 && argument.rfind("-o", 0) == 0) {
      options.outputPath = argument.substr(2);
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not come here: it counts as a history file name.
      result.error = "unknown option " + argument;
      return result;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 1) {
    result.error = files.empty() ? "no history file given" : "more than one history file given";
    return result;
  }
  options.historyPath = files.front();
  if (!kind) kind = HistoryKindOfName(options.historyPath);
  if (!kind) {
    result.error = "cannot tell whether " + options.historyPath +
                   " holds calls or days: give --calls or --days";
    return result;
  }
  options.kind = *kind;
  return result;
}

}  // namespace vamo
