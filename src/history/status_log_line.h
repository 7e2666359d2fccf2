#pragma once
// Reading one line of the mailer's status log. The mailer writes every event
// in fixed columns (1-based):
//
//   1       mark character ("*" is the only one that matters)
//   3-17    stamp "dd Mon hh:mm:ss", no year
//   19-22   "BINK"
//   24-     the message
//
// These helpers look at one line only; following a call over several lines
// is the scanner's business.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/packed_date_time.h"
#include "platform/file_system.h"

namespace vamo {

// The fields of a stamp as the line gives them, each read by the number
// rules of the settings files (a field that is no number is 0).
struct LogStamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  PackedDateTime packed = 0;

  friend bool operator==(const LogStamp&, const LogStamp&) = default;
};

namespace log_line_detail {

constexpr std::uint32_t MonthCode(char a, char b, char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<unsigned char>(c);
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Day, hour, minute and second of a stamp that is not the usual two digits
// each, by the general number rules.
void ReadUnusualStampFields(std::string_view line, LogStamp& stamp);

}  // namespace log_line_detail

// 1..12 for "Jan".."Dec" (letter case must match), 0 for anything else.
// Every line's month is looked up: one jump instead of a search.
inline int MonthNumber(std::string_view abbreviation) {
  using log_line_detail::MonthCode;
  if (abbreviation.size() != 3) return 0;
  switch (MonthCode(abbreviation[0], abbreviation[1], abbreviation[2])) {
    case MonthCode('J', 'a', 'n'): return 1;
    case MonthCode('F', 'e', 'b'): return 2;
    case MonthCode('M', 'a', 'r'): return 3;
    case MonthCode('A', 'p', 'r'): return 4;
    case MonthCode('M', 'a', 'y'): return 5;
    case MonthCode('J', 'u', 'n'): return 6;
    case MonthCode('J', 'u', 'l'): return 7;
    case MonthCode('A', 'u', 'g'): return 8;
    case MonthCode('S', 'e', 'p'): return 9;
    case MonthCode('O', 'c', 't'): return 10;
    case MonthCode('N', 'o', 'v'): return 11;
    case MonthCode('D', 'e', 'c'): return 12;
    default: return 0;
  }
}

// Reads the stamp of columns 3-17. A month abbreviation that is not
// recognised leaves monthInForce. The log has no year: the stamp belongs to
// today's year, or to the year before when its month and day lie after
// today's, so a log that runs over New Year keeps growing stamps.
// Every line has its stamp read (inline, and filling the scanner's own
// copy), so a rescan that skips a year of lines stays close to the speed of
// merely reading them.
[[gnu::always_inline]] inline void ReadLogStamp(std::string_view line,
                                                int monthInForce, int todayYear,
                                                int todayMonth, int todayDay,
                                                LogStamp& stamp) {
  using log_line_detail::IsDigit;
  // The usual full stamp of two-digit fields is taken in one go.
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
    log_line_detail::ReadUnusualStampFields(line, stamp);
  }
  const int month = line.size() >= 8 ? MonthNumber(line.substr(5, 3)) : 0;
  stamp.month = month != 0 ? month : monthInForce;
  const bool afterToday =
      stamp.month > todayMonth || (stamp.month == todayMonth && stamp.day > todayDay);
  stamp.year = afterToday ? todayYear - 1 : todayYear;
  stamp.packed = PackDateTime(stamp.year, stamp.month, stamp.day, stamp.hour,
                              stamp.minute, stamp.second);
}

// Hours since midnight, with minutes and seconds as fractions.
double TimeOfDay(const LogStamp& stamp);

// The message: everything from column 24 on (empty for shorter lines).
inline std::string_view LogMessage(std::string_view line) {
  constexpr std::size_t kMessageColumn = 24;
  return line.size() < kMessageColumn ? std::string_view()
                                      : line.substr(kMessageColumn - 1);
}

// The message begins with text exactly, letter case included.
inline bool MessageBeginsWith(std::string_view line, std::string_view text) {
  return LogMessage(line).starts_with(text);
}

// "Ring" in a line of exactly 27 characters, or "Incoming " (with the blank).
inline bool IsInboundCallStart(std::string_view line) {
  return (line.size() == 27 && MessageBeginsWith(line, "Ring")) ||
         MessageBeginsWith(line, "Incoming ");
}

// "*" in column 1 and a message beginning with "End of".
inline bool IsCallEnd(std::string_view line) {
  return !line.empty() && line[0] == '*' && MessageBeginsWith(line, "End of");
}

// The remote address text of a remote-system line "Name (zone:net/node)",
// "Name (zone:net/node@domain)", "Name (word) (zone:net/node)"; "unknown"
// when the line holds no " (" and so still shows "BINK" where the address
// would be.
std::string RemoteAddressText(std::string_view line);

// What a line holding " bytes)" tells about a file transfer: the rate from
// column 29 up to the " (", and the size between " (" and " bytes)".
struct TransferFigures {
  std::uint16_t cps = 0;
  std::int32_t bytes = 0;
};

// nullopt when the line holds no " bytes)" (is no transfer line).
[[nodiscard]] std::optional<TransferFigures> TransferFiguresOf(std::string_view line);

}  // namespace vamo
