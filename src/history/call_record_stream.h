#pragma once
// Reads the whole records of a call file in file order, many records per
// read: a history of a million calls costs a few hundred reads, not a
// million. A partial record at the end of the file is not handed out.

#include <cstdint>
#include <span>
#include <vector>

#include "history/call_record.h"
#include "platform/file_system.h"

namespace vamo {

class CallRecordStream {
 public:
  // Starts at the first record. A file that cannot tell its size counts as
  // failed and hands out nothing.
  explicit CallRecordStream(RandomAccessFile& file);

  // The next record; false after the last one or when a read failed.
  [[nodiscard]] bool Next(CallRecord& record) {
    if (nextInBlock_ == blockRecords_ && !Refill()) return false;
    const std::uint8_t* const at = block_.data() + nextInBlock_ * kCallRecordSize;
    record = DecodeCallRecord(std::span<const std::uint8_t, kCallRecordSize>(at, kCallRecordSize));
    ++nextInBlock_;
    return true;
  }

  // True when a read failed: the records handed out so far are not all.
  bool failed() const { return failed_; }
  std::uint64_t recordCount() const { return recordCount_; }

 private:
  [[nodiscard]] bool Refill();

  RandomAccessFile& file_;
  std::uint64_t recordCount_ = 0;
  std::uint64_t nextToRead_ = 0;  // index of the first record not yet read
  std::vector<std::uint8_t> block_;
  std::size_t blockRecords_ = 0;
  std::size_t nextInBlock_ = 0;
  bool failed_ = false;
};

}  // namespace vamo
