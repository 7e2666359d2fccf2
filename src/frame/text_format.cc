/*
 * Turns numbers and calendar fields into short display strings. Each formatter builds its digits
 * with std::to_string, TwoDigits or GroupThousands, and those that fill a column then hand the
 * text to PadLeft. Nothing is kept between calls, so they can be called in any order.
 */
#include "frame/text_format.h"

#include <cmath>

namespace vamo {
namespace {

// At least two digits, a "0" in front of a single one.
std::string TwoDigits(unsigned value) {
  std::string text = std::to_string(value);
  if (value < 10) text.insert(0, 1, '0');
  return text;
}

// "." before every group of three digits, counted from the right.
std::string GroupThousands(std::string_view digits) {
  std::string result;
  result.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: 1234567 gets its points before the 2 and the 5. Without i >
    // 0, 123456 would start with a point.
    if (i > 0 && (digits.size() - i) % 3 == 0) result += '.';
    result += digits[i];
  }
  return result;
}

}  // namespace

std::string FormatDate(std::uint16_t day, std::uint16_t month, int year) {
  // The added 100 lifts the negative remainder of a negative year: -1 gives 99, 2024 gives 24.
  const unsigned yearInCentury = static_cast<unsigned>((year % 100 + 100) % 100);
  std::string text =
      TwoDigits(day) + "." + TwoDigits(month) + "." + TwoDigits(yearInCentury);
  // Only a day or month of three or more digits gets this far: 100.12.24 becomes 100.12.2.
  if (text.size() > 8) text.resize(8);
  return text;
}

std::string FormatTime(std::uint16_t hour, std::uint16_t minute) {
  std::string text = TwoDigits(hour) + ":" + TwoDigits(minute);
  if (text.size() > 5) text.resize(5);
  return text;
}

std::string FormatDuration(std::int32_t seconds) {
  // Widened first, because the smallest 32-bit value has no positive counterpart in 32 bits.
  const std::int64_t signedValue = seconds;
  const std::uint64_t s =
      static_cast<std::uint64_t>(signedValue < 0 ? -signedValue : signedValue);
  // 3725 seconds give 1:02:05.
  return std::to_string(s / 3600) + ":" +
         TwoDigits(static_cast<unsigned>(s % 3600 / 60)) + ":" +
         TwoDigits(static_cast<unsigned>(s % 60));
}

std::string PadRight(std::string_view text, std::size_t width, char fill) {
  // Returning here also keeps the unsigned subtraction below from wrapping around.
  if (text.size() > width) return std::string(text.substr(0, width));
  std::string result(text);
  result.append(width - text.size(), fill);
  return result;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  if (text.size() > width) return std::string(text.substr(text.size() - width));
  std::string result(width - text.size(), fill);
  result += text;
  return result;
}

std::string FormatCount(std::int32_t value) {
  const std::int64_t signedValue = value;
  const std::uint64_t magnitude =
      static_cast<std::uint64_t>(signedValue < 0 ? -signedValue : signedValue);
  std::string text = GroupThousands(std::to_string(magnitude));
  if (value < 0) text.insert(0, 1, '-');
  // Padding only: a wide value stays whole instead of losing its leading digits.
  return text.size() >= 10 ? text : PadLeft(text, 10);
}

std::string FormatAmount(double value, std::size_t width) {
  // Round to tenths (halves away from zero), then keep the whole part.
  double tenths = std::round(value * 10.0);
  // NaN and infinity, including a product that overflowed, are shown as 0; converting them to an
  // integer would be undefined.
  if (!std::isfinite(tenths)) tenths = 0.0;
  constexpr double kLimit = 9.0e17;  // keeps the conversion below defined
  if (tenths > kLimit) tenths = kLimit;
  if (tenths < -kLimit) tenths = -kLimit;
  // Integer division drops the tenth: 1234.56 becomes 12346 tenths and then 1234.
  const auto whole = static_cast<std::int64_t>(tenths) / 10;
  // The sign comes from the tenths, since whole is already 0 for -0.5, which is shown as -0.
  const bool negative = tenths < 0.0;
  const std::uint64_t magnitude =
      static_cast<std::uint64_t>(whole < 0 ? -whole : whole);
  std::string digits = std::to_string(magnitude);
  if (negative) return PadLeft("-" + digits, width);
  const std::size_t count = digits.size();
  // Right to left, so the earlier positions stay valid.
  if (count > 3) digits.insert(count - 3, 1, '.');
  // count is still the length before the first point: 1234567 became 1234.567 and now 1.234.567.
  if (count > 6) digits.insert(count - 6, 1, '.');
  if (count > 9) digits.insert(count - 9, 1, '.');
  return PadLeft(digits, width);
}

std::string FormatHundredths(std::uint32_t value) {
  const std::string text =
      std::to_string(value / 100) + "." + TwoDigits(value % 100);
  return text.size() < 7 ? PadLeft(text, 7) : text;
}

}  // namespace vamo
