#pragma once
// PackedDateTime: a date and time in 32 bits, the DOS/OS/2 file-time layout.
//
//   bits  0-4   seconds / 2      (0-29)
//   bits  5-10  minute           (0-59)
//   bits 11-15  hour             (0-23)
//   bits 16-20  day of month     (1-31)
//   bits 21-24  month            (1-12)
//   bits 25-31  year - 1980      (0-127)
//
// Stored little-endian, time half first. Two values compare chronologically
// as unsigned numbers; a value whose low 16 bits are zero is 00:00:00.

#include <cstdint>

namespace vamo {

using PackedDateTime = std::uint32_t;

struct DateTimeFields {
  int year = 1980;  // full year
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const DateTimeFields&, const DateTimeFields&) = default;
};

// Each field is masked to its bit width; the year counts from 1980. Inline:
// every line of a status log has its stamp packed.
inline PackedDateTime PackDateTime(int year, int month, int day, int hour,
                                   int minute, int second) {
  const auto field = [](int value, unsigned bits, unsigned shift) {
    return (static_cast<std::uint32_t>(value) & ((1u << bits) - 1u)) << shift;
  };
  return field(second / 2, 5, 0) | field(minute, 6, 5) | field(hour, 5, 11) |
         field(day, 5, 16) | field(month, 4, 21) | field(year - 1980, 7, 25);
}
PackedDateTime PackDateTime(const DateTimeFields& fields);
DateTimeFields UnpackDateTime(PackedDateTime packed);
// 00:00:00 of the same date.
PackedDateTime DayKey(PackedDateTime packed);

}  // namespace vamo
