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
#include <string_view>
#include <vector>

namespace vamo {

// How the text behind -M or -P read: the rule leaves the value as it was
// when the text is no number, and so also when it is too large to fit.
enum class NumberReading { kAbsent, kNumber, kNoNumber, kTooLarge };

// The last -M or -P of the line, as typed, for the warnings about it.
struct NumberOption {
  std::string argument;  // the whole argument, "-M3"
  NumberReading reading = NumberReading::kAbsent;
  friend bool operator==(const NumberOption&, const NumberOption&) = default;
};

struct ReportOptions {
  std::int32_t monthsBack = 1;    // -M: 0 is the current month
  std::int32_t periodLength = 1;  // -P: months covered
  bool details = false;           // -D: a line per call
  bool incomingOnly = false;      // -I: no outgoing section
  bool outgoingOnly = false;      // -O: no incoming section
  bool nodeGiven = false;
  std::string matchText = ":";    // the target in capitals
  std::string fileName;           // without directory
  NumberOption monthsBackOption;
  NumberOption periodLengthOption;

  friend bool operator==(const ReportOptions&, const ReportOptions&) = default;
};

// arguments: the command-line parameters without the program name.
ReportOptions ReadReportOptions(const std::vector<std::string>& arguments);

// The number behind -M or -P: decimal with an optional "-", or "$" and
// hexadecimal digits, any number of leading zeros; an empty text is 0.
// value is set only when the text reads as a number within 32 bits.
NumberReading ReadOptionNumber(std::string_view text, std::int32_t& value);

}  // namespace vamo
