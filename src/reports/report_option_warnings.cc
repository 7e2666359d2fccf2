/*
 * Checks the two numeric report options and words a warning for each doubtful one, with the months
 * that result from both together.
 */
#include "reports/report_option_warnings.h"

namespace vamo {
namespace {

// What is doubtful about one option's value, or nothing.
std::string Doubt(const NumberOption& option, std::int32_t value, bool isPeriodLength) {
  switch (option.reading) {
    case NumberReading::kAbsent:
      return "";
    case NumberReading::kNoNumber:
      return "is no number";
    case NumberReading::kTooLarge:
      return "is too large";
    case NumberReading::kNumber:
      break;
  }
  // Only text that read as a number gets this far. Zero is doubtful for the length alone: -M0
  // means the current month and passes, while -P0 is warned about.
  if (value < 0) return "is negative";
  if (isPeriodLength && value == 0) return "covers no month";
  return "";
}

}  // namespace

std::vector<std::string> DoubtfulOptionWarnings(const ReportOptions& options,
                                                const ReportPeriod& period) {
  const std::string covered =
      " - the report covers " + MonthStartText(period.start) + " to " + MonthStartText(period.end);
  std::vector<std::string> warnings;
  // The two options go through one loop, so their warnings come in this order, whatever their
  // order on the command line.
  const struct {
    const NumberOption& option;
    std::int32_t value;
    bool isPeriodLength;
  } checks[] = {{options.monthsBackOption, options.monthsBack, false},
                {options.periodLengthOption, options.periodLength, true}};
  for (const auto& check : checks) {
    const std::string doubt = Doubt(check.option, check.value, check.isPeriodLength);
    if (!doubt.empty())
      warnings.push_back("vamop: " + check.option.argument + " " + doubt + covered);
  }
  return warnings;
}

}  // namespace vamo
