#pragma once

#include <cstddef>
#include <vector>

#include "history/call_record.h"
#include "history/history_files.h"

namespace vamo {

// Finished calls wait here and go to their file a block at a time: one
// write per block instead of one per call.
class PendingCalls {
 public:
  static constexpr std::size_t kBlock = 512;

  explicit PendingCalls(CallFile& file) : file_(file) { records_.reserve(kBlock); }

  void Add(const CallRecord& record) { records_.push_back(record); }
  std::size_t size() const { return records_.size(); }
  // Forgets the calls added after the first count.
  void KeepFirst(std::size_t count) { records_.resize(count); }

  [[nodiscard]] bool Flush() {
    const bool written = records_.empty() || file_.Append(records_);
    records_.clear();
    return written;
  }

 private:
  CallFile& file_;
  std::vector<CallRecord> records_;
};

}  // namespace vamo
