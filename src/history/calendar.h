#pragma once
// Calendar helpers shared by the readers of the history.

#include <cstdint>

#include "base/packed_date_time.h"

namespace vamo {

// Julian day number of the date at 0 h (Gregorian correction from 1582 on).
// The difference of two values is the number of days between the dates.
double JulianDay(int day, int month, int year);

// Day of the week in the Gregorian calendar: 0 = Sunday ... 6 = Saturday.
// A year below 1900 is read as 1900 + year (two-digit years).
int Weekday(int day, int month, int year);

// Calendar days from the first date to the last, both counted: the
// difference of their Julian day numbers, rounded, plus 1 (the same date
// gives 1). Zero or negative when the last date lies before the first.
std::int64_t DaysSpanned(int firstDay, int firstMonth, int firstYear,
                         int lastDay, int lastMonth, int lastYear);

// Seconds on one scale for any stamp, so that two stamps can be compared
// and subtracted across days, months and years.
std::int64_t SecondsOnOneScale(PackedDateTime stamp);

}  // namespace vamo
