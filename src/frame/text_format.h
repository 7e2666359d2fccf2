#pragma once
// The fixed text forms of dates, times, durations, counts and amounts that
// every screen, report and log reader shares. German conventions: "."
// separates thousands, dates are day.month.year.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vamo {

// "dd.mm.yy", cut to 8 characters; values are written unsigned.
std::string FormatDate(std::uint16_t day, std::uint16_t month, int year);
// "hh:mm", cut to 5 characters.
std::string FormatTime(std::uint16_t hour, std::uint16_t minute);
// "h:mm:ss" of the absolute value, hours without leading zeros; no fixed width.
std::string FormatDuration(std::int32_t seconds);

// The text left-aligned in exactly width characters; a longer text keeps its
// first width characters.
std::string PadRight(std::string_view text, std::size_t width, char fill = ' ');
// The text right-aligned in exactly width characters; a longer text keeps its
// last width characters.
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');

// Digits grouped by "." in threes, right-aligned in 10 characters. A value
// too wide for 10 characters is given whole, never cut, and a negative value
// carries its "-" directly in front of the first digit.
std::string FormatCount(std::int32_t value);
// The value rounded to one decimal, shown as its whole part; thousands
// separators only for values that are not negative; right-aligned in width.
std::string FormatAmount(double value, std::size_t width);
// Hundredths as "units.hh", right-aligned in 7 characters; a longer text is
// given whole.
std::string FormatHundredths(std::uint32_t value);

}  // namespace vamo
