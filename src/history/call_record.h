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

#include "base/little_endian.h"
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

// Inline: the reports decode a million records in one loop, and a call out
// of line leaves the record in a temporary that is then copied back, which
// stalls on the copy of fields just stored one by one.
inline CallRecord DecodeCallRecord(std::span<const std::uint8_t, kCallRecordSize> bytes) {
  CallRecord r;
  r.endTime = LoadU32(bytes, 0);
  r.zone = LoadI16(bytes, 4);
  r.net = LoadI16(bytes, 6);
  r.node = LoadI16(bytes, 8);
  r.point = LoadI16(bytes, 10);
  r.seconds = LoadU16(bytes, 12);
  r.bytesReceived = LoadI32(bytes, 14);
  r.bytesSent = LoadI32(bytes, 18);
  r.cost = LoadU16(bytes, 22);
  r.highCps = LoadU16(bytes, 24);
  r.filesReceived = bytes[26];
  r.filesSent = bytes[27];
  r.task = bytes[28];
  return r;
}

}  // namespace vamo
