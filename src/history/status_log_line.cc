#include "history/status_log_line.h"

#include <algorithm>
#include <cstring>

#include "frame/line_rules.h"
#include "base/packed_date_time.h"

namespace vamo {
namespace {

// Columns first..last (1-based, inclusive) of line, as far as it reaches.
inline std::string_view Columns(std::string_view line, std::size_t first,
                                std::size_t last) {
  if (first > line.size() || last < first) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

// Position of the first " (" in text; npos when there is none. "(" is rare
// in a log line, so it is looked for first.
std::size_t FindOpening(std::string_view text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = text.find('(', from);
    if (open == std::string_view::npos) return open;
    if (open > 0 && text[open - 1] == ' ') return open - 1;
    from = open + 1;
  }
}

// Position of the first " bytes)"; npos when there is none. Every line is
// tested, and ")" is rare, so it is looked for first.
std::size_t FindBytesMarker(std::string_view line) {
  constexpr std::string_view kMarker = " bytes)";
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin;;) {
    const auto* close =
        static_cast<const char*>(std::memchr(at, ')', static_cast<std::size_t>(end - at)));
    if (close == nullptr) return std::string_view::npos;
    const auto length = static_cast<std::size_t>(close - begin) + 1;
    if (length >= kMarker.size() &&
        line.substr(length - kMarker.size(), kMarker.size()) == kMarker)
      return length - kMarker.size();
    at = close + 1;
  }
}

}  // namespace

namespace log_line_detail {

void ReadUnusualStampFields(std::string_view line, LogStamp& stamp) {
  stamp.day = TextToInt(Columns(line, 3, 4));
  stamp.hour = TextToInt(Columns(line, 10, 11));
  stamp.minute = TextToInt(Columns(line, 13, 14));
  stamp.second = TextToInt(Columns(line, 16, 17));
}

}  // namespace log_line_detail

double TimeOfDay(const LogStamp& stamp) {
  return stamp.hour + stamp.minute / 60.0 + stamp.second / 3600.0;
}

std::string RemoteAddressText(std::string_view line) {
  // Positions below are 1-based, 0 meaning "not found", as the rules count.
  const auto position = [](std::string_view text) -> std::size_t {
    const std::size_t found = FindOpening(text);
    return found == std::string_view::npos ? 0 : found + 1;
  };
  std::string_view rest = line;
  rest.remove_prefix(position(rest));
  rest.remove_prefix(std::min(rest.size(), position(rest) + 1));
  const std::size_t at = rest.find('@');
  if (at != std::string_view::npos) {
    rest = rest.substr(0, at);
  } else if (!rest.empty()) {
    rest.remove_suffix(1);
  }
  if (Columns(rest, 18, 21) == "BINK") return "unknown";
  return std::string(rest);
}

namespace {

// The figures of a line whose first " bytes)" stands at close.
TransferFigures FiguresBefore(std::string_view line, std::size_t close) {
  TransferFigures figures;
  const std::size_t open = FindOpening(line);
  if (open == std::string_view::npos) return figures;
  // The rate stands from column 29 up to the column before " (".
  figures.cps = TextToInt(Columns(line, 29, open));
  const std::size_t first = open + 2;
  if (close == std::string_view::npos || close < first) return figures;
  const std::string_view size = line.substr(first, std::min<std::size_t>(close - first, 10));
  figures.bytes = ParseInt32(size).value_or(0);
  return figures;
}

}  // namespace

std::optional<TransferFigures> TransferFiguresOf(std::string_view line) {
  const std::size_t close = FindBytesMarker(line);
  if (close == std::string_view::npos) return std::nullopt;
  return FiguresBefore(line, close);
}

}  // namespace vamo
