/*
 * Hands out configuration lines one by one and words the warnings about them. Each line comes in
 * two forms: upper case for reading values, and as written for quoting to the sysop. The reader
 * and the console are held by reference and must outlive the object.
 */
#include "frame/config_line.h"

#include "frame/line_rules.h"

namespace vamo {

ConfigLines::ConfigLines(LineReader& reader, std::string fileName, Console& console,
                         bool warnCutLines)
    : reader_(reader),
      fileName_(std::move(fileName)),
      console_(console),
      warnCutLines_(warnCutLines) {}

std::optional<ConfigLine> ConfigLines::Next() {
  std::string raw;
  for (;;) {
    // One character more than is kept tells a line that was cut.
    if (reader_.ReadLine(raw, kMaxText + 1) == LineStatus::kEnd) return std::nullopt;
    // Counted before comment lines are skipped, so that the number is the one an editor shows.
    ++number_;
    if (!raw.empty() && raw[0] == ';') continue;
    ConfigLine line;
    line.number = number_;
    // The cut is recorded in the line even when no warning is wanted. Warn needs only line.number,
    // which is already set here.
    if (raw.size() > kMaxText) {
      raw.resize(kMaxText);
      line.cut = true;
      if (warnCutLines_)
        Warn(line, "line longer than " + std::to_string(kMaxText) +
                       " characters - the rest is ignored");
    }
    line.written = NormalizeLineAsWritten(raw);
    line.text = UpperText(line.written);
    return line;
  }
}

void ConfigLines::Warn(const ConfigLine& line, std::string_view text) const {
  WriteErrorLine(console_,
                 fileName_ + ":" + std::to_string(line.number) + ": " + std::string(text));
}

std::uint16_t ConfigLines::Number(const ConfigLine& line, int n, std::string_view label,
                                  int bits) const {
  const std::string word = LineWord(line.text, n);
  const std::int32_t maxValue = (1 << bits) - 1;
  // The value is fixed here and the checks below only choose the warning: with 8 bits, 300 is
  // reported as out of range and read as 300 & 255 = 44.
  const auto value = static_cast<std::uint16_t>(TextToInt(word) & maxValue);
  const auto number = ParseInt32(word);
  const std::string name(label);
  if (word.empty()) {
    Warn(line, name + " without a value - 0 taken");
  } else if (!number) {
    Warn(line, name + " value " + LineWord(line.written, n) + " is no number - 0 taken");
  } else if (*number < 0 || *number > maxValue) {
    Warn(line, name + " value " + word + " is out of range 0 to " + std::to_string(maxValue) +
                   " - " + std::to_string(value) + " taken");
  }
  return value;
}

std::string ConfigLines::Cut(const ConfigLine& line, const std::string& text,
                             std::size_t length, std::string_view label) const {
  // A text of exactly the allowed length passes without a warning.
  if (text.size() <= length) return text;
  const std::string cut = CutText(text, length);
  Warn(line, std::string(label) + " " + text + " is longer than " + std::to_string(length) +
                 " characters - cut to " + cut);
  return cut;
}

std::string ConfigLines::FirstWord(const ConfigLine& line) {
  return LineWord(line.written, 1);
}

}  // namespace vamo
