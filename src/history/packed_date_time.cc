/*
 * Packs a date and time into 32 bits, year in the top bits and seconds at the bottom, so that
 * within 1980 to 2107 later stamps compare greater as plain integers.
 */
#include "history/packed_date_time.h"

namespace vamo {

PackedDateTime PackDateTime(int year, int month, int day, int hour, int minute,
                            int second) {
  const auto field = [](int value, unsigned bits, unsigned shift) {
    return (static_cast<std::uint32_t>(value) & ((1u << bits) - 1u)) << shift;
  };
  // Seconds are halved to fit 5 bits, so 59 is stored as 29 and unpacks as 58.
  return field(second / 2, 5, 0) | field(minute, 6, 5) | field(hour, 5, 11) |
         field(day, 5, 16) | field(month, 4, 21) | field(year - 1980, 7, 25);
}

PackedDateTime PackDateTime(const DateTimeFields& f) {
  return PackDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

DateTimeFields UnpackDateTime(PackedDateTime packed) {
  DateTimeFields f;
  f.second = static_cast<int>(packed & 0x1Fu) * 2;
  f.minute = static_cast<int>((packed >> 5) & 0x3Fu);
  f.hour = static_cast<int>((packed >> 11) & 0x1Fu);
  f.day = static_cast<int>((packed >> 16) & 0x1Fu);
  f.month = static_cast<int>((packed >> 21) & 0x0Fu);
  f.year = 1980 + static_cast<int>(packed >> 25);
  return f;
}

// Clears hour, minute and second, the low 16 bits.
PackedDateTime DayKey(PackedDateTime packed) { return packed & 0xFFFF0000u; }

}  // namespace vamo
