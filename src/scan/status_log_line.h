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

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/packed_date_time.h"
#include "history/log_stamp.h"
#include "platform/file_system.h"
#include "scan/log_years.h"
#include "scan/transfer_figures.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vamo {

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

// A line whose day (columns 3-4) is two digits and whose month (6-8) is
// known: the lines whose dates count the year turns of a log.
inline bool IsDatedLine(std::string_view line) {
  return line.size() >= 8 && log_line_detail::IsDigit(line[2]) &&
         log_line_detail::IsDigit(line[3]) && MonthNumber(line.substr(5, 3)) != 0;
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

// Reads the stamps of a log's lines one after the other, as ReadLogStamp
// does, but with the year that the log's year turns give (log_years.h):
// years tells them from the first line read to the end of the log. The
// lines of a day share their day and month columns; when these are the same
// as in the line before, the date read from them is taken again, so most
// lines pay for their time of day only.
class LogStampReader {
 public:
  LogStampReader(int todayYear, int todayMonth, int todayDay, LogYears years = {})
      : todayYear_(todayYear), todayMonth_(todayMonth), todayDay_(todayDay), years_(years) {}

  // before: the stamp of the line before, or one of today's month alone
  // before the first line of a log; a line whose date cannot be read takes
  // its month, and its year where it has one.
  [[gnu::always_inline]] void Read(std::string_view line, const LogStamp& before,
                                   LogStamp& stamp) {
    std::uint64_t time = 0;
    if (line.size() >= 17 && UsualTime(line.data(), time) &&
        (DateColumns(line.data()) == dateColumns_ || KeepDate(line))) {
      // Each byte of time is one digit's value now: hh, mm and ss in
      // bytes 0-1, 3-4 and 6-7.
      const auto two = [time](int at) {
        return static_cast<int>((time >> (8 * at)) & 0xFF) * 10 +
               static_cast<int>((time >> (8 * at + 8)) & 0xFF);
      };
      stamp.year = year_;
      stamp.month = month_;
      stamp.day = day_;
      stamp.hour = two(0);
      stamp.minute = two(3);
      stamp.second = two(6);
      // The date's fields are packed already; year 1980 packs as zero.
      stamp.packed =
          datePacked_ | PackDateTime(1980, 0, 0, stamp.hour, stamp.minute, stamp.second);
      return;
    }
    ReadOther(line, before.month, before.year, stamp);
  }

 private:
  // Out of line, so that the usual stamp above stays small where it is
  // inlined.
  [[gnu::noinline]] void ReadOther(std::string_view line, int monthInForce, int yearBefore,
                                   LogStamp& stamp) {
    // A line whose date cannot be read (no two-digit day or no known month)
    // belongs to the year of the stamp before it, which a scan knows at any
    // line wherever it began; the log's year turns count dated lines only.
    // Before the first stamp of a log there is none, and the line is of
    // today's year by today's date alone: its year does not hang on where
    // the log ends, which a scan of a part of the log cannot see.
    ReadLogStamp(line, monthInForce, todayYear_, todayMonth_, todayDay_, stamp);
    // The date kept may no longer be the date of the line before.
    dateColumns_ = ~std::uint64_t{0};
    const bool dated = IsDatedLine(line);
    if (dated) FollowDate(stamp.month, stamp.day);
    int year = stamp.year;
    if (dated) {
      year = YearOf(stamp.month, stamp.day);
    } else if (yearBefore != 0) {
      year = yearBefore;
    }
    if (year != stamp.year) {
      stamp.year = year;
      stamp.packed = PackDateTime(stamp.year, stamp.month, stamp.day, stamp.hour,
                                  stamp.minute, stamp.second);
    }
  }

  // The dated lines in a row, for their year turns.
  void FollowDate(int month, int day) {
    if (followed_) turnsBefore_ += YearTurn(lastMonth_, lastDay_, month, day);
    followed_ = true;
    lastMonth_ = month;
    lastDay_ = day;
  }

  int YearOf(int month, int day) const {
    return years_.YearOf(month, day, turnsBefore_, todayYear_, todayMonth_, todayDay_);
  }

  // Columns 10-17, "hh:mm:ss", when all six of its digit places hold
  // digits: all of them tested at once, and time set to the digits' values
  // (one a byte, in the order of the text).
  static bool UsualTime(const char* c, std::uint64_t& time) {
    if constexpr (std::endian::native != std::endian::little) {
      return false;
    } else {
      constexpr std::uint64_t kDigitPlaces = 0xFFFF00FFFF00FFFFu;
      constexpr std::uint64_t kHighNibbles = 0xF0F000F0F000F0F0u;
      constexpr std::uint64_t kZeros = 0x3030003030003030u;
      constexpr std::uint64_t kSixes = 0x0606000606000606u;
      std::uint64_t text = 0;
      std::memcpy(&text, c + 9, 8);
      // A digit is 0x30-0x39: high nibble 3, and no carry out of the low
      // nibble when 6 is added. No byte carries into the next here.
      if ((text & kHighNibbles) != kZeros || ((text + kSixes) & kHighNibbles) != kZeros)
        return false;
      time = (text & kDigitPlaces) - kZeros;
      return true;
    }
  }

  // Columns 3-8: the day, a blank and the month, of a line of at least 17
  // characters. Read as one 8-byte load and masked: six bytes copied into a
  // word would have the next load wait for the copy at every line.
  static std::uint64_t DateColumns(const char* c) {
    std::uint64_t columns = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&columns, c + 2, 8);
      return columns & 0xFFFFFFFFFFFFu;
    } else {
      std::memcpy(&columns, c + 2, 6);
      return columns;
    }
  }

  // Reads the date of a line of at least 17 characters and keeps it; false,
  // and nothing kept, when the day is not two digits or the month is not
  // known (the month in force then counts).
  [[gnu::noinline]] bool KeepDate(std::string_view line) {
    using log_line_detail::IsDigit;
    const char* const c = line.data();
    const int month = MonthNumber(line.substr(5, 3));
    if (!IsDigit(c[2]) || !IsDigit(c[3]) || month == 0) return false;
    day_ = (c[2] - '0') * 10 + (c[3] - '0');
    month_ = month;
    FollowDate(month_, day_);
    year_ = YearOf(month_, day_);
    datePacked_ = PackDateTime(year_, month_, day_, 0, 0, 0);
    dateColumns_ = DateColumns(c);
    return true;
  }

  int todayYear_, todayMonth_, todayDay_;
  LogYears years_;
  // The year turns from the first dated line to the last one read.
  bool followed_ = false;
  int lastMonth_ = 0, lastDay_ = 0;
  int turnsBefore_ = 0;
  // The date columns of the date kept. None kept: all bits set, which no
  // line's columns are (they fill only six of the eight bytes; a line may
  // well hold six zero bytes there).
  std::uint64_t dateColumns_ = ~std::uint64_t{0};
  int year_ = 0, month_ = 0, day_ = 0;
  PackedDateTime datePacked_ = 0;
};

// True when the line holds the byte. Every line of the log is searched for
// ")", so the search is inline, 16 bytes at a time, and stays within the
// line's own bytes.
inline bool HoldsByte(std::string_view line, char byte) {
  const char* const begin = line.data();
  const std::size_t size = line.size();
#ifdef __SSE2__
  if (size >= 16) {
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto hits = [wanted](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
    };
    // The last 16 bytes are looked at last, overlapping what came before.
    for (std::size_t at = 0; at + 16 < size; at += 16)
      if (hits(begin + at) != 0) return true;
    return hits(begin + size - 16) != 0;
  }
#endif
  return std::memchr(begin, byte, size) != nullptr;
}

// BinkleyTerm XE writes hundredths behind the seconds by default,
// "dd Mon hh:mm:ss.hh": the mailer's name and the message stand three
// columns further right. Such a line reads as the same line without them.
inline bool HasHundredths(std::string_view line) {
  using log_line_detail::IsDigit;
  return line.size() >= 21 && line[17] == '.' && IsDigit(line[18]) && IsDigit(line[19]) &&
         line[20] == ' ' && line[14] == ':' && IsDigit(line[15]) && IsDigit(line[16]);
}

// The line without its hundredths, in buffer, at most maxLength characters.
std::string_view WithoutHundredths(std::string_view line, std::size_t maxLength,
                                   std::string& buffer);

namespace log_line_detail {

// n / divisor for n of 0-59: the same numbers a division gives (the
// compiler divides them the same way), without two divisions a call.
template <int kDivisor>
inline constexpr auto kSixtieths = [] {
  std::array<double, 60> parts{};
  for (int n = 0; n < 60; ++n) parts[n] = n / static_cast<double>(kDivisor);
  return parts;
}();

}  // namespace log_line_detail

// Hours since midnight, with minutes and seconds as fractions.
inline double TimeOfDay(const LogStamp& stamp) {
  using log_line_detail::kSixtieths;
  if (stamp.minute >= 0 && stamp.minute < 60 && stamp.second >= 0 && stamp.second < 60)
    return stamp.hour + kSixtieths<60>[stamp.minute] + kSixtieths<3600>[stamp.second];
  return stamp.hour + stamp.minute / 60.0 + stamp.second / 3600.0;
}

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
// The text is the line's own, or a literal.
std::string_view RemoteAddressText(std::string_view line);

// A line of the remote system's shape: a name, then its FidoNet address in
// parentheses at the end, "Name (zone:net/node)", with ".point" and
// "@domain" where it has them.
bool IsRemoteSystemLine(std::string_view line);

// The address a "Dialing" line names: the first word behind it.
std::string_view DialedAddressText(std::string_view line);

}  // namespace vamo
