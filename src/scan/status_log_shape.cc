/*
 * Sorts sampled log lines by what stands behind their 17-character stamp and words the result for
 * the sysop. Add keeps the first line of each kind and notes whether a known English message
 * turned up; Describe later picks one explanation from what was kept. Stamped lines that fit no
 * kind, like lines without a stamp, leave only the very first line as evidence.
 */
#include "scan/status_log_shape.h"

#include "scan/status_log_line.h"

namespace vamo {
namespace {

using log_line_detail::IsDigit;

// "dd Mon hh:mm:ss" in columns 3-17.
bool HasStamp(std::string_view line) {
  // Index 16 is the last one read below, so this one check covers them all.
  if (line.size() < 17) return false;
  const auto digits = [line](std::size_t at) { return IsDigit(line[at]) && IsDigit(line[at + 1]); };
  return digits(2) && line[4] == ' ' && MonthNumber(line.substr(5, 3)) != 0 &&
         line[8] == ' ' && digits(9) && line[11] == ':' && digits(12) && line[14] == ':' &&
         digits(15);
}

// binkd's "[pid] " behind the stamp.
bool HasProcessId(std::string_view line) {
  if (line.size() < 21 || line[17] != ' ' || line[18] != '[') return false;
  std::size_t at = 19;
  while (at < line.size() && IsDigit(line[at])) ++at;
  // At least one digit is needed: "[]" stops at 19 and fails, "[1234]" stops at 23 on the bracket.
  return at > 19 && at < line.size() && line[at] == ']';
}

// Messages the English status log has on days without a call.
bool IsEnglishMessage(std::string_view message) {
  for (const std::string_view word : {"Begin", "Waiting", "BinkleyTerm", "End of", "Exit"})
    if (message.starts_with(word)) return true;
  return false;
}

// The line as it may be shown on a terminal: control characters as "?".
std::string Shown(std::string_view line) {
  std::string shown(line);
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
  // letters would turn into "?".
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

}  // namespace

void LogShapeSample::Add(std::string_view line) {
  // Short lines use up none of the sample.
  if (line.size() <= 2 || !wants()) return;
  ++looked_;
  const auto keep = [line](std::string& first) {
    // A kept line has over 2 characters, so empty means none yet.
    if (first.empty()) first = Shown(line);
  };
  keep(firstLine_);
  if (!HasStamp(line)) return;
  if (HasProcessId(line)) {
    keep(firstBinkd_);
  } else if (HasHundredths(line)) {
    keep(firstMailer_);
    std::string plain;
    english_ = english_ || IsEnglishMessage(LogMessage(WithoutHundredths(line, line.size(), plain)));
  } else if (line.size() > 18 && (line[17] == '.' || line[17] == ',') && IsDigit(line[18])) {
    keep(firstFraction_);
  } else if (line.size() > 17 && line[17] == ' ') {
    keep(firstMailer_);
    english_ = english_ || IsEnglishMessage(LogMessage(line));
  }
}

std::string LogShapeSample::Describe(std::string_view logPath, std::int64_t newLines) const {
  // One English message is enough for silence, whatever else was kept.
  if (newLines < kManyLines || english_ || looked_ == 0) return "";
  std::string text = "No call found in the " + std::to_string(newLines) + " new lines of " +
                     std::string(logPath) + ": ";
  // The order decides in a mixed sample: a single binkd line outranks the other kinds.
  if (!firstBinkd_.empty())
    return text +
           "it looks like a binkd log, which vamop reads with a line \"BINKD <path of "
           "binkd.cfg>\" in VAMO.CFG; first such line: \"" +
           firstBinkd_ + "\"";
  if (!firstFraction_.empty())
    return text +
           "its stamps have fractions of a second in a shape vamop cannot place; first such "
           "line: \"" +
           firstFraction_ + "\"";
  if (!firstMailer_.empty())
    return text +
           "its messages seem to be in another language (the mailer's language file), and "
           "vamop reads the English ones; first line: \"" +
           firstMailer_ + "\"";
  return text +
         "it does not look like a mailer's status log (no stamp \"dd Mon hh:mm:ss\" in "
         "columns 3-17); first line: \"" +
         firstLine_ + "\"";
}

}  // namespace vamo
