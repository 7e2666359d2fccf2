#include "history/day_record.h"

#include "history/little_endian.h"

namespace vamo {
namespace {

// Sums in unsigned arithmetic so an overflow wraps instead of being undefined.
std::int16_t Wrap16(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

std::int32_t Wrap32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                   static_cast<std::uint32_t>(b));
}

}  // namespace

std::array<std::uint8_t, kDayRecordSize> EncodeDayRecord(const DayRecord& r) {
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
  DayRecord sum = total;
  sum.inboundCalls = Wrap16(total.inboundCalls, portion.inboundCalls);
  sum.outboundCalls = Wrap16(total.outboundCalls, portion.outboundCalls);
  sum.humanCallers = Wrap16(total.humanCallers, portion.humanCallers);
  sum.filesReceived = Wrap16(total.filesReceived, portion.filesReceived);
  sum.filesSent = Wrap16(total.filesSent, portion.filesSent);
  sum.connects = Wrap16(total.connects, portion.connects);
  sum.bytesReceived = Wrap32(total.bytesReceived, portion.bytesReceived);
  sum.bytesSent = Wrap32(total.bytesSent, portion.bytesSent);
  return sum;
}

}  // namespace vamo
