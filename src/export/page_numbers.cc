/*
 * Turns figures and packed dates into the page's text. The digits mostly come from the report
 * formatters; Duration and Money write the hours or whole units themselves once a value exceeds
 * the 32-bit range those formatters are given. The date functions print the unpacked fields
 * without checking them against the calendar.
 */
#include "export/page_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "frame/report_fields.h"
#include "frame/text_format.h"

namespace vamo {
namespace {

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace

std::string Count(std::uint64_t value) { return Bytes(static_cast<double>(value)); }
std::string Bytes(double value) { return AmountField(value, 0); }
std::string Decimal(double value) { return Trimmed(OneDecimalField(value, 0)); }

std::string Duration(std::uint64_t seconds) {
  if (seconds <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return FormatDuration(static_cast<std::int32_t>(seconds));
  // The remainder is under an hour, so substr(1) drops its hour digit 0: 2147483648 seconds are
  // 596523 hours and 848 seconds, "0:14:08", which gives "596523:14:08".
  return std::to_string(seconds / 3600) +
         FormatDuration(static_cast<std::int32_t>(seconds % 3600)).substr(1);
}

std::string Money(std::uint64_t hundredths, const std::string& currency) {
  // Above 32 bits the parts are joined likewise: 4294967296 gives 42949672 and "0.96" without its
  // 0, "42949672.96".
  std::string text =
      hundredths <= std::numeric_limits<std::uint32_t>::max()
          ? Trimmed(FormatHundredths(static_cast<std::uint32_t>(hundredths)))
          : std::to_string(hundredths / 100) +
                Trimmed(FormatHundredths(static_cast<std::uint32_t>(hundredths % 100))).substr(1);
  return currency.empty() ? text : text + " " + currency;
}

std::string AxisNumber(double value) {
  return value == std::floor(value) ? Bytes(value) : Decimal(value);
}

std::string AxisMoney(double value) {
  // Rounded, not cut: 0.29 * 100 is slightly below 29 in a double. Negative values become 0 before
  // the cast to unsigned.
  return Money(static_cast<std::uint64_t>(std::llround(std::max(value, 0.0) * 100)), "");
}

std::string IsoDate(PackedDateTime stamp) {
  const DateTimeFields date = UnpackDateTime(stamp);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

std::string IsoDateTime(PackedDateTime stamp) {
  const DateTimeFields time = UnpackDateTime(stamp);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return IsoDate(stamp) + " " + text;
}

std::string MonthAbbreviation(int month) {
  static constexpr const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "?";
}

std::string MonthName(std::uint32_t key) {
  // Key 737 is 46 * 16 + 1: the low four bits give Jan, the rest 1980 + 46 = 2026.
  return MonthAbbreviation(static_cast<int>(key & 15)) + " " + std::to_string(1980 + (key >> 4));
}

}  // namespace vamo
