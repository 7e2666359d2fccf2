#pragma once
// CallRecord: one finished mail call, the record of SAVEIN.HIS and SAVEOUT.HIS
// (or their task-number names). The files are plain sequences of these
// records, oldest first, without header or trailer.
//
// 29 bytes, no padding, little-endian:
//
//   offset  width  field          type
//        0      4  endTime        PackedDateTime of the log line ending the call
//        4      2  zone           int16   remote address; 0:0/0.0 when the log
//        6      2  net            int16   did not name the remote system
//        8      2  node           int16
//       10      2  point          int16   0 for a node
//       12      2  seconds        uint16  duration; kept modulo 65536
//       14      4  bytesReceived  int32
//       18      4  bytesSent      int32
//       22      2  cost           uint16  hundredths of the currency unit
//       24      2  highCps        uint16  best transfer rate of the call
//       26      1  filesReceived  uint8
//       27      1  filesSent      uint8
//       28      1  task           uint8   low 8 bits of the task number

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/packed_date_time.h"

namespace vamo {

struct CallRecord {
  PackedDateTime endTime = 0;
  std::int16_t zone = 0, net = 0, node = 0, point = 0;
  std::uint16_t seconds = 0;
  std::int32_t bytesReceived = 0, bytesSent = 0;
  std::uint16_t cost = 0, highCps = 0;
  std::uint8_t filesReceived = 0, filesSent = 0, task = 0;

  friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

inline constexpr std::size_t kCallRecordSize = 29;

std::array<std::uint8_t, kCallRecordSize> EncodeCallRecord(const CallRecord& record);
// The same into bytes the caller holds: a scan encodes its calls straight
// into the block it writes.
void EncodeCallRecordInto(const CallRecord& record, std::span<std::uint8_t, kCallRecordSize> bytes);
CallRecord DecodeCallRecord(std::span<const std::uint8_t, kCallRecordSize> bytes);

}  // namespace vamo
