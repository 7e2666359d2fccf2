#pragma once
// Call histories for tests: records built from readable values and laid out
// as the bytes of a call file.

#include <cstdint>
#include <span>
#include <vector>

#include "history/call_record.h"
#include "base/packed_date_time.h"

namespace vamo::testing {

// A call that ended at the given date and time, with the given duration.
inline CallRecord CallEndingAt(int year, int month, int day, int hour, int minute,
                               int second, std::uint16_t seconds) {
  CallRecord record;
  record.endTime = PackDateTime(year, month, day, hour, minute, second);
  record.seconds = seconds;
  return record;
}

inline std::vector<std::uint8_t> CallFileBytes(const std::vector<CallRecord>& records) {
  std::vector<std::uint8_t> bytes;
  for (const CallRecord& record : records) {
    const auto encoded = EncodeCallRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// The records of a call file's bytes; a torn last record is left out.
inline std::vector<CallRecord> CallFileRecords(const std::vector<std::uint8_t>& bytes) {
  std::vector<CallRecord> records;
  for (std::size_t at = 0; at + kCallRecordSize <= bytes.size(); at += kCallRecordSize)
    records.push_back(DecodeCallRecord(
        std::span<const std::uint8_t, kCallRecordSize>(bytes.data() + at, kCallRecordSize)));
  return records;
}

}  // namespace vamo::testing
