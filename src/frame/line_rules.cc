/*
 * Brings configuration lines into one regular form and reads words and numbers out of it.
 * NormalizeLineAsWritten does the squeezing and cutting, and NormalizeLine upper-cases its result,
 * so a word has the same number in both forms. LineWord relies on the single spaces this leaves,
 * and TextToInt narrows what ParseInt32 accepts.
 */
#include "frame/line_rules.h"

#include "base/ascii_case.h"

namespace vamo {

std::string UpperText(std::string_view text) { return AsciiUpperText(text); }

std::string NormalizeLine(std::string_view line) {
  return UpperText(NormalizeLineAsWritten(line));
}

std::string NormalizeLineAsWritten(std::string_view line) {
  std::string squeezed;
  squeezed.reserve(line.size() + 1);
  for (char c : line) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  // Squeezing comes first, so one search finds a comment behind any number of spaces: "ZONE 1
  // ;x" ends as "ZONE 1 ". A ";" in the first column has no space before it and stays.
  const std::size_t comment = squeezed.find(" ;");
  if (comment != std::string::npos) squeezed.erase(comment);
  squeezed += ' ';
  return squeezed;
}

std::string LineWord(std::string_view line, int n) {
  std::size_t start = 0;
  for (int word = 1; word < n; ++word) {
    const std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) return "";
    start = space + 1;
  }
  // The appended space can put start at the line's end: word 2 of "ZONE " is empty.
  if (start >= line.size()) return "";
  const std::size_t stop = line.find(' ', start);
  return std::string(line.substr(start, stop == std::string_view::npos
                                             ? std::string_view::npos
                                             : stop - start));
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  // A status log holds millions of short plain numbers: up to nine digits
  // cannot overflow, so they are read without the tests below.
  if (!text.empty() && text.size() <= 9) {
    std::int32_t value = 0;
    bool digits = true;
    for (const char c : text) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (digits) return value;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value cannot overflow however long the text is; 2147483648
    // passes here because it is valid behind a "-".
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::uint16_t TextToInt(std::string_view text) {
  const auto value = ParseInt32(text);
  // "-1" gives 65535 and "65536" gives 0.
  return value ? static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value))
               : std::uint16_t{0};
}

bool HasKeyword(std::string_view line, std::string_view keyword) {
  return line.substr(0, keyword.size()) == keyword;
}

std::string CutText(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

}  // namespace vamo
