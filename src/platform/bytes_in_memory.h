#pragma once
// Bytes already in memory, read as a file: a stretch of a log read at once
// and then looked at piece by piece, a compressed log's text, a fuzzer's
// input.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace vamo {

// Views the bytes; they must outlive it.
class BytesInMemory : public RandomAccessFile {
 public:
  explicit BytesInMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint64_t> Size() override { return bytes_.size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(bytes.size(), bytes_.size() - offset);
    // An empty span may have no storage at all: nothing is copied then.
    if (count != 0) std::memcpy(bytes.data(), bytes_.data() + offset, count);
    return count;
  }
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return std::nullopt; }
  bool SetStamp(PackedDateTime) override { return false; }

 private:
  std::span<const std::uint8_t> bytes_;
};

namespace bytes_in_memory_detail {
// The holder comes first, so that the bytes are there when the view of them
// is made.
struct HeldBytes {
  std::vector<std::uint8_t> bytes;
};
class OwnedBytes : private HeldBytes, public BytesInMemory {
 public:
  explicit OwnedBytes(std::vector<std::uint8_t> bytes)
      : HeldBytes{std::move(bytes)}, BytesInMemory(HeldBytes::bytes) {}
};
}  // namespace bytes_in_memory_detail

// A file that owns the bytes it reads out, read only.
[[nodiscard]] inline std::unique_ptr<RandomAccessFile> FileOfBytes(std::vector<std::uint8_t> bytes) {
  return std::make_unique<bytes_in_memory_detail::OwnedBytes>(std::move(bytes));
}

}  // namespace vamo
