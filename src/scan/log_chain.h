#pragma once
// The log as one text across a rotation: what is left of the file that
// logrotate renamed (from where the last scan stopped), every file rotated
// after it, then the log the mailer writes now. The scan reads the chain as
// it reads a single log, so a call whose first lines are in the old file
// and the rest in the new one is one call, and its state goes over with it.
//
// A rotated file is read up to its size when the chain is made: nobody
// writes to it any more. Its last line counts whole even without a line
// end; the chain adds one. The log itself, last, is read to wherever it
// ends at each read, as the mailer goes on writing it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace vamo {

class LogChain : public RandomAccessFile {
 public:
  // rotated: oldest first, at least one; the chain's offset 0 is the start
  // of the first. live: the log itself, or null when the mailer has not
  // made it yet; it must outlive the chain. startOffset: where the scan
  // begins in the first file.
  LogChain(std::vector<std::unique_ptr<RandomAccessFile>> rotated, RandomAccessFile* live,
           std::uint64_t startOffset);

  // A file of the chain and an offset in it.
  struct Place {
    std::size_t file = 0;
    std::uint64_t offset = 0;
  };
  // Where a scan that stopped before the chain's byte offset stands. A stop
  // at the start of a file is at the end of the one before it: a point at
  // the start of a file fits any file.
  Place Locate(std::uint64_t offset) const;
  RandomAccessFile& File(std::size_t index) { return *pieces_[index].file; }
  // false when a rotated file could not tell its size or last byte.
  bool usable() const { return usable_; }

  std::optional<std::uint64_t> Size() override;
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return std::nullopt; }
  bool SetStamp(PackedDateTime) override { return false; }

 private:
  struct Piece {
    std::unique_ptr<RandomAccessFile> owned;  // null for the log itself
    RandomAccessFile* file = nullptr;
    std::uint64_t base = 0;     // the chain's offset of its first byte
    std::uint64_t size = 0;     // its bytes, the added line end not counted
    bool addedLineEnd = false;  // its last line has none of its own
    bool live = false;          // read to its end at each read
  };
  std::vector<Piece> pieces_;
  bool usable_ = true;
};

// The lines of a file read through its offsets: the chain's, or a rotated
// file's.
[[nodiscard]] std::unique_ptr<LineReader> LinesOf(RandomAccessFile& file);

}  // namespace vamo
