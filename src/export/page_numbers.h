#pragma once
// The figures of the web page in the forms of VAMO's reports, so that the
// page reads like the SUMMARY.REP a sysop knows: "." between thousands in
// counts and bytes, two decimals in amounts of money, h:mm:ss for times.

#include <cstdint>
#include <string>

#include "base/packed_date_time.h"

namespace vamo {

// A count or a byte total, "1.234.567".
std::string Count(std::uint64_t value);
std::string Bytes(double value);
// One decimal, halves away from zero: averages and percentages.
std::string Decimal(double value);
// h:mm:ss as the reports write it, for any number of hours.
std::string Duration(std::uint64_t seconds);
// Hundredths as "1234.56", the currency behind when there is one.
std::string Money(std::uint64_t hundredths, const std::string& currency);

// A value on a chart's axis: whole values as counts, others with a decimal.
std::string AxisNumber(double value);
// A value on a chart of money: two decimals, as the amounts in the tables.
std::string AxisMoney(double value);

// A packed date as YYYY-MM-DD and YYYY-MM-DD hh:mm, the fields as stored.
std::string IsoDate(PackedDateTime stamp);
std::string IsoDateTime(PackedDateTime stamp);

// "Jan" for 1; "?" for a month no calendar has.
std::string MonthAbbreviation(int month);
// A month keyed (year - 1980) * 16 + month, as in the packed date: "Jan 2026".
std::string MonthName(std::uint32_t key);

}  // namespace vamo
