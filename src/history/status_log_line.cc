#include "history/status_log_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frame/line_rules.h"
#include "history/packed_date_time.h"

namespace vamo {
namespace {

// Columns first..last (1-based, inclusive) of line, as far as it reaches.
inline std::string_view Columns(std::string_view line, std::size_t first,
                                std::size_t last) {
  if (first > line.size() || last < first) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every line of the log has its stamp read, so the usual two digits are
// read directly; anything else goes by the general number rules.
inline int FieldNumber(std::string_view text) {
  if (text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1]))
    return (text[0] - '0') * 10 + (text[1] - '0');
  return TextToInt(text);
}

constexpr std::uint32_t MonthCode(char a, char b, char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<unsigned char>(c);
}

constexpr std::array<std::uint32_t, 12> kMonthCodes = {
    MonthCode('J', 'a', 'n'), MonthCode('F', 'e', 'b'), MonthCode('M', 'a', 'r'),
    MonthCode('A', 'p', 'r'), MonthCode('M', 'a', 'y'), MonthCode('J', 'u', 'n'),
    MonthCode('J', 'u', 'l'), MonthCode('A', 'u', 'g'), MonthCode('S', 'e', 'p'),
    MonthCode('O', 'c', 't'), MonthCode('N', 'o', 'v'), MonthCode('D', 'e', 'c')};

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

int MonthNumber(std::string_view abbreviation) {
  if (abbreviation.size() != 3) return 0;
  const std::uint32_t code =
      MonthCode(abbreviation[0], abbreviation[1], abbreviation[2]);
  // Every line's month is looked up: one jump instead of a search.
  switch (code) {
    case kMonthCodes[0]: return 1;
    case kMonthCodes[1]: return 2;
    case kMonthCodes[2]: return 3;
    case kMonthCodes[3]: return 4;
    case kMonthCodes[4]: return 5;
    case kMonthCodes[5]: return 6;
    case kMonthCodes[6]: return 7;
    case kMonthCodes[7]: return 8;
    case kMonthCodes[8]: return 9;
    case kMonthCodes[9]: return 10;
    case kMonthCodes[10]: return 11;
    case kMonthCodes[11]: return 12;
    default: return 0;
  }
}

LogStamp ReadLogStamp(std::string_view line, int monthInForce, int todayYear,
                      int todayMonth, int todayDay) {
  LogStamp stamp;
  ReadLogStamp(line, monthInForce, todayYear, todayMonth, todayDay, stamp);
  return stamp;
}

void ReadLogStamp(std::string_view line, int monthInForce, int todayYear,
                  int todayMonth, int todayDay, LogStamp& stamp) {
  // Every line of the log has its stamp read; the usual full stamp of two
  // digit fields is taken in one go.
  const char* const c = line.data();
  if (line.size() >= 17 && IsDigit(c[2]) && IsDigit(c[3]) && IsDigit(c[9]) &&
      IsDigit(c[10]) && IsDigit(c[12]) && IsDigit(c[13]) && IsDigit(c[15]) &&
      IsDigit(c[16])) {
    const auto two = [c](std::size_t at) { return (c[at] - '0') * 10 + (c[at + 1] - '0'); };
    stamp.day = two(2);
    stamp.hour = two(9);
    stamp.minute = two(12);
    stamp.second = two(15);
  } else {
    stamp.day = FieldNumber(Columns(line, 3, 4));
    stamp.hour = FieldNumber(Columns(line, 10, 11));
    stamp.minute = FieldNumber(Columns(line, 13, 14));
    stamp.second = FieldNumber(Columns(line, 16, 17));
  }
  const int month = MonthNumber(Columns(line, 6, 8));
  stamp.month = month != 0 ? month : monthInForce;
  const bool afterToday =
      stamp.month > todayMonth || (stamp.month == todayMonth && stamp.day > todayDay);
  stamp.year = afterToday ? todayYear - 1 : todayYear;
  stamp.packed = PackDateTime(stamp.year, stamp.month, stamp.day, stamp.hour,
                              stamp.minute, stamp.second);
}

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

bool IsTransferLine(std::string_view line) {
  return FindBytesMarker(line) != std::string_view::npos;
}

TransferFigures ReadTransferFigures(std::string_view line) {
  TransferFigures figures;
  const std::size_t open = FindOpening(line);
  if (open == std::string_view::npos) return figures;
  // The rate stands from column 29 up to the column before " (".
  figures.cps = TextToInt(Columns(line, 29, open));
  const std::size_t first = open + 2;
  const std::size_t close = FindBytesMarker(line);
  if (close == std::string_view::npos || close < first) return figures;
  const std::string_view size = line.substr(first, std::min<std::size_t>(close - first, 10));
  figures.bytes = ParseInt32(size).value_or(0);
  return figures;
}

}  // namespace vamo
