#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "history/call_record.h"
#include "history/history_files.h"

namespace vamo {

// Finished calls wait here and go to their file a block at a time: one
// write per block instead of one per call. They wait encoded, in room kept
// for the whole scan, so that a call costs no copy and no allocation. A
// block is some 120 kB: every write also has the history's lock looked at
// again, and a first scan of a year writes megabytes.
class PendingCalls {
 public:
  static constexpr std::size_t kBlock = 4096;

  explicit PendingCalls(CallFile& file)
      : file_(file),
        bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock * kCallRecordSize)) {}

  void Add(const CallRecord& record) {
    // The scan flushes a full block after each line; one line that ends
    // many calls makes room for them all, as it may still be taken back.
    if (count_ == room_) Grow();
    EncodeCallRecordInto(record, std::span<std::uint8_t, kCallRecordSize>(
                                     bytes_.get() + count_ * kCallRecordSize, kCallRecordSize));
    ++count_;
  }
  std::size_t size() const { return count_; }
  // Forgets the calls added after the first count.
  void KeepFirst(std::size_t count) { count_ = std::min(count_, count); }

  [[nodiscard]] bool Flush() {
    const bool written =
        count_ == 0 ||
        file_.AppendEncoded(std::span<const std::uint8_t>(bytes_.get(), count_ * kCallRecordSize));
    count_ = 0;
    return written;
  }

 private:
  void Grow() {
    auto more = std::make_unique_for_overwrite<std::uint8_t[]>(2 * room_ * kCallRecordSize);
    std::copy_n(bytes_.get(), count_ * kCallRecordSize, more.get());
    bytes_ = std::move(more);
    room_ *= 2;
  }

  CallFile& file_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t room_ = kBlock;  // records the bytes hold
  std::size_t count_ = 0;
};

}  // namespace vamo
