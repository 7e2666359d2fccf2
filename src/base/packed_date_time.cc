/*
 * Unpacks stamps with the same shifts and widths the inline PackDateTime packs them with.
 */
#include "base/packed_date_time.h"

namespace vamo {

PackedDateTime PackDateTime(const DateTimeFields& f) {
  return PackDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

DateTimeFields UnpackDateTime(PackedDateTime packed) {
  DateTimeFields f;
  // Seconds are stored halved, so an odd one comes back one lower: 59 packs as 29 and returns 58.
  f.second = static_cast<int>(packed & 0x1Fu) * 2;
  f.minute = static_cast<int>((packed >> 5) & 0x3Fu);
  f.hour = static_cast<int>((packed >> 11) & 0x1Fu);
  f.day = static_cast<int>((packed >> 16) & 0x1Fu);
  f.month = static_cast<int>((packed >> 21) & 0x0Fu);
  f.year = 1980 + static_cast<int>(packed >> 25);
  return f;
}

PackedDateTime DayKey(PackedDateTime packed) { return packed & 0xFFFF0000u; }

}  // namespace vamo
