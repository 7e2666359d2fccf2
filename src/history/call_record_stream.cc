/*
 * Loads a call file block by block for Next, which decodes from memory and calls Refill when a
 * block is used up. The record count is taken once, at construction.
 */
#include "history/call_record_stream.h"

#include <algorithm>

#include "history/history_files.h"

namespace vamo {
namespace {

constexpr std::size_t kRecordsPerRead = 4096;  // about 116 KB

}  // namespace

CallRecordStream::CallRecordStream(RandomAccessFile& file) : file_(file) {
  const auto count = WholeRecordCount(file, kCallRecordSize);
  if (!count) {
    failed_ = true;
    return;
  }
  recordCount_ = *count;
}

bool CallRecordStream::Refill() {
  if (failed_ || nextToRead_ >= recordCount_) return false;
  // The last block may be shorter: 5000 records are read as 4096 and then 904.
  const auto records = static_cast<std::size_t>(
      std::min<std::uint64_t>(kRecordsPerRead, recordCount_ - nextToRead_));
  block_.resize(records * kCallRecordSize);
  if (!ReadExactly(file_, nextToRead_ * kCallRecordSize, block_)) {
    failed_ = true;
    return false;
  }
  // The positions move only after a complete read.
  nextToRead_ += records;
  blockRecords_ = records;
  nextInBlock_ = 0;
  return true;
}

}  // namespace vamo
