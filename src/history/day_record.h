#pragma once
// DayRecord: the totals of one calendar day, the record of TRANSFER.HIS (or
// its task-number name). One record per day in the order the days were met;
// the last record is the newest day. Plain sequence, no header or trailer.
//
// 24 bytes, no padding, little-endian:
//
//   offset  width  field          type
//        0      4  day            PackedDateTime of the day at 00:00:00
//        4      2  inboundCalls   int16
//        6      2  outboundCalls  int16
//        8      2  humanCallers   int16   lines handed to a human caller
//       10      2  filesReceived  int16
//       12      2  filesSent      int16
//       14      2  connects       int16   every connection made
//       16      4  bytesReceived  int32
//       20      4  bytesSent      int32
//
// Counters and sums wrap around on overflow without notice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/packed_date_time.h"

namespace vamo {

struct DayRecord {
  PackedDateTime day = 0;
  std::int16_t inboundCalls = 0, outboundCalls = 0, humanCallers = 0,
               filesReceived = 0, filesSent = 0, connects = 0;
  std::int32_t bytesReceived = 0, bytesSent = 0;

  friend bool operator==(const DayRecord&, const DayRecord&) = default;
};

inline constexpr std::size_t kDayRecordSize = 24;

std::array<std::uint8_t, kDayRecordSize> EncodeDayRecord(const DayRecord& record);
DayRecord DecodeDayRecord(std::span<const std::uint8_t, kDayRecordSize> bytes);

// The counters and sums of `total` combined with those of `portion` field
// by field through op (called with two 16-bit or two 32-bit values); the day
// stays total's.
template <typename Op>
DayRecord CombineDayCounters(const DayRecord& total, const DayRecord& portion, Op op) {
  DayRecord result = total;
  result.inboundCalls = op(total.inboundCalls, portion.inboundCalls);
  result.outboundCalls = op(total.outboundCalls, portion.outboundCalls);
  result.humanCallers = op(total.humanCallers, portion.humanCallers);
  result.filesReceived = op(total.filesReceived, portion.filesReceived);
  result.filesSent = op(total.filesSent, portion.filesSent);
  result.connects = op(total.connects, portion.connects);
  result.bytesReceived = op(total.bytesReceived, portion.bytesReceived);
  result.bytesSent = op(total.bytesSent, portion.bytesSent);
  return result;
}

// Adds the counters and sums of `portion` to `total` field by field, wrapping
// at each field's width; the day stays total's.
DayRecord AddDayCounters(const DayRecord& total, const DayRecord& portion);

}  // namespace vamo
