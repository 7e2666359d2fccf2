#include "history/calendar.h"

#include <cmath>
#include <cstdint>

namespace vamo {

double JulianDay(int day, int month, int year) {
  double y = year;
  double m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the year's end.
  if (month == 1 || month == 2) {
    y -= 1;
    m += 12;
  }
  double b = 0;
  if (y >= 1582) {
    const double a = std::floor(y / 100);
    b = 2 - a + std::floor(a / 4);
  }
  return std::floor(365.25 * y) + std::floor(30.6001 * (m + 1)) + day + b +
         1720994.5;
}

std::int64_t DaysSpanned(int firstDay, int firstMonth, int firstYear,
                         int lastDay, int lastMonth, int lastYear) {
  const double difference = JulianDay(lastDay, lastMonth, lastYear) -
                            JulianDay(firstDay, firstMonth, firstYear);
  return static_cast<std::int64_t>(std::round(difference)) + 1;
}

int Weekday(int day, int month, int year) {
  // Wide, floored arithmetic: any int input gives a weekday, never overflow.
  std::int64_t y = year < 1900 ? std::int64_t{1900} + year : year;
  std::int64_t m = month;
  // Months outside 1..12 roll into the neighbouring years.
  y += (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
  // Month 0 becomes 12 and month 13 becomes 1, matching the year step above.
  m = ((m - 1) % 12 + 12) % 12 + 1;
  static constexpr int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  const auto floorDiv = [](std::int64_t a, std::int64_t b) {
    // C++ division cuts toward zero; the correction makes -1 by 4 give -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
  };
  const std::int64_t sum = y + floorDiv(y, 4) - floorDiv(y, 100) +
                           floorDiv(y, 400) + kMonthOffset[m - 1] + day;
  // For 1 January 2024 the sum is 2514, which leaves 1, a Monday.
  return static_cast<int>(((sum % 7) + 7) % 7);
}

std::int64_t SecondsOnOneScale(PackedDateTime stamp) {
  const DateTimeFields at = UnpackDateTime(stamp);
  const auto days = static_cast<std::int64_t>(JulianDay(at.day, at.month, at.year) + 0.5);
  return ((days * 24 + at.hour) * 60 + at.minute) * 60 + at.second;
}

}  // namespace vamo
