/*
 * Picks the compiler's fixed-width date and time apart by column and puts them together day first;
 * if a length, the month or a digit is wrong, the all-zero stamp of the same width comes back.
 */
#include "app/build_stamp.h"

#include <array>

#include "app/build_time.h"

namespace vamo {
namespace {

// Case must match; 0 means no such month and makes the caller reject the date.
int MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatBuildStamp(std::string_view compilerDate, std::string_view compilerTime) {
  constexpr std::string_view kUnknown = "00/00/00 00:00";
  // "Mmm dd yyyy" and "hh:mm:ss"
  if (compilerDate.size() != 11 || compilerTime.size() != 8) return std::string(kUnknown);
  // The length check above keeps this and the fixed positions below in range.
  const int month = MonthNumber(compilerDate.substr(0, 3));
  // "Dec  6 2026" has a blank here, so the day becomes "06".
  const char dayTens = compilerDate[4] == ' ' ? '0' : compilerDate[4];
  // Last two year digits, hours and minutes; seconds are dropped.
  const std::string_view digits[] = {compilerDate.substr(9, 2), compilerTime.substr(0, 2),
                                     compilerTime.substr(3, 2)};
  bool valid = month != 0 && IsDigit(dayTens) && IsDigit(compilerDate[5]);
  for (std::string_view pair : digits) valid = valid && IsDigit(pair[0]) && IsDigit(pair[1]);
  if (!valid) return std::string(kUnknown);
  std::string stamp;
  stamp += dayTens;
  stamp += compilerDate[5];
  stamp += '/';
  // Month 3 gives '0' then '3'.
  stamp += static_cast<char>('0' + month / 10);
  stamp += static_cast<char>('0' + month % 10);
  stamp += '/';
  stamp += digits[0];
  stamp += ' ';
  stamp += digits[1];
  stamp += ':';
  stamp += digits[2];
  return stamp;
}

std::string BuildStamp() { return FormatBuildStamp(kBuildDate, kBuildTime); }

}  // namespace vamo
