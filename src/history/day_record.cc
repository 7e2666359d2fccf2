/*
 * Turns a day's totals into their 24-byte image and back, and adds two sets of counters. Encoder
 * and decoder each spell out the field offsets, so changing one without the other brings values
 * back in the wrong fields.
 */
#include "history/day_record.h"

#include "base/little_endian.h"
#include "base/wrapping_sum.h"

namespace vamo {

std::array<std::uint8_t, kDayRecordSize> EncodeDayRecord(const DayRecord& r) {
  // The stores below fill all 24 bytes: 4 for the day, six counters of 2, two sums of 4.
  std::array<std::uint8_t, kDayRecordSize> bytes{};
  StoreU32(bytes, 0, r.day);
  StoreI16(bytes, 4, r.inboundCalls);
  StoreI16(bytes, 6, r.outboundCalls);
  StoreI16(bytes, 8, r.humanCallers);
  StoreI16(bytes, 10, r.filesReceived);
  StoreI16(bytes, 12, r.filesSent);
  StoreI16(bytes, 14, r.connects);
  StoreI32(bytes, 16, r.bytesReceived);
  StoreI32(bytes, 20, r.bytesSent);
  return bytes;
}

DayRecord DecodeDayRecord(std::span<const std::uint8_t, kDayRecordSize> bytes) {
  DayRecord r;
  r.day = LoadU32(bytes, 0);
  r.inboundCalls = LoadI16(bytes, 4);
  r.outboundCalls = LoadI16(bytes, 6);
  r.humanCallers = LoadI16(bytes, 8);
  r.filesReceived = LoadI16(bytes, 10);
  r.filesSent = LoadI16(bytes, 12);
  r.connects = LoadI16(bytes, 14);
  r.bytesReceived = LoadI32(bytes, 16);
  r.bytesSent = LoadI32(bytes, 20);
  return r;
}

DayRecord AddDayCounters(const DayRecord& total, const DayRecord& portion) {
  // Wraps per field: a 16-bit 32767 plus 1 gives -32768.
  return CombineDayCounters(total, portion,
                            [](auto a, auto b) { return WrappingSum(a, b); });
}

}  // namespace vamo
