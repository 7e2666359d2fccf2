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
#include <string>
#include <string_view>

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
};

// 1..12 for "Jan".."Dec" (letter case must match), 0 for anything else.
int MonthNumber(std::string_view abbreviation);

// Reads the stamp of columns 3-17. A month abbreviation that is not
// recognised leaves monthInForce. The log has no year: the stamp belongs to
// today's year, or to the year before when its month and day lie after
// today's, so a log that runs over New Year keeps growing stamps.
LogStamp ReadLogStamp(std::string_view line, int monthInForce, int todayYear,
                      int todayMonth, int todayDay);
// The same, into stamp: every line has its stamp read, and filling the
// scanner's own copy spares a copy of a freshly written value.
void ReadLogStamp(std::string_view line, int monthInForce, int todayYear,
                  int todayMonth, int todayDay, LogStamp& stamp);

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

// True when the line contains " bytes)" (a transfer line).
bool IsTransferLine(std::string_view line);
TransferFigures ReadTransferFigures(std::string_view line);

}  // namespace vamo
