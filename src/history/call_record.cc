#include "history/call_record.h"

#include "base/little_endian.h"

namespace vamo {

std::array<std::uint8_t, kCallRecordSize> EncodeCallRecord(const CallRecord& record) {
  std::array<std::uint8_t, kCallRecordSize> bytes;
  EncodeCallRecordInto(record, bytes);
  return bytes;
}

void EncodeCallRecordInto(const CallRecord& r, std::span<std::uint8_t, kCallRecordSize> bytes) {
  StoreU32(bytes, 0, r.endTime);
  StoreI16(bytes, 4, r.zone);
  StoreI16(bytes, 6, r.net);
  StoreI16(bytes, 8, r.node);
  StoreI16(bytes, 10, r.point);
  StoreU16(bytes, 12, r.seconds);
  StoreI32(bytes, 14, r.bytesReceived);
  StoreI32(bytes, 18, r.bytesSent);
  StoreU16(bytes, 22, r.cost);
  StoreU16(bytes, 24, r.highCps);
  bytes[26] = r.filesReceived;
  bytes[27] = r.filesSent;
  bytes[28] = r.task;
}

// The span's fixed extent puts the length in the type, so the last index, 28, is within it.
CallRecord DecodeCallRecord(std::span<const std::uint8_t, kCallRecordSize> bytes) {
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
